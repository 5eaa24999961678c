/*
 * Builds the profile tab's object trees in code and registers each builder with the kit under a
 * template name, mostly with samples that put a built tree into a typical state. A builder creates
 * its children first, then hands their labels, images and buttons to the component that drives
 * them, so the components here receive their parts and do not search for them. Larger templates
 * create smaller ones by name, which means a name must be registered before a tree that uses it is
 * built. BuildProfileScene joins the screens, the navigation bar, the footer and the popups under
 * one MenuController and starts at the profile tab. Child names are part of the contract, because
 * samples and the scene find objects by path.
 */
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UI.h"
#include "shell/AppController.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/consent/GDPRController.h"
#include "shell/kit/Art.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/navigation/NewNavBar.h"
#include "shell/navigation/SampleScene.h"
#include "shell/navigation/ScreenMount.h"
#include "shell/popups/Popups.h"
#include "shell/profile/BadWordFilterComponent.h"
#include "shell/profile/EditProfileScreen.h"
#include "shell/profile/PlayerProfileHeader.h"
#include "shell/profile/ProfileScene.h"
#include "shell/profile/ProfileScreen.h"
#include "shell/profile/StickyFooter.h"
#include "shell/settings/SettingsScreen.h"
#include "shell/settings/SettingsTemplates.h"
#include "shell/widgets/WidgetTemplates.h"

