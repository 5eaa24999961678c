// The templates of the in-game popups, in the look of the help popups: a
// scrim ("Blocker", child 0) and the framed panel ("Panel", child 1, the
// one the popup manager scales in).

#include "foundation/M.h"
#include "game/InGamePopups.h"
#include "game/school/HelpPopups.h"
#include "platform/ui/UI.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/kit/Theme.h"
#include "shell/widgets/TaveloBtn.h"

using namespace Platform;
using Zel::Debugging::M;

namespace Sudoku::InGamePopupTemplates
{

namespace
{
namespace P = Theme::Palette;

// The blocker has to be added before the panel: the two are told apart by child index, and a swap
// would make the scrim the part that scales in. The builders hang their content on the returned
// panel; panelName changes its name, not its index.
Kit::Node Frame(GameObject& root, Vec2 size, const char* panelName = "Panel")
{
    Kit::Node popup = Kit::Node::Of(root);
    popup.Fill();
    popup.Child("Blocker").Fill().Block(P::Scrim);
    Kit::Node panel = popup.Child(panelName);
    panel.Place(Kit::Place::Centre, size).PopupFrame();
    return panel;
}

// BestFit is needed because the length of the term changes with the language while the box stays
// 760 by 120.
void Title(Kit::Node& panel, const char* term, float y = -60)
{
    panel.Child("Title")
        .Place(Kit::Place::Top, {760, 120}, {0, y})
        .Term(term, Theme::Type::Heading)
        .BestFit();
}

// y is the drop from the panel's top and has to clear what stands above. In the time-out popup the
// mascot clip ends at -210 - 330 = -540, so the text starts at -560.
void Body(Kit::Node& panel, const char* term, Vec2 size, float y)
{
    panel.Child("Text").Place(Kit::Place::Top, size, {0, y}).Term(term, Theme::Type::Body).Wrap();
}

Kit::Node Mascot(Kit::Node& panel, const char* pose, Vec2 size, Vec2 offset)
{
    Kit::Node m = panel.Child("MrLandora");
    m.Place(Kit::Place::Top, size, offset).Sprite(Art::MascotPath(pose)).PreserveAspect();
    return m;
}

// The result can be null as far as callers are concerned: BuildDefaultDifficulty tests it before
// keeping the button.
Platform::Button* Themed(Kit::Node& row, const char* name, TaveloBtn::ETaveloBtn colour, const char* term)
{
    return HelpPopupTemplates::ThemedButton(row, name, colour, term, "InGamePopups");
}

// The row hangs from the panel's bottom edge, so a positive y lifts it and the panel's height can
// change without moving the buttons.
Kit::Node ButtonRow(Kit::Node& panel, float y = 60)
{
    Kit::Node row = panel.Child("Buttons");
    row.Place(Kit::Place::Bottom, {820, 160}, {0, y}).Row(Theme::Space::L);
    return row;
}

void BuildTimeIsUp(GameObject& root)
{
    Kit::Node panel = Frame(root, {900, 900});
    Title(panel, "In Game/Text/TimeIsUpTitle");
    Kit::Node line = panel.Child("Line");
    line.Place(Kit::Place::Top, {720, 8}, {0, -190}).Block(P::Accent);
    Kit::Node clip = panel.Child("MascotClip");
    // The clip hides the mascot at the start of the reveal: TimeIsUpPopup::Show drops it by its
    // own height of 320 and lets it rise. At rest it stands on the clip's lower edge with 10 of
    // the 330 units free above. Without the mask it would be drawn over the text while it is down.
    clip.Place(Kit::Place::Top, {400, 330}, {0, -210});
    clip.object()->AddComponent<RectMask2D>();
    Kit::Node mascot = clip.Child("MrLandora");
    mascot.Place(Kit::Place::Bottom, {320, 320}, {0, 0}).Sprite(Art::MascotPath("Think")).PreserveAspect();
    Body(panel, "In Game/Text/TimeIsUpText", {780, 150}, -560);
    Kit::Node row = ButtonRow(panel);
    Platform::Button* menu = Themed(row, "MainMenu", TaveloBtn::ETaveloBtn::RED, "In Game/Button/MainMenu");
    auto* popup = root.AddComponent<TimeIsUpPopup>();
    popup->SetPopupType(BasePopup::PopupType::TIME_IS_UP);
    // The braces fill Parts by position. The line and the mascot are both plain objects, so
    // swapping them would still compile and would animate the wrong one.
    popup->SetParts({menu, line.object(), mascot.object()});
}

// The two buttons take different routes: cancel is handed over as the dismiss button and leaves
// the game alone, while forfeit goes in as a part, for ForfeitPopup::Awake to hook to
// OnForfeitClick.
void BuildForfeit(GameObject& root)
{
    Kit::Node panel = Frame(root, {900, 820});
    Title(panel, "In Game/Text/ForfeitTitle");
    Mascot(panel, "Think", {280, 280}, {0, -190});
    Body(panel, "In Game/Text/ForfeitText", {780, 150}, -480);
    Kit::Node row = ButtonRow(panel);
    Platform::Button* cancel = Themed(row, "Cancel", TaveloBtn::ETaveloBtn::BLACK, "Popups/Button/No");
    Platform::Button* forfeit = Themed(row, "Forfeit", TaveloBtn::ETaveloBtn::RED, "In Game/Button/Forfeit");
    auto* popup = root.AddComponent<ForfeitPopup>();
    popup->SetPopupType(BasePopup::PopupType::FORFEIT);
    popup->SetDismissButton(cancel);
    popup->SetParts({forfeit});
}

void BuildNotesReminder(GameObject& root)
{
    Kit::Node panel = Frame(root, {900, 820});
    Title(panel, "In Game/Text/NotesReminderTitle");
    Kit::Node icon = panel.Child("Icon");
    icon.Place(Kit::Place::Top, {200, 200}, {0, -200}).Icon("Pencil");
    Body(panel, "In Game/Text/NotesReminderText", {780, 200}, -430);
    Kit::Node row = ButtonRow(panel);
    Platform::Button* ok = Themed(row, "OK", TaveloBtn::ETaveloBtn::YELLOW, "Popups/Button/OK");
    auto* popup = root.AddComponent<NotesReminderPopup>();
    popup->SetPopupType(BasePopup::PopupType::NOTES_REMINDER);
    popup->SetDismissButton(ok);
}

// Built without Frame because the blocker here is fully transparent: the grid stays visible at
// full brightness behind the notice.
void BuildCantUndo(GameObject& root)
{
    Kit::Node popup = Kit::Node::Of(root);
    popup.Fill();
    popup.Child("Blocker").Fill().Block(Color(0, 0, 0, 0));
    Kit::Node panel = popup.Child("Popup");
    panel.Place(Kit::Place::Centre, {860, 520}).PopupFrame();
    panel.Child("Title")
        .Place(Kit::Place::Top, {620, 100}, {-40, -40})
        .Term("In Game/Text/CantUndoTitle", Theme::Type::Heading)
        .BestFit();
    panel.Child("Text")
        .Place(Kit::Place::Top, {760, 300}, {0, -160})
        .Term("In Game/Text/CantUndoText", Theme::Type::Body)
        .Wrap();
    Kit::Node close = panel.Child("Close");
    close.Place(Kit::Place::TopRight, {110, 110}, {-16, -16}).Icon("Close");
    // The icon's image has to be a raycast target, or taps on it would not be hit-tested against
    // it. The tap handler itself is empty; closing goes through the button given to
    // SetDismissButton.
    if (auto* img = close.image())
        img->SetRaycastTarget(true);
    close.OnTap({});
    auto* p = root.AddComponent<CantUndoPopup>();
    p->SetPopupType(BasePopup::PopupType::CANT_UNDO);
    p->SetDismissButton(close.Get<Platform::Button>());
    // The panel is passed on because CantUndoPopup::Show moves it to the anchor target, apart from
    // the blocker.
    p->SetParts({panel.object()});
}

void BuildDefaultDifficulty(GameObject& root)
{
    Kit::Node panel = Frame(root, {900, 960});
    Title(panel, "In Game/Text/DefaultDifficultyTitle", -50);
    Kit::Node list = panel.Child("Difficulties");
    list.Place(Kit::Place::Top, {700, 740}, {0, -190}).Column(Theme::Space::M);
    // The index is the difficulty that gets stored: entry 3 becomes the button "Difficulty_3" with
    // the term of "Tough", and the click handler reads the 3 back from the name. Reordering the
    // names would change what a click saves.
    static constexpr const char* kNames[5] = {"Mild", "Moderate", "Advanced", "Tough", "Extreme"};
    std::vector<Platform::Button*> buttons;
    for (int i = 0; i < 5; ++i)
    {
        const std::string term = std::string("Main MenuProfile/Text/Difficulty/") + kNames[i];
        Platform::Button* b =
            Themed(list, ("Difficulty_" + std::to_string(i)).c_str(),
                   i < 2 ? TaveloBtn::ETaveloBtn::YELLOW
                         : (i < 4 ? TaveloBtn::ETaveloBtn::RED : TaveloBtn::ETaveloBtn::BLACK),
                   term.c_str());
        if (b)
            buttons.push_back(b);
    }
    auto* popup = root.AddComponent<DefaultDifficultyPopup>();
    popup->SetParts({buttons});
}

// A sample of the time-out popup at rest: Show alone would leave the line at zero width and the
// mascot below its clip, so FinishReveal jumps to the end state.
Kit::TemplateSample Shown(const char* name = "shown")
{
    return {name, [](GameObject& g)
            {
                if (auto* p = g.GetComponent<TimeIsUpPopup>())
                {
                    p->Show({});
                    p->FinishReveal();
                }
            }};
}
} // namespace

void Register(Engine& engine)
{
    using Kit::TemplateKind;
    Kit::RegisterTemplate(engine, {TimeIsUpPopup::kTemplate, TemplateKind::Popup, {1080, 1920}, {Shown()}},
                          BuildTimeIsUp);
    Kit::RegisterTemplate(engine, {ForfeitPopup::kTemplate, TemplateKind::Popup}, BuildForfeit);
    Kit::RegisterTemplate(engine, {NotesReminderPopup::kTemplate, TemplateKind::Popup}, BuildNotesReminder);
    Kit::RegisterTemplate(engine, {CantUndoPopup::kTemplate, TemplateKind::Popup}, BuildCantUndo);
    Kit::RegisterTemplate(engine, {DefaultDifficultyPopup::kTemplate, TemplateKind::Popup},
                          BuildDefaultDifficulty);
}

// Creates one hidden copy of each popup under the manager. Register must have run for the names to
// be known; a template that yields no object is skipped and the others are still built.
void BuildInto(GameObject* popupManager)
{
    if (!popupManager)
        return;
    for (const char* name : {TimeIsUpPopup::kTemplate, CantUndoPopup::kTemplate, ForfeitPopup::kTemplate,
                             NotesReminderPopup::kTemplate, DefaultDifficultyPopup::kTemplate})
        if (GameObject* popup = Engine::Current().Instantiate(name, popupManager))
        {
            Kit::Node(popup).Fill();
            popup->SetActive(false);
        }
}

} // namespace Sudoku::InGamePopupTemplates
