/*
 * Runs the UI state, auto-hide, button event, loading overlay and fading image components inside a
 * test engine that advances when Frame is called. Components do part of their work when they wake
 * and the rest when they start in the first frame, so the order of building children, setting
 * fields and stepping frames decides what each test sees. The state machine switches its
 * listeners' objects on and off, the button event passes clicks to the event bus, and the fade
 * turns elapsed time into alpha and a completion callback.
 */
#include "foundation/UIState.h"

#include "foundation/EventManager.h"
#include "platform/motion/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "testing/EngineFixture.h"

using namespace Platform;
using namespace Zel::UI;

namespace
{

class UIStateKit : public Platform::Testing::EngineTest<LoadingOverlayController>
{
  protected:
    GameObject* Child(GameObject* parent, const std::string& name)
    {
        return GameObject::Create(name, parent);
    }
};

enum class Screen3
{
    A,
    B,
    C
};
// Gives the enum values the same names the listeners are registered with, so setting Screen3::A
// matches a listener for "A".
[[maybe_unused]] const char* ToString(Screen3 s)
{
    return s == Screen3::A ? "A" : s == Screen3::B ? "B" : "C";
}

} // namespace

TEST_F(UIStateKit, CanvasStateMachineShowsTheListenersOfTheCurrentState)
{
    // Built as a template so the machine wakes after its children exist.
    m_Engine->RegisterTemplate(
        "Screens",
        [](GameObject& root)
        {
            GameObject::Create("Undefined", &root)->AddComponent<UIActiveOnState>("Undefined");
            GameObject::Create("OnlyA", &root)->AddComponent<UIActiveOnState>("A");
            GameObject* ab = GameObject::Create("AandB", &root);
            ab->AddComponent<UIActiveOnStates>(std::vector<std::string>{"A", "B"});
            GameObject* hidden = GameObject::Create("HiddenB", &root);
            hidden->AddComponent<UIActiveOnState>("B");
            hidden->SetActive(false);
            GameObject::Create("NoList", &root)->AddComponent<UIActiveOnStates>();
            root.AddComponent<UICanvasStateMachine>();
        });
    GameObject* root = m_Engine->Instantiate("Screens");
    auto* machine = root->GetComponent<UICanvasStateMachine>();
    EXPECT_EQ(machine->listenerCount(), 5u) << "inactive listeners are collected too";
    // The first state is applied on waking, before any frame has run, and the activity checks
    // below rely on that.
    EXPECT_EQ(machine->State(), "Undefined");
    auto active = [&](const char* name) { return root->FindChild(name)->activeSelf(); };
    EXPECT_TRUE(active("Undefined"));
    EXPECT_FALSE(active("OnlyA"));
    EXPECT_FALSE(active("AandB"));
    EXPECT_TRUE(active("NoList")) << "a listener without states is left alone";

    // Counting begins after the machine has woken, so the single notification seen after the frame
    // comes from Start.
    int notified = 0;
    machine->OnStateChanged().AddListener([&] { ++notified; });
    Frame();
    EXPECT_EQ(notified, 1) << "Start notifies again";

    struct Row
    {
        Screen3 state;
        bool undefined, onlyA, aAndB, hiddenB;
    };
    // No listener names C, so that state hides all four. HiddenB was inactive from the outset and
    // must still be switched on for B.
    for (const Row& row :
         {Row{Screen3::A, false, true, true, false}, Row{Screen3::B, false, false, true, true},
          Row{Screen3::C, false, false, false, false}})
    {
        machine->SetState(row.state);
        SCOPED_TRACE(machine->State());
        EXPECT_EQ(active("Undefined"), row.undefined);
        EXPECT_EQ(active("OnlyA"), row.onlyA);
        EXPECT_EQ(active("AandB"), row.aAndB);
        EXPECT_EQ(active("HiddenB"), row.hiddenB);
    }
    // One notification from Start, three from the rows and one for setting C again make five.
    machine->SetState("C");
    EXPECT_EQ(notified, 5) << "every set notifies, also of the same state";
    // Hide switches off the machine's own object, taking the whole screen with it.
    machine->Hide();
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(UIStateKit, AutoHideControllerHidesMarkedChildrenWhenItStarts)
{
    GameObject* root = GameObject::Create("Root");
    GameObject* hide = Child(root, "Hide");
    hide->AddComponent<UIAutoHide>();
    GameObject* keep = Child(root, "Keep");
    // Hiding at startup is the default, as the first child shows, so keeping an object visible
    // needs this flag cleared before the controller starts.
    keep->AddComponent<UIAutoHide>()->HideOnStartup = false;
    GameObject* inactiveParent = Child(root, "Inactive");
    GameObject* deep = Child(inactiveParent, "Deep");
    deep->AddComponent<UIAutoHide>();
    inactiveParent->SetActive(false);
    root->AddComponent<UIAutoHideController>();

    // Adding the controller hides nothing yet; the work happens when it starts in the next frame.
    EXPECT_TRUE(hide->activeSelf());
    Frame();
    EXPECT_FALSE(hide->activeSelf());
    EXPECT_TRUE(keep->activeSelf());
    EXPECT_FALSE(deep->activeSelf()) << "children under inactive objects are hidden too";
}

TEST_F(UIStateKit, ButtonEventSendsItsBusEventWithItselfOnEveryClick)
{
    auto* bus = GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>();
    bus->Init();
    std::vector<UIButtonEvent*> received;
    // The any_cast throws unless the event carries exactly a UIButtonEvent pointer, so this checks
    // the payload's type as well as its delivery.
    auto listener = Zel::Core::EventListener::Plain(
        this, "OpenSettings",
        [&](const std::any& arg) { received.push_back(std::any_cast<UIButtonEvent*>(arg)); });
    Zel::Core::EventManager::Instance().RegisterListener("OpenSettings", listener);

    GameObject* g = CreateUIObject("SettingsButton");
    auto* button = g->AddComponent<Button>();
    auto* sender = g->AddComponent<UIButtonEvent>("OpenSettings");
    // Lets the sender start before the first press, so that it is listening to the button.
    Frame();
    button->Press();
    button->Press();
    EXPECT_EQ(received, (std::vector<UIButtonEvent*>{sender, sender}));
    // After Stop the button can still be pressed, but the bus hears nothing more and the count
    // stays at two.
    sender->Stop();
    button->Press();
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(UIStateKit, LoadingOverlayControllerShowsTheFirstOverlayOfAStyleAndHidesTheLastShown)
{
    // Each overlay is switched off after its style is set, so one found active later was shown by
    // the controller.
    auto makeOverlay = [&](const std::string& style)
    {
        GameObject* g = GameObject::Create("Overlay " + style);
        auto* o = g->AddComponent<LoadingOverlay>();
        o->SetStyleName(style);
        g->SetActive(false);
        return o;
    };
    LoadingOverlay* spinner = makeOverlay("Spinner");
    LoadingOverlay* spinner2 = makeOverlay("Spinner");
    LoadingOverlay* bar = makeOverlay("Bar");
    auto* controller = LoadingOverlayController::Instance();
    controller->SetLoadingStyles({spinner, spinner2, bar});

    // An unknown style shows nothing and leaves no current overlay.
    controller->Show("Nope");
    EXPECT_EQ(controller->current(), nullptr);
    // Two overlays share this style; the one earlier in the list is chosen.
    controller->Show("Spinner");
    EXPECT_TRUE(spinner->gameObject()->activeSelf());
    EXPECT_FALSE(spinner2->gameObject()->activeSelf());
    controller->Show("Bar");
    EXPECT_TRUE(spinner->gameObject()->activeSelf()) << "other overlays are left as they are";
    // Hide acts on the overlay shown last, here the bar. The spinner stopped being current when
    // the bar was shown, so it stays visible.
    controller->Hide();
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_TRUE(spinner->gameObject()->activeSelf());
}

// ---- the fading image ---------------------------------------------------------

namespace
{
class FadeImage : public UIStateKit
{
  protected:
    // The object is inactive while the fade is added, because waking applies the initial
    // transparency and tint; fields set after that would come too late for the first look.
    UIFadeImage* Make(float initial, bool withGroup = false)
    {
        GameObject* g = CreateUIObject("Fade");
        m_Image = g->AddComponent<Image>();
        if (withGroup)
            m_Group = g->AddComponent<CanvasGroup>();
        g->SetActive(false);
        auto* fade = g->AddComponent<UIFadeImage>();
        fade->m_InitialTransparency = initial;
        fade->m_TintColor = Color(1, 0, 0, 0.8f);
        g->SetActive(true); // wakes with the settings above
        return fade;
    }
    Image* m_Image = nullptr;
    // Set when Make is asked for a group. A later Make without one leaves the old pointer in
    // place, so read it just for images built with a group.
    CanvasGroup* m_Group = nullptr;
};
} // namespace

TEST_F(FadeImage, FadeOutFollowsTheFrameTableAndEndsWhenTheSmoothedValueReachesZero)
{
    UIFadeImage* fade = Make(1);
    // The alpha is the tint's 0.8 times transparency 1, already applied on waking without a frame.
    EXPECT_FLOAT_EQ(m_Image->color().a, 0.8f);
    int calls = 0;
    fade->FadeOut([&] { ++calls; });
    EXPECT_TRUE(fade->IsRunning());

    // Frames of 0.25 s: the line is at 0.75, 0.5, 0.25, 0; the value moves
    // three quarters of the way to it each frame.
    const float table[] = {0.8125f, 0.578125f, 0.33203125f, 0.0830078125f, 0.020751953125f};
    // The first step goes from 1 toward 0.75 by three quarters: 1 - 0.25 x 0.75 = 0.8125. The next
    // goes toward 0.5: 0.8125 - 0.3125 x 0.75 = 0.578125. These are binary fractions that a float
    // holds exactly, so the comparison needs no tolerance.
    for (float expected : table)
    {
        Frame(0.25);
        EXPECT_EQ(fade->transparency(), expected);
        EXPECT_TRUE(fade->IsRunning()) << "never ends while the value still lags";
    }
    // From 1 s on the value shrinks to a quarter per frame, deep into the
    // subnormal floats, until it is within 8 of the smallest float of 0:
    // 72 frames after the first frame at 1 s (fewer if subnormals were
    // flushed to zero).
    int frames = 5;
    // The limit of 200 stops the test from hanging if the fade does not end.
    while (fade->IsRunning() && frames < 200)
    {
        Frame(0.25);
        ++frames;
    }
    // The line reaches 1 s in frame 4, and 72 more frames make 76.
    EXPECT_EQ(frames, 76);
    EXPECT_EQ(fade->transparency(), 0.0f);
    EXPECT_EQ(calls, 1);
    // A further frame after the end must not run the callback again.
    Frame(0.25);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_Image->color(), Color(1, 0, 0, 0));
    EXPECT_FALSE(m_Image->raycastTarget());
}

TEST_F(FadeImage, TransparencyDrivesTheImageAlphaOrTheCanvasGroupAndTheTouchArea)
{
    // With a group the image keeps the tint's 0.8 and the group takes the transparency. The
    // groupAlpha of rows without a group is not read.
    struct Row
    {
        float transparency;
        bool group;
        float imageAlpha;
        float groupAlpha;
        bool catchesTouches;
    };
    // Tint alpha 0.8: without a group the image shows 0.8 x transparency and
    // catches touches while transparency x alpha > 0.01.
    for (const Row& row : {Row{0.5f, false, 0.4f, 1, true}, Row{0.1f, false, 0.08f, 1, false},
                           Row{0.5f, true, 0.8f, 0.5f, true}, Row{0.01f, true, 0.8f, 0.01f, false},
                           Row{1.7f, false, 0.8f, 1, true}})
    {
        SCOPED_TRACE(testing::Message() << row.transparency << (row.group ? " with group" : ""));
        UIFadeImage* fade = Make(row.transparency, row.group);
        Frame();
        // At transparency 0.1 the alpha is 0.08 and their product 0.008, too little to catch
        // touches. A transparency of 1.7 counts as 1, so the alpha stops at 0.8.
        EXPECT_FLOAT_EQ(m_Image->color().a, row.imageAlpha);
        EXPECT_EQ(m_Image->color().r, 1.0f);
        if (row.group)
        {
            EXPECT_FLOAT_EQ(m_Group->alpha(), row.groupAlpha);
        }
        EXPECT_EQ(m_Image->raycastTarget(), row.catchesTouches);
        Platform::Destroy(fade->gameObject());
        Frame();
    }
}

TEST_F(FadeImage, ANewFadeReplacesTheCallbackAndFadeInTakesItsColour)
{
    UIFadeImage* fade = Make(0);
    int first = 0, second = 0;
    fade->FadeIn([&] { ++first; });
    Frames(2, 0.25);
    // Replaces the first fade halfway, along with its callback, which is then not run at all. The
    // colour given here replaces the whole tint, so the image ends at alpha 1 and not 0.8.
    fade->FadeIn(0.5f, Color(0, 0, 1, 1), [&] { ++second; });
    while (fade->IsRunning())
        Frame(0.25);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(fade->transparency(), 1.0f);
    EXPECT_EQ(m_Image->color(), Color(0, 0, 1, 1));

    // Zero duration: reaches the target in the next frame, no division.
    fade->FadeOut(0.0f, [&] { ++second; });
    while (fade->IsRunning())
        Frame(0.25);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(fade->transparency(), 0.0f);
}

TEST_F(UIStateKit, LoadingOverlayRestartsItsIndicatorWhenItStarts)
{
    GameObject* g = GameObject::Create("Overlay");
    auto* animator = g->AddComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>();
    controller->AddLayer("Base").AddState("Spin");
    animator->SetController(controller);
    // Switched off beforehand, so finding it enabled later shows that the overlay did it.
    animator->SetEnabled(false);
    auto* overlay = g->AddComponent<LoadingOverlay>();
    overlay->SetAnimatedIndicator(animator);
    // The first frame starts the overlay; the second gives the enabled animator an update before
    // its state is read.
    Frame();
    Frame();
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Spin"));
}
