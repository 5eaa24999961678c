/*
 * Builds the object trees for the leaderboard row, its loading row, the leaderboard screen and
 * five championship popups, and registers each under its template name. A builder gets a root
 * object, adds children through Kit, adds the component and hands it pointers to the children it
 * will drive. Labels filled at run time start empty or with a plain starting value. Sample
 * functions work on a finished object: they fetch its component and put fixed values in. Row and
 * screen share the column constants, so headings stay above their values. Popup builders make the
 * panel and the component before the pieces that look either of them up.
 */
#include "championships/LeaderboardTemplates.h"

#include "challenges/DailyTemplates.h"
#include "challenges/RewardPopupParts.h"
#include "championships/ChampionshipPopups.h"
#include "championships/LeaderboardScreen.h"
#include "data/Challenge.h"
#include "foundation/SudokuUtils.h"
#include "platform/core/Engine.h"
#include "platform/services/Format.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/widgets/Effects.h"

namespace Sudoku::LeaderboardTemplates
{

using namespace Platform;
using Kit::Node;

namespace
{
// The column headers, the loading row and the pinned rows at the bottom take their size from this,
// so a change moves them too. The column positions below do not follow: the last one ends at 830 +
// 120 = 950, which has to stay within 960.
constexpr Vec2 kRowSize = {960, 130};
constexpr float kRowGap = 12;
constexpr float kListTop = 560;
// Inset of the list container from the panel's bottom. The pinned rows reach 120 + 272 = 392 from
// the same edge, so 420 leaves 28 units between them; taller rows need a larger value here.
constexpr float kListBottom = 420;
// Columns of a row (left edge, width), shared by the column headers.
constexpr float kHelpX = 560, kHelpW = 120;
// Neighbouring columns are 10 units apart: Help runs from 560 to 680, Score from 690 to 820,
// Points from 830 to 950. Widening one means shifting those to its right.
constexpr float kScoreX = 690, kScoreW = 130;
constexpr float kPointsX = 830, kPointsW = 120;

std::string Path(std::string_view name)
{
    return "UI/Championships/" + std::string(name);
}

std::string ChallengesPath(std::string_view name)
{
    return "UI/Challenges/" + std::string(name);
}

// Takes the style by value, so the shared Theme style passed in keeps its own colour.
Theme::TextStyle Coloured(Theme::TextStyle style, Color colour)
{
    style.colour = colour;
    return style;
}

// A label in a column of a row or of the header.
Node Column(Node& parent, const std::string& name, float x, float w, float h)
{
    Node column = parent.Child(name);
    column.Place(Kit::Place::Left, {w, h}, {x, 0});
    return column;
}

// The text is a child of the column instead of sitting on it, so the caller can keep the column
// object as the container to show or hide, and the label goes with it.
Text* ColumnLabel(Node& column, const Theme::TextStyle& style)
{
    return column.Child("Label").Fill().Literal("", style).BestFit().label();
}

// The tap handler is empty: a tap does nothing until the component that receives the returned
// button connects it.
Button* IconButton(Node node, const std::string& icon)
{
    node.Icon(icon).OnTap({});
    return node.Get<Button>();
}

// ---- the row ----

void BuildEntry(GameObject& root)
{
    Node row = Node::Of(root);
    row.Size(kRowSize);
    // Size sets the row's own rectangle; the LayoutElement carries the same size as a preferred
    // size, which is what the list's layout group goes by when it controls the height of its
    // children.
    auto* element = row.GetOrAdd<LayoutElement>();
    element->SetPreferredHeight(kRowSize.y);
    element->SetPreferredWidth(kRowSize.x);
    row.Card();
    LeaderboardEntry::Parts parts;
    Node highlight = row.Child("Highlight");
    // The pivot sits at the middle of the left edge, so when the highlight's scale changes it
    // grows from the left side of the row and not from its centre.
    highlight.Fill(6).Pivot({0, 0.5f}).Sprite(Path("RowHighlight"));
    if (Image* image = highlight.image())
        image->SetType(Image::Type::Sliced);
    highlight.Active(false);
    parts.highlight = highlight.object();
    parts.rank = Column(row, "Rank", 14, 80, 90).Literal("", Theme::Type::Heading).BestFit().label();
    // The trophy takes exactly the slot of the rank number (14 to 94), so only one of the two
    // should show at a time. The number is the one visible at the start.
    Node placement = Column(row, "Placement", 14, 80, 90);
    placement.Icon("TrophyGold").Active(false);
    parts.placementContainer = placement.object();
    Node avatar = Column(row, "Avatar", 104, 104, 104);
    avatar.Child("Frame").Fill().Sprite(ChallengesPath("AvatarFrame")).PreserveAspect();
    Node picture = avatar.Child("Picture");
    // The default avatar is there from the start because SetAvatarSprite ignores a null picture; a
    // player without one keeps this image.
    picture.Fill(8).Sprite(std::string(Art::DefaultAvatar)).PreserveAspect();
    parts.playerAvatar = picture.image();
    parts.avatarContainer = avatar.object();
    // A child of the avatar, so hiding the avatar container hides the level too. It sticks out 10
    // units to the right: the avatar ends at 104 + 104 = 208, the badge at 218, just short of the
    // name at 222.
    Node level = avatar.Child("Level");
    level.Place(Kit::Place::BottomRight, {56, 56}, {10, -6}).Sprite(Path("LevelBadge")).PreserveAspect();
    parts.levelLabel = level.Child("Label")
                           .Fill(8)
                           .Literal("1", Coloured(Theme::Type::Caption, Theme::Palette::TextOnDark))
                           .BestFit()
                           .label();
    parts.level = level.object();
    parts.playerName = Column(row, "Name", 222, 330, 90)
                           .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
                           .BestFit()
                           .label();
    // Spans 222 to 682 and so lies over both the Name column (222 to 552) and the Help column (560
    // to 680), but stops before Score at 690. It starts inactive, or it would cover the name in an
    // ordinary row.
    Node waiting = Column(row, "Waiting", 222, 460, 90);
    waiting.Child("Icon").Place(Kit::Place::Left, {80, 80}).Sprite(Path("Waiting")).PreserveAspect();
    waiting.Child("Label")
        .Place(Kit::Place::Left, {360, 80}, {96, 0})
        .Term("Leaderboards/Text/StillPlaying", Theme::Type::Caption, TextAnchor::MiddleLeft)
        .BestFit();
    waiting.Active(false);
    parts.waitingContainer = waiting.object();
    Node help = Column(row, "Help", kHelpX, kHelpW, 90);
    parts.help = ColumnLabel(help, Theme::Type::Body);
    parts.helpContainer = help.object();
    Node score = Column(row, "Score", kScoreX, kScoreW, 90);
    parts.score = ColumnLabel(score, Coloured(Theme::Type::Body, Theme::Palette::Text));
    parts.scoreContainer = score.object();
    Node points = Column(row, "Points", kPointsX, kPointsW, 90);
    parts.points = ColumnLabel(points, Coloured(Theme::Type::Heading, Theme::Palette::AccentDark));
    parts.pointsContainer = points.object();
    Node up = row.Child("RankUp");
    up.Place(Kit::Place::Left, {40, 40}, {60, 30}).Active(false);
    Node down = row.Child("RankDown");
    down.Place(Kit::Place::Left, {40, 40}, {60, -30}).Active(false);
    parts.rankUpIcon = up.object();
    parts.rankDownIcon = down.object();
    // Added after the children exist, then given the whole set in one move. A child that is built
    // but not stored in parts cannot be reached through the component's parts.
    auto* entry = root.AddComponent<LeaderboardEntry>();
    entry->SetParts(std::move(parts));
}

// The waiting flag picks the text only for round rows; a board row gets the same text either way.
// An object without the row component is left as it is.
void FillEntrySample(GameObject& g, bool round, bool waiting)
{
    auto* entry = g.GetComponent<LeaderboardEntry>();
    if (!entry)
        return;
    if (!round)
        entry->Setup("12", "Harriet Vale", 17, "1245", true);
    else if (waiting)
        entry->SetupChampionshipRound("3", "Bot Builder", 8, "-", "-", false, 0);
    else
        entry->SetupChampionshipRound("1", "Harriet Vale", 17, "980", "2", true, 25);
    if (!waiting)
    {
        // The highlight comes in by an animation of its scale. A sample has to show the finished
        // look at once, so the tween is cancelled and the scale set to 1 by hand; without the
        // cancel, the tween would go on changing the scale after this.
        entry->ShowHighlight(true);
        Tween::Cancel(entry->parts().highlight.get());
        entry->parts().highlight->transform()->SetLocalScale({1, 1, 1});
    }
}

// The height of 120 appears as the node's size, as the preferred height and again in Register;
// keep the three equal. The row has no component of its own, as it is just a spinner that takes a
// place in the list.
void BuildLoading(GameObject& root)
{
    Node node = Node::Of(root);
    node.Size({kRowSize.x, 120});
    auto* element = node.GetOrAdd<LayoutElement>();
    element->SetPreferredHeight(120);
    node.Child("Spinner")
        .Place(Kit::Place::Centre, {96, 96})
        .Sprite(ChallengesPath("Spinner"))
        .PreserveAspect();
}

// ---- the screen ----

// A list of rows in the scroll view's viewport, like the one VerticalScrollList made.
RectTransform* ListContent(Node& viewport, const std::string& name)
{
    Node content = viewport.Child(name);
    // Both anchors lie on the viewport's top edge and the pivot is at the top, so the list stays
    // fixed there and grows downward as rows arrive. With this stretch a size delta of 0 in x
    // means exactly the viewport's width.
    content.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1});
    content.rect()->SetSizeDelta({0, 0});
    content.Column(kRowGap, 0);
    auto* column = content.Get<VerticalLayoutGroup>();
    // Rows get their preferred height, and spare room is not shared out among them. With forced
    // expansion a board of two rows would have them spread over the free height.
    column->SetChildControlHeight(true);
    column->SetChildForceExpandHeight(false);
    column->SetChildAlignment(TextAnchor::UpperCenter);
    // Makes the content as tall as its rows, which gives the scroll view its range. Ten rows come
    // to 10 * 130 + 9 * 12 = 1408 units.
    content.GetOrAdd<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    content.Active(false);
    return content.rect();
}

