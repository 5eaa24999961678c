#pragma once
// One square of the grid (CellView) and its nine pencil-note marks
// (CellNoteView).
//
// A cell shows the digit of its CellData, or the notes as a 3 x 3 pattern of
// marks (digits 1-3 on the top row, 7-9 on the bottom). Its look is chosen by
// state flags: flag n is bit n - 1 of a 32-bit word; the dominant state is
// the highest set flag among 1 to 8 (SELECTED beats INVALID_REGION beats
// HIGHLIGHTED_NUMBER ...). OVER and PRESSED are kept but pick no style.
// Flags outside 1 to 31 are ignored (HasFlag answers false for them). A look
// change is a 0.1 s fade (InOutBounce) from the colours the view has to the
// entry's; an old-flags value of -1 applies the look at once. Only the last
// fade step (t = 1) is exact.
//
// Note marks: flags NORMAL 0, HIGHLIGHTED 1, SELECTED 2, INVALID 3,
// HIGHLIGHT_STRATEGY_USED 4, HIGHLIGHT_STRATEGY_REMOVE 5, DISABLED 6; the
// highest set one wins (DISABLED beats everything, and so does -1). A mark
// whose dominant state is DISABLED is inactive.
//
// The cell never validates or changes the game: a tap raises Clicked (the
// game controller listens). Its pointer operations are bound by the cell
// template's event trigger.
//
// Template children: "Highlight" (image), "Flash" (image), "Label" (text),
// "Notes" with "1" to "9" (each a CellNoteView with an image and a text).

#include <array>
#include <cstdint>

#include "game/StyleEntry.h"
#include "platform/core/Math.h"
#include "platform/core/Signal.h"
#include "platform/ui/RectTransform.h"

namespace Platform
{
class Image;
class Text;
} // namespace Platform

namespace Sudoku
{

class CellData;
class CellView;
class GridView;

class CellNoteView : public Platform::UIBehaviour
{
  public:
    enum StateFlag : int
    {
        NORMAL = 0,
        HIGHLIGHTED = 1,
        SELECTED = 2,
        INVALID = 3,
        HIGHLIGHT_STRATEGY_USED = 4,
        HIGHLIGHT_STRATEGY_REMOVE = 5,
        DISABLED = 6,
        NUM = 7
    };

    struct Style
    {
        StyleEntry NORMAL;
        StyleEntry HIGHLIGHTED;
        StyleEntry SELECTED;
        StyleEntry HIGHLIGHT_STRATEGY_USED;
        StyleEntry HIGHLIGHT_STRATEGY_REMOVE;
        StyleEntry INVALID;
        StyleEntry DISABLED;

        // The entry of a flag value (0 to 6); NORMAL for any other.
        const StyleEntry& Get(int flag) const;
    };

    void Init(CellView* owner, int value);
    void AddFlag(int flag, bool immediate);
    void RemoveFlag(int flag, bool immediate);
    bool HasFlag(int flag) const;
    // old: the owner's previous flags, -1 to apply the look at once.
    void Refresh(int old);
    int GetDominantState() const { return GetDominantState(m_StateFlags); }
    static int GetDominantState(std::int32_t flags);
    void AdjustToSize(float size);

    std::int32_t stateFlags() const { return m_StateFlags; }
    int value() const { return m_Value; }
    CellView* cell() const { return m_Cell; }
    Platform::Text* label() const { return m_Label; }
    Platform::Image* background() const { return m_Background; }

  private:
    void StateChange(std::int32_t old);
    void SetBit(int flag, bool on);
    const Style* style() const;

    std::int32_t m_StateFlags = 0;
    CellView* m_Cell = nullptr;
    Platform::Text* m_Label = nullptr;
    Platform::Image* m_Background = nullptr;
    int m_Value = 0;
    int m_Transition = 0;
};

class CellView : public Platform::UIBehaviour
{
  public:
    enum StateFlag : int
    {
        NORMAL = 0,
        NONE = 0,
        DISABLED = 1,
        HIGHLIGHTED_HINT_REVEALED = 2,
        HIGHLIGHTED_HINT_FOCUS_USED = 3,
        HIGHLIGHTED_HINT_FOCUS_MODIFY = 4,
        HIGHLIGHTED_REGION = 5,
        HIGHLIGHTED_NUMBER = 6,
        INVALID_REGION = 7,
        SELECTED = 8,
        OVER = 9,
        MODIFIERS = 9,
        PRESSED = 10,
        NUM = 11,
        HINT_MASK = 7,
        BASE_MASK = 15,
        MODIFIER_MASK = -16
    };

