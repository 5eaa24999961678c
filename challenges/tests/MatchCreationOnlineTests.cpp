// The match screen's head-to-head creation over the real match client:
// this device logs in through the facade on an in-process core (temporary
// SQLite file), a second player is a raw backend client on the same core.
// Find match pairs the two, Friend match invites the other, Play joins an
// invitation; matchmaking alone fails and leaves as Back; a match both
// finish opens the popup its scores decide, whose reward is credited once.

#include "ChallengesTestKit.h"

#include "board/ProgressionSystem.h"

#include "challenges/HeadToHeadPopups.h"
#include "challenges/HeadToHeadTemplates.h"
#include "challenges/ResultsScreen.h"
#include "data/Challenge.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventNames.h"
#include "foundation/MessageBox.h"
#include "online/ChilliConnectService.h"
#include "online/IOnlineHost.h"
#include "online/SyncManager.h"
#include "online/tests/MatchFixture.h"
#include "platform/backend/Client.h"
#include "platform/backend/ServerCore.h"
#include "platform/backend/Stores.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/services/Settings.h"
#include "shell/AppController.h"
#include "shell/AppServices.h"
#include "shell/ConnectionManager.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "shell/settings/ToggleScript.h"
#include "shell/widgets/WidgetTemplates.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleGenerator.h"
#include "testing/TempFolder.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;

namespace
{
// The core, this device's settings and the second client's options all take this one constant, so
// the two players and the server agree on the game.
constexpr const char* kToken = "TestGameToken0123456789abcdefABCD";

// Hands the application a facade built beforehand instead of letting it make one. The same object
// comes back on each call, so what a test does through Facade() acts on the very service the
// screens use.
class RealBackendFactory : public OfflineServiceFactory
{
  public:
    // Has to be filled before the AppController is created; until then CreateServiceProvider would
    // return null.
    std::shared_ptr<ChilliConnectService> backend;
    std::shared_ptr<IServiceProvider> CreateServiceProvider() override { return backend; }
    // A real progression system, because the last test measures the experience it holds before and
    // after a reward.
    std::shared_ptr<IProgressionSystem> CreateProgressionSystem() override
    {
        return std::make_shared<ProgressionSystem>();
    }
};

class MatchCreationOnline : public ChallengesTest
{
  protected:
    // The order matters: folders, preferences and settings are redirected first, then the core is
    // opened, and only then are the database, screen and services built on top of them.
    MatchCreationOnline()
    {
        Files::SetDataFolder(m_Temp.Path());
        Prefs::UseFile(m_Temp.Path() / "preferences.json");
        Resources::SetRoot(LANDORA_ASSETS_DIR);
        // The client options of this device, filled further down, carry only the core. Its token
        // and device id are placed in the settings instead, before the facade is constructed.
        Settings::Set("backend.gameToken", kToken);
        Settings::Set("device.id", "device-a-0001");
        PuzzleGenerator::Init();
        Backend::ServerCore::Options options;
        options.database = m_Temp.Path() / "backend.sqlite3";
        options.gameToken = kToken;
        m_Core = std::make_shared<Backend::ServerCore>(options);
        // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot
        // be used in a constructor.
        EXPECT_EQ(m_Core->Open(), Backend::ServerCore::OpenResult::Ok) << m_Core->openMessage();
        IOnlineHost::Install(&m_Host);

        m_Db = std::make_unique<Database>();
        m_Db->Init();
        MatchScreen::Register(engine);
        root = Make(MatchScreen::kTemplate);
        screen = root->GetComponent<ResultsScreen>();
        menus = GameObject::Create("Menus")->AddComponent<MenuController>();
        // The screen is registered under its id before Init and before any test calls Go, which
        // navigates by that id.
        menus->SetScreen(GameScreenID::MATCH_SCREEN, screen);
        menus->Init();
        bus->RegisterListener(EventNames::EnterGameMode,
                              Zel::Core::EventListener::Plain(this, "test.EnterGameMode",
                                                              [this](const std::any&) { ++entered; }));

        Backend::ClientOptions client;
        client.core = m_Core;
        m_Factory->backend = std::make_shared<ChilliConnectService>(client);
        AppController::SetServiceFactory(m_Factory);
        GameObject::Create("AppController")->AddComponent<AppController>();
        auto* connection = GameObject::Create("ConnectionManager")->AddComponent<ConnectionManager>();
        // The probe answers true at once, within the call, so the connection state never depends
        // on a real network.
        connection->SetProbe([](ConnectionManager::ProbeCallback cb, const std::string&, float)
                             { cb(true); });
        connection->SetConnectionStatus(true);
        Frames(1);
    }
    // Teardown runs from the users down to what they use: the second client, the factory and its
    // facade, the local database, the host pointer, then the core. The global settings, resource
    // root and preferences are reset last so that the next test starts clean.
    ~MatchCreationOnline() override
    {
        m_B.reset();
        AppController::SetServiceFactory(nullptr);
        m_Factory->backend.reset();
        m_Db.reset();
        IOnlineHost::Install(nullptr);
        m_Core.reset();
        Settings::ResetForTests();
        Resources::SetRoot({});
        Prefs::UseFile({});
    }

