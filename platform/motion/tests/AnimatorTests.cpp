#include "platform/motion/Animator.h"

#include "MotionTestKit.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Platform;
using MotionTest::Graphic;
using MotionTest::Group;

namespace
{
using Journal = std::vector<std::string>;

struct Recorder : StateMachineBehaviour
{
    Journal* out;
    int updates = 0;
    explicit Recorder(Journal* o) : out(o) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& info, int layer) override
    {
        out->push_back("enter " + info.name + "@" + std::to_string(layer));
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++updates; }
    void OnStateExit(Animator&, const AnimatorStateInfo& info, int layer) override
    {
        out->push_back("exit " + info.name + "@" + std::to_string(layer));
    }
};

// Runs its action once, a given time after its state was entered.
struct HoldThenAct : StateMachineBehaviour
{
    double entered = 0;
    std::function<void()> action;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { entered = Time::time(); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override
    {
        if (action && Time::time() >= entered + 1.0)
        {
            auto a = std::move(action);
            action = nullptr;
            a();
        }
    }
};

// Switches its animator's object off when its state is entered.
struct DeactivateOnEnter : StateMachineBehaviour
{
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override
    {
        a.gameObject()->SetActive(false);
    }
};

struct EventSink : Component, IAnimationEventReceiver
{
    std::vector<std::pair<std::string, uint64_t>> got;
    void OnAnimationEvent(const AnimationEvent& e) override
    {
        got.emplace_back(e.functionName, Time::frameCount());
    }
};

std::shared_ptr<AnimationClip> PanelX(std::string name, AnimationCurve x, bool loop = false)
{
    auto clip = std::make_shared<AnimationClip>(std::move(name));
    clip->AddCurve("Panel", AnimatedProperty::PositionX, std::move(x));
    clip->SetLoop(loop);
    return clip;
}

struct AnimatorTest : ::testing::Test
{
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* panel = GameObject::Create("Panel", root);
    Graphic* graphic = panel->AddComponent<Graphic>();
    Animator* anim = root->AddComponent<Animator>();
    Journal journal;

    void Frames(int n, double dt = 0.25)
    {
        for (int i = 0; i < n; ++i)
            engine.Tick(dt);
    }
    float X() const { return panel->transform()->localPosition().x; }
    std::string State(int layer = 0) const { return anim->GetCurrentAnimatorStateInfo(layer).name; }

    // Hidden <-> Shown on the bool "Show"; Shown slides the panel 0 -> 100 in 1 s.
    void ShowHideController()
    {
        auto c = std::make_shared<AnimatorController>();
        c->name = "ShowHide";
        c->AddParameter("Show", AnimatorParameterType::Bool);
        auto& base = c->AddLayer("Base");
        base.AddState("Hidden", PanelX("hidden", AnimationCurve::Constant(0, 1, 0), true))
            .AddBehaviour<Recorder>(&journal)
            .AddTransition("Shown")
            .If("Show");
        base.AddState("Shown", PanelX("shown", AnimationCurve::Linear(0, 0, 1, 100)))
            .AddBehaviour<Recorder>(&journal)
            .AddTransition("Hidden")
            .IfNot("Show");
        anim->SetController(c);
    }
};
} // namespace

TEST_F(AnimatorTest, BoolTransitionsEnterAndExitStatesWithTheirBehaviours)
{
    ShowHideController();
    Journal heard;
    int id =
        anim->AddStateEnterListener([&](const AnimatorStateInfo& i, int) { heard.push_back("+" + i.name); });
    anim->AddStateExitListener([&](const AnimatorStateInfo& i, int) { heard.push_back("-" + i.name); });
    EXPECT_EQ(State(), "Hidden"); // before the first step: the default state
    Frames(1);
    EXPECT_EQ(journal, (Journal{"enter Hidden@0"}));
    anim->SetBool("Show", true);
    EXPECT_TRUE(anim->GetBool("Show"));
    Frames(1);
    EXPECT_EQ(journal, (Journal{"enter Hidden@0", "enter Shown@0", "exit Hidden@0"}));
    EXPECT_EQ(State(), "Shown");
    EXPECT_EQ(heard, (Journal{"+Hidden", "+Shown", "-Hidden"}));
    anim->RemoveListener(id);
    EXPECT_FLOAT_EQ(X(), 0);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 50);
    AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Shown"));
    EXPECT_TRUE(info.IsName("Base.Shown"));
    EXPECT_FLOAT_EQ(info.length, 1);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    Frames(3);
    EXPECT_FLOAT_EQ(X(), 100); // a one-shot clip holds its end
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f);
    anim->SetBool("Show", false);
    Frames(1);
    EXPECT_EQ(State(), "Hidden");
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(heard.back(), "-Shown"); // the enter listener was removed
    auto recorders = anim->GetBehaviours<Recorder>();
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_EQ(recorders[0]->updates, 2); // Hidden: in the first and the last frame
}

