// The boot scene on the virtual clock: the splash timeline, the consent
// gate, the title and the activation of the main scene; the other boot
// scripts and the spinner.
#include "shell/boot/BootScene.h"
#include "shell/boot/BootScripts.h"
#include "shell/boot/SplashScreen.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/consent/Popups.h"
#include "shell/tests/ConsentTestSupport.h"

#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <set>

using namespace Platform;
using namespace Sudoku;
using Zel::GDPR::GDPRPopupController;
using Zel::GDPR::PrivacyPolicyPopup;

namespace
{

// Runs boot code on a stepped engine clock. SetUp registers the real boot scene as scene 0 and a
// stub as scene 1. A test that plays the splash calls Boot once and then Until with growing times,
// and Until records what it sees on each frame in the fields below. Tests of the smaller scripts
// skip Boot and use only the registered scenes.
class BootScene : public Sudoku::Testing::ConsentTest
{
  protected:
    void SetUp() override
    {
        ConsentTest::SetUp();
        // The bus object has to outlive scene changes: Boot loads scene 0 and the boot code then
        // moves on to scene 1, which drops the objects of the scene before.
        m_Engine->DontDestroyOnLoad(m_Bus->gameObject());
        RegisterBootTemplates(*m_Engine);
        m_Engine->RegisterScene(0, "Boot", BuildBootScene);
        m_Engine->RegisterScene(1, "Main",
                                [this](Scene&)
                                {
                                    ++m_MainBuilds;
                                    m_MainBuiltAt = m_Engine->time().time;
                                    GameObject::Create("MainMarker");
                                });
    }
    void Boot()
    {
        m_Engine->LoadSceneNow(0);
        Frame(); // the splash starts
        m_Start = m_Engine->time().time;
    }
    // Steps until `seconds` after the splash started.
    void Until(double seconds)
    {
        // The target counts from m_Start, not from the last call, so a time already passed steps
        // nothing. The 1e-9 stops rounding in the summed frame times from costing an extra frame;
        // the clock ends on the target or less than a frame beyond it.
        while (m_Engine->time().time < m_Start + seconds - 1e-9)
        {
            Frame();
            // Latched, so a popup that opened and closed between two checks still counts.
            m_PopupSeen = m_PopupSeen || PrivacyPolicyPopup::Instance() != nullptr;
            // Sampling stops once the main scene is built. The frame with the third shine call
            // also builds that scene, so the last count kept is 2.
            if (LoadingScreen* l = Loading(); l && m_MainBuilds == 0)
            {
                m_ShinesBeforeSwitch = l->shineCalls();
                if (l->titleScreenShowing() && m_TitleAt < 0)
                    m_TitleAt = m_Engine->time().time;
            }
        }
    }
    // Looked up afresh on every call, because the splash objects go away with the boot scene; null
    // from then on.
    LoadingScreen* Loading()
    {
        GameObject* g = m_Engine->FindByPath("SplashCanvas/LoadingScreen");
        return g ? g->GetComponent<LoadingScreen>() : nullptr;
    }
    // Gives -1 when the object or its CanvasGroup is missing. That is outside the alpha range, so
    // a check that expects 0 fails instead of passing by accident.
    float GroupAlpha(const char* path)
    {
        GameObject* g = m_Engine->FindByPath(std::string("SplashCanvas/") + path);
        return g && g->GetComponent<CanvasGroup>() ? g->GetComponent<CanvasGroup>()->alpha() : -1.f;
    }

    double m_Start = 0;
    int m_MainBuilds = 0;
    double m_MainBuiltAt = -1;
    bool m_PopupSeen = false;
    int m_ShinesBeforeSwitch = 0;
    double m_TitleAt = -1;
};

} // namespace

