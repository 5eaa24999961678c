// The friends screen's scene data: the screen, its rows and its tabs.

#include "online/ui/FriendsScreen.h"

#include "foundation/SudokuUtils.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"
#include "shell/settings/SettingsScreen.h"
#include "shell/settings/ToggleGroupItem.h"

#include <algorithm>

namespace Sudoku
{

using namespace Platform;
using Kit::Node;

namespace
{

// Shared by the header strip and the top inset of Tabs, so changing it moves both together.
constexpr float kHeaderHeight = 180;
constexpr float kTabHeight = 130;
constexpr float kRowHeight = 200;
// Used twice: as the search field's built sprite and as the part for the valid look, so a field
// that was marked invalid can return to exactly the picture it started with.
constexpr const char* kInputSprite = "UI/Friends/InputField";
constexpr const char* kInvalidInputSprite = "UI/Friends/InputFieldInvalid";

// Keeps a row's level number just after its caption word, however wide
// the language makes the word.
class LevelAfterCaption : public Component
{
  public:
    void SetParts(Text* caption, Text* level)
    {
        m_Caption = caption;
        m_Level = level;
    }
    // Runs every frame, so a change of language or of row size is followed without an event. Only
    // x is written; y keeps the value the template gave it.
    void LateUpdate() override
    {
        Text* caption = m_Caption.get();
        Text* level = m_Level.get();
        if (!caption || !level)
            return;
        RectTransform* box = caption->rectTransform();
        RectTransform* number = level->rectTransform();
        // Capped at the box because a best-fit text shrinks to its box while its preferred width
        // may be larger. With the box at 266 and 180 wide, a word of 100 puts the number at 366
        // plus XS, and a word of 250 puts it at 446 plus XS, not 516.
        const float word = std::min(caption->preferredWidth(), box->rect().width);
        number->SetAnchoredPosition(
            {box->anchoredPosition().x + word + Theme::Space::XS, number->anchoredPosition().y});
    }

