/*
 * Builds the challenge hub: the screen with its lists and footer, the row that stands for one
 * challenge, and the popup that asks before a deletion. The builders create the nodes and fill the
 * public members of the components, which switch and fill them at run time. The lists start with a
 * header and no rows; rows come from a pool that asks for the row template by name, so the
 * registered name and the pool's must agree. The sample fills reach nodes by path, so renaming a
 * child means changing those paths as well.
 */
#include "challenges/HubTemplates.h"

#include "challenges/ChallengeEntry.h"
#include "challenges/TopRightScreen.h"
#include "foundation/Global.h"
#include "platform/services/Localisation.h"
#include "platform/services/Unicode.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/boot/BootScripts.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/widgets/TaveloBtn.h"

namespace Sudoku
{

using namespace Platform;
using Kit::Node;

namespace
{
constexpr Vec2 kRowSize = {1000, 240};
constexpr float kHeaderHeight = 180;
constexpr float kFooterHeight = 250;
// Five slots of 208 take 1040 of the 1080 units the screen is laid out for, leaving 20 at either
// side.
constexpr float kFooterSlot = 208;

std::string HubArt(const char* name)
{
    return std::string("UI/Hub/") + name;
}

// A text button of the row, its label shrinking to fit.
Button* RowButton(Node& entry, const char* name, Theme::ButtonColour colour, const char* term)
{
    // Callers get the same spot at the row's right edge, so no more than one of these buttons
    // should be active at a time, or they cover each other.
    Node b = entry.Child(name);
    b.Place(Kit::Place::Right, {300, 120}, {-30, -30}).ColourButton(colour, term);
    if (Node label = b.Find("Label"); label.valid())
        label.BestFit();
    return b.Get<Button>();
}

// The row has two layers: the Remove button at the back and the "Entry" card that fills the row
// over it. Remove comes into view when the card is moved aside, so whatever should slide along
// belongs under "Entry".
void BuildChallengeEntry(GameObject& root)
{
    Node row = Node::Of(root);
    row.Size(kRowSize);
    // The hub's lists control the height of their children, so the size set above is not enough
    // there: the preferred height is what keeps a row at 240.
    row.GetOrAdd<LayoutElement>()->SetPreferredHeight(kRowSize.y);
    auto* e = root.AddComponent<ChallengeEntry>();

    // Behind the sliding part: the Remove button on the right.
    Node remove = row.Child("Remove");
    remove.Place(Kit::Place::Right, {130, 190}, {-20, 0}).Block(Theme::Palette::Negative);
    // No action is bound here; the button itself is handed to the entry below.
    remove.OnTap({});
    remove.Child("Icon").Place(Kit::Place::Centre, {96, 96}).Sprite(HubArt("Trash")).PreserveAspect();
    e->m_RemoveButton = remove.Get<Button>();

    Node entry = row.Child("Entry");
    entry.Fill().Card();
    e->m_Entry = entry.object();
    // Both members refer to the same card image, so a change through one shows through the other.
    e->m_BgTex = entry.image();
    e->m_BGImage = entry.image();
    Node shine = entry.Child("Shine");
    shine.Place(Kit::Place::Left, {120, 220}).Sprite(std::string(Art::Shine)).Active(false);

    Node avatar = entry.Child("Avatar");
    avatar.Place(Kit::Place::Left, {170, 170}, {30, 0})
        .Sprite(std::string(Art::UnknownAvatar))
        .PreserveAspect();
    e->m_Avatar = avatar.image();
    Node name = entry.Child("Name");
    // The texts start at 220: the avatar's inset of 30, its width of 170 and a gap of 20. They end
    // at 620, ahead of the buttons, which begin at 1000 - 30 - 300 = 670. The empty literal
    // creates the label that is filled later.
    name.Place(Kit::Place::TopLeft, {400, 70}, {220, -24})
        .Literal("", Theme::Type::Heading, TextAnchor::MiddleLeft);
    name.BestFit();
    e->m_OpponentName = name.label();
    Node difficulty = entry.Child("Difficulty");
    difficulty.Place(Kit::Place::Left, {400, 56}, {220, -4})
        .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft);
    difficulty.BestFit();
    e->m_DifficultyLabel = difficulty.label();
    Node expire = entry.Child("ExpireTime");
    expire.Place(Kit::Place::BottomLeft, {400, 50}, {220, 22});
    Node caption = expire.Child("Caption");
    caption.Place(Kit::Place::Left, {200, 50})
        .Term("Hub/Text/ExpiresIn", Theme::Type::Caption, TextAnchor::MiddleLeft);
    caption.Wrap(false).BestFit();
    e->m_ExpireLabel = caption.label();
    Node time = expire.Child("Time");
    time.Place(Kit::Place::Right, {190, 50}).Literal("", Theme::Type::Caption, TextAnchor::MiddleLeft);
    time.Wrap(false).BestFit();
    e->m_timeUntilExpireLabel = time.label();
    // The parent of caption and time is listed, so switching this one object hides or shows both.
    e->m_ExpireTimeObjects = {expire.object()};

