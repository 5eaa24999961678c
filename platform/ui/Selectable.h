#pragma once
// Interactive widgets: the selectable base (interactable flag, colour or
// sprite transitions by state), buttons, toggles with groups, and sliders.
//
// A selectable is interactable when its own flag is on and every canvas group
// above it is interactable. Its state is Disabled when not interactable, else
// Pressed while a pointer is down on it, else Selected while it is the event
// system's selected object, else Highlighted while a pointer is over it, else
// Normal. ColorTint cross-fades the target graphic's tint; SpriteSwap shows
// the state's sprite on the target image.

#include "platform/ui/EventData.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIEvent.h"

#include <functional>
#include <vector>

namespace Platform
{

class Image;
class ToggleGroup;

struct ColorBlock
{
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState
{
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler
{
  public:
    enum class Transition
    {
        None,
        ColorTint,
        SpriteSwap
    };
    enum class SelectionState
    {
        Normal,
        Highlighted,
        Pressed,
        Selected,
        Disabled
    };

    bool interactable() const { return m_Interactable; }
    virtual void SetInteractable(bool on);
    bool IsInteractable() const;
    Transition transition() const { return m_Transition; }
    void SetTransition(Transition t);
    const ColorBlock& colors() const { return m_Colors; }
    void SetColors(const ColorBlock& c);
    const SpriteState& spriteState() const { return m_SpriteState; }
    void SetSpriteState(const SpriteState& s);
    // The graphic transitions act on (defaults to a graphic on the object).
    Graphic* targetGraphic() const { return m_TargetGraphic.get(); }
    void SetTargetGraphic(Graphic* g);
    // The target graphic as an image (null when it is not one).
    Image* image() const;

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return m_PointerInside; }
    bool isPointerDown() const { return m_PointerDown; }
    bool hasSelection() const { return m_HasSelection; }
    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& d) override;
    void OnPointerUp(PointerEventData& d) override;
    void OnPointerEnter(PointerEventData& d) override;
    void OnPointerExit(PointerEventData& d) override;
    void OnSelect(BaseEventData& d) override;
    void OnDeselect(BaseEventData& d) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    void EvaluateAndTransition(bool instant);
    virtual void DoStateTransition(SelectionState state, bool instant);

  private:
    bool m_Interactable = true;
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors;
    SpriteState m_SpriteState;
    Ref<Graphic> m_TargetGraphic;
    bool m_PointerInside = false;
    bool m_PointerDown = false;
    bool m_HasSelection = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler
{
  public:
    UIEvent<>& onClick() { return m_OnClick; }
    // Clicks as the pointer would (when active and interactable).
    void Press();

    // The sound this button asks for on a click (-1: the default click
    // sound). The hook, set by the audio layer, is called before the
    // listeners on every accepted click.
    int clickSound() const { return m_ClickSound; }
    void SetClickSound(int sound) { m_ClickSound = sound; }
    static void SetClickSoundHook(std::function<void(Button&)> hook);

    void OnPointerClick(PointerEventData& d) override;
    void OnSubmit(BaseEventData& d) override;

  private:
    UIEvent<> m_OnClick;
    int m_ClickSound = -1;
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler
{
  public:
    enum class ToggleTransition
    {
        None,
        Fade
    };

    bool isOn() const { return m_IsOn; }
    // Sets the value and raises onValueChanged when it changed.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return m_Group.get(); }
    void SetGroup(ToggleGroup* g);
    // The checkmark shown while on.
    Graphic* graphic() const { return m_Graphic.get(); }
    void SetGraphic(Graphic* g);
    ToggleTransition toggleTransition() const { return m_ToggleTransition; }
    void SetToggleTransition(ToggleTransition t) { m_ToggleTransition = t; }
    UIEvent<bool>& onValueChanged() { return m_OnValueChanged; }

    void OnPointerClick(PointerEventData& d) override;
    void OnSubmit(BaseEventData& d) override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void InternalToggle();
    void PlayEffect(bool instant);
    bool m_IsOn = false;
    Ref<ToggleGroup> m_Group;
    Ref<Graphic> m_Graphic;
    ToggleTransition m_ToggleTransition = ToggleTransition::Fade;
    UIEvent<bool> m_OnValueChanged;
};

// At most one toggle of the group is on (exactly one unless switching off is
// allowed).
class ToggleGroup : public UIBehaviour
{
  public:
    bool allowSwitchOff() const { return m_AllowSwitchOff; }
    void SetAllowSwitchOff(bool v) { m_AllowSwitchOff = v; }
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Turns every other toggle off.
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Turns the first toggle on when none is and switching off is not allowed.
    void EnsureValidState();
    void Start() override { EnsureValidState(); }

  private:
    std::vector<Ref<Toggle>> m_Toggles;
    bool m_AllowSwitchOff = false;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler
{
  public:
    enum class Direction
    {
        LeftToRight,
        RightToLeft,
        BottomToTop,
        TopToBottom
    };

    float minValue() const { return m_Min; }
    float maxValue() const { return m_Max; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    // Values are rounded to whole numbers (halves to even) when set.
    bool wholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool v);
    float value() const { return m_Value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    Direction direction() const { return m_Direction; }
    void SetDirection(Direction d);
    // The fill (sized along the axis by the value) and the handle (placed).
    RectTransform* fillRect() const { return m_FillRect.get(); }
    void SetFillRect(RectTransform* rt);
    RectTransform* handleRect() const { return m_HandleRect.get(); }
    void SetHandleRect(RectTransform* rt);
    UIEvent<float>& onValueChanged() { return m_OnValueChanged; }

    void OnPointerDown(PointerEventData& d) override;
    void OnDrag(PointerEventData& d) override;
    void OnInitializePotentialDrag(PointerEventData& d) override { d.useDragThreshold = false; }
    void OnEnable() override;

  protected:
    virtual void Set(float input, bool sendCallback);
    float ClampValue(float v) const;
    void UpdateVisuals();

  private:
    void UpdateDrag(const PointerEventData& d);
    int axis() const
    {
        return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1;
    }
    bool reverse() const
    {
        return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
    }
    float m_Min = 0;
    float m_Max = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    Direction m_Direction = Direction::LeftToRight;
    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    UIEvent<float> m_OnValueChanged;
};

} // namespace Platform