// Holds the pinned rows of one board. Unlike ListContent it fills its area and has no size fitter,
// because the area already has the fixed height of two rows and does not scroll.
RectTransform* ContextContent(Node& area, const std::string& name)
{
    Node content = area.Child(name);
    content.Fill();
    content.Column(kRowGap, 0);
    content.Get<VerticalLayoutGroup>()->SetChildAlignment(TextAnchor::UpperCenter);
    content.Active(false);
    return content.rect();
}

void BuildScreen(GameObject& root)
{
    Node screen = Node::Screen(root);
    Node panel = screen.Child("Panel");
    panel.Fill();
    // The component is added before its children because the Continue button below binds its tap
    // to this pointer. The parts follow only at the end, so nothing in between may rely on them.
    auto* leaderboard = root.AddComponent<LeaderboardScreen>();
    LeaderboardScreen::Parts parts;

    Node header = panel.Child("Header");
    header.Strip(Kit::Edge::Top, 330);
    parts.backButton = IconButton(
        header.Child("Back").Place(Kit::Place::TopLeft, Theme::Size::IconButton, {30, -40}), "Back");
    parts.headerLabel = header.Child("Title")
                            .Place(Kit::Place::Top, {700, 110}, {0, -55})
                            .Literal("", Theme::Type::Title)
                            .BestFit()
                            .label();
    Node band = header.Child("Band");
    band.Place(Kit::Place::Top, {760, 130}, {0, -185});
    Node colour = band.Child("Colour");
    colour.Place(Kit::Place::Left, {110, 110}).Sprite(Path("ColourBadge")).PreserveAspect();
    parts.leaderboardColor = colour.image();
    parts.leaderboardName = band.Child("Name")
                                .Place(Kit::Place::Left, {620, 110}, {130, 0})
                                .Literal("", Theme::Type::Heading, TextAnchor::MiddleLeft)
                                .BestFit()
                                .label();
    // A strip of the same height as the header, laid over it. The arrows' offset of -180 brings
    // them level with the championship's name band, which starts at -185, one at each side of it.
    Node boards = panel.Child("Boards");
    boards.Strip(Kit::Edge::Top, 330);
    auto arrow = [&](const std::string& name, Kit::Place at, float x, const char* art)
    {
        Node node = boards.Child(name);
        node.Place(at, Theme::Size::IconButton, {x, -180}).Sprite(Path(art)).PreserveAspect().OnTap({});
        return node.Get<Button>();
    };
    parts.leftBoardBtn = arrow("Prev", Kit::Place::TopLeft, 20, "ArrowLeft");
    parts.rightBoardBtn = arrow("Next", Kit::Place::TopRight, -20, "ArrowRight");

    Node tabs = panel.Child("Tabs");
    // The tabs end at 340 + 130 = 470 below the top, which is the top inset of the list container
    // further down. Moving or resizing them means changing that inset too.
    tabs.Place(Kit::Place::Top, {960, 130}, {0, -340});
    // Index 0 is the season tab and 1 the hall of fame. The lines and warnings are stored under
    // the same index, so the order matters to code that picks them by tab number.
    for (int i = 0; i < 2; ++i)
    {
        Node tab = tabs.Child(i == 0 ? "Season" : "HoF");
        tab.Place(i == 0 ? Kit::Place::Left : Kit::Place::Right, {460, 120}).Sprite(Path("Tab"));
        if (Image* image = tab.image())
            image->SetType(Image::Type::Sliced);
        tab.OnTap({});
        tab.Child("Label")
            .Fill(24, 30, 24, 14)
            .Term(i == 0 ? "Leaderboards/Button/Season" : "Leaderboards/Button/HallOfFame",
                  Theme::Type::Heading)
            .BestFit();
        Node line = tab.Child("Line");
        line.Strip(Kit::Edge::Bottom, 10, 60).Offset({0, 14}).Block(Theme::Palette::Accent);
        // Starts hidden, while the underline above starts visible on both tabs; it is for the
        // screen to leave just the active tab's line on.
        Node warning = tab.Child("Warning");
        warning.Place(Kit::Place::TopRight, {40, 40}, {-10, -10})
            .Block(Theme::Palette::Negative)
            .Active(false);
        (i == 0 ? parts.seasonBtn : parts.hofBtn) = tab.Get<Button>();
        parts.tabsLines[static_cast<std::size_t>(i)] = line.object();
        parts.tabsWarnings[static_cast<std::size_t>(i)] = warning.object();
    }
    parts.tabsParent = tabs.object();

    Node container = panel.Child("Leaderboard");
    // The space between tabs and pinned rows: on a panel 1920 high, 1920 - 470 - 420 = 1030 units.
    // The column headers take the top 80 and the list starts at 90, which leaves it 940.
    container.Fill(0, kListBottom, 0, 470);
    parts.leaderboardContainer = container.object();
    Node columns = container.Child("Columns");
    columns.Place(Kit::Place::Top, {kRowSize.x, 80});
    // Returns the column object so that the screen can hide a heading along with its values. The
    // results for Rank and Player are dropped, since those two headings are not among the ones the
    // screen switches.
    auto heading = [&](const std::string& name, float x, float w, const char* term)
    {
        Node c = Column(columns, name, x, w, 70);
        c.Child("Label").Fill().Term(term, Theme::Type::Caption).BestFit();
        return c.object();
    };
    heading("Rank", 14, 80, "Leaderboards/Text/Rank");
    heading("Player", 222, 330, "Leaderboards/Text/Player");
    parts.helpContainer = heading("Help", kHelpX, kHelpW, "Leaderboards/Text/Help");
    parts.scoreContainer = heading("Score", kScoreX, kScoreW, "Leaderboards/Text/Score");
    parts.pointsContainer = heading("Points", kPointsX, kPointsW, "Leaderboards/Text/Points");

    Node view = container.Child("List");
    view.Fill(0, 0, 0, 90);
    // The helper makes the viewport and the round table's content in one go. The board lists are
    // added to that same viewport afterwards, so this call has to come before the search for
    // "Viewport".
    auto [scroll, round] = Kit::VerticalScrollList(view, kRowGap, "Round");
    scroll->SetMovementType(ScrollRect::MovementType::Elastic);
    // The same row settings as in ListContent, repeated because this content comes from the
    // helper; keep the two in step, or rows will be laid out differently in the round table and on
    // the boards.
    auto* roundColumn = round.Get<VerticalLayoutGroup>();
    roundColumn->SetChildControlHeight(true);
    roundColumn->SetChildForceExpandHeight(false);
    roundColumn->SetChildAlignment(TextAnchor::UpperCenter);
    parts.scrollRect = scroll;
    Node viewport = view.Find("Viewport");
    parts.viewPort = viewport.rect();
    parts.leaderboardContent = round.rect();
    // One list and one pinned area per championship index and tab, 0 to 7. Together with the round
    // table that puts 17 lists on top of each other in one viewport, which is why ListContent
    // leaves each new one inactive.
    for (int i = 0; i < LeaderboardScreen::kBoards; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        parts.seasonContainers[at] = ListContent(viewport, "Season" + std::to_string(i));
        parts.hofContainers[at] = ListContent(viewport, "HoF" + std::to_string(i));
    }
    Node block = container.Child("Block");
    // A fully transparent cover with the same insets as the list and created after it, so when
    // switched on it lies over the list without changing how it looks.
    block.Fill(0, 0, 0, 90).Block(Color(1, 1, 1, 0)).Active(false);
    parts.blockPanel = block.object();

    Node context = panel.Child("Context");
    // Two rows and one gap: 2 * 130 + 12 = 272 units high, from 120 to 392 above the bottom. This
    // overlaps the button strip below, which takes the lowest 300 units, so the two are not meant
    // to show together; both start inactive.
    context.Place(Kit::Place::Bottom, {kRowSize.x, 2 * kRowSize.y + kRowGap}, {0, 120});
    context.Child("Line").Strip(Kit::Edge::Top, 6, 0).Offset({0, 20}).Block(Theme::Palette::SurfaceAlt);
    for (int i = 0; i < LeaderboardScreen::kBoards; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        parts.seasonContextContainers[at] = ContextContent(context, "Season" + std::to_string(i));
        parts.hofContextContainers[at] = ContextContent(context, "HoF" + std::to_string(i));
    }
    context.Active(false);
    parts.bottomContextScoreContainer = context.object();

    Node buttons = panel.Child("RoundButtons");
    buttons.Strip(Kit::Edge::Bottom, 300);
    // Continue and MainMenu sit at the same spot with the same size, so whoever shows the strip
    // has to leave only one of them active. Continue is bound to the screen here; MainMenu gets no
    // handler and is only passed on in the parts.
    Node cont = buttons.Child("Continue");
    cont.Place(Kit::Place::Centre, Theme::Size::Button)
        .ColourButton(Theme::ButtonColour::Red, "Leaderboards/Button/Continue",
                      Kit::Call(leaderboard, &LeaderboardScreen::OnContinueClicked));
    if (Node label = cont.Find("Label"); label.valid())
        label.BestFit();
    Node menu = buttons.Child("MainMenu");
    menu.Place(Kit::Place::Centre, Theme::Size::Button)
        .ColourButton(Theme::ButtonColour::Black, "Leaderboards/Button/MainMenu");
    if (Node label = menu.Find("Label"); label.valid())
        label.BestFit();
    parts.continueButton = cont.Get<Button>();
    parts.mainMenuButton = menu.Get<Button>();
    buttons.Active(false);
    parts.leaderboardButtonContainer = buttons.object();
    // Last, when each field has its object: the parts are moved away here, so setting a field of
    // the local variable after this line would have no effect on the screen.
    leaderboard->SetParts(std::move(parts));
    leaderboard->SetPanel(panel.object());
}

