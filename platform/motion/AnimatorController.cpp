#include "platform/motion/AnimatorController.h"

#include "platform/motion/Animator.h"

namespace Platform
{

AnimatorTransition& AnimatorTransition::When(AnimatorConditionMode mode, std::string parameter,
                                             float threshold)
{
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
}

AnimatorTransition& AnimatorState::AddTransition(std::string destination)
{
    AnimatorTransition t;
    t.destination = std::move(destination);
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorState& AnimatorLayer::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip)
{
    AnimatorState s;
    s.name = std::move(stateName);
    s.clip = std::move(clip);
    states.push_back(std::move(s));
    return states.back();
}

AnimatorTransition& AnimatorLayer::AddAnyStateTransition(std::string destination)
{
    AnimatorTransition t;
    t.destination = std::move(destination);
    anyStateTransitions.push_back(std::move(t));
    return anyStateTransitions.back();
}

AnimatorState* AnimatorLayer::FindState(std::string_view stateName)
{
    for (auto& s : states)
        if (s.name == stateName)
            return &s;
    return nullptr;
}

const AnimatorState* AnimatorLayer::FindState(std::string_view stateName) const
{
    for (auto& s : states)
        if (s.name == stateName)
            return &s;
    return nullptr;
}

int AnimatorLayer::StateIndex(std::string_view stateName) const
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName)
            return static_cast<int>(i);
    return -1;
}

int AnimatorLayer::DefaultStateIndex() const
{
    if (states.empty())
        return -1;
    if (defaultState.empty())
        return 0;
    return StateIndex(defaultState);
}

AnimatorParameter& AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type)
{
    for (auto& p : parameters)
        if (p.name == paramName)
        {
            p.type = type;
            return p;
        }
    AnimatorParameter p;
    p.name = std::move(paramName);
    p.type = type;
    parameters.push_back(std::move(p));
    return parameters.back();
}

AnimatorLayer& AnimatorController::AddLayer(std::string layerName)
{
    AnimatorLayer l;
    l.name = std::move(layerName);
    layers.push_back(std::move(l));
    return layers.back();
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view paramName) const
{
    for (auto& p : parameters)
        if (p.name == paramName)
            return &p;
    return nullptr;
}

std::vector<std::string> AnimatorController::Validate() const
{
    std::vector<std::string> problems;
    auto checkTransition =
        [&](const AnimatorLayer& layer, const std::string& from, const AnimatorTransition& t)
    {
        std::string where = "layer '" + layer.name + "', transition " + from + " -> '" + t.destination + "'";
        if (!layer.FindState(t.destination))
            problems.push_back(where + ": unknown destination state");
        if (t.conditions.empty() && !t.hasExitTime)
            problems.push_back(where + ": no condition and no exit time, it never fires");
        for (auto& c : t.conditions)
        {
            const AnimatorParameter* p = FindParameter(c.parameter);
            if (!p)
            {
                problems.push_back(where + ": unknown parameter '" + c.parameter + "'");
                continue;
            }
            bool boolish =
                p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
            bool ok = true;
            switch (c.mode)
            {
            case AnimatorConditionMode::If:
                ok = boolish;
                break;
            case AnimatorConditionMode::IfNot:
                ok = p->type == AnimatorParameterType::Bool;
                break;
            case AnimatorConditionMode::Greater:
            case AnimatorConditionMode::Less:
                ok = !boolish;
                break;
            case AnimatorConditionMode::Equals:
            case AnimatorConditionMode::NotEqual:
                ok = p->type == AnimatorParameterType::Int;
                break;
            }
            if (!ok)
                problems.push_back(where + ": condition does not suit parameter '" + c.parameter + "'");
        }
    };
    for (auto& layer : layers)
    {
        if (layer.states.empty())
            problems.push_back("layer '" + layer.name + "' has no states");
        else if (layer.DefaultStateIndex() < 0)
            problems.push_back("layer '" + layer.name + "': unknown default state '" + layer.defaultState +
                               "'");
        for (auto& t : layer.anyStateTransitions)
            checkTransition(layer, "any state", t);
        for (auto& s : layer.states)
        {
            for (auto& t : s.transitions)
                checkTransition(layer, "'" + s.name + "'", t);
            if (!s.speedParameter.empty())
            {
                const AnimatorParameter* p = FindParameter(s.speedParameter);
                if (!p || p->type != AnimatorParameterType::Float)
                    problems.push_back("layer '" + layer.name + "', state '" + s.name +
                                       "': speed parameter is not a float parameter");
            }
        }
    }
    return problems;
}

} // namespace Platform
