/*
 * Turns pointer events on the eraser, fill mode and input mode keys into state flags, and the
 * flags into tints, scales and icons. Each Refresh picks style entries for the dominant state and
 * modifier and hands them to one shared routine, which fades to them. A tap changes no mode here:
 * the eraser emits its signal, the other two send an event, and their icons move only once the new
 * mode is reported back. Tween ids are kept per toggle so that a new fade replaces the running
 * one.
 */
#include "game/PadToggles.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "game/IGridController.h"
#include "game/PlayerSettings.h"
#include "platform/motion/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/audio/EAudioFile.h"

#include <cmath>

namespace Sudoku
{

using Platform::Tween;
using Zel::Core::EventListener;
using Zel::Core::EventManager;

namespace
{
// Gives nullptr when the child or its image is missing; the callers test for that, so icons are
// optional.
Platform::Image* ChildImage(Platform::GameObject* root, const char* name)
{
    Platform::GameObject* g = root->FindChild(name);
    return g ? g->GetComponent<Platform::Image>() : nullptr;
}

// The shared look routine of the three toggles.
struct Look
{
    // The entries are held by reference, so a Look is meant to live no longer than the Refresh
    // that builds it.
    const StyleEntry& state;    // E = T[S]
    const StyleEntry* modifier; // T[M], or nullptr when M is 0
    const StyleEntry& icons;    // T[K]
    float duration;
};

void FadeColour(int& tween, Platform::Graphic* target, Platform::Color to, float duration)
{
    // The running fade is cancelled first, or two tweens would pull the same colour apart. Id 0
    // stands for no tween.
    Tween::Cancel(tween);
    tween = target ? Tween::ColorTo(target->gameObject(), to, duration).id() : 0;
}

void ApplyToggleLook(const Look& look, Platform::GameObject* self, Platform::Graphic* target,
                     Platform::Image* background, Platform::Text* label, int& colourTween, int& scaleTween,
                     int* labelTween)
{
    // Hover and press tints win over the state's.
    FadeColour(colourTween, target, look.modifier ? look.modifier->Tint : look.state.Tint, look.duration);
    // Scale comes from the state alone. With PRESSED over SELECTED, the eraser takes the tint of
    // PRESSED and keeps the 1.04 scale of SELECTED.
    Tween::Cancel(scaleTween);
    scaleTween = Tween::Scale(self, {look.state.Scale, look.state.Scale, 1}, look.duration)
                     .SetEase(Platform::Ease::InOutElastic)
                     .id();
    if (background && look.state.Sprite)
        background->SetSprite(look.state.Sprite);
    // A toggle without a label passes nullptr for both label and tween id.
    if (labelTween && label)
    {
        Tween::Cancel(*labelTween);
        *labelTween = Tween::ColorTo(label->gameObject(), look.state.TextColour, look.duration)
                          .SetEase(Platform::Ease::OutBounce)
                          .id();
    }
    // Runs after the state's sprite so that the modifier's one wins; an entry without a sprite
    // leaves the current one in place.
    if (background && look.modifier && look.modifier->Sprite)
        background->SetSprite(look.modifier->Sprite);
}

// Moves the alpha alone. Colour belongs to Refresh, which in turn preserves the alpha.
void FadeAlpha(Platform::Image* image, float alpha, float duration)
{
    if (image)
        Tween::Alpha(image->gameObject(), alpha, duration);
}

// Routes the pointer events of a toggle to its flags and its click handler. Without withDownUp no
// PRESSED flag is set from here. The lambdas keep the raw button pointer, so the button must live
// as long as the trigger's entries.
void HookButtonTrigger(Platform::GameObject* object, Button* button, bool withDownUp,
                       std::function<void()> click)
{
    auto* trigger = object->GetComponent<Platform::EventTrigger>();
    if (!trigger)
        trigger = object->AddComponent<Platform::EventTrigger>();
    // Clearing first keeps a repeated Init from doubling the handlers. It also drops entries that
    // others put on this trigger, so add those after Init.
    trigger->ClearEntries();
    using Platform::EventTriggerType;
    using F = Button::StateFlag;
    trigger->AddListener(EventTriggerType::PointerEnter,
                         [button](Platform::BaseEventData&) { button->AddFlag(F::OVER); });
    trigger->AddListener(EventTriggerType::PointerExit,
                         [button](Platform::BaseEventData&) { button->RemoveFlag(F::OVER); });
    if (withDownUp)
    {
        trigger->AddListener(EventTriggerType::PointerDown,
                             [button](Platform::BaseEventData&) { button->AddFlag(F::PRESSED); });
        trigger->AddListener(EventTriggerType::PointerUp,
                             [button](Platform::BaseEventData&) { button->RemoveFlag(F::PRESSED); });
    }
    trigger->AddListener(EventTriggerType::PointerClick, [click](Platform::BaseEventData&) { click(); });
}
} // namespace

// ---- EraserToggle ---------------------------------------------------------------

void EraserToggle::Init()
{
    m_Background = GetComponent<Platform::Image>();
    // A graphic assigned beforehand is kept; the key's own image is only the fallback.
    if (!m_TargetGraphic)
        m_TargetGraphic = m_Background;
    // Takes the first text below the key, inactive ones included, so a second text child could be
    // picked up as the label.
    m_Label = gameObject()->GetComponentInChildren<Platform::Text>(true);
    m_On = ChildImage(gameObject(), "On");
    m_Off = ChildImage(gameObject(), "Off");
    HookTrigger(true);
    Refresh(0);
}

void EraserToggle::Refresh(int /*old*/)
{
    // Reads the incomplete ink set whatever the fill mode, so this is the set to change for the
    // eraser's look.
    const NumPadStyle& style = *m_IncompleteNumPadStyle;
    const int s = GetDominantState();
    const int m = GetDominantModifier();
    // Icons follow the state if there is one, else the modifier: with only PRESSED set they take
    // its colour, with SELECTED as well they keep that of SELECTED.
    const Look look{style.Get(s), m != NORMAL ? &style.Get(m) : nullptr, style.Get(s != NORMAL ? s : m),
                    style.transitionDuration};
    ApplyToggleLook(look, gameObject(), m_TargetGraphic, m_Background, m_Label, m_ColourTween, m_ScaleTween,
                    &m_LabelTween);
    // Leaving here also skips the On/Off switch below, so every entry of an eraser style needs an
    // extra colour.
    if (look.icons.Additional.empty())
        return;
    const Platform::Color colour = look.icons.Additional.front();
    for (Platform::Image* icon : {m_On, m_Off})
        if (icon)
        {
            // One icon shows at a time: On while selected, Off otherwise.
            icon->SetEnabled(icon == m_On ? s == SELECTED : s != SELECTED);
            icon->SetColor(colour);
        }
}

void EraserToggle::OnPointerDown()
{
    // The controller plays the eraser's sound.
    AddFlag(PRESSED);
}

void EraserToggle::OnPointerClick()
{
    // A signal of its own keeps the eraser apart from the digits, which raise Clicked.
    m_EraserClicked.Emit(this);
}

// ---- FillModeToggle ---------------------------------------------------------------

void FillModeToggle::Init()
{
    m_Background = GetComponent<Platform::Image>();
    m_Ink = ChildImage(gameObject(), "Ink");
    m_Pencil = ChildImage(gameObject(), "Pencil");
    m_Label = gameObject()->GetComponentInChildren<Platform::Text>(true);
    HookButtonTrigger(gameObject(), this, true, [this] { OnPointerClick(); });
    // Opens OnFillModeChanged, which ignores calls made before the icons are found. Nothing is
    // registered here, so a fill mode change reaches this toggle only through a direct call.
    m_Initialised = true;
}

void FillModeToggle::Refresh(int /*oldState*/)
{
    const StateFlag s = GetDominantState();
    const StateFlag m = GetDominantModifier();
    // Tint, scale and icon entries are chosen as in EraserToggle::Refresh, but from the button
    // style.
    const Look look{m_ButtonStyle[s], m != StateFlag::NORMAL ? &m_ButtonStyle[m] : nullptr,
                    m_ButtonStyle[s != StateFlag::NORMAL ? s : m], m_TransitionDuration};
    ApplyToggleLook(look, gameObject(), targetGraphic(), m_Background, m_Label, m_ColourTween, m_ScaleTween,
                    &m_LabelTween);
    if (look.icons.Additional.empty())
        return;
    for (Platform::Image* icon : {m_Pencil, m_Ink})
        if (icon)
        {
            // Visibility is the alpha's (OnFillModeChanged): keep it.
            Platform::Color c = look.icons.Additional.front();
            c.a = icon->color().a;
            icon->SetColor(c);
        }
}

void FillModeToggle::AdjustToSize(float size)
{
    // Two thirds of the key size, rounded: 155 gives 103, 160 gives 107.
    if (m_Label)
        m_Label->SetFontSize(static_cast<int>(std::lround(size / 3.0f * 2.0f)));
}

void FillModeToggle::OnPointerClick()
{
    // Only announces the tap. The SELECTED flag and the icons wait for OnFillModeChanged, so the
    // key can't run ahead of the actual mode.
    EventManager::Instance().SendEvent(EventNames::FillModeToggleClicked, this);
    Audio::Play(EAudioFile::SoundButtonPress);
}

void FillModeToggle::OnFillModeChanged()
{
    if (!m_Initialised)
        return;
    // Reads the mode from the controller instead of flipping its own state, so a repeated call
    // ends in the same look. SELECTED mirrors pencil mode.
    const bool pencil = IGridController::CurrentFillMode() == FillMode::PENCIL;
    FadeAlpha(m_Ink, pencil ? 0.f : 1.f, m_TransitionDuration);
    FadeAlpha(m_Pencil, pencil ? 1.f : 0.f, m_TransitionDuration);
    if (pencil)
        AddFlag(StateFlag::SELECTED);
    else
        RemoveFlag(StateFlag::SELECTED);
}

// ---- InputModeToggle ---------------------------------------------------------------

void InputModeToggle::Init()
{
    m_Background = GetComponent<Platform::Image>();
    m_CellFirstIcon = ChildImage(gameObject(), "CellFirst");
    m_NumberFirstIcon = ChildImage(gameObject(), "NumberFirst");
    HookButtonTrigger(gameObject(), this, false, [this] { OnPointerClick(); });
    // Registers once however often Init runs. If no event manager exists yet, the flag stays false
    // and a later Init can still register.
    if (!m_Listening && EventManager::HasInstance())
    {
        m_Listening = true;
        EventManager::Instance().RegisterListener(
            EventNames::KeyboardInputModeChanged,
            EventListener::Bind(this, &InputModeToggle::OnKeyboardInputModeChanged));
    }
}

void InputModeToggle::OnDestroy()
{
    // The listener points at this toggle, so it has to go before the object does. It is bound to
    // the same object and method as in Init to match that registration; the manager may already be
    // gone at shutdown.
    if (m_Listening && EventManager::HasInstance())
        EventManager::Instance().UnregisterListener(
            EventNames::KeyboardInputModeChanged,
            EventListener::Bind(this, &InputModeToggle::OnKeyboardInputModeChanged));
}

void InputModeToggle::Refresh(int /*oldState*/)
{
    const StateFlag s = GetDominantState();
    const StateFlag m = GetDominantModifier();
    // This key has no label, and its icons are not recoloured here; their alpha is left to
    // OnKeyboardInputModeChanged.
    const Look look{m_ButtonStyle[s], m != StateFlag::NORMAL ? &m_ButtonStyle[m] : nullptr, m_ButtonStyle[s],
                    m_TransitionDuration};
    ApplyToggleLook(look, gameObject(), targetGraphic(), m_Background, nullptr, m_ColourTween, m_ScaleTween,
                    nullptr);
}

void InputModeToggle::OnPointerClick()
{
    // As with the fill mode, the tap is only a request; the icons change when
    // KeyboardInputModeChanged arrives.
    EventManager::Instance().SendEvent(EventNames::KeyboardInputModeToggleClicked, this);
    Audio::Play(EAudioFile::SoundButtonPress);
}

void InputModeToggle::OnKeyboardInputModeChanged()
{
    // Fades out the icon of the other mode and fades in that of the current one, without touching
    // the state flags.
    switch (PlayerSettings::CurrentInputMode())
    {
    case InputMode::NUMBER_FIRST:
        FadeAlpha(m_CellFirstIcon, 0, m_TransitionDuration);
        FadeAlpha(m_NumberFirstIcon, 1, m_TransitionDuration);
        break;
    case InputMode::CELL_FIRST:
        FadeAlpha(m_NumberFirstIcon, 0, m_TransitionDuration);
        FadeAlpha(m_CellFirstIcon, 1, m_TransitionDuration);
        break;
    default:
        break; // AUTO_SWITCH and AUTO_DESELECT leave the icons
    }
}

} // namespace Sudoku
