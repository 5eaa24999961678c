/*
 * Gives each data test its own folder, preference file and record store, so records can be created
 * and saved without the real store. The fixture installs its fake as the one IRecordStore
 * instance; a record that saves then reaches the fake, which answers from maps the test fills and
 * counts the calls. The services set here are shared by the whole process, so the tear-down has to
 * undo every one of them before the next test starts.
 */
#pragma once
// Shared set-up of the data tests: a temporary data folder and preference
// store, a fixed device id, the logger reset, a capture of the platform log,
// and a fake local store the records write through.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/RecordStore.h"
#include "foundation/M.h"
#include "platform/core/Log.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "testing/TempFolder.h"

namespace Sudoku::Testing
{

using Platform::Testing::TempFolder;

// A stored file of data/tests/fixtures, without its final line breaks.
inline std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(LANDORA_SOURCE_DIR) + "/data/tests/fixtures/" + name);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // Strips the whole run of trailing breaks, so "abc\r\n\n" gives "abc". A file that can't be
    // opened gives an empty string, not a failure.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// A match stand-in: the records only ever pass match pointers back to the
// store, so the fake hands out tokens disguised as matches.
struct FakeMatch
{
    MatchInfo info;
};

// The lookups count before they search, so a miss, which returns null, is counted as well.
class FakeStore : public IRecordStore
{
  public:
    std::shared_ptr<User> FindUser(std::string_view id) override
    {
        ++findUserCalls;
        auto it = users.find(std::string(id));
        return it == users.end() ? nullptr : it->second;
    }
    std::string GetLocalUserId() override { return localUserId; }
    bool UpdateUser(const std::shared_ptr<User>& user) override
    {
        ++updateUserCalls;
        // The first object registered under an id stays; a second one with the same id is counted
        // but does not replace it. Registration happens even when writeSucceeds is false.
        if (user && !users.count(user->id()))
            users[user->id()] = user;
        return writeSucceeds;
    }
    bool UpdateGame(const std::shared_ptr<Game>& game) override
    {
        ++updateGameCalls;
        // The hook runs before the result is returned, also for a write that is set to fail. It
        // receives a reference, so the game must not be null while a hook is set.
        if (onUpdateGame)
            onUpdateGame(*game);
        return writeSucceeds;
    }
    std::shared_ptr<Challenge> FindChallenge(std::string_view id) override
    {
        ++findChallengeCalls;
        auto it = matches.find(std::string(id));
        return it == matches.end() ? nullptr : AsChallenge(it->second);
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
        // Undoes the cast in AsChallenge. Only pointers made there may come in: a real Challenge
        // would be read as a FakeMatch.
        return static_cast<const FakeMatch*>(static_cast<const void*>(match))->info;
    }
    Game::VisualStatus GetVisualStatusForGame(Game&) override { return visualStatus; }

    static std::shared_ptr<Challenge> AsChallenge(const std::shared_ptr<FakeMatch>& match)
    {
        // The aliasing constructor shares ownership with the FakeMatch, so the right type is
        // destroyed at the end. The resulting pointer must never be dereferenced as a Challenge.
        return std::shared_ptr<Challenge>(match, static_cast<Challenge*>(static_cast<void*>(match.get())));
    }
    std::shared_ptr<FakeMatch> AddMatch(const std::string& id, ChallengeType type, bool daily = false,
                                        std::vector<std::string> opponents = {})
    {
        auto match = std::make_shared<FakeMatch>();
        match->info.id = id;
        match->info.challengeType = type;
        match->info.isDailyChallenge = daily;
        match->info.opponentIds = std::move(opponents);
        matches[id] = match;
        return match;
    }

    std::map<std::string, std::shared_ptr<User>> users;
    std::map<std::string, std::shared_ptr<FakeMatch>> matches;
    std::map<std::int64_t, std::shared_ptr<Data::Puzzle>> puzzles;
    std::string localUserId;
    Game::VisualStatus visualStatus = Game::VisualStatus::NEW;
    bool writeSucceeds = true;
    std::function<void(Game&)> onUpdateGame;
    int updateUserCalls = 0;
    int updateGameCalls = 0;
    int findUserCalls = 0;
    int findChallengeCalls = 0;
    int findPuzzleCalls = 0;
};

class DataTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_Temp.Path() / "data");
        Platform::Files::SetDataFolder(m_Temp.Path() / "data");
        Platform::Prefs::UseFile(m_Temp.Path() / "data" / "preferences.json");
        Platform::Settings::Set("device.id", "device-123");
        Platform::Device::ResetForTests();
        Zel::Debugging::M::ResetForTests();
        IRecordStore::SetInstance(&m_Store);
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The store is registered as a raw pointer to a member, so it is taken out before the
        // fixture is destroyed.
        IRecordStore::SetInstance(nullptr);
        Platform::Files::SetWriteFaultHookForTests(nullptr);
        Zel::Debugging::M::ResetForTests();
        Platform::Prefs::UseFile({});
        Platform::Settings::ResetForTests();
        Platform::Device::ResetForTests();
        Platform::Files::SetDataFolder({});
    }

    void SetDeviceId(const std::string& id)
    {
        Platform::Settings::Set("device.id", id);
        Platform::Device::ResetForTests();
    }

    // Declared first and so destroyed last: the folder outlives the log capture and the store.
    TempFolder m_Temp;
    Platform::LogCapture m_Log;
    FakeStore m_Store;
};

} // namespace Sudoku::Testing
