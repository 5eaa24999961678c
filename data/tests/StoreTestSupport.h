/*
 * Gives each store test its own folder, frozen clock, event bus and open database. SetUp points
 * the file and preference services at the folder, fixes the time and starts the bus before Open
 * builds the database on top of them; TearDown takes the database away first. Game-list events
 * pass through Record into m_Events, and TakeEvents hands them over and empties the list.
 * StoreMatch and StorePuzzle write through the database and return what it finds afterwards, and
 * Reopen replaces the database on the same folder, so a test can check what survived.
 */
#pragma once
// Shared set-up of the local store tests: a real store on a temporary data
// folder, an event bus whose game-list events are recorded, a manual clock,
// a settable server clock, and helpers that build matches, games and
// puzzles through the store.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/ServerTime.h"
#include "data/tests/DataTestSupport.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "platform/core/Engine.h"
#include "platform/services/Clock.h"
#include "sudoku/PuzzleData.h"

namespace Sudoku::Testing
{

// 2024-01-01 00:00 UTC.
constexpr std::int64_t kStoreBaseTicks = 638'396'640'000'000'000;

// A folder in memory when the system has one (every record write is
// fsynced, which makes a disk-backed folder slow), else in the temp folder.
class MemoryFolder
{
  public:
    MemoryFolder()
    {
        // With an error code the check answers false where /dev/shm does not exist, instead of
        // throwing, and the temp folder is used.
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const auto base =
            std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        m_Path = Platform::Testing::MakeTempFolder(base, "landora-store-");
        std::filesystem::create_directories(m_Path / "data");
    }
    ~MemoryFolder()
    {
        // A destructor must not throw, so a failed removal is dropped here.
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    // A copy would remove the same folder a second time, while the first owner may still be using
    // it.
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;
    std::filesystem::path Data() const { return m_Path / "data"; }

  private:
    std::filesystem::path m_Path;
};

class StoreTest : public DataTest
{
  protected:
    void SetUp() override
    {
        DataTest::SetUp();
        Platform::Files::SetDataFolder(m_Folder.Data());
        Platform::Prefs::UseFile(m_Folder.Data() / "preferences.json");
        // Time stands still from here on unless a test moves it, and a zero offset makes local
        // time equal to UTC.
        m_Clock.emplace(kStoreBaseTicks);
        (*m_Clock)->SetLocalOffset(0);
        // Both providers are static and outlive a test, so they are cleared before the test as
        // well as after it.
        ServerTime::SetProvider(nullptr);
        MenuQueries::SetLastServerTimeProvider(nullptr);
        m_Bus = Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>();
        m_Bus->Init();
        // The listeners are in place before Open(), so events raised while the database starts are
        // recorded too.
        for (auto name : {EventNames::AddGame, EventNames::ModifyGame, EventNames::RemoveGame})
            m_Bus->RegisterListener(name, Zel::Core::EventListener::Plain(this, std::string(name),
                                                                          [this, name](const std::any& arg)
                                                                          { Record(name, arg); }));
        Open();
    }

    void TearDown() override
    {
        // The database goes first, while the clock, the bus and the folder it was opened with are
        // still there.
        m_Db.reset();
        MenuQueries::SetLastServerTimeProvider(nullptr);
        MenuQueries::SetDisplayNameDecoder(nullptr);
        ServerTime::SetProvider(nullptr);
        m_Clock.reset();
        DataTest::TearDown();
    }

    void Open()
    {
        m_Db = std::make_unique<Database>();
        m_Db->Init();
    }
    // A new run on the same folder.
    void Reopen()
    {
        // Without this reset the old database would still be alive while Open() builds the new one
        // on the same folder.
        m_Db.reset();
        Open();
    }

    Database& Db() { return *m_Db; }
    GamePlayerProfile& Profile() { return *GamePlayerProfile::Instance(); }
    DataCache::Path Root() const { return m_Db->GetDatabaseDirectory(); }

    // Stores an event as "name:id". The pointer form of any_cast gives null for another type, so
    // an argument that is no game, or an empty game pointer, is recorded as "name:?" and does not
    // throw.
    void Record(std::string_view name, const std::any& arg)
    {
        std::string id = "?";
        if (const auto* game = std::any_cast<std::shared_ptr<Game>>(&arg); game && *game)
            id = std::to_string((*game)->id());
        m_Events.push_back(std::string(name) + ":" + id);
    }
    std::vector<std::string> TakeEvents() { return std::exchange(m_Events, {}); }

    // The corrected and the last received server time.
    void SetServerTicks(std::int64_t ticks)
    {
        // The lambdas hold a copy of this value, so server time stays at these ticks even when the
        // manual clock advances.
        const Platform::DateTime now{ticks, Platform::DateKind::Utc};
        ServerTime::SetProvider([now]() -> std::optional<Platform::DateTime> { return now; });
        MenuQueries::SetLastServerTimeProvider([now]() -> std::optional<Platform::DateTime> { return now; });
    }

