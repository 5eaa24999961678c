/*
 * Gives match tests a small world in memory, in which records find each other by id as they would
 * through a real store. SetUp() registers the fake store and the fake sync service as the
 * instances that the records use, and the helpers below put matches, games and puzzles into the
 * store's maps. Lookups hand out the same shared objects the test holds, so a change on one side
 * is seen on the other. Counters and last-call fields record what the records asked for.
 * TearDown() has to unregister both fakes, since they are members of the fixture and end with it.
 */
#pragma once
// Shared set-up of the match record tests: a store fake that holds real
// matches, games, players and puzzles, a recording sync service, a manual
// clock (device UTC) and a settable server clock, and the logger reset with
// a capture of the platform log.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/Challenge.h"
#include "data/MatchStore.h"
#include "data/RecordStore.h"
#include "data/ServerTime.h"
#include "data/User.h"
#include "data/VisualStatus.h"
#include "foundation/M.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "sudoku/Data/Puzzle.h"

namespace Sudoku::Testing
{

// Lookups give null for an unknown id. The maps are public so that a test can add or remove
// records directly, without touching the counters.
class MatchStoreFake : public IRecordStore, public IMatchStore
{
  public:
    std::shared_ptr<User> FindUser(std::string_view id) override
    {
        auto it = users.find(std::string(id));
        return it == users.end() ? nullptr : it->second;
    }
    std::string GetLocalUserId() override { return localUserId; }
    bool UpdateUser(const std::shared_ptr<User>& user) override
    {
        ++updateUserCalls;
        // An unknown player is added, but a different object with a known id does not replace the
        // one stored. A null player only counts as a call and still reports success.
        if (user && !users.count(user->id()))
            users[user->id()] = user;
        return true;
    }
    bool UpdateGame(const std::shared_ptr<Game>&) override
    {
        // The game is counted, not stored; a test that wants FindGame to return it has to put it
        // into the map.
        ++updateGameCalls;
        return true;
    }
    std::shared_ptr<Challenge> FindChallenge(std::string_view id) override
    {
        auto it = matches.find(std::string(id));
        return it == matches.end() ? nullptr : it->second;
    }
    std::shared_ptr<Data::Puzzle> FindPuzzle(std::int64_t id) override
    {
        ++findPuzzleCalls;
        auto it = puzzles.find(id);
        return it == puzzles.end() ? nullptr : it->second;
    }
    std::optional<MatchInfo> GetMatchInfo(const Challenge* match) override
    {
        if (!match)
            return std::nullopt;
        return match->ToMatchInfo();
    }
    Game::VisualStatus GetVisualStatusForGame(Game& game) override
    {
        // The real status rule runs here. The namespace is needed: the member of the same name
        // hides the free function, and without it the method would call itself.
        return Sudoku::GetVisualStatusForGame(game);
    }

    std::shared_ptr<Game> FindGame(std::int64_t id) override
    {
        ++findGameCalls;
        auto it = games.find(id);
        return it == games.end() ? nullptr : it->second;
    }
    bool UpdateChallenge(const std::shared_ptr<Challenge>& match) override
    {
        ++updateChallengeCalls;
        // The text is taken even when the write is set to fail, so a test can see what would have
        // been stored. The match must not be null.
        lastWrittenText = match->ToJsonText();
        return writeSucceeds;
    }

