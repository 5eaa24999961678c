/*
 * Builds the championship objects in code and registers them as named templates: the card, the
 * tab, the profile section, the legacy card and the leave popup. Each builder lays out a tree of
 * kit nodes, gathers the pieces its component works with and hands them over once they exist.
 * Sample functions then put a built object into a chosen state with fixed figures; for the new
 * cards this goes through ShowSampleState, which the card's builder also uses for its first look.
 * The tab can be built straight into a live panel too, and is then made the shared list view.
 * Registration has to come before these templates are instantiated by name.
 */
#include "championships/ChampionshipTemplates.h"

#include "championships/ChampionshipEntry.h"
#include "championships/ChampionshipListView.h"
#include "championships/ChampionshipProfileEntry.h"
#include "championships/LeaderboardTemplates.h"
#include "championships/LeaveChampionshipPopup.h"
#include "data/ChallengeRules.h"
#include "data/SudokuUtilsPlayer.h"
#include "data/User.h"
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
#include "shell/widgets/ButtonHighlight.h"

#include <algorithm>
#include <cmath>

namespace Sudoku::ChampionshipTemplates
{

using namespace Platform;
using State = NewChampionshipEntry::State;

namespace
{
// The card's heights are a tight budget. The band ends 68 units down (4 + 64), the info row runs
// from 72 to 116, and the bottom groups begin at 250 - 6 - 122 = 122. Only 6 units are free, so a
// change to one height has to be checked against the others.
constexpr Vec2 kCardSize = {420, 250};
constexpr float kBandHeight = 64;
constexpr float kBottomHeight = 122;
constexpr float kStripSpacing = Theme::Space::S;
constexpr float kStripPadding = Theme::Space::L / 2;

// The style comes in by value, so the change stays in the copy and the theme's shared style keeps
// its colour. OnBadge and Sized work the same way, which lets the calls be nested.
Theme::TextStyle OnColour(Theme::TextStyle style)
{
    style.colour = Theme::Palette::TextOnDark;
    return style;
}

// A colour's relative luminance (sRGB, as for the contrast of text).
float Luminance(Color c)
{
    // Turns a stored channel into linear light: a straight line near black, a power curve above
    // it. A channel of 0.5 becomes (0.555 / 1.055) to the power 2.4, about 0.214.
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    // The weights add up to 1, so white gives 1 and black gives 0. Alpha plays no part, so a
    // see-through band counts as if it were solid.
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// The ratio runs from 1 for equal colours to 21 for white on black (1.05 / 0.05), whichever colour
// comes first. A grey of 0.5 gets about 4.0 against white and 5.3 against black, so dark text wins
// there. The 0.05 also keeps the division from meeting a zero.
float Contrast(Color a, Color b)
{
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Keeps a label on a coloured band readable whatever the band's colour (a
// championship's colour, set by the card): the kit's text on dark on dark
// bands, its dark text on light ones (light blue, yellow), whichever stands
// out more.
class TextOnBand : public Component
{
  public:
    void SetParts(Image* band, Text* label)
    {
        m_Band = band;
        m_Label = label;
    }
    // The band's colour is set elsewhere and nothing tells this component of it, so the choice is
    // made anew on each call. That way a card given another championship's colour gets a fitting
    // label without further calls.
    void LateUpdate() override
    {
        // Both are held by Ref and looked up each time, as either object may be gone before this
        // component is.
        Image* band = m_Band.get();
        Text* label = m_Label.get();
        if (!band || !label)
            return;
        const Color fill = band->color();
        // The comparison is strict, so when both texts stand out equally the text for dark bands
        // is used.
        const Color text = Contrast(Theme::Palette::Text, fill) > Contrast(Theme::Palette::TextOnDark, fill)
                               ? Theme::Palette::Text
                               : Theme::Palette::TextOnDark;
        // Written only when it differs, so a label whose colour is already right isn't touched on
        // each pass.
        if (label->color() != text)
            label->SetColor(text);
    }

  private:
    Ref<Image> m_Band;
    Ref<Text> m_Label;
};

// The kit's dark text: white on the orange badge is too faint to read.
Theme::TextStyle OnBadge(Theme::TextStyle style)
{
    style.colour = Theme::Palette::Text;
    return style;
}

Theme::TextStyle Sized(Theme::TextStyle style, int size)
{
    style.size = size;
    return style;
}

// Sets the sprite first, because the image is looked up after it. The sliced type keeps the
// corners and borders at their own size when the picture is stretched, so one frame sprite can
// serve cards, bands and bars of different sizes. The node is returned so that calls can go on in
// a chain.
Kit::Node Sliced(Kit::Node node, const std::string& sprite)
{
    node.Sprite(sprite);
    if (Image* image = node.image())
        image->SetType(Image::Type::Sliced);
    return node;
}

// A round icon button (no caption): the sprite is the button.
Button* IconButton(Kit::Node node, const std::string& sprite)
{
    // The sprite comes before the button because its image becomes the button's target graphic two
    // lines below. Keeping the aspect stops an icon from being stretched when its box isn't in the
    // picture's proportions.
    node.Sprite(sprite).PreserveAspect();
    auto* button = node.GetOrAdd<Button>();
    button->SetTargetGraphic(node.image());
    return button;
}

// Builds the card as two layers. The frame holds the ordinary look, with a band, an info row and
// one group for each state along the bottom. Over it come pieces that sit on the card itself: the
// season-over panel, the spinner and the new label. Pieces are collected in the parts along the
// way and given to the component near the end, since ShowSampleState reads them back from it.
void BuildEntry(GameObject& root)
{
    Kit::Node card(&root);
    card.Size(kCardSize);
    auto* entry = root.AddComponent<NewChampionshipEntry>();
    NewChampionshipEntry::Parts parts;

    Kit::Node frame = Sliced(card.Child("Frame"), "UI/Championships/CardFrame");
    frame.Fill();
    Kit::Node band = Sliced(frame.Child("ColoredBg"), "UI/Championships/CardBand");
    // 12 narrower than the card, so 420 - 12 = 408 leaves 6 units of the frame to be seen on
    // either side.
    band.Place(Kit::Place::Top, {kCardSize.x - 12, kBandHeight}, {0, -4});
    parts.coloredBg = band.image();
    // The name runs from 22 to 302 across the card and the multiplier badge from 314 to 410, so a
    // long name can wrap or shrink without going under the badge.
    parts.nameLabel = frame.Child("Name")
                          .Place(Kit::Place::TopLeft, {280, kBandHeight - 4}, {22, -6})
                          .Literal("", Sized(OnColour(Theme::Type::Button), 44), TextAnchor::MiddleLeft)
                          .Wrap()
                          .BestFit()
                          .label();
    // The label is a child of the frame, not of the band, so the component has to be told which
    // two belong together. It can be wired only now that both exist.
    band.GetOrAdd<TextOnBand>()->SetParts(parts.coloredBg, parts.nameLabel);
    Kit::Node badge = frame.Child("Multiplier");
    badge.Place(Kit::Place::TopRight, {96, 56}, {-10, -8});
    Sliced(badge, "UI/Championships/Badge");
    parts.multiplierParent = badge.object();
    parts.multiplierLbl = badge.Child("Label")
                              .Fill(10, 6, 10, 10)
                              .Literal("x2", OnBadge(Theme::Type::Caption))
                              .BestFit()
                              .label();

    // The info row: difficulty word, time limit, hint icons.
    const float rowY = -(kBandHeight + 8);
    // The row is laid out by hand from both edges: difficulty 22 to 172, clock 178 to 218, time
    // 222 to 292, then the two hint icons at 318 to 358 and 364 to 404. A wider text box here soon
    // runs into its neighbour.
    parts.difficultyLabel = frame.Child("Difficulty")
                                .Place(Kit::Place::TopLeft, {150, 44}, {22, rowY})
                                .Literal("", Sized(Theme::Type::Caption, 30), TextAnchor::MiddleLeft)
                                .BestFit()
                                .label();
    frame.Child("Clock")
        .Place(Kit::Place::TopLeft, {40, 40}, {178, rowY - 2})
        .Sprite(Art::IconPath("Clock"))
        .PreserveAspect();
    parts.puzzleTotalTime = frame.Child("TotalTime")
                                .Place(Kit::Place::TopLeft, {70, 44}, {222, rowY})
                                .Literal("", Sized(Theme::Type::Caption, 30), TextAnchor::MiddleLeft)
                                .BestFit()
                                .label();
    parts.autonotesIconBtn =
        IconButton(frame.Child("AutoNotesIcon").Place(Kit::Place::TopRight, {40, 40}, {-62, rowY - 2}),
                   "UI/Challenges/HintOn");
    parts.secondChanceIconBtn =
        IconButton(frame.Child("SecondChanceIcon").Place(Kit::Place::TopRight, {40, 40}, {-16, rowY - 2}),
                   "UI/Challenges/HintOn");

    // The state groups along the bottom.
    Kit::Node info = frame.Child("Info");
    // Holds the state groups and the leaderboard button, and is 400 wide (420 - 20). Each group
    // fills this same area, so two groups switched on together would lie on top of each other.
    info.Place(Kit::Place::Bottom, {kCardSize.x - 20, kBottomHeight}, {0, 6});
    parts.infoParent = info.object();

    Kit::Node fresh = info.Child("New");
    fresh.Fill();
    Kit::Node enter = fresh.Child("EnterButton");
    enter.Place(Kit::Place::Left, {236, 120}, {0, 0})
        .ColourButton(Theme::ButtonColour::Red, "Championship Menu/Button/Enter");
    // The look-up has to follow ColourButton, which is what gives the node its Button. The other
    // coloured buttons below are fetched in the same order.
    parts.enterButton = enter.Get<Button>();
    parts.newStateElements = {fresh.object()};

    Kit::Node going = info.Child("OnGoing");
    going.Fill();
    Kit::Node resume = going.Child("ResumeButton");
    resume.Place(Kit::Place::Left, {200, 120}, {0, 0})
        .ColourButton(Theme::ButtonColour::Blue, "Championship Menu/Button/Resume");
    parts.resumeBtn = resume.Get<Button>();
    // Time and score are stacked beside the resume button, above and below the middle line. They
    // run from 204 to 280 of the 400 units, and the leaderboard button begins at 400 - 116 = 284,
    // so there is no room to widen them.
    parts.timeLeft = going.Child("TimeLeft")
                         .Place(Kit::Place::Left, {76, 56}, {204, 26})
                         .Literal("", Sized(Theme::Type::Body, 36))
                         .BestFit()
                         .label();
    parts.scoreLabel = going.Child("Score")
                           .Place(Kit::Place::Left, {76, 48}, {204, -30})
                           .Literal("0", Theme::Type::Caption)
                           .BestFit()
                           .label();
    parts.ongoingStateElements = {going.object()};

    Kit::Node finished = info.Child("Finished");
    finished.Fill();
    // The finished state has two faces in the same place: waiting for other players, or results
    // ready to see. Both are inside the one group, so whoever turns the group on must also choose
    // which of the two is visible.
    Kit::Node waiting = finished.Child("Waiting");
    waiting.Place(Kit::Place::Left, {250, 120}, {0, 0});
    parts.waitingElements = waiting.object();
    parts.waitingButton =
        IconButton(waiting.Child("WaitingButton").Place(Kit::Place::Left, {120, 120}, {0, 0}),
                   "UI/Championships/Waiting");
    parts.waitingPlayersLabel = waiting.Child("WaitingPlayers")
                                    .Place(Kit::Place::Left, {124, 110}, {126, 0})
                                    .Literal("", Sized(Theme::Type::Caption, 30))
                                    .Wrap()
                                    .BestFit()
                                    .label();
    Kit::Node results = finished.Child("SeeResults");
    results.Place(Kit::Place::Left, {236, 120}, {0, 0})
        .ColourButton(Theme::ButtonColour::Yellow, "Championship Menu/Button/SeeResults");
    parts.seeResultsButton = results.Get<Button>();
    parts.finishedStateElements = {finished.object()};

    // This group has no children, because the loading look is just the spinner on the card. It
    // exists so that loading can be switched like the other states, with the rest of the groups
    // turned off.
    Kit::Node loading = info.Child("Loading");
    loading.Fill();
    parts.loadingStateElements = {loading.object()};

    // Sits beside the state groups and not in one, so it stays as the groups change. A state that
    // doesn't want it has to hide it by itself, as ShowSampleState does for the season's end.
    parts.leaderboardButton =
        IconButton(info.Child("LeaderboardButton").Place(Kit::Place::Right, {116, 116}, {0, 0}),
                   "UI/Championships/Leaderboard");

    // Offline, season-over and error panels over the lower part.
    Kit::Node offline = frame.Child("NoConnection");
    // Starts at the same height as the info area and is 10 units taller (132 against 122), so it
    // covers the state groups completely. The error panel further down uses the same box.
    offline.Place(Kit::Place::Bottom, {kCardSize.x - 20, kBottomHeight + 10}, {0, 6});
    offline.Child("Icon")
        .Place(Kit::Place::Left, {72, 72}, {10, 0})
        .Sprite("UI/Shell/NoInternet")
        .PreserveAspect();
    offline.Child("Label")
        .Place(Kit::Place::Right, {270, 120}, {-6, 0})
        .Term("Championship Menu/Text/Offline", Sized(Theme::Type::Caption, 30))
        .Wrap()
        .BestFit();
    offline.Active(false);
    parts.noConnectionParent = offline.object();

    // A child of the card and not of the frame, filling all of it. That is why it needs a band and
    // a name label of its own: those of the frame lie beneath it.
    Kit::Node over = Sliced(card.Child("SeasonOver"), "UI/Championships/SeasonOver");
    over.Fill();
    parts.seasonOverHighlight = over.GetOrAdd<ButtonHighlight>();
    Kit::Node overBand = Sliced(over.Child("TitleBand"), "UI/Championships/CardBand");
    overBand.Place(Kit::Place::Top, {kCardSize.x - 12, kBandHeight}, {0, -4});
    // Kept as a list, and coloured separately from the band of the frame. Code that gives the card
    // a colour has to go through these images as well.
    parts.seasonOverColoredTitleImages = {overBand.image()};
    parts.seasonOverChampionshipNameLabel =
        overBand.Child("Name")
            .Fill(22, 6, 22, 6)
            .Literal("", Sized(OnColour(Theme::Type::Button), 44), TextAnchor::MiddleLeft)
            .BestFit()
            .label();
    overBand.GetOrAdd<TextOnBand>()->SetParts(overBand.image(), parts.seasonOverChampionshipNameLabel);
    // Uses the height of the info row, 72 units down, so the text starts just below the band as on
    // the ordinary card.
    parts.seasonOverInfoLabel = over.Child("Info")
                                    .Place(Kit::Place::Top, {kCardSize.x - 40, 44}, {0, rowY})
                                    .Literal("", Sized(Theme::Type::Body, 34))
                                    .BestFit()
                                    .label();
    parts.seasonOverCollectRewardsLabel = over.Child("CollectLabel")
                                              .Place(Kit::Place::Bottom, {kCardSize.x - 40, 80}, {0, 24})
                                              .Literal("", Sized(Theme::Type::Heading, 40))
                                              .BestFit()
                                              .label();
    // The whole panel is the collect button.
    auto* collect = over.GetOrAdd<Button>();
    collect->SetTargetGraphic(over.image());
    parts.seasonOverButton = collect;
    // Switched off once its pieces are wired up, so a new card shows the frame until its season is
    // over.
    over.Active(false);
    parts.seasonOverParent = over.object();

    Kit::Node error = frame.Child("Error");
    error.Place(Kit::Place::Bottom, {kCardSize.x - 20, kBottomHeight + 10}, {0, 6});
    error.Child("Icon")
        .Place(Kit::Place::Left, {72, 72}, {10, 0})
        .Sprite("UI/Championships/Error")
        .PreserveAspect();
    parts.errorLabel = error.Child("Label")
                           .Place(Kit::Place::Right, {270, 120}, {-6, 0})
                           .Literal("", Sized(Theme::Type::Caption, 28))
                           .Wrap()
                           .BestFit()
                           .label();
    error.Active(false);
    parts.errorParent = error.object();

    // Placed on the card and not in the loading group, so turning that group on doesn't start it.
    // It has to be switched along with the group.
    Kit::Node spinner = card.Child("Spinner");
    spinner.Place(Kit::Place::Bottom, {90, 90}, {0, 26}).Sprite("UI/Home/Spinner").Active(false);
    parts.loadingSpinner = spinner.object();

    Kit::Node badgeNew = card.Child("NewChampionshipLabel");
    // The offset pushes the label out over the corner, 12 units to the left of the card and 28
    // above it. A parent that clips tightly around the card would cut it off.
    badgeNew.Place(Kit::Place::TopLeft, {190, 70}, {-12, 28});
    Kit::Node glow = badgeNew.Child("Glow");
    glow.Place(Kit::Place::Centre, {150, 150}).Sprite("UI/Championships/NewGlow").PreserveAspect();
    Kit::Node newLabel = badgeNew.Child("Label");
    newLabel.Fill().Sprite("UI/Championships/NewLabel");
    newLabel.Child("Text")
        .Fill(26, 10, 26, 14)
        .Term("Championship Menu/Text/New", OnColour(Theme::Type::Caption))
        .Wrap(false)
        .BestFit();
    badgeNew.GetOrAdd<NewChampionshipLabel>()->SetImages(glow.image(), newLabel.image());
    badgeNew.Active(false);
    parts.newLabel = badgeNew.object();

    // Has to come before ShowSampleState, which takes the pieces from the component and not from
    // the local parts.
    entry->SetParts(parts);
    // A card made alone shows a new round, without figures, until it is set up.
    ShowSampleState(*entry, State::NEW);
    // ShowSampleState has just turned the multiplier on, as it does for a new round. A card with
    // no rules yet has no multiplier or time to show, so these lines have to come after that call.
    parts.multiplierParent->SetActive(false);
    parts.puzzleTotalTime->SetText("");
    parts.autonotesIconBtn->SetInteractable(false);
    parts.secondChanceIconBtn->SetInteractable(false);
}

// Makes the smallest set of rules the samples need. The type's name comes from the id, so the two
// agree; the id therefore has to be a value of ChampionshipType. The samples of the single card
// use 0 to 7.
ChampionshipTypeRules SampleRules(int id)
{
    ChampionshipTypeRules rules;
    rules.Id = id;
    rules.Type = ToString(static_cast<ChampionshipType>(id));
    rules.MaxPlayers = 10;
    rules.TimeLimit = 30;
    rules.EntryTime = 60;
    return rules;
}

// Setup has to come first. ShowSampleState then reads the time limit from the rules, the colour
// index from the card, and the name that the season-over title copies.
void SampleEntry(GameObject& g, State state, int id)
{
    auto* card = g.GetComponent<NewChampionshipEntry>();
    card->Setup(SampleRules(id), id);
    ShowSampleState(*card, state);
}

// The ids differ between most samples, so the set also shows several championships. Where a sample
// needs more than a plain state, the extra changes come after SampleEntry, which would otherwise
// write over them.
std::vector<Kit::TemplateSample> EntrySamples()
{
    return {{"New", [](GameObject& g) { SampleEntry(g, State::NEW, 0); }},
            {"NewBadge",
             [](GameObject& g)
             {
                 SampleEntry(g, State::NEW, 5);
                 g.GetComponent<NewChampionshipEntry>()->SetAsNew();
             }},
            {"OnGoing", [](GameObject& g) { SampleEntry(g, State::ON_GOING, 1); }},
            {"Waiting", [](GameObject& g) { SampleEntry(g, State::FINISHED, 2); }},
            {"Results",
             [](GameObject& g)
             {
                 // A finished card comes out of ShowSampleState waiting for players, so the
                 // results sample swaps the two faces by hand.
                 SampleEntry(g, State::FINISHED, 3);
                 auto& p = g.GetComponent<NewChampionshipEntry>()->parts();
                 p.waitingElements->SetActive(false);
                 p.seeResultsButton->gameObject()->SetActive(true);
             }},
            {"SeasonOver", [](GameObject& g) { SampleEntry(g, State::SEASON_OVER, 4); }},
            {"Calculating",
             [](GameObject& g)
             {
                 // Begins as an ordinary season-over card, then replaces the call to collect with
                 // the calculating text and locks the panel's button, as there is nothing to
                 // collect yet.
                 SampleEntry(g, State::SEASON_OVER, 6);
                 auto& p = g.GetComponent<NewChampionshipEntry>()->parts();
                 p.seasonOverCollectRewardsLabel->SetText(
                     SudokuUtils::GetLocalization("Championship Menu/Text/Calculating"));
                 p.seasonOverButton->SetInteractable(false);
             }},
            {"Error", [](GameObject& g) { SampleEntry(g, State::ERROR, 7); }},
            {"Loading", [](GameObject& g) { SampleEntry(g, State::LOADING, 0); }},
            {"Offline", [](GameObject& g)
             {
                 auto* card = g.GetComponent<NewChampionshipEntry>();
                 // Set up by index alone, without rules. ShowSampleState isn't used here because
                 // it turns the no-connection panel off.
                 card->Setup(3);
                 card->ShowNoConnection(true);
             }}};
}

void BuildTabTemplate(GameObject& root)
{
    // BuildTab leaves the size of its panel alone, so the template, which has no owner to size it,
    // does this first.
    Kit::Node(&root).Size({kTabWidth, kTabHeight});
    BuildTab(root);
}

// Puts a built tab into one of three looks. The offline one is just what the list view shows by
// itself. The open and closed ones need the header's texts, the right half of the header and a
// state for each card; when offline is set, closed has no effect.
void FillTabSample(GameObject& g, bool closed, bool offline)
{
    auto* list = g.GetComponent<ChampionshipListView>();
    const auto& p = list->parts();
    if (offline)
    {
        list->ShowOfflineMode();
        return;
    }
    p.noConnection->SetActive(false);
    p.seasonInfoParent->SetActive(!closed);
    p.seasonOverParent->SetActive(closed);
    p.seasonTitle->SetText(Strings::Format(SudokuUtils::GetLocalization("Profile/Text/Season"), 12));
    p.seasonDayCounter->SetText(
        Strings::Format(SudokuUtils::GetLocalization("Championship Menu/Text/SeasonTime"), 3, 7));
    // Matches the day counter above, day 3 of 7, so the bar is filled to about 0.43.
    p.seasonBar->SetFillAmount(3.0f / 7.0f);
    p.seasonOverTitle->SetText(
        Strings::Format(SudokuUtils::GetLocalization("Championship Menu/Text/SeasonNumOver"), 11));
    p.nextSeasonCounter->SetText("0h24m");
    list->ShowOfflineMode();
    // The header is switched after ShowOfflineMode, so that the offline look it gives doesn't stay
    // in the open and closed samples. The loop below does the same on each card.
    p.noConnection->SetActive(false);
    p.seasonInfoParent->SetActive(!closed);
    p.seasonOverParent->SetActive(closed);
    // Slots without a card are passed over. In the open sample the card at index 1 is on going and
    // the others are new, so both looks are seen side by side; in the closed one all of them show
    // the season's end.
    for (int i = 0; i < ChampionshipListView::kChampionshipRulesLength; ++i)
        if (NewChampionshipEntry* card = list->EntryAt(i))
        {
            card->Setup(SampleRules(i), i);
            card->ShowNoConnection(false);
            ShowSampleState(*card, closed ? State::SEASON_OVER : (i == 1 ? State::ON_GOING : State::NEW));
        }
}

std::vector<Kit::TemplateSample> TabSamples()
{
    return {{"Open", [](GameObject& g) { FillTabSample(g, false, false); }},
            {"Closed", [](GameObject& g) { FillTabSample(g, true, false); }},
            {"Offline", [](GameObject& g) { FillTabSample(g, false, true); }}};
}

// ---- the profile's section ----

constexpr Vec2 kProfileEntrySize = {960, 300};

void BuildProfileEntry(GameObject& root)
{
    Kit::Node entry(&root);
    entry.Size(kProfileEntrySize).Card();
    if (Image* image = entry.image())
        image->SetType(Image::Type::Sliced);
    // Gives the section a preferred size, so a layout group that sizes its children by preference
    // makes it 960 by 300 and not some size worked out from its contents.
    auto* layout = entry.GetOrAdd<LayoutElement>();
    layout->SetPreferredWidth(kProfileEntrySize.x);
    layout->SetPreferredHeight(kProfileEntrySize.y);
    auto* section = root.AddComponent<ChampionshipProfileEntry>();
    ChampionshipProfileEntry::Parts parts;
    parts.champTitle = entry.Child("Title")
                           .Place(Kit::Place::TopLeft, {620, 70}, {40, -24})
                           .Literal("", Sized(Theme::Type::Heading, 52), TextAnchor::MiddleLeft)
                           .BestFit()
                           .label();
    Kit::Node trophy = entry.Child("BestTrophy");
    trophy.Place(Kit::Place::BottomLeft, {150, 150}, {50, 50}).Icon("TrophyDefault");
    if (Image* image = trophy.image())
        image->SetPreserveAspect(true);
    Kit::Node frame = trophy.Child("Frame");
    // The negative margin makes the frame larger than the trophy, 10 units on each side, so 150
    // becomes 170 and the frame shows around the picture. It stays hidden until ToggleFrame turns
    // it on.
    frame.Fill(-10).Sprite("UI/Settings/OptionOn").Active(false);
    // Hangs 40 units below the trophy's lower edge. The trophy stands 50 above the bottom of the
    // section, so the label still ends 10 units inside it.
    Text* season = trophy.Child("Label")
                       .Place(Kit::Place::Bottom, {150, 44}, {0, -40})
                       .Literal("-", Theme::Type::Caption)
                       .BestFit()
                       .label();
    // The component has to be on the same object as the trophy's image: SetTrophy on the section
    // looks for it there, and would leave the season text alone if it sat elsewhere.
    trophy.GetOrAdd<Trophy>()->SetParts(frame.object(), season);
    parts.bestTrophyImage = trophy.image();
    parts.bestSeasonNameText = entry.Child("BestSeasonName")
                                   .Place(Kit::Place::TopLeft, {380, 56}, {240, -110})
                                   .Literal("-", Sized(Theme::Type::Body, 40), TextAnchor::MiddleLeft)
                                   .BestFit()
                                   .label();
    parts.bestSeasonAwardText = entry.Child("BestSeasonAward")
                                    .Place(Kit::Place::TopLeft, {380, 50}, {240, -170})
                                    .Literal("-", Theme::Type::Caption, TextAnchor::MiddleLeft)
                                    .BestFit()
                                    .label();
    entry.Child("BestScoreCaption")
        .Place(Kit::Place::TopRight, {260, 44}, {-40, -110})
        .Term("Profile/Text/BestScore", Theme::Type::Caption, TextAnchor::MiddleRight)
        .BestFit();
    parts.bestScoreText = entry.Child("BestScore")
                              .Place(Kit::Place::TopRight, {260, 56}, {-40, -156})
                              .Literal("-", Sized(Theme::Type::Heading, 48), TextAnchor::MiddleRight)
                              .BestFit()
                              .label();
    parts.hallOfFameText = entry.Child("HallOfFame")
                               .Place(Kit::Place::TopRight, {260, 50}, {-40, -30})
                               .Literal("", Theme::Type::Caption, TextAnchor::MiddleRight)
                               .BestFit()
                               .label();
    Kit::Node more = entry.Child("SeeMoreButton");
    more.Place(Kit::Place::BottomRight, {300, 120}, {-30, 14});
    auto* button = more.GetOrAdd<Button>();
    // More has to be added before Less, with nothing ahead of them, because the section picks its
    // two looks by child position 0 and 1.
    more.Child("More")
        .Fill()
        .Term("Profile/Button/SeeMore", Sized(Theme::Type::Body, 38), TextAnchor::MiddleRight)
        .BestFit();
    more.Child("Less")
        .Fill()
        .Term("Profile/Button/SeeLess", Sized(Theme::Type::Body, 38), TextAnchor::MiddleRight)
        .BestFit();
    // The button's node is given no picture, so the caption of the see-more look serves as its
    // target graphic.
    if (Text* label = more.Find("More").label())
        button->SetTargetGraphic(label);
    parts.seeMoreBtn = button;
    // Comes after the children of the button, since SetParts fetches them at once. It also resets
    // the section, which hides the see-less caption and writes the placeholders.
    section->SetParts(parts);
    section->SetChampionshipName(SudokuUtilsPlayer::GetChampionshipNameFromIndex(0));
}

// Builds a player with one played season and shows it. The section copies what it needs, so the
// player can be let go when this returns.
void FillProfileSample(GameObject& g, int rank)
{
    auto* section = g.GetComponent<ChampionshipProfileEntry>();
    auto player = std::make_shared<User>();
    User::ChampionshipStats stats;
    User::ChampionshipStats::ChampionshipSeasonHistoryEntry best;
    // Show looks entries up by the text form of the type it is given, so this name and the one in
    // the history have to match the type passed at the end.
    best.Championship = "BROWN";
    best.Season = 12;
    best.Rank = rank;
    best.Points = 1840;
    // Rank 1 gives badge 0 and rank 3 gives badge 2. A rank of 0 would give -1, which the section
    // takes as no badge, leaving it empty.
    best.Badge = rank - 1;
    stats.Best.push_back(best);
    User::ChampionshipStats::ChampionshipEntry history;
    history.Championship = "BROWN";
    history.History.push_back(best);
    // The best season and the history are separate lists in the stats. Without this one the texts
    // would still fill, but History() would be empty.
    stats.Championships.push_back(history);
    player->SetChampionshipStats(stats);
    section->Show(player, ChampionshipType::BROWN);
}

std::vector<Kit::TemplateSample> ProfileSamples()
{
    // Needs no work: the builder already leaves the section with its placeholders.
    return {{"None", [](GameObject&) {}},
            {"First", [](GameObject& g) { FillProfileSample(g, 1); }},
            {"Third", [](GameObject& g) { FillProfileSample(g, 3); }}};
}

// ---- the legacy card ----

constexpr Vec2 kLegacySize = {960, 330};

// Lays the card out in two columns. The trophy, and the leaderboard button beneath it, take the
// left; the texts start at 230. The state groups are in a bottom area that begins at (960 - 900) /
// 2 = 30, so their offset of 200 lines up with that same 230.
void BuildLegacyEntry(GameObject& root)
{
    Kit::Node card(&root);
    card.Size(kLegacySize);
    Sliced(card.Child("Frame"), "UI/Championships/CardFrame").Fill();
    auto* entry = root.AddComponent<ChampionshipEntry>();
    ChampionshipEntry::Parts parts;
    Kit::Node trophy = card.Child("BigTrophy");
    trophy.Place(Kit::Place::TopLeft, {170, 170}, {30, -20}).Sprite("UI/Icons/TrophyBronze").PreserveAspect();
    parts.bigTrophy = trophy.image();
    parts.typeLabel = card.Child("Type")
                          .Place(Kit::Place::TopLeft, {440, 60}, {230, -24})
                          .Literal("", Sized(Theme::Type::Heading, 46), TextAnchor::MiddleLeft)
                          .BestFit()
                          .label();
    parts.variationLabel = card.Child("Variation")
                               .Place(Kit::Place::TopLeft, {400, 44}, {230, -84})
                               .Literal("", Theme::Type::Caption, TextAnchor::MiddleLeft)
                               .BestFit()
                               .label();
    Kit::Node places = card.Child("Placements");
    places.Place(Kit::Place::TopRight, {260, 150}, {-20, -20});
    // Rows are 48 high and 50 apart, so the third runs from 100 to 148 and just fits the 150 of
    // the box. Objects are named from 1, but the icons and rewards are stored from 0, so "Place1"
    // is index 0.
    for (int i = 0; i < 3; ++i)
    {
        Kit::Node row = places.Child("Place" + std::to_string(i + 1));
        row.Place(Kit::Place::Top, {260, 48}, {0, -50.0f * i});
        Kit::Node icon = row.Child("Icon");
        icon.Place(Kit::Place::Left, {44, 44}).Sprite("UI/Championships/Legacy/BadgeBronze").PreserveAspect();
        parts.placementsIcons[i] = icon.image();
        parts.koinRewards[i] = row.Child("Reward")
                                   .Place(Kit::Place::Right, {190, 44})
                                   .Literal("-", Theme::Type::Body, TextAnchor::MiddleRight)
                                   .BestFit()
                                   .label();
    }
    Kit::Node bottom = card.Child("Bottom");
    bottom.Place(Kit::Place::Bottom, {900, 130}, {0, 20});
    Kit::Node fresh = bottom.Child("New");
    fresh.Fill();
    Kit::Node costs = fresh.Child("Costs");
    // Ends at 200 + 420 = 620, and the enter button starts at 900 - 260 = 640, which leaves 20
    // units between them.
    costs.Place(Kit::Place::Left, {420, 120}, {200, 0});
    parts.costsContainer = costs.object();
    costs.Child("Clock").Place(Kit::Place::Left, {44, 44}).Sprite(Art::IconPath("Clock")).PreserveAspect();
    parts.duration = costs.Child("Duration")
                         .Place(Kit::Place::Left, {150, 50}, {54, 0})
                         .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
                         .BestFit()
                         .label();
    costs.Child("Players")
        .Place(Kit::Place::Left, {44, 44}, {210, 0})
        .Sprite(Art::IconPath("Profile"))
        .PreserveAspect();
    parts.numPlayers = costs.Child("NumPlayers")
                           .Place(Kit::Place::Left, {150, 50}, {264, 0})
                           .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
                           .BestFit()
                           .label();
    parts.challengeDifficultyLabel =
        fresh.Child("Difficulty").Place(Kit::Place::Top, {300, 40}).Literal("", Theme::Type::Caption).label();
    Kit::Node enter = fresh.Child("EnterButton");
    enter.Place(Kit::Place::Right, {260, 120})
        .ColourButton(Theme::ButtonColour::Red, "Championship Menu/Button/Enter");
    parts.enterButton = enter.Get<Button>();
    // The caption is looked up by name under the button, so this has to come after ColourButton
    // has made it.
    parts.enterButtonLabel = enter.Find("Label").label();
    parts.newStateElements = {fresh.object()};

    Kit::Node going = bottom.Child("OnGoing");
    going.Fill();
    parts.score = going.Child("Score")
                      .Place(Kit::Place::Left, {200, 60}, {200, 24})
                      .Literal("0", Sized(Theme::Type::Heading, 44), TextAnchor::MiddleLeft)
                      .BestFit()
                      .label();
    parts.playerSlots = going.Child("PlayerSlots")
                            .Place(Kit::Place::Left, {160, 50}, {420, 24})
                            .Literal("", Theme::Type::Body)
                            .BestFit()
                            .label();
    parts.ongoingWaitingLabel = going.Child("Waiting")
                                    .Place(Kit::Place::Left, {380, 44}, {200, -30})
                                    .Literal("", Theme::Type::Caption, TextAnchor::MiddleLeft)
                                    .BestFit()
                                    .label();
    Kit::Node slider = Sliced(going.Child("Slider"), "UI/Championships/SeasonBar");
    slider.Place(Kit::Place::Right, {260, 32}, {0, 0});
    Kit::Node fill = slider.Child("Fill");
    // Held to the left edge at full height and with no width, so the bar looks empty until the
    // slider is given a value and stretches the fill.
    fill.Anchors({0, 0}, {0, 1}).Sprite("UI/Championships/SeasonBarFill");
    fill.rect()->SetSizeDelta({0, 0});
    fill.rect()->SetAnchoredPosition({0, 0});
    auto* bar = slider.GetOrAdd<Slider>();
    bar->SetFillRect(fill.rect());
    // The slider only displays progress here, so the player mustn't be able to drag it.
    bar->SetInteractable(false);
    parts.slider = bar;
    parts.ongoingStateElements = {going.object()};

    Kit::Node finished = bottom.Child("Finished");
    finished.Fill();
    Kit::Node results = finished.Child("SeeResultsButton");
    results.Place(Kit::Place::Right, {300, 120})
        .ColourButton(Theme::ButtonColour::Yellow, "Championship Menu/Button/SeeResults");
    parts.seeResultsButton = results.Get<Button>();
    Kit::Node shine = results.Child("Pattern").Child("Shine");
    // White at half strength, so the button's colour still shows through the shine.
    shine.Place(Kit::Place::Left, {60, 120}).Sprite(std::string(Art::Shine)).Colour(Color(1, 1, 1, 0.5f));
    parts.resultsButtonShine = shine.object();
    parts.finishedStateElements = {finished.object()};
    parts.leaderboardButton =
        IconButton(card.Child("LeaderboardButton").Place(Kit::Place::BottomLeft, {110, 110}, {60, 20}),
                   "UI/Championships/Leaderboard");
    Kit::Node spinner = card.Child("Spinner");
    spinner.Place(Kit::Place::Bottom, {90, 90}, {0, 40}).Sprite("UI/Home/Spinner").Active(false);
    parts.loadingSpinner = spinner.object();
    entry->SetParts(parts);
    // Given a state only after the parts are set, so a card made alone has one definite look and
    // doesn't show all of its groups at once.
    entry->Setup(ChampionshipEntry::State::NEW, ChampionshipEntry::Variation::ELITE,
                 ChampionshipEntry::Type::BRONZE);
}

std::vector<Kit::TemplateSample> LegacySamples()
{
    using E = ChampionshipEntry;
    // Returns the function that will fill the sample later. It captures by value, because the
    // parameters are gone by the time it runs and references to them would dangle.
    auto sample = [](E::State state, E::Variation variation, E::Type type)
    {
        return [=](GameObject& g)
        {
            auto* card = g.GetComponent<E>();
            // The two calls do different work: the first gives the card its rules, the second its
            // state, variation and trophy type.
            card->Setup(SampleRules(0));
            card->Setup(state, variation, type);
        };
    };
    return {{"GoldNew", sample(E::State::NEW, E::Variation::STANDARD, E::Type::GOLD)},
            {"SilverOnGoing", sample(E::State::ON_GOING, E::Variation::FRANTIC, E::Type::SILVER)},
            {"BronzeFinished", sample(E::State::FINISHED, E::Variation::ELITE, E::Type::BRONZE)}};
}

// ---- the leave popup ----

void BuildLeavePopup(GameObject& root)
{
    Kit::Node screen(&root);
    screen.Fill();
    // Added before the panel so that it lies beneath it, and spread over the whole screen to dim
    // what is behind the popup.
    screen.Child("Scrim").Fill().Block(Theme::Palette::Scrim);
    Kit::Node panel = screen.Child("Panel");
    panel.Place(Kit::Place::Centre, {900, 760}).PopupFrame();
    if (Image* image = panel.image())
        image->SetType(Image::Type::Sliced);
    panel.Child("Title")
        .Place(Kit::Place::Top, {780, 110}, {0, -50})
        .Term("Championship Menu/Text/LeaveTitle", Theme::Type::Title)
        .BestFit();
    panel.Child("Trophy").Place(Kit::Place::Top, {220, 220}, {0, -180}).Icon("TrophyGold");
    panel.Child("Text")
        .Place(Kit::Place::Top, {780, 170}, {0, -420})
        .Term("Championship Menu/Text/LeaveText", Theme::Type::Body)
        .Wrap();
    Kit::Node row = panel.Child("Buttons");
    // Two buttons of 390 in a row of 820 leave a gap of 40 between them.
    row.Place(Kit::Place::Bottom, {820, 150}, {0, 40});
    Kit::Node cancel = row.Child("Cancel");
    cancel.Place(Kit::Place::Left, {390, 140}).ColourButton(Theme::ButtonColour::Black, "Popups/Button/No");
    Kit::Node forfeit = row.Child("Forfeit");
    forfeit.Place(Kit::Place::Right, {390, 140})
        .ColourButton(Theme::ButtonColour::Red, "In Game/Button/Forfeit");
    auto* popup = root.AddComponent<LeaveChampionshipPopup>();
    popup->SetPopupType(BasePopup::PopupType::LEAVE_CHAMPIONSHIP);
    // The No button is the dismiss button, and the red one is given the separate forfeit role. If
    // the two were swapped, the player's No would be taken as leaving the championship.
    popup->SetDismissButton(cancel.Get<Button>());
    popup->SetForfeitButton(forfeit.Get<Button>());
}
} // namespace

// Switches a card to one look by hand and fills its texts with fixed figures. Nearly all the parts
// are used without a check, so SetParts must have been given a full set. Texts of hidden groups
// are written too, so callers can uncover another piece afterwards and find it filled.
void ShowSampleState(NewChampionshipEntry& card, State state)
{
    const auto& p = card.parts();
    auto groupOn = [](const std::vector<GameObject*>& group, bool on)
    {
        for (GameObject* o : group)
            o->SetActive(on);
    };
    // At most one of the four groups ends up on. For the season's end and for an error all four go
    // off, and the panels below take their place.
    groupOn(p.loadingStateElements, state == State::LOADING);
    groupOn(p.newStateElements, state == State::NEW);
    groupOn(p.ongoingStateElements, state == State::ON_GOING);
    groupOn(p.finishedStateElements, state == State::FINISHED);
    p.loadingSpinner->SetActive(state == State::LOADING);
    p.seasonOverParent->SetActive(state == State::SEASON_OVER);
    p.errorParent->SetActive(state == State::ERROR);
    // Turned off in every state, so a caller that wants the offline panel has to show it after
    // this call.
    p.noConnectionParent->SetActive(false);
    p.infoParent->SetActive(true);
    p.leaderboardButton->gameObject()->SetActive(state != State::SEASON_OVER);
    p.multiplierParent->SetActive(state == State::NEW || state == State::ON_GOING);
    p.multiplierLbl->SetText("x2");
    // A card has no rules until it is set up, and the builder calls this before then, so the time
    // is left as it is. A limit of 30 is shown as 30'.
    if (card.championshipRules())
        p.puzzleTotalTime->SetText(std::to_string(card.championshipRules()->TimeLimit) + "'");
    p.timeLeft->SetText("12:34");
    p.scoreLabel->SetText("48250");
    // Finished means waiting by default, with the results button off. These two lines run in each
    // state, but are seen only when the finished group is on.
    p.waitingElements->SetActive(true);
    p.seeResultsButton->gameObject()->SetActive(false);
    p.waitingPlayersLabel->SetText(
        Strings::Format(SudokuUtils::GetLocalization("Championship Menu/Text/WaitingPlayers"), 4, 10));
    p.seasonOverInfoLabel->SetText(
        Strings::Format(SudokuUtils::GetLocalization("Championship Menu/Text/SeasonNumOver"), 11));
    // Copies the name already on the card, so a card that hasn't been set up gets the empty text
    // of its label.
    p.seasonOverChampionshipNameLabel->SetText(p.nameLabel->text());
    for (Image* image : p.seasonOverColoredTitleImages)
        image->SetColor(SudokuUtils::GetColorForChampionshipIndex(card.champIdx()));
    p.seasonOverCollectRewardsLabel->SetText(
        SudokuUtils::GetLocalization("Championship Menu/Text/CollectSeasonRewards"));
    p.seasonOverCollectRewardsLabel->gameObject()->SetActive(true);
    p.errorLabel->SetText(SudokuUtils::GetLocalization("Championship Menu/Text/Error"));
}

// Fills the given panel with a header, an offline notice, a scrolling strip of cards and a loading
// message, and adds the list view to the panel itself. No cards are made here. The panel's own
// size isn't touched either, so callers must give it kTabWidth by kTabHeight for the pieces to
// fit.
ChampionshipListView* BuildTab(GameObject& panel)
{
    Kit::Node tab(&panel);
    auto* list = panel.AddComponent<ChampionshipListView>();
    ChampionshipListView::Parts parts;
    parts.panel = &panel;

    Kit::Node header = tab.Child("Header");
    header.Place(Kit::Place::Top, {kTabWidth - 40, 60}, {0, 0});
    Kit::Node info = header.Child("SeasonInfo");
    info.Fill();
    parts.seasonInfoParent = info.object();
    parts.seasonTitle = info.Child("Title")
                            .Place(Kit::Place::Left, {300, 56}, {0, 0})
                            .Literal("", Sized(Theme::Type::Heading, 44), TextAnchor::MiddleLeft)
                            .BestFit()
                            .label();
    Kit::Node bar = Sliced(info.Child("Bar"), "UI/Championships/SeasonBar");
    bar.Place(Kit::Place::Centre, {330, 32}, {10, 0});
    Kit::Node fill = bar.Child("Fill");
    // The margin of 3 lets the rim of the bar show all round the fill.
    fill.Fill(3).Sprite("UI/Championships/SeasonBarFill");
    if (Image* image = fill.image())
    {
        // A filled image draws just a part of its picture, from 0 to 1, so progress is set by one
        // number and the object keeps its size. The fill amount has no effect with the other image
        // types, and the bar starts empty.
        image->SetType(Image::Type::Filled);
        image->SetFillMethod(Image::FillMethod::Horizontal);
        image->SetFillAmount(0);
    }
    parts.seasonBar = fill.image();
    parts.seasonDayCounter = info.Child("DayCounter")
                                 .Place(Kit::Place::Right, {330, 56}, {0, 0})
                                 .Literal("", Sized(Theme::Type::Body, 36), TextAnchor::MiddleRight)
                                 .BestFit()
                                 .label();

    // Takes the same space as the season info, so one of the two has to be off. The running season
    // is the starting look, which is why this one is hidden at the end.
    Kit::Node over = header.Child("SeasonOver");
    over.Fill();
    parts.seasonOverParent = over.object();
    parts.seasonOverTitle = over.Child("Title")
                                .Place(Kit::Place::Left, {500, 56}, {0, 0})
                                .Literal("", Sized(Theme::Type::Heading, 44), TextAnchor::MiddleLeft)
                                .BestFit()
                                .label();
    // The three pieces are set from the right edge: the counter takes 0 to 100, the clock 104 to
    // 148, and this label begins at 150. A wider counter would push into the clock.
    over.Child("NextSeasonLabel")
        .Place(Kit::Place::Right, {340, 56}, {-150, 0})
        .Term("Championship Menu/Text/NextSeason", Sized(Theme::Type::Body, 34), TextAnchor::MiddleRight)
        .BestFit();
    over.Child("Clock")
        .Place(Kit::Place::Right, {44, 44}, {-104, 0})
        .Sprite(Art::IconPath("Clock"))
        .PreserveAspect();
    parts.nextSeasonCounter = over.Child("NextSeason")
                                  .Place(Kit::Place::Right, {100, 56}, {0, 0})
                                  .Literal("", Sized(Theme::Type::Body, 36), TextAnchor::MiddleRight)
                                  .BestFit()
                                  .label();
    over.Active(false);

    Kit::Node notice = tab.Child("NoConnection");
    // Has the same box as the header, so the header's texts have to be hidden while the notice is
    // shown.
    notice.Place(Kit::Place::Top, {kTabWidth - 40, 60}, {0, 0});
    notice.Child("Icon")
        .Place(Kit::Place::Left, {56, 56}, {0, 0})
        .Sprite("UI/Shell/NoInternet")
        .PreserveAspect();
    notice.Child("Label")
        .Place(Kit::Place::Right, {kTabWidth - 120, 56}, {0, 0})
        .Term("Championship Menu/Text/NoConnection", Sized(Theme::Type::Body, 34), TextAnchor::MiddleLeft)
        .BestFit();
    notice.Active(false);
    parts.noConnection = notice.object();

    Kit::Node strip = tab.Child("Strip");
    // The 64 units left out are the header's 60 and a gap of 4.
    strip.Place(Kit::Place::Bottom, {kTabWidth, kTabHeight - 64}, {0, 0});
    auto* scroll = strip.GetOrAdd<ScrollRect>();
    // The strip moves sideways only, and clamped movement stops it dead at either end without
    // springing past it.
    scroll->SetVertical(false);
    scroll->SetHorizontal(true);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Kit::Node viewport = strip.Child("Viewport");
    viewport.Fill();
    // Cuts off the cards that are scrolled out of the strip; without it they would be drawn beyond
    // the panel.
    viewport.GetOrAdd<RectMask2D>();
    // A fully transparent surface, so a drag that starts in the gap between two cards still has
    // something to land on.
    viewport.Block(Color(1, 1, 1, 0));
    Kit::Node content = viewport.Child("Content");
    // Tied to the left edge at the full height of the viewport, with the pivot on the left too.
    // When cards are added the content grows to the right and the first card stays where it is.
    content.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f});
    content.rect()->SetSizeDelta({0, 0});
    content.rect()->SetAnchoredPosition({0, 0});
    content.Row(kStripSpacing, 0);
    if (auto* row = content.Get<HorizontalLayoutGroup>())
    {
        // With child control off, the row only places the cards and each one keeps the size its
        // template gave it.
        row->SetChildControlWidth(false);
        row->SetChildControlHeight(false);
        // The padding takes whole numbers, so any fraction of half the theme's space is dropped.
        const int pad = static_cast<int>(kStripPadding);
        row->SetPadding(RectOffset{pad, pad, 0, 0});
    }
    // Sets the width from the row: the cards, the gaps between them and the padding. Without it
    // the content would keep its width of 0 from above, and the scroll view would have nothing to
    // scroll.
    content.GetOrAdd<ContentSizeFitter>()->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetViewport(viewport.rect());
    scroll->SetContent(content.rect());
    Kit::Node filler = content.Child("Filler");
    filler.Size({4, 10});
    // Both containers are the same row here, so whatever is put into either ends up in the one
    // strip.
    parts.entryContainer = content.object();
    parts.championshipContainer = content.object();
    parts.filler = filler.object();

