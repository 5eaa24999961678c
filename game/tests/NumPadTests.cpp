// The number pad, its toggles and the feedback widgets on the virtual clock,
// with a fake game controller.

#include "GameTestKit.h"

#include "foundation/EventNames.h"
#include "game/GridFeedback.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "game/PadToggles.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "shell/audio/EAudioFile.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;
using Zel::Core::EventManager;

namespace
{
// Builds pads, toggles and feedback widgets by hand, drives them by direct calls, events and
// pointer handlers, and checks what they show on simulated frames. The pad tests share a fixture
// that wires nine digits and an eraser to a grid and to shared style objects. A pad test then
// edits the grid data or the controller's mode, calls the matching refresh method and reads the
// result. Flags can be read at once, while colours are read after frames have run. The remaining
// tests build a single widget each, on objects whose plain transform is swapped for a
// RectTransform where layout matters.
GameObject* UiChild(GameObject* parent, const std::string& name)
{
    GameObject* g = GameObject::Create(name, parent);
    g->ReplaceTransform<RectTransform>();
    return g;
}

// Makes a style whose colours name both their source and their state. The base value marks the
// style and the other channels mark the state: base 0.1 gives a NORMAL tint of (0.1, 0, 0) and a
// SELECTED tint of (0.1, 1, 0). A tint comparison therefore fails on the wrong style as well as on
// the wrong state. OVER is a copy of NORMAL, so later edits to NORMAL do not reach it.
std::shared_ptr<NumPadStyle> Style(float base)
{
    auto s = std::make_shared<NumPadStyle>();
    s->NORMAL = {Color(base, 0, 0, 1), {}, 1, Color(0, base, 0, 1), {Color(0, 0, base, 1)}};
    s->SELECTED = {Color(base, 1, 0, 1), {}, 1.1f, Color(1, base, 0, 1), {Color(1, 0, base, 1)}};
    s->PRESSED = {Color(base, 0.5f, 0.5f, 1), {}, 0.9f, Color(0, 0, 0, 1), {Color(0.5f, 0.5f, base, 1)}};
    s->OVER = s->NORMAL;
    return s;
}

// A pad of nine digits and an eraser; items keep their children names.
class PadTest : public GridTest
{
  protected:
    PadTest()
    {
        // The styles and the controller used below are member initialisers, so they exist before
        // this body runs even though they are declared further down.
        padObject = UiChild(nullptr, "NumPadKeyboard");
        for (int d = 1; d <= 9; ++d)
        {
            GameObject* g = UiChild(padObject, std::to_string(d));
            g->AddComponent<Image>();
            UiChild(g, "Label")->AddComponent<Text>();
            UiChild(UiChild(g, "Counter"), "CounterLabel")->AddComponent<Text>();
            g->FindChild("Counter")->AddComponent<Image>();
            UiChild(g, "NumFrame")->AddComponent<Image>();
            auto* item = g->AddComponent<NumPadItem>();
            item->SetNumber(d);
            // The order is ink, completed ink, pencil, completed pencil. The objects are shared by
            // all nine digits, so changing one changes it for the whole pad.
            item->SetStyles(ink, inkDone, pencil, pencilDone);
            items.push_back(item);
        }
        GameObject* e = UiChild(padObject, "Eraser");
        e->AddComponent<Image>();
        UiChild(e, "On")->AddComponent<Image>();
        UiChild(e, "Off")->AddComponent<Image>();
        eraser = e->AddComponent<EraserToggle>();
        eraser->SetNumber(kEraserValue);
        // The eraser gets ink in all four places, so its expected colours come from ink whatever
        // the fill mode.
        eraser->SetStyles(ink, ink, ink, ink);
        pad = padObject->AddComponent<NumPadKeyboard>();
        pad->Init();
        // Following comes before the announcement on the next line, so the counters receive the
        // starting numbers.
        pad->FollowGrid(*grid);
        grid->GridDataChanged();
        Frames(10);
    }
    // Takes a digit from 1 to 9 and not an index: Item(5) reads items[4]. The vector access has no
    // range check, so 0 must not be passed.
    NumPadItem* Item(int d) const { return items[static_cast<size_t>(d - 1)]; }

    // Tests choose ink or pencil by assigning its mode field. The pad shows the new mode once
    // ShowFillMode is called.
    FakeGridController controller;
    std::shared_ptr<NumPadStyle> ink = Style(0.1f), inkDone = Style(0.3f), pencil = Style(0.6f),
                                 pencilDone = Style(0.9f);
    GameObject* padObject = nullptr;
    std::vector<NumPadItem*> items;
    EraserToggle* eraser = nullptr;
    NumPad* pad = nullptr;
};
} // namespace

