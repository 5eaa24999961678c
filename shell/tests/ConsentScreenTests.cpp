// The consent popups as a player meets them: a headless app whose scene
// shows a page with the consent-popup controller, driven by taps on object
// paths; the popups' texts in every language; one golden picture.
#include "shell/consent/ConsentTemplates.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/consent/Popups.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"

#include "foundation/EventManager.h"
#include "foundation/M.h"
#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "platform/services/Localisation.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UI.h"
#include "shell/tests/ShellHarness.h"
#include "testing/Golden.h"
#include "testing/HarnessFixture.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Zel::GDPR;

namespace
{
// The reference pictures of these tests (LANDORA_UPDATE_GOLDEN=1 rewrites them).
const std::filesystem::path kGoldenDir =
    std::filesystem::path(LANDORA_SOURCE_DIR) / "shell" / "tests" / "golden";
} // namespace
using Sudoku::GDPRController;

namespace
{

// ConsentApp's helpers put this before their paths, so tests name popups relative to the
// controller. Objects elsewhere in the scene, such as the page button, are reached through app()
// with a full path.
constexpr const char* kRoot = "GDPRPopupController/";
// Counts taps on the page button across app instances, so a test sets it to zero before relying on
// it.
int s_BehindTaps = 0;

// Scene 0: a page, the event bus, the consent state (when asked) and the
// consent-popup controller with the real templates.
class ConsentApp : public Platform::Testing::HeadlessApp
{
  public:
    // Without the state component the popup controller runs on its own and still stores the
    // answers, which the first-run tests rely on. The review test needs the component, as it reads
    // and changes consent through it.
    explicit ConsentApp(bool withState = false) : HeadlessApp(ConsentScene(withState), Options()) {}
    GDPRPopupController* controller() { return GDPRPopupController::Instance(); }
    // Has the same name as the base's method, so the qualified call is needed to reach that one
    // instead of calling itself. Tap works the same way.
    std::string Label(const std::string& path) { return HeadlessApp::Label(kRoot + path); }
    void Tap(const std::string& path) { HeadlessApp::Tap(kRoot + path); }
    bool Shown(const std::string& popup) { return app().IsActive(kRoot + popup + "/Panel"); }
    // Opens a fresh store on the preferences file, so it sees what was saved and not what is held
    // in memory. The fallback of -1 keeps a key that was never written apart from a stored 0.
    int Stored(const char* key) { return PreferenceStore(Prefs::Store().File()).GetInt(key, -1); }

  private:
    // Static because it is called to build the base class's arguments, before this object exists.
    static Platform::Testing::HeadlessOptions Options()
    {
        Platform::Testing::HeadlessOptions o;
        o.preferencesFile = true;
        // The question seed belongs to the class and not to one popup, so it would outlast this
        // app. Start fixes it at 11 to make the questions repeatable, and this reset takes it away
        // again.
        o.resets = {[] { ParentNeededPopup::SeedQuestions(std::nullopt); }};
        o.start = []
        {
            Sudoku::Testing::StartLogger();
            ParentNeededPopup::SeedQuestions(11);
        };
        return o;
    }
    static Scenes ConsentScene(bool withState)
    {
        // The flag is captured by value here and in the inner function, because both run after
        // ConsentScene has returned.
        return [withState](Engine& e)
        {
            RegisterConsentTemplates(e);
            e.RegisterScene(
                0, "ConsentTest",
                [withState](Scene&)
                {
                    GameObject* cam = GameObject::Create("Main Camera");
                    cam->AddComponent<Camera>()->SetBackgroundColor(Sudoku::Theme::Palette::Background);
                    GameObject* page = CreateCanvas("MainCanvas");
                    Sudoku::Kit::Node pageNode = Sudoku::Kit::Node::Screen(*CreateUIObject("Page", page));
                    // A button beneath, where no popup panel covers it.
                    pageNode.Child("Behind")
                        .Place(Sudoku::Kit::Place::Top, {600, 150}, {0, -20})
                        .OnTap([] { ++s_BehindTaps; });
                    // The bus is made before the consent state, whose Init sets the consent and so
                    // goes through the code that can send an update on the bus.
                    GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>()->Init();
                    if (withState)
                    {
                        auto* state = GameObject::Create("GDPR")->AddComponent<GDPRController>();
                        state->Init();
                    }
                    BuildConsentPopupController();
                });
        };
    }
};

// Looks the term up in English whatever the current language is, so an expected text doesn't
// depend on it.
std::string En(const char* term)
{
    return Localisation::TranslateIn(term, "en-GB");
}

class ConsentScreens : public ::testing::Test
{
  protected:
    // The current language is shared by the whole process and the last test here switches it,
    // while several expectations are literal English texts.
    void SetUp() override { Localisation::SetCurrentLanguage("en-GB", false); }
};

} // namespace

