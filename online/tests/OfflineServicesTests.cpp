/*
 * Runs the offline services on the engine fixture and pins down what callers get without a
 * backend: failure codes, null subsystems, or silence where no answer is due. Requests are made
 * first and recorded by their callbacks, then frames are run, because the answers checked here
 * arrive from the frame loop and not inside the call. One table puts the callback-taking requests
 * through the same steps, and the last test ties a pending answer to the lifetime of the service
 * that owes it. The social wrapper differs in reporting its failed login at once, over the event
 * bus.
 */
#include "online/FacebookController.h"
#include "online/OfflineServices.h"

#include "data/Challenge.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "platform/services/Clock.h"
#include "testing/EngineFixture.h"

#include <memory>
#include <optional>

using namespace Sudoku;

namespace
{
// Adds nothing to the engine fixture and only gives these tests their own suite name; Frame,
// Frames and m_Log are inherited.
class OfflineOnline : public Platform::Testing::EngineTest<>
{
};
} // namespace

// Every answer of the offline facade is that of a service that never
// started: nothing pretends success.
TEST_F(OfflineOnline, FacadeAnswersAsAnUninitialisedBackend)
{
    // The bus has to be up and listening before facade.Init runs, otherwise a count of zero events
    // would prove nothing.
    auto bus = Platform::GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>();
    bus->Init();
    int initialisedEvents = 0;
    bus->RegisterListener(EventNames::ServiceProviderInitialised,
                          Zel::Core::EventListener::Plain(&initialisedEvents, "count",
                                                          [&](const std::any&) { ++initialisedEvents; }));
    // A manual clock stands still between two reads, so the corrected time and UtcNow can be
    // compared for exact equality below.
    auto clock = std::make_shared<Platform::Clock::ManualClock>(
        Platform::DateTime::FromEpochMillis(1'750'000'000'000).ticks);
    Platform::Clock::SetSource(clock);

    OfflineServiceProvider facade;
    int code = 0;
    // Both results start at values the answer must change: 0 becomes -1 and null becomes the
    // facade, so the checks also prove that the callback ran.
    IServiceProvider* reported = nullptr;
    facade.Init(
        [&](IServiceProvider* s, int c)
        {
            reported = s;
            code = c;
        });
    facade.Init(nullptr); // an empty callback is allowed
    facade.StartInit();
    facade.CheckRemoteChallengeListUpdate();
    // Init does not answer inside the call, so a frame has to pass before the code and the
    // reported provider are read.
    Frame();

    EXPECT_EQ(code, -1);
    EXPECT_EQ(reported, &facade);
    EXPECT_EQ(initialisedEvents, 0);
    EXPECT_FALSE(facade.IsInitialized());
    EXPECT_FALSE(facade.IsAuthenticated());
    EXPECT_FALSE(facade.DependencyReady());
    EXPECT_EQ(facade.GetInitId(), "ChilliConnectService");
    EXPECT_EQ(facade.AccountSystem(), nullptr);
    EXPECT_EQ(facade.MatchSystem(), nullptr);
    EXPECT_EQ(facade.CatalogSystem(), nullptr);
    EXPECT_FALSE(facade.serverTimeUTC().has_value());
    EXPECT_EQ(facade.GetCorrectedServerTime(), Platform::Clock::UtcNow());
    // Moving the clock by 60 s and comparing again shows that the corrected time follows the
    // device clock and is not a value captured at Init.
    clock->AdvanceSeconds(60);
    EXPECT_EQ(facade.GetCorrectedServerTime(), Platform::Clock::UtcNow());
    // The clock source is shared beyond this test, so the manual one is taken out again before the
    // test ends.
    Platform::Clock::SetSource(nullptr);
}

TEST_F(OfflineOnline, SyncKeepsItsSetUpAndUploadsNothing)
{
    {
        // The inner scope ends the manager's life before the last check, which expects the shared
        // instance pointer to be null again.
        OfflineSyncManager sync;
        OfflineServiceProvider facade;
        EXPECT_EQ(sync.GetInitId(), "SyncManager");
        EXPECT_EQ(ISyncManager::Instance(), nullptr);
        // Registration as the shared instance happens in Init, not in the constructor: the pointer
        // is still null on the line before.
        sync.Init(nullptr, &facade);
        EXPECT_EQ(ISyncManager::Instance(), &sync);
        EXPECT_EQ(sync.handler(), &facade);

        int calls = 0, code = 0;
        sync.SyncUserOfflineProgress(nullptr, [&](int, const std::shared_ptr<User>&) { ++calls; });
        EXPECT_EQ(calls, 0); // nothing for no user
        auto user = std::make_shared<User>();
        // The failure still hands back the user it was asked about, so a caller can go on with the
        // same object.
        sync.SyncUserOfflineProgress(user,
                                     [&](int c, const std::shared_ptr<User>& u)
                                     {
                                         ++calls;
                                         code = c;
                                         EXPECT_EQ(u, user);
                                     });
        Frame();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(code, -1);
        sync.SyncChallenge(nullptr, true); // no backend, no crash
    }
    EXPECT_EQ(ISyncManager::Instance(), nullptr);
}

