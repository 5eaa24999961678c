#pragma once
// The in-game actions. Every change the player makes goes through one:
// tracked actions (a digit or an erase, a note toggle) enter the game
// controller's undo history; untracked ones (selections) are done and
// forgotten. Actions are held by shared_ptr so that an action that ends the
// game while it runs (and so clears the history) stays alive to its end;
// views are held as Platform::Ref, so an action outliving its cell does
// nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/Object.h"
#include "sudoku/GridIssues.h"

namespace Sudoku
{

class CellView;
class GameController;
class NumPad;
class NumPadItem;

class IAction
{
  public:
    virtual ~IAction() = default;
    virtual bool tracked() const = 0;
    virtual void Do() = 0;
    virtual void Undo() = 0;
};
using ActionPtr = std::shared_ptr<IAction>;

class TrackableAction : public IAction
{
  public:
    explicit TrackableAction(bool tracked) : m_Tracked(tracked) {}
    bool tracked() const override { return m_Tracked; }
    void SetTracked(bool tracked) { m_Tracked = tracked; }

  private:
    bool m_Tracked;
};

// A placeholder slot of the history.
class EmptyAction final : public IAction
{
  public:
    bool tracked() const override { return false; }
    void Do() override {}
    void Undo() override {}
};

// A call with its arguments; its undo restores the controller's selection
// and grid as they were before it ran.
class GameControllerSavedState;
template <class... Args> class GenericAction final : public TrackableAction
{
  public:
    GenericAction(GameController* controller, bool tracked, std::function<void(Args...)> action, Args... args)
        : TrackableAction(tracked), m_GameController(controller), m_Action(std::move(action)),
          m_Params(std::move(args)...)
    {
    }
    void Do() override;
    void Undo() override;

  private:
    GameController* m_GameController;
    std::function<void(Args...)> m_Action;
    std::tuple<Args...> m_Params;
    std::shared_ptr<GameControllerSavedState> m_OriginalState;
};

class NumPadAction : public IAction
{
  public:
    explicit NumPadAction(NumPad* pad) : m_NumPad(pad) {}
    bool tracked() const override { return false; }
    NumPad* numpad() const { return m_NumPad; }

  private:
    NumPad* m_NumPad;
};

class GameControllerAction : public IAction
{
  public:
    explicit GameControllerAction(GameController* controller) : m_GameController(controller) {}
    bool tracked() const override { return false; }
    GameController* gameController() const { return m_GameController; }

  protected:
    GameController* m_GameController;
};

class NumPadButtonSelectedAction final : public GameControllerAction
{
  public:
    NumPadButtonSelectedAction(GameController* controller, NumPadItem* item);
    void Do() override;
    void Undo() override;

  private:
    Platform::Ref<NumPadItem> m_OriginalSelectedButton;
    Platform::Ref<NumPadItem> m_NewSelectedButton;
};

class GridCellAction : public GameControllerAction
{
  public:
    GridCellAction(GameController* controller, CellView* cell);
    CellView* cell() const;

  protected:
    Platform::Ref<CellView> m_Cell;
};

class GridCellSelectedAction final : public GridCellAction
{
  public:
    GridCellSelectedAction(GameController* controller, CellView* cell);
    void Do() override;
    void Undo() override;

  private:
    Platform::Ref<CellView> m_OriginalSelectedCell;
};

// A digit (1 to 9) or an erase (65535) written into a cell; its undo puts
// back the notes of all 81 cells as they were, then the old digit.
class GridCellFillAction final : public GridCellAction
{
  public:
    GridCellFillAction(GameController* controller, CellView* cell, int value,
                       std::vector<std::uint16_t> notes);
    bool tracked() const override { return true; }
    void Do() override;
    void Undo() override;

    const GridIssues& issues() const { return m_Issues; }
    bool valid() const { return m_Issues.Empty(); }
    int number() const { return m_NewValue; }
    const std::vector<std::uint16_t>& notes() const { return m_Notes; }

  private:
    GridIssues m_Issues;
    int m_OriginalValue = 0;
    int m_NewValue = 0;
    std::vector<std::uint16_t> m_Notes;
};

class GridCellNoteToggleAction final : public GridCellAction
{
  public:
    GridCellNoteToggleAction(GameController* controller, CellView* cell, std::uint32_t newNotes);
    bool tracked() const override { return true; }
    void Do() override;
    void Undo() override;

    const GridIssues& issues() const { return m_Issues; }
    bool valid() const { return m_Issues.Empty(); }

  private:
    GridIssues m_Issues;
    std::uint32_t m_OldNotes = 0;
    std::uint32_t m_NewNotes = 0;
};

} // namespace Sudoku