TEST_F(ConsentScreens, FirstRunAcceptedByTap)
{
    ConsentApp t;
    t.controller()->StartProcedure();
    t.app().Step(1);
    ASSERT_TRUE(t.Shown("PrivacyPolicyPopup"));
    EXPECT_EQ(t.Label("PrivacyPolicyPopup/Panel/Title"), "Your privacy");
    EXPECT_EQ(t.Label("PrivacyPolicyPopup/Panel/Buttons/Confirm"), "Accept");
    EXPECT_TRUE(t.app().IsActive("GDPRPopupController/Blocker"));
    // Nothing beneath takes taps while a popup is open.
    s_BehindTaps = 0;
    std::string why;
    // The tap itself has to succeed. Otherwise a count of zero could come from a wrong path and
    // would not show that the open popup kept the tap from the button.
    ASSERT_TRUE(t.app().Tap("MainCanvas/Page/Behind", &why)) << why;
    EXPECT_EQ(s_BehindTaps, 0);
    t.Tap("PrivacyPolicyPopup/Panel/Buttons/Confirm");
    EXPECT_FALSE(t.Shown("PrivacyPolicyPopup"));
    EXPECT_FALSE(t.app().IsActive("GDPRPopupController/Blocker"));
    // One tap on accept finishes the procedure: the popup and the blocker go, and both answers are
    // on disk, with underage written as an explicit 0.
    EXPECT_TRUE(t.controller()->Done());
    EXPECT_EQ(t.Stored("user_consent"), 1);
    EXPECT_EQ(t.Stored("user_underage"), 0);
    ASSERT_TRUE(t.app().Tap("MainCanvas/Page/Behind"));
    EXPECT_EQ(s_BehindTaps, 1) << "once the popup is gone, the page takes taps again";
}

TEST_F(ConsentScreens, FirstRunDeclinedAfterTheCancelDetourAndBothLinks)
{
    ConsentApp t;
    t.controller()->StartProcedure();
    t.app().Step(1);

    // Both links open the same terms popup with different texts, so the title and body are checked
    // each time. Confirming it brings the player back to the privacy popup with no answer given.
    t.Tap("PrivacyPolicyPopup/Panel/Links/PrivacyPolicy");
    ASSERT_TRUE(t.Shown("TermsAndConditionsPopup"));
    EXPECT_EQ(t.Label("TermsAndConditionsPopup/Panel/Title"), En("GDPR/Text/PPHeader"));
    EXPECT_EQ(t.Label("TermsAndConditionsPopup/Panel/Scroll/Viewport/Content/Body"),
              En("GDPR/Text/PPDescription"));
    t.Tap("TermsAndConditionsPopup/Panel/Buttons/Confirm");
    ASSERT_TRUE(t.Shown("PrivacyPolicyPopup"));

    t.Tap("PrivacyPolicyPopup/Panel/Links/PersonalDataStatement");
    ASSERT_TRUE(t.Shown("TermsAndConditionsPopup"));
    EXPECT_EQ(t.Label("TermsAndConditionsPopup/Panel/Title"), En("GDPR/Text/TCHeader"));
    EXPECT_EQ(t.Label("TermsAndConditionsPopup/Panel/Scroll/Viewport/Content/Body"),
              En("GDPR/Text/TCDescriptionAll"));
    t.Tap("TermsAndConditionsPopup/Panel/Buttons/Confirm");

    // Cancel doesn't refuse at once but asks again in a second popup. Cancelling that one returns
    // to the privacy popup, and only confirming it, on the second round, ends the procedure.
    t.Tap("PrivacyPolicyPopup/Panel/Buttons/Cancel");
    ASSERT_TRUE(t.Shown("DeclinedConsentPopup"));
    EXPECT_EQ(t.Label("DeclinedConsentPopup/Panel/Title"), "Play offline?");
    t.Tap("DeclinedConsentPopup/Panel/Buttons/Cancel");
    EXPECT_FALSE(t.Shown("DeclinedConsentPopup"));
    ASSERT_TRUE(t.Shown("PrivacyPolicyPopup"));
    t.Tap("PrivacyPolicyPopup/Panel/Buttons/Cancel");
    t.Tap("DeclinedConsentPopup/Panel/Buttons/Confirm");
    EXPECT_FALSE(t.Shown("PrivacyPolicyPopup"));
    EXPECT_TRUE(t.controller()->Done());
    // A stored 0 means the refusal was written. Had nothing been saved, the result would be -1.
    EXPECT_EQ(t.Stored("user_consent"), 0);
    EXPECT_EQ(t.Stored("user_underage"), 0);
}

