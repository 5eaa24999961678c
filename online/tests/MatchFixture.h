#pragma once
// The match client's tests: player A is this device (the store, the facade
// logged in by device, the sync service), player B a raw backend client on
// the same in-process core, on a temporary SQLite file. Time is a manual
// clock (the backend's too): replies with latency arrive once it moves.

#include "board/IProgressionSystem.h"
#include "data/Challenge.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "online/ChilliConnectService.h"
#include "online/IOnlineHost.h"
#include "online/MatchSystem.h"
#include "online/SyncManager.h"
#include "platform/backend/Client.h"
#include "platform/backend/ServerCore.h"
#include "platform/services/Clock.h"
#include "platform/services/Json.h"
#include "testing/EngineFixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sudoku::Testing
{

// Records the wins handed over as unclaimed.
class RecordingProgression final : public IProgressionSystem
{
  public:
    std::vector<std::shared_ptr<Game>> unclaimed;

    void Init() override {}
    int PlayerLevel() override { return 1; }
    int GetPlayerLevelFromTotalExperience(std::int64_t, std::int64_t& remain) override
    {
        remain = 0;
        return 1;
    }
    bool AddExperienceForGame(const std::shared_ptr<Game>&) override { return false; }
    bool AddExperienceForWonGame(const std::shared_ptr<Game>&) override { return false; }
    bool UpdateAvailableExperience(bool = true) override { return false; }
    void AddLocallyUnclaimedGame(const std::shared_ptr<Game>& game) override { unclaimed.push_back(game); }
    SPlayerProgression PlayerProgression() override { return {}; }
    int GetExperienceNeededForLevelup(int) override { return 0; }
    SPlayerProgression GetPlayerProgressionFromExperience(std::int64_t) override { return {}; }
    std::int64_t GetTotalExperienceNeededForLevel(int) override { return 0; }
};

class MatchHost final : public IOnlineHost
{
  public:
    RecordingProgression progression;
    bool HasUserConsent() const override { return true; }
    bool IsConnected() const override { return true; }
    void ShowLostConnection() override {}
    bool ShowLinkPrompt(const std::string&, Action, Action) override { return false; }
    IProgressionSystem* Progression() const override
    {
        return const_cast<RecordingProgression*>(&progression);
    }
    IRewardSystem* Rewards() const override { return nullptr; }
};

// What one request answered.
struct Answer
{
    int calls = 0;
    int code = -99;
    ChallengePtr challenge;
    IMatchSystem::MatchCallback Callback()
    {
        return [this](int c, const ChallengePtr& match)
        {
            ++calls;
            code = c;
            challenge = match;
        };
    }
};

class OnlineMatchTest : public Platform::Testing::EngineTest<>
{
  public:
    static constexpr const char* kToken = "TestGameToken0123456789abcdefABCD";
    // 2026-12-28T12:00:00Z.
    static constexpr std::int64_t kStartMs = 1798459200000;

    void SetUp() override;
    void TearDown() override;

    // Frames until both clients are idle and every reply has run (bounded).
    void Settle(int rounds = 6);
    // Moves the manual clock (and the backend's) on.
    void Advance(double seconds);

    // A raw client logged in by device and registered.
    std::unique_ptr<Platform::Backend::Client> NewPlayer(const std::string& deviceId, std::string& id);
    // A call of a raw client: its result, or null when refused.
    Platform::Json Call(Platform::Backend::Client& client, const std::string& name,
                        const Platform::Json& params);
    // A script of a raw client: its "Response", or null when refused.
    Platform::Json Script(Platform::Backend::Client& client, const std::string& key,
                          const Platform::Json& params);

    static PuzzleData MakePuzzleData(int emptyCells = 40, int difficulty = 1);
    // The puzzle text a match of MakePuzzleData carries.
    static std::string PuzzleText(int emptyCells = 40, int difficulty = 1);
    // A match document as the backend writes one (head-to-head, A and B).
    Platform::Json H2HDocument(const std::string& matchId, const std::string& challenger,
                               const std::string& challenged) const;

    MatchSystem& Matches() { return *m_Facade->MatchSystem(); }
    Database& Db() { return *m_Db; }

    std::unique_ptr<Platform::Clock::ScopedManualClock> m_Clock;
    MatchHost m_Host;
    std::shared_ptr<Platform::Backend::ServerCore> m_Core;
    Zel::Core::EventManager* m_Bus = nullptr;
    std::unique_ptr<Database> m_Db;
    std::unique_ptr<ChilliConnectService> m_Facade;
    std::unique_ptr<SyncManager> m_Sync;
    std::unique_ptr<Platform::Backend::Client> m_B;
    std::string m_IdA, m_IdB;
};

} // namespace Sudoku::Testing