    e->m_PlayButton = RowButton(entry, "Play", Theme::ButtonColour::Red, "Hub/Button/Play");
    e->m_ResumeButton = RowButton(entry, "Resume", Theme::ButtonColour::Blue, "Hub/Button/Resume");
    e->m_ResultsButton = RowButton(entry, "Results", Theme::ButtonColour::Yellow, "Hub/Button/Results");
    e->m_RematchButton = RowButton(entry, "Rematch", Theme::ButtonColour::Black, "Hub/Button/Rematch");
    // Beside the button, not on its label.
    entry.Find("Rematch")
        .Child("Icon")
        .Place(Kit::Place::Left, {80, 80}, {-90, 0})
        .Sprite(HubArt("Rematch"))
        .PreserveAspect();

    // Takes the same place as the row buttons but is driven through a TaveloBtn, which gets the
    // button, its label and a veil for the disabled look.
    Node nudge = entry.Child("Nudge");
    nudge.Place(Kit::Place::Right, {300, 120}, {-30, -30})
        .ColourButton(Theme::ButtonColour::Yellow, "Hub/Button/Nudge");
    if (Node label = nudge.Find("Label"); label.valid())
        label.BestFit();
    nudge.Child("Icon").Place(Kit::Place::Left, {80, 80}, {-90, 0}).Sprite(HubArt("Nudge")).PreserveAspect();
    // Created after the label and the icon, so the half-clear white veil lies over both. It starts
    // hidden.
    Node disabled = nudge.Child("Disabled");
    disabled.Fill().Block(Color(1, 1, 1, 0.55f)).Active(false);
    auto* tavelo = nudge.object()->AddComponent<TaveloBtn>();
    tavelo->SetParts(nudge.Get<Button>(), nudge.Find("Label").label(), disabled.object());
    tavelo->UseKitArt();
    tavelo->SetType(TaveloBtn::ETaveloBtn::YELLOW);
    e->m_NudgeButton = tavelo;