TEST_F(ConsentScreens, ReviewThroughTheParentalQuestion)
{
    ConsentApp t(true);
    // This flag sends the review through the parental popup and the question before the privacy
    // popup can appear.
    GDPRController::Instance()->SetParentNeed(true);
    int retries = 0;
    // With true the review begins at the consent popup. The second review below passes false and
    // begins at the parental one.
    t.controller()->StartReviewProcedure(
        true, [&] { ++retries; }, nullptr);
    t.app().Step(1);
    ASSERT_TRUE(t.Shown("ConsentPopup"));
    EXPECT_EQ(t.Label("ConsentPopup/Panel/Title"), "Action needed");
    t.Tap("ConsentPopup/Panel/Buttons/Confirm");
    ASSERT_TRUE(t.Shown("ParentalConsentPopup"));
    t.Tap("ParentalConsentPopup/Panel/Buttons/Confirm");
    ASSERT_TRUE(t.Shown("ParentNeededPopup"));

    // The seeded question, read off the screen; the right option by its label.
    const std::string challenge = t.Label("ParentNeededPopup/Panel/Challenge");
    int a = 0, b = 0;
    ASSERT_EQ(std::sscanf(challenge.c_str(), "%d - %d", &a, &b), 2) << challenge;
    const std::string answer = std::to_string(a - b);
    // Takes OptionB when OptionA doesn't show the answer, and the next check confirms the choice
    // before it is tapped. A question of 320 - 75, for example, makes 245 the label to look for.
    const std::string first =
        t.Label("ParentNeededPopup/Panel/Options/OptionA") == answer ? "OptionA" : "OptionB";
    EXPECT_EQ(t.Label("ParentNeededPopup/Panel/Options/" + first), answer);
    t.Tap("ParentNeededPopup/Panel/Options/" + first);
    ASSERT_TRUE(t.Shown("PrivacyPolicyPopup"));
    t.Tap("PrivacyPolicyPopup/Panel/Buttons/Confirm");
    EXPECT_EQ(retries, 1);
    EXPECT_TRUE(GDPRController::Instance()->userConsent());
    EXPECT_EQ(t.Stored("user_consent"), 1);

    // A second review, answered wrongly three times: consent stays as it was.
    // (a review's save sets the parent flag from UserUnderage: set it again)
    GDPRController::Instance()->SetUserConsent(false);
    GDPRController::Instance()->SetParentNeed(true);
    // The popup controller holds its own copy of the consent, apart from the consent state's, so
    // both are set to false before the second review.
    t.controller()->UserConsent = false;
    t.controller()->StartReviewProcedure(
        false, [&] { ++retries; }, nullptr);
    t.app().Step(1);
    t.Tap("ParentalConsentPopup/Panel/Buttons/Confirm");
    // The question is read again on each turn because a wrong answer replaces it, and with it the
    // place of the right option may change. After the third wrong answer no question is left and
    // the generic message appears.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(t.Shown("ParentNeededPopup")) << i;
        const std::string q = t.Label("ParentNeededPopup/Panel/Challenge");
        ASSERT_EQ(std::sscanf(q.c_str(), "%d - %d", &a, &b), 2);
        const std::string wrong = t.Label("ParentNeededPopup/Panel/Options/OptionA") == std::to_string(a - b)
                                      ? "OptionB"
                                      : "OptionA";
        t.Tap("ParentNeededPopup/Panel/Options/" + wrong);
    }
    ASSERT_TRUE(t.Shown("GenericGDPRPopup"));
    EXPECT_EQ(t.Label("GenericGDPRPopup/Panel/Title"), "Not this time");
    t.Tap("GenericGDPRPopup/Panel/Buttons/Confirm");
    EXPECT_FALSE(t.Shown("GenericGDPRPopup"));
    EXPECT_FALSE(GDPRController::Instance()->userConsent());
    EXPECT_EQ(t.Stored("user_consent"), 0);
    // The count is still the one from the first review, so a failed review doesn't run the
    // callback.
    EXPECT_EQ(retries, 1);
}