TEST_F(PadTest, ItemsCountTheirDigitAndTakeTheCompletedLook)
{
    // Every blank whose solution is 5 gets its 5.
    for (int i = 0; i < 81; ++i)
    {
        // Must be a reference, since SetNumber on a copy would leave the grid unchanged.
        CellData& cell = (*grid->gridData())[i];
        if (cell.number() == 0 && cell.solution() == 5)
            cell.SetNumber(5);
    }
    // The cells were edited directly in the data, so the change is announced by hand, once for the
    // whole batch.
    grid->GridDataChanged();
    Frames(10);
    EXPECT_EQ(Item(5)->counterLabel()->text(), "9");
    EXPECT_TRUE(Item(5)->completed());
    EXPECT_EQ(Item(5)->background()->color(), inkDone->NORMAL.Tint);
    // The first additional colour tints the counter's background, here (0, 0, 0.3) from the
    // completed ink style.
    EXPECT_EQ(Item(5)->counterBackground()->color(), inkDone->NORMAL.Additional[0]);
    for (int i = 0; i < 81; ++i)
        if ((*grid->gridData())[i].number() == 5 && (*grid->gridData())[i].dynamic())
        {
            (*grid->gridData())[i].SetNumber(0);
            // Stops after one cell, so the count goes from 9 to 8 and the completed look has to be
            // undone.
            break;
        }
    grid->GridDataChanged();
    Frames(10);
    EXPECT_EQ(Item(5)->counterLabel()->text(), "8");
    EXPECT_FALSE(Item(5)->completed());
    EXPECT_EQ(Item(5)->background()->color(), ink->NORMAL.Tint);
}

TEST_F(PadTest, PencilModeSelectsTheNotesOfTheChosenCell)
{
    SetInputMode(InputMode::CELL_FIRST);
    controller.mode = FillMode::PENCIL;
    // Digit d is bit d - 1: 2 sets bit 1 (value 2) and 7 sets bit 6 (value 64), 66 in all.
    Cell(0, 2)->SetNotes(0b1000010); // 2 and 7
    pad->ShowSelectedCell(Cell(0, 2));
    for (int d = 1; d <= 9; ++d)
        EXPECT_EQ(Item(d)->HasFlag(NumPadItem::SELECTED), d == 2 || d == 7) << d;
    EXPECT_FALSE(eraser->HasFlag(NumPadItem::SELECTED));
    // A null cell means that no cell is chosen, and it must clear the digits left selected by the
    // notes.
    pad->ShowSelectedCell(nullptr);
    for (int d = 1; d <= 9; ++d)
        EXPECT_FALSE(Item(d)->HasFlag(NumPadItem::SELECTED));
    // In cell-first mode the pad ignores the controller's digit selection.
    pad->ShowSelectedDigit(Item(3));
    EXPECT_FALSE(Item(3)->HasFlag(NumPadItem::SELECTED));
    // The same call as before now takes effect, so the refusal above came from the input mode and
    // not from the digit.
    SetInputMode(InputMode::NUMBER_FIRST);
    pad->ShowSelectedDigit(Item(3));
    for (int d = 1; d <= 9; ++d)
        EXPECT_EQ(Item(d)->HasFlag(NumPadItem::SELECTED), d == 3);
}

TEST_F(PadTest, SwitchingInkAndPencilShowsTheFramesAndKeepsTheSelection)
{
    // Set before the mode changes, so the checks below show that ShowFillMode swaps the style but
    // leaves the flag alone.
    Item(4)->AddFlag(NumPadItem::SELECTED);
    controller.mode = FillMode::PENCIL;
    pad->ShowFillMode();
    Frames(10);
    for (int d = 1; d <= 9; ++d)
        EXPECT_TRUE(Item(d)->frame()->gameObject()->activeSelf());
    EXPECT_TRUE(Item(4)->HasFlag(NumPadItem::SELECTED));
    // The selected tint goes from red 0.1 in ink to 0.6 in pencil, with green at 1 in both, so a
    // digit that kept the old style would fail here.
    EXPECT_EQ(Item(4)->background()->color(), pencil->SELECTED.Tint);
    EXPECT_EQ(Item(4)->transform()->localScale().x, pencil->SELECTED.Scale);
    EXPECT_EQ(Item(4)->counterLabel()->color().a, pencil->SELECTED.Tint.a);
    controller.mode = FillMode::INK;
    pad->ShowFillMode();
    Frames(10);
    EXPECT_FALSE(Item(1)->frame()->gameObject()->activeSelf());
    EXPECT_EQ(Item(4)->background()->color(), ink->SELECTED.Tint);
}