TEST_F(AnimatorTest, ExitTimeAndTriggersThatWaitToBeUsed)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Go", AnimatorParameterType::Trigger);
    auto& l = c->AddLayer("Base");
    auto intro = std::make_shared<AnimationClip>("intro");
    intro->SetLength(1);
    auto pop = std::make_shared<AnimationClip>("pop");
    pop->SetLength(0.5f);
    l.AddState("Intro", intro).AddTransition("Idle").ExitTime(1);
    l.AddState("Idle").AddTransition("Pop").If("Go");
    l.AddState("Pop", pop).AddBehaviour<Recorder>(&journal).AddTransition("Idle").ExitTime(1);
    anim->SetController(c);

    Frames(1);
    anim->SetTrigger("Go"); // set early: waits until a transition uses it
    Frames(2);
    EXPECT_EQ(State(), "Intro"); // 0.75
    Frames(1);
    EXPECT_EQ(State(), "Idle"); // 1.0: exit time reached
    Frames(1);
    EXPECT_EQ(State(), "Pop");
    Frames(2);
    EXPECT_EQ(State(), "Idle");
    Frames(4); // the trigger was used up: no second pop
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(journal, (Journal{"enter Pop@0", "exit Pop@0"}));
    anim->SetTrigger("Go");
    anim->ResetTrigger("Go");
    Frames(2);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionsOnAnInteger)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("GameResult", AnimatorParameterType::Int);
    auto& l = c->AddLayer("Base");
    l.AddState("Init");
    l.AddState("Won").AddBehaviour<Recorder>(&journal);
    l.AddState("Lost");
    l.AddAnyStateTransition("Init").Equals("GameResult", 0);
    l.AddAnyStateTransition("Won").Equals("GameResult", 1);
    l.AddAnyStateTransition("Lost").Equals("GameResult", 2);
    anim->SetController(c);
    Frames(2);
    EXPECT_EQ(State(), "Init");
    anim->SetInteger("GameResult", 1);
    Frames(4);
    EXPECT_EQ(State(), "Won");
    EXPECT_EQ(journal, (Journal{"enter Won@0"})); // no restart while the condition holds
    anim->SetInteger("GameResult", 0);
    Frames(1);
    EXPECT_EQ(State(), "Init");
    // Play jumps at the next step, leaving the current state.
    anim->Play("Won");
    EXPECT_EQ(State(), "Init");
    Frames(1);
    EXPECT_EQ(State(), "Init"); // GameResult 0 sends it straight back
    EXPECT_EQ(journal, (Journal{"enter Won@0", "exit Won@0", "enter Won@0", "exit Won@0"}));
}

TEST_F(AnimatorTest, ClipEventsFireWhenPlaybackPassesThem)
{
    auto* sink = root->AddComponent<EventSink>();
    auto clip = std::make_shared<AnimationClip>("start");
    clip->SetLength(1);
    clip->AddEvent(0, "Begin").AddEvent(0.5f, "Mid").AddEvent(1.0f, "GameStartAnimationFinished");
    auto tick = std::make_shared<AnimationClip>("tick");
    tick->SetLength(0.5f);
    tick->SetLoop(true);
    tick->AddEvent(0.25f, "Tick");
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Loop", AnimatorParameterType::Bool);
    auto& l = c->AddLayer("Base");
    l.AddState("Start", clip).AddTransition("Ticking").If("Loop");
    l.AddState("Ticking", tick);
    anim->SetController(c);
    std::vector<std::string> heard;
    anim->AddEventListener([&](const AnimationEvent& e) { heard.push_back(e.functionName); });

    Frames(1);
    Frames(1);
    Frames(2);
    Frames(4);
    using Got = std::vector<std::pair<std::string, uint64_t>>;
    EXPECT_EQ(sink->got, (Got{{"Begin", 1}, {"Mid", 2}, {"GameStartAnimationFinished", 4}}));
    EXPECT_EQ(heard, (std::vector<std::string>{"Begin", "Mid", "GameStartAnimationFinished"}));

    sink->got.clear();
    anim->SetBool("Loop", true);
    Frames(1); // enters Ticking at 0
    Frames(8); // 2 s of a 0.5 s loop: 0.25, 0.75, 1.25, 1.75
    EXPECT_EQ(sink->got.size(), 4u);
    sink->got.clear();
    anim->Step(2.0f); // one long step still raises every pass
    EXPECT_EQ(sink->got.size(), 4u);
}

