// The game controller against the real grid view and number pad: taps under
// each input mode, the undo history, tracked wrong digits and the second
// chance, the finish test, and the seams' answers with nothing behind them.

#include "GameTestKit.h"

#include <cstdlib>
#include <functional>

#include "data/ServerTime.h"
#include "foundation/Analytics.h"
#include "foundation/EventNames.h"
#include "game/AnnouncementView.h"
#include "game/GameController.h"
#include "game/GridTemplates.h"
#include "game/IDebugInfo.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/PadToggles.h"
#include "game/PlayerSettings.h"
#include "online/IServiceProvider.h"
#include "online/ISyncManager.h"
#include "online/OfflineServices.h"
#include "platform/services/Clock.h"
#include "platform/ui/Canvas.h"
#include "shell/audio/EAudioFile.h"
#include "shell/consent/GDPRController.h"
#include "sudoku/PuzzleGenerator.h"
#include "sudoku/tests/ShippedPuzzles.h"
#include "testing/RecordingAnalytics.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using Zel::Core::EventManager;

namespace
{

// An announcement whose entry and exit end when the test says so.
class FakeAnnouncement : public IAnnouncementView
{
  public:
    // Only keeps the callback, so the controller stays in the middle of the announcement until
    // EndShow. A second Show replaces the one still waiting, as a newer announcement does.
    void Show(std::function<void()> done) override
    {
        ++shows;
        pendingShow = std::move(done);
    }
    void Hide(std::function<void()> done) override
    {
        ++hides;
        pendingHide = std::move(done);
    }
    // Ends the entry and runs the waiting callback once; calling it again with nothing waiting
    // does nothing.
    void EndShow() { Run(pendingShow); }
    void EndHide() { Run(pendingHide); }
    int shows = 0;
    int hides = 0;
    std::function<void()> pendingShow, pendingHide;

  private:
    static void Run(std::function<void()>& f)
    {
        // The callback is taken out and the slot emptied before the call, because the callback may
        // start a new announcement that stores its own callback in the same slot. Clearing it
        // afterwards would lose that one.
        auto g = std::move(f);
        f = nullptr;
        if (g)
            g();
    }
};

// The controller's screen for these tests. A null secondChance means that there is no announcement
// view, and refreshes counts how often the undo and redo buttons were to be updated.
class TestScreen : public IInGameScreen
{
  public:
    TestScreen() { SetCurrent(this); }
    ~TestScreen() override { SetCurrent(nullptr); }
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return grid; }
    std::vector<NumPad*> NumPads() override { return pads; }
    void RefreshUndoRedo() override { ++refreshes; }
    IAnnouncementView* SecondChanceView() override { return secondChance; }
    GridView* grid = nullptr;
    std::vector<NumPad*> pads;
    IAnnouncementView* secondChance = nullptr;
    int refreshes = 0;
};

// First blank cell (row-major) and its solution digit.
class ControllerTest : public GameTest
{
  public:
    // Builds the real grid and pad from their templates, so the pad's templates are registered
    // first. The screen gets both before the controller is initialised, and the play hook then
    // records each sound instead of the tests having to listen for it.
    ControllerTest()
    {
        PadTemplates::Register(engine);
        Platform::GameObject* g = engine.Instantiate(GridTemplates::kGridTemplate);
        dynamic_cast<Platform::RectTransform*>(g->transform())->SetSizeDelta({320, 320});
        grid = g->GetComponent<GridView>();
        grid->Init();
        Platform::GameObject* p = engine.Instantiate(PadTemplates::kKeyboardTemplate);
        pad = p->GetComponent<NumPad>();
        pad->Init();
        eraser = p->GetComponentInChildren<EraserToggle>(true);
        screen.grid = grid;
        screen.pads = {pad};
        controller = Platform::GameObject::Create("GameController")->AddComponent<GameController>();
        controller->Init();
        Audio::SetPlayHook([this](EAudioFile f) { sounds.push_back(f); });
    }
    // The hook holds this fixture's pointer, so it is removed before the list of sounds goes away.
    ~ControllerTest() override { Audio::SetPlayHook(nullptr); }

    void Enter(bool headToHead = false, bool secondChance = false, int chances = 3,
               std::shared_ptr<Data::Puzzle> puzzle = nullptr)
    {
        // Each call plays a new game object. The puzzle, the challenge id that makes it head to
        // head and the second-chance hint are put on it before the controller enters it.
        game = MakeGame();
        if (puzzle)
            game->SetPuzzle(std::move(puzzle));
        if (headToHead)
            game->SetChallengeId(std::string("m1"));
        if (secondChance)
            game->SetGameHints(std::make_shared<HintList>(
                HintList{Data::Hint(Data::Hint::EHintType::SecondChance, true, chances)}));
        controller->EnterGameMode(game);
    }
    // The eraser is one of the pad's items too and is left out by pointer, whatever number it has.
    // Returns null when the pad has no such digit.
    NumPadItem* Digit(int d) const
    {
        for (NumPadItem* item : pad->items())
            if (item->number() == d && item != eraser)
                return item;
        return nullptr;
    }
    CellView* Cell(int r, int c) const { return (*grid)(r, c); }
    // Taps raise the views' signals, as their pointer triggers do.
    void TapCell(int r, int c) { Cell(r, c)->OnPointerClick(); }
    // d must be a digit of the pad, since Digit gives null for others.
    void TapDigit(int d) { Digit(d)->OnPointerClick(); }
    void TapEraser() { eraser->OnPointerClick(); }
    // Enters d into (r, c) as the input mode wants it.
    void Enter(int r, int c, int d)
    {
        // In number first the digit stays selected after the fill, so it is tapped once more to
        // leave nothing selected for the next call. In the other modes the cell is selected first
        // and the digit goes into it.
        if (PlayerSettings::CurrentInputMode() == InputMode::NUMBER_FIRST)
        {
            TapDigit(d);
            TapCell(r, c);
            TapDigit(d); // a re-tapped digit deselects
        }
        else
        {
            SelectCell(r, c);
            TapDigit(d);
        }
    }
    // Taps the cell unless it is selected already (a re-tap deselects).
    void SelectCell(int r, int c)
    {
        // Several tests enter two values into the same cell in a row; without this check the
        // second call would deselect the cell and the digit would have no target.
        if (controller->selectedCell() != Cell(r, c))
            TapCell(r, c);
    }
    int Number(int r, int c) const { return Cell(r, c)->number(); }
    int Solution(int r, int c) const { return Cell(r, c)->cellData()->solution(); }
    bool Given(int r, int c) const { return !Cell(r, c)->IsEditable(); }
    int Count(EAudioFile f) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), f)); }
    // A blank cell whose solution differs from d and where d does not clash.
    std::pair<int, int> LegalWrongCell(int d) const
    {
        // Searches row by row for an empty, editable cell where d is wrong but breaks no rule yet,
        // which is the kind of mistake the second chance is for. Returns {-1, -1} when there is
        // none, which callers test with r >= 0.
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
            {
                if (Given(r, c) || Solution(r, c) == d || Number(r, c) != 0)
                    continue;
                // Validated on a copy, so the search changes nothing on the grid.
                CellData copy(*Cell(r, c)->cellData());
                copy.SetNumber(d);
                if (GridValidators::ValidateCell(*grid->gridData(), copy, GridValidators::Level::CELL_BASED)
                        .Empty())
                    return {r, c};
            }
        return {-1, -1};
    }

    TestScreen screen;
    GridView* grid = nullptr;
    NumPad* pad = nullptr;
    EraserToggle* eraser = nullptr;
    GameController* controller = nullptr;
    std::shared_ptr<Game> game;
    std::vector<EAudioFile> sounds;
};