// Name and colour are set here and the rows come from ShowSample, so the picture needs neither a
// championship nor a connection. The colour index is text, as GetChallengeColor expects; text
// outside "0" to "7" would give white.
void FillRoundSample(GameObject& g)
{
    if (auto* s = g.GetComponent<LeaderboardScreen>())
    {
        s->parts().leaderboardName->SetText("Harbour Lights");
        s->parts().leaderboardColor->SetColor(LeaderboardScreen::GetChallengeColor("3"));
        s->ShowSample(LeaderboardScreen::State::LEADERBOARD_FROM_RESULTS, 10);
    }
}

void FillBoardSample(GameObject& g)
{
    if (auto* s = g.GetComponent<LeaderboardScreen>())
    {
        s->parts().leaderboardName->SetText("Old Quarter");
        s->parts().leaderboardColor->SetColor(LeaderboardScreen::GetChallengeColor("0"));
        s->ShowSample(LeaderboardScreen::State::LEADERBOARD, 8);
    }
}

// ---- the popups ----

Button* PanelButton(Node& parent, const std::string& name, Kit::Place at, Vec2 size, Vec2 offset,
                    Theme::ButtonColour colour, const std::string& term)
{
    // The button comes back without a handler of its own; the popup that stores it has to connect
    // it. The label is looked up and checked first, so a button without one is still returned.
    Node button = parent.Child(name);
    button.Place(at, size, offset).ColourButton(colour, term);
    if (Node label = button.Find("Label"); label.valid())
        label.BestFit();
    return button.Get<Button>();
}

