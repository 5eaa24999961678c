/*
 * Packs player changes into objects that ask the game controller to apply a change or take it
 * back. What Undo needs is captured in the constructors, so an action must be built before its
 * change is made.
 */
#include "game/GameActions.h"

#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GridView.h"
#include "game/NumPadItem.h"

namespace Sudoku
{

NumPadButtonSelectedAction::NumPadButtonSelectedAction(GameController* controller, NumPadItem* item)
    : GameControllerAction(controller),
      m_OriginalSelectedButton(controller ? controller->selectedNumPadButton() : nullptr),
      m_NewSelectedButton(item)
{
}

void NumPadButtonSelectedAction::Do()
{
    if (m_GameController)
        m_GameController->NumPadButtonSelected(m_NewSelectedButton.get());
}

void NumPadButtonSelectedAction::Undo()
{
    // Null when no button was selected at construction, and passed on as it is.
    if (m_GameController)
        m_GameController->NumPadButtonSelected(m_OriginalSelectedButton.get());
}

GridCellAction::GridCellAction(GameController* controller, CellView* cell)
    : GameControllerAction(controller), m_Cell(cell)
{
}

CellView* GridCellAction::cell() const
{
    return m_Cell.get();
}

GridCellSelectedAction::GridCellSelectedAction(GameController* controller, CellView* cell)
    : GridCellAction(controller, cell),
      m_OriginalSelectedCell(controller ? controller->selectedCell() : nullptr)
{
}

void GridCellSelectedAction::Do()
{
    // The cell is not tested here, so the controller can receive null; the fill and note actions
    // skip the call instead.
    if (m_GameController)
        m_GameController->GridCellSelected(m_Cell.get());
}

void GridCellSelectedAction::Undo()
{
    if (m_GameController)
        m_GameController->GridCellSelected(m_OriginalSelectedCell.get());
}

// The old digit is read from the cell, but the notes are the caller's copy and must predate Do.
GridCellFillAction::GridCellFillAction(GameController* controller, CellView* cell, int value,
                                       std::vector<std::uint16_t> notes)
    : GridCellAction(controller, cell), m_OriginalValue(cell ? cell->number() : 0), m_NewValue(value),
      m_Notes(std::move(notes))
{
}

void GridCellFillAction::Do()
{
    if (m_GameController && m_Cell)
        m_GameController->SetCellValue(m_Cell.get(), m_NewValue);
}

void GridCellFillAction::Undo()
{
    CellView* view = m_Cell.get();
    if (!m_GameController || !view)
        return;
    // Notes are in row order: i = 40 is row 4, column 4. A list of another length is ignored and
    // only the digit returns.
    if (GridView* grid = view->grid(); grid && m_Notes.size() == 81)
        for (int i = 0; i < 81; ++i)
            if (CellView* c = (*grid)(i / 9, i % 9))
                c->SetNotes(m_Notes[static_cast<std::size_t>(i)]);
    // Comes last because SetNotes above stores without a refresh, while the digit goes through the
    // controller.
    m_GameController->SetCellValue(view, m_OriginalValue);
}

GridCellNoteToggleAction::GridCellNoteToggleAction(GameController* controller, CellView* cell,
                                                   std::uint32_t newNotes)
    : GridCellAction(controller, cell), m_OldNotes(cell ? cell->notes() : 0), m_NewNotes(newNotes)
{
}

void GridCellNoteToggleAction::Do()
{
    // Sends the complete new set of notes, not the one that flipped, so Undo needs just the old
    // set.
    if (m_GameController && m_Cell)
        m_GameController->SetCellNotes(m_Cell.get(), m_NewNotes);
}

void GridCellNoteToggleAction::Undo()
{
    if (m_GameController && m_Cell)
        m_GameController->SetCellNotes(m_Cell.get(), m_OldNotes);
}

} // namespace Sudoku