TEST_F(OfflineOnline, SocialWrapperNeverLogsInNorDeliversPictures)
{
    auto bus = Platform::GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>();
    bus->Init();
    std::vector<std::any> logins;
    bus->RegisterListener(
        EventNames::FBLogin,
        Zel::Core::EventListener::Plain(&logins, "login", [&](const std::any& a) { logins.push_back(a); }));
    // The controller is created after the listener is in place, so a login event sent at any point
    // of its start would be recorded too and break the count of one.
    auto* fb = Platform::GameObject::Create("Facebook")->AddComponent<FacebookController>();
    fb->StartInit();
    EXPECT_EQ(fb->GetInitId(), "FacebookController");
    EXPECT_FALSE(fb->IsLoggedIn());
    EXPECT_FALSE(fb->DependencyReady());
    fb->Login();
    // No frame runs between Login and this check, so the event must be sent inside the call. It is
    // an ASSERT because the next lines index the first entry.
    ASSERT_EQ(logins.size(), 1u);
    // The pointer form of any_cast gives null on a wrong payload type where the value form throws,
    // so a changed event argument shows up here as a plain test failure.
    ASSERT_NE(std::any_cast<bool>(&logins[0]), nullptr);
    EXPECT_FALSE(std::any_cast<bool>(logins[0]));
    EXPECT_TRUE(m_Log.Contains("[FacebookController] Login failed"));
    bool called = false;
    fb->GetFBPicture("12345", [&](AvatarPicturePtr) { called = true; });
    // Ten frames leave room for a late callback to show itself.
    Frames(10);
    EXPECT_FALSE(called);
}

