/*
 * Joins two sources of dice signals into the manager's typed events. Throws and grabs come
 * straight from the attached DiceController through listener ids, while animation progress comes
 * from the state behaviours at the end, by name over the event bus. Awake connects both routes and
 * OnDestroy must undo both, because the listeners point at this manager. Without a controller, the
 * visibility and input calls do nothing.
 */
#include "board/ui/DiceRollManager.h"

#include "foundation/EventManager.h"
#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "shell/audio/AudioController.h"
#include "shell/audio/EAudioFile.h"

namespace Zel::Board::Utils
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

void DiceRollManager::Awake()
{
    // A controller set before Awake is kept; otherwise the first one among the children is taken,
    // inactive ones included.
    if (!m_DiceControllerParent)
        SetDiceControllerParent(gameObject()->GetComponentInChildren<DiceController>(true));
    Register(true);
}

void DiceRollManager::OnDestroy()
{
    Register(false);
    SetDiceControllerParent(nullptr);
}

void DiceRollManager::Register(bool on)
{
    // Makes repeated calls harmless: the four listeners are added once and removed once.
    if (on == m_Registered)
        return;
    // Without a bus (a template drawn alone, the app shutting down) there is
    // nothing to listen to or to leave.
    if (!EventManager::HasInstance())
    {
        m_Registered = false;
        return;
    }
    m_Registered = on;
    // The listeners are built anew on each call, so removal relies on Bind giving an equal
    // listener for the same object and method.
    const std::pair<const char*, EventListener> listeners[] = {
        {EVENT_DICE_ANIM_READY, EventListener::Bind(this, &DiceRollManager::InternalOnDiceReadyCallback)},
        {EVENT_DICE_ANIM_HIDDEN, EventListener::Bind(this, &DiceRollManager::InternalOnDiceHiddenCallback)},
        {EVENT_DICE_ANIM_SHOW_RESULTS,
         EventListener::Bind(this, &DiceRollManager::InternalOnDiceShowResultCallback)},
        {EVENT_DICE_ANIM_SHOW_DOUBLES,
         EventListener::Bind(this, &DiceRollManager::InternalOnDiceShowDoublesCallback)},
    };
    for (const auto& [name, listener] : listeners)
        if (on)
            EventManager::Instance().RegisterListener(name, listener);
        else
            EventManager::Instance().UnregisterListener(name, listener);
}

void DiceRollManager::SetDiceControllerParent(DiceController* controller)
{
    // The ids belong to the old controller's events, so they are removed there before the pointer
    // changes. The old controller must therefore still exist. Setting the same controller again
    // leaves one subscription, and null only detaches.
    if (m_DiceControllerParent)
    {
        m_DiceControllerParent->OnRollAction().RemoveListener(m_RollId);
        m_DiceControllerParent->OnGrabAction().RemoveListener(m_GrabId);
    }
    m_RollId = m_GrabId = 0;
    m_DiceControllerParent = controller;
    if (!controller)
        return;
    m_RollId = controller->OnRollAction().AddListener([this] { OnDiceRoll(); });
    m_GrabId = controller->OnGrabAction().AddListener([this] { OnDiceGrab(); });
}

void DiceRollManager::Init(bool visible, bool inputEnabled)
{
    if (!m_DiceControllerParent)
        return;
    // Visibility comes first, so the requested input state has the last word over anything Show or
    // Hide does to it.
    SetVisible(visible);
    SetInteractable(inputEnabled);
}

void DiceRollManager::SetVisible(bool visible)
{
    if (!m_DiceControllerParent)
        return;
    if (visible)
        m_DiceControllerParent->Show();
    else
        m_DiceControllerParent->Hide();
    // Set after Show or Hide, so this value stands whatever they leave behind. Showing again
    // allows a new throw.
    m_DiceControllerParent->SetCanRoll(visible);
}

void DiceRollManager::SetInteractable(bool interactable)
{
    if (m_DiceControllerParent)
        m_DiceControllerParent->SetTouchControl(interactable);
}

