/*
 * Runs a state machine per layer and writes the sampled clip values onto the object and its
 * children. Play and CrossFade only queue a request; Step goes through the layers in order, and
 * StepLayer takes the request, advances time, raises events, tries transitions, applies the pose
 * and then updates the behaviours. Callbacks run in the middle of this, so a reset or a new
 * controller asked for during a step is only flagged and carried out when the step is over. Code
 * that has just run callbacks checks m_ResetAfterStep and unwinds early.
 */
#include "platform/motion/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/FrameStepper.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{
// Frame sums against float clip lengths and exit times (see the tweens).
constexpr double kTimeEpsilon = 1e-6;
// Bounds the work of one step when a long delta meets a very short looping clip; events in passes
// beyond the bound are dropped, not postponed.
constexpr int kMaxEventCycles = 64;

ComponentStepper<Animator>& Animators()
{
    static ComponentStepper<Animator> s(10);
    return s;
}
} // namespace

bool AnimatorStateInfo::IsName(std::string_view n) const
{
    if (!valid)
        return false;
    if (n == name)
        return true;
    // Also accepts "Layer.State" without building a string. For layer "Base" and state "Run" the
    // length must be 4 + 1 + 3 = 8; testing it first keeps the index of the dot in range.
    return n.size() == layerName.size() + 1 + name.size() && n.substr(0, layerName.size()) == layerName &&
           n[layerName.size()] == '.' && n.substr(layerName.size() + 1) == name;
}

Animator::Animator() = default;
Animator::~Animator() = default;

// ---- set-up ----

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    // Replacing the controller now would destroy the layers and behaviours the running step is
    // still using. The separate flag is needed because null is a valid request; with several calls
    // in one step, the last one wins.
    if (m_Stepping)
    {
        m_PendingController = std::move(controller);
        m_HasPendingController = true;
        return;
    }
    m_Controller = std::move(controller);
    BuildRuntime();
    if (m_Controller)
        for (auto& problem : m_Controller->Validate())
            Log::Warning("[Animator] '" + name() + "' controller '" + m_Controller->name + "': " + problem);
}

void Animator::BuildRuntime()
{
    m_Layers.clear();
    m_Params.clear();
    m_PathCache.clear();
    if (!m_Controller)
        return;
    m_Layers.resize(m_Controller->layers.size());
    for (size_t i = 0; i < m_Layers.size(); ++i)
    {
        const AnimatorLayer& def = m_Controller->layers[i];
        auto& run = m_Layers[i];
        // behaviours runs parallel to def.states, so a state index selects its list. The factories
        // are called here for this Animator, giving it its own instances instead of sharing them
        // through the controller.
        run.behaviours.resize(def.states.size());
        for (size_t s = 0; s < def.states.size(); ++s)
            for (auto& factory : def.states[s].behaviours)
                if (factory)
                    if (auto b = factory())
                        run.behaviours[s].push_back(std::move(b));
    }
    ResetRuntime();
}

