#pragma once
// The number pad: digit buttons (NumPadItem) that raise Clicked on a tap
// (the eraser raises EraserClicked), show how many cells of the grid they
// follow hold their digit, take a completed look once all nine are placed
// and another style set in pencil mode; the pad (NumPad) shows the
// selection and fill mode the controller hands it; NumPadKeyboard also
// sizes its buttons.
//
// Item flags: SELECTED 1, OVER 2, PRESSED 3 (flag n is bit n - 1; others
// ignored). The dominant state is SELECTED or NORMAL; the style set is chosen
// by the fill mode and `completed`: ink/pencil x incomplete/completed. A look
// change fades (InOutBounce) scale, background tint, label colour, counter
// background (first Additional colour) and counter label alpha; a missing
// counter, counter label or Additional colour skips its part.
//
// Template children of an item: "Label", "Counter", "Counter/CounterLabel"
// (optional), "NumFrame" (shown in pencil mode only). The eraser item (digit
// 0 or 65535) is never taken for a note.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/GameTypes.h"
#include "game/StyleEntry.h"
#include "platform/core/Signal.h"
#include "platform/ui/RectTransform.h"

namespace Platform
{
class Image;
class Text;
class EventTrigger;
} // namespace Platform

namespace Sudoku
{

class CellView;
class FillModeToggle;
class GridView;
class NumPad;

struct NumPadStyle
{
    StyleEntry NORMAL;
    StyleEntry SELECTED;
    StyleEntry OVER;
    StyleEntry PRESSED;
    float transitionDuration = 0.1f;

    // The entry of a flag value (0 to 3); NORMAL for any other.
    const StyleEntry& Get(int flag) const;
};

class NumPadItem : public Platform::UIBehaviour
{
  public:
    enum StateFlag : int
    {
        NORMAL = 0,
        NONE = 0,
        SELECTED = 1,
        OVER = 2,
        MODIFIERS = 2,
        PRESSED = 3,
        NUM = 4,
        BASE_MASK = 1,
        MODIFIER_MASK = -2
    };

    // Finds its parts and hooks its pointer trigger (one, with five
    // entries, however often called).
    virtual void Init();
    // Raised by a tap on a digit (Clicked) or on the eraser (EraserClicked),
    // with the item.
    Platform::Signal<NumPadItem*>& Clicked() { return m_Clicked; }
    Platform::Signal<NumPadItem*>& EraserClicked() { return m_EraserClicked; }
    // The counter follows the grid's changes (connected once; the eraser
    // has no counter and follows nothing).
    virtual void FollowGrid(GridView& grid);
    virtual void Refresh(int old = 0);
    virtual void OnPointerEnter();
    virtual void OnPointerExit();
    virtual void OnPointerDown();
    virtual void OnPointerUp();
    virtual void OnPointerClick();

    void AddFlag(int flag);
    void RemoveFlag(int flag);
    void ClearFlags();
    bool HasFlag(int flag) const;
    int GetDominantState() const;
    int GetDominantModifier() const;
    std::int32_t stateFlags() const { return m_StateFlags; }
    void AdjustToSize(float size);

    int number() const { return m_Number; }
    void SetNumber(int number) { m_Number = number; }
    bool completed() const { return m_Completed; }
    void SetCompleted(bool on) { m_Completed = on; }
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    NumPad* numPad() const { return m_NumPad; }
    void SetNumPad(NumPad* pad) { m_NumPad = pad; }
    int numberCount() const { return m_NumberCount; }

    void SetStyles(std::shared_ptr<NumPadStyle> incomplete, std::shared_ptr<NumPadStyle> completed,
                   std::shared_ptr<NumPadStyle> incompletePencil,
                   std::shared_ptr<NumPadStyle> completedPencil);
    // The set in use for the current fill mode and completion.
    const NumPadStyle* ActiveStyle() const;
    // The look for a fill mode: faded, or at once (the gallery's samples).
    void ApplyLook(FillMode mode, bool immediate);

    Platform::Image* background() const { return m_Background; }
    Platform::Text* label() const { return m_Label; }
    Platform::Text* counterLabel() const { return m_CounterLabel; }
    Platform::Image* counterBackground() const { return m_CounterBackground; }
    Platform::Image* frame() const { return m_Frame; }

    // The counter and the completed look from the grid's digit counts.
    void ShowCount(GridView* grid);

  protected:
    // Gets or adds the pointer trigger and gives it exactly these entries.
    Platform::EventTrigger* HookTrigger(bool withDownUp);
    void SetBit(int flag, bool on);

    bool m_Interactable = true;
    bool m_Completed = false;
    Platform::Image* m_TargetGraphic = nullptr;
    Platform::Image* m_Background = nullptr;
    Platform::Text* m_Label = nullptr;
    Platform::Text* m_CounterLabel = nullptr;
    Platform::Image* m_CounterBackground = nullptr;
    Platform::Image* m_Frame = nullptr;
    std::shared_ptr<NumPadStyle> m_IncompleteNumPadStyle = std::make_shared<NumPadStyle>();
    std::shared_ptr<NumPadStyle> m_CompletedNumPadStyle = std::make_shared<NumPadStyle>();
    std::shared_ptr<NumPadStyle> m_IncompletePencilButtonStyle = std::make_shared<NumPadStyle>();
    std::shared_ptr<NumPadStyle> m_CompletedPencilButtonStyle = std::make_shared<NumPadStyle>();
    NumPad* m_NumPad = nullptr;
    int m_Number = 0;
    int m_NumberCount = 0;
    int m_Transition = 0;
    std::int32_t m_StateFlags = 0;
    Platform::Signal<NumPadItem*> m_Clicked;
    Platform::Signal<NumPadItem*> m_EraserClicked;
};

class NumPad : public Platform::UIBehaviour
{
  public:
    // Every item below gets this pad and its Init. Once.
    void Init();
    // Every item's counter follows the grid.
    void FollowGrid(GridView& grid);
    // What the controller shows: the selected digit (nullptr: none; not in
    // cell-first mode), the selected cell (in pencil mode its notes are
    // marked; nullptr clears the marks; not in number-first mode), the fill
    // mode (every item's look).
    void ShowSelectedDigit(NumPadItem* selected);
    void ShowSelectedCell(CellView* cell);
    void ShowFillMode();
    NumPadItem* GetActiveItem() const { return m_ActiveItem; }
    void ClearActiveItem();
    void OnClearClicked() {}
    void OnEditClicked() {}
    void OnHintClicked() {}
    const std::vector<NumPadItem*>& items() const { return m_Items; }

    bool PERFORM_LAYOUT = false;

  protected:
    std::vector<NumPadItem*> m_Items;
    std::vector<FillModeToggle*> m_FillToggles;
    NumPadItem* m_ActiveItem = nullptr;
    bool m_Initialised = false;
};

// The pad that lays its twelve buttons out in six columns and two rows:
// side a = min(floor((w - 7 hs) / 6), floor((h - 3 vs) / 2)).
class NumPadKeyboard : public NumPad
{
  public:
    NumPadKeyboard() { PERFORM_LAYOUT = true; }
    void OnRectTransformDimensionsChange() override;
    void PerformLayout(float width, float height);
};

// A placeholder pad with no behaviour.
class NumPadPopup : public Platform::Component
{
};

} // namespace Sudoku