    e->m_ColorSchemes[0] = {Theme::Palette::Surface, Theme::Palette::Text, Theme::Palette::MutedText};
    e->m_ColorSchemes[1] = {Color::FromBytes(0xFF, 0xF0, 0xC8), Theme::Palette::AccentDark,
                            Theme::Palette::Text};
    // The five share one place, so they start hidden and whoever fills the row turns on the one
    // that fits the challenge's state. This has to run after they are all built, since it finds
    // them by name.
    for (const char* n : {"Play", "Resume", "Results", "Rematch", "Nudge"})
        entry.Find(n).Active(false);
}

// ---- samples ----

// A sample row; `difficulty` is one of the game's five levels (0 to 4).
void FillRow(GameObject& root, const char* name, int difficulty, const char* show, bool countdown,
             bool rewards)
{
    Node row = Node::Of(root);
    auto* e = root.GetComponent<ChallengeEntry>();
    row.Find("Entry/Name").label()->SetText(name);
    row.Find("Entry/Difficulty").label()->SetText(Global::GetDifficultyName(difficulty, true));
    row.Find("Entry/ExpireTime").Active(countdown);
    if (countdown)
        row.Find("Entry/ExpireTime/Time").label()->SetText("2d 4h");
    // `show` is the name of a button node, or null for none. The function turns a button on but
    // hides no other, so it counts on a freshly built row: filling the same row again with another
    // name would leave two buttons on top of each other.
    if (show)
        row.Find(std::string("Entry/") + show).Active(true);
    // Enabled on the sample even when another button is shown, which does no harm to a hidden one.
    if (auto* nudge = row.Find("Entry/Nudge").Get<TaveloBtn>())
        nudge->SetInteractable(true);
    if (e && rewards)
        e->SetColorScheme(ChallengeEntry::ECOLORSCHEME::REWARDS);
}

// The two answers are wired differently: No is given to the base popup as its dismiss button,
// while Yes goes to the popup's own member. Nothing is deleted from here.
void BuildDeleteChallengePopup(GameObject& root)
{
    Node popup = Node::Of(root);
    popup.Fill();
    popup.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Node panel = popup.Child("Panel");
    panel.Place(Kit::Place::Centre, {920, 820}).PopupFrame();
    panel.Child("MrLandora")
        .Place(Kit::Place::Top, {240, 240}, {0, -40})
        .Sprite(Art::MascotPath("Think"))
        .PreserveAspect();
    panel.Child("Title")
        .Place(Kit::Place::Top, {800, 100}, {0, -300})
        .Term("Hub/Text/DeleteTitle", Theme::Type::Heading)
        .BestFit();
    panel.Child("Body")
        .Place(Kit::Place::Top, {780, 200}, {0, -410})
        .Term("Hub/Text/DeleteQuestion", Theme::Type::Body)
        .Wrap();
    Node yes = panel.Child("Yes");
    yes.Place(Kit::Place::Bottom, Theme::Size::SmallButton, {-200, 60})
        .ColourButton(Theme::ButtonColour::Red, "Hub/Button/Yes");
    Node no = panel.Child("No");
    no.Place(Kit::Place::Bottom, Theme::Size::SmallButton, {200, 60})
        .ColourButton(Theme::ButtonColour::Black, "Hub/Button/No");
    for (Node* b : {&yes, &no})
        if (Node label = b->Find("Label"); label.valid())
            label.BestFit();
    auto* p = root.AddComponent<DeleteChallengePopup>();
    p->SetPopupType(BasePopup::PopupType::DELETE_CHALLENGE);
    p->m_YesButton = yes.Get<Button>();
    p->SetDismissButton(no.Get<Button>());
}

// One list: a column whose first child is its header, and its empty label
// beside it.
GameObject* List(Node& content, const char* name, const char* headerTerm, const char* emptyTerm,
                 GameObject*& label)
{
    // The returned object is the container for rows, and `label` receives the text for an empty
    // list. Rows added to the container come after the header, so code that empties a list has to
    // spare the first child.
    Node list = content.Child(name);
    list.Column(Theme::Space::S, 0);
    auto* column = list.Get<VerticalLayoutGroup>();
    // Children are stretched to the column's width but keep their preferred heights: a list with
    // two rows is 90 + 240 + 240 high plus two gaps.
    column->SetChildControlWidth(true);
    column->SetChildControlHeight(true);
    column->SetChildForceExpandWidth(true);
    column->SetChildForceExpandHeight(false);
    Node header = list.Child("Header");
    header.GetOrAdd<LayoutElement>()->SetPreferredHeight(90);
    header.Term(headerTerm, Theme::Type::Heading, TextAnchor::MiddleLeft).BestFit();
    // A sibling of the list, not a child, so it can be switched without touching the rows. Its
    // name is the list's name plus "Label", as in "NewChallengesLabel", and the hub sample relies
    // on that.
    Node empty = content.Child(std::string(name) + "Label");
    empty.GetOrAdd<LayoutElement>()->SetPreferredHeight(70);
    empty.Term(emptyTerm, Theme::Type::Caption, TextAnchor::MiddleLeft).Wrap(false).BestFit();
    label = empty.object();
    return list.object();
}

// The screen has two parts: a panel with the title, lists and mascot, and a footer strip of
// buttons. The panel fills the whole screen, so its children leave room for the footer by their
// own offsets.
void BuildTopRightScreen(GameObject& root)
{
    Node screen = Node::Screen(root);
    auto* hub = root.AddComponent<TopRightScreen>();
    Node panel = screen.Child("Panel");
    panel.Fill();
    panel.Child("Title")
        .Place(Kit::Place::Top, {900, 130}, {0, -30})
        .Term("Hub/Text/Title", Theme::Type::Title)
        .BestFit();

    // The container is what gets shown and hidden, the spinner inside it is what turns. It starts
    // hidden, so the screen opens without a busy sign until the hub asks for one.
    Node loading = panel.Child("Loading");
    loading.Place(Kit::Place::TopRight, {110, 110}, {-40, -40});
    Node spinner = loading.Child("Spinner");
    spinner.Fill().Sprite("UI/Challenges/Spinner").PreserveAspect();
    hub->m_LoadingIcon = spinner.object()->AddComponent<LoadingSpinner>();
    hub->m_LoadingIconContainer = loading.object();
    loading.Active(false);

    Node view = panel.Child("Scroll");
    // The insets are left, bottom, right and top. With 40 on both sides of 1080 the lists are 1000
    // wide, just the row's width; the bottom inset of 250 + 20 keeps the last row clear of the
    // footer.
    view.Fill(40, kFooterHeight + 20, 40, kHeaderHeight);
    auto [scroll, content] = Kit::VerticalScrollList(view, Theme::Space::M);
    // The outer column stacks lists and labels by preferred height. A list's preferred height
    // follows from its rows, so the content grows and everything below moves down as rows are
    // added.
    auto* column = content.Get<VerticalLayoutGroup>();
    column->SetChildControlWidth(true);
    column->SetChildControlHeight(true);
    column->SetChildForceExpandWidth(true);
    column->SetChildForceExpandHeight(false);
    hub->m_ScrollRect = scroll;

    // One variable serves the four calls: List overwrites it, so it has to be copied to its member
    // before the next call.
    GameObject* label = nullptr;
    hub->m_NewChallengesContainer =
        List(content, "NewChallenges", "Hub/Text/NewHeader", "Hub/Text/NoNew", label);
    hub->m_NewChallengesLblParent = label;
    hub->m_OngoingChallengesContainer =
        List(content, "OngoingChallenges", "Hub/Text/OngoingHeader", "Hub/Text/NoOngoing", label);
    hub->m_OngoingChallengesLblParent = label;
    hub->m_FinishedChallengesContainer =
        List(content, "FinishedChallenges", "Hub/Text/FinishedHeader", "Hub/Text/NoFinished", label);
    hub->m_FinishedChallengesLblParent = label;
    hub->m_ArchivedChallengesContainer =
        List(content, "ArchivedChallenges", "Hub/Text/ArchivedHeader", "Hub/Text/NoArchived", label);
    hub->m_ArchivedChallengesLblParent = label;

    Node mascot = panel.Child("MrLandora");
    // Stands 40 above the footer. Being created after the scroll view it lies in front of the
    // lists, which is why the filled sample hides it.
    mascot.Place(Kit::Place::Bottom, {420, 420}, {0, kFooterHeight + 40})
        .Sprite(Art::MascotPath("Wave"))
        .PreserveAspect();
    hub->m_NewGamesMrLandora = mascot.object();

    Node pool = panel.Child("Pool");
    pool.Place(Kit::Place::Centre, {0, 0});
    // The pool sits on a node without size, so it takes no room in the panel. It starts at size 0
    // with an increment of 4, and the template name has to match the one registered below.
    auto* rows = pool.object()->AddComponent<ChallengeEntryPool>();
    rows->Template = "ChallengeEntry";
    rows->PoolSize = 0;
    rows->IncrementPoolSize = 4;
    hub->m_ChallengeEntryPool = rows;

    Node footer = screen.Child("Footer");
    footer.Strip(Kit::Edge::Bottom, kFooterHeight).Block(Theme::Palette::SurfaceAlt);
    struct Item
    {
        const char* name;
        const char* art;
        const char* term;
        void (TopRightScreen::*fn)();
    };
    // A footer button is one line here: node name, art, term and the screen method to call. Adding
    // or removing one also shifts the row off centre unless the start of x is changed.
    const Item items[] = {
        {"MatchMe", "UI/Hub/MatchMe", "Hub/Button/MatchMe", &TopRightScreen::OnClickMatchMe},
        {"PlayAFriend", "UI/Hub/Friends", "Hub/Button/PlayAFriend", &TopRightScreen::OnClickPlayAFriend},
        {"Practice", "UI/Hub/Practice", "Hub/Button/Practice", &TopRightScreen::OnClickPractice},
        {"School", "UI/Icons/School", "Hub/Button/School", &TopRightScreen::OnClickSchool},
        {"Settings", "UI/Icons/Settings", "Hub/Button/Settings", &TopRightScreen::OnClickSettings}};
    Ref<TopRightScreen> self(hub);
    // The start is two slots left of the centre, which gives -416, -208, 0, 208 and 416 for the
    // five buttons.
    float x = -2 * kFooterSlot;
    for (const Item& item : items)
    {
        Node b = footer.Child(item.name);
        b.Place(Kit::Place::Centre, {kFooterSlot - 8, kFooterHeight - 20}, {x, 0});
        x += kFooterSlot;
        // Copied out of the table because the tap action outlives this function; holding a
        // reference to `item` would leave it pointing at a dead local.
        auto fn = item.fn;
        // Fully clear, so the footer's colour shows through while the whole slot still has a
        // graphic to receive taps. The Ref makes a tap after the screen's end do nothing.
        b.Block(Color(1, 1, 1, 0))
            .OnTap(
                [self, fn]
                {
                    if (TopRightScreen* s = self.get())
                        (s->*fn)();
                });
        b.Child("Icon").Place(Kit::Place::Top, {110, 110}, {0, -20}).Sprite(item.art).PreserveAspect();
        b.Child("Label")
            .Place(Kit::Place::Bottom, {190, 70}, {0, 20})
            .Term(item.term, Theme::Type::Caption)
            .Wrap(false)
            .BestFit();
    }
    hub->m_Footer = footer.object();
}

// Works on a freshly built hub: it hides the mascot, adds rows straight from the row template
// instead of the pool, and fills them like the row samples.
void FillHubSample(GameObject& root)
{
    Node screen = Node::Of(root);
    screen.Find("Panel/MrLandora").Active(false);
    Node content = screen.Find("Panel/Scroll/Viewport/Content");
    struct Sample
    {
        const char* list;
        const char* name;
        const char* show;
        bool countdown;
        bool rewards;
    };
    // `show` has to be the name of a button node in the row. "OngoingChallenges" appears twice to
    // show two rows under one header.
    const Sample samples[] = {{"NewChallenges", "Ana", "Play", true, false},
                              {"OngoingChallenges", "Bruno", "Resume", true, false},
                              {"OngoingChallenges", "Clara", "Nudge", true, false},
                              {"FinishedChallenges", "Dario", "Results", false, true},
                              {"ArchivedChallenges", "Eva", "Rematch", false, false}};
    for (const Sample& s : samples)
    {
        GameObject* list = content.Find(s.list).object();
        if (!list)
            continue;
        if (GameObject* row = Engine::Current().Instantiate("ChallengeEntry", list))
            FillRow(*row, s.name, 1, s.show, s.countdown, s.rewards);
        // A list with a row no longer needs its empty text. For the second ongoing row this merely
        // repeats the step.
        content.Find(std::string(s.list) + "Label").Active(false);
    }
}
} // namespace