// Returns parameters and layers to their starting values but keeps the behaviour instances. No
// exit callbacks are raised for the states being dropped.
void Animator::ResetRuntime()
{
    if (!m_Controller)
        return;
    m_Params.assign(m_Controller->parameters.size(), {});
    for (size_t i = 0; i < m_Params.size(); ++i)
    {
        const auto& p = m_Controller->parameters[i];
        m_Params[i].f = p.defaultFloat;
        m_Params[i].i = p.defaultInt;
        // A default applies to Bool only; a Trigger starts unset even if its definition has
        // defaultBool set.
        m_Params[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    }
    for (size_t i = 0; i < m_Layers.size(); ++i)
    {
        auto& run = m_Layers[i];
        // With started false, the next StepLayer enters the default state again unless a Play is
        // queued first.
        run.started = false;
        run.current = -1;
        run.time = 0;
        run.inTransition = false;
        run.next = -1;
        run.nextTime = 0;
        run.fadeElapsed = run.fadeDuration = 0;
        run.hasPending = false;
        // The base layer has full weight whatever the controller says.
        run.weight = i == 0 ? 1.0f : m_Controller->layers[i].weight;
    }
}

void Animator::Awake() {}

void Animator::OnEnable()
{
    Animators().Add(this);
}

void Animator::OnDisable()
{
    Animators().Remove(this);
    if (m_KeepStateOnDisable)
        return;
    // A callback may disable the component in the middle of a step, so the reset then waits for
    // Step to finish.
    if (m_Stepping)
        m_ResetAfterStep = true;
    else
        ResetRuntime();
}

void Animator::OnDestroy()
{
    Animators().Remove(this);
}

void Animator::Rebind()
{
    if (m_Stepping)
        m_ResetAfterStep = true;
    else
        ResetRuntime();
    // Forces each path to be looked up afresh. m_WarnedPaths is kept, so a path already reported
    // as missing is not reported again.
    m_PathCache.clear();
}

// ---- parameters ----

const AnimatorParameter* Animator::Param(std::string_view pname, AnimatorParameterType type, int& index) const
{
    // On success index fits both the controller's parameters and m_Params, which have the same
    // order and size. The first parameter with a matching name decides: if its type differs, the
    // search ends with a warning. Callers must not use index when the result is null.
    index = -1;
    if (!m_Controller)
    {
        Log::Warning("[Animator] '" + name() + "' has no controller; parameter '" + std::string(pname) +
                     "' ignored");
        return nullptr;
    }
    for (size_t i = 0; i < m_Controller->parameters.size(); ++i)
    {
        const auto& p = m_Controller->parameters[i];
        if (p.name != pname)
            continue;
        if (p.type != type)
        {
            Log::Warning("[Animator] '" + name() + "': parameter '" + std::string(pname) +
                         "' has another type");
            return nullptr;
        }
        index = static_cast<int>(i);
        return &p;
    }
    Log::Warning("[Animator] '" + name() + "': parameter '" + std::string(pname) + "' does not exist");
    return nullptr;
}

bool Animator::HasParameter(std::string_view pname) const
{
    return m_Controller && m_Controller->FindParameter(pname) != nullptr;
}

void Animator::SetFloat(std::string_view n, float v)
{
    int i;
    if (Param(n, AnimatorParameterType::Float, i))
        m_Params[static_cast<size_t>(i)].f = v;
}

float Animator::GetFloat(std::string_view n) const
{
    int i;
    // A failed lookup has already been logged by Param, so the getters just fall back to zero or
    // false.
    return Param(n, AnimatorParameterType::Float, i) ? m_Params[static_cast<size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(std::string_view n, int v)
{
    int i;
    if (Param(n, AnimatorParameterType::Int, i))
        m_Params[static_cast<size_t>(i)].i = v;
}

int Animator::GetInteger(std::string_view n) const
{
    int i;
    return Param(n, AnimatorParameterType::Int, i) ? m_Params[static_cast<size_t>(i)].i : 0;
}

void Animator::SetBool(std::string_view n, bool v)
{
    int i;
    if (Param(n, AnimatorParameterType::Bool, i))
        m_Params[static_cast<size_t>(i)].b = v;
}

bool Animator::GetBool(std::string_view n) const
{
    int i;
    return Param(n, AnimatorParameterType::Bool, i) ? m_Params[static_cast<size_t>(i)].b : false;
}

void Animator::SetTrigger(std::string_view n)
{
    int i;
    // The trigger stays set across steps until a transition that names it starts, ResetTrigger
    // clears it or the runtime is reset.
    if (Param(n, AnimatorParameterType::Trigger, i))
        m_Params[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view n)
{
    int i;
    if (Param(n, AnimatorParameterType::Trigger, i))
        m_Params[static_cast<size_t>(i)].b = false;
}

// ---- playback ----

void Animator::Play(std::string_view state, int layer, float normalizedTime)
{
    QueuePlay(state, layer, normalizedTime, 0);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer)
{
    // A negative time becomes 0, which StepLayer treats as a hard cut, just like Play.
    QueuePlay(state, layer, 0, std::max(0.0f, seconds));
}

void Animator::QueuePlay(std::string_view state, int layer, float normalizedTime, float fade)
{
    if (!m_Controller)
    {
        Log::Warning("[Animator] '" + name() + "' has no controller; cannot play '" + std::string(state) +
                     "'");
        return;
    }
    // A negative layer means a search from layer 0 upwards, and the first layer that has the state
    // takes the request. A layer past the end runs no iteration and ends in the warning.
    int first = layer < 0 ? 0 : layer, last = layer < 0 ? layerCount() - 1 : layer;
    for (int l = first; l <= last && l < layerCount(); ++l)
    {
        int s = m_Controller->layers[static_cast<size_t>(l)].StateIndex(state);
        if (s < 0)
            continue;
        auto& run = m_Layers[static_cast<size_t>(l)];
        // Each layer has a single slot, so a second request before the layer is stepped replaces
        // the first.
        run.hasPending = true;
        run.pendingState = s;
        run.pendingNormalized = normalizedTime;
        run.pendingFade = fade;
        return;
    }
    Log::Warning("[Animator] '" + name() + "': state '" + std::string(state) + "' not found");
}

void Animator::StepFrame()
{
    if (!Engine::HasCurrent())
        return;
    const TimeState& t = Engine::Current().time();
    Step(static_cast<float>(m_UpdateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime
                                                                             : t.deltaTime));
}

void Animator::Step(float dt)
{
    // Ignores a Step made from a callback of this same Animator.
    if (m_Stepping)
        return;
    if (!m_Controller)
        return;
    m_Stepping = true;
    m_ResetAfterStep = false;
    // A zero or negative result stops time in StepLayer, yet transitions are still tried and the
    // pose is still applied.
    double adt = static_cast<double>(dt) * m_Speed;
    for (int l = 0; l < layerCount() && !m_ResetAfterStep; ++l)
        StepLayer(l, adt);
    // Must be cleared before the deferred work below, otherwise SetController would only queue the
    // controller again.
    m_Stepping = false;
    if (m_ResetAfterStep)
    {
        m_ResetAfterStep = false;
        ResetRuntime();
    }
    if (m_HasPendingController)
    {
        m_HasPendingController = false;
        SetController(std::move(m_PendingController));
    }
}

double Animator::StateLength(int layer, int state) const
{
    const AnimatorState& s =
        m_Controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    // A state without a clip counts as one second long, so its normalized time equals its seconds
    // and exit times still work.
    return s.clip ? s.clip->length() : 1.0;
}

// Leaves out m_Speed, since Step has already multiplied it into the delta. A speed parameter that
// is missing or not a Float has no effect.
double Animator::StateSpeed(int layer, int state) const
{
    const AnimatorState& s =
        m_Controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    double speed = s.speed;
    if (!s.speedParameter.empty())
        if (const AnimatorParameter* p = m_Controller->FindParameter(s.speedParameter))
            if (p->type == AnimatorParameterType::Float)
                speed *= m_Params[static_cast<size_t>(p - m_Controller->parameters.data())].f;
    return speed;
}

double Animator::Normalized(int layer, int state, double time) const
{
    double len = StateLength(layer, state);
    // A clip of zero length counts as already played through, which also avoids dividing by zero.
    return len > 0 ? time / len : 1.0;
}

AnimatorStateInfo Animator::Info(int layer, int state, double time) const
{
    AnimatorStateInfo info;
    if (!m_Controller || layer < 0 || layer >= layerCount() || state < 0)
        return info;
    const AnimatorLayer& l = m_Controller->layers[static_cast<size_t>(layer)];
    const AnimatorState& s = l.states[static_cast<size_t>(state)];
    info.valid = true;
    info.name = s.name;
    info.tag = s.tag;
    info.layerName = l.name;
    info.layer = layer;
    info.length = static_cast<float>(StateLength(layer, state));
    // Not wrapped for loops: 2.5 means halfway through the third pass.
    info.normalizedTime = static_cast<float>(Normalized(layer, state, time));
    info.speed = static_cast<float>(StateSpeed(layer, state) * m_Speed);
    info.loop = s.clip && s.clip->loop();
    return info;
}

void Animator::Enter(int layer, int state, double time)
{
    AnimatorStateInfo info = Info(layer, state, time);
    // Behaviours hear of the change before the listeners. If one of them causes a reset, the
    // remaining behaviours and all listeners are skipped.
    for (auto& b : m_Layers[static_cast<size_t>(layer)].behaviours[static_cast<size_t>(state)])
    {
        b->OnStateEnter(*this, info, layer);
        if (m_ResetAfterStep)
            return;
    }
    // Works on a copy because a listener may add or remove listeners, which would invalidate the
    // iteration. One removed during the loop is still called this time.
    auto listeners = m_EnterListeners;
    for (auto& l : listeners)
        l.fn(info, layer);
}

void Animator::Exit(int layer, int state, double time)
{
    AnimatorStateInfo info = Info(layer, state, time);
    for (auto& b : m_Layers[static_cast<size_t>(layer)].behaviours[static_cast<size_t>(state)])
    {
        b->OnStateExit(*this, info, layer);
        if (m_ResetAfterStep)
            return;
    }
    auto listeners = m_ExitListeners;
    for (auto& l : listeners)
        l.fn(info, layer);
}

void Animator::Dispatch(const AnimationEvent& e)
{
    auto listeners = m_EventListeners;
    for (auto& l : listeners)
        l.fn(e);
    if (GameObject* g = gameObject())
    {
        // Receivers are collected first because a handler may add or destroy components while the
        // list is being walked; each reference is then checked again just before its call.
        std::vector<Ref<Component>> receivers;
        for (auto& c : g->components())
            if (!c->IsDestroyRequested() && dynamic_cast<IAnimationEventReceiver*>(c.get()))
                receivers.emplace_back(c.get());
        for (auto& r : receivers)
            if (Component* c = r.get())
                if (auto* rec = dynamic_cast<IAnimationEventReceiver*>(c))
                    rec->OnAnimationEvent(e);
    }
}

// Raises the events between two state times, both in unwrapped seconds since the state's start.
// StepLayer passes the span it has just advanced; entering a state passes a span of zero width
// with inclusiveFrom set.
void Animator::FireEvents(int layer, int state, double from, double to, bool inclusiveFrom)
{
    const AnimatorState& s =
        m_Controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    if (!s.clip || s.clip->events().empty() || to < from)
        return;
    auto clip = s.clip; // kept alive while callbacks run
    const double len = clip->length();
    // The start is normally excluded and the end included, so an event on the border of two steps
    // is raised once. At 0.2 it passes in the step from 0.1 to 0.2 and fails in the one starting
    // at 0.2. inclusiveFrom lets an event exactly at the entry time through.
    auto passes = [&](double t) {
        return (inclusiveFrom ? t >= from - kTimeEpsilon : t > from + kTimeEpsilon) && t <= to + kTimeEpsilon;
    };
    // Without looping, time runs on past the clip's end and does not return, so event times are
    // compared directly. The zero length case also has to stay out of the divisions below.
    if (!clip->loop() || len <= 0)
    {
        for (auto& e : clip->events())
        {
            if (passes(e.time))
                Dispatch(e);
            if (m_ResetAfterStep)
                return;
        }
        return;
    }
    // Each pass k shifts the events by k * len. With len 1 and a span from 0.9 to 2.1, k runs from
    // 0 to 2, and an event at 0.25 is tried at 0.25, 1.25 and 2.25; only 1.25 passes.
    long long k0 = static_cast<long long>(std::floor(from / len));
    long long k1 = static_cast<long long>(std::floor(to / len));
    k1 = std::min(k1, k0 + kMaxEventCycles);
    for (long long k = k0; k <= k1; ++k)
        for (auto& e : clip->events())
        {
            // An event at the very end of a looping clip is the same moment
            // as one at its start; raise it once, at the end.
            if (e.time >= len && len > 0 && k > k0)
                continue;
            if (passes(static_cast<double>(k) * len + e.time))
                Dispatch(e);
            if (m_ResetAfterStep)
                return;
        }
}

// All conditions must hold, and an empty list holds. A condition on an unknown parameter blocks
// the transition.
bool Animator::ConditionsHold(const AnimatorTransition& t) const
{
    for (auto& c : t.conditions)
    {
        const AnimatorParameter* p = m_Controller->FindParameter(c.parameter);
        if (!p)
            return false;
        const ParamValue& v = m_Params[static_cast<size_t>(p - m_Controller->parameters.data())];
        double x =
            p->type == AnimatorParameterType::Int ? static_cast<double>(v.i) : static_cast<double>(v.f);
        bool ok = false;
        switch (c.mode)
        {
        case AnimatorConditionMode::If:
            // Bool and Trigger share the field b, so If and IfNot work for both.
            ok = v.b;
            break;
        case AnimatorConditionMode::IfNot:
            ok = !v.b;
            break;
        case AnimatorConditionMode::Greater:
            ok = x > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = x < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // Equality is for Int only and never holds for a Float. The threshold loses its
            // fraction, so 2.9 compares as 2.
            ok = p->type == AnimatorParameterType::Int && v.i == static_cast<int>(c.threshold);
            break;
        case AnimatorConditionMode::NotEqual:
            ok = p->type == AnimatorParameterType::Int && v.i != static_cast<int>(c.threshold);
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Starts at most one transition. Any-state transitions are tried before those of the current
// state, and within each list the first that fires wins. run.current must be a valid state.
bool Animator::TryTransitions(int layer)
{
    const AnimatorLayer& def = m_Controller->layers[static_cast<size_t>(layer)];
    auto& run = m_Layers[static_cast<size_t>(layer)];
    auto fires = [&](const AnimatorTransition& t)
    {
        // With neither conditions nor an exit time a transition would fire at once, so it is never
        // taken.
        if (t.conditions.empty() && !t.hasExitTime)
            return false;
        // Normalized time keeps growing over loops, so an exit time of 0.75 stays satisfied after
        // the first pass reaches it. The epsilon accepts a sum of deltas that lands just short.
        if (t.hasExitTime && Normalized(layer, run.current, run.time) + kTimeEpsilon < t.exitTime)
            return false;
        return ConditionsHold(t);
    };
    for (auto& t : def.anyStateTransitions)
    {
        int dest = def.StateIndex(t.destination);
        // Without this exclusion, a condition that stays true would restart the current state
        // again and again.
        if (dest < 0 || (dest == run.current && !t.canTransitionToSelf))
            continue;
        if (fires(t))
        {
            StartTransition(layer, dest, t);
            return true;
        }
    }
    const AnimatorState& s = def.states[static_cast<size_t>(run.current)];
    for (auto& t : s.transitions)
    {
        int dest = def.StateIndex(t.destination);
        if (dest < 0)
            continue;
        if (fires(t))
        {
            StartTransition(layer, dest, t);
            return true;
        }
    }
    return false;
}

void Animator::StartTransition(int layer, int dest, const AnimatorTransition& t)
{
    // Triggers are used up by the transition that fired on them.
    for (auto& c : t.conditions)
        if (const AnimatorParameter* p = m_Controller->FindParameter(c.parameter))
            if (p->type == AnimatorParameterType::Trigger)
                m_Params[static_cast<size_t>(p - m_Controller->parameters.data())].b = false;
    auto& run = m_Layers[static_cast<size_t>(layer)];
    // A duration that is not fixed is a fraction of the state being left: 0.25 of a 2 second clip
    // fades for 0.5 seconds. The offset below is a fraction of the destination's length.
    double duration = t.fixedDuration ? t.duration : t.duration * StateLength(layer, run.current);
    StartFade(layer, dest, t.offset * StateLength(layer, dest), duration);
}

void Animator::StartFade(int layer, int dest, double destTime, double duration)
{
    auto& run = m_Layers[static_cast<size_t>(layer)];
    // All transition fields are set before Enter, so a callback that queries the Animator sees the
    // transition already running.
    run.inTransition = true;
    run.next = dest;
    run.nextTime = destTime;
    run.fadeElapsed = 0;
    run.fadeDuration = std::max(0.0, duration);
    Enter(layer, dest, destTime);
    if (m_ResetAfterStep)
        return;
    // Later advances exclude their starting time, so an event exactly at the entry point has to be
    // raised here.
    FireEvents(layer, dest, destTime, destTime, true);
    if (m_ResetAfterStep)
        return;
    // An instant transition still goes through the fade path, so the new state's enter callbacks
    // come before the old state's exit callbacks.
    if (run.fadeDuration <= kTimeEpsilon)
        FinishTransition(layer);
}

void Animator::FinishTransition(int layer)
{
    auto& run = m_Layers[static_cast<size_t>(layer)];
    // The old state is remembered and the layer switched over before Exit, so exit callbacks
    // already see the new state as current.
    int old = run.current;
    double oldTime = run.time;
    run.current = run.next;
    run.time = run.nextTime;
    run.inTransition = false;
    run.next = -1;
    run.fadeElapsed = run.fadeDuration = 0;
    if (old >= 0)
        Exit(layer, old, oldTime);
}

void Animator::StepLayer(int layer, double dt)
{
    const AnimatorLayer& def = m_Controller->layers[static_cast<size_t>(layer)];
    auto& run = m_Layers[static_cast<size_t>(layer)];
    if (def.states.empty())
        return;

    bool entered = false;
    if (run.hasPending)
    {
        // Cleared before any callback runs, so a Play made from one of them is kept for the next
        // step.
        run.hasPending = false;
        int s = run.pendingState;
        double at = run.pendingNormalized * StateLength(layer, s);
        // A fade needs a state to fade from; before the first state is entered, CrossFade
        // therefore acts as a hard cut.
        if (run.pendingFade > 0 && run.started && run.current >= 0)
        {
            // Only two states can be blended, so a running transition is completed at once and the
            // new fade starts from its target.
            if (run.inTransition)
                FinishTransition(layer);
            if (m_ResetAfterStep)
                return;
            StartFade(layer, s, at, run.pendingFade);
        }
        else
        {
            // On a hard cut both states of a running transition get their exit: the old one
            // through FinishTransition, then its target here. Unlike a fade, exits come before the
            // new state's enter.
            if (run.started)
            {
                if (run.inTransition)
                    FinishTransition(layer);
                if (m_ResetAfterStep)
                    return;
                if (run.current >= 0)
                    Exit(layer, run.current, run.time);
                if (m_ResetAfterStep)
                    return;
            }
            run.started = true;
            run.current = s;
            run.time = at;
            Enter(layer, s, at);
            if (m_ResetAfterStep)
                return;
            FireEvents(layer, s, at, at, true);
        }
        entered = true;
    }
    if (!run.started)
    {
        // Reached when no request has started the layer yet. Without a default state nothing is
        // sampled, and the next step tries again.
        int s = def.DefaultStateIndex();
        if (s < 0)
            return;
        run.started = true;
        run.current = s;
        run.time = 0;
        Enter(layer, s, 0);
        if (m_ResetAfterStep)
            return;
        FireEvents(layer, s, 0, 0, true);
        entered = true;
    }
    (void)entered;
    if (m_ResetAfterStep || run.current < 0)
        return;

    // Advance.
    if (dt > 0)
    {
        double prev = run.time;
        // A negative state speed counts as 0, so state time never runs backwards and the event
        // span stays in order.
        run.time += dt * std::max(0.0, StateSpeed(layer, run.current));
        FireEvents(layer, run.current, prev, run.time, false);
        if (m_ResetAfterStep)
            return;
        if (run.inTransition)
        {
            double prevNext = run.nextTime;
            run.nextTime += dt * std::max(0.0, StateSpeed(layer, run.next));
            FireEvents(layer, run.next, prevNext, run.nextTime, false);
            if (m_ResetAfterStep)
                return;
            // The fade follows the Animator's speed but not the speeds of the two states.
            run.fadeElapsed += dt;
        }
    }
    if (run.inTransition && run.fadeElapsed + kTimeEpsilon >= run.fadeDuration)
    {
        FinishTransition(layer);
        if (m_ResetAfterStep)
            return;
    }
    // A fade cannot be interrupted by another transition, only by a queued request. One that has
    // just finished above may be followed by a new one in the same step.
    if (!run.inTransition)
    {
        TryTransitions(layer);
        if (m_ResetAfterStep)
            return;
    }

    // Comes after the transitions so that a state entered in this step already shows, and before
    // OnStateUpdate so that behaviours can overwrite the values this layer wrote.
    SampleAndApply(layer);

    AnimatorStateInfo info = Info(layer, run.current, run.time);
    for (auto& b : run.behaviours[static_cast<size_t>(run.current)])
    {
        b->OnStateUpdate(*this, info, layer);
        if (m_ResetAfterStep)
            return;
    }
    // During a fade both states are updated, the current one first.
    if (run.inTransition && run.next >= 0)
    {
        AnimatorStateInfo ninfo = Info(layer, run.next, run.nextTime);
        for (auto& b : run.behaviours[static_cast<size_t>(run.next)])
        {
            b->OnStateUpdate(*this, ninfo, layer);
            if (m_ResetAfterStep)
                return;
        }
    }
}

static double SampleTime(const AnimationClip& clip, double time)
{
    double len = clip.length();
    if (len <= 0)
        return 0;
    if (clip.loop())
    {
        // Folds unwrapped time into the clip: 2.5 seconds in a one second loop samples 0.5. Clips
        // that do not loop hold their last moment instead.
        double t = std::fmod(time, len);
        return t < 0 ? t + len : t;
    }
    return std::clamp(time, 0.0, len);
}

GameObject* Animator::ResolvePath(const std::string& path)
{
    GameObject* root = gameObject();
    if (!root)
        return nullptr;
    if (path.empty())
        return root;
    // A cached object is reused only while it exists and is still below the root. One renamed or
    // moved within the root keeps its entry until the cache is cleared.
    auto it = m_PathCache.find(path);
    if (it != m_PathCache.end())
        if (GameObject* g = it->second.get())
            if (g->IsChildOf(root))
                return g;
    GameObject* g = root->Find(path);
    if (!g)
    {
        // insert reports whether the path is new, which limits the warning to once per path. The
        // lookup itself is repeated, so an object added later is found.
        if (m_WarnedPaths.insert(path).second)
            Log::Warning("[Animator] '" + root->name() + "': no object at path '" + path + "'");
        m_PathCache.erase(path);
        return nullptr;
    }
    m_PathCache[path] = g;
    return g;
}

void Animator::SampleAndApply(int layer)
{
    const AnimatorLayer& def = m_Controller->layers[static_cast<size_t>(layer)];
    auto& run = m_Layers[static_cast<size_t>(layer)];
    const AnimatorState& cur = def.states[static_cast<size_t>(run.current)];
    m_SampleA.clear();
    m_SampleB.clear();
    if (cur.clip)
        cur.clip->Sample(static_cast<float>(SampleTime(*cur.clip, run.time)), m_SampleA);
    float w = 1;
    if (run.inTransition && run.next >= 0)
    {
        const AnimatorState& nxt = def.states[static_cast<size_t>(run.next)];
        if (nxt.clip)
            nxt.clip->Sample(static_cast<float>(SampleTime(*nxt.clip, run.nextTime)), m_SampleB);
        // After 0.1 of a 0.4 second fade w is 0.25, and a value going from 10 to 20 becomes 12.5.
        w = run.fadeDuration > 0
                ? static_cast<float>(std::clamp(run.fadeElapsed / run.fadeDuration, 0.0, 1.0))
                : 1;
        std::vector<bool> usedB(m_SampleB.size(), false);
        for (auto& a : m_SampleA)
        {
            for (size_t j = 0; j < m_SampleB.size(); ++j)
            {
                auto& b = m_SampleB[j];
                // Two samples match when they have the same path and are both sprites or both the
                // same property. usedB keeps a sample of B from being paired twice.
                if (usedB[j] || *b.path != *a.path || (b.sprite != nullptr) != (a.sprite != nullptr) ||
                    (!a.sprite && b.property != a.property))
                    continue;
                usedB[j] = true;
                // Sprites and the active flag have no values in between, so they switch at the
                // halfway point.
                if (a.sprite)
                    a.sprite = w >= 0.5f ? b.sprite : a.sprite;
                else if (a.property == AnimatedProperty::Active)
                    a.value = w >= 0.5f ? b.value : a.value;
                else
                    a.value = a.value + (b.value - a.value) * w;
                break;
            }
        }
        // What only the next state animates is taken over at full strength from the start of the
        // fade; what only the current state animates likewise stays unblended.
        for (size_t j = 0; j < m_SampleB.size(); ++j)
            if (!usedB[j])
                m_SampleA.push_back(m_SampleB[j]);
    }
    // A layer with no weight writes nothing, though its states, events and transitions have still
    // advanced.
    const float weight = layer == 0 ? 1.0f : run.weight;
    if (weight <= 0)
        return;
    for (auto& v : m_SampleA)
    {
        GameObject* g = ResolvePath(*v.path);
        if (!g)
            continue;
        if (v.sprite)
        {
            if (weight >= 0.5f)
                AnimationClip::WriteSprite(g, *v.sprite);
            continue;
        }
        float value = v.value;
        if (weight < 1)
        {
            float current;
            if (v.property == AnimatedProperty::Active)
            {
                if (weight < 0.5f)
                    continue;
            }
            else if (AnimationClip::Read(g, v.property, current))
                value = current + (value - current) * weight;
        }
        AnimationClip::Write(g, v.property, value);
    }
}

// ---- queries ----

int Animator::layerCount() const
{
    // Gives 0 without a controller, so the range checks in the queries below also cover that case.
    return m_Controller ? static_cast<int>(m_Controller->layers.size()) : 0;
}

int Animator::GetLayerIndex(std::string_view n) const
{
    for (int i = 0; i < layerCount(); ++i)
        if (m_Controller->layers[static_cast<size_t>(i)].name == n)
            return i;
    return -1;
}

float Animator::GetLayerWeight(int layer) const
{
    if (layer < 0 || layer >= layerCount())
        return 0;
    return layer == 0 ? 1.0f : m_Layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    // Layer 0 cannot be changed. The clamp keeps the blend in SampleAndApply between the object's
    // value and the clip's.
    if (layer > 0 && layer < layerCount())
        m_Layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

bool Animator::HasState(int layer, std::string_view n) const
{
    return layer >= 0 && layer < layerCount() &&
           m_Controller->layers[static_cast<size_t>(layer)].StateIndex(n) >= 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    if (layer < 0 || layer >= layerCount())
        return {};
    const auto& run = m_Layers[static_cast<size_t>(layer)];
    int s = run.current;
    double t = run.time;
    if (s < 0) // not stepped yet: the default state at its start
    {
        // If the layer has no default state either, the index stays negative and Info returns an
        // invalid result.
        s = m_Controller->layers[static_cast<size_t>(layer)].DefaultStateIndex();
        t = 0;
    }
    return Info(layer, s, t);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const
{
    if (layer < 0 || layer >= layerCount())
        return {};
    const auto& run = m_Layers[static_cast<size_t>(layer)];
    if (!run.inTransition)
        return {};
    return Info(layer, run.next, run.nextTime);
}

bool Animator::IsInTransition(int layer) const
{
    return layer >= 0 && layer < layerCount() && m_Layers[static_cast<size_t>(layer)].inTransition;
}

// ---- listeners ----

int Animator::AddEventListener(EventListener fn)
{
    // One counter serves all three listener lists, which is why RemoveListener can take an id
    // without knowing its kind.
    int id = m_NextListenerId++;
    m_EventListeners.push_back({id, std::move(fn)});
    return id;
}

int Animator::AddStateEnterListener(StateListener fn)
{
    int id = m_NextListenerId++;
    m_EnterListeners.push_back({id, std::move(fn)});
    return id;
}

int Animator::AddStateExitListener(StateListener fn)
{
    int id = m_NextListenerId++;
    m_ExitListeners.push_back({id, std::move(fn)});
    return id;
}

void Animator::RemoveListener(int id)
{
    auto drop = [id](auto& v)
    { v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& l) { return l.id == id; }), v.end()); };
    drop(m_EventListeners);
    drop(m_EnterListeners);
    drop(m_ExitListeners);
}

} // namespace Platform