// Rays behind the panel, on the scrim; returns (group, image).
std::pair<CanvasGroup*, GameObject*> Rays(GameObject& root, float y)
{
    // Hangs the rays on the root's "Blocker" child, so the popup's panel has to be built before
    // this is called. At 1500 units the rays are wider than the panels that use them (940 to 980)
    // and show around their edges. The group lets the whole be faded, while the image can be
    // turned on its own.
    Node blocker(root.FindChild("Blocker"));
    Node rays = blocker.Child("Rays");
    rays.Place(Kit::Place::Centre, {1500, 1500}, {0, y});
    Node image = rays.Child("Image");
    image.Fill().Sprite(std::string(Art::Rays)).PreserveAspect();
    return {rays.object()->AddComponent<CanvasGroup>(), image.object()};
}

// Created from another template by name. If the engine cannot make it the result is null and the
// popup is built without confetti, so users of the pointer must allow for null. It starts inactive
// and waits to be switched on.
ConfettiCelebration* Confetti(GameObject& root)
{
    GameObject* confetti = Engine::Current().Instantiate("ConfettiCelebration", &root);
    if (!confetti)
        return nullptr;
    confetti->SetActive(false);
    return confetti->GetComponent<ConfettiCelebration>();
}

// Gives a block one shared alpha, so that its children can be faded together instead of one by
// one. An existing group is reused.
CanvasGroup* Group(Node& node)
{
    return node.GetOrAdd<CanvasGroup>();
}