TEST_F(PadTest, ClicksAreReportedOnceAndASecondInitAddsNoTrigger)
{
    std::vector<std::pair<std::string, NumPadItem*>> clicks;
    GameObject* listener = GameObject::Create("Listener");
    // The loop reaches the eraser too, as its click is expected in the list below. Both signals
    // are connected on every item, so a click reported through the wrong one shows up under the
    // wrong tag.
    for (NumPadItem* item : pad->items())
    {
        item->Clicked().Connect(*listener, [&](NumPadItem* i) { clicks.push_back({"digit", i}); });
        item->EraserClicked().Connect(*listener, [&](NumPadItem* i) { clicks.push_back({"eraser", i}); });
    }
    int sounds = 0;
    Audio::SetPlayHook([&](EAudioFile f) { sounds += f == EAudioFile::SoundButtonPress ? 1 : 0; });
    // Two more calls must still leave one EventTrigger with five entries. Doubled entries would
    // report each click twice.
    Item(5)->Init();
    Item(5)->Init();
    EXPECT_EQ(Item(5)->gameObject()->GetComponents<EventTrigger>().size(), 1u);
    EXPECT_EQ(Item(5)->GetComponent<EventTrigger>()->triggers().size(), 5u);
    PointerEventData data;
    // Down and click are sent separately, in the order a real press makes them.
    Item(5)->GetComponent<EventTrigger>()->OnPointerDown(data);
    Item(5)->GetComponent<EventTrigger>()->OnPointerClick(data);
    eraser->GetComponent<EventTrigger>()->OnPointerDown(data);
    eraser->GetComponent<EventTrigger>()->OnPointerClick(data);
    // The hook holds a reference to the local counter, so it is removed before that variable goes
    // out of scope.
    Audio::SetPlayHook({});
    using Click = std::pair<std::string, NumPadItem*>;
    EXPECT_EQ(clicks, (std::vector<Click>{{"digit", Item(5)}, {"eraser", eraser}}));
    EXPECT_EQ(sounds, 1); // the digit's press; the eraser plays none itself
    // One connection per digit however often it followed (the eraser has
    // no counter): one count update per change.
    pad->FollowGrid(*grid);
    // The fixture already followed this grid once, so connections that piled up would give 18
    // here.
    EXPECT_EQ(grid->DataChanged().connectionCount(), 9u);
}

TEST_F(PadTest, TheKeyboardSizesItsButtons)
{
    auto* layout = padObject->AddComponent<GridLayoutGroup>();
    layout->SetSpacing({10, 10});
    // The layout group and this toggle join after the pad's Init, so the layout has to take in
    // children that arrived later.
    GameObject* toggle = UiChild(padObject, "FillMode");
    toggle->AddComponent<Image>();
    UiChild(toggle, "Label")->AddComponent<Text>();
    auto* fill = toggle->AddComponent<FillModeToggle>();
    fill->Init();
    // The cast is valid because the fixture created a NumPadKeyboard and only stores it as a
    // NumPad. Calling the layout directly gives results without waiting for a frame.
    static_cast<NumPadKeyboard*>(pad)->PerformLayout(700, 200);
    EXPECT_EQ(layout->cellSize().x, 85);
    EXPECT_EQ(layout->cellSize().y, 85);
    EXPECT_EQ(fill->label()->fontSize(), 57);
}

TEST_F(PadTest, TheEraserShowsPressAndSelectionWithItsIcons)
{
    eraser->AddFlag(NumPadItem::SELECTED);
    Frames(10);
    EXPECT_EQ(eraser->background()->color(), ink->SELECTED.Tint);
    // A press wins over selection while it lasts: the tint goes from (0.1, 1, 0) to (0.1, 0.5,
    // 0.5). The SELECTED flag stays set underneath, so releasing brings the selected tint back.
    eraser->OnPointerDown();
    Frames(10);
    EXPECT_EQ(eraser->background()->color(), ink->PRESSED.Tint);
    EXPECT_TRUE(eraser->onIcon()->enabled());
    EXPECT_FALSE(eraser->offIcon()->enabled());
    eraser->OnPointerUp();
    Frames(10);
    EXPECT_EQ(eraser->background()->color(), ink->SELECTED.Tint);
    EXPECT_TRUE(eraser->onIcon()->enabled());
    EXPECT_FALSE(eraser->offIcon()->enabled());
    // Without extra colours the icons stay as they were.
    ink->NORMAL.Additional.clear();
    ink->PRESSED.Additional.clear();
    // This drops the eraser to NORMAL, whose extra colours were just cleared, so the icon keeps
    // the state it had while selected.
    eraser->RemoveFlag(NumPadItem::SELECTED);
    EXPECT_TRUE(eraser->onIcon()->enabled());
}