    ChilliConnectService& Facade() { return *m_Factory->backend; }
    // Frames until both clients are idle and every reply has run (bounded).
    void Settle(int rounds = 8)
    {
        // A reply handled during a frame may send a further request, so one wait is not enough.
        // Each round waits for the requests in flight and then runs a frame; eight rounds leave
        // room for chains of several calls.
        for (int i = 0; i < rounds; ++i)
        {
            // The client is checked for null because LogIn already settles while the facade is
            // still starting.
            if (Facade().Sdk())
            {
                EXPECT_TRUE(Facade().Sdk()->WaitIdle(10));
            }
            if (m_B)
            {
                // The second client is only waited for here. Its callbacks are run by an explicit
                // Pump in the code that made the call.
                EXPECT_TRUE(m_B->WaitIdle(10));
            }
            Frames(1);
        }
    }
    // This device logs in; the second player (when asked) first.
    void LogIn(bool withSecondPlayer)
    {
        if (withSecondPlayer)
        {
            Backend::ClientOptions options;
            options.core = m_Core;
            options.gameToken = kToken;
            m_B = std::make_unique<Backend::Client>(options);
            // The error callback is empty on purpose: a failed login leaves m_IdB empty, which the
            // assertion after Pump catches.
            m_B->DeviceLogin(
                "device-b-0002", "ANDROID", true,
                [this](const Json& result) { m_IdB = JsonGetString(result, "ChilliConnectID"); },
                [](const Backend::Error&) {});
            ASSERT_TRUE(m_B->WaitIdle(10));
            m_B->Pump();
            ASSERT_FALSE(m_IdB.empty());
            // Registering is all the second player does before Find match; the test that pairs the
            // two makes no further call for him.
            ASSERT_TRUE(Script("REGISTERPLAYER", Json::object()).is_object());
            // The name goes straight into the server's store. The panel is later expected to show
            // "Bo", so "Bo__Ek" also covers cutting the name at the double underscore.
            m_Core->Transact(true, [this](Backend::Sql::Database& db, std::int64_t)
                             { Backend::PlayerStore::SetDisplayName(db, m_IdB, "Bo__Ek"); });
        }
        Facade().StartInit();
        // Login takes several requests, so single rounds are run until it succeeds, 60 at most,
        // rather than a fixed number.
        for (int i = 0; i < 60 && !Facade().IsAuthenticated(); ++i)
            Settle(1);
        ASSERT_TRUE(Facade().IsAuthenticated());
        // Read only after authentication, when the profile holds the id the server knows this
        // player by.
        m_IdA = GamePlayerProfile::Instance()->userId();
        // Lets the work that follows a login finish, so that it cannot mix with the requests of
        // the test itself.
        Settle();
    }
    // A script of the second player: its "Response", or null when refused.
    Json Script(const std::string& key, const Json& params)
    {
        // Stays null both when the call itself fails and when the script answers without Success,
        // so callers need only test is_object(). Capturing this local by reference works because
        // Pump runs the callback before the function returns.
        Json out = nullptr;
        m_B->Call(
            "RunScript", Json{{"Key", key}, {"Params", params}},
            [&out](const Json& result)
            {
                if (result.is_object() && result["Success"] == true)
                    out = result["Response"];
            },
            [](const Backend::Error&) {});
        EXPECT_TRUE(m_B->WaitIdle(10));
        m_B->Pump();
        return out;
    }
    // The stored match document of that id, as the server keeps it.
    Json ServerMatch(const std::string& id)
    {
        Json doc = nullptr;
        // The document is copied out inside the transaction, so the caller never holds anything
        // tied to the database. An unknown id leaves it null.
        m_Core->Transact(false,
                         [&](Backend::Sql::Database& db, std::int64_t)
                         {
                             if (auto m = Backend::MatchStore::Get(db, id))
                                 doc = *m;
                         });
        return doc;
    }
    // Opens the match screen the way a menu would, with everything it needs in the arguments. The
    // frame afterwards lets the screen take up its new state before a button is pressed.
    void Go(ResultsState state, const std::string& opponent = "", ChallengePtr match = nullptr)
    {
        auto args = std::make_shared<ResultsArgs>(state);
        args->opponentId = opponent;
        args->challenge = std::move(match);
        menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
        Frames(1);
    }