  private:
    Ref<Text> m_Caption;
    Ref<Text> m_Level;
};

// A scroll list with the list's "EmptyMessage" beside it.
GameObject* ListWithEmptyMessage(Node& view, const char* emptyTerm)
{
    // Returns the object that rows are parented to, not the scroll view. The message goes under
    // the Viewport instead of that list, so the column does not lay it out as if it were a row.
    auto [scroll, list] = Kit::VerticalScrollList(view, Theme::Space::M, "List");
    auto* column = list.Get<VerticalLayoutGroup>();
    column->SetChildControlWidth(true);
    // The column takes each row's height from its LayoutElement. Height is not force-expanded, so
    // a list with two rows keeps them at 200 each instead of stretching them over the whole view.
    column->SetChildControlHeight(true);
    column->SetChildForceExpandWidth(true);
    column->SetChildForceExpandHeight(false);
    Node viewport = view.Find("Viewport");
    viewport.Child("EmptyMessage")
        .Place(Kit::Place::Top, {860, 300}, {0, -60})
        .Term(emptyTerm, Theme::Type::Body)
        .Wrap();
    return list.object();
}

// Builds one row, 1000 wide. The left side holds the avatar and, from 200 on, the name above the
// level line; the invite button takes the right 300.
void BuildFriendEntry(GameObject& root)
{
    Node row = Node::Of(root);
    row.Size({1000, kRowHeight}).Card();
    if (Image* image = row.image())
        image->SetType(Image::Type::Sliced);
    auto* element = row.GetOrAdd<LayoutElement>();
    // Minimum and preferred height are equal, so a long list scrolls instead of squeezing its
    // rows.
    element->SetPreferredHeight(kRowHeight);
    element->SetMinHeight(kRowHeight);
    element->SetPreferredWidth(1000);
    FriendEntry::Parts parts;
    Node avatar = row.Child("Avatar");
    avatar.Place(Kit::Place::Left, {150, 150}, {Theme::Space::M, 0})
        .Sprite(std::string(Art::UnknownAvatar))
        .PreserveAspect();
    // The negative inset lets the frame reach past the edges of the picture.
    avatar.Child("Frame").Fill(-8).Sprite("UI/Shell/AvatarFrame").PreserveAspect();
    parts.avatar = avatar.image();
    // The name ends at 640 and the button starts at 700 less M. Best fit shrinks a long name
    // inside its 440 instead of letting it run under the button.
    parts.name = row.Child("Name")
                     .Place(Kit::Place::Left, {440, 90}, {200, 32})
                     .Literal("", Theme::Type::Heading, TextAnchor::MiddleLeft)
                     .BestFit()
                     .label();
    // The level line runs from left to right: star 200 to 256, caption from 266 to at most 446,
    // then the number. All three share the height -42.
    row.Child("LevelBadge").Place(Kit::Place::Left, {56, 56}, {200, -42}).Icon("Star");
    Text* levelCaption = row.Child("LevelCaption")
                             .Place(Kit::Place::Left, {180, 60}, {266, -42})
                             .Term("Friends/Text/Level", Theme::Type::Caption, TextAnchor::MiddleLeft)
                             .BestFit()
                             .label();
    // The x of 452 is only a starting place, since LevelAfterCaption moves the number. The "1"
    // matches what FriendEntry shows for an empty level text.
    parts.level = row.Child("Level")
                      .Place(Kit::Place::Left, {120, 60}, {452, -42})
                      .Literal("1", Theme::Type::Body, TextAnchor::MiddleLeft)
                      .BestFit()
                      .label();
    row.GetOrAdd<LevelAfterCaption>()->SetParts(levelCaption, parts.level);
    Node invite = row.Child("Invite");
    invite.Place(Kit::Place::Right, {300, 130}, {-Theme::Space::M, 0})
        .ColourButton(Theme::ButtonColour::Red, "Friends/Button/Play");
    invite.Find("Label").BestFit();
    parts.invite = invite.Get<Button>();
    // SetParts copies the struct, so every pointer has to be filled in before this call.
    root.AddComponent<FriendEntry>()->SetParts(parts);
}

// The template of one tab button, which TabbedContainer instantiates for each content child. Two
// full-size pictures lie on top of each other, one per state, and go to ToggleGroupItem along with
// a label colour for each state.
void BuildFriendsTab(GameObject& root)
{
    Node tab = Node::Of(root);
    // The clear block draws nothing but gives the toggle a graphic to receive taps. The pictures
    // and the label turn their raycasts off, which leaves this as the tab's one raycast target.
    tab.Size({480, kTabHeight}).Block(Color::clear());
    auto* element = tab.GetOrAdd<LayoutElement>();
    element->SetPreferredWidth(480);
    element->SetPreferredHeight(kTabHeight);
    // Lets the tabs share whatever width the bar has left beyond their preferred 480 each.
    element->SetFlexibleWidth(1);
    Node plain = tab.Child("Default");
    plain.Fill().Sprite("UI/Settings/OptionOff");
    Node selected = tab.Child("Selected");
    selected.Fill().Sprite("UI/Settings/OptionOn");
    for (Node* n : {&plain, &selected})
        if (Image* image = n->image())
        {
            image->SetType(Image::Type::Sliced);
            image->SetRaycastTarget(false);
        }
    Node label = tab.Child("Label");
    // The term only stands in until the container labels the tab from prefix plus child name:
    // "Friends/Tab/" with "AllPlayers" gives "Friends/Tab/AllPlayers".
    label.Fill(Theme::Space::M, 0, Theme::Space::M, 0)
        .Term("Friends/Tab/Friends", Theme::Type::Button)
        .BestFit();
    label.label()->SetRaycastTarget(false);
    auto* toggle = tab.object()->AddComponent<Toggle>();
    toggle->SetTargetGraphic(tab.image());
    auto* item = tab.object()->AddComponent<ToggleGroupItem>();
    ToggleGroupItem::Parts parts;
    parts.label = label.label();
    parts.defaultImage = plain.object();
    parts.selectedImage = selected.object();
    parts.selectedColour = Theme::Palette::Text;
    parts.defaultColour = Theme::Palette::MutedText;
    item->SetParts(parts);
}

void BuildFriendsScreen(GameObject& root)
{
    Node screen = Node::Screen(root);
    // Added before the children because the Back button's tap binds to this pointer. Its parts are
    // collected along the way and handed over at the end.
    auto* friends = root.AddComponent<FriendsScreen>();
    FriendsScreen::Parts parts;
    Node panel = screen.Child("Panel");
    panel.Fill();
    friends->SetPanel(panel.object());

    Node header = panel.Child("Header");
    header.Strip(Kit::Edge::Top, kHeaderHeight);
    header.Child("Back")
        .Place(Kit::Place::Left, Theme::Size::IconButton, {Theme::Space::M, 0})
        .OnTap(Kit::Call(friends, &FriendsScreen::OnBackClicked))
        .Icon("Back");
    header.Child("Title")
        .Place(Kit::Place::Centre, {700, 130})
        .Term("Friends/Text/Title", Theme::Type::Title)
        .BestFit();

    Node tabs = panel.Child("Tabs");
    tabs.Fill(Theme::Space::L, Theme::Space::L, Theme::Space::L, kHeaderHeight);
    Node bar = tabs.Child("TabBar");
    bar.Strip(Kit::Edge::Top, kTabHeight).Row(Theme::Space::S, 0);
    // TabbedContainer expects the toggle group on the object it gets as tabContainer, which is
    // this bar.
    bar.object()->AddComponent<ToggleGroup>();
    Node bottomBar = bar.Child("BottomBar");
    bottomBar.Place(Kit::Place::Bottom, {1000, 8}, {0, -4}).Block(Theme::Palette::Accent);
    // The bar is a row layout, so without this the accent line would take a slot beside the tabs
    // instead of lying along the bottom edge.
    bottomBar.GetOrAdd<LayoutElement>()->SetIgnoreLayout(true);
    // Each direct child becomes a tab, and its name serves as both the tab's key and the end of
    // its label term. Renaming a child needs a matching term, and a helper object placed here
    // would turn into a tab of its own.
    Node content = tabs.Child("Content");
    content.Fill(0, 0, 0, kTabHeight + Theme::Space::M);

    // "Friends": the social login, or the social friends who play.
    Node social = content.Child(TabbedContainer::FRIENDS_LABEL);
    social.Fill();
    Node offline = social.Child("Offline");
    offline.Fill();
    // The offline column is stacked by hand from the top with gaps of 40: mascot 40 to 340, hint
    // 380 to 620, buttons 660 to 820. A taller item means moving those below it.
    offline.Child("Mascot")
        .Place(Kit::Place::Top, {300, 300}, {0, -40})
        .Sprite(Art::MascotPath("Wave"))
        .PreserveAspect();
    offline.Child("Hint")
        .Place(Kit::Place::Top, {900, 240}, {0, -380})
        .Term("Friends/Text/LoginHint", Theme::Type::Body)
        .Wrap();
    Node buttons = offline.Child("Buttons");
    buttons.Place(Kit::Place::Top, {900, 160}, {0, -660});
    // No OnTap is set here, unlike Back: the button reaches the screen as parts.fbLoginButton.
    Node login =
        Kit::WideButton(buttons, "LoginButton", Theme::ButtonColour::Blue, SettingsScreen::kConnectTerm, {});
    login.Place(Kit::Place::Centre, {760, 130});
    login.Child("SocialIcon")
        .Place(Kit::Place::Left, {90, 90}, {Theme::Space::M, 0})
        .Sprite("UI/Home/Social");
    if (Node label = login.Find("Label"); label.valid())
        label.Fill(130, 0, Theme::Space::M, 0);
    parts.fbLoginButton = login.Get<Button>();
    parts.buttonContainer = buttons.object();
    Node online = social.Child("Online");
    online.Fill();
    Node socialView = online.Child("ListView");
    socialView.Fill();
    parts.fbFriendsListContent = ListWithEmptyMessage(socialView, "Friends/Text/NoFriends");
    // Offline and Online fill the same area, so only one of the two groups may be visible at a
    // time.
    parts.offlineContent = {offline.object()};
    parts.onlineContent = {online.object()};

    // "AllPlayers": the user-name search and the players found.
    Node players = content.Child(TabbedContainer::USERS_LABEL);
    players.Fill();
    Node search = players.Child("Search");
    // The field takes the first 130 and the hint 145 to 215, both inside the 230 of this strip.
    // The list below starts at 240, so growing the strip means changing that inset too.
    search.Strip(Kit::Edge::Top, 230);
    Node field = search.Child("Input");
    field.Place(Kit::Place::TopLeft, {640, 130}).Sprite(kInputSprite);
    if (Image* image = field.image())
        image->SetType(Image::Type::Sliced);
    Node text = field.Child("Text");
    // The right inset of 100 keeps typed text clear of the alert icon at that end.
    text.Fill(Theme::Space::L, 0, 100, 0).Literal("", Theme::Type::Body, TextAnchor::MiddleLeft).BestFit();
    auto* input = field.object()->AddComponent<InputField>();
    input->SetTextComponent(text.label());
    input->SetCharacterLimit(32);
    input->SetTargetGraphic(field.image());
    Node alert = field.Child("Invalid");
    alert.Place(Kit::Place::Right, {80, 80}, {-Theme::Space::M, 0}).Sprite("UI/Shell/Alert").PreserveAspect();
    // The icon lies over the field, so with raycasts on it would catch taps meant for the input.
    alert.image()->SetRaycastTarget(false);
    Node hint = search.Child("InvalidHint");
    hint.Place(Kit::Place::TopLeft, {960, 70}, {Theme::Space::M, -145})
        .Term("Friends/Text/UserNotFound", Theme::Type::Caption, TextAnchor::MiddleLeft)
        .BestFit();
    hint.label()->SetColor(Theme::Palette::Negative);
    Node invite = search.Child("InviteButton");
    invite.Place(Kit::Place::TopRight, {340, 130})
        .ColourButton(Theme::ButtonColour::Red, "Friends/Button/Invite");
    invite.Find("Label").BestFit();
    invite.Child("Icon").Place(Kit::Place::Left, {80, 80}, {Theme::Space::S, 0}).Sprite("UI/Friends/Invite");
    if (Node label = invite.Find("Label"); label.valid())
        label.Fill(100, 0, Theme::Space::S, 0);
    parts.inviteUserNameButton = invite.Get<Button>();
    parts.searchInput = input;
    parts.inputFieldBGImage = field.image();
    parts.defaultInputBGSprite = kInputSprite;
    parts.invalidInputBGSprite = kInvalidInputSprite;
    // The icon belongs to the field and the hint to the search strip, so no single parent could
    // switch both without hiding something else as well.
    parts.invalidInputElements = {alert.object(), hint.object()};
    Node usersView = players.Child("ListView");
    usersView.Fill(0, 0, 0, 240);
    parts.userNameFriendsListContent = ListWithEmptyMessage(usersView, "Friends/Text/NoPlayers");

    parts.fbFriendsTabbedContent = social.object();
    parts.userNameFriendsTabbedContent = players.object();
    auto* container = tabs.object()->AddComponent<TabbedContainer>();
    TabbedContainer::Parts tabParts;
    // The tabTemplate part keeps its default, the name under which Register adds the tab template.
    tabParts.tabContainer = bar.object();
    tabParts.tabbedContent = content.object();
    tabParts.tabBottomBar = bottomBar.object();
    tabParts.baseLocalisationString = FriendsScreen::kTabTermPrefix;
    tabParts.isFriendScreen = true;
    container->SetParts(tabParts);
    parts.tabbedContainer = container;
    friends->SetParts(parts);
    // Only the panel starts hidden. The root stays active so that the screen component can start
    // and listen before it is first shown.
    panel.Active(false);
}

// Chiara has no avatar path, so the samples include a row without an equipped avatar.
void FillSampleRows(FriendsScreen& s, bool social)
{
    s.AddSampleRow(social, "Ada", "Fox", social ? "1" : "12");
    s.AddSampleRow(social, "Bertrand", "Owl", social ? "1" : "4");
    s.AddSampleRow(social, "Chiara", "", social ? "1" : "27");
}

// Puts the screen into one gallery state. The services are set to null first, so the sample show
// has no backend to ask. The loggedIn flag also picks the list for the rows: "online" (true, true)
// fills the social list, "players" (false, true) the searched one. With all three flags false the
// Friends tab is selected.
void Sample(GameObject& g, bool loggedIn, bool rows, bool invalid)
{
    auto* s = g.GetComponent<FriendsScreen>();
    if (!s)
        return;
    s->SetServices(nullptr, nullptr);
    s->ShowSample(loggedIn);
    if (rows)
        FillSampleRows(*s, loggedIn);
    if (invalid)
        s->SetInvalidInput(true);
    // Logged out, the social tab shows the login.
    if (!loggedIn && !rows && !invalid && s->tabs())
        s->tabs()->SelectTab(TabbedContainer::FRIENDS_LABEL);
}

} // namespace

// Rows and tabs are instantiated by template name at run time, so the screen needs all three
// registrations, not just its own.
void FriendsScreen::Register(Engine& engine)
{
    Kit::RegisterTemplate(engine,
                          {FriendEntry::kTemplate,
                           Kit::TemplateKind::Row,
                           {1000, kRowHeight},
                           {{"player",
                             [](GameObject& g)
                             {
                                 // Uses the overload that takes plain texts, so the picture needs
                                 // no stored User.
                                 if (auto* row = g.GetComponent<FriendEntry>())
                                     row->SetFriendEntry("Bertrand", "Owl", "sample", "12");
                             }}}},
                          BuildFriendEntry);
    Kit::RegisterTemplate(engine,
                          {TabbedContainer::kTabTemplate, Kit::TemplateKind::Widget, {480, kTabHeight}},
                          BuildFriendsTab);
    Kit::RegisterTemplate(engine,
                          {kTemplate,
                           Kit::TemplateKind::Screen,
                           {1080, 1920},
                           {{"offline", [](GameObject& g) { Sample(g, false, false, false); }},
                            {"online", [](GameObject& g) { Sample(g, true, true, false); }},
                            {"players", [](GameObject& g) { Sample(g, false, true, false); }},
                            {"empty", [](GameObject& g) { Sample(g, true, false, false); }},
                            {"invalid", [](GameObject& g) { Sample(g, false, false, true); }}}},
                          BuildFriendsScreen);
}

} // namespace Sudoku