TEST_F(AnimatorTest, ClipsAnimateTheTreeThroughTheTargets)
{
    GameObject* fader = GameObject::Create("Fader", panel);
    auto* faderGroup = fader->AddComponent<Group>();
    auto* faderGraphic = fader->AddComponent<Graphic>();
    GameObject* badge = GameObject::Create("Badge", root);
    auto clip = std::make_shared<AnimationClip>("look");
    clip->AddCurve("Panel", AnimatedProperty::Alpha, AnimationCurve::Linear(0, 1, 1, 0))
        .AddCurve("Panel/Fader", AnimatedProperty::Alpha, AnimationCurve::Linear(0, 0, 1, 1))
        .AddCurve("Panel", AnimatedProperty::ColorR, AnimationCurve::Constant(0, 1, 0.5f))
        .AddUniformScale("Panel", AnimationCurve::Linear(0, 1, 1, 2))
        .AddCurve("", AnimatedProperty::RotationZ, AnimationCurve::Linear(0, 0, 1, 90))
        .AddActiveKeys("Badge", {{0, false}, {0.5f, true}})
        .AddSpriteTrack("Panel", {{0, "UI/Avatars/1"}, {0.5f, "UI/Avatars/3"}})
        .AddCurve("Missing/Thing", AnimatedProperty::PositionX, AnimationCurve::Constant(0, 1, 5));
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("Look", clip);
    LogCapture log;
    anim->SetController(c);
    Frames(1);
    EXPECT_FLOAT_EQ(graphic->color.a, 0.75f);
    EXPECT_FLOAT_EQ(graphic->color.r, 0.5f);
    EXPECT_FLOAT_EQ(faderGroup->alpha, 0.25f);   // the group takes the alpha ...
    EXPECT_FLOAT_EQ(faderGraphic->color.a, 1.f); // ... not the graphic under it
    EXPECT_EQ(panel->transform()->localScale(), Vec3(1.25f, 1.25f, 1.25f));
    EXPECT_FLOAT_EQ(root->transform()->localRotationZ(), 22.5f);
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(graphic->sprite, "UI/Avatars/1");
    Frames(2);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(graphic->sprite, "UI/Avatars/3");
    EXPECT_EQ(graphic->spriteSets, 2); // set only when it changes
    EXPECT_EQ(log.Count("no object at path 'Missing/Thing'"), 1u);
}

TEST_F(AnimatorTest, CrossFadeBlendsThenLeavesTheOldState)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Go", AnimatorParameterType::Bool);
    auto& l = c->AddLayer("Base");
    l.AddState("A", PanelX("a", AnimationCurve::Constant(0, 1, 0), true))
        .AddBehaviour<Recorder>(&journal)
        .AddTransition("B")
        .If("Go")
        .Duration(0.5f);
    l.AddState("B", PanelX("b", AnimationCurve::Constant(0, 1, 100), true)).AddBehaviour<Recorder>(&journal);
    anim->SetController(c);
    Frames(1);
    anim->SetBool("Go", true);
    Frames(1);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "B");
    EXPECT_EQ(State(), "A");
    EXPECT_FLOAT_EQ(X(), 0);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 50);
    Frames(1);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(State(), "B");
    EXPECT_FLOAT_EQ(X(), 100);
    EXPECT_EQ(journal, (Journal{"enter A@0", "enter B@0", "exit A@0"}));
    // CrossFade from code.
    anim->CrossFade("A", 0.5f); // starts and advances in the next step
    Frames(1);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_FLOAT_EQ(X(), 50);
    Frames(1);
    EXPECT_EQ(State(), "A");
}