    // Declared first and therefore destroyed last, after the members that keep files in it.
    Platform::Testing::TempFolder m_Temp;
    Sudoku::Testing::MatchHost m_Host;
    std::shared_ptr<Backend::ServerCore> m_Core;
    std::shared_ptr<RealBackendFactory> m_Factory = std::make_shared<RealBackendFactory>();
    std::unique_ptr<Database> m_Db;
    std::unique_ptr<Backend::Client> m_B;
    // Server ids of this device (A) and of the second player (B); m_IdB stays empty when LogIn is
    // called with false.
    std::string m_IdA, m_IdB;
    GameObject* root = nullptr;
    ResultsScreen* screen = nullptr;
    MenuController* menus = nullptr;
    // Counts events instead of setting a flag, so a test expecting 1 also fails if the game is
    // entered twice.
    int entered = 0;
};
} // namespace

TEST_F(MatchCreationOnline, FindMatchPairsTheOtherPlayerAndNamesHimInHisPanel)
{
    LogIn(true);
    Go(ResultsState::FINDMATCH);
    // One toggle turns the switch from on to off. It must come before the button, because the
    // hints travel with the creation request.
    Find(root, "Body/AutoNotesSwitch")->GetComponent<ToggleScript>()->Toggle(); // auto-notes off
    screen->OnClickFindMatchButton();
    Settle();
    // Fatal, because the checks below rely on a match having been created.
    ASSERT_EQ(screen->state(), ResultsState::CHALLENGE);
    EXPECT_FALSE(screen->inputBlocked());
    EXPECT_EQ(TextAt(root, "Body/ChallengeOpponent/Name"), "Bo");
    ASSERT_NE(screen->challenge(), nullptr);
    // The list holds the other player alone; this device's own id is not in it.
    EXPECT_EQ(screen->challenge()->opponentIds(), std::vector<std::string>{m_IdB});
    // The hints as sent: help and second chance, auto-notes off.
    const Json doc = ServerMatch(screen->challenge()->id());
    ASSERT_TRUE(doc.is_object());
    std::vector<std::string> enabled;
    for (const Json& hint : doc["StateData"]["PublicData"]["Rules"]["Hints"])
        if (hint["Enabled"] == true)
            enabled.push_back(hint["Type"]);
    // Comparing whole vectors checks the order as well, and that no third hint is enabled.
    EXPECT_EQ(enabled, (std::vector<std::string>{"Help", "SecondChance"}));
}

TEST_F(MatchCreationOnline, FriendMatchReachesTheInvitedPlayerAndEntersTheGame)
{
    LogIn(true);
    Go(ResultsState::CREATEFRIENDMATCH, m_IdB);
    screen->OnClickFriendMatchButton();
    Settle();
    // A friend match goes straight into the game, whereas Find match stops at the CHALLENGE state.
    EXPECT_EQ(entered, 1);
    ASSERT_NE(screen->challenge(), nullptr);
    Json offers = nullptr;
    // Asked from the second player's side, with his id bound to :playerId, so the match is found
    // only if it was really addressed to him.
    m_B->QueryAvailableMatches(
        "H2HCHALLENGE", "Properties.ChallengedID = :playerId", Json{{"playerId", m_IdB}},
        Json::array({Json{{"Field", "DateCreated"}, {"Direction", "Desc"}}}),
        [&offers](const Json& result) { offers = result; }, [](const Backend::Error&) {});
    ASSERT_TRUE(m_B->WaitIdle(10));
    m_B->Pump();
    ASSERT_TRUE(offers.is_object()) << offers.dump();
    // Each test has its own database, so exactly one match can be expected.
    ASSERT_EQ(offers["Matches"].size(), 1u);
    EXPECT_EQ(offers["Matches"][0]["MatchID"], screen->challenge()->id());
}