    static PuzzleData MakePuzzleData(int emptyCells = 40, int difficulty = 1)
    {
        std::vector<int> cells(81);
        // A negative value marks an empty cell and keeps its digit: cell 0 is -1 when blank, cell
        // 40 is 3 with the default count. The step of 4 and the shift of i / 9 put each digit once
        // in every row and column; the boxes keep no such order.
        for (int i = 0; i < 81; ++i)
            cells[static_cast<std::size_t>(i)] = (i < emptyCells ? -1 : 1) * (1 + (i * 4 + i / 9) % 9);
        return PuzzleData(cells, difficulty, 3);
    }

    // A stored puzzle record with that many blanks.
    std::shared_ptr<Data::Puzzle> StorePuzzle(std::int64_t id, int emptyCells = 40, int difficulty = 2)
    {
        Data::Puzzle::Bytes bytes(81, 5);
        // A count above 81 stops at the last cell.
        for (int i = 0; i < emptyCells && i < 81; ++i)
            bytes[static_cast<std::size_t>(i)] = 0xF7;
        Data::Puzzle puzzle;
        puzzle.SetId(id);
        puzzle.SetDifficulty(difficulty);
        puzzle.SetOrder(3);
        puzzle.SetData(bytes);
        EXPECT_TRUE(m_Db->InsertPuzzle(puzzle));
        return m_Db->FindPuzzle(id);
    }

    // StoreMatchGame fills this by position, id and then status, so the order of the fields
    // matters.
    struct Player
    {
        std::string id;
        std::string status = "NEW";
        int helps = 0;
        std::int64_t score = 0;
        int cells = 0;
        bool bot = false;
        std::int64_t endEpoch = 0;
    };

    // A match written through the store: kind, players (humans first, then
    // bots), expiry and server state.
    std::shared_ptr<Challenge> StoreMatch(const std::string& id, ChallengeType kind,
                                          const std::vector<Player>& players,
                                          Platform::TimeSpan expiresIn = Platform::TimeSpan::FromDays(3),
                                          const std::string& serverState = "IN_PROGRESS",
                                          std::int64_t puzzleId = 0)
    {
        auto match = m_Db->CreateChallenge(id);
        // Instant save stays off while the fields are filled in, so the match is written by the
        // one Save at the end and not half-built.
        match->SetInstantSave(false);
        match->SetChallengeType(kind);
        match->SetIsDailyChallenge(kind == ChallengeType::DAILY);
        match->SetInternalStatus(serverState);
        std::vector<std::string> humans, bots;
        for (const auto& p : players)
            (p.bot ? bots : humans).push_back(p.id);
        match->SetHumanPlayerIds(humans);
        match->SetBotPlayerIds(bots);
        match->SetPlayerCount(static_cast<int>(players.size()));
        // Taken from the manual clock: with the default of three days, a match made at the base
        // time expires on 2024-01-04 00:00 UTC.
        const auto now = Platform::Clock::UtcNow();
        match->SetExpirationDate(now + expiresIn);
        match->SetDateCreated(now.EpochMillis());
        match->SetPuzzleId(puzzleId);
        if (kind == ChallengeType::CHAMPIONSHIP)
        {
            ChampionshipTypeRules rules;
            rules.Id = 3;
            rules.MaxPlayers = 4;
            match->SetChampionshipRules(rules);
        }
        for (const auto& p : players)
        {
            auto entry = std::make_shared<ChallengePlayerData>();
            entry->SetPlayerId(p.id);
            entry->SetGameStatus(p.status);
            entry->SetHelpUsed(p.helps);
            entry->SetScore(p.score);
            entry->SetCellsFilled(p.cells);
            entry->SetEndDateRaw(p.endEpoch);
            match->InsertPlayerData(p.id, entry);
        }
        match->SetInstantSave(true);
        match->Save(SyncType::NONE, false);
        return m_Db->FindChallenge(id);
    }

    // A two-player head-to-head match with its game.
    std::shared_ptr<Game> StoreMatchGame(const std::string& id, const std::string& myStatus,
                                         const std::string& theirStatus = "NEW",
                                         Platform::TimeSpan expiresIn = Platform::TimeSpan::FromDays(3),
                                         const std::string& opponent = "you",
                                         ChallengeType kind = ChallengeType::REGULAR)
    {
        // myStatus belongs to the player "me"; the opponent needs a different id, because player
        // data is entered by id.
        auto match = StoreMatch(id, kind, {{"me", myStatus}, {opponent, theirStatus}}, expiresIn);
        return m_Db->CreateChallengeGame(match);
    }

    // Declared first and so destroyed last: the folder outlives the engine and the database even
    // when set-up stops halfway.
    MemoryFolder m_Folder;
    std::optional<Platform::Clock::ScopedManualClock> m_Clock;
    Platform::Engine m_Engine;
    // Not owned; the component belongs to the game object created in SetUp.
    Zel::Core::EventManager* m_Bus = nullptr;
    std::unique_ptr<Database> m_Db;
    std::vector<std::string> m_Events;
};

} // namespace Sudoku::Testing