void RegisterHubTemplates(Engine& engine)
{
    using Kit::TemplateKind;
    Kit::RegisterTemplate(
        engine,
        {"ChallengeEntry",
         TemplateKind::Row,
         kRowSize,
         {{"new", [](GameObject& r) { FillRow(r, "Ana", 0, "Play", true, false); }},
          {"waiting", [](GameObject& r) { FillRow(r, "Bruno", 3, "Nudge", true, false); }},
          {"unseen", [](GameObject& r) { FillRow(r, "Clara", 2, "Results", false, true); }},
          {"archived", [](GameObject& r) { FillRow(r, "Dario", 4, "Rematch", false, false); }},
          {"practice",
           [](GameObject& r)
           {
               // Translated when the sample is filled, not when it is registered, so it follows
               // the language of that moment. The string is kept in a local because FillRow takes
               // a plain pointer, which must stay valid during the call.
               const std::string name = Strings::ToUpper(Localisation::Translate("Hub/Button/Practice"));
               FillRow(r, name.c_str(), 0, "Resume", false, false);
           }}}},
        BuildChallengeEntry);
    // Only name and kind are given, so the template uses the default size and has no samples.
    Kit::RegisterTemplate(engine, {"DeleteChallengePopup", TemplateKind::Popup}, BuildDeleteChallengePopup);
    Kit::RegisterTemplate(engine,
                          {"TopRightScreen", TemplateKind::Screen, {1080, 1920}, {{"rows", FillHubSample}}},
                          BuildTopRightScreen);
}

} // namespace Sudoku
