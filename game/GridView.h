#pragma once
// GridView: the 9 x 9 board of the in-game screen. It owns the 81 cell views,
// binds them to the GridData of the game being played, shows the selected
// cell with its row, column and block and every cell holding the selected
// digit, recomputes candidates and digit counts after every change and
// announces them as "GridDataChanged" (argument: this GridView*), validates
// values and notes on request, draws issue and hint outlines, and plays the
// start animation. It holds no game rules and never changes game state.
//
// Life: Init once (a second call is logged and ignored), then per game
// LoadGame, any number of GridDataChanged, SaveGame on each save.
//
// Events listened to, in this order: "GridCellValueChanged",
// "GridCellNotesChanged" (both: GridDataChanged), "GridCellSelected"
// (CellView* or none), "NumPadButtonSelected" (NumPadItem* or none). An
// argument of another type is logged and ignored.
//
// Layers (children of the grid object, drawn in this order): "Cells",
// "GridOutline", "GridIssues", "ActionIssues", "ValidationIssues",
// "HintOutlineContainer", "HintRevealOutlineContainer",
// "GridSelectionContainer"; cells are "Cells/Cell[r][c]". Outlines are
// children of a layer until it is cleared; a cleared layer's children are
// deactivated at once and destroyed at the end of the frame, so walkers skip
// IsDestroyRequested() ones.
//
// Layout (LayoutGrid(w, h), s = min(w, h), nothing when s <= 16):
//   H = ceil(s / 320 * highlight), G = ceil(grid), B = ceil(s / 320 * block),
//   C = ceil(cell); block = floor((s - 2G - 2B) / 3); S = floor((block - 2C) / 3);
//   L = 6C + 9S + 2B; every layer (2G + L) square, centred.
// Rectangles are measured from the top-left of the cells layer, y down; line
// renderers take points from their lower-left, y up.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/CellView.h"
#include "game/GridStyle.h"
#include "platform/core/Signal.h"
#include "platform/motion/Animator.h"
#include "platform/ui/RectTransform.h"
#include "sudoku/GridData.h"
#include "sudoku/GridIssues.h"
#include "sudoku/GridValidators.h"

namespace Platform
{
class UILineRenderer;
}

namespace Sudoku
{

class Game;
class GridCellIssue;
class NumPadItem;

class GridView : public Platform::UIBehaviour, public Platform::IAnimationEventReceiver
{
  public:
    static constexpr int kSdkuGridSize = 9;
    static constexpr int kDim = 9;
    static constexpr int kTot = 81;
    static constexpr int kOrd = 3;
    static constexpr const char* kLogChannel = "GridView";
    // Template names the grid instantiates.
    static constexpr const char* kCellTemplate = "GridCell";
    static constexpr const char* kOutlineTemplate = "GridHighlightOutline";
    static constexpr const char* kValidationOutlineTemplate = "ValidationOutline";

    // A cell (row, column) or a block (block row, block column).
    struct Coord
    {
        int r = 0;
        int c = 0;
        int row() const { return r; }
        int column() const { return c; }
    };

    // Listeners, layers, validators and the 81 cells. Once.
    void Init();
    bool initialised() const { return m_Initialised; }

    // Builds the grid of a game (its puzzle and saved values and notes) and
    // shows it. A game without a puzzle is logged and changes nothing.
    void LoadGame(Game& game);
    // Writes the grid's values and notes into the game record.
    void SaveGame(Game& game) const;
    // Binds another grid (reset, last valid grid, solver view).
    void ForceOverrideGridData(std::shared_ptr<GridData> grid) { ApplyGridData(std::move(grid)); }
    void ApplyGridData(std::shared_ptr<GridData> grid);
    // Candidates, exclusives and counts recomputed, every cell refreshed,
    // then DataChanged raised.
    void GridDataChanged();
    // Raised at the end of every GridDataChanged, with the grid.
    Platform::Signal<GridView*>& DataChanged() { return m_DataChanged; }

    // Entry n of the counts (0: empty cells; n: cells holding n), else -1.
    int GetCountForNumber(int number) const;
    CellView* operator()(int row, int column) const { return m_Cells[row][column]; }
    CellView* Item(int row, int column) const { return m_Cells[row][column]; }
    const std::shared_ptr<GridData>& gridData() const { return m_GridData; }
    const GridStyle& Style() const { return *m_GridStyle; }
    void SetStyle(std::shared_ptr<GridStyle> style) { m_GridStyle = std::move(style); }

