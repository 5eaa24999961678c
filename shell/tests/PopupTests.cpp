/*
 * Drives popups through the manager and checks which one counts as active, how the intro scales
 * the panel, which sounds play and what a click on the generic popup does. The fixture gathers
 * sounds into a list through the audio hook, so tests can compare exactly what was played. The
 * intro tests depend on order: Show puts the panel at scale zero at once, and frames must then
 * pass before it grows. The last test registers a template and builds its popup from that, beside
 * the two popups the base fixture supplies.
 */
#include "shell/tests/NavigationTestSupport.h"
#include "shell/tests/WidgetTestSupport.h"

using namespace Sudoku;
using namespace Sudoku::Testing;
using Type = BasePopup::PopupType;

namespace
{
class Popups : public NavigationTest
{
  protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        Audio::SetPlayHook([this](EAudioFile s) { m_Sounds.push_back(s); });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is cleared before the base teardown; left in
        // place, a later sound would write into a destroyed list.
        Audio::SetPlayHook(nullptr);
        NavigationTest::TearDown();
    }
    static float Scale(BasePopup* p) { return p->Popup()->transform()->localScale().x; }
    std::vector<EAudioFile> m_Sounds;
};
} // namespace

TEST_F(Popups, FoundByTypeInSceneOrder)
{
    EXPECT_EQ(PopupManager::Instance(), m_Manager);
    EXPECT_EQ(m_Manager->popups().size(), 2u) << "inactive popups are collected";
    EXPECT_EQ(m_Manager->FindPopup(Type::DAILY_CHALLENGE), m_PopupA);
    EXPECT_EQ(m_Manager->FindPopup(Type::FORFEIT), nullptr);
    EXPECT_EQ(m_Manager->GetActivePopup(), nullptr);
    m_Manager->DismissAllActivePopups(); // none active: nothing happens
    m_PopupB->Show({});
    m_PopupA->Show({});
    EXPECT_EQ(m_Manager->GetActivePopup(), m_PopupA);
    EXPECT_TRUE(m_PopupA->CanDismiss());
    // CanDismiss does not bind DismissAllActivePopups: B answers false here and is still closed by
    // that call below.
    EXPECT_FALSE(m_PopupB->CanDismiss());
    m_PopupA->DismissButton()->Press();
    EXPECT_FALSE(m_PopupA->IsActive());
    m_Manager->DismissAllActivePopups();
    EXPECT_FALSE(m_PopupB->IsActive());
}

TEST_F(Popups, IntroScalesThePanelToExactlyOneAndOnlyOneWaitsAtATime)
{
    m_PopupA->Show({std::any(3)});
    EXPECT_EQ(std::any_cast<int>(m_PopupA->args().at(0)), 3);
    EXPECT_EQ(Scale(m_PopupA), 0);
    EXPECT_EQ(m_Sounds, (std::vector<EAudioFile>{EAudioFile::Popup}));
    // The scale of 0.5 is a marker. An intro on B would start it at 0 and end it at 1, so finding
    // 0.5 afterwards proves that none ran.
    m_PopupB->Popup()->transform()->SetLocalScale({0.5f, 0.5f, 1});
    m_PopupB->Show({}); // while A's intro waits: no intro, scale kept
    EXPECT_EQ(Scale(m_PopupB), 0.5f);
    Frames(10);
    EXPECT_GT(Scale(m_PopupA), 0);
    Frames(15); // 0.33 s after the wait
    // The comparison is exact, so the tween has to land on 1 and not merely close to it.
    EXPECT_EQ(Scale(m_PopupA), 1.0f);
    EXPECT_EQ(Scale(m_PopupB), 0.5f);
    ASSERT_TRUE(m_PopupA->TweenId().has_value());
}

TEST_F(Popups, DefaultDifficultyShowsAtFullSizeWithItsSound)
{
    m_PopupA->SetPopupType(Type::DEFAULT_DIFFICULTY);
    // Starting from full size makes an intro visible: it would have put the panel back to zero by
    // the next frame.
    m_PopupA->Popup()->transform()->SetLocalScale({1, 1, 1});
    m_PopupA->Show({});
    Frame();
    EXPECT_EQ(Scale(m_PopupA), 1.0f);
    EXPECT_FALSE(m_Manager->introWaiting());
    EXPECT_EQ(m_Sounds.size(), 1u);
}