// (0, 2) is blank with solution 4; (0, 0) is the given 5; 5 clashes in row 0.
constexpr int R = 0, C = 2, SOL = 4;

// Runs each row in a game of its own: mode and modifiers are set, the taps made, and the
// selection, the history and the cell checked.
TEST_F(ControllerTest, TapsUnderEachInputMode)
{
    // The lambdas capture nothing and get the fixture as a parameter, so a case is plain data.
    struct Case
    {
        const char* name;
        InputMode mode;
        std::uint32_t modifiers;
        FillMode fill;
        std::function<void(ControllerTest&)> taps;
        std::function<void(ControllerTest&)> check;
    };
    const std::vector<Case> cases = {
        {"number first, ink: fills", InputMode::NUMBER_FIRST, InputModifiers::DEFAULTS, FillMode::INK,
         [](ControllerTest& t)
         {
             t.TapDigit(SOL);
             t.TapCell(R, C);
         },
         [](ControllerTest& t)
         {
             // The cell is filled and recorded as one move. The digit stays selected for the next
             // cell, while no cell is left selected.
             EXPECT_EQ(t.Number(R, C), SOL);
             EXPECT_EQ(t.controller->session().historyCount(), 1);
             EXPECT_EQ(t.controller->selectedNumPadButton(), t.Digit(SOL)); // digit kept
             EXPECT_EQ(t.controller->selectedCell(), nullptr);
         }},
        {"number first, pencil: note on, again off", InputMode::NUMBER_FIRST, InputModifiers::DEFAULTS,
         FillMode::PENCIL,
         [](ControllerTest& t)
         {
             t.TapDigit(SOL);
             t.TapCell(R, C);
             // Checked between the two taps, because the second one removes the note again. Digit
             // 4 is bit 3.
             EXPECT_EQ(t.Cell(R, C)->notes(), 1u << (SOL - 1));
             t.TapCell(R, C);
         },
         [](ControllerTest& t)
         {
             EXPECT_EQ(t.Cell(R, C)->notes(), 0u);
             EXPECT_EQ(t.Number(R, C), 0);
             // Setting the note and removing it are two separate moves, although the cell ends as
             // it began.
             EXPECT_EQ(t.controller->session().historyCount(), 2);
         }},
        {"pencil on a filled editable cell: nothing", InputMode::CELL_FIRST, InputModifiers::DEFAULTS,
         FillMode::INK,
         [](ControllerTest& t)
         {
             // Fills the cell in ink first; it stays selected, so the pencilled 7 is aimed at a
             // cell that already has a number.
             t.TapCell(R, C);
             t.TapDigit(SOL);
             t.controller->SwitchFillMode(FillMode::PENCIL);
             t.TapDigit(7);
         },
         [](ControllerTest& t)
         {
             EXPECT_EQ(t.Number(R, C), SOL);
             EXPECT_EQ(t.Cell(R, C)->notes(), 0u);
             // Only the ink move is in the history.
             EXPECT_EQ(t.controller->session().historyCount(), 1);
         }},
        {"a given: one cell issue only", InputMode::NUMBER_FIRST, InputModifiers::DEFAULTS, FillMode::INK,
         [](ControllerTest& t)
         {
             // 9 is aimed at the given 5, which must stay; the player sees a single marker and no
             // move is recorded.
             t.TapDigit(9);
             t.TapCell(0, 0);
         },
         [](ControllerTest& t)
         {
             EXPECT_EQ(t.Number(0, 0), 5);
             EXPECT_EQ(t.controller->session().historyCount(), 0);
             EXPECT_EQ(GridView::LiveChildren(t.grid->actionIssuesLayer()).size(), 1u);
         }},
        {"cell first re-tap deselects", InputMode::CELL_FIRST, InputModifiers::DEFAULTS, FillMode::INK,
         [](ControllerTest& t)
         {
             t.TapCell(R, C);
             t.TapCell(R, C);
         },
         [](ControllerTest& t) { EXPECT_EQ(t.controller->selectedCell(), nullptr); }},
        {"cell first re-tap without bit 1 keeps", InputMode::CELL_FIRST,
         InputModifiers::DEFAULTS & ~InputModifiers::CELL_FIRST_ALLOW_DESELECT_CELL, FillMode::INK,
         [](ControllerTest& t)
         {
             // The same two taps as in the case before, but with the deselect bit taken out of the
             // modifiers the second tap leaves the cell selected.
             t.TapCell(R, C);
             t.TapCell(R, C);
         },
         [](ControllerTest& t) { EXPECT_EQ(t.controller->selectedCell(), t.Cell(R, C)); }},
        {"auto switch re-tap always deselects", InputMode::AUTO_SWITCH, 0, FillMode::INK,
         [](ControllerTest& t)
         {
             // The modifiers are 0 here, so the deselecting belongs to the mode itself and not to
             // a bit.
             t.TapCell(R, C);
             t.TapCell(R, C);
         },
         [](ControllerTest& t) { EXPECT_EQ(t.controller->selectedCell(), nullptr); }},
        {"auto deselect re-tapped digit deselects", InputMode::AUTO_DESELECT, 0, FillMode::INK,
         [](ControllerTest& t)
         {
             // Again with no modifier bits: the mode alone lets the second tap put the digit away.
             t.TapDigit(3);
             t.TapDigit(3);
         },
         [](ControllerTest& t) { EXPECT_EQ(t.controller->selectedNumPadButton(), nullptr); }},
        {"bit 1024: a digit deselects the cell", InputMode::NUMBER_FIRST, InputModifiers::DEFAULTS,
         FillMode::INK,
         [](ControllerTest& t)
         {
             // Selects through the controller and not by a tap, to have a cell selected in a mode
             // that starts from the digit.
             t.controller->GridCellSelected(t.Cell(R, C));
             t.TapDigit(3);
         },
         [](ControllerTest& t) { EXPECT_EQ(t.controller->selectedCell(), nullptr); }},
        {"bit 4: a cell deselects the digit", InputMode::CELL_FIRST, InputModifiers::DEFAULTS, FillMode::INK,
         [](ControllerTest& t)
         {
             // The reverse: a digit is selected directly in a mode that starts from the cell, and
             // the tap has to put it away while selecting the cell.
             t.controller->NumPadButtonSelected(t.Digit(3));
             t.TapCell(R, C);
         },
         [](ControllerTest& t)
         {
             EXPECT_EQ(t.controller->selectedNumPadButton(), nullptr);
             EXPECT_EQ(t.controller->selectedCell(), t.Cell(R, C));
         }},
        {"eraser in pencil: back to ink", InputMode::CELL_FIRST, InputModifiers::DEFAULTS, FillMode::PENCIL,
         [](ControllerTest& t) { t.TapEraser(); },
         [](ControllerTest& t)
         {
             // The eraser cannot stay in pencil mode, so the controller switches to ink, with a
             // single button sound for the tap.
             EXPECT_EQ(t.controller->fillMode(), FillMode::INK);
             EXPECT_EQ(t.Count(EAudioFile::SoundButtonPress), 1);
         }},
        {"a conflicting digit: refused, outlined, nothing recorded", InputMode::NUMBER_FIRST,
         InputModifiers::DEFAULTS, FillMode::INK,
         [](ControllerTest& t)
         {
             // The given 5 at (0, 0) is in the same row, so the rules refuse the digit before it
             // is written.
             t.TapDigit(5);
             t.TapCell(R, C);
         },
         [](ControllerTest& t)
         {
             EXPECT_EQ(t.Number(R, C), 0);
             EXPECT_EQ(t.controller->session().historyCount(), 0);
             EXPECT_FALSE(GridView::LiveChildren(t.grid->actionIssuesLayer()).empty());
         }},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        SetInputMode(k.mode);
        // Set before the game is entered, like the input mode, while the fill mode is switched
        // only once a game runs.
        controller->m_InputModifiers = k.modifiers;
        Enter();
        controller->SwitchFillMode(k.fill);
        // Cleared after the setup, so that a case counts only the sounds of its own taps.
        sounds.clear();
        k.taps(*this);
        k.check(*this);
        controller->LeaveGameModeSaveData(false);
    }
}