// Every request of the offline services that takes a callback: asked once,
// it is not answered inside the call, then answered exactly once on the next
// frame with the code of a backend that cannot be reached, or never where a
// request gives no callback without a backend.
TEST_F(OfflineOnline, EveryRequestAnswersOnceWithTheOfflineCodeOnALaterFrame)
{
    // The services outlive the whole table, since an answer still due when its service is
    // destroyed is dropped.
    OfflineServiceProvider facade;
    OfflineSyncManager sync;
    OfflineAccountSystem accounts;
    OfflineMatchSystem matches;
    OfflineCatalogSystem catalog;
    OfflinePushNotificationSystem push;
    auto user = std::make_shared<User>();
    auto daily = std::make_shared<Challenge>();
    const PuzzleData puzzle(std::vector<int>(81, 0), 0, PuzzleData::kOrder);

    using Done = std::function<void(int code)>;
    // One request of the table. The ask function adapts that request's own callback to a single
    // int, and 99 marks a payload that should have been empty: a profile answered with code -1 but
    // a non-null user is recorded as 99 and fails the row.
    struct Row
    {
        const char* request;
        std::function<void(Done)> ask;
        std::optional<int> code; // none: no callback
    };
    // The expected code differs by request and callers may depend on which one they get: joining
    // or fetching a match gives -1, while creating one or listing the daily challenges gives 1.
    const Row rows[] = {
        {"Init", [&](Done d) { facade.Init([d](IServiceProvider*, int c) { d(c); }); }, -1},
        {"SyncUserOfflineProgress",
         [&](Done d) { sync.SyncUserOfflineProgress(user, [d](int c, const auto&) { d(c); }); }, -1},
        {"SyncUserOfflineProgress (no user)",
         [&](Done d) { sync.SyncUserOfflineProgress(nullptr, [d](int c, const auto&) { d(c); }); },
         std::nullopt},
        {"PlayerProfileByIDRequest",
         [&](Done d)
         { accounts.PlayerProfileByIDRequest("p1", [d](int c, const auto& u) { d(u ? 99 : c); }); },
         -1},
        {"UpdateDisplayNameRequest (not authenticated)",
         [&](Done d)
         {
             // The two callbacks record 0 and 1, so either of them running would leave an entry
             // where the row expects none.
             accounts.UpdateDisplayNameRequest(
                 "Ann", [d] { d(0); }, [d] { d(1); }, true);
         },
         std::nullopt},
        {"UpdateEquippedAvatarAndTokenRequest (not connected)",
         [&](Done d) { accounts.UpdateEquippedAvatarAndTokenRequest("1", "26", d); }, std::nullopt},
        {"DailyChallengeListRequest",
         [&](Done d)
         {
             matches.DailyChallengeListRequest([d](int c, const auto& list, const auto& claimed)
                                               { d(list.empty() && claimed.empty() ? c : 99); });
         },
         1},
        {"DailyChallengeClaimRewardRequest",
         [&](Done d)
         { matches.DailyChallengeClaimRewardRequest("d1", [d](int c, int score) { d(score ? 99 : c); }); },
         1},
        {"DailyChallengesGenerateAndSetPuzzleDataRequest (no puzzle written)",
         [&](Done d)
         {
             // The ids come back directly from the call, so they are checked here, while the table
             // checks that the callback stays silent.
             auto ids = matches.DailyChallengesGenerateAndSetPuzzleDataRequest(
                 {daily}, [d](int c, const ChallengePtr&) { d(c); });
             EXPECT_TRUE(ids.empty());
         },
         std::nullopt},
        {"GetFullPlayerMatchRequest",
         [&](Done d)
         { matches.GetFullPlayerMatchRequest("m1", [d](int c, const Platform::Json* m) { d(m ? 99 : c); }); },
         -1},
        {"ChampionshipRulesListRequest", [&](Done d) { matches.ChampionshipRulesListRequest(d); }, 1},
        {"CreateRandomMatch",
         [&](Done d)
         { matches.CreateRandomMatch(puzzle, {}, [d](int c, const ChallengePtr& m) { d(m ? 99 : c); }); },
         1},
        {"CreatePrivateMatch",
         [&](Done d) {
             matches.CreatePrivateMatch(puzzle, {"p2", {}},
                                        [d](int c, const ChallengePtr& m) { d(m ? 99 : c); });
         },
         1},
        {"JoinH2HMatchRequest",
         [&](Done d)
         { matches.JoinH2HMatchRequest("m1", [d](int c, const ChallengePtr& m) { d(m ? 99 : c); }); },
         -1},
        {"LandoraBoardMetadataRequest",
         [&](Done d)
         { catalog.LandoraBoardMetadataRequest([d](int c, const auto& config) { d(config ? 99 : c); }); },
         1},
        {"SendPushNotificationRequest",
         [&](Done d) {
             push.SendPushNotificationRequest({"p2", "m1", "", ""}, d);
         },
         -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.request);
        // A fresh list for each row, captured by reference, so the frames that deliver the answer
        // must run before the iteration ends.
        std::vector<int> answers;
        row.ask([&answers](int code) { answers.push_back(code); });
        EXPECT_TRUE(answers.empty()) << "answered inside the call";
        // Four frames pass in all. The whole list is then compared, so for Init it must be exactly
        // {-1}; a second answer fails the row just as a wrong code does.
        Frame();
        Frames(3);
        if (row.code)
            EXPECT_EQ(answers, std::vector<int>{*row.code});
        else
            EXPECT_TRUE(answers.empty());
    }
    EXPECT_TRUE(m_Log.Contains("[ChilliConnectService/AccountSystem] Not connected."));
    EXPECT_FALSE(accounts.IsAuthenticated());
    // Read after the table has run, so these also show that the failed requests left no
    // challenges, rules or season date behind in the match system.
    EXPECT_FALSE(matches.DailyChallengesLoaded());
    EXPECT_TRUE(matches.DailyChallengesExpired());
    EXPECT_EQ(matches.ChampionshipRulesCount(), 0);
    EXPECT_EQ(matches.SeasonEndDate(), Platform::DateTime{});
}

TEST_F(OfflineOnline, AnAnswerDueWhenItsServiceIsGoneIsDropped)
{
    int answers = 0;
    {
        // This service is destroyed with its request still pending, before any frame could deliver
        // the answer.
        OfflineMatchSystem matches;
        matches.JoinH2HMatchRequest("m1", [&](int, const ChallengePtr&) { ++answers; });
    }
    // The control case: the same request on a service that stays alive. A total of 1 shows that
    // two frames are enough for an answer, so the other one was dropped and not merely late.
    auto kept = std::make_unique<OfflineMatchSystem>();
    kept->JoinH2HMatchRequest("m1", [&](int, const ChallengePtr&) { ++answers; });
    Frames(2);
    EXPECT_EQ(answers, 1);
}
