#include "foundation/AnimationPlayer.h"

#include "foundation/AnimStateBehaviours.h"
#include "testing/EngineFixture.h"

using namespace Platform;
using Zel::Utils::AnimationPlayer;
using Zel::Utils::OnAnimDisableEnter;
using Zel::Utils::OnAnimDisableExit;

namespace
{

// Base layer: Idle -(trigger Play)-> Show -(after 1 s)-> Idle, Show marked to
// switch the animator off when left. Overlay layer: Rest -(bool Pulse)->
// Pulse -(after 1 s)-> Rest, Pulse marked the same way.
std::shared_ptr<AnimatorController> MakeController(bool markWithEnter = false)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Play", AnimatorParameterType::Trigger);
    c->AddParameter("Pulse", AnimatorParameterType::Bool);
    auto& base = c->AddLayer("Base");
    base.AddState("Idle");
    auto& show = base.AddState("Show");
    if (markWithEnter)
        show.AddBehaviour<OnAnimDisableEnter>();
    else
        show.AddBehaviour<OnAnimDisableExit>();
    base.FindState("Idle")->AddTransition("Show").If("Play");
    base.FindState("Show")->AddTransition("Idle").ExitTime(1);
    auto& overlay = c->AddLayer("Overlay");
    overlay.AddState("Rest");
    overlay.AddState("Pulse").AddBehaviour<OnAnimDisableExit>();
    overlay.FindState("Rest")->AddTransition("Pulse").If("Pulse");
    overlay.FindState("Pulse")->AddTransition("Rest").ExitTime(1);
    return c;
}

class AnimationPlayers : public Platform::Testing::EngineTest<>
{
  protected:
    AnimationPlayer* Make(bool markWithEnter = false)
    {
        GameObject* g = GameObject::Create("Animated");
        m_Animator = g->AddComponent<Animator>();
        m_Animator->SetController(MakeController(markWithEnter));
        m_Animator->SetEnabled(false);
        return g->AddComponent<AnimationPlayer>();
    }
    // Frames of 0.25 s until the animator is switched off (at most 20).
    int FramesUntilOff()
    {
        for (int i = 1; i <= 20; ++i)
        {
            Frame(0.25);
            if (!m_Animator->enabled())
                return i;
        }
        return -1;
    }
    Animator* m_Animator = nullptr;
};

} // namespace

TEST_F(AnimationPlayers, TriggerPlaysAndLeavingTheDisablingStateSwitchesTheAnimatorOff)
{
    AnimationPlayer* player = Make();
    EXPECT_EQ(m_Animator->cullingMode(), AnimatorCullingMode::CullCompletely);
    player->SetTrigger("Play");
    EXPECT_TRUE(m_Animator->enabled());
    Frame(0.25);
    EXPECT_TRUE(m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Show"));
    // Show lasts 1 s: it is left in the fourth frame after it was entered.
    EXPECT_EQ(FramesUntilOff(), 4);
    EXPECT_EQ(player->overridingLayer(), -1);

    // Subscribed once however often it is activated.
    player->Activate(true);
    player->Activate(true);
    auto exits = m_Animator->GetBehaviours<OnAnimDisableExit>();
    ASSERT_EQ(exits.size(), 2u);
    for (auto* b : exits)
        EXPECT_EQ(b->m_TransitionCompleteActionWithInfo.listenerCount(), 1u);
}

TEST_F(AnimationPlayers, WithAnOverridingLayerOnlyThatLayerSwitchesTheAnimatorOff)
{
    AnimationPlayer* player = Make();
    player->SetBool("Pulse", true, 1);
    EXPECT_EQ(player->overridingLayer(), 1);
    player->SetTrigger("Play", 0);
    EXPECT_EQ(player->overridingLayer(), 1) << "the first layer given stays";
    Frame(0.25);
    m_Animator->SetBool("Pulse", false);
    // Both layers leave their marked state in the same frame; the base
    // layer's exit is ignored, the overlay's switches the animator off.
    std::vector<int> layers;
    int id = player->AddExitListener([&](const AnimatorStateInfo&, int layer) { layers.push_back(layer); });
    EXPECT_EQ(FramesUntilOff(), 4);
    EXPECT_EQ(layers, (std::vector<int>{0, 1}));
    EXPECT_EQ(player->overridingLayer(), -1);

    player->RemoveListener(id);
    layers.clear();
    player->SetTrigger("Play");
    EXPECT_EQ(FramesUntilOff(), 5);
    EXPECT_TRUE(layers.empty());
}

TEST_F(AnimationPlayers, EnterMarkersIgnoreLayersAndDeactivateOnFinishCanBeSwitchedOff)
{
    AnimationPlayer* player = Make(true);
    player->Init(1);
    player->SetTrigger("Play");
    EXPECT_EQ(FramesUntilOff(), -1) << "an enter marker does nothing while a layer overrides";

    player->Activate(false);
    player->SetTrigger("Play");
    EXPECT_EQ(FramesUntilOff(), 5);

    player->m_DeactivateOnFinish = false;
    player->SetTrigger("Play");
    EXPECT_EQ(FramesUntilOff(), -1);
    EXPECT_TRUE(m_Animator->enabled());
}