TEST_F(BootScene, SplashLayersFadeOnTheirTimeline)
{
    Prefs::SetInt("user_consent", 1);
    Boot();
    struct Check
    {
        double at;
        float corvane, white, top, loading;
        bool quillon;
    };
    // Ease-out-quad at half time is 0.75; the top layer and the loading
    // screen fade linearly.
    const Check checks[] = {
        {0.5, 0.75f, 0, 0, 0, false}, {1.5, 1, 0.75f, 0, 0, false}, {2.5, 0, 1, 0, 0, true},
        {5.5, 0, 1, 0.5f, 0, true},   {6.5, 0, 1, 1, 0.5f, true},
    };
    // The rows must stay in rising order of time, since Until can only move the clock forward.
    for (const Check& c : checks)
    {
        Until(c.at);
        EXPECT_NEAR(GroupAlpha("CorvaneSplash"), c.corvane, 0.05) << c.at;
        EXPECT_NEAR(GroupAlpha("WhiteBG"), c.white, 0.05) << c.at;
        EXPECT_NEAR(GroupAlpha("WhiteBGTop"), c.top, 0.05) << c.at;
        EXPECT_NEAR(GroupAlpha("LoadingScreen"), c.loading, 0.05) << c.at;
        EXPECT_EQ(m_Engine->FindByPath("SplashCanvas/QuillonSplash")->activeSelf(), c.quillon) << c.at;
    }
}

TEST_F(BootScene, StoredAnswerShowsNoPopupAndActivatesAtTheThirdShineCallOnce)
{
    // Both 0 and 1 count as a stored answer; only a missing key brings up the popup.
    for (int stored : {0, 1})
    {
        Prefs::DeleteAll();
        Prefs::SetInt("user_consent", stored);
        // Both passes share one fixture, so these are reset by hand. m_TitleAt in particular keeps
        // its first value unless it is negative, while the shine count and the build time are
        // simply overwritten.
        m_MainBuilds = 0;
        m_PopupSeen = false;
        m_TitleAt = -1;
        Boot();
        // The switch is due about 11.6 s after the start, that is the title at about 7.1 s plus
        // 4.5 s, so at 11.3 s it must still be pending.
        Until(11.3);
        EXPECT_EQ(m_MainBuilds, 0) << "not before the third shine call";
        Until(13);
        EXPECT_FALSE(m_PopupSeen);
        EXPECT_EQ(m_MainBuilds, 1);
        // Shine calls at title + 2.0 and + 3.25 s; the third, at + 4.5 s,
        // lets the scene in.
        EXPECT_EQ(m_ShinesBeforeSwitch, 2);
        EXPECT_NEAR(m_MainBuiltAt - m_TitleAt, 4.5, 0.05);
        EXPECT_NEAR(m_MainBuiltAt - m_Start, 11.6, 0.15);
        // The consent controller lives on; the rest of the boot scene is gone.
        GDPRPopupController* controller = GDPRPopupController::Instance();
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->Done());
        EXPECT_EQ(controller->gameObject()->scene(), m_Engine->persistentScene());
        EXPECT_EQ(m_Engine->FindByPath("SplashCanvas"), nullptr);
        EXPECT_NE(m_Engine->FindByPath("MainMarker"), nullptr);
        EXPECT_EQ(Prefs::GetInt("user_consent", -1), stored) << "the gate saves nothing";
        // Runs well past the switch to show that later frames do not load the scene a second time.
        Until(20);
        EXPECT_EQ(m_MainBuilds, 1);
        // The controller sits in the persistent scene and would survive the next Boot, so the
        // second pass would meet the first pass's finished controller.
        m_Engine->DestroyImmediate(controller->gameObject());
    }
}

