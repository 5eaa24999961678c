#pragma once
// The animator: plays an AnimatorController on the object tree it sits on.
//
// Each frame (after the update pass and the tweens; scaled time unless the
// update mode says unscaled), every layer of an enabled animator:
//   1. applies a pending Play/CrossFade, or on its first step after being
//      enabled enters its default state (OnStateEnter, events at the entry
//      time);
//   2. advances its state (and, during a cross-fade, the next state) by
//      delta × animator speed × state speed, raising the clip events passed;
//   3. finishes a cross-fade whose duration is over (OnStateExit of the old
//      state);
//   4. when not cross-fading, takes the first transition that may fire:
//      any-state transitions first, then the current state's, in order. The
//      destination is entered at once (OnStateEnter, events at its start
//      time), triggers the transition used are cleared, and with a zero
//      duration the old state is left in the same step (OnStateExit);
//   5. samples its clips and writes the animated properties (during a
//      cross-fade the two states' values are blended linearly by the
//      progress; an active flag or sprite follows the state that weighs
//      more). A layer after the first moves each property it animates from
//      the value the property has when the layer is applied (the lower
//      layers' result, where they animate it) towards its own value by the
//      layer's weight;
//   6. calls OnStateUpdate of its state (and of the next one in a fade).
// So after n steps from entering a state its time is n × delta.
//
// Normalised time is state time / clip length (an empty state counts as 1 s
// long); looping clips wrap when sampled. An exit time is a threshold: once
// the normalised time has reached it the transition may fire in any later
// step (also for looping states, whose later loops do not re-arm it). Disabling the animator (or its
// object) resets it, parameters included, unless keepStateOnDisable; the next
// step enters the default states again.
//
// Events go to the listeners added with AddEventListener and to every
// component on the animator's object that implements IAnimationEventReceiver.

#include "platform/core/Object.h"
#include "platform/motion/AnimatorController.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform
{

class Animator;

struct AnimatorStateInfo
{
    bool valid = false;
    std::string name;
    std::string tag;
    std::string layerName;
    int layer = 0;
    // Clip length in seconds at speed 1 (1 for an empty state).
    float length = 0;
    // State time / length; grows past 1 as the state goes on.
    float normalizedTime = 0;
    // Effective speed (animator × state × speed parameter).
    float speed = 1;
    bool loop = false;

    // The state's name, or "Layer.State".
    bool IsName(std::string_view n) const;
    bool IsTag(std::string_view t) const { return valid && tag == t; }
};

// Code attached to a state: one object per animator per state.
class StateMachineBehaviour
{
  public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layerIndex*/)
    {
    }
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layerIndex*/)
    {
    }
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layerIndex*/) {}
};

// Implemented by components that take the clip events of the animator on
// their object.
struct IAnimationEventReceiver
{
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

enum class AnimatorUpdateMode
{
    Normal,      // scaled game time
    UnscaledTime // real frame time
};

// Kept for callers that set it; headless there is no visibility to cull by,
// so every mode animates.
enum class AnimatorCullingMode
{
    AlwaysAnimate,
    CullUpdateTransforms,
    CullCompletely
};

class Animator : public Component
{
  public:
    Animator();
    ~Animator() override;

    // Builds the per-animator state (parameters, behaviour objects) and
    // starts from the default states at the next step.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return m_Controller; }