TEST_F(ControllerTest, UndoIsLimitedInHeadToHeadOnly)
{
    SetInputMode(InputMode::CELL_FIRST);
    Enter(true);
    int moves = 0;
    // Makes six correct moves in the first blanks, twice as many as may be undone in a
    // head-to-head game.
    for (int r = 0; r < 9 && moves < 6; ++r)
        for (int c = 0; c < 9 && moves < 6; ++c)
            if (!Given(r, c))
            {
                Enter(r, c, Solution(r, c));
                ++moves;
            }
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(controller->session().CanUndo()) << i;
        controller->Undo();
    }
    EXPECT_FALSE(controller->session().CanUndo());
    controller->Undo(); // refused
    // Six moves leave the index at 5 and three undos bring it to 2. The refused fourth undo must
    // not move it.
    EXPECT_EQ(controller->session().historyIndex(), 2);
    // The limit is on undos not taken back: a redo returns one of the three.
    controller->Redo(); // gives one back
    EXPECT_TRUE(controller->session().CanUndo());
    // Three and not four: the refused undo makes no sound.
    EXPECT_EQ(Count(EAudioFile::SoundToggleUndo), 3);
    EXPECT_EQ(Count(EAudioFile::SoundToggleRedo), 1);
    controller->LeaveGameModeSaveData(false);

    Enter(false);
    for (int i = 0; i < 10; ++i)
    {
        const int c = i % 2 == 0 ? C : C; // one cell, alternately set and erased
        if (i % 2 == 0)
            Enter(R, c, SOL);
        else
        {
            TapCell(R, c);
            TapEraser();
        }
    }
    for (int i = 0; i < 10; ++i)
        controller->Undo();
    // -1 is the place before the first move. Without a challenge id no limit stops the way back to
    // it.
    EXPECT_EQ(controller->session().historyIndex(), -1);
    EXPECT_EQ(Number(R, C), 0);
}

TEST_F(ControllerTest, HistoryGrowsDropsRedoAndSkipsNoOps)
{
    SetInputMode(InputMode::CELL_FIRST);
    Enter();
    Enter(R, C, SOL);
    Enter(0, 3, Solution(0, 3));
    controller->Undo();
    controller->Undo();
    EXPECT_TRUE(controller->session().CanRedo());
    // A new move after two undos replaces everything that could have been redone, which the count
    // of 1 below confirms.
    Enter(0, 3, Solution(0, 3));
    EXPECT_FALSE(controller->session().CanRedo());
    // The same digit twice records nothing.
    Enter(0, 3, Solution(0, 3));
    EXPECT_EQ(controller->session().historyCount(), 1);
    // Erasing an empty cell without notes records nothing and keeps the redo.
    controller->Undo();
    SelectCell(1, 1);
    TapEraser();
    EXPECT_TRUE(controller->session().CanRedo());
    EXPECT_EQ(controller->session().historyCount(), 1);

    // 26 tracked moves: the list grows by 25 slots at a time.
    controller->LeaveGameModeSaveData(false);
    Enter();
    controller->SwitchFillMode(FillMode::PENCIL);
    TapCell(R, C);
    // Toggles the notes 1 and 2 in turn. Each tap changes the mask, so none of them is skipped as
    // a move without effect.
    for (int i = 0; i < 26; ++i)
        TapDigit(i % 2 == 0 ? 1 : 2);
    EXPECT_EQ(controller->session().historyCount(), 26);
    // The 26th move no longer fits the first 25 slots and adds another 25.
    EXPECT_EQ(controller->session().historySlots(), 50u);
}

