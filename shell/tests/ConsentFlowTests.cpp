// The consent procedures and their popup queue, driven by button presses on
// bare templates.
#include "shell/consent/GDPRController.h"
#include "shell/tests/ConsentTestSupport.h"
#include "shell/tests/ConsentTestTemplates.h"

#include "foundation/EventNames.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Zel::GDPR;
using Sudoku::GDPRController;

namespace
{

// A backend facade that records the calls a review makes.
class RecordingBackend final : public Sudoku::IServiceProvider
{
  public:
    // Keeps a reference to the caller's log, so the log must outlive this object. The fixture
    // declares m_Calls before m_Backend, which destroys them in the right order.
    explicit RecordingBackend(std::vector<std::string>& log) : m_Log(log) {}
    bool IsInitialized() const override { return initialized; }
    bool IsAuthenticated() const override { return authenticated; }
    // The two entries differ so that a test expecting "Init" also proves that no callback was
    // passed. A callback given here is not run.
    void Init(InitCallback callback) override { m_Log.push_back(callback ? "Init with callback" : "Init"); }
    void StartInit() override { m_Log.push_back("StartInit"); }
    Platform::DateTime GetCorrectedServerTime() const override { return {}; }
    std::optional<Platform::DateTime> serverTimeUTC() const override { return std::nullopt; }
    void CheckRemoteChallengeListUpdate() override {}
    // The three systems are null, so the tests hold as long as the consent flow gets by without
    // them.
    Sudoku::IAccountSystem* AccountSystem() const override { return nullptr; }
    Sudoku::IMatchSystem* MatchSystem() const override { return nullptr; }
    Sudoku::ICatalogSystem* CatalogSystem() const override { return nullptr; }
    void SetDependencies(std::vector<Sudoku::IInitDependency*>) override {}
    std::vector<Sudoku::IInitDependency*> GetDependencies() const override { return {}; }
    // Returned by the two queries above and set by a test before a review, to act out a backend
    // that is already partly or fully running.
    bool initialized = false;
    bool authenticated = false;

  private:
    std::vector<std::string>& m_Log;
};

// Holds a popup controller built from test templates and one log, m_Calls, shared by the backend,
// the update listener and some callbacks. Because they write to the same list, a single comparison
// checks both which calls were made and their order.
class ConsentFlow : public Sudoku::Testing::ConsentTest
{
  protected:
    void SetUp() override
    {
        ConsentTest::SetUp();
        m_Controller = Sudoku::Testing::MakeTestPopupController(*m_Engine);
        m_Backend = std::make_shared<RecordingBackend>(m_Calls);
        // The provider is static and outlives a controller, so each test starts without one and
        // opts in through UseBackend.
        GDPRPopupController::SetBackendProvider(nullptr);
        m_Bus->RegisterListener(
            Sudoku::EventNames::GDPRConsentUpdate,
            Zel::Core::EventListener::Plain(this, "update",
                                            [this](const std::any& arg)
                                            {
                                                // The pointer form of any_cast gives null on a wrong
                                                // type instead of throwing, so a wrong payload is
                                                // reported as a failed check. The assertion leaves
                                                // the lambda, not the test.
                                                auto* c = std::any_cast<GDPRPopupController*>(&arg);
                                                ASSERT_NE(c, nullptr);
                                                EXPECT_EQ(*c, m_Controller);
                                                m_Calls.push_back("GDPRConsentUpdate");
                                            }));
        Frame();
    }
    void TearDown() override
    {
        // The provider's lambda shares ownership of the backend, which refers to m_Calls. Left in
        // place, it would keep a backend alive whose log is gone with the fixture.
        GDPRPopupController::SetBackendProvider(nullptr);
        ConsentTest::TearDown();
    }

    // The main scene's consent state.
    GDPRController* MakeState()
    {
        // Called just by tests that need stored consent or the parent flag; the first-run tests go
        // without this object.
        auto* state = GameObject::Create("GDPR")->AddComponent<GDPRController>();
        state->SetCredentials({{"device", "d", "l"}, {"gdpr", "d", "l"}});
        state->Init();
        return state;
    }
    void UseBackend()
    {
        // The lambda holds its own shared pointer and hands out a raw one. It is the same object
        // as m_Backend, so flags set after this call are still seen.
        auto backend = m_Backend;
        GDPRPopupController::SetBackendProvider([backend] { return backend.get(); });
    }

