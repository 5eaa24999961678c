#pragma once
// Fixtures of the in-game tests: an engine on the virtual clock with the
// event bus, a settings profile and the board templates; a grid made from
// the template and set up; a recorder of bus events; a fake game controller.

#include <any>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Game.h"
#include "foundation/EventManager.h"
#include "game/GridView.h"
#include "game/IGridController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Signal.h"
#include "sudoku/tests/TestGrids.h"

namespace Sudoku::Tests
{

// The reference pictures of the game's tests (LANDORA_UPDATE_GOLDEN=1
// rewrites them).
inline const std::filesystem::path kGameGoldenDir =
    std::filesystem::path(LANDORA_SOURCE_DIR) / "game" / "tests" / "golden";

// The classic puzzle's solution digit of cell i (row-major), and its blank
// cells in order.
inline int SolutionDigit(int i)
{
    return kSolution[static_cast<size_t>(i)] - '0';
}
inline std::vector<int> BlankCells()
{
    std::vector<int> blanks;
    for (int i = 0; i < 81; ++i)
        if (kGivens[static_cast<size_t>(i)] == '.')
            blanks.push_back(i);
    return blanks;
}

// Records every send of the named events with its argument.
class EventRecorder
{
  public:
    struct Sent
    {
        std::string name;
        std::any arg;
    };
    explicit EventRecorder(std::vector<std::string> names);
    ~EventRecorder();
    std::vector<Sent> sent;
    size_t Count(std::string_view name) const;

  private:
    std::vector<std::string> m_Names;
    std::shared_ptr<int> m_Token = std::make_shared<int>(0);
};

// Counts a view signal's emissions while it lives.
class EmitCounter
{
  public:
    template <class... Args> explicit EmitCounter(Platform::Signal<Args...>& signal)
    {
        signal.Connect(*m_Receiver.get(), [this](Args...) { ++count; });
    }
    ~EmitCounter()
    {
        if (m_Receiver)
            Platform::Engine::Current().DestroyImmediate(m_Receiver.get());
    }
    EmitCounter(const EmitCounter&) = delete;
    EmitCounter& operator=(const EmitCounter&) = delete;
    int count = 0;

  private:
    Platform::Ref<Platform::GameObject> m_Receiver{Platform::GameObject::Create("EmitCounter")};
};

class FakeGridController : public IGridController
{
  public:
    FakeGridController() { SetCurrent(this); }
    ~FakeGridController() override { SetCurrent(nullptr); }
    bool CellHasIssues(int row, int col) const override { return issueCell == row * 9 + col; }
    bool HasInputModifier(std::uint32_t bits) const override { return (hintModifiers & bits) != 0; }
    FillMode fillMode() const override { return mode; }
    void GridValidFeedbackSeen() override { ++seen; }

    int issueCell = -1;
    std::uint32_t hintModifiers = 0;
    FillMode mode = FillMode::INK;
    int seen = 0;
};

class GameTest : public ::testing::Test
{
  protected:
    GameTest();
    ~GameTest() override;

    // Steps the virtual clock (frames of dt seconds).
    void Frames(int n, double dt = 1.0 / 60.0);
    void SetModifiers(std::int64_t modifiers);
    void SetInputMode(InputMode mode);

    Platform::LogCapture log;
    Platform::Engine engine;
    Zel::Core::EventManager* bus = nullptr;
};

// A game test with a grid (320 x 320) set up and loaded with the 30-given
// puzzle of TestGrids.h.
class GridTest : public GameTest
{
  protected:
    GridTest();

    CellView* Cell(int r, int c) const { return (*grid)(r, c); }
    // Cells whose flag is set.
    int CountFlag(int flag) const;
    // What the controller shows for a selected cell.
    void Select(CellView* cell) { grid->ShowSelection(cell); }

    std::shared_ptr<Game> game;
    GridView* grid = nullptr;
};

// A practice game of the 30-given puzzle, not held by the store.
std::shared_ptr<Game> MakeGame(std::string_view givens = kGivens);

} // namespace Sudoku::Tests