void DiceRollManager::OnDiceRoll()
{
    M::LogWarning(kLogChannel, "_OnDiceRoll");
    // The sound is requested before the listeners run, and a missing audio controller does not
    // keep the event from them.
    if (auto* audio = Sudoku::AudioController::Instance())
        audio->PlayAudioFile(Sudoku::EAudioFile::DiceRoll);
    OnDiceRollEvent.Invoke();
}

void DiceRollManager::OnDiceGrab()
{
    OnDiceGrabEvent.Invoke();
}

void DiceRollManager::InternalOnDiceReadyCallback()
{
    M::LogWarning(kLogChannel, "_INTERNAL_OnDiceReadyCallback");
    OnDiceReadyEvent.Invoke();
}

void DiceRollManager::InternalOnDiceHiddenCallback()
{
    M::LogWarning(kLogChannel, "_INTERNAL_OnDiceHiddenCallback");
    OnDiceHiddenEvent.Invoke();
}

void DiceRollManager::InternalOnDiceShowResultCallback()
{
    M::LogWarning(kLogChannel, "_INTERNAL_OnDiceShowResultCallback");
    OnDiceShowResultsEvent.Invoke();
}

void DiceRollManager::InternalOnDiceShowDoublesCallback()
{
    M::LogWarning(kLogChannel, "_INTERNAL_OnDiceShowDoublesCallback");
    OnDiceShowDoublesEvent.Invoke();
}

// ---- the state behaviours ----

void OnDiceAnimReadyToRoll::OnStateEnter(Platform::Animator& a, const Platform::AnimatorStateInfo& i, int l)
{
    OnAnimStateEntered::OnStateEnter(a, i, l);
    // The state knows the manager only by the event name, so the animator needs no pointer to it.
    EventManager::Instance().SendEvent(DiceRollManager::EVENT_DICE_ANIM_READY);
}

void OnDiceAnimHidden::OnStateEnter(Platform::Animator& a, const Platform::AnimatorStateInfo& i, int l)
{
    OnAnimStateEntered::OnStateEnter(a, i, l);
    EventManager::Instance().SendEvent(DiceRollManager::EVENT_DICE_ANIM_HIDDEN);
}

void OnDiceAnimPresentation::OnStateEnter(Platform::Animator& a, const Platform::AnimatorStateInfo& i, int l)
{
    OnAnimStateEntered::OnStateEnter(a, i, l);
    EventManager::Instance().SendEvent(DiceRollManager::EVENT_DICE_ANIM_SHOW_RESULTS);
}

void OnDiceAnimDoublePresentation::OnStateEnter(Platform::Animator& a, const Platform::AnimatorStateInfo& i,
                                                int l)
{
    OnAnimStateEntered::OnStateEnter(a, i, l);
    EventManager::Instance().SendEvent(DiceRollManager::EVENT_DICE_ANIM_SHOW_DOUBLES);
}

void SpeechBubbleTimerBehaviour::OnStateEnter(Platform::Animator&, const Platform::AnimatorStateInfo&, int)
{
    // Each entry restarts the delay. Both methods must read the same clock, so m_Now should not be
    // swapped while the state is active.
    m_EnterTime = m_Now ? m_Now() : Platform::Time::time();
}

void SpeechBubbleTimerBehaviour::OnStateUpdate(Platform::Animator&, const Platform::AnimatorStateInfo&, int)
{
    const double now = m_Now ? m_Now() : Platform::Time::time();
    // With entry at 10 and a delay of 1, the action runs on the first update at 11 or later, not
    // at an exact moment.
    if (m_OnTimerElapsed && now >= m_EnterTime + m_DelayAfter)
    {
        // The member is emptied before the call, so the action runs once and may assign a
        // successor without losing it. As the entry time stays the same, a successor runs on the
        // next update rather than after a new delay.
        std::function<void()> cb = std::move(m_OnTimerElapsed);
        m_OnTimerElapsed = nullptr;
        cb();
    }
}

} // namespace Zel::Board::Utils
