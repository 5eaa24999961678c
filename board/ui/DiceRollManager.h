#pragma once
// The board's handle on the dice: shows and hides them, switches their touch
// input, and turns the dice's own signals into typed events. The dice
// animation reports its progress through the state behaviours below, which
// post "DiceAnimReady", "DiceAnimHidden", "DiceAnimShowResults" and
// "DiceAnimShowDoubles" on the event bus; the manager listens to the four
// for its whole life.
//
//   SetVisible(true), SetInteractable(true) → the player throws →
//   OnDiceRollEvent (faces known, sound played) → the clip lands the dice →
//   OnDiceShowResultsEvent or OnDiceShowDoublesEvent.

#include "board/ui/Dice.h"
#include "foundation/AnimStateBehaviours.h"
#include "platform/core/Object.h"
#include "platform/ui/UIEvent.h"

#include <functional>

namespace Zel::Board::Utils
{

class DiceRollManager : public Platform::Component
{
  public:
    static constexpr const char* EVENT_DICE_ANIM_READY = "DiceAnimReady";
    static constexpr const char* EVENT_DICE_ANIM_HIDDEN = "DiceAnimHidden";
    static constexpr const char* EVENT_DICE_ANIM_SHOW_RESULTS = "DiceAnimShowResults";
    static constexpr const char* EVENT_DICE_ANIM_SHOW_DOUBLES = "DiceAnimShowDoubles";
    static constexpr const char* kLogChannel = "DiceRollManager";
    using Listener = std::function<void()>;

    void Awake() override;
    void OnDestroy() override;

    void Init(bool visible, bool inputEnabled);
    void SetVisible(bool visible);
    void SetInteractable(bool interactable);

    int AddDiceRollListener(Listener l) { return OnDiceRollEvent.AddListener(std::move(l)); }
    void RemoveDiceRollListener(int id) { OnDiceRollEvent.RemoveListener(id); }
    int AddDiceReadyListener(Listener l) { return OnDiceReadyEvent.AddListener(std::move(l)); }
    void RemoveDiceReadyListener(int id) { OnDiceReadyEvent.RemoveListener(id); }
    int AddDiceHiddenListener(Listener l) { return OnDiceHiddenEvent.AddListener(std::move(l)); }
    void RemoveDiceHiddenListener(int id) { OnDiceHiddenEvent.RemoveListener(id); }
    int AddDiceShowResultsListener(Listener l) { return OnDiceShowResultsEvent.AddListener(std::move(l)); }
    void RemoveDiceShowResultsListener(int id) { OnDiceShowResultsEvent.RemoveListener(id); }
    int AddDiceShowDoublesListener(Listener l) { return OnDiceShowDoublesEvent.AddListener(std::move(l)); }
    void RemoveDiceShowDoublesListener(int id) { OnDiceShowDoublesEvent.RemoveListener(id); }
    int AddDiceGrabListener(Listener l) { return OnDiceGrabEvent.AddListener(std::move(l)); }
    void RemoveDiceGrabListener(int id) { OnDiceGrabEvent.RemoveListener(id); }

    DiceController* DiceControllerParent() const { return m_DiceControllerParent; }
    void SetDiceControllerParent(DiceController* controller);

    Platform::UIEvent<> OnDiceRollEvent;
    Platform::UIEvent<> OnDiceReadyEvent;
    Platform::UIEvent<> OnDiceHiddenEvent;
    Platform::UIEvent<> OnDiceShowResultsEvent;
    Platform::UIEvent<> OnDiceShowDoublesEvent;
    Platform::UIEvent<> OnDiceGrabEvent;

  private:
    void OnDiceRoll();
    void OnDiceGrab();
    void InternalOnDiceReadyCallback();
    void InternalOnDiceHiddenCallback();
    void InternalOnDiceShowResultCallback();
    void InternalOnDiceShowDoublesCallback();
    void Register(bool on);

    DiceController* m_DiceControllerParent = nullptr;
    int m_RollId = 0;
    int m_GrabId = 0;
    bool m_Registered = false;
};

// State behaviours of the dice animation: the entry step, then the bus event.
class OnDiceAnimReadyToRoll : public Zel::Utils::OnAnimStateEntered
{
  public:
    void OnStateEnter(Platform::Animator& a, const Platform::AnimatorStateInfo& i, int l) override;
};
class OnDiceAnimHidden : public Zel::Utils::OnAnimStateEntered
{
  public:
    void OnStateEnter(Platform::Animator& a, const Platform::AnimatorStateInfo& i, int l) override;
};
class OnDiceAnimPresentation : public Zel::Utils::OnAnimStateEntered
{
  public:
    void OnStateEnter(Platform::Animator& a, const Platform::AnimatorStateInfo& i, int l) override;
};
class OnDiceAnimDoublePresentation : public Zel::Utils::OnAnimStateEntered
{
  public:
    void OnStateEnter(Platform::Animator& a, const Platform::AnimatorStateInfo& i, int l) override;
};

// Left: calls its action when assigned.
class OnDiceRollEnd : public Platform::StateMachineBehaviour
{
  public:
    void OnStateExit(Platform::Animator&, const Platform::AnimatorStateInfo&, int) override
    {
        if (m_TransitionCompleteAction)
            m_TransitionCompleteAction();
    }
    std::function<void()> m_TransitionCompleteAction;
};

// Markers without behaviour.
class OnDieFinishedRolling : public Platform::StateMachineBehaviour
{
};
class OnSpeechBubbleAnimHidden : public Platform::StateMachineBehaviour
{
};
class OnSpeechBubbleAnimOpen : public Platform::StateMachineBehaviour
{
};

// Once m_DelayAfter seconds have passed since the state was entered, calls
// m_OnTimerElapsed once per assignment.
class SpeechBubbleTimerBehaviour : public Platform::StateMachineBehaviour
{
  public:
    void OnStateEnter(Platform::Animator&, const Platform::AnimatorStateInfo&, int) override;
    void OnStateUpdate(Platform::Animator&, const Platform::AnimatorStateInfo&, int) override;
    float m_DelayAfter = 1;
    std::function<void()> m_OnTimerElapsed;
    // The clock (seconds); the engine's time by default.
    std::function<double()> m_Now;

  private:
    double m_EnterTime = 0;
};
class OnSpeechBubbleAnimShrunk : public SpeechBubbleTimerBehaviour
{
};
class OnSpeechBubbleAnimWobbled : public SpeechBubbleTimerBehaviour
{
};

} // namespace Zel::Board::Utils
