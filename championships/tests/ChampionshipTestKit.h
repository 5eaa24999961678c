#pragma once
// The championship tests' kit: an engine on the virtual clock with the bus,
// a store, consent, a connection monitor and the championship templates,
// over either a fake backend facade (whose match client serves the season
// as a test sets it) or the real client on an in-process backend core on a
// temporary file.

#include "championships/ChampionshipListView.h"
#include "championships/ChampionshipTemplates.h"
#include "championships/NewChampionshipEntry.h"
#include "data/Challenge.h"
#include "data/ChallengeRules.h"
#include "data/Database.h"
#include "foundation/EventManager.h"
#include "online/tests/ServiceFakes.h"
#include "platform/backend/ServerCore.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "testing/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Sudoku
{
class ConnectionManager;
class GDPRController;
} // namespace Sudoku

namespace Sudoku::Tests
{

// The fake match client with the season's state.
class SeasonMatches : public Testing::FakeMatchSystem
{
  public:
    std::vector<ChampionshipTypeRules> rules;
    bool closed = false, matchLimit = false;
    int day = 3, totalDays = 7, counter = 12;
    int clears = 0;

    std::vector<ChampionshipTypeRules> ChampionshipRules() const override { return rules; }
    int ChampionshipRulesCount() const override { return static_cast<int>(rules.size()); }
    bool ChampionshipsLoaded() const override { return rules.size() == 8; }
    bool ChampionshipRulesExpired() const override { return rulesExpired; }
    void ClearChampRules() override
    {
        ++clears;
        rules.clear();
    }
    int SeasonDay() const override { return day; }
    int SeasonTotalDays() const override { return totalDays; }
    int SeasonCounter() const override { return counter; }
    bool SeasonClosed() const override { return closed; }
    bool ReachedActivePlayerMatchLimit() const override { return matchLimit; }
};

// The fake account with the season-results-seen request held for the test.
class SeasonAccounts : public Testing::FakeAccountSystem
{
  public:
    std::vector<std::pair<std::string, SeasonEndSeenCallback>> seen;
    int SeasonEndResultsSeenRequest(const std::string& type, SeasonEndSeenCallback callback) override
    {
        seen.emplace_back(type, std::move(callback));
        return 0;
    }
};

class SeasonBackend : public Testing::FakeServiceProvider
{
  public:
    SeasonMatches season;
    SeasonAccounts seasonAccounts;
    IAccountSystem* AccountSystem() const override
    {
        return hasAccounts ? const_cast<SeasonAccounts*>(&seasonAccounts) : nullptr;
    }
    IMatchSystem* MatchSystem() const override
    {
        return hasMatches ? const_cast<SeasonMatches*>(&season) : nullptr;
    }
};

// Eight rules as the backend lists them (ids 0 to 7, one colour each).
std::vector<ChampionshipTypeRules> EightRules();

class ChampionshipTest : public Platform::Testing::EngineTest<>
{
  public:
    void SetUp() override;
    void TearDown() override;

    // The root with the fake facade (nullptr: the real client on a core).
    void StartApp(bool fake = true);
    SeasonBackend& Fake() { return *m_Fake; }
    void SetConnected(bool on);
    void SetConsent(bool on);
    // Frames until the backend client is idle and its replies ran (bounded).
    void Settle(int rounds = 6);

    NewChampionshipEntry* MakeCard();
    ChampionshipListView* MakeTab();
    std::vector<std::string> Events(std::string_view name) const;
    int EnterButtonEvents(bool value) const;

    Platform::LogCapture m_Log;
    std::unique_ptr<Platform::Clock::ScopedManualClock> m_Clock;
    Zel::Core::EventManager* m_Bus = nullptr;
    std::shared_ptr<SeasonBackend> m_Fake;
    std::shared_ptr<Platform::Backend::ServerCore> m_Core;
    Platform::GameObject* m_Canvas = nullptr;
    std::vector<std::pair<std::string, std::any>> m_Events;
    bool m_Connected = true;
    ConnectionManager* m_Connection = nullptr;
    GDPRController* m_Consent = nullptr;
};

} // namespace Sudoku::Tests