TEST_F(BootScene, WithoutAnAnswerTheBarFillsThePopupShowsAndTheTitleWaitsForIt)
{
    Boot();
    Until(7.5);
    LoadingScreen* loading = Loading();
    ASSERT_TRUE(loading->loadingDone());
    auto* fill = dynamic_cast<RectTransform*>(
        m_Engine->FindByPath("SplashCanvas/LoadingScreen/LoadingBar/Frame/Fill")->transform());
    auto* frame = dynamic_cast<RectTransform*>(fill->parent());
    // A full bar is a fill as wide as its frame. The check after it makes sure the frame has a
    // real width, as two zero widths would match too.
    EXPECT_NEAR(fill->rect().width, frame->rect().width, 0.5f);
    EXPECT_GT(frame->rect().width, 100.f);
    ASSERT_NE(PrivacyPolicyPopup::Instance(), nullptr);

    // More than twice the time a stored answer needs to reach the main scene, so only the open
    // popup can be holding the title back.
    Until(25);
    EXPECT_FALSE(loading->titleScreenShowing());
    EXPECT_EQ(m_MainBuilds, 0);
    PrivacyPolicyPopup::Instance()->confirmButton()->Press();
    Frame();
    EXPECT_TRUE(loading->titleScreenShowing());
    EXPECT_EQ(Prefs::GetInt("user_consent", -1), 1);
    EXPECT_EQ(Prefs::GetInt("user_underage", -1), 0);
    // Five seconds cover the 4.5 s from the title to the third shine call, with half a second to
    // spare.
    Until(25 + 5);
    EXPECT_EQ(m_MainBuilds, 1);
    EXPECT_NE(GDPRPopupController::Instance(), nullptr);
}

TEST_F(BootScene, ThreeRandomShinesFlashOrAllWhenThereAreFew)
{
    // Builds a bare loading screen with just a mascot and the given number of shine children,
    // without the boot scene around it.
    auto make = [&](int shines) -> LoadingScreen*
    {
        GameObject* root = CreateUIObject("Screen");
        GameObject* mascot = CreateUIObject("TitleMrLandora", root);
        auto* image = mascot->AddComponent<Image>();
        for (int i = 0; i < shines; ++i)
            CreateUIObject("Shine" + std::to_string(i), mascot)->AddComponent<Image>();
        LoadingScreen::Parts p;
        p.titleMrLandora = image;
        auto* screen = root->AddComponent<LoadingScreen>();
        screen->SetParts(p); // after Awake: collect again
        screen->Awake();
        return screen;
    };
    // The indices of the shines now switched on, as a set, so that two picks compare equal
    // whatever order they were drawn in.
    auto active = [](LoadingScreen* s)
    {
        std::set<size_t> on;
        for (size_t i = 0; i < s->shines().size(); ++i)
            if (s->shines()[i]->gameObject()->activeSelf())
                on.insert(i);
        return on;
    };

    LoadingScreen* two = make(2);
    ASSERT_EQ(two->shines().size(), 2u);
    EXPECT_TRUE(active(two).empty()) << "off until the loop runs";
    // Repeated calls must leave both on: with fewer than three shines there is nothing to choose,
    // and a call must not toggle them off.
    for (int call = 0; call < 3; ++call)
    {
        two->ShineLoop();
        EXPECT_EQ(active(two), (std::set<size_t>{0, 1}));
    }

    LoadingScreen* five = make(5);
    // A fixed seed makes the picks the same on every run. Five shines give ten possible trios, and
    // twelve calls must hit at least two of them.
    five->RandomSource().Seed(3);
    std::set<std::set<size_t>> seen;
    for (int call = 0; call < 12; ++call)
    {
        five->ShineLoop();
        const auto on = active(five);
        EXPECT_EQ(on.size(), 3u);
        seen.insert(on);
    }
    EXPECT_GT(seen.size(), 1u) << "a different three now and then";
}