    float speed() const { return m_Speed; }
    void SetSpeed(float s) { m_Speed = s; }
    AnimatorUpdateMode updateMode() const { return m_UpdateMode; }
    void SetUpdateMode(AnimatorUpdateMode m) { m_UpdateMode = m; }
    AnimatorCullingMode cullingMode() const { return m_CullingMode; }
    void SetCullingMode(AnimatorCullingMode m) { m_CullingMode = m; }
    bool keepStateOnDisable() const { return m_KeepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { m_KeepStateOnDisable = keep; }

    // ---- parameters (unknown names and wrong types log a warning) ----
    bool HasParameter(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // ---- playback ----
    // Jumps to a state at the next step (layer -1: the first layer that has
    // it), leaving the current one (OnStateExit) and entering it
    // (OnStateEnter) at the given normalised time. Unknown states log a
    // warning.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Cross-fades to a state over the given seconds from the next step.
    void CrossFade(std::string_view state, float seconds, int layer = -1);
    // Default states and default parameter values again at the next step.
    void Rebind();
    // Advances by dt seconds (the frame hook calls it with the frame time).
    void Step(float dt);
    void StepFrame();

    // ---- queries ----
    int layerCount() const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    bool HasState(int layer, std::string_view name) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded to; invalid when not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    template <class T> T* GetBehaviour() const
    {
        for (auto& l : m_Layers)
            for (auto& s : l.behaviours)
                for (auto& b : s)
                    if (auto* t = dynamic_cast<T*>(b.get()))
                        return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetBehaviours() const
    {
        std::vector<T*> out;
        for (auto& l : m_Layers)
            for (auto& s : l.behaviours)
                for (auto& b : s)
                    if (auto* t = dynamic_cast<T*>(b.get()))
                        out.push_back(t);
        return out;
    }

    // ---- listeners ----
    using EventListener = std::function<void(const AnimationEvent&)>;
    using StateListener = std::function<void(const AnimatorStateInfo&, int layer)>;
    int AddEventListener(EventListener fn);
    int AddStateEnterListener(StateListener fn);
    int AddStateExitListener(StateListener fn);
    void RemoveListener(int id);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct ParamValue
    {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerRun
    {
        bool started = false;
        int current = -1;
        double time = 0;
        bool inTransition = false;
        int next = -1;
        double nextTime = 0;
        double fadeElapsed = 0;
        double fadeDuration = 0;
        bool hasPending = false;
        int pendingState = -1;
        float pendingNormalized = 0;
        float pendingFade = 0;
        float weight = 1;
        // Behaviour objects per state.
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;
    };
    template <class F> struct Listener
    {
        int id;
        F fn;
    };

    void BuildRuntime();
    void QueuePlay(std::string_view state, int layer, float normalizedTime, float fade);
    void ResetRuntime();
    const AnimatorParameter* Param(std::string_view name, AnimatorParameterType type, int& index) const;
    void StepLayer(int layer, double dt);
    double StateLength(int layer, int state) const;
    double StateSpeed(int layer, int state) const;
    double Normalized(int layer, int state, double time) const;
    AnimatorStateInfo Info(int layer, int state, double time) const;
    void Enter(int layer, int state, double time);
    void Exit(int layer, int state, double time);
    void FireEvents(int layer, int state, double from, double to, bool inclusiveFrom);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool TryTransitions(int layer);
    void StartTransition(int layer, int dest, const AnimatorTransition& t);
    void StartFade(int layer, int dest, double destTime, double duration);
    void FinishTransition(int layer);
    void SampleAndApply(int layer);
    GameObject* ResolvePath(const std::string& path);
    void Dispatch(const AnimationEvent& e);

    std::shared_ptr<const AnimatorController> m_Controller;
    std::shared_ptr<const AnimatorController> m_PendingController;
    bool m_HasPendingController = false;
    std::vector<ParamValue> m_Params;
    std::vector<LayerRun> m_Layers;
    float m_Speed = 1;
    AnimatorUpdateMode m_UpdateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode m_CullingMode = AnimatorCullingMode::AlwaysAnimate;
    bool m_KeepStateOnDisable = false;
    bool m_Stepping = false;
    // Set when the animator was disabled or rebound while stepping: the step
    // stops and the state resets once it has unwound.
    bool m_ResetAfterStep = false;
    int m_NextListenerId = 1;
    std::vector<Listener<EventListener>> m_EventListeners;
    std::vector<Listener<StateListener>> m_EnterListeners;
    std::vector<Listener<StateListener>> m_ExitListeners;
    std::unordered_map<std::string, Ref<GameObject>> m_PathCache;
    std::set<std::string> m_WarnedPaths;
    std::vector<SampledProperty> m_SampleA, m_SampleB;
};

} // namespace Platform