TEST_F(ControllerTest, EraseAndInvalidatedNotesUndoRestoresEveryMask)
{
    SetInputMode(InputMode::CELL_FIRST);
    Enter();
    // Notes 4 on (0, 2) and its peer (0, 3), then erase (0, 2).
    controller->SwitchFillMode(FillMode::PENCIL);
    Enter(R, C, SOL);
    Enter(0, 3, SOL);
    // A second note beside the 4. It cannot be 4 itself, since (0, 2) holds the row's 4, so
    // stripping the 4 later leaves a mask that is not empty.
    Enter(0, 3, Solution(0, 3));
    SelectCell(R, C);
    // The erase takes the note away, and the undo has to bring back the same mask.
    TapEraser();
    EXPECT_EQ(Cell(R, C)->notes(), 0u);
    controller->Undo();
    EXPECT_EQ(Cell(R, C)->notes(), 1u << (SOL - 1));

    // Placing 4 in (0, 2) strips 4 from its peer's notes; undo puts it back.
    const std::uint32_t before = Cell(0, 3)->notes();
    // Without the 4 in the peer's notes the stripping below would pass without having happened.
    ASSERT_NE(before & (1u << (SOL - 1)), 0u);
    controller->SwitchFillMode(FillMode::INK);
    SelectCell(R, C);
    TapDigit(SOL);
    EXPECT_EQ(Number(R, C), SOL);
    EXPECT_EQ(Cell(0, 3)->notes() & (1u << (SOL - 1)), 0u);
    controller->Undo();
    EXPECT_EQ(Number(R, C), 0);
    EXPECT_EQ(Cell(0, 3)->notes(), before);
    // The cell's own note, replaced by the number, comes back with the same undo.
    EXPECT_EQ(Cell(R, C)->notes(), 1u << (SOL - 1));
}

// Steps through the announcement by hand: the wrong digit is written and announced at once, but
// the chance is spent, the game saved and the cell tracked only when the view has left.
TEST_F(ControllerTest, SecondChanceTracksCountsAndSoundsOnce)
{
    FakeAnnouncement view;
    screen.secondChance = &view;
    SetInputMode(InputMode::CELL_FIRST);
    Enter(false, true, 3);
    Data::Hint* hint = game->FindHintOfType(Data::Hint::EHintType::SecondChance);
    auto [r, c] = LegalWrongCell(1);
    ASSERT_GE(r, 0);
    Enter(r, c, 1);
    EXPECT_EQ(Number(r, c), 1);
    EXPECT_EQ(view.shows, 1);
    EXPECT_EQ(hint->Used, 0); // announced, not yet counted
    // The end of the entry makes the controller ask the view to leave, so Hide has been called
    // once.
    view.EndShow();
    EXPECT_EQ(view.hides, 1);
    // Read after the entry, so the one further save belongs to the completion.
    const int saves = controller->saveCount();
    view.EndHide();
    EXPECT_EQ(hint->Used, 1);
    EXPECT_EQ(controller->saveCount(), saves + 1);
    EXPECT_EQ(Count(EAudioFile::TradeOfferRejected), 1);
    EXPECT_TRUE(controller->CellHasIssues(r, c));
    ASSERT_EQ(controller->trackedIssues().entries().size(), 1u);
    EXPECT_EQ(controller->trackedIssues().StillShown(*grid->gridData(), -1).Count(), 1);

    // Another wrong digit in the same cell counts once more, silently; a
    // new one while the first is still announced completes the first.
    auto [r2, c2] = LegalWrongCell(2);
    ASSERT_GE(r2, 0);
    // Left waiting on purpose: neither its entry nor its exit is ended before the next wrong digit
    // comes.
    Enter(r2, c2, 2);
    auto [r3, c3] = LegalWrongCell(3);
    ASSERT_GE(r3, 0);
    Enter(r3, c3, 3);
    // The second wrong digit is settled as soon as the third one arrives, without its view having
    // finished, so no chance goes uncounted.
    EXPECT_EQ(hint->Used, 2); // the interrupted one was counted
    // The fake view keeps only the newest callbacks, so this ends the third announcement and
    // brings the count to 3.
    view.EndShow();
    view.EndHide();
    EXPECT_EQ(hint->Used, 3);
    // The sound belongs to the first second chance of a game; the later two are silent.
    EXPECT_EQ(Count(EAudioFile::TradeOfferRejected), 1);
    EXPECT_TRUE(controller->CellHasIssues(r2, c2));
    EXPECT_TRUE(controller->CellHasIssues(r3, c3));

    // Used up: no more second chance.
    const int shows = view.shows;
    auto [r4, c4] = LegalWrongCell(4);
    // The grid may have no fitting cell for 4, and then there is nothing to try.
    if (r4 >= 0)
    {
        Enter(r4, c4, 4);
        EXPECT_EQ(view.shows, shows);
    }
    // A correct digit never asks.
    SelectCell(r, c);
    TapEraser();
    EXPECT_FALSE(controller->CellHasIssues(r, c)); // erased: entry dropped
    // The right digit in the very cell that was wrong before must not bring the announcement back.
    Enter(r, c, Solution(r, c));
    EXPECT_EQ(view.shows, shows);
}