    Kit::Node loading = tab.Child("Loading");
    // Covers exactly the area of the strip, so the message takes the place of the cards while the
    // header stays visible.
    loading.Place(Kit::Place::Bottom, {kTabWidth, kTabHeight - 64}, {0, 0});
    Kit::Node icon = loading.Child("LoadingIcon");
    icon.Place(Kit::Place::Centre, {90, 90}).Sprite("UI/Home/Spinner");
    loading.Active(false);
    parts.loadingMessage = loading.object();
    parts.loadingIcon = icon.object();

    // The list view gets its parts last, when the whole tree is there, so it can use them straight
    // away.
    list->SetParts(parts);
    return list;
}

// Builds the tab in a live panel and makes its list view the one that others reach through the
// interface. The template's builder skips this second step, so making a tab as a sample doesn't
// replace the one in use.
ChampionshipListView* InstallChampionshipTab(GameObject& panel)
{
    ChampionshipListView* list = BuildTab(panel);
    IChampionshipListView::SetInstance(list);
    return list;
}

void Register(Engine& engine)
{
    // The size given here is the one the builder sets on the root. Both come from the same
    // constant, so a change there keeps them in step.
    Kit::RegisterTemplate(engine, {kEntryTemplate, Kit::TemplateKind::Row, kCardSize, EntrySamples()},
                          BuildEntry);
    Kit::RegisterTemplate(engine,
                          {kTabTemplate, Kit::TemplateKind::Row, {kTabWidth, kTabHeight}, TabSamples()},
                          BuildTabTemplate);
    Kit::RegisterTemplate(
        engine,
        {ChampionshipProfileEntry::kTemplate, Kit::TemplateKind::Row, kProfileEntrySize, ProfileSamples()},
        BuildProfileEntry);
    Kit::RegisterTemplate(
        engine, {ChampionshipEntry::kTemplate, Kit::TemplateKind::Row, kLegacySize, LegacySamples()},
        BuildLegacyEntry);
    // Given neither a size nor samples, as the popup's root fills its parent.
    Kit::RegisterTemplate(engine, {LeaveChampionshipPopup::kTemplate, Kit::TemplateKind::Popup},
                          BuildLeavePopup);
    // Passed on from here, so a single call registers the leaderboard's templates along with
    // these.
    LeaderboardTemplates::Register(engine);
}

} // namespace Sudoku::ChampionshipTemplates