TEST_F(GameTest, TheFillToggleFollowsTheControllersAnswers)
{
    FakeGridController controller;
    GameObject* g = UiChild(nullptr, "FillMode");
    g->AddComponent<Image>();
    UiChild(g, "Ink")->AddComponent<Image>();
    // Starts transparent, so an alpha of 1 later on can only come from the toggle.
    UiChild(g, "Pencil")->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0));
    auto* toggle = g->AddComponent<FillModeToggle>();
    toggle->Init();
    toggle->Init();
    EventRecorder recorder({std::string(EventNames::FillModeToggleClicked)});
    // The event first, then the click sound.
    std::vector<std::string> order;
    // Notes how many events had been recorded when the sound played. A sound played too early
    // would read "sound after 0".
    Audio::SetPlayHook([&](EAudioFile)
                       { order.push_back("sound after " + std::to_string(recorder.sent.size())); });
    toggle->OnPointerClick();
    Audio::SetPlayHook({});
    // Stops the test here on failure, because the next line reads the first entry. The cast there
    // needs exactly a FillModeToggle pointer and throws for any other type.
    ASSERT_EQ(recorder.sent.size(), 1u);
    EXPECT_EQ(std::any_cast<FillModeToggle*>(recorder.sent[0].arg), toggle);
    EXPECT_EQ(order, std::vector<std::string>{"sound after 1"});
    // The test plays the controller's part: it sets the mode first, then tells the toggle to read
    // it.
    controller.mode = FillMode::PENCIL;
    toggle->OnFillModeChanged();
    Frames(10);
    EXPECT_EQ(toggle->ink()->color().a, 0);
    EXPECT_EQ(toggle->pencil()->color().a, 1);
    EXPECT_TRUE(toggle->HasFlag(Button::StateFlag::SELECTED));
    controller.mode = FillMode::INK;
    toggle->OnFillModeChanged();
    Frames(10);
    EXPECT_EQ(toggle->ink()->color().a, 1);
    EXPECT_FALSE(toggle->HasFlag(Button::StateFlag::SELECTED));
}

TEST_F(GameTest, TheInputToggleShowsTheStoredMode)
{
    GameObject* g = UiChild(nullptr, "InputMode");
    g->AddComponent<Image>();
    UiChild(g, "CellFirst")->AddComponent<Image>();
    UiChild(g, "NumberFirst")->AddComponent<Image>();
    auto* toggle = g->AddComponent<InputModeToggle>();
    toggle->Init();
    EXPECT_EQ(g->GetComponent<EventTrigger>()->triggers().size(), 3u);
    SetInputMode(InputMode::NUMBER_FIRST);
    // The event carries no mode, so the toggle has to look up the stored one, which is why
    // SetInputMode comes first.
    EventManager::Instance().SendEvent(EventNames::KeyboardInputModeChanged, {});
    Frames(10);
    EXPECT_EQ(toggle->cellFirstIcon()->color().a, 0);
    EXPECT_EQ(toggle->numberFirstIcon()->color().a, 1);
    // AUTO_SWITCH has no icon of its own here: coming from NUMBER_FIRST, the number-first icon
    // stays visible.
    SetInputMode(InputMode::AUTO_SWITCH);
    EventManager::Instance().SendEvent(EventNames::KeyboardInputModeChanged, {});
    Frames(10);
    EXPECT_EQ(toggle->cellFirstIcon()->color().a, 0);
    EXPECT_EQ(toggle->numberFirstIcon()->color().a, 1);
    EventRecorder recorder({std::string(EventNames::KeyboardInputModeToggleClicked)});
    toggle->OnPointerClick();
    EXPECT_EQ(recorder.sent.size(), 1u);
}