TEST_F(ControllerTest, SecondChanceThroughTheRealViewOnTheClock)
{
    Platform::GameObject* root = Platform::GameObject::Create("SecondChanceView");
    // Builds the parts by name before Bind looks for them; these two also carry a CanvasGroup.
    for (const char* part : {"Background", "Header"})
    {
        Platform::GameObject* child = Platform::GameObject::Create(part);
        child->SetParent(root);
        child->AddComponent<Platform::CanvasGroup>();
    }
    for (const char* part : {"Rays", "Mascot", "Icon", "Title"})
        Platform::GameObject::Create(part)->SetParent(root);
    // Hidden before the first announcement, so that the active state checked later comes from
    // Show.
    root->SetActive(false);
    auto* view = root->AddComponent<SecondChanceView>();
    view->Bind();
    screen.secondChance = view;

    SetInputMode(InputMode::CELL_FIRST);
    Enter(false, true, 3);
    Data::Hint* hint = game->FindHintOfType(Data::Hint::EHintType::SecondChance);
    auto [r, c] = LegalWrongCell(1);
    Enter(r, c, 1);
    EXPECT_TRUE(root->activeSelf());
    // Entry, stay and exit together take between 2.1 s and 2.2 s. The chance is counted, and the
    // view deactivated, only at the end.
    Frames(21, 0.1); // 2.1 s: still leaving
    EXPECT_EQ(hint->Used, 0);
    Frames(1, 0.1); // 2.2 s
    EXPECT_EQ(hint->Used, 1);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(controller->CellHasIssues(r, c));

    // A new wrong digit during the announcement completes the first at once;
    // the cancelled entry's completion then does nothing.
    auto [r2, c2] = LegalWrongCell(2);
    Enter(r2, c2, 2);
    // Half a second in, the announcement of the second digit is still far from its end.
    Frames(5, 0.1);
    auto [r3, c3] = LegalWrongCell(3);
    Enter(r3, c3, 3);
    EXPECT_EQ(hint->Used, 2);
    Frames(30, 0.1);
    // Three wrong digits, three uses: the announcement that was cut short is not counted a second
    // time when its time would have been up.
    EXPECT_EQ(hint->Used, 3);
    EXPECT_EQ(Count(EAudioFile::TradeOfferRejected), 1);
}

TEST_F(ControllerTest, NoSecondChanceWithoutHintOrWhenValidationRuns)
{
    SetInputMode(InputMode::CELL_FIRST);
    // No view: the second chance completes at once.
    Enter(false, true, 1);
    auto [r, c] = LegalWrongCell(1);
    Enter(r, c, 1);
    // No frame and no callback is needed, because without a view there is nothing to wait for.
    EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::SecondChance)->Used, 1);
    EXPECT_TRUE(controller->CellHasIssues(r, c));
    // Same digit into the cell again after an erase... the tracked entry went
    // with the erase; with UNTIL_NEXT_MOVE every move clears all.
    controller->m_HintModifiers = HintModifiers::HINT_VALIDATION_UNTIL_NEXT_MOVE;
    // A correct digit in another cell is enough: in this mode any move clears the whole list, not
    // just the entry of the changed cell.
    Enter(R, C, SOL);
    EXPECT_TRUE(controller->trackedIssues().entries().empty());
    controller->LeaveGameModeSaveData(false);

    // Visualising wrong cells (DONT_FILL clear) validates instead.
    SetModifiers(GamePlayModifiers::VISUALISE_WRONG_CELLS);
    Enter(false, true, 3);
    std::tie(r, c) = LegalWrongCell(1);
    Enter(r, c, 1);
    EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::SecondChance)->Used, 0);
    controller->LeaveGameModeSaveData(false);

    // Disabled hint.
    SetModifiers(GamePlayModifiers::DEFAULTS);
    // Built by hand, since the fixture's Enter makes enabled hints only. The three chances must
    // not matter when the hint is disabled.
    game = MakeGame();
    game->SetGameHints(
        std::make_shared<HintList>(HintList{Data::Hint(Data::Hint::EHintType::SecondChance, false, 3)}));
    controller->EnterGameMode(game);
    // The cell found in the game before still fits, as this game begins with the same puzzle.
    Enter(r, c, 1);
    EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::SecondChance)->Used, 0);
    EXPECT_FALSE(controller->CellHasIssues(r, c));
}

// One tracked entry names the cell and the digits 1 and 2. What is shown of it follows the cell's
// present content: nothing while it is empty, a note issue for a matching note, a cell issue for a
// matching number.
TEST_F(ControllerTest, TrackedIssuesFollowDigitsAndNotes)
{
    SetInputMode(InputMode::CELL_FIRST);
    Enter();
    auto [r, c] = LegalWrongCell(1);
    GridIssues issues;
    // The cell goes in as its index r * 9 + c, and the mask has bit d - 1 for digit d.
    issues.Add(GridCellIssue(GridIssue::Type::CELL, r * 9 + c, 0b11)); // digits 1, 2
    controller->trackedIssues().Add(issues, TrackedIssues::Mask::NUMBER);
    EXPECT_TRUE(
        controller->trackedIssues().StillShown(*grid->gridData(), -1).Empty()); // empty cell, no notes: stale
    controller->SwitchFillMode(FillMode::PENCIL);
    Enter(r, c, 2);
    GridIssues set = controller->trackedIssues().StillShown(*grid->gridData(), -1);
    ASSERT_EQ(set.Count(), 1);
    EXPECT_EQ(set.CellIssueAt(0)->type(), GridIssue::Type::NOTE);
    // Only the part of the mask that is really noted remains: of 1 and 2 just the 2.
    EXPECT_EQ(set.CellIssueAt(0)->mask(), 0b10u);
    EXPECT_TRUE(controller->CellHasIssues(r, c));
    controller->SwitchFillMode(FillMode::INK);
    Enter(r, c, 1); // the same tracked digit stays
    set = controller->trackedIssues().StillShown(*grid->gridData(), 1);
    ASSERT_EQ(set.Count(), 1);
    EXPECT_EQ(set.CellIssueAt(0)->type(), GridIssue::Type::CELL);
    // With the number 1 in the cell the mask narrows to that digit, and the type changes from NOTE
    // to CELL.
    EXPECT_EQ(set.CellIssueAt(0)->mask(), 0b1u);
    // An empty result after a validation hint clears the list.
    controller->lastPerformedHintLogic = HintLogic::VALIDATE;
    SelectCell(r, c);
    TapEraser(); // erase: entry dropped by UNTIL_CELL_CHANGED
    EXPECT_TRUE(controller->trackedIssues().entries().empty());
}

