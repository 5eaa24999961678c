/*
 * Builds the debug tools' screens in code and plugs the tools into the running game.
 * RegisterDebugTemplates gives the engine one build function per screen or row, with sample
 * fillers for the gallery, and registers the functions the debug menu can run. A build function
 * creates the nodes first, gathers the controls its component needs and hands them over with
 * SetParts. InstallDebugTools installs the runtime when the setting allows it. The runtime starts
 * the session before anything that uses its id or its log, then asks the remote gate, and after
 * that drives the core and the command sockets once per frame.
 */
#include "diagnostics/DebugTemplates.h"

#include "diagnostics/DebugOverlay.h"
#include "diagnostics/DebugSettings.h"
#include "diagnostics/DebugSystemCore.h"
#include "diagnostics/DebugUtils.h"
#include "diagnostics/DebugWidgets.h"
#include "diagnostics/LogHandlers.h"
#include "diagnostics/RemoteCommandSocket.h"
#include "diagnostics/RemoteCommands.h"
#include "diagnostics/WebSocketLog.h"
#include "foundation/DebugSystem.h"
#include "foundation/M.h"
#include "foundation/TypeName.h"
#include "platform/core/Engine.h"
#include "platform/services/Crypto.h"
#include "platform/services/Settings.h"
#include "platform/ui/UI.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"

#include <functional>
#include <memory>