TEST_F(BootScene, DigitsScriptPlacesEveryDigitAndLoadsASecondAfterTheGate)
{
    Prefs::SetInt("user_consent", 1);
    m_Engine->RegisterTemplate("Digit", [](GameObject& g) { g.AddComponent<Text>()->SetText("7"); });
    GameObject* popups = GameObject::Create(GDPRPopupController::kObjectName);
    popups->AddComponent<GDPRPopupController>();
    auto* script = GameObject::Create("Digits")->AddComponent<SplashScreenScript>();
    script->m_NumNumbers = 4;
    script->m_NumberPrefab = "Digit";
    // The zone covers the whole screen, so no draw can find a free spot. Each digit gives up after
    // 101 draws and is placed all the same, which is why four digits report 101 four times.
    script->m_ExcludeZones = {Rect(0, 0, float(Screen::width()), float(Screen::height()))};
    script->RandomSource().Seed(5);
    Frame();
    ASSERT_EQ(script->numbers().size(), 4u);
    EXPECT_EQ(script->draws(), (std::vector<int>{101, 101, 101, 101}));
    ASSERT_NE(Zel::Analytics::AnalyticsSystem::Instance(), nullptr);
    EXPECT_TRUE(GDPRPopupController::Instance()->Done());

    // The stored answer has already let the gate through on this frame, so the one second wait is
    // measured from here.
    const double gateAt = m_Engine->time().time;
    while (!script->startLoad())
        Frame();
    EXPECT_NEAR(m_Engine->time().time - gateAt, 1.0, 0.05);
    for (int i = 0; i < 10 && m_MainBuilds == 0; ++i)
        Frame();
    EXPECT_EQ(m_MainBuilds, 1);
}

TEST_F(BootScene, PreLoadLetsTheMainSceneInAtOnce)
{
    GameObject::Create("PreLoad")->AddComponent<PreLoad>();
    Frame();
    // The limit is ten frames, not a time: the scene must come without any splash delay, and a
    // failure ends the loop instead of hanging it.
    for (int i = 0; i < 10 && m_MainBuilds == 0; ++i)
        Frame();
    EXPECT_EQ(m_MainBuilds, 1);
}

TEST_F(BootScene, SpinnerTurnsPerFixedStepOnlyWhileShown)
{
    GameObject* g = CreateUIObject("Spinner");
    g->AddComponent<Image>();
    auto* spinner = g->AddComponent<LoadingSpinner>();
    spinner->m_Speed = 100;
    Frames(30); // not shown: still
    EXPECT_FLOAT_EQ(g->transform()->localRotationZ(), 0.f);
    spinner->Show();
    const double before = m_Engine->time().fixedTime;
    Frames(30);
    // Counts fixed steps from the fixed clock, since a rendered frame need not contain exactly one
    // of them.
    const double steps = (m_Engine->time().fixedTime - before) / m_Engine->time().fixedDeltaTime;
    // A speed of 100 over a 0.02 s step is 2 degrees, turned in the negative direction; 25 steps
    // give -50.
    EXPECT_NEAR(g->transform()->localRotationZ(), -100.0 * 0.02 * steps, 0.01);
    spinner->Hide();
    const float stopped = g->transform()->localRotationZ();
    EXPECT_FALSE(g->activeSelf());
    Frames(30);
    EXPECT_FLOAT_EQ(g->transform()->localRotationZ(), stopped);
    spinner->SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(g->GetComponent<Image>()->color(), Color(1, 0, 0, 1));
}

TEST_F(BootScene, CanvasLoaderMakesBothCanvasesAfterAHundredthOfASecond)
{
    // Empty templates are enough, as only the creation of the objects and the order of the log
    // lines are checked.
    m_Engine->RegisterTemplate("MainCanvas", [](GameObject&) {});
    m_Engine->RegisterTemplate("GridCanvas", [](GameObject&) {});
    GameObject::Create("Loader")->AddComponent<CanvasLoader>();
    Frame();
    EXPECT_EQ(m_Engine->FindByPath("MainCanvas"), nullptr);
    Frames(2);
    EXPECT_NE(m_Engine->FindByPath("MainCanvas"), nullptr);
    EXPECT_NE(m_Engine->FindByPath("GridCanvas"), nullptr);
    const auto lines = m_Log.Texts();
    // The index of the first log line containing the text, or -1. Once the first line is known to
    // be there, the strict comparisons also prove the later ones exist, because -1 is never
    // greater.
    auto at = [&](const char* text)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(at("before loading ui canvas "), 0);
    EXPECT_GT(at("after loading ui canvas "), at("before loading ui canvas "));
    EXPECT_GT(at("after loading grid canvas "), at("after loading ui canvas "));
}