TEST_F(ControllerTest, FinishTestSavesThenFinishesOnce)
{
    std::vector<std::string> states;
    EventRecorder rec({std::string(EventNames::GameStateChanged)});
    SetInputMode(InputMode::NUMBER_FIRST);
    Enter();
    std::vector<std::pair<int, int>> blanks;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (!Given(r, c))
                blanks.push_back({r, c});
    // Leaves the last blank open. Written as i + 1 < size, since size() - 1 would wrap around for
    // an empty list.
    for (size_t i = 0; i + 1 < blanks.size(); ++i)
        Enter(blanks[i].first, blanks[i].second, Solution(blanks[i].first, blanks[i].second));
    EXPECT_EQ(controller->remainingCellsCount(), 1);
    // The moves so far were saved as a paused game, so it could be resumed with one cell to go.
    EXPECT_EQ(game->gameState(), "PAUSED");
    EXPECT_NE(controller->gameState(), GameState::GAME_FINISHED);
    EXPECT_GT(screen.refreshes, 0);
    auto [lr, lc] = blanks.back();
    Enter(lr, lc, Solution(lr, lc));
    // The last digit alone triggers the end: state, sound and saved status change within the tap,
    // with no frame in between.
    EXPECT_EQ(controller->gameState(), GameState::GAME_FINISHED);
    EXPECT_EQ(Count(EAudioFile::Celebration), 1);
    EXPECT_EQ(game->gameState(), "FINISHED");
    // Taps after the end do nothing.
    TapCell(lr, lc);
    EXPECT_EQ(Count(EAudioFile::Celebration), 1);
}

TEST_F(ControllerTest, LoadingAFullGridIsNotAFinish)
{
    // The solution itself serves as the puzzle. The finish test belongs to a move, so loading a
    // grid without blanks must neither celebrate nor save.
    game = MakeGame(kSolution); // every cell a given
    controller->EnterGameMode(game);
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
    EXPECT_EQ(Count(EAudioFile::Celebration), 0);
    EXPECT_EQ(controller->saveCount(), 0);
}

TEST_F(ControllerTest, FullGridWithConflictIsNeitherSavedNorFinished)
{
    SetInputMode(InputMode::NUMBER_FIRST);
    // With both bits cleared a clashing digit is written instead of being refused, which is the
    // only way to get a full grid with a conflict here.
    SetModifiers(GamePlayModifiers::DEFAULTS & ~GamePlayModifiers::DONT_FILL_CELL_WHEN_WRONG &
                 ~GamePlayModifiers::VISUALISE_WRONG_CELLS);
    Enter();
    // Fill with the solution but swap two digits of one row into a clash.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (!Given(r, c) && !(r == R && c == C))
                Enter(r, c, Solution(r, c));
    const int saves = controller->saveCount();
    // A full grid takes more than no empty cells to be finished: the repeated 5 has to hold back
    // both the end and the save.
    Enter(R, C, 5); // 5 repeats the row's given
    EXPECT_EQ(Number(R, C), 5);
    EXPECT_EQ(controller->remainingCellsCount(), 0);
    EXPECT_NE(controller->gameState(), GameState::GAME_FINISHED);
    EXPECT_EQ(controller->saveCount(), saves);
    EXPECT_EQ(Count(EAudioFile::Celebration), 0);
}

// After a move the controller decides by mode, and in auto switch also by what was selected last,
// whether the cell or the digit stays selected.
TEST_F(ControllerTest, ReviewAfterValueAndNotesByInputMode)
{
    struct Row
    {
        InputMode mode;
        // Decides which is tapped first: CELL means the cell and then the digit, NUMBER the other
        // way round.
        SelectionMode last;
        bool cellKept, digitKept;
    };
    // After a value.
    const Row values[] = {
        {InputMode::CELL_FIRST, SelectionMode::CELL, true, false},
        {InputMode::NUMBER_FIRST, SelectionMode::NUMBER, false, true},
        {InputMode::AUTO_SWITCH, SelectionMode::CELL, true, false},
        {InputMode::AUTO_SWITCH, SelectionMode::NUMBER, false, true},
        {InputMode::AUTO_DESELECT, SelectionMode::CELL, false, false},
    };
    for (const Row& row : values)
    {
        // Mode and last selection in one number, as auto switch appears twice and the mode alone
        // would not tell the rows apart.
        SCOPED_TRACE(static_cast<int>(row.mode) * 10 + static_cast<int>(row.last));
        SetInputMode(row.mode);
        Enter();
        if (row.last == SelectionMode::CELL)
        {
            TapCell(R, C);
            TapDigit(SOL);
        }
        else
        {
            TapDigit(SOL);
            TapCell(R, C);
        }
        EXPECT_EQ(Number(R, C), SOL);
        // One of the two stays selected in each row except auto deselect, which drops both.
        EXPECT_EQ(controller->selectedCell() != nullptr, row.cellKept);
        EXPECT_EQ(controller->selectedNumPadButton() != nullptr, row.digitKept);
        controller->LeaveGameModeSaveData(false);
    }
    // After notes: cell first and number first keep both and show both
    // again, the cell (none: its highlights cleared) before the digit.
    SetInputMode(InputMode::NUMBER_FIRST);
    Enter();
    controller->SwitchFillMode(FillMode::PENCIL);
    TapDigit(SOL);
    // Counts the cells of the grid that carry the given flag.
    auto flagged = [&](int flag)
    {
        int n = 0;
        for (int i = 0; i < 81; ++i)
            n += Cell(i / 9, i % 9)->HasFlag(flag) ? 1 : 0;
        return n;
    };
    // Puts the grid into a wrong look on purpose: no digit highlights, and a region of a cell that
    // is not selected. What is seen after the tap must then come from the tap.
    grid->ClearHighlightedCells(CellView::HIGHLIGHTED_NUMBER);
    grid->HighlightCell(Cell(0, 0)); // a stale region the cell's showing clears
    // Makes sure that there is a region to clear, or the zero below would prove nothing.
    ASSERT_GT(flagged(CellView::HIGHLIGHTED_REGION), 0);
    TapCell(R, C);
    EXPECT_EQ(flagged(CellView::HIGHLIGHTED_REGION), 0);
    EXPECT_GT(flagged(CellView::HIGHLIGHTED_NUMBER), 0);
    EXPECT_TRUE(Digit(SOL)->HasFlag(NumPadItem::SELECTED));
    EXPECT_EQ(controller->selectedNumPadButton(), Digit(SOL));
}