TEST_F(MatchCreationOnline, PlayJoinsAnInvitationAndARefusedJoinShowsTheBox)
{
    LogIn(true);
    // The second player makes the invitation through a server script, naming this device as the
    // one challenged and sending a freshly generated puzzle along.
    const Json doc = Script("CREATEPRIVATEMATCH",
                            Json{{"ChilliConnectID", m_IdA},
                                 {"Hints", Json::array({"Help"})},
                                 {"Puzzle", Data::Puzzle::SaveToJSON(Data::Puzzle::LoadFromPuzzleData(
                                                *PuzzleGenerator::Generate(1)))}});
    ASSERT_TRUE(doc.is_object());
    const std::string id = doc["MatchID"];
    // The invitation exists only on the server so far; this fetches it into the local database,
    // where the next lookup finds it.
    Facade().CheckRemoteChallengeListUpdate();
    Settle();
    ChallengePtr invitation = m_Db->FindChallenge(id);
    ASSERT_NE(invitation, nullptr);
    Go(ResultsState::NEW, m_IdB, invitation);
    screen->OnClickPlayButton();
    Settle();
    EXPECT_EQ(entered, 1);
    // Checked on the pointer obtained before the join, so the join has to update that same object.
    EXPECT_TRUE(invitation->joined());
    EXPECT_EQ(ServerMatch(id)["State"], "IN_PROGRESS");

    // A match the server does not know: the join is refused, the box shown,
    // input held.
    RegisterConnectivityTemplates(engine);
    // The box templates and controller are created only for this second half; the successful join
    // above runs without them.
    auto* boxes = GameObject::Create("MessageBoxController")->AddComponent<Zel::UI::MessageBoxController>();
    const std::string gone = "0123456789abcdef0123456789abcdef";
    // Exists in the local database alone, so the screen can offer it while the server has no such
    // match.
    ChallengePtr ghost = m_Db->CreateChallenge(gone);
    ghost->SetHumanPlayerIds({m_IdA, m_IdB});
    Go(ResultsState::NEW, m_IdB, ghost);
    screen->OnClickPlayButton();
    Settle();
    // Still 1 from the first join: the refused one must not enter the game.
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(log.Contains("Failed to join match " + gone));
    ASSERT_NE(boxes->GetActiveMessageBox(), nullptr);
    EXPECT_EQ(TextAt(boxes->GetActiveMessageBox()->gameObject(), "Popup/Title"), "Join Match");
    EXPECT_TRUE(screen->inputBlocked());
}

TEST_F(MatchCreationOnline, FindMatchAloneFailsAndLeavesAsBack)
{
    LogIn(false);
    Go(ResultsState::FINDMATCH);
    screen->OnClickFindMatchButton();
    Settle();
    // With nobody to pair, creation ends with code 1, seen here through the log line.
    EXPECT_TRUE(log.Contains("_ChallengeCreated: 1"));
    EXPECT_NE(screen->state(), ResultsState::CHALLENGE);
    // Back from FINDMATCH: the match screen is no longer on top.
    EXPECT_TRUE(menus->navigationStack().empty() ||
                menus->navigationStack().back() != GameScreenID::MATCH_SCREEN);
}