TEST_F(GameTest, TheBurstHidesAfterItsLifetimeAndReportsOnce)
{
    FakeGridController controller;
    GameObject* g = GameObject::Create("Burst");
    GameObject* rays = GameObject::Create("Rays", g);
    auto* burst = g->AddComponent<GridValidFeedback>();
    burst->SetRays(rays->transform());
    burst->Show(true, 1.25f);
    // 75 frames of 1/60 s end exactly on the lifetime, when the burst is still visible. Three more
    // frames, 1.3 s in all, must hide it.
    Frames(75, 1.0 / 60); // 1.25 s
    EXPECT_TRUE(g->activeSelf());
    EXPECT_NEAR(rays->transform()->localEulerAngles().z, 180, 0.5);
    Frames(3, 1.0 / 60);
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(controller.seen, 1);
    EXPECT_FALSE(burst->spinning());

    burst->Show(true, 1.25f);
    Frames(10);
    // A click ends the burst early. The frames that follow would expose a second report from the
    // lifetime: seen goes from 1 to 2, not 3.
    burst->Clicked();
    Frames(100);
    EXPECT_EQ(controller.seen, 2);
    EXPECT_FALSE(burst->spinning());

    // With false the burst does not expire: it is shown again, stays active for 600 frames and
    // reports nothing.
    burst->Show(false, 1.25f);
    Frames(600);
    EXPECT_TRUE(g->activeSelf());
    EXPECT_EQ(controller.seen, 2);
}

namespace
{
// Stands in as the current screen and counts layout requests. It registers itself for its own
// lifetime, so no dangling pointer remains. The destructor sets null and not the previous screen,
// so instances must not be nested.
struct CountingScreen : IInGameScreen
{
    CountingScreen() { SetCurrent(this); }
    ~CountingScreen() override { SetCurrent(nullptr); }
    void LayoutGridCanvas() override { ++layouts; }
    int layouts = 0;
};
} // namespace

TEST_F(GameTest, ThePlaceholderLaysOutOncePerFrame)
{
    CountingScreen screen;
    GameObject* g = UiChild(nullptr, "GridPlaceholder");
    auto* placeholder = g->AddComponent<GridPlaceholder>();
    auto* rt = dynamic_cast<RectTransform*>(g->transform());
    Frames(1);
    rt->SetSizeDelta({300, 300});
    // Two size changes within one frame must be merged into a single layout. The later two fall in
    // separate frames and count separately, giving 1 + 2 = 3.
    rt->SetSizeDelta({310, 300});
    Frames(1);
    EXPECT_EQ(screen.layouts, 1);
    rt->SetSizeDelta({320, 300});
    Frames(1);
    rt->SetSizeDelta({330, 300});
    Frames(1);
    EXPECT_EQ(screen.layouts, 3);
    (void)placeholder;
}

TEST_F(GameTest, TheCheckMarkPlaysItsCurveOnceAndEndsOnItsLastValue)
{
    GameObject* g = GameObject::Create("Check");
    auto* mark = g->AddComponent<CheckmarkController>();
    // The curve overshoots to 1.2 half way and settles at 1, so a final scale of 1 shows that it
    // ran to its last key.
    mark->SetCurve(AnimationCurve({{0, 0}, {0.5f, 1.2f}, {1, 1}}));
    mark->SetDuration(0.5f);
    mark->Show(true);
    Frames(15, 1.0 / 60); // 0.25 s: half way
    EXPECT_TRUE(mark->playing());
    const float t = mark->currentTime();
    mark->Show(true); // no restart
    EXPECT_EQ(mark->currentTime(), t);
    // Brings the total to 0.75 s, well past the 0.5 s duration.
    Frames(30, 1.0 / 60);
    EXPECT_FALSE(mark->playing());
    EXPECT_EQ(g->transform()->localScale().x, 1);
    // Hiding is what allows a replay. The next Show starts from time 0 and applies the curve's
    // first value, scale 0, without waiting for a frame.
    mark->Show(false);
    mark->Show(true);
    EXPECT_EQ(mark->currentTime(), 0);
    EXPECT_TRUE(mark->playing());
    EXPECT_EQ(g->transform()->localScale().x, 0);
}

TEST_F(GameTest, AnItemWithoutCounterOrExtraColoursStillTakesItsLook)
{
    GameObject* g = UiChild(nullptr, "3");
    g->AddComponent<Image>();
    UiChild(g, "Label")->AddComponent<Text>();
    auto* item = g->AddComponent<NumPadItem>();
    item->SetNumber(3);
    // Only the selected tint is filled in and the extra colours stay empty. With no counter or
    // frame children either, the item has to skip the parts it lacks.
    auto plain = std::make_shared<NumPadStyle>();
    plain->SELECTED.Tint = Color(0.2f, 0.4f, 0.6f, 1);
    item->SetStyles(plain, plain, plain, plain);
    item->Init();
    item->AddFlag(NumPadItem::SELECTED);
    Frames(10);
    EXPECT_EQ(item->background()->color(), plain->SELECTED.Tint);
    EXPECT_EQ(item->counterLabel(), nullptr);
}