TEST_F(ControllerTest, InitOnceViewsConnectedOnceAndNoScreen)
{
    // The second Init must not connect again, or each tap in this test would be handled twice.
    controller->Init(); // warned, nothing registered twice
    EXPECT_TRUE(log.Contains("called again"));
    SetInputMode(InputMode::NUMBER_FIRST);
    Enter();
    // A second game connects nothing twice: one tap, one move, one refresh.
    controller->LeaveGameModeSaveData(false);
    Enter();
    // Created after both games were entered, so it counts only the refresh caused by the taps.
    EmitCounter refreshes(grid->DataChanged());
    TapDigit(SOL);
    TapCell(R, C);
    EXPECT_EQ(refreshes.count, 1);
    EXPECT_EQ(controller->session().historyCount(), 1);
    // Two games were entered with the same views, and each still has a single connection.
    EXPECT_EQ(Cell(R, C)->Clicked().connectionCount(), 1u);
    EXPECT_EQ(Digit(SOL)->Clicked().connectionCount(), 1u);

    // The input toggle stores the other mode.
    EventManager::Instance().SendEvent(EventNames::KeyboardInputModeToggleClicked);
    // The mode was number first, so the toggle switches to cell first and also stores it in the
    // player's profile.
    EXPECT_EQ(PlayerSettings::CurrentInputMode(), InputMode::CELL_FIRST);
    EXPECT_TRUE(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kSettingInputCellFirst, false));

    // Without a screen the taps do nothing.
    IInGameScreen::SetCurrent(nullptr);
    TapCell(0, 3);
    TapDigit(Solution(0, 3));
    EXPECT_EQ(Number(0, 3), 0);
    IInGameScreen::SetCurrent(&screen);
}

// A medium puzzle of the database through the tap entry points with the
// real views, once per input mode: notes, an erase, a refused conflict, a
// legal wrong digit and its second chance, an undo and a redo; then once as
// a head-to-head game that hits the undo limit mid-solve.
TEST_F(ControllerTest, ATapReachesTheWriteWithNoBusSend)
{
    SetInputMode(InputMode::CELL_FIRST);
    Enter();
    // The cell is selected before recording starts, so only the digit's tap is observed.
    TapCell(R, C);
    std::vector<std::string> names;
    // Listens to every known event name, so an event added to the path of a tap later would show
    // up here.
    for (std::string_view name : EventNames::kAll)
        names.emplace_back(name);
    EventRecorder bus(names);
    const int saves = controller->saveCount();
    TapDigit(SOL);
    EXPECT_EQ(Number(R, C), SOL);
    EXPECT_EQ(controller->saveCount(), saves + 1);
    // Selections, the refresh, the counters and the write went by calls.
    std::vector<std::string> sent;
    // Only the names are compared, so a failure lists which events were sent.
    for (const auto& e : bus.sent)
        sent.push_back(e.name);
    EXPECT_EQ(sent, std::vector<std::string>{});
}

TEST_F(ControllerTest, SolvesADatabasePuzzleInEveryInputMode)
{
    struct Run
    {
        InputMode mode;
        bool headToHead;
    };
    for (Run run : {Run{InputMode::CELL_FIRST, false}, Run{InputMode::NUMBER_FIRST, false},
                    Run{InputMode::AUTO_SWITCH, false}, Run{InputMode::AUTO_DESELECT, false},
                    Run{InputMode::CELL_FIRST, true}})
    {
        SCOPED_TRACE(static_cast<int>(run.mode) * 10 + (run.headToHead ? 1 : 0));
        SetInputMode(run.mode);
        sounds.clear();
        auto puzzle = ShippedPuzzle(PuzzleGenerator::MEDIUM, 11);
        ASSERT_TRUE(puzzle);
        // The game gets a copy, so playing it leaves the shipped puzzle as it is for the next run.
        Enter(run.headToHead, true, 3, std::make_shared<Data::Puzzle>(*puzzle));
        // The first blank: a note, then a digit that clashes with a given.
        int br = -1, bc = -1, clash = 0;
        // Stops at the first blank whose row has a given; that given's digit is then sure to clash
        // in the blank.
        for (int i = 0; i < 81 && br < 0; ++i)
            if (!Given(i / 9, i % 9))
                for (int c = 0; c < 9; ++c)
                    if (Given(i / 9, c))
                    {
                        br = i / 9;
                        bc = i % 9;
                        clash = Number(br, c);
                        break;
                    }
        ASSERT_GE(br, 0);
        controller->SwitchFillMode(FillMode::PENCIL);
        Enter(br, bc, Solution(br, bc));
        EXPECT_NE(Cell(br, bc)->notes(), 0u);
        controller->SwitchFillMode(FillMode::INK);
        Enter(br, bc, clash);
        // The refused digit is not written, in whatever order the mode selects cell and digit.
        EXPECT_EQ(Number(br, bc), 0);
        // A legal wrong digit: the second chance; then erase it.
        auto [wr, wc] = LegalWrongCell(Solution(br, bc) == 1 ? 2 : 1);
        ASSERT_GE(wr, 0);
        Enter(wr, wc, Solution(br, bc) == 1 ? 2 : 1);
        EXPECT_TRUE(controller->CellHasIssues(wr, wc));
        // In number first the eraser is selected like a digit: it is tapped, applied to the cell
        // and tapped again to put it away. The other modes erase the selected cell directly.
        if (run.mode == InputMode::NUMBER_FIRST)
        {
            TapEraser();
            TapCell(wr, wc);
            TapEraser();
        }
        else
        {
            SelectCell(wr, wc);
            TapEraser();
        }
        EXPECT_EQ(Number(wr, wc), 0);
        int moves = 0;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                if (!Given(r, c) && Number(r, c) == 0)
                {
                    Enter(r, c, Solution(r, c));
                    // The first move is undone and redone once. In the head-to-head run the redo
                    // also gives the undo back, so all three are available for the tenth move.
                    if (++moves == 1)
                    {
                        controller->Undo();
                        EXPECT_EQ(Number(r, c), 0);
                        controller->Redo();
                    }
                    if (run.headToHead && moves == 10)
                    {
                        // Uses up the limit in the middle of the solve. Three redos then restore
                        // the three moves, so the grid is whole again for the rest.
                        for (int i = 0; i < 3; ++i)
                            controller->Undo();
                        EXPECT_FALSE(controller->session().CanUndo());
                        controller->Undo(); // refused
                        for (int i = 0; i < 3; ++i)
                            controller->Redo();
                    }
                    EXPECT_EQ(Number(r, c), Solution(r, c)) << r << c;
                }
        for (int i = 0; i < 81; ++i)
            EXPECT_EQ(Number(i / 9, i % 9), Solution(i / 9, i % 9)) << i;
        EXPECT_EQ(controller->gameState(), GameState::GAME_FINISHED);
        EXPECT_EQ(Count(EAudioFile::Celebration), 1);
        // One wrong digit was played in each game, so its sound is heard once, and the sounds are
        // cleared at the start of each run.
        EXPECT_EQ(Count(EAudioFile::TradeOfferRejected), 1);
        controller->LeaveGameModeSaveData(false);
    }
}