    GameObject* Find(const std::string& path)
    {
        return m_Engine->FindByPath(std::string(GDPRPopupController::kObjectName) + "/" + path);
    }
    // Presses a button of the popups, then lets the frame end.
    void Press(const std::string& path)
    {
        // Insists that the button exists, is visible and can be pressed, as it would have to be
        // for a user. A failed assertion returns from this helper alone and the calling test goes
        // on.
        GameObject* g = Find(path);
        ASSERT_NE(g, nullptr) << path;
        ASSERT_TRUE(g->activeInHierarchy()) << path;
        auto* b = g->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->IsInteractable()) << path;
        b->Press();
        Frame();
    }
    // The kinds of the open popups, head first.
    std::vector<std::string> Open()
    {
        // Reads the controller's queue, whereas Live() reads the objects in the scene. Comparing
        // both shows a popup that was closed but not destroyed, or destroyed but still queued.
        std::vector<std::string> names;
        for (Popup* p : m_Controller->Queue())
            names.push_back(p->gameObject()->name());
        return names;
    }
    // The popup objects that exist under the controller.
    std::vector<std::string> Live()
    {
        std::vector<std::string> names;
        // Filters by the Popup component, since other children, such as the blocker, can sit under
        // the controller too.
        for (auto& child : m_Controller->gameObject()->children())
            if (child->GetComponent<Popup>())
                names.push_back(child->name());
        return names;
    }
    std::string Text(const std::string& path)
    {
        // A missing object or label gives a marker text, so the comparison fails with a readable
        // message instead of a null access. The type is written as Platform::Text because this
        // method's name hides it.
        GameObject* g = Find(path);
        return g && g->GetComponent<Platform::Text>() ? g->GetComponent<Platform::Text>()->text() : "<none>";
    }
    // Answers the parental question on the popup, rightly or wrongly.
    void Answer(bool right)
    {
        ParentNeededPopup* popup = ParentNeededPopup::Instance();
        ASSERT_NE(popup, nullptr);
        // A copy, because pressing an option can close the popup or change its labels.
        const std::string correct = popup->correctOptionLabel()->text();
        for (auto& ref : popup->optionButtons())
        {
            const std::string label = ref->GetComponentInChildren<Platform::Text>(true)->text();
            // Picks the matching option when right is true and the first one that differs when it
            // is false. With a correct "12" and the options "9" and "12", Answer(false) presses
            // "9" and Answer(true) presses "12".
            if ((label == correct) == right)
            {
                ref->Press();
                Frame();
                // One press per call. The loop must not go on, as the press may have closed the
                // popup whose buttons it is walking through.
                return;
            }
        }
        FAIL() << "no option to press";
    }

