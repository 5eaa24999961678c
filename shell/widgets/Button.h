#pragma once
// The app's own buttons (not the toolkit's Platform::Button).
//
// Button: an abstract button with a set of state flags and a table of
// styles per state; subclasses decide how a state is drawn. Flags 1 to 4
// are base states (DISABLED, HIGHLIGHTED, HIGHLIGHTED1, SELECTED), 5 and 6
// modifiers drawn over the base state (OVER, PRESSED). The flag set is a
// 32-bit integer in which flag f is bit f - 1 (NORMAL is the empty set):
//
//   bit  5       4      3     2      1      0
//        PRESSED OVER   SEL   HIGH1  HIGH   DISABLED
//
// The dominant state is the highest base flag set (SELECTED over
// HIGHLIGHTED1 over HIGHLIGHTED over DISABLED), else NORMAL; the dominant
// modifier is PRESSED, else OVER, else NORMAL (0). Flags outside 1..6 are
// ignored by AddFlag/RemoveFlag and never reported by HasFlag.
//
// ButtonWithIcon draws its background with the style of the dominant state,
// then of the dominant modifier over it; when the icons' style has
// additional colours, the child "On" shows exactly while PRESSED and "Off"
// otherwise, both tinted with the first additional colour. A click (while
// interactable) plays SoundButtonPress and raises onClick().

#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

#include <array>
#include <memory>
#include <vector>

namespace Sudoku
{

class Button : public Platform::UIBehaviour
{
  public:
    enum class StateFlag : int
    {
        NONE = 0,
        NORMAL = 0,
        DISABLED = 1,
        HIGHLIGHTED = 2,
        HIGHLIGHTED1 = 3,
        SELECTED = 4,
        MODIFIERS = 5,
        OVER = 5,
        PRESSED = 6,
        NUM = 7,
        BASE_MASK = 3,
        MODIFIER_MASK = -4
    };

    struct StyleEntry
    {
        Platform::Color Tint = Platform::Color::white();
        std::shared_ptr<Platform::Sprite> Sprite;
        float Scale = 1;
        Platform::Color TextColour = Platform::Color::white();
        // The first colour tints the "On" and "Off" icons.
        std::vector<Platform::Color> Additional;
    };

    struct ButtonStyle
    {
        StyleEntry NORMAL, SELECTED, HIGHLIGHTED, HIGHLIGHTED1, OVER, PRESSED, DISABLED;
        // The entry of a state (slots 0 NORMAL ... 6 PRESSED); NORMAL's for
        // anything else.
        const StyleEntry& operator[](StateFlag state) const;
        StyleEntry& operator[](StateFlag state);
    };

    static constexpr float kDefaultTransitionDuration = 0.1f;

    void AddFlag(StateFlag flag);
    void RemoveFlag(StateFlag flag);
    void ClearFlags();
    bool HasFlag(StateFlag flag) const;
    int stateFlags() const { return m_StateFlags; }

    StateFlag GetDominantState() const { return GetDominantState(m_StateFlags); }
    StateFlag GetDominantModifier() const { return GetDominantModifier(m_StateFlags); }
    static StateFlag GetDominantState(int flags);
    static StateFlag GetDominantModifier(int flags);
    // The bit of a flag in a set (0 for flags outside 1..6).
    static int Bit(StateFlag flag);

    virtual bool interactable() const { return m_Interactable; }
    virtual void SetInteractable(bool on) { m_Interactable = on; }
    virtual void Init() {}
    virtual void Refresh(int oldState) = 0;
    virtual void AdjustToSize(float size) = 0;

    ButtonStyle& buttonStyle() { return m_ButtonStyle; }
    const ButtonStyle& buttonStyle() const { return m_ButtonStyle; }
    void SetButtonStyle(const ButtonStyle& style) { m_ButtonStyle = style; }
    Platform::Graphic* targetGraphic() const { return m_TargetGraphic.get(); }
    void SetTargetGraphic(Platform::Graphic* g) { m_TargetGraphic = g; }
    Platform::Text* styleText() const { return m_StyleText.get(); }
    void SetStyleText(Platform::Text* t) { m_StyleText = t; }
    float transitionDuration() const { return m_TransitionDuration; }

  protected:
    Platform::Ref<Platform::Text> m_StyleText;
    bool m_Interactable = true;
    Platform::Ref<Platform::Graphic> m_TargetGraphic;
    float m_TransitionDuration = kDefaultTransitionDuration;
    ButtonStyle m_ButtonStyle;
    int m_StateFlags = 0;
};

class ButtonWithIcon : public Button
{
  public:
    void Awake() override;

    // Finds its parts (own image, first label below, children "On" and
    // "Off"), hooks its pointer trigger and refreshes.
    void Init() override;
    void SetInteractable(bool on) override;
    void Refresh(int oldState) override;
    // The label's font size becomes size / 3 * 2, rounded.
    void AdjustToSize(float size) override;

    void OnPointerEnter(Platform::PointerEventData&) {}
    void OnPointerExit(Platform::PointerEventData&) {}
    void OnPointerDown(Platform::PointerEventData& data);
    void OnPointerUp(Platform::PointerEventData& data);
    void OnPointerClick(Platform::PointerEventData& data);

    // Raised on each click while interactable.
    Platform::UIEvent<>& onClick() { return m_OnClick; }

    Platform::Image* background() const { return m_Background.get(); }
    Platform::Image* onIcon() const { return m_On.get(); }
    Platform::Image* offIcon() const { return m_Off.get(); }
    Platform::Text* label() const { return m_Label.get(); }

  private:
    static void ApplyEntry(Platform::Image* image, const StyleEntry& entry);
    bool m_Initialised = false;
    Platform::Ref<Platform::Image> m_Background;
    Platform::Ref<Platform::Image> m_On;
    Platform::Ref<Platform::Image> m_Off;
    Platform::Ref<Platform::Text> m_Label;
    Platform::UIEvent<> m_OnClick;
};

} // namespace Sudoku