TEST_F(ConsentScreens, PrivacyPopupLooksAsItShould)
{
    ConsentApp t;
    t.controller()->StartProcedure();
    t.app().Step(2);
    auto frame = t.app().Capture();
    // Stops the test when no picture was captured, since the next line dereferences it. The
    // picture contains text, so it also depends on the language the fixture sets.
    ASSERT_TRUE(frame);
    Platform::Testing::ExpectMatchesGolden(*frame, kGoldenDir / "privacy-policy-popup.png");
}

namespace
{
// Walks up from the parent to the root, so a scroll view at any height above the object counts,
// but one on the object itself does not.
bool InScrolledContent(const GameObject* g)
{
    for (const GameObject* p = g->parent(); p; p = p->parent())
        if (p->GetComponent<ScrollRect>())
            return true;
    return false;
}
} // namespace

TEST_F(ConsentScreens, EveryTemplateHasItsTermsInEveryLanguageAndNoTextOverflows)
{
    // The list is kept by hand: a new popup template is checked here only once its name is added.
    const char* templates[] = {"AgeGatePopup",       "ConsentPopup",           "DeclinedConsentPopup",
                               "GenericGDPRPopup",   "ParentNeededPopup",      "ParentalConsentPopup",
                               "PrivacyPolicyPopup", "TermsAndConditionsPopup"};
    // Starting the app registers the templates, so it has to come before the lookup below.
    ConsentApp t;
    // Each is listed for the gallery.
    for (const char* name : templates)
    {
        bool listed = false;
        for (auto& info : Sudoku::Kit::RegisteredTemplates())
            listed = listed || info.name == name;
        EXPECT_TRUE(listed) << name;
    }
    GameObject* parent = t.controller()->gameObject();
    for (const Localisation::Language& language : Localisation::AllLanguages())
    {
        // Set before the popup is made, so that its texts are filled in and laid out in this
        // language when the step runs.
        Localisation::SetCurrentLanguage(language.code, false);
        for (const char* name : templates)
        {
            // Made straight from the template and not through Show, so no arguments replace its
            // texts and the popup queue plays no part.
            GameObject* popup = t.app().engine().Instantiate(name, parent);
            ASSERT_NE(popup, nullptr) << name;
            t.app().Step(1);
            for (auto* bound : popup->GetComponentsInChildren<Sudoku::Kit::LocalisedText>(true))
            {
                // A binding that is switched off or has no term takes no text from the tables, so
                // there is no translation to require.
                if (bound->enabled() && !bound->term().empty())
                {
                    EXPECT_TRUE(Localisation::Find(bound->term(), language.code).has_value())
                        << name << ": " << bound->term() << " in " << language.code;
                }
            }
            for (Text* label : popup->GetComponentsInChildren<Text>())
            {
                // Text inside a scroll view may be longer than the visible area, so it is not
                // measured.
                if (InScrolledContent(label->gameObject()))
                    continue;
                const std::string why = Sudoku::Kit::TextOverflow(*label);
                EXPECT_EQ(why, "") << name << " " << language.code << ": " << label->gameObject()->GetPath()
                                   << " \"" << label->text() << "\"";
            }
            // Removed at once, so that each popup is measured without the ones before it still
            // under the controller.
            t.app().engine().DestroyImmediate(popup);
        }
    }
    Localisation::SetCurrentLanguage("en-GB", false);
}