TEST_F(MatchCreationOnline, AMatchBothFinishedOpensThePopupItsScoresDecideAndCreditsOnce)
{
    RegisterWidgetTemplates(engine);
    HeadToHeadTemplates::Register(engine);
    GameObject* popups = CreateUIObject("Popups", canvas);
    // All three outcomes are present but inactive, so the screen has to choose. They are placed
    // under the parent before the PopupManager is added to it.
    for (auto name :
         {HeadToHeadTemplates::kWonPopup, HeadToHeadTemplates::kLostPopup, HeadToHeadTemplates::kTiePopup})
        engine.Instantiate(std::string(name), popups)->SetActive(false);
    popups->AddComponent<PopupManager>();
    LogIn(true);
    Go(ResultsState::FINDMATCH);
    screen->OnClickFindMatchButton();
    Settle();
    ChallengePtr match = screen->challenge();
    ASSERT_NE(match, nullptr);
    const std::string id = match->id();
    // Both finished states below report this count of empty cells as filled; the hash goes into
    // the second player's state to tie it to this puzzle.
    const int cells = match->puzzle()->emptyCells();
    const std::uint64_t hash = match->puzzle()->hash();

    // B joins and finishes with the lower score.
    Json joined = nullptr;
    m_B->JoinMatch(
        id, [&joined](const Json& r) { joined = r; }, [](const Backend::Error&) {});
    ASSERT_TRUE(m_B->WaitIdle(10));
    m_B->Pump();
    ASSERT_TRUE(joined.is_object());
    // The second player has no facade, so his finished game is written out field by field. The
    // times agree: 91000 - 1000 = 90000.
    Json state = Json::object();
    state["timeStamp"] = 90000;
    state["gameStatus"] = "FINISHED";
    state["cellsFilled"] = cells;
    // 81 cells for the 9x9 board. All ones is no solved sudoku; the outcome tested here rests on
    // the status and the scores.
    state["grid"] = Json(std::vector<int>(81, 1));
    state["notes"] = Json(std::vector<int>(81, 0));
    state["lastValidGrid"] = Json::array();
    state["lastValidNotes"] = Json::array();
    state["gameHints"] = Json::array();
    state["score"] = 100;
    state["helpUsed"] = 0;
    state["resetUsed"] = 0;
    state["puzzleHash"] = hash;
    state["issuedByUser"] = false;
    state["startDate"] = 1000;
    state["endDate"] = 91000;
    state["undoCount"] = 0;
    // The state travels as a JSON string inside the parameters, hence dump() rather than a nested
    // object.
    ASSERT_TRUE(Script("UPDATEGAMESTATE", Json{{"MatchID", id}, {"GameState", state.dump()}}).is_object());

    // A finishes with the higher score through the match client.
    auto params = SyncManager::ChallengeUpdateGameStateParams::From(*match);
    params.timeStamp = 80000;
    params.gameStatus = "FINISHED";
    params.cellsFilled = cells;
    params.grid.assign(81, 1);
    params.notes.assign(81, 0);
    params.score = 900;
    params.endDate = 81000;
    // A value the callback is not expected to report, so a callback that never ran cannot pass for
    // the success code 0.
    int uploaded = -99;
    Facade().ChallengeUpdateGameState(match, params,
                                      [&uploaded](int code, const ChallengePtr&) { uploaded = code; });
    Settle();
    ASSERT_EQ(uploaded, 0);
    EXPECT_EQ(ServerMatch(id)["State"], "COMPLETED");
    int read = -99;
    // Reads the match back from the server, so that the local copy checked next shows it completed
    // by both players.
    Facade().MatchSystem()->ChallengeInfoRequest(
        match, [&read](int code, const ChallengePtr&) { read = code; }, -1);
    Settle();
    ASSERT_EQ(read, 0);
    ChallengePtr stored = m_Db->FindChallenge(id);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->completed());

    auto* won =
        dynamic_cast<HeadToHeadWonPopup*>(PopupManager::Instance()->FindPopup(BasePopup::PopupType::H2H_WON));
    ASSERT_NE(won, nullptr);
    IProgressionSystem* progression = AppController::Instance()->ProgressionSystem();
    ASSERT_NE(progression, nullptr);
    // Taken before the popup opens, since the reward is credited while it is showing.
    const std::int64_t before = progression->PlayerProgression().ExperienceTotal;
    Go(ResultsState::COMPLETE, m_IdB, stored);
    ASSERT_TRUE(won->IsActive());
    EXPECT_EQ(won->resultsArgs()->challenge, stored);
    // The screen was opened with COMPLETE, yet the popup receives WAITINGFROMGAME: the screen
    // passes on a state of its own choice.
    EXPECT_EQ(won->resultsArgs()->state, ResultsState::WAITINGFROMGAME);
    // 300 frames give the popup time to run through and credit the reward.
    Frames(60 * 5);
    const std::int64_t credited = progression->PlayerProgression().ExperienceTotal - before;
    EXPECT_EQ(credited, stored->challengeRules()->WinReward);
    ASSERT_NE(stored->game(), nullptr);
    // The claim is recorded on the stored game, which the second visit below opens again.
    EXPECT_TRUE(stored->game()->resultRewardClaimed());
    // Closed first, so that finding it active again proves the second visit opened it.
    won->Dismiss();

    // A second visit opens it again; nothing more is credited.
    Go(ResultsState::COMPLETE, m_IdB, stored);
    EXPECT_TRUE(won->IsActive());
    Frames(60 * 5);
    // Measured from the same starting total as before, so any second credit would make the
    // difference larger than the first.
    EXPECT_EQ(progression->PlayerProgression().ExperienceTotal - before, credited);
}