TEST_F(AnimatorTest, DisablingResetsUnlessTheStateIsKept)
{
    ShowHideController();
    anim->SetBool("Show", true);
    Frames(2);
    EXPECT_EQ(State(), "Shown");
    anim->SetEnabled(false);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 25); // not stepped while disabled
    anim->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(State(), "Hidden");
    EXPECT_FALSE(anim->GetBool("Show"));

    anim->SetKeepStateOnDisable(true);
    anim->SetBool("Show", true);
    Frames(2);
    root->SetActive(false);
    root->SetActive(true);
    Frames(1);
    EXPECT_EQ(State(), "Shown");
    EXPECT_FLOAT_EQ(X(), 50);
}

TEST_F(AnimatorTest, BehaviourThatSwitchesTheObjectOffEndsTheStep)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Hide", AnimatorParameterType::Trigger);
    auto& l = c->AddLayer("Base");
    l.AddState("Idle").AddBehaviour<Recorder>(&journal).AddTransition("Off").If("Hide");
    l.AddState("Off").AddBehaviour<DeactivateOnEnter>().AddBehaviour<Recorder>(&journal);
    anim->SetController(c);
    Frames(1);
    anim->SetTrigger("Hide");
    Frames(1);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(journal, (Journal{"enter Idle@0"})); // the step stopped at the switch-off
    root->SetActive(true);
    Frames(1);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(journal, (Journal{"enter Idle@0", "enter Idle@0"}));
}

TEST_F(AnimatorTest, StateUpdatesDriveAHeldAction)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("Open").AddBehaviour<HoldThenAct>();
    anim->SetController(c);
    int acted = 0;
    anim->GetBehaviour<HoldThenAct>()->action = [&] { ++acted; };
    Frames(4); // entered at 0.25, 1 s later is 1.25
    EXPECT_EQ(acted, 0);
    Frames(1);
    EXPECT_EQ(acted, 1);
    Frames(8);
    EXPECT_EQ(acted, 1);
}

TEST_F(AnimatorTest, SpeedsAndLayerWeights)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Mult", AnimatorParameterType::Float).defaultFloat = 2;
    auto& base = c->AddLayer("Base");
    auto& slide = base.AddState("Slide", PanelX("slide", AnimationCurve::Linear(0, 0, 4, 100)));
    slide.speedParameter = "Mult";
    auto overlayClip = std::make_shared<AnimationClip>("overlay");
    overlayClip->AddCurve("Panel", AnimatedProperty::PositionY, AnimationCurve::Constant(0, 1, 40));
    auto& overlay = c->AddLayer("Overlay");
    overlay.weight = 0.5f;
    overlay.AddState("Lift", overlayClip);
    anim->SetController(c);
    Frames(2); // 0.5 s at double speed: 1 s of the clip
    EXPECT_FLOAT_EQ(X(), 25);
    EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, 20 + 10); // blended up twice: 0 -> 20 -> 30
    anim->SetSpeed(0);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 25);
    EXPECT_EQ(anim->GetLayerIndex("Overlay"), 1);
    anim->SetLayerWeight(1, 0);
    EXPECT_EQ(anim->GetLayerWeight(1), 0.f);
}

TEST_F(AnimatorTest, BadNamesWarnAndChangeNothing)
{
    ShowHideController();
    LogCapture log;
    anim->SetBool("Nope", true);
    anim->SetInteger("Show", 3);
    anim->Play("Nowhere");
    Frames(1);
    EXPECT_EQ(State(), "Hidden");
    EXPECT_TRUE(log.Contains("parameter 'Nope' does not exist"));
    EXPECT_TRUE(log.Contains("parameter 'Show' has another type"));
    EXPECT_TRUE(log.Contains("state 'Nowhere' not found"));

    AnimatorController bad;
    auto& l = bad.AddLayer("Base");
    l.defaultState = "Ghost";
    l.AddState("A").AddTransition("B");
    l.FindState("A")->AddTransition("A").If("Unknown");
    auto problems = bad.Validate();
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("unknown default state 'Ghost'"), std::string::npos);
}