    std::map<std::string, std::shared_ptr<User>> users;
    std::map<std::string, std::shared_ptr<Challenge>> matches;
    std::map<std::int64_t, std::shared_ptr<Game>> games;
    std::map<std::int64_t, std::shared_ptr<Data::Puzzle>> puzzles;
    std::string localUserId = "me";
    // Affects UpdateChallenge alone; player and game updates report success regardless.
    bool writeSucceeds = true;
    std::string lastWrittenText;
    int updateUserCalls = 0;
    int updateGameCalls = 0;
    int updateChallengeCalls = 0;
    int findGameCalls = 0;
    int findPuzzleCalls = 0;
};

class SyncFake : public IChallengeSync
{
  public:
    void SyncChallenge(const std::shared_ptr<Challenge>& match, bool force) override
    {
        ++calls;
        lastForce = force;
        lastMatch = match;
    }
    int calls = 0;
    // Starts as true, so a false value proves that a call without force took place.
    bool lastForce = true;
    std::shared_ptr<Challenge> lastMatch;
};

// 2024-01-01 00:00 UTC.
constexpr std::int64_t kBaseTicks = 638'396'640'000'000'000;

class MatchTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::random_device rd;
        // Two random numbers keep test processes that run at the same time out of each other's
        // folder.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("landora-match-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(m_Folder);
        Platform::Files::SetDataFolder(m_Folder);
        Platform::Prefs::UseFile(m_Folder / "preferences.json");
        Zel::Debugging::M::ResetForTests();
        IRecordStore::SetInstance(&m_Store);
        IChallengeSync::SetInstance(&m_Sync);
        ServerTime::SetProvider(nullptr);
        // Cleared last, so that messages from the set-up itself do not reach the test's checks.
        m_Log.Clear();
    }
    void TearDown() override
    {
        ServerTime::SetProvider(nullptr);
        IChallengeSync::SetInstance(nullptr);
        IRecordStore::SetInstance(nullptr);
        Zel::Debugging::M::ResetForTests();
        Platform::Prefs::UseFile({});
        Platform::Files::SetDataFolder({});
        std::error_code ec;
        // With an error code the removal does not throw, so a file that cannot be deleted does not
        // fail the test.
        std::filesystem::remove_all(m_Folder, ec);
    }

    // The backend's corrected clock at the given ticks.
    void SetServerTicks(std::int64_t ticks)
    {
        // The ticks are copied into the provider. The server clock thus stands still at this time
        // until the next call and does not follow the manual device clock.
        ServerTime::SetProvider(
            [ticks]() -> std::optional<Platform::DateTime> {
                return Platform::DateTime{ticks, Platform::DateKind::Utc};
            });
    }

    std::shared_ptr<Data::Puzzle> AddPuzzle(std::int64_t id, int emptyCells, int difficulty = 2)
    {
        Data::Puzzle::Bytes bytes(81, 5);
        // The blanks come first: emptyCells = 3 leaves cells 0 to 2 blank and 78 filled. More than
        // 81 is cut off, zero or less blanks nothing. The filled cells are all 5, so the grid
        // suits counting cells, not checking the rules.
        for (int i = 0; i < emptyCells && i < 81; ++i)
            bytes[static_cast<std::size_t>(i)] = 0xF7; // a blank whose solution is 9
        auto puzzle = std::make_shared<Data::Puzzle>();
        puzzle->SetId(id);
        puzzle->SetDifficulty(difficulty);
        puzzle->SetData(bytes);
        m_Store.puzzles[id] = puzzle;
        return puzzle;
    }

    static std::shared_ptr<ChallengePlayerData> Entry(const std::string& id, const std::string& status,
                                                      int helps = 0, std::int64_t score = 0, int cells = 0)
    {
        auto e = std::make_shared<ChallengePlayerData>();
        e->SetPlayerId(id);
        e->SetGameStatus(status);
        e->SetHelpUsed(helps);
        e->SetScore(score);
        e->SetCellsFilled(cells);
        return e;
    }

    // A stored two-player match with its entries placed.
    std::shared_ptr<Challenge> MakeMatch(const std::string& id,
                                         std::vector<std::shared_ptr<ChallengePlayerData>> entries,
                                         std::vector<std::string> bots = {})
    {
        auto match = std::make_shared<Challenge>();
        match->SetId(id);
        std::vector<std::string> humans;
        // The last entries belong to the bots: three entries and one bot make two humans. Taking
        // the smaller count keeps the unsigned subtraction from wrapping when there are more bots
        // than entries. A null entry still gets an id, such as "p1" for the second place.
        for (std::size_t i = 0; i < entries.size() - std::min(entries.size(), bots.size()); ++i)
            humans.push_back(entries[i] ? entries[i]->playerId() : "p" + std::to_string(i));
        match->SetHumanPlayerIds(humans);
        match->SetBotPlayerIds(bots);
        match->SetPlayerCount(static_cast<int>(entries.size()));
        // Entry i goes to the i-th id. Humans and bots together are at least as many as the
        // entries, so the index stays in range. A null entry leaves a player in the match who has
        // no data yet.
        const auto ids = match->allPlayerIds();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i])
                match->InsertPlayerData(ids[i], entries[i]);
        m_Store.matches[id] = match;
        return match;
    }

    // A game of a new match "<id>" of the local player "me" against "you":
    // the entries' status texts, the expiry relative to now, the game's
    // flags. kind DAILY makes a daily challenge.
    std::shared_ptr<Game> MatchGame(const std::string& id, const std::string& myStatus,
                                    const std::string& theirStatus, Platform::TimeSpan expiresIn,
                                    bool hidden = false, bool seen = false,
                                    ChallengeType kind = ChallengeType::REGULAR,
                                    const std::string& gameState = "PLAYING")
    {
        auto match = MakeMatch(id, {Entry("me", myStatus), Entry("you", theirStatus)});
        match->SetChallengeType(kind);
        // Type and daily flag are separate fields, and both have to agree for a daily challenge.
        match->SetIsDailyChallenge(kind == ChallengeType::DAILY);
        // Counted from the manual clock; a negative span makes a match that has already expired.
        match->SetExpirationDate(Platform::Clock::UtcNow() + expiresIn);
        auto game = std::make_shared<Game>();
        game->SetId(Game::NewGameId());
        game->SetChallengeId(id);
        game->SetGameState(gameState);
        // Set directly, because SetHidden could refuse the flag depending on the game's status.
        game->SetHiddenFlag(hidden);
        game->SetSeenResults(seen);
        m_Store.games[game->id()] = game;
        return game;
    }

    std::shared_ptr<Game> PracticeGame(const std::string& gameState, bool hidden = false)
    {
        auto game = std::make_shared<Game>();
        game->SetId(Game::NewGameId());
        // The empty match id is what makes this a practice game.
        game->SetChallengeId(std::string());
        game->SetGameState(gameState);
        game->SetHiddenFlag(hidden);
        m_Store.games[game->id()] = game;
        return game;
    }

    std::filesystem::path m_Folder;
    // As a member, the manual clock is in force before SetUp() and until after TearDown(), so
    // times taken there are fixed too.
    Platform::Clock::ScopedManualClock m_Clock{kBaseTicks};
    Platform::LogCapture m_Log;
    MatchStoreFake m_Store;
    SyncFake m_Sync;
};

} // namespace Sudoku::Testing