    GridIssues Validate(GridValidators::Level level, bool values, bool notes);
    GridIssues ValidateNotes(GridValidators::Level level);
    GridIssues ValidateValues(GridValidators::Level level);

    // The selected cell: its row, column and block, its digit everywhere
    // and its outline (nullptr: clears all of it).
    void ShowSelection(CellView* cell);
    // The selected pad digit shown everywhere (nullptr or the eraser: none).
    void ShowSelectedDigit(NumPadItem* item);
    void HighlightCell(CellView* cell);
    void OnPointerEnterCell(CellView* cell);
    void OnPointerExitCell(CellView* cell);
    void OnPointerDragCell(CellView* /*cell*/) {}
    void OnPointerDropCell(CellView* /*cell*/) {}

    // Start animation: the animator's bool "Play"; its clip's end event
    // calls OnAnimationFinished, which runs the stored callback.
    void PlayGameStartAnimation(std::function<void()> callback);
    void ResetGameStartAnimation();
    void OnAnimationFinished();
    void OnAnimationEvent(const Platform::AnimationEvent& event) override;

    void ClearHighlightedCells(int flag);
    void AddFlagToRow(int row, int flag);
    void AddFlagToColumn(int column, int flag);
    void AddFlagToBlock(Coord block, int flag);
    void HighlightCellsInRow(int row) { AddFlagToRow(row, CellView::HIGHLIGHTED_REGION); }
    void HighlightCellsInColumn(int column) { AddFlagToColumn(column, CellView::HIGHLIGHTED_REGION); }
    void HighlightCellsInBlock(Coord block) { AddFlagToBlock(block, CellView::HIGHLIGHTED_REGION); }
    void InvalidCellsInRow(int row) { AddFlagToRow(row, CellView::INVALID_REGION); }
    void InvalidCellsInColumn(int column) { AddFlagToColumn(column, CellView::INVALID_REGION); }
    void InvalidCellsInBlock(Coord block) { AddFlagToBlock(block, CellView::INVALID_REGION); }
    // Forgets the cells and destroys the cells and grid-line layers' children.
    void ClearGrid();

    // ---- layout ----
    void LayoutGrid(float width, float height);
    Platform::Rect GetCellRect(int row, int column) const;
    Platform::Rect GetRowRect(int row) const;
    Platform::Rect GetColRect(int column) const;
    Platform::Rect GetBlockRect(int blockRow, int blockColumn) const;
    Platform::Rect GetGridRect() const;

    // ---- marking ----
    void VisualiseActionIssues(const GridIssues& issues);
    void VisualiseGridIssues(const GridIssues& issues);
    void VisualiseValidationIssues(const GridIssues& issues, bool startTransparent);
    void VisualiseHintOutlines(const GridIssues& issues, bool isFocus, bool startTransparent);
    void MarkGridValid();
    void MarkGridInvalid(bool clearIssues);
    void MarkCellInvalid(Platform::GameObject* layer, Coord cell, Platform::Color colour);
    void MarkRowInvalid(Platform::GameObject* layer, int row, Platform::Color colour);
    void MarkColumnInvalid(Platform::GameObject* layer, int column, Platform::Color colour);
    void MarkBlockInvalid(Platform::GameObject* layer, Coord block, Platform::Color colour);
    void MarkCellNoteInvalid(Platform::GameObject* layer, const GridCellIssue& issue, Platform::Color colour);
    void ClearHintOutlines();
    void ClearHintRevealOutlines();
    void ClearGridIssues();
    void ClearValidationIssues();
    void ClearGridSelection();
    void ClearActionIssues();
    void ClearAllIssues();
    // One highlight outline of a rectangle in a layer (the selection uses it).
    Platform::UILineRenderer* OutlineRect(Platform::GameObject* layer, const Platform::Rect& rect,
                                          Platform::Color colour, bool validation = false);

    // ---- layers and sizes (read by the hint animator, the screen and tests) ----
    Platform::GameObject* cellsLayer() const { return m_CellContainer; }
    Platform::GameObject* gridOutlineLayer() const { return m_GridOutlineContainer; }
    Platform::GameObject* gridIssuesLayer() const { return m_GridIssuesContainer; }
    Platform::GameObject* actionIssuesLayer() const { return m_ActionIssuesContainer; }
    Platform::GameObject* validationIssuesLayer() const { return m_ValidationIssuesContainer; }
    Platform::GameObject* selectionLayer() const { return m_GridSelectionContainer; }
    Platform::GameObject* hintsLayer() const { return m_HintsOutlineContainer; }
    Platform::GameObject* hintRevealLayer() const { return m_HintRevealOutlineContainer; }
    Platform::GameObject* notesParent() const { return m_NotesParent; }
    Platform::GameObject* notesAnimParent() const { return m_NotesAnimParent; }
    // Children of a layer that are not being destroyed.
    static std::vector<Platform::GameObject*> LiveChildren(const Platform::GameObject* layer);