    GDPRPopupController* m_Controller = nullptr;
    std::vector<std::string> m_Calls;
    std::shared_ptr<RecordingBackend> m_Backend;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(ConsentFlow, FirstRunAcceptStoresBothKeysOnDiskAndIsDoneWithoutUpdateOrBackend)
{
    // The backend is offered on purpose: the empty log at the end then shows that the first run
    // leaves it alone, and not that there was none to start.
    UseBackend();
    EXPECT_FALSE(m_Controller->Done());
    m_Controller->StartProcedure();
    EXPECT_EQ(Open(), Names{"PrivacyPolicyPopup"});
    Press("PrivacyPolicyPopup/Panel/Buttons/Confirm");

    EXPECT_TRUE(m_Controller->Done());
    EXPECT_EQ(Open(), Names{});
    EXPECT_EQ(Live(), Names{});
    // A new store reads the file again, so the values must have been written to disk and not just
    // kept in memory. The default of -1 tells a key that was never written from a stored 0.
    PreferenceStore onDisk(Prefs::Store().File());
    EXPECT_EQ(onDisk.GetInt("user_consent", -1), 1);
    EXPECT_EQ(onDisk.GetInt("user_underage", -1), 0);
    EXPECT_EQ(m_Calls, Names{}) << "no GDPRConsentUpdate and no backend start on the first run";
}

// Declining does not replace the privacy popup but opens a second one over it, with both in the
// queue. The detour is made twice, since a first cancel could leave a duplicate or a popup that no
// longer responds.
TEST_F(ConsentFlow, DeclineCancelDetourKeepsThePrivacyPopupWorkingAndConfirmStoresNoConsent)
{
    m_Controller->StartProcedure();
    Press("PrivacyPolicyPopup/Panel/Buttons/Cancel");
    EXPECT_EQ(Open(), (Names{"PrivacyPolicyPopup", "DeclinedConsentPopup"}));
    EXPECT_EQ(Live(), (Names{"PrivacyPolicyPopup", "DeclinedConsentPopup"})) << "shown over it";

    Press("DeclinedConsentPopup/Panel/Buttons/Cancel");
    EXPECT_EQ(Open(), Names{"PrivacyPolicyPopup"});
    EXPECT_FALSE(m_Controller->Done());

    // Cleared here, so the check for the warning at the end covers the second detour alone.
    m_Log.Clear();
    Press("PrivacyPolicyPopup/Panel/Buttons/Cancel");
    EXPECT_EQ(Open(), (Names{"PrivacyPolicyPopup", "DeclinedConsentPopup"}));
    EXPECT_EQ(Live(), (Names{"PrivacyPolicyPopup", "DeclinedConsentPopup"})) << "exactly one of each";
    Press("DeclinedConsentPopup/Panel/Buttons/Confirm");
    EXPECT_TRUE(m_Controller->Done());
    EXPECT_EQ(Live(), Names{});
    // Done() is true although the stored consent is 0: it says that the question was answered, not
    // that consent was given.
    EXPECT_EQ(PreferenceStore(Prefs::Store().File()).GetInt("user_consent", -1), 0);
    EXPECT_EQ(PreferenceStore(Prefs::Store().File()).GetInt("user_underage", -1), 0);
    EXPECT_FALSE(m_Log.Contains("Popup not on top!"));
}

TEST_F(ConsentFlow, BothLinksShowTheirTextAndConfirmReturnsToThePrivacyPopup)
{
    m_Controller->StartProcedure();
    Press("PrivacyPolicyPopup/Panel/Links/PrivacyPolicy");
    // Unlike the declined popup, this one takes the place of the privacy popup, which leaves both
    // the queue and the scene until Confirm brings it back.
    EXPECT_EQ(Open(), Names{"TermsAndConditionsPopup"});
    EXPECT_EQ(Live(), Names{"TermsAndConditionsPopup"});
    EXPECT_EQ(Text("TermsAndConditionsPopup/Panel/Title"), Localisation::Translate("GDPR/Text/PPHeader"));
    EXPECT_EQ(Text("TermsAndConditionsPopup/Panel/Scroll/Content/Body"),
              Localisation::Translate("GDPR/Text/PPDescription"));
    Press("TermsAndConditionsPopup/Panel/Buttons/Confirm");
    EXPECT_EQ(Open(), Names{"PrivacyPolicyPopup"});

    // The same popup type serves both links, so the second visit must show the other text and not
    // keep the one from the first.
    Press("PrivacyPolicyPopup/Panel/Links/PersonalDataStatement");
    EXPECT_EQ(Open(), Names{"TermsAndConditionsPopup"});
    EXPECT_EQ(Text("TermsAndConditionsPopup/Panel/Scroll/Content/Body"),
              Localisation::Translate("GDPR/Text/TCDescriptionAll"));
    Press("TermsAndConditionsPopup/Panel/Buttons/Confirm");
    EXPECT_EQ(Open(), Names{"PrivacyPolicyPopup"});
    Press("PrivacyPolicyPopup/Panel/Buttons/Confirm");
    EXPECT_TRUE(m_Controller->Done());
}

// All eight combinations of three flags. With showActionNeeded set, the underage flag decides and
// the parent flag is ignored; without it the parent flag decides and underage is ignored. So
// {true, false, true} starts at ConsentPopup, while {false, false, true} starts at
// ParentalConsentPopup.
TEST_F(ConsentFlow, ReviewStartsAtThePopupItsFlagsCallFor)
{
    struct Case
    {
        bool showActionNeeded, underage, parentNeeded;
        const char* first;
    };
    const Case cases[] = {
        {true, false, false, "ConsentPopup"},         {true, false, true, "ConsentPopup"},
        {true, true, false, "ParentalConsentPopup"},  {true, true, true, "ParentalConsentPopup"},
        {false, false, false, "PrivacyPolicyPopup"},  {false, true, false, "PrivacyPolicyPopup"},
        {false, false, true, "ParentalConsentPopup"}, {false, true, true, "ParentalConsentPopup"},
    };
    GDPRController* state = MakeState();
    for (const Case& c : cases)
    {
        // The flags live in two places: underage on the popup controller, the parent flag on the
        // consent state. Both are set before the review starts, since the first popup is chosen in
        // that call.
        m_Controller->UserUnderage = c.underage;
        state->SetParentNeed(c.parentNeeded);
        m_Controller->StartReviewProcedure(c.showActionNeeded, nullptr, nullptr);
        EXPECT_EQ(Open(), Names{c.first}) << c.showActionNeeded << c.underage << c.parentNeeded;
        // Empties the queue and lets the frame end, so the next row is judged by its own popup and
        // not by one still open.
        m_Controller->DismissAll();
        Frame();
    }
    // Confirming the consent popup goes on by the parent flag.
    m_Controller->UserUnderage = false;
    // The parent flag that had no say in the first popup counts now: set, it leads to the parental
    // popup; unset, straight to the privacy popup.
    state->SetParentNeed(true);
    m_Controller->StartReviewProcedure(true, nullptr, nullptr);
    Press("ConsentPopup/Panel/Buttons/Confirm");
    EXPECT_EQ(Open(), Names{"ParentalConsentPopup"});
    m_Controller->DismissAll();
    Frame();
    state->SetParentNeed(false);
    m_Controller->StartReviewProcedure(true, nullptr, nullptr);
    Press("ConsentPopup/Panel/Buttons/Confirm");
    EXPECT_EQ(Open(), Names{"PrivacyPolicyPopup"});
}

TEST_F(ConsentFlow, CancelledReviewDropsItsRetryAndALaterReviewRetriesOnlyItsOwn)
{
    MakeState();
    m_Controller->SetDone(true, false); // the boot gate found an answer
    int retriesA = 0, retriesB = 0;
    m_Controller->StartReviewProcedure(
        true, [&] { ++retriesA; }, nullptr);
    // Cancelling ends the review without an answer. Done() keeps the value it had, and the retry
    // given to this review must be let go, or the later grant would run it as well.
    Press("ConsentPopup/Panel/Buttons/Cancel");
    EXPECT_EQ(Open(), Names{});
    EXPECT_EQ(Live(), Names{});
    EXPECT_TRUE(m_Controller->Done());

    m_Controller->StartReviewProcedure(
        true, [&] { ++retriesB; }, nullptr);
    Press("ConsentPopup/Panel/Buttons/Confirm");
    Press("PrivacyPolicyPopup/Panel/Buttons/Confirm");
    // The second review is granted after two confirmations. Counting both retries shows that the
    // second callback replaced the first and was not added to it.
    EXPECT_EQ(retriesA, 0);
    EXPECT_EQ(retriesB, 1);
    EXPECT_TRUE(GDPRController::Instance()->userConsent());
}

TEST_F(ConsentFlow, GrantedReviewStoresPassesOnRetriesTellsTheAppThenStartsTheBackend)
{
    MakeState();
    auto analytics = Zel::Analytics::AnalyticsSystem::Create();
    analytics->Init({{std::make_shared<Sudoku::Testing::ConsentAnalytics>(m_Calls, true), std::nullopt}});
    UseBackend();
    // Drops what the setup may have logged, so the list below starts with the review itself.
    m_Calls.clear();

    m_Controller->StartReviewProcedure(
        true, [this] { m_Calls.push_back("retry"); }, [this] { m_Calls.push_back("declined"); });
    Press("ConsentPopup/Panel/Buttons/Confirm");
    Press("PrivacyPolicyPopup/Panel/Buttons/Confirm");
    // The order is the point. Consent is stored before analytics hears of it, the retry runs
    // before the application is told, and the backend starts last, with Init ahead of StartInit.
    // The declined callback leaves no entry.
    EXPECT_EQ(m_Calls,
              (Names{"stored 1", "ConsentGiven", "retry", "GDPRConsentUpdate", "Init", "StartInit"}));
    EXPECT_TRUE(GDPRController::Instance()->userConsent());
    EXPECT_EQ(PreferenceStore(Prefs::Store().File()).GetInt("user_consent", -1), 1);
}

TEST_F(ConsentFlow, AcceptedReviewStartsOnlyTheBackendPartsThatAreNotRunning)
{
    MakeState();
    struct Case
    {
        bool initialized, authenticated;
        Names calls;
    };
    // With neither part running both are started, an initialized backend needs just StartInit, and
    // one that is also authenticated gets no call.
    for (const Case& c :
         {Case{false, false, {"Init", "StartInit"}}, Case{true, false, {"StartInit"}}, Case{true, true, {}}})
    {
        UseBackend();
        m_Backend->initialized = c.initialized;
        m_Backend->authenticated = c.authenticated;
        m_Calls.clear();
        // With no action needed and no parent flag set, the review opens at the privacy popup, so
        // one press completes it.
        m_Controller->StartReviewProcedure(false, nullptr, nullptr);
        Press("PrivacyPolicyPopup/Panel/Buttons/Confirm");
        // The update event is sent in these passes as well. It is removed so that the comparison
        // is about backend calls alone.
        std::erase(m_Calls, "GDPRConsentUpdate");
        EXPECT_EQ(m_Calls, c.calls) << c.initialized << c.authenticated;
    }
    // Without an application root nothing is started.
    GDPRPopupController::SetBackendProvider([] { return static_cast<Sudoku::IServiceProvider*>(nullptr); });
    m_Calls.clear();
    m_Controller->StartReviewProcedure(false, nullptr, nullptr);
    Press("PrivacyPolicyPopup/Panel/Buttons/Confirm");
    EXPECT_EQ(m_Calls, Names{"GDPRConsentUpdate"});
}

TEST_F(ConsentFlow, ParentalQuestionRightAnswerLeadsToThePrivacyPopup)
{
    GDPRController* state = MakeState();
    state->SetParentNeed(true);
    m_Controller->StartReviewProcedure(false, nullptr, nullptr);
    Press("ParentalConsentPopup/Panel/Buttons/Confirm");
    EXPECT_EQ(Open(), Names{"ParentNeededPopup"});
    EXPECT_EQ(ParentNeededPopup::Instance()->tries(), 2) << "three tries, the first question uses one";
    // A wrong answer with tries left keeps the popup open, and the right one afterwards still
    // leads on, so an earlier mistake does not count against the user.
    Answer(false);
    EXPECT_EQ(Open(), Names{"ParentNeededPopup"});
    Answer(true);
    EXPECT_EQ(Open(), Names{"PrivacyPolicyPopup"});
    Press("PrivacyPolicyPopup/Panel/Buttons/Confirm");
    EXPECT_TRUE(state->userConsent());
}

// Run with consent both off and on beforehand, because failing the question must keep either
// value. Two wrong answers leave the popup open; the third replaces it with a notice, and the
// review ends when that notice is confirmed.
TEST_F(ConsentFlow, ThreeWrongAnswersEndTheReviewWithTheConsentAsItWas)
{
    for (bool before : {false, true})
    {
        GDPRController* state = MakeState();
        // Consent is held by the state object and by the popup controller, so both are set to the
        // same value before the review.
        state->SetUserConsent(before);
        m_Controller->UserConsent = before;
        state->SetParentNeed(true);
        int granted = 0, declined = 0;
        // The previous pass left its GDPRConsentUpdate in the log, which would break the check for
        // an empty one.
        m_Calls.clear();
        m_Controller->StartReviewProcedure(
            false, [&] { ++granted; }, [&] { ++declined; });
        Press("ParentalConsentPopup/Panel/Buttons/Confirm");
        Answer(false);
        Answer(false);
        EXPECT_EQ(Open(), Names{"ParentNeededPopup"});
        Answer(false);
        EXPECT_EQ(Open(), Names{"GenericGDPRPopup"});
        EXPECT_EQ(Live(), Names{"GenericGDPRPopup"});
        EXPECT_EQ(m_Calls, Names{}) << "the review has not ended yet";
        Press("GenericGDPRPopup/Panel/Buttons/Confirm");
        EXPECT_EQ(Open(), Names{});
        EXPECT_EQ(state->userConsent(), before);
        EXPECT_EQ(PreferenceStore(Prefs::Store().File()).GetInt("user_consent", -1), before ? 1 : 0);
        EXPECT_EQ(m_Calls, Names{"GDPRConsentUpdate"});
        // Checks that exactly one of the two callbacks ran, once, without saying which.
        EXPECT_EQ(granted + declined, 1);
        // Removed at once and not at the end of the frame, so the next pass creates its state with
        // the old one already gone.
        Engine::Current().DestroyImmediate(state->gameObject());
    }
}

TEST_F(ConsentFlow, ASecondReviewWhileTheConsentPopupIsOpenKeepsItOpenAndQueuedOnce)
{
    m_Controller->StartReviewProcedure(true, nullptr, nullptr);
    // Kept to compare identity: the second review must reuse this popup, not close it and open one
    // of the same kind.
    ConsentPopup* first = ConsentPopup::Instance();
    m_Controller->StartReviewProcedure(true, nullptr, nullptr);
    Frame();
    EXPECT_EQ(ConsentPopup::Instance(), first);
    // The queue and the scene are checked separately, since a repeated request could add a second
    // queue entry for one object or a second object.
    EXPECT_EQ(Open(), Names{"ConsentPopup"});
    EXPECT_EQ(Live(), Names{"ConsentPopup"});
}

TEST_F(ConsentFlow, QueueWarnsWhenClosingWhatIsNotOnTopAndForgetsDestroyedPopups)
{
    m_Controller->StartProcedure();
    Press("PrivacyPolicyPopup/Panel/Buttons/Cancel");
    m_Log.Clear();
    // Calls the handler directly and not through the button. The queue's head is the privacy
    // popup, so the request to close the declined one is refused and both stay queued.
    m_Controller->OnDeclineConsentCancel(); // behind the privacy popup: only the warning
    EXPECT_TRUE(m_Log.Contains("[GDPRController] Popup not on top!"));
    EXPECT_EQ(Open(), (Names{"PrivacyPolicyPopup", "DeclinedConsentPopup"}));

    m_Controller->DismissAll();
    m_Log.Clear();
    // An empty queue is noticed before the argument matters, so null is accepted and gives its own
    // warning.
    m_Controller->ClosePopup(nullptr);
    EXPECT_TRUE(m_Log.Contains("[GDPRController] Queue empty!"));
    // With no instance left, hiding stops at the popup class with a different message from the one
    // the queue gives.
    DeclinedConsentPopup::Hide();
    EXPECT_TRUE(m_Log.Contains("[Popup] Popup instance is null, failed to close!"));

    // A popup destroyed behind the queue's back (a cancel path) is not its
    // head any more: the next popup closes nothing live and is on top.
    m_Controller->StartReviewProcedure(true, nullptr, nullptr);
    Press("ConsentPopup/Panel/Buttons/Cancel");
    m_Controller->StartReviewProcedure(false, nullptr, nullptr);
    EXPECT_EQ(Open(), Names{"PrivacyPolicyPopup"});
    m_Log.Clear();
    // Closing without a warning shows that the new popup really is the head, with no entry of the
    // cancelled one still in front of it.
    PrivacyPolicyPopup::Hide();
    EXPECT_FALSE(m_Log.Contains("Popup not on top!"));
    EXPECT_EQ(Open(), Names{});
}

TEST_F(ConsentFlow, BlockerCoversTheScreenExactlyWhilePopupsAreOpen)
{
    GameObject* blocker = CreateUIObject("Blocker", m_Controller->gameObject());
    // Placed first among the controller's children, ahead of the popups that are added later.
    blocker->transform()->SetAsFirstSibling();
    m_Controller->SetBlocker(blocker);
    Frame();
    // The controller hides the blocker while its queue is empty, so it does not cover the screen
    // before the first popup.
    EXPECT_FALSE(blocker->activeSelf());
    m_Controller->StartProcedure();
    // Checked without running a frame: the blocker is shown within the call that opens the popup.
    EXPECT_TRUE(blocker->activeSelf());
    Press("PrivacyPolicyPopup/Panel/Buttons/Confirm");
    EXPECT_FALSE(blocker->activeSelf());
}