// The place block: the number, its ordinal suffix and a caption.
std::pair<Text*, Text*> PlaceBlock(Node& group, const char* caption)
{
    group.Child("Caption").Place(Kit::Place::Top, {760, 60}).Term(caption, Theme::Type::Caption).BestFit();
    // The number is aligned right and the suffix left so that they meet whatever the number's
    // width: the number's box ends at -130 + 180 = 50 right of the centre, and the suffix's box
    // begins at 150 - 100 = 50.
    Node place = group.Child("Place");
    place.Place(Kit::Place::Top, {360, 170}, {-130, -60})
        .Literal("1", Theme::Type::Title, TextAnchor::MiddleRight)
        .BestFit();
    // Size and colour are set after the Title style has been applied and replace its values for
    // this label only.
    place.label()->SetFontSize(150);
    place.label()->SetColor(Theme::Palette::Accent);
    Node suffix = group.Child("Suffix");
    suffix.Place(Kit::Place::Top, {200, 80}, {150, -70})
        .Literal("", Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
    return {place.label(), suffix.label()};
}

// The blocks are stacked by fixed offsets from the panel's top: title to 160, mascot to 470, place
// to 730, caption to 800, points to 930. The buttons start at 1300 - 40 - 300 = 960, so only 30
// units are left; a taller block needs a taller panel.
void BuildRoundIsOver(GameObject& root)
{
    Node panel = RewardPopupParts::PopupPanel(root, {940, 1300});
    auto* p = root.AddComponent<RoundIsOverPopup>();
    p->SetPopupType(BasePopup::PopupType::ROUND_IS_OVER);
    auto [raysGroup, raysImage] = Rays(root, 300);
    p->m_Parts.raysParent = raysGroup;
    p->m_Parts.rays = raysImage;
    Node title = panel.Child("Title");
    title.Place(Kit::Place::Top, {840, 120}, {0, -40})
        .Term("Round Is Over Popup/Text/Title", Theme::Type::Title)
        .BestFit();
    p->m_Parts.title = title.object();
    Node mascot = panel.Child("Mascot");
    mascot.Place(Kit::Place::Top, {300, 300}, {0, -170}).Sprite(Art::MascotPath("Happy")).PreserveAspect();
    p->m_Parts.mascot = mascot.object();
    Node place = panel.Child("PlaceGroup");
    place.Place(Kit::Place::Top, {840, 240}, {0, -490});
    p->m_Parts.placeParent = Group(place);
    auto [number, suffix] = PlaceBlock(place, "Round Is Over Popup/Text/YourPlace");
    p->m_RoundPlace = number;
    p->m_RoundPlaceSuffix = suffix;
    // Only this caption is in the rewards group. The points block below is its sibling with a part
    // of its own, so fading the group does not touch the block.
    Node pointsText = panel.Child("PointsText");
    pointsText.Place(Kit::Place::Top, {840, 60}, {0, -740});
    pointsText.Child("Label")
        .Fill()
        .Term("Round Is Over Popup/Text/SeasonPoints", Theme::Type::Caption)
        .BestFit();
    p->m_Parts.rewardsParent = Group(pointsText);
    Node points = panel.Child("Points");
    points.Place(Kit::Place::Top, {360, 120}, {0, -810}).Sprite(ChallengesPath("RewardBlock"));
    points.image()->SetType(Image::Type::Sliced);
    points.Child("Star")
        .Place(Kit::Place::Left, {84, 84}, {18, 0})
        .Sprite(ChallengesPath("ExperienceStar"))
        .PreserveAspect();
    p->m_SeasonPointsReward = points.Child("Value")
                                  .Place(Kit::Place::Right, {230, 96}, {-20, 0})
                                  .Literal("+0", Theme::Type::Title)
                                  .BestFit()
                                  .label();
    p->m_Parts.pointsBlock = points.object();
    Node buttons = panel.Child("Buttons");
    buttons.Place(Kit::Place::Bottom, {860, 300}, {0, 40});
    p->m_Parts.buttonsParent = Group(buttons);
    p->m_ConfirmButton = PanelButton(buttons, "Confirm", Kit::Place::Top, Theme::Size::Button, {},
                                     Theme::ButtonColour::Red, "Round Is Over Popup/Button/SeeResults");
    // Share is bound to the popup here, while Confirm above is only stored in the popup. The popup
    // component must therefore exist before this line.
    Node share = buttons.Child("Share");
    share.Place(Kit::Place::Bottom, {420, 120})
        .ColourButton(Theme::ButtonColour::Blue, "Popups/Button/Share",
                      Kit::Call(p, &RoundIsOverPopup::ShareToFacebook));
    if (Node label = share.Find("Label"); label.valid())
        label.BestFit();
    p->m_Parts.confettis = Confetti(root);
}

void FillRoundIsOver(GameObject& g)
{
    if (auto* p = g.GetComponent<RoundIsOverPopup>())
    {
        // The names are easy to mix up: the result of GetOrdinalPrefix goes into the large number
        // label, that of GetOrdinal into the suffix label beside it.
        p->m_RoundPlace->SetText(SudokuUtils::GetOrdinalPrefix(2));
        p->m_RoundPlaceSuffix->SetText(SudokuUtils::GetOrdinal(2));
        p->m_SeasonPointsReward->SetText("+25");
    }
}

// The before / after panel of the two points popups.
struct PointsParts
{
    // Plain pointers into the popup's object tree, which owns the objects. The struct only carries
    // them from the shared builder to the popup's own fields.
    Button* confirm;
    Text *before, *green, *red;
    GameObject *greenBox, *redBox;
};

// Add the popup component to the root before calling this: the close button is attached to the
// BasePopup found there, and without one it would stay unconnected. Title and confirm text differ
// per popup; the before and after captions are shared.
PointsParts BuildPointsPanel(GameObject& root, const char* title, const char* confirmTerm)
{
    Node panel = RewardPopupParts::PopupPanel(root, {900, 700});
    panel.Child("Title")
        .Place(Kit::Place::Top, {620, 110}, {0, -50})
        .Term(title, Theme::Type::Title)
        .BestFit();
    Node close = panel.Child("Close");
    close.Place(Kit::Place::TopRight, {120, 120}, {-20, -20}).Icon("Close").OnTap({});
    PointsParts out{};
    Node before = panel.Child("Before");
    before.Place(Kit::Place::Top, {360, 300}, {-200, -210});
    before.Child("Caption")
        .Place(Kit::Place::Top, {360, 60})
        .Term("Season Points Popup/Text/Before", Theme::Type::Caption)
        .BestFit();
    out.before = before.Child("Value")
                     .Place(Kit::Place::Top, {360, 140}, {0, -90})
                     .Literal("0", Theme::Type::Title)
                     .BestFit()
                     .label();
    // The Back icon mirrored by a scale of -1 in x, so that it points from the old value on the
    // left to the new one on the right.
    panel.Child("Arrow")
        .Place(Kit::Place::Top, {90, 90}, {0, -290})
        .Icon("Back")
        .rect()
        ->SetLocalScale({-1, 1, 1});
    // Builds one version of the new value and returns its label; the box is handed back through
    // the reference, so that label and container can be stored separately.
    auto after = [&](const std::string& name, Color colour, GameObject*& box) -> Text*
    {
        Node node = panel.Child(name);
        node.Place(Kit::Place::Top, {360, 300}, {200, -210});
        node.Child("Caption")
            .Place(Kit::Place::Top, {360, 60})
            .Term("Season Points Popup/Text/After", Theme::Type::Caption)
            .BestFit();
        Text* value = node.Child("Value")
                          .Place(Kit::Place::Top, {360, 140}, {0, -90})
                          .Literal("0", Coloured(Theme::Type::Title, colour))
                          .BestFit()
                          .label();
        box = node.object();
        return value;
    };
    // Both versions have the same position and size, and differ only in colour. Red is switched
    // off so that just one shows, and ShowPointsChange later gets both boxes. Any new code must
    // keep to one at a time.
    out.green = after("Green", Theme::Palette::Positive, out.greenBox);
    out.red = after("Red", Theme::Palette::Negative, out.redBox);
    out.redBox->SetActive(false);
    out.confirm = PanelButton(panel, "Confirm", Kit::Place::Bottom, Theme::Size::Button, {0, 60},
                              Theme::ButtonColour::Red, confirmTerm);
    if (auto* p = root.GetComponent<BasePopup>())
        p->SetDismissButton(close.Get<Button>());
    return out;
}

void BuildSeasonPoints(GameObject& root)
{
    auto* p = root.AddComponent<SeasonPointsPopup>();
    p->SetPopupType(BasePopup::PopupType::SEASON_POINTS);
    // Called after AddComponent, because the panel builder looks the popup up on the root to
    // attach its close button.
    PointsParts parts =
        BuildPointsPanel(root, "Season Points Popup/Text/Title", "Season Points Popup/Button/SeeSeason");
    p->m_ConfirmButton = parts.confirm;
    p->m_SeasonPointsBefore = parts.before;
    p->m_SeasonPointsAfterGreen = parts.green;
    p->m_SeasonPointsAfterRed = parts.red;
    p->m_GreenContainer = parts.greenBox;
    p->m_RedContainer = parts.redBox;
}

void BuildHallOfFamePoints(GameObject& root)
{
    auto* p = root.AddComponent<HallOfFamePointsPopup>();
    p->SetPopupType(BasePopup::PopupType::HALL_OF_FAME_POINTS);
    // Same panel as the season popup, so a layout change there shows in both. Only the title, the
    // confirm text and the fields that receive the parts differ.
    PointsParts parts = BuildPointsPanel(root, "Hall Of Fame Points Popup/Text/Title", "Popups/Button/OK");
    p->m_ConfirmButton = parts.confirm;
    p->m_HoFBefore = parts.before;
    p->m_HoFPointsAfterGreen = parts.green;
    p->m_HoFPointsAfterRed = parts.red;
    p->m_GreenContainer = parts.greenBox;
    p->m_RedContainer = parts.redBox;
}

// Calls the same function for either popup, with the values in the order before, after. An object
// carries one of the two components, so one branch runs and the other finds nothing.
void FillPoints(GameObject& g, int before, int after)
{
    std::vector<std::any> args = {std::any(before), std::any(after)};
    if (auto* p = g.GetComponent<SeasonPointsPopup>())
        ShowPointsChange(args, p->m_SeasonPointsBefore.get(), p->m_SeasonPointsAfterGreen.get(),
                         p->m_SeasonPointsAfterRed.get(), p->m_GreenContainer.get(), p->m_RedContainer.get());
    if (auto* p = g.GetComponent<HallOfFamePointsPopup>())
        ShowPointsChange(args, p->m_HoFBefore.get(), p->m_HoFPointsAfterGreen.get(),
                         p->m_HoFPointsAfterRed.get(), p->m_GreenContainer.get(), p->m_RedContainer.get());
}

// The experience block of the two reward popups: the reward (in a slot of
// its own, so its home is the slot's origin), the house with the level, the
// bar and the "{0}/{1}" label.
Node ExperienceBlock(Node& panel, ExperienceRewardPopup& p, float y)
{
    // Fills the fields of the common base class, so both reward popups can use it. House and bar
    // stand side by side (10 to 140 and 160 to 860 of 900), with the level under the house and the
    // experience text under the bar. The node is returned so that the caller can keep it as a
    // container or add a group to it.
    Node exp = panel.Child("Exp");
    exp.Place(Kit::Place::Top, {900, 360}, {0, y});
    Node slot = exp.Child("RewardSlot");
    slot.Place(Kit::Place::Top, {360, 110});
    Node reward = slot.Child("Reward");
    reward.Fill().Sprite(ChallengesPath("RewardBlock"));
    reward.image()->SetType(Image::Type::Sliced);
    reward.Child("Star")
        .Place(Kit::Place::Left, {80, 80}, {18, 0})
        .Sprite(ChallengesPath("ExperienceStar"))
        .PreserveAspect();
    p.m_ChallengeReward = reward.Child("Value")
                              .Place(Kit::Place::Right, {230, 90}, {-20, 0})
                              .Literal("", Theme::Type::Title)
                              .BestFit()
                              .label();
    Node house = exp.Child("House");
    house.Place(Kit::Place::Left, {130, 130}, {10, -40}).Icon("House");
    p.m_ExpHouse = house.object();
    p.m_PlayerLevel = exp.Child("Level")
                          .Place(Kit::Place::Left, {150, 64}, {0, -130})
                          .Literal("", Theme::Type::Heading)
                          .BestFit()
                          .label();
    Node bar = exp.Child("Bar");
    bar.Place(Kit::Place::Left, {700, 64}, {160, -40}).Sprite(ChallengesPath("ExpBarBack"));
    bar.image()->SetType(Image::Type::Sliced);
    Node area = bar.Child("Area");
    area.Fill(8);
    // The left pivot makes the bar fill from the left when its x scale is set to the share
    // reached. The area is 700 - 2 * 8 = 684 wide, so a scale of 0.525 shows about 359 units.
    Node fill = area.Child("Fill");
    fill.Fill().Pivot({0, 0.5f}).Sprite(ChallengesPath("ExpBarFill"));
    fill.image()->SetType(Image::Type::Sliced);
    p.m_ExpBar = static_cast<RectTransform*>(fill.rect());
    p.m_PlayerExp = exp.Child("Experience")
                        .Place(Kit::Place::Left, {700, 64}, {160, -130})
                        .Literal("", Theme::Type::Body)
                        .BestFit()
                        .label();
    return exp;
}

void BuildChampionshipCompleted(GameObject& root)
{
    Node panel = RewardPopupParts::PopupPanel(root, {980, 1180});
    auto* p = root.AddComponent<ChampionshipCompletedPopup>();
    p->SetPopupType(BasePopup::PopupType::CHAMPIONSHP_COMPLETED);
    auto [raysGroup, raysImage] = Rays(root, 260);
    p->m_RaysParent = raysGroup;
    p->m_Rays = raysImage;
    // White is just the starting colour; the championship's colour is set on this image later. The
    // title card in front is 30 units lower and 80 narrower, so the colour shows as a border of 15
    // above and below and 40 at the sides.
    Node strip = panel.Child("Colour");
    strip.Place(Kit::Place::Top, {980, 200}, {0, -60}).Block(Color::white());
    p->m_ChallengeColor = strip.image();
    Node title = panel.Child("Title");
    title.Place(Kit::Place::Top, {900, 170}, {0, -75}).Sprite(Path("CardBand"));
    title.image()->SetType(Image::Type::Sliced);
    p->m_ChallengeName =
        title.Child("Name").Fill(30, 20, 30, 20).Literal("", Theme::Type::Title).BestFit().label();
    p->m_TitleLabelContainer = title.object();
    Node completed = panel.Child("Completed");
    completed.Place(Kit::Place::Top, {860, 120}, {0, -320});
    completed.Child("Label")
        .Fill()
        .Term("Championship Completed Popup/Text/Completed",
              Coloured(Theme::Type::Title, Theme::Palette::Positive))
        .BestFit();
    p->m_CompletedLabelContainer = completed.object();
    p->m_ExpInfoContainer = ExperienceBlock(panel, *p, -520).object();
    // Stands right beside the reward: the reward's slot reaches 180 right of the centre, and the
    // badge begins at 260 - 80 = 180. Its own group lets it be hidden or faded without the
    // experience block.
    Node badge = panel.Child("Multiplier");
    badge.Place(Kit::Place::Top, {160, 160}, {260, -500});
    p->m_MultiplierParent = badge.object()->AddComponent<CanvasGroup>();
    Node banner = badge.Child("Banner");
    banner.Fill().Sprite(ChallengesPath("MultiplierBadge")).PreserveAspect();
    // Lies exactly over the ordinary banner, with the label in front of both. It starts inactive,
    // and swapping the two keeps the label where it is.
    Node bannerMax = badge.Child("BannerMax");
    bannerMax.Fill().Sprite(ChallengesPath("MultiplierBadgeMax")).PreserveAspect().Active(false);
    Node label = badge.Child("Label");
    label.Place(Kit::Place::Centre, {100, 70})
        .Literal("", Coloured(Theme::Type::Heading, Theme::Palette::TextOnDark))
        .BestFit();
    p->m_Banner = banner.object();
    p->m_BannerMax = bannerMax.object();
    p->m_MultiplierLabel = label.label();
    p->m_ConfirmButton =
        PanelButton(panel, "Confirm", Kit::Place::Bottom, Theme::Size::Button, {0, 60},
                    Theme::ButtonColour::Red, "Championship Completed Popup/Button/Continue");
    // Comes after the confirm button has been stored; moved above that line it would run while the
    // popup has no button yet.
    p->HookConfirm();
    p->m_Confettis = Confetti(root);
}

// Shows the popup in the state after its bar has run: reward, level and bar have their final
// values, and the multiplier is hidden by an alpha of 0 while its objects stay active.
void FillChampionshipCompleted(GameObject& g)
{
    auto* p = g.GetComponent<ChampionshipCompletedPopup>();
    if (!p)
        return;
    p->m_ChallengeName->SetText("Harbour Lights");
    p->m_ChallengeColor->SetColor(LeaderboardScreen::GetChallengeColor("3"));
    p->m_ChallengeReward->SetText("+100");
    p->m_ChallengeReward->SetColor(ExperienceRewardPopup::kRewardRed);
    p->m_PlayerLevel->SetText("7");
    p->m_PlayerExp->SetText("420/800");
    // Only x carries the progress, here 420 / 800 = 0.525, to match the text "420/800"; y and z
    // are read first and written back unchanged.
    Vec3 s = p->m_ExpBar->localScale();
    p->m_ExpBar->SetLocalScale({420.0f / 800.0f, s.y, s.z});
    p->m_MultiplierParent->SetAlpha(0);
}

// Stacked like the round popup but on a panel 1500 high: place ends at 710, experience runs from
// 730 to 1090, and the buttons start at 1500 - 340 = 1160. The season badge stands to the left of
// the mascot and takes no height of its own.
void BuildSeasonIsOver(GameObject& root)
{
    Node panel = RewardPopupParts::PopupPanel(root, {960, 1500});
    auto* p = root.AddComponent<SeasonIsOverPopup>();
    p->SetPopupType(BasePopup::PopupType::SEASON_IS_OVER);
    auto [raysGroup, raysImage] = Rays(root, 360);
    p->m_Parts.raysParent = raysGroup;
    p->m_Parts.rays = raysImage;
    Node title = panel.Child("Title");
    title.Place(Kit::Place::Top, {860, 120}, {0, -40});
    p->m_SeasonText = title.Child("Label").Fill().Literal("", Theme::Type::Title).BestFit().label();
    p->m_Parts.title = title.object();
    Node number = panel.Child("Season");
    number.Place(Kit::Place::TopLeft, {150, 150}, {40, -170}).Sprite(Path("Badge")).PreserveAspect();
    p->m_SeasonNumber = number.Child("Label")
                            .Fill(24)
                            .Literal("", Coloured(Theme::Type::Heading, Theme::Palette::TextOnDark))
                            .BestFit()
                            .label();
    Node mascot = panel.Child("Mascot");
    mascot.Place(Kit::Place::Top, {280, 280}, {0, -170}).Sprite(Art::MascotPath("Happy")).PreserveAspect();
    p->m_Parts.mascot = mascot.object();
    Node place = panel.Child("PlaceGroup");
    place.Place(Kit::Place::Top, {840, 240}, {0, -470});
    p->m_Parts.placeParent = Group(place);
    auto [placeLabel, suffix] = PlaceBlock(place, "Season Over Popup/Text/FinalPlace");
    p->m_SeasonPlace = placeLabel;
    p->m_SeasonPlaceSuffix = suffix;
    // The whole experience block becomes the rewards group, so reward, level and bar fade as one
    // here. In the completed popup the same block is kept as a plain object without a group.
    Node exp = ExperienceBlock(panel, *p, -730);
    p->m_Parts.rewardsParent = Group(exp);
    Node buttons = panel.Child("Buttons");
    buttons.Place(Kit::Place::Bottom, {860, 300}, {0, 40});
    p->m_Parts.buttonsParent = Group(buttons);
    p->m_ConfirmButton = PanelButton(buttons, "Confirm", Kit::Place::Top, Theme::Size::Button, {},
                                     Theme::ButtonColour::Red, "Season Over Popup/Button/Claim");
    Node share = buttons.Child("Share");
    share.Place(Kit::Place::Bottom, {420, 120})
        .ColourButton(Theme::ButtonColour::Blue, "Popups/Button/Share",
                      Kit::Call(p, &SeasonIsOverPopup::ShareToFacebook));
    if (Node label = share.Find("Label"); label.valid())
        label.BestFit();
    p->HookConfirm();
    p->m_Parts.confettis = Confetti(root);
}

void FillSeasonIsOver(GameObject& g)
{
    auto* p = g.GetComponent<SeasonIsOverPopup>();
    if (!p)
        return;
    // The season number is put into the translated text by Format, so the sample also shows how
    // long the title gets in the current language.
    p->m_SeasonText->SetText(
        Strings::Format(SudokuUtils::GetLocalization(SeasonIsOverPopup::kSeasonTerm), "12"));
    p->m_SeasonNumber->SetText("S12");
    p->m_SeasonPlace->SetText(SudokuUtils::GetOrdinalPrefix(3));
    p->m_SeasonPlaceSuffix->SetText(SudokuUtils::GetOrdinal(3));
    p->m_ChallengeReward->SetText("+250");
    p->m_PlayerLevel->SetText("7");
    p->m_PlayerExp->SetText("420/800");
    Vec3 s = p->m_ExpBar->localScale();
    p->m_ExpBar->SetLocalScale({420.0f / 800.0f, s.y, s.z});
}
} // namespace