// The neighbours' answers with nothing behind them, and fakes that answer or
// never answer.
TEST_F(ControllerTest, SeamsAnswerAsAbsentServices)
{
    OfflineMatchSystem matches;
    // -2 differs from both answers expected later, so it shows that no answer has come yet.
    int code = -2, score = -2;
    matches.DailyChallengeClaimRewardRequest("m1", [&](int c, int s) { code = c, score = s; });
    EXPECT_EQ(code, -2); // never inside the call
    // The answer comes with the next frame, so callers can rely on their own call having returned
    // before the callback runs.
    Frames(1);
    EXPECT_EQ(code, 1); // not claimed, on the next frame
    EXPECT_EQ(score, 0);
    matches.DailyChallengeClaimRewardRequest("m1", nullptr); // no callback: nothing

    IDebugInfo::Get().ShowSolverView(); // no overlay: nothing
    EXPECT_FALSE(ServerTime::HasBackend());
    const auto now = ServerTime::CorrectedNow();
    // Without a backend the corrected time is the local clock; 5 s leave room for a slow machine.
    EXPECT_LT(std::llabs(now.EpochMillis() - Platform::Clock::EpochMillisNow()), 5000);

    // A sync service is run every frame; none is fine too.
    struct CountingSync : ISyncManager
    {
        void Init(IMatchStore*, IServiceProvider*) override {}
        void SyncUserOfflineProgress(const std::shared_ptr<User>&, UserSyncCallback) override {}
        void SyncChallenge(const std::shared_ptr<Challenge>&, bool) override {}
        void StartInit() override {}
        void SetDependencies(std::vector<IInitDependency*>) override {}
        std::vector<IInitDependency*> GetDependencies() const override { return {}; }
        void Update() override { ++passes; }
        int passes = 0;
    } sync;
    // These frames run with no service set and must pass without one.
    Frames(2);
    ISyncManager::SetInstance(&sync);
    Frames(3);
    // Taken out again before the local object ends, or a later frame would call into it.
    ISyncManager::SetInstance(nullptr);
    EXPECT_EQ(sync.passes, 3);
}

TEST_F(ControllerTest, AnAnnouncementThatNeverEndsLeavesNoCrash)
{
    FakeAnnouncement view;
    screen.secondChance = &view;
    SetInputMode(InputMode::CELL_FIRST);
    Enter(false, true, 3);
    auto [r, c] = LegalWrongCell(1);
    Enter(r, c, 1);
    // The entry's callback is waiting, so there really is something that can arrive too late.
    ASSERT_TRUE(view.pendingShow);
    // The game is left and the controller destroyed while it is announced.
    controller->LeaveGameModeSaveData(false);
    // Arrives after the game was left: the chance has been settled by the leaving, and this must
    // not count it again.
    view.EndShow();
    Platform::Destroy(controller->gameObject());
    // Lets a frame pass so that the controller is gone before the view's last callback is tried.
    Frames(1);
    controller = nullptr;
    view.EndHide();
    // Leaving spent the announced second chance once; the late completions
    // did nothing more.
    EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::SecondChance)->Used, 1);
}

TEST_F(ControllerTest, InteractionsAreLoggedOnlyWithConsent)
{
    auto* consent = Platform::GameObject::Create("GDPR")->AddComponent<GDPRController>();
    consent->Init();
    auto handler = std::make_shared<Platform::Testing::RecordingAnalytics>();
    // A fresh system that has heard no refusal.
    auto fresh = [&]
    {
        // Each call sets up a new system on the same handler, so the recorded list goes on across
        // both halves of the test.
        auto analytics = Zel::Analytics::AnalyticsSystem::Create();
        analytics->Init({{handler, std::nullopt}});
    };
    SetInputMode(InputMode::CELL_FIRST);
    Enter();
    consent->SetUserConsent(true);
    // Made after the consent is given, so the system starts under the present choice.
    fresh();
    Enter(R, C, SOL);
    controller->Undo();
    controller->Redo();
    SelectCell(R, C);
    TapEraser();
    // Undo, redo and erase are logged in this order; entering the digit before them is not an
    // interaction that gets logged.
    EXPECT_EQ(handler->events, (std::vector<std::string>{
                                   "UserInteraction Interaction=Undo Mode=Practice Difficulty=Advanced",
                                   "UserInteraction Interaction=Redo Mode=Practice Difficulty=Advanced",
                                   "UserInteraction Interaction=Erase Mode=Practice Difficulty=Advanced"}));
    // Without consent nothing more is logged.
    handler->events.clear();
    consent->SetUserConsent(false);
    fresh(); // the controller itself asks for consent
    // The same kinds of action as before, now without consent, so an empty list can only come from
    // the refusal.
    controller->Undo();
    SelectCell(0, 3);
    TapEraser();
    EXPECT_TRUE(handler->events.empty());
    // The system is shared by the whole process, so it is reset for the tests that follow.
    Zel::Analytics::AnalyticsSystem::ResetForTests();
}

} // namespace