    float gridOutlineSize() const { return m_GridOutlineSize; }
    float blockOutlineSize() const { return m_BlockOutlineSize; }
    float cellOutlineSize() const { return m_CellOutlineSize; }
    float cellSize() const { return m_CellSize; }
    float gridLineLength() const { return m_GridLineLength; }
    float outlineHighlightThickness() const { return m_OutlineHighlightThickness; }
    const std::array<float, 2>& gridLines() const { return m_GridLines; }
    const std::array<float, 6>& cellLines() const { return m_CellLines; }
    const std::array<float, 2>& blockLines() const { return m_BlockLines; }
    Platform::UILineRenderer* gridOutlineRenderer() const { return m_GridOutlineRenderer; }
    Platform::UILineRenderer* blockOutlineRenderer() const { return m_BlockOutlineRenderer; }
    Platform::UILineRenderer* cellOutlineRenderer() const { return m_CellOutlineRenderer; }
    Platform::Color gridOutlineColour() const { return m_GridOutlineColour; }
    void SetGridOutlineColour(Platform::Color c) { m_GridOutlineColour = c; }

  private:
    void CreateCells();
    void HighlightNumberEverywhere(int number);
    void VisualiseIssues(Platform::GameObject* layer, const GridIssues& issues, Platform::Color colour);
    void OutlineGrid(Platform::GameObject* layer, Platform::Color colour, bool validation);
    Platform::UILineRenderer* CreateNewOutline(Platform::GameObject* layer, bool validation);
    Platform::UILineRenderer* GridLineRenderer(const char* name, float inset);
    void BuildGridLines();
    static void ClearLayer(Platform::GameObject* layer);
    Platform::GameObject* Layer(const char* name) const;

    bool m_Initialised = false;
    std::shared_ptr<GridStyle> m_GridStyle = std::make_shared<GridStyle>();
    std::shared_ptr<GridData> m_GridData;
    Platform::GameObject* m_CellContainer = nullptr;
    Platform::GameObject* m_GridOutlineContainer = nullptr;
    Platform::GameObject* m_GridIssuesContainer = nullptr;
    Platform::GameObject* m_ActionIssuesContainer = nullptr;
    Platform::GameObject* m_ValidationIssuesContainer = nullptr;
    Platform::GameObject* m_GridSelectionContainer = nullptr;
    Platform::GameObject* m_HintsOutlineContainer = nullptr;
    Platform::GameObject* m_HintRevealOutlineContainer = nullptr;
    Platform::GameObject* m_NotesParent = nullptr;
    Platform::GameObject* m_NotesAnimParent = nullptr;
    std::array<int, 10> m_NumberCount{};
    std::array<std::array<CellView*, 9>, 9> m_Cells{};

    float m_GridOutlineSize = 0;
    float m_BlockOutlineSize = 0;
    float m_CellOutlineSize = 0;
    Platform::Color m_GridOutlineColour = Platform::Color::FromBytes(68, 68, 68);
    float m_GridOffsetX = 0;
    float m_GridOffsetY = 0;
    float m_BlockOffsetX = 0;
    float m_BlockOffsetY = 0;
    float m_CellOffsetX = 0;
    float m_CellOffsetY = 0;
    float m_GridLineLength = 0;
    float m_GridBlockLineLength = 0;
    float m_GridCellLineLength = 0;
    float m_CellSize = 0;
    float m_OutlineHighlightThickness = 0;
    Platform::UILineRenderer* m_GridOutlineRenderer = nullptr;
    Platform::UILineRenderer* m_BlockOutlineRenderer = nullptr;
    Platform::UILineRenderer* m_CellOutlineRenderer = nullptr;
    std::array<float, 2> m_GridLines{};
    std::array<float, 6> m_CellLines{};
    std::array<float, 2> m_BlockLines{};

    std::function<void()> m_AnimationFinishedCallback;
    Platform::Signal<GridView*> m_DataChanged;
};

} // namespace Sudoku
