/*
 * Keeps a button's state as a set of flag bits and turns that set into colours, sprites and icons.
 * Each accepted flag change goes through Refresh, which the subclass implements. The icon button's
 * Refresh picks the dominant state and modifier from the bits and looks up their styles. Pointer
 * events reach the icon button through an event trigger hooked up in Init, and they set or clear
 * PRESSED or raise the click. Disabling clears the modifiers as well, so the drawing depends on
 * the flags alone, apart from the group's alpha.
 */
#include "shell/widgets/Button.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "shell/audio/EAudioFile.h"

#include <cmath>

namespace Sudoku
{

using Platform::EventTriggerType;

namespace
{
// How visible a disabled icon button is.
constexpr float kDisabledAlpha = 0.45f;
using Entry = Button::StyleEntry;
// The lookup table of the style slots, indexed by state flag.
constexpr std::array<Entry Button::ButtonStyle::*, 7> kSlots = {
    &Button::ButtonStyle::NORMAL,       &Button::ButtonStyle::DISABLED, &Button::ButtonStyle::HIGHLIGHTED,
    &Button::ButtonStyle::HIGHLIGHTED1, &Button::ButtonStyle::SELECTED, &Button::ButtonStyle::OVER,
    &Button::ButtonStyle::PRESSED};

// The slot table follows the numeric order of StateFlag, not the declaration order in ButtonStyle,
// so a new state must be added at the same index in both enum and table. SELECTED (4) gives slot
// 4; NUM (7) or a negative mask gives slot 0.
int SlotOf(Button::StateFlag state)
{
    int i = static_cast<int>(state);
    return i >= 0 && i < static_cast<int>(kSlots.size()) ? i : 0;
}
} // namespace

const Button::StyleEntry& Button::ButtonStyle::operator[](StateFlag state) const
{
    return this->*kSlots[static_cast<size_t>(SlotOf(state))];
}

// The reference points into this style. Writing through an out-of-range state therefore changes
// the NORMAL entry.
Button::StyleEntry& Button::ButtonStyle::operator[](StateFlag state)
{
    return this->*kSlots[static_cast<size_t>(SlotOf(state))];
}

int Button::Bit(StateFlag flag)
{
    int f = static_cast<int>(flag);
    // DISABLED (1) gives 1, SELECTED (4) gives 8 and PRESSED (6) gives 32. The 0 for other values
    // is what AddFlag and RemoveFlag test to ignore them.
    return f >= 1 && f <= 6 ? 1 << (f - 1) : 0;
}

void Button::AddFlag(StateFlag flag)
{
    if (!Bit(flag))
        return;
    int old = m_StateFlags;
    m_StateFlags |= Bit(flag);
    // Refreshes even if the flag was already set; the earlier set is passed along for subclasses
    // that compare.
    Refresh(old);
}

void Button::RemoveFlag(StateFlag flag)
{
    if (!Bit(flag))
        return;
    int old = m_StateFlags;
    m_StateFlags &= ~Bit(flag);
    Refresh(old);
}

void Button::ClearFlags()
{
    int old = m_StateFlags;
    m_StateFlags = 0;
    Refresh(old);
}

bool Button::HasFlag(StateFlag flag) const
{
    return (m_StateFlags & Bit(flag)) != 0;
}

Button::StateFlag Button::GetDominantState(int flags)
{
    if (flags == 0)
        return StateFlag::NORMAL;
    // The list order is the priority. Flags 9 (SELECTED 8 + DISABLED 1) give SELECTED, and flags
    // 32 (PRESSED alone) give NORMAL because modifiers are not looked at here.
    for (StateFlag f :
         {StateFlag::SELECTED, StateFlag::HIGHLIGHTED1, StateFlag::HIGHLIGHTED, StateFlag::DISABLED})
        if (flags & Bit(f))
            return f;
    return StateFlag::NORMAL;
}

Button::StateFlag Button::GetDominantModifier(int flags)
{
    if (flags == 0)
        return StateFlag::NORMAL;
    if (flags & Bit(StateFlag::PRESSED))
        return StateFlag::PRESSED;
    if (flags & Bit(StateFlag::OVER))
        return StateFlag::OVER;
    return StateFlag::NORMAL;
}

// ---- ButtonWithIcon ----

void ButtonWithIcon::Awake()
{
    UIBehaviour::Awake();
    Init();
}

// May run more than once: the parts are looked up again each time, while the listeners are added
// only on the first run.
void ButtonWithIcon::Init()
{
    m_Background = GetComponent<Platform::Image>();
    // A target graphic that was set beforehand is kept.
    if (!m_TargetGraphic)
        m_TargetGraphic = m_Background.get();
    m_Label = GetComponentInChildren<Platform::Text>(true);
    if (Platform::GameObject* on = gameObject()->FindChild("On"))
        m_On = on->GetComponent<Platform::Image>();
    if (Platform::GameObject* off = gameObject()->FindChild("Off"))
        m_Off = off->GetComponent<Platform::Image>();

    // Without this guard a second Init would add the listeners again, and one click would play the
    // sound and raise onClick twice.
    if (!m_Initialised)
    {
        m_Initialised = true;
        auto* trigger = GetComponent<Platform::EventTrigger>();
        if (!trigger)
            trigger = gameObject()->AddComponent<Platform::EventTrigger>();
        Platform::Ref<ButtonWithIcon> self(this);
        // Wraps a handler so that the trigger can call it with the base event type. The cast
        // relies on the five pointer events below carrying PointerEventData.
        auto forward = [self](void (ButtonWithIcon::*fn)(Platform::PointerEventData&))
        {
            return [self, fn](Platform::BaseEventData& d)
            {
                if (ButtonWithIcon* b = self.get())
                    (b->*fn)(static_cast<Platform::PointerEventData&>(d));
            };
        };
        trigger->AddListener(EventTriggerType::PointerEnter, forward(&ButtonWithIcon::OnPointerEnter));
        trigger->AddListener(EventTriggerType::PointerExit, forward(&ButtonWithIcon::OnPointerExit));
        trigger->AddListener(EventTriggerType::PointerDown, forward(&ButtonWithIcon::OnPointerDown));
        trigger->AddListener(EventTriggerType::PointerUp, forward(&ButtonWithIcon::OnPointerUp));
        trigger->AddListener(EventTriggerType::PointerClick, forward(&ButtonWithIcon::OnPointerClick));
    }
    Refresh(-1);
}

void ButtonWithIcon::OnPointerDown(Platform::PointerEventData&)
{
    if (interactable())
        AddFlag(StateFlag::PRESSED);
}

void ButtonWithIcon::OnPointerUp(Platform::PointerEventData&)
{
    // Nothing is lost by ignoring a release while disabled, since SetInteractable(false) has
    // already cleared PRESSED.
    if (interactable())
        RemoveFlag(StateFlag::PRESSED);
}

void ButtonWithIcon::OnPointerClick(Platform::PointerEventData&)
{
    if (!interactable())
        return;
    Audio::Play(EAudioFile::SoundButtonPress);
    m_OnClick.Invoke();
}

void ButtonWithIcon::SetInteractable(bool on)
{
    m_Interactable = on;
    if (on)
    {
        RemoveFlag(StateFlag::DISABLED);
    }
    else
    {
        // The modifiers have to go, because Refresh would draw their style over the DISABLED one.
        RemoveFlag(StateFlag::OVER);
        RemoveFlag(StateFlag::PRESSED);
        AddFlag(StateFlag::DISABLED);
    }
    // A disabled button reads as disabled whatever its style's colours.
    auto* group = gameObject()->GetComponent<Platform::CanvasGroup>();
    // The group is added only on the first disabling; enabling a button that has none leaves it
    // without.
    if (!group && !on)
        group = gameObject()->AddComponent<Platform::CanvasGroup>();
    if (group)
        group->SetAlpha(on ? 1.0f : kDisabledAlpha);
    Refresh(-1);
}

void ButtonWithIcon::ApplyEntry(Platform::Image* image, const StyleEntry& entry)
{
    if (!image)
        return;
    image->SetColor(entry.Tint);
    // An entry without a sprite changes just the tint and keeps the sprite already shown.
    if (entry.Sprite)
        image->SetSprite(entry.Sprite);
}

void ButtonWithIcon::Refresh(int /*oldState*/)
{
    const StateFlag s = GetDominantState();
    ApplyEntry(m_Background.get(), m_ButtonStyle[s]);
    const StateFlag m = GetDominantModifier();
    // Drawn second so that the modifier's tint replaces the base one. Its sprite does so only if
    // it has one.
    if (m != StateFlag::NORMAL)
        ApplyEntry(m_Background.get(), m_ButtonStyle[m]);

    // A base state's icon colours win over the modifier's: SELECTED with PRESSED uses SELECTED's,
    // while PRESSED alone uses its own. If the chosen entry has no additional colours, both icons
    // stay as they were.
    const StyleEntry& icons = s != StateFlag::NORMAL ? m_ButtonStyle[s] : m_ButtonStyle[m];
    if (icons.Additional.empty())
        return;
    const bool pressed = m == StateFlag::PRESSED;
    if (Platform::Image* on = m_On.get())
    {
        on->SetEnabled(pressed);
        on->SetColor(icons.Additional.front());
    }
    if (Platform::Image* off = m_Off.get())
    {
        off->SetEnabled(!pressed);
        off->SetColor(icons.Additional.front());
    }
}

void ButtonWithIcon::AdjustToSize(float size)
{
    // A size of 48 gives font size 32, and 50 gives 33.
    if (Platform::Text* label = m_Label.get())
        label->SetFontSize(static_cast<int>(std::lround(size / 3 * 2)));
}

} // namespace Sudoku
