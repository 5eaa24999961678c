/*
 * Builds the board's object trees in code and supplies the look and start animation they carry.
 * Register pairs four template names with builder functions, and the builders share the small
 * helpers for transforms, children and centred text. The grid builder makes empty layers, then
 * attaches a style and an animator; the 81 cells come later, when GridView::Init instantiates the
 * cell template by name. The sample functions produce a puzzle in the stored byte form and drive a
 * built grid through setup, data, layout and marking, in that order.
 */
#include "game/GridTemplates.h"

#include "game/CellView.h"
#include "game/GridStyle.h"
#include "game/GridView.h"
#include "platform/motion/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/Text.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/kit/Theme.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/GridIssues.h"

#include <string>

namespace Sudoku::GridTemplates
{

using namespace Platform;

namespace
{
// Swaps the object's transform for a RectTransform and returns it, so the caller can set anchors,
// offsets and size.
RectTransform* Rect(GameObject& g)
{
    return g.ReplaceTransform<RectTransform>();
}

// Creates a named child with a RectTransform. The names matter: GridView finds its layers by them
// and the start clip addresses "Cells" by path.
GameObject* Child(GameObject& parent, const std::string& name, bool stretch = true)
{
    GameObject* g = GameObject::Create(name, &parent);
    RectTransform* rt = Rect(*g);
    // Anchors at the parent's corners with zero offsets make the child cover its parent and follow
    // its size. The note marks pass false, since nine of them share one parent and must not each
    // fill it.
    if (stretch)
    {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    return g;
}

// Applies the theme style first and then sets alignment and overflow, so these settings win over
// whatever the style brings. Overflow in both directions keeps a digit whole when its box is
// smaller than the glyph.
void CentredText(Text* text, const Sudoku::Theme::TextStyle& style)
{
    Sudoku::Kit::ApplyStyle(*text, style);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    text->SetVerticalOverflow(Text::VerticalWrapMode::Overflow);
    text->SetRaycastTarget(false);
}

// Builds one cell. The background image on the root takes the raycasts, while the images and
// labels above it have theirs switched off, so a tap anywhere in the cell lands on the object that
// carries the EventTrigger.
void BuildCell(GameObject& root)
{
    Rect(root)->SetSizeDelta({30, 30});
    auto* background = root.AddComponent<Image>();
    background->SetRaycastTarget(true);
    auto* cell = root.AddComponent<CellView>();

    auto* highlight = Child(root, "Highlight")->AddComponent<Image>();
    highlight->SetRaycastTarget(false);
    // White with zero alpha: the layer is there from the start but invisible until a colour is
    // given.
    highlight->SetColor(Color(1, 1, 1, 0));
    // The help's sweep flashes it (HintAnimator): the accent, hidden until then.
    auto* flash = Child(root, "Flash")->AddComponent<Image>();
    flash->SetRaycastTarget(false);
    // A copy of the palette entry, so that only the alpha of this image is zeroed and the shared
    // accent stays opaque.
    Color flashColour = Sudoku::Theme::Palette::Accent;
    flashColour.a = 0;
    flash->SetColor(flashColour);
    CentredText(Child(root, "Label")->AddComponent<Text>(), Sudoku::Theme::Type::GridDigit);

    GameObject* notes = Child(root, "Notes");
    // The marks are named "1" to "9" after their digit, which gives paths such as "Notes/7/Label".
    // The label text is fixed here, unlike that of the cell's main label, which starts without a
    // digit.
    for (int d = 1; d <= 9; ++d)
    {
        GameObject* mark = Child(*notes, std::to_string(d), false);
        auto* image = mark->AddComponent<Image>();
        image->SetRaycastTarget(false);
        image->SetColor(Color(1, 1, 1, 0));
        mark->AddComponent<CellNoteView>();
        auto* label = Child(*mark, "Label")->AddComponent<Text>();
        CentredText(label, Sudoku::Theme::Type::GridNote);
        label->SetText(std::to_string(d));
    }

    // Forwards pointer events to the CellView on the same object. The handlers hold a raw pointer
    // to it, so the component must not be removed while the trigger can still fire.
    auto* trigger = root.AddComponent<EventTrigger>();
    trigger->AddListener(EventTriggerType::PointerEnter, [cell](BaseEventData&) { cell->OnPointerEnter(); });
    trigger->AddListener(EventTriggerType::PointerExit, [cell](BaseEventData&) { cell->OnPointerExit(); });
    trigger->AddListener(EventTriggerType::PointerDown, [cell](BaseEventData&) { cell->OnPointerDown(); });
    trigger->AddListener(EventTriggerType::PointerUp, [cell](BaseEventData&) { cell->OnPointerUp(); });
    trigger->AddListener(EventTriggerType::PointerClick, [cell](BaseEventData&) { cell->OnPointerClick(); });
    trigger->AddListener(EventTriggerType::Drag, [cell](BaseEventData&) { cell->OnPointerDrag(); });
    trigger->AddListener(EventTriggerType::Drop, [cell](BaseEventData&) { cell->OnPointerDrop(); });
}

// The root has zero size; the shape comes from the points later given to the line renderer. Mitre
// joins give the rectangles sharp corners.
void BuildOutline(GameObject& root)
{
    Rect(root)->SetSizeDelta({0, 0});
    auto* line = root.AddComponent<UILineRenderer>();
    line->SetRaycastTarget(false);
    line->SetJoinType(UILineRenderer::JoinType::Mitre);
}

// Here the renderer sits on the child "Line" and not on the root, so code looking for it must go
// one level down.
void BuildValidationOutline(GameObject& root)
{
    Rect(root)->SetSizeDelta({0, 0});
    GameObject* line = Child(root, "Line");
    BuildOutline(*line);
}

// Builds the board without cells. The "Cells" layer gets a CanvasGroup so that the start clip's
// alpha curve can fade all the cells together.
void BuildGrid(GameObject& root)
{
    Rect(root)->SetSizeDelta({1000, 1000});
    // Drawing order: cells, grid lines, issue layers, hint layers, the
    // selection on top. No layer takes raycasts, so taps reach the cells.
    Child(root, "Cells")->AddComponent<CanvasGroup>();
    // These names must match the lookups in GridView::Init, and their order here is the order in
    // which they are drawn.
    for (const char* name : {"GridOutline", "GridIssues", "ActionIssues", "ValidationIssues",
                             "HintOutlineContainer", "HintRevealOutlineContainer", "GridSelectionContainer"})
        Child(root, name);
    // The note reveal slides this mask down over the notes parent it holds,
    // so the note marks appear top rows first (GridHelp::UncoverHints).
    GameObject* mask = Child(root, "NotesAnimParent");
    // Clips whatever lies outside the mask's rectangle, which is what lets a moving mask uncover
    // the notes bit by bit.
    mask->AddComponent<RectMask2D>();
    Child(*mask, "NotesParent");
    auto* grid = root.AddComponent<GridView>();
    grid->SetStyle(MakeGridStyle());
    // Set apart from the style, because the line colour is a member of the grid itself.
    grid->SetGridOutlineColour(Sudoku::Theme::Palette::GridLine);
    auto* animator = root.AddComponent<Animator>();
    // The controller rests in "Init", which has no clip, so a new grid stands still until
    // PlayGameStartAnimation sets "Play".
    animator->SetController(StartAnimation());
}
// The gallery's sample: a puzzle with player digits, notes, a selection, a
// conflict and a hint focus.
void FillSampleGrid(GameObject& root)
{
    auto* grid = root.GetComponent<GridView>();
    if (!grid)
        return;
    // Init must come first because it creates the cells that ApplyGridData binds. The layout has
    // to precede DecorateSample, whose outlines are placed by the cell rectangles.
    grid->Init();
    grid->ApplyGridData(SampleGrid());
    auto* rt = root.GetComponent<RectTransform>();
    grid->LayoutGrid(rt ? rt->rect().width : 1000, rt ? rt->rect().height : 1000);
    DecorateSample(*grid);
    // The gallery draws at once: show the looks without their fades.
    for (int r = 0; r < GridView::kDim; ++r)
        for (int c = 0; c < GridView::kDim; ++c)
            (*grid)(r, c)->Refresh(-1);
}
} // namespace

std::shared_ptr<GridData> SampleGrid()
{
    // A classic puzzle: its givens, a few digits of the player, one of them
    // a conflict (the 5 at row 0, column 2), and notes.
    static constexpr const char* kGivens =
        "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
    static constexpr const char* kSolution =
        "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
    Data::Puzzle puzzle;
    Data::Puzzle::Bytes bytes(81);
    for (int i = 0; i < 81; ++i)
    {
        // A given is stored as its digit and an open cell as 256 minus the solution digit, which
        // reads as a negative number in a signed byte. Index 0 is a given 5 and stays 5; index 2
        // is open with solution 4, so it becomes 252, or -4 when signed.
        const int digit = kSolution[i] - '0';
        bytes[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(kGivens[i] == '.' ? 256 - digit : digit);
    }
    puzzle.SetData(bytes);
    // In the note masks below, bit d - 1 stands for digit d: 0b100100 has bits 2 and 5 set, hence
    // 3 and 6.
    auto grid = std::make_shared<GridData>(puzzle);
    (*grid)(0, 2).SetNumber(5);
    (*grid)(1, 1).SetNumber(7);
    (*grid)(4, 4).SetNumber(5);
    (*grid)(0, 3).SetNotes(0b100100);    // 3 and 6
    (*grid)(2, 0).SetNotes(0b000000011); // 1 and 2
    (*grid)(0, 5).SetNotes(0b110000010); // 2, 8, 9
    (*grid)(0, 6).SetNotes(0b100000011); // 1, 2, 9
    return grid;
}

// Needs a grid that already has its cells, data and layout, since it dereferences cells and
// outlines their rectangles.
void DecorateSample(GridView& grid)
{
    // The player's 5 at (0, 2) repeats the given 5 of (0, 0): a conflict.
    GridIssues conflict;
    // Issues name a cell by its running index, row * 9 + column: 0 * 9 + 2 = 2.
    conflict.Add(GridCellIssue(GridIssue::Type::CELL, 2, 0));
    grid.VisualiseGridIssues(conflict);
    // The selection on (4, 4), which holds 5: region and number highlight.
    grid.ShowSelection(grid(4, 4));
    // A hint focus on (2, 0).
    GridIssues focus;
    // Row 2, column 0 gives 2 * 9 + 0 = 18. The flag colours the cell itself, while the outline is
    // drawn separately in the hint layer.
    focus.Add(GridCellIssue(GridIssue::Type::CELL, 18, 0));
    grid(2, 0)->AddFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED);
    grid.VisualiseHintOutlines(focus, true, false);
}

// There is no transition out of "Start", so the animator stays there after the clip. To replay, a
// caller must clear "Play" and put the animator back to "Init", as
// GridView::ResetGameStartAnimation does.
std::shared_ptr<AnimatorController> PlayOnceController(std::shared_ptr<const AnimationClip> clip)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Play", AnimatorParameterType::Bool);
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Init", nullptr);
    layer.AddState("Start", std::move(clip));
    layer.FindState("Init")->AddTransition("Start").If("Play");
    return controller;
}

std::shared_ptr<const AnimatorController> StartAnimation()
{
    // Built on the first call and then shared by every caller, hence const: a change would reach
    // all grids.
    static const std::shared_ptr<const AnimatorController> s_Controller = []
    {
        auto clip = std::make_shared<AnimationClip>("GridStart");
        clip->SetLength(kStartClipSeconds);
        // The cells grow from 0.85 to 1.03 at 0.42 s, slightly too large, and settle at 1 at 0.6
        // s.
        clip->AddUniformScale(
            "Cells", AnimationCurve({{0, 0.85f}, {kStartClipSeconds * 0.7f, 1.03f}, {kStartClipSeconds, 1}}));
        // Fully opaque after 0.3 s, halfway through the clip, so the overshoot is seen at full
        // strength.
        clip->AddCurve("Cells", AnimatedProperty::Alpha,
                       AnimationCurve::Linear(0, 0, kStartClipSeconds * 0.5f, 1));
        // GridView::OnAnimationEvent compares this exact name; with another one the stored
        // callback would not run.
        clip->AddEvent(kStartClipSeconds, "OnAnimationFinished");
        return PlayOnceController(std::move(clip));
    }();
    return s_Controller;
}

// Returns a new object on each call, so changing one grid's style leaves the others alone. The
// thicknesses are not set here and keep the defaults of GridStyle.
std::shared_ptr<GridStyle> MakeGridStyle()
{
    namespace P = Sudoku::Theme::Palette;
    auto style = std::make_shared<GridStyle>();
    // Backgrounds: white cells; the selection, its region, the same digit,
    // conflicts and the two hint marks each a distinct wash.
    const Color region = Color::FromBytes(0xEA, 0xF0, 0xFA);
    const Color number = Color::FromBytes(0xFF, 0xE2, 0xB8);
    const Color selected = Color::FromBytes(0xFF, 0xC8, 0x7A);
    const Color conflict = Color::FromBytes(0xFB, 0xD3, 0xCF);
    const Color focus = Color::FromBytes(0xFF, 0xF0, 0x9C);
    const Color modify = Color::FromBytes(0xD9, 0xF0, 0xDF);
    const Color revealed = Color::FromBytes(0xEE, 0xE0, 0xFA);
    // Fills one cell style; given and editable cells differ in text colour alone. Conflicts use
    // the negative colour for both kinds.
    auto fill = [&](CellView::CellStyle& s, Color text)
    {
        // Hovered, pressed and disabled cells look like normal ones. Only tint and text colour are
        // assigned, so the other fields keep their defaults.
        for (StyleEntry* e : {&s.NORMAL, &s.OVER, &s.PRESSED, &s.DISABLED})
        {
            e->Tint = P::Surface;
            e->TextColour = text;
        }
        s.SELECTED = {selected, {}, 1, text, {}};
        s.HIGHLIGHTED_NUMBER = {number, {}, 1, text, {}};
        s.HIGHLIGHTED_REGION = {region, {}, 1, text, {}};
        s.INVALID_REGION = {conflict, {}, 1, P::Negative, {}};
        s.HIGHLIGHTED_HINT_REVEALED = {revealed, {}, 1, text, {}};
        s.HIGHLIGHTED_HINT_FOCUS_USED = {focus, {}, 1, text, {}};
        s.HIGHLIGHTED_HINT_FOCUS_MODIFY = {modify, {}, 1, text, {}};
    };
    // Givens in the dark ink, the player's digits in the accent.
    fill(style->StaticCell, P::Text);
    fill(style->DynamicCell, P::AccentDark);
    auto& notes = style->CellNoteStyle;
    // Zero alpha lets the cell's own background show through an unmarked note.
    const Color clear = Color(1, 1, 1, 0);
    notes.NORMAL = {clear, {}, 1, P::MutedText, {}};
    // Copies the entry above, so it must stay after it.
    notes.DISABLED = notes.NORMAL;
    notes.HIGHLIGHTED = {number, {}, 1, P::Text, {}};
    notes.SELECTED = {clear, {}, 1, P::Text, {}};
    notes.INVALID = {conflict, {}, 1, P::Negative, {}};
    notes.HIGHLIGHT_STRATEGY_USED = {focus, {}, 1, P::Text, {}};
    // A note to be removed looks the same as an invalid one.
    notes.HIGHLIGHT_STRATEGY_REMOVE = {conflict, {}, 1, P::Negative, {}};
    style->SelectionColour = P::Accent;
    style->SelectionInvalidColour = P::Negative;
    style->ValidValidationColour = P::Positive;
    style->ValidationColour = P::Negative;
    style->InvalidColour = P::Negative;
    style->HintFocusOutlineColour = Color::FromBytes(0xF2, 0xB7, 0x05);
    style->HintCheatOutlineColour = Color::FromBytes(0x9B, 0x59, 0xD0);
    return style;
}

// Must run before a grid is initialised, because GridView::CreateCells instantiates the cell
// template by name. Using GridView's own constants keeps both sides in step.
void Register(Engine& engine)
{
    using Sudoku::Kit::TemplateKind;
    Sudoku::Kit::RegisterTemplate(engine, {GridView::kCellTemplate, TemplateKind::Widget, {120, 120}},
                                  BuildCell);
    Sudoku::Kit::RegisterTemplate(engine, {GridView::kOutlineTemplate, TemplateKind::Widget, {120, 120}},
                                  BuildOutline);
    Sudoku::Kit::RegisterTemplate(engine,
                                  {GridView::kValidationOutlineTemplate, TemplateKind::Widget, {120, 120}},
                                  BuildValidationOutline);
    // The grid alone gets a filled sample state, "game"; FillSampleGrid in turn relies on the cell
    // template registered above.
    Sudoku::Kit::RegisterTemplate(
        engine, {kGridTemplate, TemplateKind::Widget, {1000, 1000}, {{"game", FillSampleGrid}}}, BuildGrid);
}

} // namespace Sudoku::GridTemplates