namespace Sudoku
{

using namespace Platform;
using Kit::Node;

namespace
{

// Height of the navigation bar: the home panel and the profile screen are inset by it, and the
// footer's resting place is measured from it.
constexpr float kBarHeight = 240;
// The bar's profile strip above it, shown with the profile tab.
constexpr float kBarStrip = 120;
// Shared by the header, the strip of figures under it and the scroll list: the strip covers 300 to
// 470 from the top and the list starts at 300 + 170 = 470. A change here moves all three together.
constexpr float kHeaderHeight = 300;
// Also reserved as padding at the end of the profile list, so the last entry can be scrolled clear
// of the raised footer.
constexpr float kFooterHeight = 180;
constexpr float kCardWidth = 960;

// ---- the header ----

void BuildPlayerProfileHeader(GameObject& root)
{
    // The text column starts at x = 300, right of the avatar. The bar spans 300 to 740 and its
    // experience text starts at 760; both are centred 84 above the bottom edge (64 + 40 / 2 and 56
    // + 56 / 2), so a change to one height needs a matching offset.
    Node header = Node::Of(root);
    header.Size({1080, kHeaderHeight}).Card();
    Node avatar = header.Child("Avatar");
    avatar
        .Place(Kit::Place::Left, {Theme::Size::Avatar, Theme::Size::Avatar}, {Theme::Space::ScreenMargin, 0})
        .Sprite(std::string(Art::DefaultAvatar))
        .PreserveAspect();
    avatar.Child("Frame").Fill(-12).Sprite("UI/Shell/AvatarFrame").PreserveAspect();
    Node name = header.Child("Name");
    name.Place(Kit::Place::TopLeft, {420, 90}, {300, -40})
        .Literal(GamePlayerProfile::kFallbackUserName, Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
    Node userName = header.Child("UserName");
    userName.Place(Kit::Place::TopLeft, {420, 56}, {300, -124})
        .Literal("", Theme::Type::Caption, TextAnchor::MiddleLeft)
        .BestFit();
    Node badge = header.Child("Level");
    badge.Place(Kit::Place::TopRight, {120, 120}, {-Theme::Space::ScreenMargin - 150, -40})
        .Sprite("UI/Game/Badge")
        .With([](Node& b) { b.Child("Value").Fill().Literal("1", Theme::Type::Heading).BestFit(); });
    Node bar = header.Child("Bar");
    bar.Place(Kit::Place::BottomLeft, {440, 40}, {300, 64}).Block(Theme::Palette::SurfaceAlt);
    Node fill = bar.Child("Fill");
    // The pivot on the left edge makes the horizontal scale act as progress: at 0.5 the left 220
    // of the bar's 440 are filled. It starts at 0, matching the "0/40" text, and with a centred
    // pivot it would grow from the middle.
    fill.Fill().Pivot({0, 0.5f}).Block(Theme::Palette::Positive);
    fill.rect()->SetLocalScale({0, 1, 1});
    Node xp = header.Child("Experience");
    xp.Place(Kit::Place::BottomLeft, {200, 56}, {760, 56})
        .Literal("0/40", Theme::Type::Caption, TextAnchor::MiddleLeft)
        .BestFit();
    Node edit = header.Child("EditButton");
    edit.Place(Kit::Place::TopRight, Theme::Size::IconButton, {-Theme::Space::M, -Theme::Space::M})
        .Icon("Pencil")
        .OnTap({});
    edit.image()->SetRaycastTarget(true);
    // The pencil starts hidden; both samples that show it ask for it through ToggleDisplayNameBtn.
    edit.Active(false);
    // Added after the children, since it is given pointers to their finished labels, fill and
    // button. The fill is passed as a rect because its scale is what shows the progress.
    auto* h = root.AddComponent<PlayerProfileHeader>();
    h->SetParts(name.label(), badge.Find("Value").label(), xp.label(), fill.rect(), edit.Get<Button>());
    h->SetIdentity(userName.label(), avatar.image());
}

// The first sample keeps the tree exactly as built; the second goes through the component's own
// methods, so it also exercises the parts passed to SetParts.
std::vector<Kit::TemplateSample> HeaderSamples()
{
    return {{"New", [](GameObject&) {}},
            {"Progress", [](GameObject& g)
             {
                 auto* h = g.GetComponent<PlayerProfileHeader>();
                 h->OnPlayerProgressionUpdated(7, 30, 50);
                 h->ToggleDisplayNameBtn(true);
             }}};
}

// ---- the footer ----

void BuildStickyFooter(GameObject& root)
{
    Node footer = Node::Of(root);
    footer.Size({1080, kFooterHeight}).Sprite(std::string(Art::NavigationBar));
    // A sliced image keeps its borders undistorted while the middle stretches over the 1080 width.
    // The image is tested first, so the footer is still built without one.
    if (Image* image = footer.image())
        image->SetType(Image::Type::Sliced);
    Node settings = footer.Child("SettingsButton");
    settings.Place(Kit::Place::Left, Theme::Size::IconButton, {Theme::Space::ScreenMargin, 0})
        .Icon("Settings");
    // The tap action is left empty here; the button itself is handed to StickyFooter below through
    // SetButtons, as is the social one.
    settings.OnTap({});
    Node social = footer.Child("SocialButton");
    social.Place(Kit::Place::Right, Theme::Size::IconButton, {-Theme::Space::ScreenMargin, 0})
        .Sprite("UI/Home/Social")
        .PreserveAspect()
        .OnTap({});
    footer.Child("Caption")
        .Place(Kit::Place::Centre, {560, 100})
        .Term("Home/Button/Social", Theme::Type::Body)
        .BestFit();
    auto* f = root.AddComponent<StickyFooter>();
    f->SetButtons(settings.Get<Button>(), social.Get<Button>());
    root.AddComponent<Kit::RevealedPart>(); // closed behind the bar until the list nears its end
}

// ---- trophies ----

void BuildTrophy(GameObject& root, const char* icon)
{
    // One builder serves the five trophy kinds, which differ only in their icon. The names "Frame"
    // and "Label" must stay, because the samples look them up on the created trophy.
    Node trophy = Node::Of(root);
    trophy.Size({180, 220});
    Node frame = trophy.Child("Frame");
    frame.Fill().Sprite(std::string("UI/Settings/OptionOn"));
    if (Image* image = frame.image())
        image->SetType(Image::Type::Sliced);
    // The frame is the mark of the best season, so a plain trophy starts without it. It is created
    // before the icon and the label and therefore lies beneath them.
    frame.Active(false);
    trophy.Child("Icon").Place(Kit::Place::Top, {130, 130}, {0, -16}).Icon(icon);
    trophy.Child("Label")
        .Place(Kit::Place::Bottom, {160, 60}, {0, 12})
        .Literal("S1", Theme::Type::Body)
        .BestFit();
    // The reel lays trophies out in a row by preferred size, so the element repeats the 180 by 220
    // given to the root. Change both together.
    auto* e = trophy.GetOrAdd<LayoutElement>();
    e->SetPreferredWidth(180);
    e->SetPreferredHeight(220);
}

std::vector<Kit::TemplateSample> TrophySamples()
{
    return {{"Season", [](GameObject&) {}},
            {"Best", [](GameObject& g) { g.FindChild("Frame")->SetActive(true); }}};
}

// A horizontal reel: child 0 the viewport, its child 0 the content.
void BuildTrophyReel(GameObject& root)
{
    // The child order is fixed: ReelSamples reaches the content with GetChild(0) twice, so a
    // decoration placed before the viewport or the content would break that path.
    Node reel = Node::Of(root);
    reel.Size({kCardWidth, 260}).Block(Theme::Palette::SurfaceAlt);
    auto* element = reel.GetOrAdd<LayoutElement>();
    element->SetPreferredHeight(260);
    element->SetPreferredWidth(kCardWidth);
    Node viewport = reel.Child("Viewport");
    viewport.Fill(Theme::Space::S);
    viewport.GetOrAdd<RectMask2D>();
    Node content = viewport.Child("Content");
    // The content is pinned to the viewport's left edge and stretched over its height, so a zero
    // size delta means full height. Its width comes from the fitter below: four trophies give 4 *
    // 180 plus three gaps, growing to the right because the pivot is on the left.
    content.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f});
    content.rect()->SetSizeDelta({0, 0});
    content.Row(Theme::Space::M, 0);
    content.Get<HorizontalLayoutGroup>()->SetChildAlignment(TextAnchor::MiddleLeft);
    content.GetOrAdd<ContentSizeFitter>()->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* scroll = reel.GetOrAdd<ScrollRect>();
    // Only sideways dragging is left on, so the reel does not move vertically inside the profile
    // list. Clamped movement stops at the first and last trophy with no overshoot.
    scroll->SetVertical(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetViewport(viewport.rect());
    scroll->SetContent(content.rect());
}

std::vector<Kit::TemplateSample> ReelSamples()
{
    return {{"Seasons", [](GameObject& g)
             {
                 GameObject* content = g.GetChild(0)->GetChild(0);
                 const char* kinds[] = {"TrophyPlatinum", "TrophyGold", "TrophyDefault", "TrophyBronze"};
                 int season = 1;
                 // The season number advances only when a trophy was really created, so the labels
                 // stay consecutive if a template is missing. With all four present the second,
                 // gold one is labelled S2 and gets the best-season frame.
                 for (const char* kind : kinds)
                     if (GameObject* t = Engine::Current().Instantiate(kind, content))
                     {
                         t->FindChild("Label")->GetComponent<Text>()->SetText("S" + std::to_string(season));
                         t->FindChild("Frame")->SetActive(season == 2);
                         ++season;
                     }
             }}};
}

// ---- the table row and the user-name form ----

void BuildProfileTableEntry(GameObject& root)
{
    Node row = Node::Of(root);
    row.Size({kCardWidth, 120}).Block(Theme::Palette::Surface);
    // Column widths, in the same order as the names below. They add up to 920 of the card's 960,
    // and the starting offset M has to fit into the remaining 40 as well.
    const float widths[] = {200, 220, 260, 240};
    const char* names[] = {"Score", "Time", "Difficulty", "Date"};
    float x = Theme::Space::M;
    Text* labels[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        Node cell = row.Child(names[i]);
        // Each cell is S narrower than its column, which leaves the gap between columns, while x
        // advances by the full width. The difficulty cell, for instance, starts at M + 200 + 220 =
        // M + 420.
        cell.Place(Kit::Place::Left, {widths[i] - Theme::Space::S, 100}, {x, 0})
            .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
            .BestFit();
        labels[i] = cell.label();
        x += widths[i];
    }
    // SetLabels takes score, time, difficulty and date, so the order of the names array decides
    // which label gets which value.
    root.AddComponent<ProfileTableEntry>()->SetLabels(labels[0], labels[1], labels[2], labels[3]);
}

// The types inside the std::any values matter, as no conversion takes place between them: the
// score is an int and the time an explicit 64-bit count of milliseconds. Here 754000 ms is 12
// minutes 34 seconds.
std::vector<Kit::TemplateSample> TableEntrySamples()
{
    return {{"Game", [](GameObject& g)
             {
                 g.GetComponent<ProfileTableEntry>()->SetData(
                     {std::any(1250), std::any(std::int64_t{754'000}),
                      std::any(Global::GetDifficultyName(2, true)), std::any(std::string("27/12/2026"))});
             }}};
}

// The blocker is created before the panel, so it covers what lies behind the popup while the panel
// stays on top of it.
void BuildPopupUserInfo(GameObject& root)
{
    Node popup = Node::Of(root);
    popup.Fill();
    popup.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Node panel = popup.Child("Panel");
    panel.Place(Kit::Place::Centre, {900, 640}).PopupFrame();
    panel.Child("Title")
        .Place(Kit::Place::Top, {760, 110}, {0, -50})
        .Term("Profile/Text/UserName", Theme::Type::Heading)
        .BestFit();
    Node field = panel.Child("InputField");
    field.Place(Kit::Place::Centre, {760, 130}, {0, 20}).Sprite("UI/Shell/SliderTrack");
    if (Image* image = field.image())
        image->SetType(Image::Type::Sliced);
    Node placeholder = field.Child("Placeholder");
    placeholder.Fill(Theme::Space::L, 0, Theme::Space::L, 0)
        .Term("Profile/Text/UserNamePlaceholder", Theme::Type::Body, TextAnchor::MiddleLeft);
    placeholder.label()->SetColor(Theme::Palette::MutedText);
    Node text = field.Child("Text");
    text.Fill(Theme::Space::L, 0, Theme::Space::L, 0).Literal("", Theme::Type::Body, TextAnchor::MiddleLeft);
    // The input field comes after its two texts because it needs both labels: one shows what is
    // typed, the other the hint while the field is empty.
    auto* input = field.object()->AddComponent<InputField>();
    input->SetTextComponent(text.label());
    input->SetPlaceholder(placeholder.label());
    auto* form = root.AddComponent<PopupUserInfo>();
    form->SetParts(placeholder.label(), text.label(), input);
    // The button actions keep a Ref instead of the raw pointer and test it on each tap, so a tap
    // does nothing when the form is no longer there.
    Ref<PopupUserInfo> self(form);
    panel.Child("Cancel")
        .Place(Kit::Place::Bottom, Theme::Size::SmallButton, {-200, 50})
        .ColourButton(Theme::ButtonColour::Black, "Profile/Button/Cancel",
                      [self]
                      {
                          if (PopupUserInfo* f = self.get())
                              f->OnCancelClicked();
                      });
    panel.Child("Apply")
        .Place(Kit::Place::Bottom, Theme::Size::SmallButton, {200, 50})
        .ColourButton(Theme::ButtonColour::Red, "Profile/Button/Apply",
                      [self]
                      {
                          if (PopupUserInfo* f = self.get())
                              f->OnApplyClicked();
                      });
}

// ---- the profile screen ----

Node Figure(Node& parent, const char* name, const char* captionTerm, Vec2 size, Vec2 offset, Kit::Place at)
{
    // The value's height is derived from the figure's: at 150 the caption takes the top 56 and the
    // value the bottom 90, leaving 4 between them. A figure must therefore be well over 60 high.
    // The caller fetches the "Value" child by name.
    Node figure = parent.Child(name);
    figure.Place(at, size, offset);
    figure.Child("Caption")
        .Place(Kit::Place::Top, {size.x, 56})
        .Term(captionTerm, Theme::Type::Caption)
        .Wrap(false)
        .BestFit();
    figure.Child("Value")
        .Place(Kit::Place::Bottom, {size.x, size.y - 60})
        .Literal(ProfileScreen::kNone, Theme::Type::Heading)
        .BestFit();
    return figure;
}

// The value ends 200 short of the right edge to leave room for the difficulty, which only the
// best-score row adds: that label is 190 wide, so 10 remain between them. The other rows keep the
// same inset, which lines the numbers up.
Node StatRow(Node& card, const char* name, const char* term, float y)
{
    Node row = card.Child(name);
    row.Place(Kit::Place::Top, {kCardWidth - 2 * Theme::Space::CardPadding, 110}, {0, y});
    row.Child("Caption")
        .Place(Kit::Place::Left, {470, 100})
        .Term(term, Theme::Type::Body, TextAnchor::MiddleLeft)
        .BestFit();
    row.Child("Value")
        .Place(Kit::Place::Right, {180, 100}, {-200, 0})
        .Literal(ProfileScreen::kNone, Theme::Type::Heading, TextAnchor::MiddleRight)
        .BestFit();
    return row;
}

// The component is added before the children so that buttons can bind to its methods; the labels
// are collected in parts on the way and handed over at the end.
void BuildProfileScreen(GameObject& root)
{
    Node screen = Node::Of(root);
    auto* profile = root.AddComponent<ProfileScreen>();
    Node panel = screen.Child("Panel");
    panel.Fill().Block(Theme::Palette::Background);
    profile->SetPanel(panel.object());

    // The header is a template of its own; when it cannot be created the screen is built without
    // it and the space above the figures stays empty.
    if (GameObject* header = Engine::Current().Instantiate("PlayerProfileHeader", panel.object()))
    {
        header->SetName("Header");
        Node(header).Strip(Kit::Edge::Top, kHeaderHeight);
    }

    ProfileScreen::Parts parts;
    Node head = panel.Child("Head");
    head.Strip(Kit::Edge::Top, 170, kHeaderHeight).Block(Theme::Palette::SurfaceAlt);
    Node best = Figure(head, "BestScore", "Profile/Text/BestScore", {300, 150},
                       {Theme::Space::ScreenMargin, 0}, Kit::Place::Left);
    Node bestDifficulty = Figure(head, "BestScoreDifficulty", "Profile/Text/Difficulty", {300, 150}, {0, 0},
                                 Kit::Place::Centre);
    Node h2h = Figure(head, "TotalGames", "Profile/Text/H2HGames", {300, 150},
                      {-Theme::Space::ScreenMargin, 0}, Kit::Place::Right);
    parts.bestScoreHead = best.Find("Value").label();
    parts.bestScoreHeadDifficulty = bestDifficulty.Find("Value").label();
    parts.totalGamesHead = h2h.Find("Value").label();

    Node view = panel.Child("Scroll");
    view.Fill(0, 0, 0, kHeaderHeight + 170);
    // Kit returns the scroll view and its content column. The children added to the content below
    // appear from top to bottom in the order of their creation.
    auto [scroll, content] = Kit::VerticalScrollList(view, Theme::Space::L);
    auto* column = content.Get<VerticalLayoutGroup>();
    column->SetPadding(RectOffset{0, 0, static_cast<int>(Theme::Space::L),
                                  static_cast<int>(kFooterHeight + Theme::Space::XL)});
    // The column now sets child heights from their preferred heights. That is why the fixed blocks
    // below carry a LayoutElement repeating their own height, and why the championship list can
    // grow with its entries.
    column->SetChildControlHeight(true);
    scroll->onValueChanged().AddListener(
        [](Vec2 v)
        {
            // The footer is looked up on every scroll because it is created separately from this
            // screen, and the screen may also be shown without one; then scrolling moves the list
            // alone.
            if (StickyFooter* footer = StickyFooter::Instance())
                footer->OnScroll(v.x, v.y);
        });

    Node avatar = content.Child("Avatar");
    avatar.Size({320, 320}).Sprite(std::string(Art::DefaultAvatar)).PreserveAspect();
    avatar.GetOrAdd<LayoutElement>()->SetPreferredHeight(320);
    avatar.GetOrAdd<LayoutElement>()->SetPreferredWidth(320);
    avatar.Child("Frame").Fill(-16).Sprite("UI/Shell/AvatarFrame").PreserveAspect();

    Node buttons = content.Child("Buttons");
    buttons.Size({kCardWidth, 130}).Row(Theme::Space::L, 0);
    buttons.GetOrAdd<LayoutElement>()->SetPreferredHeight(130);
    buttons.GetOrAdd<LayoutElement>()->SetPreferredWidth(kCardWidth);
    // No action is bound here, unlike for the settings button: the button goes into parts, so
    // ProfileScreen holds it directly.
    parts.leaderboardsBtn = Kit::WideButton(buttons, "LeaderboardsButton", Theme::ButtonColour::Yellow,
                                            "Profile/Button/Leaderboards", {})
                                .Size({460, 130})
                                .Get<Button>();
    Kit::WideButton(buttons, "SettingsButton", Theme::ButtonColour::Black, "Profile/Button/Settings",
                    Kit::Call(profile, &ProfileScreen::OnClickSettings))
        .Size({460, 130});
    // In a row the preferred width counts, not only the size set above. Two buttons of 460 use 920
    // of the card's 960 and leave 40 for the gap. The element is used unchecked, so
    // Kit::WideButton has to supply it.
    for (const char* name : {"LeaderboardsButton", "SettingsButton"})
        buttons.Find(name).Get<LayoutElement>()->SetPreferredWidth(460);
    Node stats = content.Child("Stats");
    stats.Size({kCardWidth, 480}).Card();
    stats.GetOrAdd<LayoutElement>()->SetPreferredHeight(480);
    stats.GetOrAdd<LayoutElement>()->SetPreferredWidth(kCardWidth);
    stats.Child("Title")
        .Place(Kit::Place::Top, {kCardWidth - 2 * Theme::Space::CardPadding, 80}, {0, -Theme::Space::M})
        .Term("Profile/Text/Statistics", Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
    // Rows are 110 high and 115 apart, so they start at 120, 235 and 350, and the last ends at 460
    // inside the 480 high card. A fourth row needs a taller card, in both its size and its
    // preferred height.
    Node bestRow = StatRow(stats, "BestScore", "Profile/Text/BestScore", -120);
    bestRow.Child("Difficulty")
        .Place(Kit::Place::Right, {190, 100})
        .Literal(ProfileScreen::kNoDifficulty, Theme::Type::Caption, TextAnchor::MiddleRight)
        .BestFit();
    Node dailyRow = StatRow(stats, "DailyChallenges", "Profile/Text/DailyChallenges", -235);
    Node totalRow = StatRow(stats, "TotalGames", "Profile/Text/TotalGames", -350);
    parts.bestScore = bestRow.Find("Value").label();
    parts.bestScoreDifficulty = bestRow.Find("Difficulty").label();
    parts.dailyChallenges = dailyRow.Find("Value").label();
    parts.totalGames = totalRow.Find("Value").label();

    Node social = content.Child("Social");
    social.Size({kCardWidth, 130});
    social.GetOrAdd<LayoutElement>()->SetPreferredHeight(130);
    Node facebook =
        Kit::WideButton(social, "FacebookButton", Theme::ButtonColour::Blue, SettingsScreen::kConnectTerm,
                        Kit::Call(profile, &ProfileScreen::OnClickFb));
    parts.fbLoginLabel = facebook.Find("Label").label();

    Node championships = content.Child("Championships");
    // The height of 100 is only a starting value: the list's own column reports the height of its
    // entries to the outer column, which then resizes it.
    championships.Size({kCardWidth, 100}).Column(Theme::Space::M, 0);
    championships.Get<VerticalLayoutGroup>()->SetChildControlHeight(true);

    parts.avatar = avatar.image();
    parts.scrollRect = scroll;
    parts.championshipContainer = championships.object();
    // This replaces the whole Parts value, including the footer, which is still empty here.
    // SetFooter must therefore be called after it, as BuildProfileScene does.
    profile->SetParts(parts);
    // Only the panel is switched off; the root with the component stays active. Samples turn the
    // panel on themselves.
    panel.Active(false);
}

// The played sample writes the labels directly and does not go through FillStats, so it repeats
// the best score and its difficulty in both the card and the head by hand. The paths must follow
// the child names given in BuildProfileScreen.
std::vector<Kit::TemplateSample> ProfileSamples()
{
    return {{"New", [](GameObject& g) { Node(&g).Find("Panel").Active(true); }},
            {"Played", [](GameObject& g)
             {
                 Node n(&g);
                 n.Find("Panel").Active(true);
                 const std::string stats = "Panel/Scroll/Viewport/Content/Stats/";
                 n.Find(stats + "BestScore/Value").label()->SetText("1480");
                 n.Find(stats + "BestScore/Difficulty").label()->SetText(Global::GetDifficultyName(3, true));
                 n.Find(stats + "DailyChallenges/Value").label()->SetText("12");
                 n.Find(stats + "TotalGames/Value").label()->SetText("57");
                 n.Find("Panel/Head/BestScore/Value").label()->SetText("1480");
                 n.Find("Panel/Head/BestScoreDifficulty/Value")
                     .label()
                     ->SetText(Global::GetDifficultyName(3, true));
                 n.Find("Panel/Head/TotalGames/Value").label()->SetText("31");
             }}};
}

// ---- the edit-profile screen ----

Node PickerArea(Node& panel, const char* name, const char* titleTerm, float y)
{
    Node area = panel.Child(name);
    // Each area is 520 high. With offsets of 540 and 1100 they cover 540 to 1060 and 1100 to 1620,
    // which keeps 40 between them and 40 below the header that ends at 500.
    area.Place(Kit::Place::Top, {kCardWidth, 520}, {0, y}).Card();
    area.Child("Title")
        .Place(Kit::Place::Top, {kCardWidth - 2 * Theme::Space::CardPadding, 80}, {0, -Theme::Space::M})
        .Term(titleTerm, Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
    area.Child("Caption")
        .Place(Kit::Place::Centre, {kCardWidth - 2 * Theme::Space::CardPadding, 200}, {0, -30})
        .Term("Profile/Text/NoUnlockables", Theme::Type::Body)
        .BestFit();
    return area;
}

// The header sits 200 below the top edge, under the back button and the title, and starts hidden.
// SetParts receives it even when it could not be created, so it may be null there.
void BuildEditProfileScreen(GameObject& root)
{
    Node screen = Node::Of(root);
    screen.Fill();
    auto* edit = root.AddComponent<EditProfileScreen>();
    Node panel = screen.Child("Panel");
    panel.Fill().Block(Theme::Palette::Background);
    edit->SetPanel(panel.object());
    panel.Child("Back")
        .Place(Kit::Place::TopLeft, Theme::Size::IconButton, {Theme::Space::L, -30})
        .Icon("Back")
        .OnTap(Kit::Call(edit, &EditProfileScreen::OnClickBack));
    panel.Child("Title")
        .Place(Kit::Place::Top, {700, 130}, {0, -35})
        .Term("Profile/Text/EditProfile", Theme::Type::Title)
        .BestFit();
    GameObject* header = Engine::Current().Instantiate("PlayerProfileHeader", panel.object());
    if (header)
    {
        // The name matters: BuildProfileScene finds this object as "Panel/Header" to connect it to
        // the navigation bar, and the sample uses the same path.
        header->SetName("Header");
        Node(header).Strip(Kit::Edge::Top, kHeaderHeight, 200);
        header->SetActive(false);
    }
    Node avatars = PickerArea(panel, "AvatarPicker", "Profile/Text/Avatars", -540);
    Node tokens = PickerArea(panel, "TokenPicker", "Profile/Text/Tokens", -1100);
    edit->SetParts(header, avatars.object(), tokens.object());
    panel.Active(false);
}

std::vector<Kit::TemplateSample> EditProfileSamples()
{
    return {{"Offline", [](GameObject& g)
             {
                 Node n(&g);
                 n.Find("Panel").Active(true);
                 n.Find("Panel/Header").Active(true);
                 if (auto* h = n.Find("Panel/Header").Get<PlayerProfileHeader>())
                     h->ToggleDisplayNameBtn(true);
             }}};
}

void BuildBWF(GameObject& root)
{
    Node::Of(root).Size({10, 10});
    root.AddComponent<BadWordFilterComponent>();
}

// ---- the scene of the profile script tests ----

// A stand-in home tab until the scene is assembled in the main scene.
class StandInHome : public BaseScreen
{
  public:
    void SpecificShow(const ScreenArgsPtr&) override {}
    // No panel is given to this screen, so hiding it switches off its whole object.
    void Hide() override
    {
        gameObject()->SetActive(false);
        BaseScreen::Hide();
    }
    void BackButtonCallback(const std::any&) override {}
};

// The order counts: the menu controller comes first because each screen is registered with it, the
// navigation bar follows the edit screen whose header it takes, and the start screen is chosen
// last, once everything is mounted.
void BuildProfileScene(GameObject& root)
{
    Node scene = Node::Screen(root);
    AddSampleServices(scene, "profile.sample.consent");
    Engine& engine = Engine::Current();
    auto* menus = root.AddComponent<MenuController>();

    Node home = scene.Child("Home");
    home.Fill(0, kBarHeight, 0, 0);
    Node homePanel = home.Child("Panel");
    homePanel.Fill().Block(Theme::Palette::Background);
    homePanel.Child("Title")
        .Place(Kit::Place::Top, {960, 140}, {0, -120})
        .Term("Navigation/Text/Home", Theme::Type::Title)
        .BestFit();
    menus->SetScreen(GameScreenID::MAIN_MENU, home.object()->AddComponent<StandInHome>());

    // Above the bar and its profile strip.
    auto* profile =
        MountScreen<ProfileScreen>(*scene.object(), *menus, GameScreenID::PROFILE, "ProfileScreen",
                                   ScreenMount().Named("Profile").Above(kBarHeight + kBarStrip));
    auto* editScreen =
        MountScreen<EditProfileScreen>(*scene.object(), *menus, GameScreenID::EDIT_PROFILE_SCREEN,
                                       "EditProfileScreen", ScreenMount().Named("EditProfile"));
    MountScreen(*scene.object(), *menus, GameScreenID::SETTINGS, "SettingsScreen",
                ScreenMount().Named("Settings"));
    // The footer hides behind the bar and slides up above it.
    GameObject* footer = engine.Instantiate("StickyFooter", scene.object());
    // Anchored and pivoted at the bottom centre, the footer rests at y = 240 - 180 = 60, so its
    // top edge meets the bar's top edge at 240 and it is fully covered. It is created before the
    // bar, which therefore lies in front of it.
    if (footer)
    {
        Node f(footer);
        f.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0});
        f.rect()->SetAnchoredPosition({0, kBarHeight - kFooterHeight});
        f.rect()->SetSizeDelta({1080, kFooterHeight});
    }
    if (GameObject* bar = MountNavBar(*scene.object(), menus))
    {
        auto* navbar = bar->GetComponent<NewNavBar>();
        // The bar gets the edit screen's header only when both the screen and its "Panel/Header"
        // child exist; otherwise this step is skipped and the scene still starts.
        if (editScreen)
            if (Transform* header = editScreen->transform()->Find("Panel/Header"))
                navbar->SetProfileHeader(header->gameObject()->GetComponent<PlayerProfileHeader>());
    }
    // Done after mounting, because building the screen calls SetParts, which would overwrite a
    // footer set earlier.
    if (footer && profile)
        profile->SetFooter(footer);
    Node popups = scene.Child("Popups");
    popups.Fill();
    if (GameObject* language = engine.Instantiate("LanguageSelectPopup", popups.object()))
        language->SetActive(false);
    popups.object()->AddComponent<PopupManager>();
    // The created object takes the name that the component itself declares, replacing the
    // template's name.
    if (GameObject* bwf = engine.Instantiate("BWF", scene.object()))
        bwf->SetName(BadWordFilterComponent::kObjectName);
    scene.Child("MessageBoxController").Fill().object()->AddComponent<Zel::UI::MessageBoxController>();
    menus->SetCanvas(root.parent());
    StartAtScreen(root, GameScreenID::PROFILE);
}

} // namespace

// Registration stores a builder under each name. The screens create "PlayerProfileHeader" by name
// and the scene creates the screens and the footer the same way, so renaming an entry here also
// means changing those calls.
void RegisterProfileTemplates(Engine& engine)
{
    using Kit::TemplateKind;
    Kit::RegisterTemplate(
        engine, {"PlayerProfileHeader", TemplateKind::Widget, {1080, kHeaderHeight}, HeaderSamples()},
        BuildPlayerProfileHeader);
    Kit::RegisterTemplate(engine, {"BWF", TemplateKind::Widget, {200, 120}}, BuildBWF);
    Kit::RegisterTemplate(engine, {"StickyFooter", TemplateKind::Widget, {1080, kFooterHeight}},
                          BuildStickyFooter);
    const std::pair<const char*, const char*> trophies[] = {{"TrophyPlatinum", "TrophyPlatinum"},
                                                            {"TrophyGold", "TrophyGold"},
                                                            {"TrophySilver", "TrophySilver"},
                                                            {"TrophyBronze", "TrophyBronze"},
                                                            {"TrophyDefault", "TrophyDefault"}};
    for (auto [name, icon] : trophies)
    {
        // The builder runs after this loop has moved on, so it captures its own copy of the icon
        // name; BuildTrophy then reads the text from that copy.
        std::string art = icon;
        Kit::RegisterTemplate(engine, {name, TemplateKind::Widget, {200, 240}, TrophySamples()},
                              [art](GameObject& g) { BuildTrophy(g, art.c_str()); });
    }
    Kit::RegisterTemplate(engine, {"TrophyReel", TemplateKind::Row, {kCardWidth, 260}, ReelSamples()},
                          BuildTrophyReel);
    Kit::RegisterTemplate(engine,
                          {"ProfileTableEntry", TemplateKind::Row, {kCardWidth, 120}, TableEntrySamples()},
                          BuildProfileTableEntry);
    Kit::RegisterTemplate(engine, {"PopupUserInfo", TemplateKind::Popup}, BuildPopupUserInfo);
    Kit::RegisterTemplate(engine, {"ProfileScreen", TemplateKind::Screen, {1080, 1920}, ProfileSamples()},
                          BuildProfileScreen);
    Kit::RegisterTemplate(engine,
                          {"EditProfileScreen", TemplateKind::Screen, {1080, 1920}, EditProfileSamples()},
                          BuildEditProfileScreen);
    Kit::RegisterTemplate(engine, {"ProfileScene", TemplateKind::Screen}, BuildProfileScene);
}

// The profile scene also uses templates from outside this group, such as "SettingsScreen" and
// "LanguageSelectPopup", so the other groups are registered along with it. The scene itself is
// registered at index 0, after the template it names.
void RegisterProfileScene(Engine& engine)
{
    Zel::Debugging::M::Init("");
    Kit::RegisterKitTemplates(engine);
    RegisterConnectivityTemplates(engine);
    RegisterWidgetTemplates(engine);
    RegisterNavigationTemplates(engine);
    RegisterSettingsTemplates(engine);
    RegisterProfileTemplates(engine);
    Kit::RegisterTemplateScene(engine, 0, "ProfileScene");
}

} // namespace Sudoku