// Ties each template name to its kind, size, samples and builder. It has to run before one of
// these names is instantiated. The sizes repeat the builders' row sizes; screen and popups use
// 1080 by 1920.
void Register(Engine& engine)
{
    using Kit::TemplateKind;
    Kit::RegisterTemplate(engine,
                          {LeaderboardEntry::kTemplate,
                           TemplateKind::Row,
                           kRowSize,
                           {{"round", [](GameObject& g) { FillEntrySample(g, true, false); }},
                            {"waiting", [](GameObject& g) { FillEntrySample(g, true, true); }},
                            {"board", [](GameObject& g) { FillEntrySample(g, false, false); }}}},
                          BuildEntry);
    Kit::RegisterTemplate(engine, {LeaderboardScreen::kLoadingTemplate, TemplateKind::Row, {kRowSize.x, 120}},
                          BuildLoading);
    Kit::RegisterTemplate(engine,
                          {LeaderboardScreen::kTemplate,
                           TemplateKind::Screen,
                           {1080, 1920},
                           {{"round", FillRoundSample}, {"season", FillBoardSample}}},
                          BuildScreen);
    Kit::RegisterTemplate(
        engine,
        {RoundIsOverPopup::kTemplate, TemplateKind::Popup, {1080, 1920}, {{"second", FillRoundIsOver}}},
        BuildRoundIsOver);
    // The two samples show both boxes. With the rule of SeasonPointsOf, 100 to 120 is a score of
    // 120 after a round of 20 points, and 15 to 10 is a score of 10 after a round of -5: max(10 +
    // 5, 0) = 15 and max(10, -5) = 10.
    Kit::RegisterTemplate(engine,
                          {SeasonPointsPopup::kTemplate,
                           TemplateKind::Popup,
                           {1080, 1920},
                           {{"up", [](GameObject& g) { FillPoints(g, 100, 120); }},
                            {"down", [](GameObject& g) { FillPoints(g, 15, 10); }}}},
                          BuildSeasonPoints);
    Kit::RegisterTemplate(engine,
                          {HallOfFamePointsPopup::kTemplate,
                           TemplateKind::Popup,
                           {1080, 1920},
                           {{"up", [](GameObject& g) { FillPoints(g, 400, 425); }}}},
                          BuildHallOfFamePoints);
    Kit::RegisterTemplate(engine,
                          {ChampionshipCompletedPopup::kTemplate,
                           TemplateKind::Popup,
                           {1080, 1920},
                           {{"after the bar", FillChampionshipCompleted}}},
                          BuildChampionshipCompleted);
    Kit::RegisterTemplate(
        engine,
        {SeasonIsOverPopup::kTemplate, TemplateKind::Popup, {1080, 1920}, {{"third", FillSeasonIsOver}}},
        BuildSeasonIsOver);
}

} // namespace Sudoku::LeaderboardTemplates