TEST_F(Popups, APopupDismissedBeforeItsIntroLeavesNoPanelAtZero)
{
    m_PopupA->Show({});
    // Dismissing in the same frame must both restore the scale and end the waiting state. If the
    // wait stayed set, the manager would deny B its intro further down.
    m_PopupA->Dismiss();
    Frame();
    EXPECT_FALSE(m_Manager->introWaiting());
    EXPECT_EQ(Scale(m_PopupA), 1.0f);
    m_PopupB->Show({});
    Frames(25);
    EXPECT_EQ(Scale(m_PopupB), 1.0f) << "later popups get their intro";
}

TEST_F(Popups, APanelMissingMeansNoIntroAndAWarning)
{
    Platform::GameObject* g = Platform::CreateUIObject("Bare", m_Manager->gameObject());
    auto* bare = g->AddComponent<BasePopup>();
    bare->Show({});
    EXPECT_TRUE(m_Log.Contains("has no panel (child 1): no intro"));
    EXPECT_TRUE(bare->IsActive());
}

namespace
{
// Each button gets a container of its own because the popup hides an unused button through its
// parent. The label is the button's first child, which the test reads by index, and the component
// joins last, when the whole tree stands.
void BuildGenericPopup(Platform::GameObject& root)
{
    using namespace Platform;
    root.ReplaceTransform<RectTransform>();
    GameObject* panel = CreateUIObject("Panel", &root);
    CreateUIObject("Text", CreateUIObject("Title", panel))->AddComponent<Text>();
    GameObject* buttons = CreateUIObject("ButtonContainer", panel);
    for (const char* side : {"Left", "Right"})
    {
        GameObject* container = CreateUIObject(std::string(side) + "ButtonContainer", buttons);
        GameObject* b = CreateUIObject(std::string(side) + "Button", container);
        b->AddComponent<Image>();
        b->AddComponent<Platform::Button>();
        CreateUIObject("Label", b)->AddComponent<Text>();
    }
    CreateUIObject("Message", CreateUIObject("MessageContainer", panel))->AddComponent<Text>();
    root.AddComponent<GenericPopup>();
}
} // namespace

TEST_F(Popups, GenericPopupShowsWhatItIsGivenAndCallsBackWithoutClosing)
{
    m_Engine->RegisterTemplate("GenericPopup", BuildGenericPopup);
    struct Row
    {
        std::string title, message;
        bool left, right;
    };
    // The rows cover left only, both buttons with no title, and right only with no message. An
    // empty text or a null callback must hide its part.
    for (const Row& row : {Row{"Title", "Message", true, false}, Row{"", "Message", true, true},
                           Row{"Title", "", false, true}})
    {
        GenericPopup* clicked = nullptr;
        auto cb = [&](GenericPopup* p) { clicked = p; };
        GenericPopup* p = GenericPopup::Show(
            row.title, row.message, "Left", row.left ? GenericPopup::ButtonClickedCallback(cb) : nullptr,
            "Right", row.right ? GenericPopup::ButtonClickedCallback(cb) : nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->gameObject()->parent(), m_Canvas) << "under the main canvas";
        EXPECT_EQ(p->title()->gameObject()->parent()->activeSelf(), !row.title.empty());
        EXPECT_EQ(p->message()->gameObject()->activeSelf(), !row.message.empty());
        EXPECT_EQ(p->leftButton()->gameObject()->parent()->activeSelf(), row.left);
        EXPECT_EQ(p->rightButton()->gameObject()->parent()->activeSelf(), row.right);
        EXPECT_EQ(p->title()->text(), row.title);
        EXPECT_EQ(p->leftButton()->gameObject()->GetChild(0)->GetComponent<Platform::Text>()->text(), "Left");
        // Drops whatever Show played, so the check after the press sees the button sound alone.
        m_Sounds.clear();
        (row.left ? p->leftButton() : p->rightButton())->Press();
        EXPECT_EQ(clicked, p);
        EXPECT_FALSE(p->disabled()) << "it never closes itself";
        EXPECT_EQ(m_Sounds, (std::vector<EAudioFile>{EAudioFile::SoundButtonPress}));
        p->Destroy();
        EXPECT_TRUE(p->disabled());
    }
}
