// The debug overlay's templates ("DebugInfo", "LogLine", "DebugButton",
// "DebugSwipe", "PuzzleSolverView") with their gallery samples, and the
// overlay's creation when the debug tools start.

#include "diagnostics/DebugOverlay.h"
#include "diagnostics/DebugWidgets.h"
#include "diagnostics/OverlayFunctions.h"
#include "diagnostics/PuzzleSolverView.h"
#include "platform/core/Engine.h"
#include "platform/ui/UI.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"

namespace Sudoku::Diagnostics
{

using namespace Platform;
using Kit::Node;
using Zel::Debugging::LogType;

namespace
{
// Over the log window's button (250), which the open window would hide,
// and below the debug menu (300), which its function buttons open.
constexpr int kOverlaySorting = 260;
// Also sets the window's top inset, which is this plus S, so the window begins below the strip.
constexpr float kStripHeight = 48;
// 1000 less the card padding on both sides.
constexpr float kWindowWidth = 1000 - 2 * Theme::Space::CardPadding;
constexpr float kControlHeight = Theme::Touch::MinSize;
// Three of these and two S gaps form one row, 876 plus 2 S, which has to fit into kWindowWidth.
constexpr float kControlWidth = 292;
constexpr float kLogRowHeight = 96;
constexpr float kSolverHeight = 330;
constexpr Vec2 kSolverButton{232, 130};
// Three rows with two gaps between them and an inset above and below, which makes the four M.
constexpr float kSwipeHeight = 3 * Theme::Touch::MinSize + 4 * Theme::Space::M;

// Layout groups measure their children by these values. GetOrAdd keeps the node at one
// LayoutElement, so a later call just replaces the size.
void PreferredSize(Node& node, Vec2 size)
{
    auto* e = node.GetOrAdd<LayoutElement>();
    e->SetPreferredWidth(size.x);
    e->SetPreferredHeight(size.y);
}

// A narrow button's label: more of the width than the kit's margins leave.
void NarrowLabel(Node& button)
{
    // Needs the child "Label", so it runs on a node that ColourButton has already set up.
    button.Find("Label").Fill(Theme::Space::S, Theme::Space::S, Theme::Space::S, Theme::Space::S).BestFit();
}

// A strip label: caption size, shrinking to fit, taking no taps.
Text* StripLabel(Node& strip, const char* name, float width, const std::string& text)
{
    Node label = strip.Child(name);
    PreferredSize(label, {width, kStripHeight});
    label.Literal(text, Theme::Type::Caption, TextAnchor::MiddleLeft)
        .Colour(Theme::Palette::TextOnDark)
        .BestFit();
    label.label()->SetRaycastTarget(false);
    return label.label();
}

// ---- the solver view --------------------------------------------------------------

void BuildPuzzleSolverView(GameObject& root)
{
    // Works on any root, so the view can be a template by itself and also a child that
    // BuildDebugInfo fills in place.
    Node panel = Node::Of(root);
    panel.Strip(Kit::Edge::Bottom, kSolverHeight).PopupFrame();
    // Added before the buttons, because their taps are bound to this component.
    auto* view = root.AddComponent<PuzzleSolverView>();
    panel.Child("Title")
        .Place(Kit::Place::Top, {kWindowWidth, 70}, {0, -30})
        .Term("Debug/Text/SolverView", Theme::Type::Heading)
        .BestFit();
    Node buttons = panel.Child("Buttons");
    // The width is exactly four buttons and three gaps, 928 plus 3 S. A fifth entry in the table
    // below needs both factors raised.
    buttons.Place(Kit::Place::Bottom, {4 * kSolverButton.x + 3 * Theme::Space::S, kSolverButton.y}, {0, 50})
        .Row(Theme::Space::S);
    const struct
    {
        const char* name;
        Theme::ButtonColour colour;
        const char* term;
        void (PuzzleSolverView::*method)();
    } kButtons[] = {
        {"Next", Theme::ButtonColour::Red, "Debug/Button/NextStep", &PuzzleSolverView::NextStep},
        {"Apply", Theme::ButtonColour::Blue, "Debug/Button/ApplyToGame", &PuzzleSolverView::ApplyToGame},
        {"Reset", Theme::ButtonColour::Yellow, "Debug/Button/ResetToGame", &PuzzleSolverView::ResetToGame},
        {"Reload", Theme::ButtonColour::Black, "Debug/Button/ReloadPuzzle", &PuzzleSolverView::ReloadPuzzle}};
    for (const auto& b : kButtons)
    {
        Node button = buttons.Child(b.name);
        PreferredSize(button, kSolverButton);
        NarrowLabel(button.ColourButton(b.colour, b.term, Kit::Call(view, b.method)));
    }
}

// ---- rows -----------------------------------------------------------------------------

void BuildLogLine(GameObject& root)
{
    Node row = Node::Of(root);
    row.Size({kWindowWidth, kLogRowHeight}).Block(Theme::Palette::Surface);
    // The same size twice: the rect serves a row standing alone, the layout element a group that
    // measures it.
    PreferredSize(row, {kWindowWidth, kLogRowHeight});
    // Two labels share one box. "Text" shrinks until the line fits the row's height; "Full" keeps
    // its font size and runs down from the top left. "Full" starts inactive, as the two would
    // otherwise be drawn over each other.
    Node text = row.Child("Text");
    text.Fill(Theme::Space::S, Theme::Space::XS, Theme::Space::S, Theme::Space::XS)
        .Literal("", Theme::Type::Caption, TextAnchor::MiddleLeft)
        .Colour(Theme::Palette::Text)
        .Wrap()
        .BestFit();
    Node full = row.Child("Full");
    full.Fill(Theme::Space::S, Theme::Space::XS, Theme::Space::S, Theme::Space::XS)
        .Literal("", Theme::Type::Caption, TextAnchor::UpperLeft)
        .Colour(Theme::Palette::Text)
        .Wrap();
    full.Active(false);
    // Neither label catches taps, so they reach the row, which has the button.
    for (Node* n : {&text, &full})
        n->label()->SetRaycastTarget(false);
    // Called with an empty action, and before SetParts, which reads the row's Button.
    row.OnTap({});
    root.AddComponent<LogLine>()->SetParts({row.Get<Button>(), full.label(), text.label()});
}

void BuildDebugButton(GameObject& root)
{
    Node button = Node::Of(root);
    button.Size({kControlWidth, kControlHeight});
    PreferredSize(button, {kControlWidth, kControlHeight});
    // No tap action is given here; the function comes later through DebugButton::SetMethod, as in
    // the gallery sample.
    NarrowLabel(button.ColourButton(Theme::ButtonColour::Yellow, "Debug/Button/Execute"));
    root.AddComponent<DebugButton>();
}

void BuildDebugSwipe(GameObject& root)
{
    Node panel = Node::Of(root);
    // Wider than the window content by one M on each side; the inset of "Rows" takes that off
    // again, which leaves each row kWindowWidth.
    panel.Size({kWindowWidth + 2 * Theme::Space::M, kSwipeHeight}).Card();
    Node rows = panel.Child("Rows");
    rows.Fill(Theme::Space::M).Column(Theme::Space::M);
    DebugSwipe::Parts parts;
    const std::pair<const char*, const char*> kRows[] = {{"Horizontal", "Debug/Text/HorizontalSwipe"},
                                                         {"Vertical", "Debug/Text/VerticalSwipe"},
                                                         {"FakeDPI", "Debug/Text/FakeDPI"}};
    // Each entry points at the member that receives the field of the same index in kRows. The two
    // arrays must keep the same order, and the loop's 3 must match their length; a swap would put
    // a value under the wrong label.
    InputField** fields[] = {&parts.horzInputField, &parts.vertInputField, &parts.fakeDPIField};
    for (size_t i = 0; i < 3; ++i)
    {
        Node row = rows.Child(kRows[i].first);
        PreferredSize(row, {kWindowWidth, kControlHeight});
        // Label and field sit at opposite edges and take 420 and 440, together 860; what is left
        // of kWindowWidth separates them.
        row.Child("Label")
            .Place(Kit::Place::Left, {420, kControlHeight})
            .Term(kRows[i].second, Theme::Type::Body, TextAnchor::MiddleLeft)
            .BestFit();
        Node field = row.Child("InputField");
        field.Place(Kit::Place::Right, {440, kControlHeight});
        *fields[i] = Field(field, "Debug/Text/ValuePlaceholder");
    }
    root.AddComponent<DebugSwipe>()->SetParts(parts);
}

// ---- the overlay ----------------------------------------------------------------------

void BuildDebugInfo(GameObject& root)
{
    Node ui = Node::Of(root);
    ui.Fill();
    auto* canvas = root.AddComponent<Canvas>();
    // A canvas nested in another uses its own sorting order only with the override on.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kOverlaySorting);
    root.AddComponent<CanvasScaler>();
    // Without a raycaster, the controls on this canvas would receive no taps.
    root.AddComponent<GraphicRaycaster>();
    // Added before the controls, whose taps are bound to it. Its parts are collected while
    // building and handed over in one piece at the end.
    auto* info = root.AddComponent<DebugInfo>();
    DebugInfo::Parts parts;

    // The window first: the strip and its button stay over it.
    Node window = ui.Child("Window");
    window.Fill(Theme::Space::L, Theme::Space::L, Theme::Space::L, kStripHeight + Theme::Space::S)
        .PopupFrame();
    // The offsets run down from the window's top: this label takes 36 to 92, the next one 100 to
    // 156, and the controls start at 176. A taller line means moving what follows.
    parts.userEloRank = window.Child("Elo")
                            .Place(Kit::Place::Top, {kWindowWidth, 56}, {0, -36})
                            .Literal("Elo: -", Theme::Type::Body, TextAnchor::MiddleLeft)
                            .BestFit()
                            .label();
    parts.backendLabel = window.Child("Backend")
                             .Place(Kit::Place::Top, {kWindowWidth, 56}, {0, -100})
                             .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
                             .BestFit()
                             .label();
    Node controls = window.Child("Controls");
    controls.Place(Kit::Place::Top, {kWindowWidth, kControlHeight}, {0, -176}).Row(Theme::Space::S);
    Node solver = controls.Child("Solver");
    PreferredSize(solver, {kControlWidth, kControlHeight});
    parts.solverToggle = CheckboxToggle(solver, "Debug/Text/SolverToggle");
    // The kit's label is made by CheckboxToggle, so it is fetched by name; it wraps and shrinks
    // because the control is only 292 wide.
    solver.Find("Label").Wrap().BestFit();
    // The list compiles only while its tuples have one type: the names decay to const char*, and
    // both methods must keep the same signature.
    for (const auto& [name, colour, term, method] :
         {std::tuple{"FillNotes", Theme::ButtonColour::Blue, "Debug/Button/FillNotes", &DebugInfo::FillNotes},
          std::tuple{"FinishPuzzle", Theme::ButtonColour::Red, "Debug/Button/FinishPuzzle",
                     &DebugInfo::FinishPuzzle}})
    {
        Node button = controls.Child(name);
        PreferredSize(button, {kControlWidth, kControlHeight});
        NarrowLabel(button.ColourButton(colour, term, Kit::Call(info, method)));
    }
    Node functions = window.Child("Functions");
    // Room for two rows of three, six cells; RegisterOverlayFunctions registers five functions. A
    // seventh would need a third row and a lower start for the log.
    functions.Place(Kit::Place::Top, {kWindowWidth, 2 * kControlHeight + Theme::Space::S}, {0, -320})
        .Grid(3, {kControlWidth, kControlHeight}, {Theme::Space::S, Theme::Space::S});
    parts.functionsParent = functions.object();
    Node log = window.Child("Log");
    // The top inset of 600 has to clear the function grid, which starts at 320 and is two control
    // heights plus S tall, so those may take up to 280.
    log.Fill(Theme::Space::CardPadding, Theme::Space::CardPadding, Theme::Space::CardPadding, 600)
        .Block(Theme::Palette::SurfaceAlt);
    auto [scroll, content] = Kit::VerticalScrollList(log, Theme::Space::XS);
    // The overlay stacks its rows itself.
    content.Get<VerticalLayoutGroup>()->SetEnabled(false);
    // Left on, the fitter would size the content from its layout and undo a height set by hand.
    content.Get<ContentSizeFitter>()->SetEnabled(false);
    parts.logContent = content.object();
    parts.logWindow = window.object();

    // The strip over the top edge, clear of the game's controls.
    Node strip = ui.Child("Strip");
    strip.Strip(Kit::Edge::Top, kStripHeight).Block(Theme::Palette::Scrim);
    // Taps on the strip go through to the game beneath; only the "Debug" button at its right end
    // takes them.
    strip.image()->SetRaycastTarget(false);
    Node labels = strip.Child("Labels");
    // The right inset of 196 is the 180 of the "Debug" button and 16 of space.
    labels.Fill(Theme::Space::S, 0, 196, 0).Row(Theme::Space::M);
    if (auto* group = labels.Get<HorizontalLayoutGroup>())
        group->SetChildAlignment(TextAnchor::MiddleLeft);
    // The four labels take 110, 250, 120 and 340, together 820. At the template's width of 1080,
    // less the 196 on the right, that leaves 64 for the left inset and the three M gaps, so
    // widening one label means narrowing another.
    parts.fpsLabel = StripLabel(labels, "FPS", 110, "60.00");
    parts.connectionStatusLabel = StripLabel(labels, "Connection", 250, "ConnMan: Offline");
    parts.puzzleRatingLabel = StripLabel(labels, "Rating", 120, "pr: .0");
    parts.puzzleStrategyLabel = StripLabel(labels, "Strategy", 340, "s: ");
    Node debug = strip.Child("Debug");
    debug.Place(Kit::Place::Right, {180, kStripHeight}).Block(Theme::Palette::Accent);
    debug.Child("Label")
        .Fill(Theme::Space::XS, 0, Theme::Space::XS, 0)
        .Term("Debug/Button/Debug", Theme::Type::Caption)
        .Colour(Theme::Palette::TextOnDark)
        .BestFit();
    debug.Find("Label").label()->SetRaycastTarget(false);
    debug.OnTap(Kit::Call(info, &DebugInfo::ToggleDebug));

    // Built in place and not instantiated, so the overlay doesn't need the view's own template to
    // be registered. The node still carries the template's name.
    Node solverView = ui.Child(PuzzleSolverView::kTemplate);
    BuildPuzzleSolverView(*solverView.object());
    parts.solverView = solverView.object()->GetComponent<PuzzleSolverView>();
    // The view starts hidden; its component was fetched above and stays reachable through the
    // parts.
    solverView.Active(false);
    // Comes last, when all parts exist, since parts is moved from and can't be used afterwards.
    info->SetParts(std::move(parts));
}

// ---- gallery samples --------------------------------------------------------------------

void FillOverlaySample(GameObject& root, bool open)
{
    auto* info = root.GetComponent<DebugInfo>();
    if (!info)
        return;
    // Start here and LateUpdate below are called by hand, so that the sample is filled within this
    // call and doesn't wait for a frame.
    info->Start();
    info->SetPuzzleDifficultyRating(4.25f);
    info->SetPuzzleStrategy("Naked Pair");
    if (Text* elo = info->parts().userEloRank.get())
        elo->SetText("Elo: 1200");
    // The closed sample stops here, with values but without opening the window or adding lines.
    if (!open)
        return;
    info->ToggleDebug();
    // The texts carry stamp and tag themselves, in the form LogStamp and LevelTag produce; the
    // level is passed beside them.
    const std::pair<const char*, LogType> lines[] = {
        {"[28/12/2026 07:12:01] [Info] [DebugSystem] Session ID is '2026-12-28-07-12-01_4f0c9a21b7d3e865'",
         LogType::Log},
        {"[28/12/2026 07:12:03] [WARNING] [ConnectionManager] The backend did not answer", LogType::Warning},
        {"[28/12/2026 07:12:05] [ERROR] [Database] The store could not be read", LogType::Error},
        {"[28/12/2026 07:12:06] [Info] [GameController] Practice game loaded", LogType::Log}};
    for (const auto& [text, type] : lines)
        info->OnLogMessageReceived(text, "", type);
    info->LateUpdate();
}

void FillLogLine(GameObject& row, LogType type, const char* text)
{
    if (auto* line = row.GetComponent<LogLine>())
        line->SetContent(text, type, "");
}

} // namespace

void RegisterOverlayTemplates(Engine& engine)
{
    // The "function" sample below searches the registry for BugFixer when it runs, so the
    // functions are registered along with the templates. Repeated calls add nothing.
    DebugFunctions::RegisterOverlayFunctions();
    Kit::RegisterTemplate(engine,
                          {DebugInfo::kTemplate,
                           Kit::TemplateKind::Popup,
                           {1080, 1920},
                           {{"closed", [](GameObject& g) { FillOverlaySample(g, false); }},
                            {"open", [](GameObject& g) { FillOverlaySample(g, true); }}}},
                          BuildDebugInfo);
    Kit::RegisterTemplate(
        engine,
        {LogLine::kTemplate,
         Kit::TemplateKind::Row,
         {kWindowWidth, kLogRowHeight},
         {{"log", [](GameObject& r) { FillLogLine(r, LogType::Log, "[Info] [MainMenu] Home shown"); }},
          {"warning", [](GameObject& r)
           { FillLogLine(r, LogType::Warning, "[WARNING] [ConnectionManager] The backend did not answer"); }},
          {"error", [](GameObject& r)
           { FillLogLine(r, LogType::Error, "[ERROR] [Database] The store could not be read"); }}}},
        BuildLogLine);
    Kit::RegisterTemplate(engine,
                          {DebugButton::kTemplate,
                           Kit::TemplateKind::Row,
                           {kControlWidth, kControlHeight},
                           {{"function",
                             [](GameObject& b)
                             {
                                 // If no entry has this name, the button stays as built.
                                 for (const auto& f : Zel::Debugging::DebugFunctionRegistry::Functions())
                                     if (f.name == "BugFixer")
                                         b.GetComponent<DebugButton>()->SetMethod(f);
                             }}}},
                          BuildDebugButton);
    // This template and the next have no samples.
    Kit::RegisterTemplate(
        engine,
        {DebugSwipe::kTemplate, Kit::TemplateKind::Row, {kWindowWidth + 2 * Theme::Space::M, kSwipeHeight}},
        BuildDebugSwipe);
    Kit::RegisterTemplate(engine,
                          {PuzzleSolverView::kTemplate, Kit::TemplateKind::Row, {1080, kSolverHeight}},
                          BuildPuzzleSolverView);
}

// Returns null without an engine or while the overlay's template is unregistered, so
// RegisterOverlayTemplates has to run first. Each successful call makes a new overlay; keeping it
// to one is up to the caller.
GameObject* CreateDebugOverlay()
{
    if (!Engine::HasCurrent() || !Engine::Current().HasTemplate(DebugInfo::kTemplate))
        return nullptr;
    GameObject* overlay = Engine::Current().Instantiate(DebugInfo::kTemplate);
    if (!overlay)
        return nullptr;
    // Gives the instance the plain template name, so it can be found by that.
    overlay->SetName(DebugInfo::kTemplate);
    // Keeps the overlay across scene loads, so it needs to be created only once.
    Engine::Current().DontDestroyOnLoad(overlay);
    return overlay;
}

} // namespace Sudoku::Diagnostics