    enum class Type : int
    {
        TYPE_STATIC = 0,
        TYPE_DYNAMIC = 1,
        TYPE_NUM_TYPES = 2
    };

    struct CellStyle
    {
        StyleEntry NORMAL;
        StyleEntry SELECTED;
        StyleEntry HIGHLIGHTED_NUMBER;
        StyleEntry HIGHLIGHTED_REGION;
        StyleEntry INVALID_REGION;
        StyleEntry HIGHLIGHTED_HINT_REVEALED;
        StyleEntry HIGHLIGHTED_HINT_FOCUS_USED;
        StyleEntry HIGHLIGHTED_HINT_FOCUS_MODIFY;
        StyleEntry OVER;
        StyleEntry PRESSED;
        StyleEntry DISABLED;

        // The entry of a flag value (0 to 10); NORMAL for any other.
        const StyleEntry& Get(int flag) const;
    };

    static constexpr float kDefaultTransitionDuration = 0.1f;

    // Called by the grid view when it creates its cells.
    void Init(GridView* grid, int row, int col);
    // Binds the model cell (nullptr: none); resets the flags and the style.
    void LinkCellData(CellData* data);

    int number() const;
    std::uint32_t notes() const;
    CellData* cellData() const { return m_CellData; }
    int row() const { return m_Row; }
    int column() const { return m_Col; }
    GridView* grid() const { return m_Grid; }
    const std::array<CellNoteView*, 9>& notesView() const { return m_Notes; }
    Platform::GameObject* NotesContainer() const { return m_NotesContainer; }
    std::int32_t stateFlags() const { return m_StateFlags; }
    Type type() const { return m_Type; }
    float transitionDuration() const { return m_TransitionDuration; }
    void SetTransitionDuration(float seconds) { m_TransitionDuration = seconds; }
    Platform::Text* label() const { return m_Label; }
    Platform::Image* background() const { return m_Background; }
    const CellStyle* cellStyle() const { return m_CellStyle; }

    bool IsEditable() const { return m_Type == Type::TYPE_DYNAMIC; }
    bool IsEmpty() const;
    // Store into the cell data (nothing without one); no refresh.
    void SetNumber(int digit);
    void ClearNumber() { SetNumber(0); }
    void SetNotes(std::uint32_t notes);

    void AddFlag(int flag);
    void RemoveFlag(int flag);
    void ClearFlags();
    void ClearModifiers();
    bool HasFlag(int flag) const;
    int GetDominantState() const { return GetDominantState(m_StateFlags); }
    static int GetDominantState(std::int32_t flags);
    int GetDominantModifier() const { return GetDominantModifier(m_StateFlags); }
    static int GetDominantModifier(std::int32_t flags);

    // old: the previous flags (0: a plain refresh; -1: the look at once).
    void Refresh(int old = 0);
    void ClearNotes(bool immediate);
    // The cell becomes a given showing its solution.
    void Reveal();
    // The settings profile's note highlighting decides how empty cells show
    // the digit (see HighlightNumber in the grid view).
    void HighlightNumber(int digit);
    void InvalidNumber(int digit);
    // Places the cell on rect (x, y from the cells layer's top-left, y down).
    void Adjust(const Platform::Rect& rect);
    void AdjustToSize(float /*size*/) {}

    // Raised by a tap on the cell, with the cell.
    Platform::Signal<CellView*>& Clicked() { return m_Clicked; }

    // Pointer operations (bound by the template's event trigger).
    void OnPointerEnter();
    void OnPointerExit();
    void OnPointerDown();
    void OnPointerUp() {}
    void OnPointerClick();
    void OnPointerDrag();
    void OnPointerDrop();

    void Update() override;

  private:
    void ApplyStyle(bool immediate);
    void MarkNumber(int digit, int cellFlag, int noteFlag);
    void SetBit(int flag, bool on);

    const CellStyle* m_CellStyle = nullptr;
    float m_TransitionDuration = kDefaultTransitionDuration;
    int m_Row = 0;
    int m_Col = 0;
    GridView* m_Grid = nullptr;
    bool m_Refresh = false;
    Type m_Type = Type::TYPE_DYNAMIC;
    Platform::Image* m_Background = nullptr;
    Platform::Image* m_Overlay = nullptr;
    Platform::GameObject* m_NotesContainer = nullptr;
    std::array<CellNoteView*, 9> m_Notes{};
    Platform::Text* m_Label = nullptr;
    int m_Transition = 0;
    CellData* m_CellData = nullptr;
    std::int32_t m_StateFlags = 0;
    Platform::Signal<CellView*> m_Clicked;
};

} // namespace Sudoku