namespace Sudoku::Diagnostics
{

using namespace Platform;
using namespace Zel::Debugging;
using Kit::Node;

namespace
{
// The menu sorts above the log window (300 against 250), so it covers the window when both are
// open.
constexpr int kMenuSorting = 300;
constexpr int kLogSorting = 250;
constexpr const char* kCheckbox = "UI/Debug/Checkbox";
constexpr const char* kTick = "UI/Debug/Tick";
constexpr const char* kDropdownArrow = "UI/Debug/DropdownArrow";
// Used twice in a dropdown: as the arrow's side and as part of the caption's right inset, so the
// caption ends before the arrow.
constexpr float kArrowSize = 64;
constexpr float kRowWidth = 880;
// Rows are as high as the smallest touch target, and the channel row's expand square takes the
// same measure for both its sides.
constexpr float kRowHeight = Theme::Touch::MinSize;
constexpr float kFieldHeight = 120;

// A root that draws above the screens with a canvas of its own.
void OwnCanvas(GameObject& root, int sorting)
{
    Node::Of(root).Fill();
    auto* canvas = root.AddComponent<Canvas>();
    // A canvas below another canvas takes its parent's order unless it overrides it, so without
    // this the sorting order on the next line would have no effect.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(sorting);
    root.AddComponent<CanvasScaler>();
    // Graphics on a canvas of its own are hit-tested by that canvas's raycaster; without one the
    // buttons here would get no taps.
    root.AddComponent<GraphicRaycaster>();
}

// Writes the size where a layout group reads it. The row builders call this with the same numbers
// as Size: Size holds for a row standing alone, the preferred size for a row inside a list that
// controls its children's height. An element already on the node is changed, not doubled.
void Preferred(Node& node, Vec2 size)
{
    auto* e = node.GetOrAdd<LayoutElement>();
    e->SetPreferredWidth(size.x);
    e->SetPreferredHeight(size.y);
}

} // namespace

// A checkbox toggle: the box, the tick over it and a label.
Toggle* CheckboxToggle(Node& node, const std::string& term, bool literal)
{
    // Alpha 0 draws nothing, but the block still covers the whole node, so a tap on the label
    // counts as well as one on the box.
    node.Block(Color(1, 1, 1, 0));
    Node box = node.Child("Box");
    box.Place(Kit::Place::Left, {96, 96}, {8, 0}).Sprite(kCheckbox);
    Node tick = box.Child("Tick");
    tick.Fill().Sprite(kTick);
    Node label = node.Child("Label");
    // The box spans 8 to 104 from the left edge (8 + 96), so a label starting at 120 keeps 16
    // clear of it.
    label.Fill(120, 0, 8, 0);
    // A literal is shown as it stands, for text that is data, such as a recipient's address;
    // otherwise the string is a term for the localised texts.
    if (literal)
        label.Literal(term, Theme::Type::Body, TextAnchor::MiddleLeft).BestFit();
    else
        label.Term(term, Theme::Type::Body, TextAnchor::MiddleLeft).BestFit();
    // The parts lying over the node take no raycasts, which leaves the node's own transparent
    // block to be hit.
    for (Node* n : {&box, &tick, &label})
        if (auto* g = n->object()->GetComponent<Graphic>())
            g->SetRaycastTarget(false);
    auto* toggle = node.object()->AddComponent<Toggle>();
    toggle->SetTargetGraphic(box.image());
    // The toggle shows and hides this graphic with its state, while the target graphic, the box,
    // takes the tint for pressed or disabled. Both images exist because the sprites were set
    // above.
    toggle->SetGraphic(tick.image());
    return toggle;
}

// An input field on the field art, with a placeholder term.
InputField* Field(Node& node, const std::string& placeholderTerm, bool multiLine)
{
    node.Sprite("UI/Shell/SliderTrack");
    if (Image* image = node.image())
        image->SetType(Image::Type::Sliced);
    // One line sits in the middle of its field; longer text starts at the top and grows downwards.
    const TextAnchor align = multiLine ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft;
    Node placeholder = node.Child("Placeholder");
    // Same insets and alignment as the typed text below, so the first typed character appears
    // where the placeholder began.
    placeholder.Fill(Theme::Space::M, Theme::Space::S, Theme::Space::M, Theme::Space::S)
        .Term(placeholderTerm, Theme::Type::Caption, align)
        .BestFit();
    Node text = node.Child("Text");
    // Wraps in the multi-line form alone. There is no best fit here, so typed text keeps its size
    // where the placeholder may shrink.
    text.Fill(Theme::Space::M, Theme::Space::S, Theme::Space::M, Theme::Space::S)
        .Literal("", Theme::Type::Body, align)
        .Wrap(multiLine);
    auto* input = node.object()->AddComponent<InputField>();
    input->SetTextComponent(text.label());
    input->SetPlaceholder(placeholder.label());
    // In this mode Return inserts a line break instead of ending the edit, which a report of
    // several lines needs.
    if (multiLine)
        input->SetLineType(InputField::LineType::MultiLineNewline);
    return input;
}

namespace
{
// A dropdown without options: the caption starts empty and whoever receives the control has to
// fill in the choices.
Dropdown* DropdownControl(Node& node)
{
    node.Sprite("UI/Shell/SliderTrack");
    if (Image* image = node.image())
        image->SetType(Image::Type::Sliced);
    Node caption = node.Child("Label");
    caption.Fill(Theme::Space::M, 0, kArrowSize + Theme::Space::M, 0)
        .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
        .BestFit();
    Node arrow = node.Child("Arrow");
    arrow.Place(Kit::Place::Right, {kArrowSize, kArrowSize}, {-Theme::Space::S, 0}).Sprite(kDropdownArrow);
    // A tap on the arrow falls through to the dropdown's own image behind it.
    arrow.image()->SetRaycastTarget(false);
    auto* dropdown = node.object()->AddComponent<Dropdown>();
    dropdown->SetCaptionText(caption.label());
    // Options in the opened list are as high as the menu's rows, so they can be tapped as easily;
    // the theme's text size is cut to a whole number for the item font.
    dropdown->SetItemHeight(kRowHeight);
    dropdown->SetItemFontSize(static_cast<int>(Theme::Type::Body.size));
    return dropdown;
}

// Offsets count from the top edge of the parent, with negative y going down, as in the other
// hand-placed blocks of these screens.
Node Heading(Node& parent, const char* name, const char* term, Vec2 size, Vec2 offset)
{
    Node heading = parent.Child(name);
    heading.Place(Kit::Place::Top, size, offset)
        .Term(term, Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
    return heading;
}

// ---- rows -------------------------------------------------------------------------

void BuildFunctionEntry(GameObject& root)
{
    Node row = Node::Of(root);
    row.Size({kRowWidth, kRowHeight}).Block(Theme::Palette::SurfaceAlt);
    Preferred(row, {kRowWidth, kRowHeight});
    row.Child("Label")
        .Fill(Theme::Space::M, 0, Theme::Space::M, 0)
        .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
        .Wrap()
        .BestFit();
    // An empty handler still gives the row its Button, so a listener can be attached once the row
    // is instantiated and its function is known.
    row.OnTap({});
}

void BuildChannelEntry(GameObject& root)
{
    Node row = Node::Of(root);
    // The button's colour multiplies the image's colour, so the block has to be white for a
    // channel's state colour to appear unchanged. The gallery sample below tints it green this
    // way.
    row.Size({kRowWidth, kRowHeight}).Block(Color::white());
    Preferred(row, {kRowWidth, kRowHeight});
    // The right inset is the expand square's width plus a margin, so a long channel name shrinks
    // before it reaches the square.
    row.Child("Label")
        .Fill(Theme::Space::M, 0, kRowHeight + Theme::Space::M, 0)
        .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
        .Colour(Theme::Palette::TextOnDark)
        .BestFit();
    Node expand = row.Child("Expand");
    expand.Place(Kit::Place::Right, {kRowHeight, kRowHeight}).Block(Theme::Palette::Shadow);
    expand.Child("Label").Fill().Literal("+", Theme::Type::Heading).Colour(Theme::Palette::TextOnDark);
    // A button of its own inside the row's button: a tap on the square is taken here and does not
    // also count as a tap on the row.
    expand.OnTap({});
    row.OnTap({});
}

void BuildRecipientEntry(GameObject& root)
{
    Node row = Node::Of(root);
    row.Size({kRowWidth, kRowHeight});
    Preferred(row, {kRowWidth, kRowHeight});
    // Built with an empty literal because the address is filled in per row. The row starts
    // unticked, and setting that without notifying raises no change event.
    CheckboxToggle(row, "", true)->SetIsOnWithoutNotify(false);
}

// One row that can serve several kinds of parameter. The text field, the toggle and the dropdown
// are all built at the same place on the right and handed to the row's component together with the
// name label.
void BuildParameterInput(GameObject& root)
{
    Node row = Node::Of(root);
    row.Size({kRowWidth, kRowHeight + Theme::Space::S});
    Preferred(row, {kRowWidth, kRowHeight + Theme::Space::S});
    Node name = row.Child("Name");
    name.Place(Kit::Place::Left, {300, kRowHeight})
        .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
        .BestFit();
    // Name and control take 300 + 560 = 860 of the row's 880, which leaves 20 between them.
    const Vec2 controlSize{560, kFieldHeight};
    Node field = row.Child("InputField");
    field.Place(Kit::Place::Right, controlSize);
    InputField* input = Field(field, "Debug/Text/ValuePlaceholder");
    Node toggleNode = row.Child("Toggle");
    toggleNode.Place(Kit::Place::Right, controlSize);
    Toggle* toggle = CheckboxToggle(toggleNode, "Debug/Text/On");
    Node dropdownNode = row.Child("Dropdown");
    dropdownNode.Place(Kit::Place::Right, controlSize);
    Dropdown* dropdown = DropdownControl(dropdownNode);
    // The three controls overlap, so they all start inactive; a row shows an empty right side
    // until the one that suits its parameter is switched on.
    for (Node* n : {&field, &toggleNode, &dropdownNode})
        n->Active(false);
    auto* behaviour = root.AddComponent<DebugFunctionParameterInput>();
    behaviour->SetParts({input, toggle, dropdown, name.label()});
}

// ---- the debug menu -----------------------------------------------------------------

void BuildFunctionPopup(Node& root, DebugSettings* menu, DebugSettings::Parts& parts)
{
    Node popup = root.Child("FunctionPopup");
    popup.Fill();
    // Covers the whole menu behind the frame, so taps beside the popup do not reach the lists
    // underneath.
    popup.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Node frame = popup.Child("Frame");
    frame.Place(Kit::Place::Centre, {980, 1180}).PopupFrame();
    // The name is a literal, since function names are data and not terms. The description below
    // starts with the term for a function that has none.
    parts.debugFunctionName = frame.Child("Name")
                                  .Place(Kit::Place::Top, {880, 110}, {0, -50})
                                  .Literal("", Theme::Type::Heading)
                                  .Wrap()
                                  .BestFit()
                                  .label();
    parts.debugFunctionDescription = frame.Child("Description")
                                         .Place(Kit::Place::Top, {880, 150}, {0, -170})
                                         .Term("Debug/Text/NoDescription", Theme::Type::Body)
                                         .Wrap()
                                         .label();
    Node parameters = frame.Child("Parameters");
    // The column ends 340 + 560 = 900 below the frame's top, which leaves 280 of the frame's 1180
    // for the two buttons.
    parameters.Place(Kit::Place::Top, {kRowWidth, 560}, {0, -340}).Column(Theme::Space::S);
    parts.debugFunctionParameterParent = parameters.object();
    Node execute = frame.Child("Execute");
    execute.Place(Kit::Place::Bottom, Theme::Size::SmallButton, {200, 60})
        .ColourButton(Theme::ButtonColour::Red, "Debug/Button/Execute",
                      Kit::Call(menu, &DebugSettings::OnExecuteDebugFunction));
    execute.Find("Label").BestFit();
    parts.executeDebugFunctionButton = execute.Get<Button>();
    frame.Child("Cancel")
        .Place(Kit::Place::Bottom, Theme::Size::SmallButton, {-200, 60})
        .ColourButton(Theme::ButtonColour::Black, "Debug/Button/Cancel",
                      Kit::Call(menu, &DebugSettings::CloseFunctionPopup))
        .Find("Label")
        .BestFit();
    parts.debugFunctionPopup = popup.object();
}

// Same pattern as the function popup: a scrim, a framed card, and the controls the menu works with
// later stored in the shared parts.
void BuildReportForm(Node& root, DebugSettings* menu, DebugSettings::Parts& parts)
{
    Node form = root.Child("ReportForm");
    form.Fill();
    form.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Node frame = form.Child("Frame");
    frame.Place(Kit::Place::Centre, {1000, 1760}).PopupFrame();
    frame.Child("Title")
        .Place(Kit::Place::Top, {880, 110}, {0, -40})
        .Term("Debug/Text/Report", Theme::Type::Heading)
        .BestFit();
    Node text = frame.Child("Text");
    // The blocks are placed by hand from the frame's top, so a changed height means moving all
    // those below it: text 170 to 500, session heading 520 to 600, dropdown 610 to 730, recipients
    // heading 750 to 830, list 840 to 1260, then the add row from 1290.
    text.Place(Kit::Place::Top, {kRowWidth, 330}, {0, -170});
    parts.reportText = Field(text, "Debug/Text/ReportPlaceholder", true);
    Heading(frame, "SessionHeading", "Debug/Text/Session", {kRowWidth, 80}, {0, -520});
    Node sessions = frame.Child("Sessions");
    sessions.Place(Kit::Place::Top, {kRowWidth, kFieldHeight}, {0, -610});
    parts.sessionsDropdown = DropdownControl(sessions);
    Heading(frame, "RecipientsHeading", "Debug/Text/Recipients", {kRowWidth, 80}, {0, -750});
    Node list = frame.Child("Recipients");
    list.Place(Kit::Place::Top, {kRowWidth, 420}, {0, -840});
    auto [scroll, content] = Kit::VerticalScrollList(list, Theme::Space::XS);
    // With this on, the list takes a row's height from its layout element, which is what Preferred
    // fills in. The function and channel lists of the menu rely on it too.
    content.Get<VerticalLayoutGroup>()->SetChildControlHeight(true);
    parts.reportRecipientsParent = content.object();
    Node field = frame.Child("AddField");
    // The field spans -440 to 160 around the centre and the Add button below 180 to 440, so
    // together with the gap of 20 they fill the row width of 880.
    field.Place(Kit::Place::Top, {600, kFieldHeight}, {-140, -1290});
    parts.addRecipientField = Field(field, "Debug/Text/AddressPlaceholder");
    // Addresses need characters such as @ and dots, so the field filters nothing out.
    parts.addRecipientField->SetCharacterValidation(InputField::CharacterValidation::None);
    // The listener keeps a Ref instead of the bare pointer and asks it on each change; when it
    // answers null the change is ignored.
    Ref<DebugSettings> self(menu);
    parts.addRecipientField->onValueChanged().AddListener(
        [self](const std::string& value)
        {
            if (DebugSettings* m = self.get())
                m->RecipientFieldChanged(value);
        });
    Node add = frame.Child("Add");
    add.Place(Kit::Place::Top, {260, kFieldHeight}, {310, -1290})
        .ColourButton(Theme::ButtonColour::Blue, "Debug/Button/Add",
                      Kit::Call(menu, &DebugSettings::AddRecipientPressed));
    add.Find("Label").BestFit();
    parts.addRecipientButton = add.Get<Button>();
    frame.Child("Send")
        .Place(Kit::Place::Bottom, Theme::Size::SmallButton, {200, 60})
        .ColourButton(Theme::ButtonColour::Red, "Debug/Button/Send",
                      Kit::Call(menu, &DebugSettings::SendReport))
        .Find("Label")
        .BestFit();
    frame.Child("Cancel")
        .Place(Kit::Place::Bottom, Theme::Size::SmallButton, {-200, 60})
        .ColourButton(Theme::ButtonColour::Black, "Debug/Button/Cancel",
                      Kit::Call(menu, &DebugSettings::CancelReport))
        .Find("Label")
        .BestFit();
    parts.reportForm = form.object();
    // The form stays hidden until the menu opens it. Its parts were collected first, so the menu
    // holds them although the form is inactive.
    form.Active(false);
}

// Assembles the whole menu on the template's root, back to front: scrim, panel with its sections,
// then the two popups.
void BuildDebugSettings(GameObject& root)
{
    OwnCanvas(root, kMenuSorting);
    Node menuNode = Node::Of(root);
    menuNode.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    // The component comes before the controls because the button callbacks are bound to this
    // pointer while the children are being built.
    auto* menu = root.AddComponent<DebugSettings>();
    DebugSettings::Parts parts;

    Node panel = menuNode.Child("Panel");
    panel.Fill(Theme::Space::L).PopupFrame();
    panel.Child("Title")
        .Place(Kit::Place::Top, {760, 110}, {-60, -40})
        .Term("Debug/Text/Title", Theme::Type::Title)
        .BestFit();
    Node close = panel.Child("Close");
    close.Place(Kit::Place::TopRight, Theme::Size::IconButton, {-30, -25})
        .Icon("Close", Theme::Palette::Text);
    // Creates the Button that the next line fetches; the menu gets it through the parts and no
    // callback is bound here.
    close.OnTap({});
    parts.closeButton = close.Get<Button>();

    Node handlers = panel.Child("Handlers");
    // Three switches of 290 take 870 of the row's 920, which leaves 50 for the two gaps between
    // them.
    handlers.Place(Kit::Place::Top, {kRowWidth + 40, kRowHeight}, {0, -170}).Row(Theme::Space::M);
    Node fileLog = handlers.Child("FileLog");
    Preferred(fileLog, {290, kRowHeight});
    // The key is the handler's full type name because its on/off preference is stored under that
    // name. Renaming or moving a handler class therefore loses the stored choice, and the handler
    // counts as on again.
    parts.toggles.push_back(
        {Zel::Utils::TypeFullName<FileLogHandler>(), CheckboxToggle(fileLog, "Debug/Text/FileLog")});
    Node uiLog = handlers.Child("UILog");
    Preferred(uiLog, {290, kRowHeight});
    parts.toggles.push_back(
        {Zel::Utils::TypeFullName<UILogHandler>(), CheckboxToggle(uiLog, "Debug/Text/LogWindow")});
    // Built in any case, although the runtime adds this handler to the session only when the
    // remote gate allows it.
    Node stream = handlers.Child("LogStream");
    Preferred(stream, {290, kRowHeight});
    parts.toggles.push_back(
        {Zel::Utils::TypeFullName<WebSocketLogHandler>(), CheckboxToggle(stream, "Debug/Text/LogStream")});
    // Three switches in the row: their labels take two lines where needed.
    for (Node* n : {&fileLog, &uiLog, &stream})
        n->Find("Label").Wrap().BestFit();

    Node functions = panel.Child("Functions");
    // The sections are stacked by hand: functions from 320 to 840, channels from 860 to 1620.
    // Inside this one the list ends at 90 + 420 = 510 of 520.
    functions.Place(Kit::Place::Top, {kRowWidth + 40, 520}, {0, -320});
    Heading(functions, "Heading", "Debug/Text/Functions", {kRowWidth, 80}, {0, 0});
    Node functionList = functions.Child("List");
    functionList.Place(Kit::Place::Top, {kRowWidth + 20, 420}, {0, -90});
    auto [functionScroll, functionContent] = Kit::VerticalScrollList(functionList, Theme::Space::XS);
    functionContent.Get<VerticalLayoutGroup>()->SetChildControlHeight(true);
    parts.debugFunctionsPanel = functions.object();
    parts.debugFunctionsContent = functionContent.object();

    Node channels = panel.Child("Channels");
    channels.Place(Kit::Place::Top, {kRowWidth + 40, 760}, {0, -860});
    // The heading ends 80 right of the centre and the ToggleAll button begins at 110 (460 - 10 -
    // 340), so the two stay apart.
    Heading(channels, "Heading", "Debug/Text/Channels", {520, 80}, {-180, 0});
    channels.Child("ToggleAll")
        .Place(Kit::Place::TopRight, {340, 100}, {-10, 0})
        .ColourButton(Theme::ButtonColour::Yellow, "Debug/Button/ToggleAll",
                      Kit::Call(menu, &DebugSettings::ToggleAll))
        .Find("Label")
        .BestFit();
    Node channelList = channels.Child("List");
    channelList.Place(Kit::Place::Top, {kRowWidth + 20, 640}, {0, -120});
    auto [channelScroll, channelContent] = Kit::VerticalScrollList(channelList, Theme::Space::XS);
    channelContent.Get<VerticalLayoutGroup>()->SetChildControlHeight(true);
    parts.debugChannelsParent = channelContent.object();

    panel.Child("Report")
        .Place(Kit::Place::Bottom, Theme::Size::Button, {0, 50})
        .ColourButton(Theme::ButtonColour::Red, "Debug/Button/Report",
                      Kit::Call(menu, &DebugSettings::OpenReport))
        .Find("Label")
        .BestFit();

    // Later siblings draw on top, so both popups have to be built after the panel they cover.
    BuildFunctionPopup(menuNode, menu, parts);
    BuildReportForm(menuNode, menu, parts);
    // Comes last because the two popup builders add their controls to the same parts.
    menu->SetParts(parts);
}

// ---- the log window ------------------------------------------------------------------

void BuildLogEntry(GameObject& root)
{
    Node row = Node::Of(root);
    row.Size({960, kRowHeight}).Block(Theme::Palette::Surface);
    // The row lays out its own title and content, so its height follows the wrapped text. That is
    // why the group settings below give it control over both width and height.
    row.Column(Theme::Space::XS, Theme::Space::S);
    auto* group = row.Get<VerticalLayoutGroup>();
    group->SetChildControlWidth(true);
    group->SetChildControlHeight(true);
    group->SetChildForceExpandWidth(true);
    group->SetChildAlignment(TextAnchor::UpperLeft);
    auto* element = row.GetOrAdd<LayoutElement>();
    // A minimum and not a fixed height: a short line still gives a full touch target, and the row
    // can grow once its content is shown.
    element->SetMinHeight(kRowHeight);
    Node title = row.Child("Title");
    title.Literal("", Theme::Type::Caption, TextAnchor::UpperLeft).Colour(Theme::Palette::Text).Wrap();
    // Room for two lines whatever the measure of the first pass says.
    title.GetOrAdd<LayoutElement>()->SetMinHeight(kRowHeight - 2 * Theme::Space::S);
    Node content = row.Child("Content");
    content.Literal("", Theme::Type::Caption, TextAnchor::UpperLeft).Wrap();
    // An inactive child takes no room in the column, so a closed entry is only as high as its
    // title needs.
    content.Active(false);
    // The labels let taps through to the row's own button, created just below.
    for (Node* n : {&title, &content})
        n->label()->SetRaycastTarget(false);
    row.OnTap({});
    auto* entry = root.AddComponent<UILogEntry>();
    entry->SetParts({title.label(), content.label(), row.Get<Button>()});
}

// The log window and the small button that opens it, on one canvas. Both are left active here; the
// gallery samples show one and hide the other.
void BuildLogUI(GameObject& root)
{
    OwnCanvas(root, kLogSorting);
    Node ui = Node::Of(root);
    // The sample fillers find these nodes by name: LogWindow, Open, Open/Label and the list's
    // Content. They skip what they cannot find, so a renamed node would give a wrong picture and
    // no error.
    Node window = ui.Child("LogWindow");
    window.Fill(Theme::Space::L).PopupFrame();
    // The first child holds the rows.
    Node scroll = window.Child("Scroll");
    // The insets keep the rows clear of the title above and the Close button below.
    scroll.Fill(Theme::Space::CardPadding, 240, Theme::Space::CardPadding, 170);
    auto [scrollRect, content] = Kit::VerticalScrollList(scroll, Theme::Space::XS);
    auto* rows = content.Get<VerticalLayoutGroup>();
    rows->SetChildControlHeight(true);
    rows->SetChildControlWidth(true);
    // Every row as wide as the window, short lines too.
    rows->SetChildForceExpandWidth(true);
    window.Child("Title")
        .Place(Kit::Place::Top, {760, 110}, {0, -40})
        .Term("Debug/Text/Logs", Theme::Type::Title)
        .BestFit();
    // No callback is given, so the button does nothing until a listener is attached to the
    // instance. The Open button is left in the same state.
    window.Child("Close")
        .Place(Kit::Place::Bottom, Theme::Size::Button, {0, 50})
        .ColourButton(Theme::ButtonColour::Black, "Debug/Button/Close")
        .Find("Label")
        .BestFit();
    Node open = ui.Child("Open");
    open.Place(Kit::Place::Left, {360, Theme::Touch::MinSize}, {0, 420}).Block(Theme::Palette::Scrim);
    open.Child("Label")
        .Fill(Theme::Space::S, 0, Theme::Space::S, 0)
        .Term("Debug/Button/Logs", Theme::Type::Button)
        .BestFit();
    open.OnTap({});
}

// ---- samples for the gallery ------------------------------------------------------------

void FillLogEntrySample(GameObject& row)
{
    if (auto* entry = row.GetComponent<UILogEntry>())
        entry->Set("[28/12/2026 07:12:05] [ERROR] [Database] The store could not be read", "Error",
                   "Sudoku::Database::Init()\nSudoku::AppController::Awake()");
    // The content starts hidden, so toggling once opens the entry and the sample shows the stack
    // under the title.
    if (auto* entry = row.GetComponent<UILogEntry>())
        entry->ToggleContent();
}

// Fills the open state: window shown, button hidden, four lines of mixed levels in the list.
void FillLogUIOpen(GameObject& ui)
{
    if (Transform* window = ui.transform()->Find("LogWindow"))
        window->gameObject()->SetActive(true);
    if (Transform* open = ui.transform()->Find("Open"))
        open->gameObject()->SetActive(false);
    RectTransform* content = nullptr;
    // Looks through inactive objects as well. It has to run before the rows are added, because a
    // log row has a child called Content too.
    for (auto* rt : ui.GetComponentsInChildren<RectTransform>(true))
        if (rt->gameObject()->name() == "Content")
            content = rt;
    // Rows come from the current engine; without one, or without the list, the sample stays an
    // empty window.
    if (!content || !Engine::HasCurrent())
        return;
    const std::pair<const char*, const char*> lines[] = {
        {"[28/12/2026 07:12:01] [Info] [DebugSystem] Session ID is '2026-12-28-07-12-01_4f0c9a21b7d3e865'",
         "Log"},
        {"[28/12/2026 07:12:03] [WARNING] [ConnectionManager] The backend did not answer", "Warning"},
        {"[28/12/2026 07:12:05] [ERROR] [Database] The store could not be read", "Error"},
        {"[28/12/2026 07:12:06] [Info] [MainMenu] Home shown", "Log"}};
    for (const auto& [text, type] : lines)
        if (GameObject* row = Engine::Current().Instantiate(UILogEntry::kTemplate, content->gameObject()))
            if (auto* entry = row->GetComponent<UILogEntry>())
                entry->Set(text, type, "");
    // Layout would otherwise wait for its next pass, and a picture taken at once could show the
    // new rows unplaced.
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
}

void FillLogUICounts(GameObject& ui)
{
    if (Transform* window = ui.transform()->Find("LogWindow"))
        window->gameObject()->SetActive(false);
    if (Transform* label = ui.transform()->Find("Open/Label"))
        if (auto* text = label->gameObject()->GetComponent<Text>())
        {
            // The localised text is switched off first, or it could write its term over the counts
            // set below.
            if (auto* localised = label->gameObject()->GetComponent<Kit::LocalisedText>())
                localised->SetEnabled(false);
            text->SetText(UILogHandler::CountsText(2, 1));
        }
}

// The menu as the player meets it, with sample channels and functions.
void FillMenuSample(GameObject& menu, const std::function<void(DebugSettings&)>& then)
{
    auto* settings = menu.GetComponent<DebugSettings>();
    if (!settings)
        return;
    // This is the shared list itself, not a copy. Sample channels go in only when it is empty, so
    // those of a running session stay as they are.
    std::vector<std::string>& channels = DebugSystemCore::GetDebugChannels();
    // The prefixes matter here: Online is not in the text on its own, but is added as a parent of
    // Online.Sync, and the gallery's first sample expands it.
    if (channels.empty())
        channels =
            ChannelsWithPrefixes("Database,MainMenu,Online.Backend.Login,Online.Backend.Matches,Online.Sync,"
                                 "SettingsScreen");
    DebugSystemCore* core = DebugSystemCore::Instance();
    if (core->GetDebugFunctions().empty())
        core->FindDebugFunctions("Sudoku");
    // Called by hand so that the menu is filled before the step in then opens or expands something
    // in it.
    settings->Start();
    if (then)
        then(*settings);
}

void FillMenuPopup(GameObject& menu)
{
    FillMenuSample(menu,
                   [](DebugSettings& settings)
                   {
                       // LogLines suits the sample because it takes an int, a bool and an enum,
                       // one for each kind of control. If it is not registered, the menu is shown
                       // without the popup.
                       for (const DebugFunction& f : DebugFunctionRegistry::Functions())
                           if (f.name == "LogLines")
                           {
                               settings.ShowFunctionPopup(DebugSettings::FunctionLabel(f), f);
                               return;
                           }
                   });
}

void FillMenuReport(GameObject& menu)
{
    FillMenuSample(menu,
                   [](DebugSettings& settings)
                   {
                       // The addresses have to be known before the form opens, since the lookup of
                       // a recipient's toggle below depends on its row being there.
                       DebugSystemCore::AddBugReportRecipients({"qa@landora.example", "dev@landora.example"});
                       settings.OpenReport();
                       // Ticked without notifying, so the change listeners of the toggle do not
                       // run for a sample.
                       if (Toggle* qa = settings.recipientToggle("qa@landora.example"))
                           qa->SetIsOnWithoutNotify(true);
                       if (InputField* text = settings.parts().reportText)
                           text->SetText("The board stayed grey after the second match.");
                   });
}

// ---- the game's debug functions --------------------------------------------------------

void LogLines(int count, bool asWarnings, LogType level)
{
    for (int i = 0; i < count; ++i)
    {
        const std::string text = "Debug line " + std::to_string(i + 1) + " of " + std::to_string(count);
        // The flag outranks the level: asWarnings with level Error still gives warnings. Exception
        // and Assert have no call of their own here and are logged as errors.
        if (asWarnings || level == LogType::Warning)
            Zel::Debugging::M::LogWarning("DebugSettings", text);
        else if (level == LogType::Error || level == LogType::Exception || level == LogType::Assert)
            Zel::Debugging::M::LogError("DebugSettings", text);
        else
            Zel::Debugging::M::Log("DebugSettings", text);
    }
}

void EmitUserFlag(std::string message)
{
    DebugSystemCore::Instance()->EmitFlag(message);
}

// The capture runs first, as the argument of the log call, and its path then replaces {0}. The log
// line is how the tester learns where the picture went.
void TakeScreenshotNow()
{
    Zel::Debugging::M::LogF("DebugSystem", "Screenshot requested: '{0}'", DebugSystemCore::TakeScreenshot());
}

void LogDeviceSpecs()
{
    Zel::Debugging::M::Log("DebugSystem", DebugSystemCore::PrintDeviceSpecs());
}

// Zero is accepted and stops scaled time; a negative scale is ignored, as is a call while no
// engine is current.
void SetTimeScale(float scale)
{
    if (Engine::HasCurrent() && scale >= 0)
        Engine::Current().SetTimeScale(scale);
}

void RegisterDebugFunctions()
{
    // Lasts for the life of the process, so registering the templates again, for a second engine
    // say, does not list the functions twice.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    // The names and numbers are written out by hand and have to follow LogType when it changes.
    // The default level of LogLines below, Log, is one of these names.
    DebugFunctionRegistry::RegisterEnum<LogType>(
        "Zel.Debugging.LogType", {{"Error", 0}, {"Assert", 1}, {"Warning", 2}, {"Log", 3}, {"Exception", 4}});
    // Parameters are listed in the order the function takes them, each with its default as text,
    // so the list and the signature of LogLines have to change together.
    DebugFunctionRegistry::Register("Sudoku", "LogLines",
                                    "Writes numbered lines to the log at the chosen level.",
                                    {{"count", "3"}, {"asWarnings", "false"}, {"level", "Log"}}, &LogLines);
    // The message has a name but no default.
    DebugFunctionRegistry::Register("Sudoku", "EmitFlag", "Marks this moment in every log handler.",
                                    {{"message"}}, &EmitUserFlag);
    // Registered with the RemoteCommand marker, unlike its neighbours here, which leave the marker
    // out.
    DebugFunctionRegistry::Register("Sudoku", "TakeScreenshot", "Saves the screen into the session folder.",
                                    {}, &TakeScreenshotNow, DebugMarker::RemoteCommand);
    DebugFunctionRegistry::Register("Sudoku", "PrintDeviceSpecs", "Logs the device's specifications.", {},
                                    &LogDeviceSpecs);
    DebugFunctionRegistry::Register("Sudoku", "SetTimeScale", "Speeds the game up or slows it down.",
                                    {{"scale", "1"}}, &SetTimeScale);
    // Stands behind the same once-only check as the functions above.
    Sudoku::DebugFunctions::RegisterRemoteCommands();
}

// ---- the runtime ----------------------------------------------------------------------------

// Closes the log stream and flushes the session files when the application
// quits.
class SessionFilesKeeper : public Component
{
  public:
    // The log stream is null when the remote gate refused it, so it is tested before closing.
    void OnApplicationQuit() override
    {
        // The sockets close first, so their last lines reach the files.
        if (auto* stream = DebugSystemCore::Instance()->GetLogHandlerByType<WebSocketLogHandler>())
            stream->Close();
        // Command sockets close before the WebSocket layer under them is shut down. The flush
        // comes last, so lines logged while closing are written too.
        Zel::Debugging::Remote::WebSocketCommandHandler::Instance().CloseAll();
        Platform::WebSocket::Shutdown();
        Utils::Flush();
    }
};

// Ties the debug tools to the game's life: Start sets up the session once, Update drives it per
// frame.
class DebugToolsRuntime : public DebugSystem::Runtime
{
  public:
    void Start() override
    {
        DebugSystemCore* core = DebugSystemCore::Instance();
        // Has to be first: it makes the session id that the log stream sends below and brings in
        // the file handler that records what the later steps log.
        core->Init("Sudoku", {std::make_shared<FileLogHandler>(), std::make_shared<UILogHandler>()});
        // The gate decides (and logs into the session) before anything
        // connects; allowed, the log stream to the developer's tool joins.
        auto remote = Zel::Debugging::Remote::CheckRemoteDebugging();
        // Empty when remote debugging is not allowed; then neither the log stream nor the command
        // socket is opened and the rest of the tools work on.
        if (remote)
        {
            // Four random bytes give an id of eight hex digits. The log stream sends it as
            // log_socket_id and the command socket gets the same one, so the two can be matched.
            m_LogSocketId = Platform::Crypto::ToHex(Platform::Crypto::RandomBytes(4));
            core->AddLogHandler(std::make_shared<WebSocketLogHandler>(
                remote->log,
                WebSocketLogHandler::AuthenticationData{{"app", "Landora Sudoku"},
                                                        {"session_id", DebugSystemCore::SessionId()},
                                                        {"log_socket_id", m_LogSocketId}}));
        }
        core->FindDebugFunctions("Sudoku");
        // The tool's commands: the data folder, the game's remote commands,
        // and (allowed) the command socket with the log's id.
        using Zel::Debugging::Remote::WebSocketCommandHandler;
        WebSocketCommandHandler::Init();
        Zel::Debugging::Remote::RemoteCommandSystem::Init("Sudoku");
        // Tested a second time because the command socket may open only after both command systems
        // are initialised, while the log stream had to join earlier.
        if (remote)
            WebSocketCommandHandler::Instance().OpenRemoteCommandSocket(m_LogSocketId, remote->clientId,
                                                                        remote->command);
        CreateDebugOverlay();
        // Without an engine there is no object to hold the keeper, and the closing steps at quit
        // are then not run by it.
        if (Engine::HasCurrent())
        {
            GameObject* keeper = GameObject::Create("DebugSessionFiles");
            keeper->AddComponent<SessionFilesKeeper>();
            // A scene change would otherwise destroy the keeper, and the sockets and files would
            // miss their closing step.
            Engine::Current().DontDestroyOnLoad(keeper);
        }
    }
    // The core goes first, so lines queued by other threads reach the handlers before this frame's
    // remote commands are handled.
    void Update() override
    {
        DebugSystemCore* core = DebugSystemCore::Instance();
        core->Update();
        Zel::Debugging::Remote::WebSocketCommandHandler::Instance().Update();
        // True in the frame the key goes down, so holding it asks once; a menu already open is not
        // opened again.
        if (Input::GetKeyDown(KeyCode::F1))
            core->ShowSettings();
    }

  private:
    std::string m_LogSocketId; // one id for the log and command sockets
};
} // namespace

// Registers the functions, the overlay's templates and then each screen and row: name, kind, size,
// named samples for the gallery, and the build function. A sample gets an object the build
// function has already finished, which is why some use its component without a null check.
void RegisterDebugTemplates(Engine& engine)
{
    RegisterDebugFunctions();
    RegisterOverlayTemplates(engine);
    const Vec2 rowSize{kRowWidth, kRowHeight};
    Kit::RegisterTemplate(
        engine,
        {DebugSystemCore::kSettingsTemplate,
         Kit::TemplateKind::Popup,
         {1080, 1920},
         {{"functions", [](GameObject& m)
           { FillMenuSample(m, [](DebugSettings& settings) { settings.ToggleExpanded("Online"); }); }},
          {"popup", FillMenuPopup},
          {"report", FillMenuReport}}},
        BuildDebugSettings);
    Kit::RegisterTemplate(engine,
                          {DebugFunctionParameterInput::kTemplate,
                           Kit::TemplateKind::Row,
                           {kRowWidth, kRowHeight + Theme::Space::S},
                           {{"int",
                             [](GameObject& row)
                             {
                                 // Type name, enum entries and value follow the name and kind; int
                                 // and bool leave the entries empty.
                                 DebugParameter p{"count", ParameterKind::Int, "int", {}, "3"};
                                 row.GetComponent<DebugFunctionParameterInput>()->SetParameter(p);
                             }},
                            {"bool",
                             [](GameObject& row)
                             {
                                 DebugParameter p{"asWarnings", ParameterKind::Bool, "bool", {}, "true"};
                                 row.GetComponent<DebugFunctionParameterInput>()->SetParameter(p);
                             }},
                            {"enum",
                             [](GameObject& row)
                             {
                                 // The entries skip a number, so a choice's position is not its
                                 // value: Warning is second in the list (index 1) but stands for
                                 // 2.
                                 DebugParameter p{"level",
                                                  ParameterKind::Enum,
                                                  "Zel.Debugging.LogType",
                                                  {{"Error", 0}, {"Warning", 2}, {"Log", 3}},
                                                  "Warning"};
                                 row.GetComponent<DebugFunctionParameterInput>()->SetParameter(p);
                             }}}},
                          BuildParameterInput);
    Kit::RegisterTemplate(
        engine,
        {DebugSettings::kFunctionEntryTemplate,
         Kit::TemplateKind::Row,
         rowSize,
         {{"function",
           [](GameObject& row)
           {
               if (Transform* l = row.transform()->Find("Label"))
                   l->gameObject()->GetComponent<Text>()->SetText(
                       "LogLines( (int) count, (bool) asWarnings, (Zel.Debugging.LogType) level)");
           }}}},
        BuildFunctionEntry);
    Kit::RegisterTemplate(engine,
                          {DebugSettings::kChannelEntryTemplate,
                           Kit::TemplateKind::Row,
                           rowSize,
                           {{"channel",
                             [](GameObject& row)
                             {
                                 if (Transform* l = row.transform()->Find("Label"))
                                     l->gameObject()->GetComponent<Text>()->SetText("Online.Backend");
                                 if (auto* b = row.GetComponent<Button>())
                                 {
                                     // The colours are taken as a copy, so the change shows only
                                     // after they are set back on the button.
                                     ColorBlock c = b->colors();
                                     c.normalColor = Color(0, 0.6f, 0, 1);
                                     b->SetColors(c);
                                 }
                             }}}},
                          BuildChannelEntry);
    Kit::RegisterTemplate(engine,
                          {DebugSettings::kRecipientEntryTemplate,
                           Kit::TemplateKind::Row,
                           rowSize,
                           {{"recipient",
                             [](GameObject& row)
                             {
                                 if (Transform* l = row.transform()->Find("Label"))
                                     l->gameObject()->GetComponent<Text>()->SetText(
                                         "qa-team@landora.example");
                                 if (auto* t = row.GetComponent<Toggle>())
                                     t->SetIsOnWithoutNotify(true);
                             }}}},
                          BuildRecipientEntry);
    Kit::RegisterTemplate(engine,
                          {UILogHandler::kTemplate,
                           Kit::TemplateKind::Popup,
                           {1080, 1920},
                           {{"closed", FillLogUICounts}, {"open", FillLogUIOpen}}},
                          BuildLogUI);
    Kit::RegisterTemplate(engine,
                          {UILogEntry::kTemplate,
                           Kit::TemplateKind::Row,
                           {960, 260},
                           {{"error", FillLogEntrySample},
                            {"warning",
                             [](GameObject& row)
                             {
                                 // An empty stack, and the entry is left closed, so this sample
                                 // shows the title alone.
                                 row.GetComponent<UILogEntry>()->Set(
                                     "[28/12/2026 07:12:03] [WARNING] [ConnectionManager] The backend did "
                                     "not answer",
                                     "Warning", "");
                             }}}},
                          BuildLogEntry);
}

// Decides whether the tools run in this game at all.
void InstallDebugTools()
{
    // With the setting off no runtime is installed, so no session, handler or socket is started
    // from here. Templates and functions already registered remain.
    if (!Settings::GetBool("debug.tools"))
        return;
    // Nothing starts yet: the core stays dormant until the runtime's Start calls Init.
    DebugSystem::Instance()->InstallRuntime(std::make_shared<DebugToolsRuntime>());
}

} // namespace Sudoku::Diagnostics
