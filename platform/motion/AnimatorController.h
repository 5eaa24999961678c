#pragma once
// The definition of an animation state machine, shared by the animators that
// play it: parameters, layers of states with clips, transitions with
// conditions, exit times and durations, any-state transitions and the state
// behaviours to create for each animator. Built in code or as plain data
// (every part is an aggregate with public fields; the Add... helpers only
// save typing).
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddParameter("Show", AnimatorParameterType::Bool);
//   auto& layer = c->AddLayer("Base");
//   layer.AddState("Hidden", hiddenClip);
//   layer.AddState("Shown", shownClip).AddBehaviour<MyBehaviour>();
//   layer.FindState("Hidden")->AddTransition("Shown").If("Show").Duration(0.25f);
//   layer.FindState("Shown")->AddTransition("Hidden").IfNot("Show");

#include "platform/motion/AnimationClip.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

class StateMachineBehaviour;

enum class AnimatorParameterType
{
    Float,
    Int,
    Bool,
    // A bool that a transition using it clears when it fires.
    Trigger
};

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode
{
    If,      // bool or trigger set
    IfNot,   // bool not set
    Greater, // float or int above the threshold
    Less,    // float or int below the threshold
    Equals,  // int equal to the threshold
    NotEqual // int not equal to the threshold
};

struct AnimatorCondition
{
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransition
{
    std::string destination;
    // All must hold.
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition may fire only once the source state's
    // normalised time has reached exitTime (conditions, if any, are checked
    // from then on, every frame). A transition with neither conditions nor an
    // exit time never fires.
    bool hasExitTime = false;
    float exitTime = 1;
    // Length of the cross-fade: seconds, or with fixedDuration false a
    // fraction of the source state's length. 0 switches at once.
    float duration = 0;
    bool fixedDuration = true;
    // Normalised time the destination starts at.
    float offset = 0;
    // Any-state transitions only: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;

    AnimatorTransition& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0);
    AnimatorTransition& If(std::string parameter)
    {
        return When(AnimatorConditionMode::If, std::move(parameter));
    }
    AnimatorTransition& IfNot(std::string parameter)
    {
        return When(AnimatorConditionMode::IfNot, std::move(parameter));
    }
    AnimatorTransition& Greater(std::string p, float v)
    {
        return When(AnimatorConditionMode::Greater, std::move(p), v);
    }
    AnimatorTransition& Less(std::string p, float v)
    {
        return When(AnimatorConditionMode::Less, std::move(p), v);
    }
    AnimatorTransition& Equals(std::string p, int v)
    {
        return When(AnimatorConditionMode::Equals, std::move(p), static_cast<float>(v));
    }
    AnimatorTransition& NotEqual(std::string p, int v)
    {
        return When(AnimatorConditionMode::NotEqual, std::move(p), static_cast<float>(v));
    }
    AnimatorTransition& ExitTime(float normalised)
    {
        hasExitTime = true;
        exitTime = normalised;
        return *this;
    }
    AnimatorTransition& Duration(float seconds)
    {
        duration = seconds;
        fixedDuration = true;
        return *this;
    }
    AnimatorTransition& Offset(float normalised)
    {
        offset = normalised;
        return *this;
    }
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

struct AnimatorState
{
    std::string name;
    std::string tag;
    // May be empty: an empty state counts as 1 s long and animates nothing.
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
    // Optional float parameter multiplying the speed.
    std::string speedParameter;
    std::deque<AnimatorTransition> transitions;
    // Each animator makes its own behaviour objects from these.
    std::vector<BehaviourFactory> behaviours;

    AnimatorTransition& AddTransition(std::string destination);
    template <class T, class... Args> AnimatorState& AddBehaviour(Args... args)
    {
        behaviours.push_back([=]() -> std::unique_ptr<StateMachineBehaviour>
                             { return std::make_unique<T>(args...); });
        return *this;
    }
};

struct AnimatorLayer
{
    std::string name;
    // Empty: the first state.
    std::string defaultState;
    // Layers after the first blend over the ones before by their weight.
    float weight = 1;
    std::deque<AnimatorState> states;
    std::deque<AnimatorTransition> anyStateTransitions;

    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr);
    AnimatorTransition& AddAnyStateTransition(std::string destination);
    AnimatorState* FindState(std::string_view name);
    const AnimatorState* FindState(std::string_view name) const;
    int StateIndex(std::string_view name) const;
    int DefaultStateIndex() const;
};

struct AnimatorController
{
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::deque<AnimatorLayer> layers;

    AnimatorParameter& AddParameter(std::string name, AnimatorParameterType type);
    AnimatorLayer& AddLayer(std::string name);
    const AnimatorParameter* FindParameter(std::string_view name) const;
    // Problems that make parts of the definition unusable (unknown states or
    // parameters, transitions that can never fire); empty when sound.
    std::vector<std::string> Validate() const;
};

} // namespace Platform
