/*
 * Builds the challenge result panels, score tables, difficulty widgets, match bar and limit popups
 * from code, and registers each under a template name. A build function lays out child nodes on
 * the root it is given and, for most widgets, adds a controller component to that root and stores
 * pointers to the children in its fields. The fill functions then look that component up and push
 * sample values through it, so they need a root that has been built first. Register at the end
 * ties names, sizes, builders and fills together. Offsets from the top count downwards as negative
 * y, so most positions are running sums of the heights above them.
 */
#include "challenges/ChallengeTemplates.h"

#include "challenges/DifficultyPickers.h"
#include "challenges/MatchFound.h"
#include "challenges/MatchLimitPopups.h"
#include "challenges/Results.h"
#include "challenges/ScoreTables.h"
#include "data/Challenge.h"
#include "data/Game.h"
#include "data/User.h"
#include "foundation/Global.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/Localisation.h"
#include "platform/services/Unicode.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UI.h"
#include "shell/boot/BootScripts.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/widgets/Counters.h"

#include <any>
#include <memory>
#include <string>

namespace Sudoku::ChallengeTemplates
{

using namespace Platform;
using Kit::Node;

namespace
{
// Wide enough for two kBoxWidth boxes side by side: 250 + 20 + 250 is 520, which leaves 20 on each
// side. Change the two widths together.
constexpr float kPanelWidth = 560;
// Height of the full panel only; the bare panel is registered with 620, because it ends after the
// score and time boxes.
constexpr float kPanelHeight = 1040;
constexpr float kBoxWidth = 250;
// Used both for a row's own height and for the height of a table, so a table made for 5 rows is
// 420 high.
constexpr float kRowHeight = 84;
// The cell positions in the three row builders are worked out for this width: in each of them the
// last cell ends at 950, leaving a margin of 10.
constexpr float kTableWidth = 960;

std::string Path(std::string_view name)
{
    // Takes a bare art name, so "Bar" becomes "UI/Challenges/Bar". Art shared with other screens
    // goes through the Art helpers instead.
    return "UI/Challenges/" + std::string(name);
}

// A caption over a value, inside its container.
Node ValueBox(Node parent, const std::string& name, Vec2 offset, const std::string& captionTerm)
{
    Node box = parent.Child(name);
    box.Place(Kit::Place::Top, {kBoxWidth, 156}, offset);
    Node caption = box.Child("Caption");
    caption.Place(Kit::Place::Top, {kBoxWidth, 96}, {0, 0});
    // With no term the caption starts as a plain dash. BuildPanel uses this for score and time,
    // whose caption labels it hands to Results to be set later.
    if (captionTerm.empty())
        caption.Literal("-", Theme::Type::Caption);
    else
        caption.Term(captionTerm, Theme::Type::Caption);
    caption.Wrap().BestFit();
    // The caption's 96 and this 60 add up to the box height of 156, so the two meet without
    // overlapping. BuildPanel finds both labels by the child names "Value" and "Caption", so a
    // rename here has to be made there too.
    box.Child("Value")
        .Place(Kit::Place::Bottom, {kBoxWidth, 60}, {0, 0})
        .Literal("-", Theme::Type::Heading)
        .BestFit();
    return box;
}

// Places one sprite from the challenge art and returns its node, so that the caller can hide it or
// keep its object.
Node Mark(Node parent, const std::string& name, std::string_view art, Vec2 size, Kit::Place at, Vec2 offset)
{
    Node mark = parent.Child(name);
    mark.Place(at, size, offset).Sprite(Path(art)).PreserveAspect();
    return mark;
}

// Lays out a result panel and binds its parts to a new Results component. With full false it stops
// after the time box, so the fields bound further down keep their initial state, and callers may
// only use the name, level, difficulty, score and time parts.
Results* BuildPanel(GameObject& root, bool full)
{
    Node panel = Node::Of(root);
    panel.Card();
    // Sits on the root itself, because the fill functions fetch it from there with GetComponent.
    auto* results = root.AddComponent<Results>();

    if (full)
    {
        // The positive y lifts the ribbon 40 above the card's top edge.
        Node winner = Mark(panel, "Winner", "WinnerRibbon", {240, 144}, Kit::Place::Top, {0, 40});
        results->m_WinnerObjects.emplace_back(winner.object());
    }
    Node avatar = panel.Child("Avatar");
    // Covers 60 to 260 below the top edge; the name starts at 276, just under it.
    avatar.Place(Kit::Place::Top, {200, 200}, {0, -60})
        .Sprite(std::string(Art::DefaultAvatar))
        .PreserveAspect();
    // A negative inset makes the frame larger than its parent: 12 on each side turns 200 into 224,
    // so it surrounds the picture.
    avatar.Child("Frame").Fill(-12).Sprite(Path("AvatarFrame")).PreserveAspect();
    results->m_Avatar = avatar.image();

    if (full)
    {
        Node spinner = avatar.Child("Loading");
        spinner.Place(Kit::Place::Centre, {120, 120}).Sprite(Path("Spinner")).PreserveAspect();
        auto* spin = spinner.object()->AddComponent<LoadingSpinner>();
        spin->Hide();
        results->m_LoadingIcon = spin;
        // The four status marks share one size and one position, so they lie on top of each other
        // and just one should be visible at a time.
        const Vec2 markSize{96, 96};
        const Vec2 markAt{160, -60};
        results->m_WonParent = Mark(panel, "Won", "StatusWon", markSize, Kit::Place::Top, markAt).object();
        results->m_LostParent = Mark(panel, "Lost", "StatusLost", markSize, Kit::Place::Top, markAt).object();
        results->m_TieParent = Mark(panel, "Tie", "StatusTie", markSize, Kit::Place::Top, markAt).object();
        results->m_WaitParent = Mark(panel, "Wait", "StatusWait", markSize, Kit::Place::Top, markAt).object();
        // Has to follow the four assignments above, since it works on those containers. The panel
        // thus starts with no status shown until SetWinStatus is called.
        results->DisableAllStatusContainers();
    }

    results->m_PlayerName = panel.Child("Name")
                                .Place(Kit::Place::Top, {500, 76}, {0, -276})
                                .Literal("-", Theme::Type::Heading)
                                .BestFit()
                                .label();
    results->m_PlayerLevel = panel.Child("Level")
                                 .Place(Kit::Place::Top, {500, 44}, {0, -352})
                                 .Literal("", Theme::Type::Caption)
                                 .label();
    results->m_DifficultyLabel = panel.Child("Difficulty")
                                     .Place(Kit::Place::Top, {500, 52}, {0, -396})
                                     .Literal("", Theme::Type::Body)
                                     .BestFit()
                                     .label();

    // The boxes form a grid of two columns centred at -135 and 135. This one spans -260 to -10 and
    // the time box 10 to 260. Rows start at 440, 598 and 756, a step of 158 for boxes 156 high.
    Node score = ValueBox(panel, "ScoreBox", {-kBoxWidth / 2 - 10, -440}, "");
    results->m_Score = score.Find("Value").label();
    results->m_ScoreLabel = score.Find("Caption").label();
    Node time = ValueBox(panel, "TimeBox", {kBoxWidth / 2 + 10, -440}, "");
    results->m_Time = time.Find("Value").label();
    results->m_TimeLabel = time.Find("Caption").label();
    // The boxes above end at 440 + 156 = 596, inside the bare panel's height of 620.
    if (!full)
        return results;

    // Opposite the status mark, beside the avatar.
    Node trophy = panel.Child("Trophy");
    // Mirrors the status mark at x 160 and is centred on the same height: 66 + 84 / 2 and 60 + 96
    // / 2 both give 108.
    trophy.Place(Kit::Place::Top, {84, 84}, {-160, -66}).Sprite(Art::IconPath("TrophyGold")).PreserveAspect();
    results->m_BestTrophy = trophy.image();
    // Hidden until a sprite is given through SetBestTrophy, as FillPanelWon does.
    results->HideBestTrophy();

    Node completion =
        ValueBox(panel, "CompletionBox", {-kBoxWidth / 2 - 10, -598}, "Challenges/Text/Completion");
    results->m_Completion = completion.Find("Value").label();
    Node check = completion.Child("Check");
    check.Place(Kit::Place::BottomRight, {56, 56}, {0, 6}).Sprite(Art::IconPath("Check")).PreserveAspect();
    results->m_CompletionCheck = check.object();
    // Added to the root rather than to the completion box; Results reaches it through the pointer
    // stored below.
    auto* animator = root.AddComponent<NumberAnimator>();
    animator->SetDuration(0.6f);
    results->m_NumberAnimator = animator;

    Node streak = ValueBox(panel, "StreakBox", {kBoxWidth / 2 + 10, -598}, "H2HPractice/Text/WinStreak");
    results->m_WinStreak = streak.Find("Value").label();
    results->m_WinStreakLabel = streak.Find("Caption").label();
    // Only the value is bound here. The caption is fixed by its term, unlike those of the score,
    // time and streak boxes.
    Node help = ValueBox(panel, "HelpBox", {-kBoxWidth / 2 - 10, -756}, "Challenges/Text/HelpUsed");
    results->m_HelpUsed = help.Find("Value").label();

    Node hints = panel.Child("Hints");
    hints.Place(Kit::Place::Top, {kBoxWidth, 130}, {kBoxWidth / 2 + 10, -756});
    // Makes one hint line with an On and an Off mark in the same place and returns both objects.
    // It starts with On visible and Off hidden, the reverse of the hint lines in
    // BuildMatchFoundPanel.
    auto hintRow = [&](const std::string& name, const std::string& term, float y)
    {
        Node row = hints.Child(name);
        row.Place(Kit::Place::Top, {kBoxWidth, 60}, {0, y});
        // The name stops 64 short of the row's end, which leaves 12 between it and the mark of 52.
        row.Child("Name")
            .Place(Kit::Place::Left, {kBoxWidth - 64, 56}, {0, 0})
            .Term(term, Theme::Type::Caption, TextAnchor::MiddleLeft)
            .Wrap(false)
            .BestFit();
        Node on = Mark(row, "On", "HintOn", {52, 52}, Kit::Place::Right, {0, 0});
        Node off = Mark(row, "Off", "HintOff", {52, 52}, Kit::Place::Right, {0, 0});
        off.Active(false);
        return std::pair{on.object(), off.object()};
    };
    auto [notesOn, notesOff] = hintRow("AutoNotes", "Challenges/Text/AutoNotes", 0);
    // Starts 68 down, a row of 60 and a gap of 8, so both rows end at 128 inside the container of
    // 130.
    auto [chanceOn, chanceOff] = hintRow("SecondChance", "Challenges/Text/SecondChance", -68);
    results->m_AutonotesOn = notesOn;
    results->m_AutonotesOff = notesOff;
    results->m_2ndChanceOn = chanceOn;
    results->m_2ndChanceOff = chanceOff;

    Node compliment = panel.Child("Compliment");
    // Shifted left to leave room for the picture: the text ends 90 right of the centre and the
    // picture begins at 280 - 10 - 150 = 120.
    compliment.Place(Kit::Place::Bottom, {340, 80}, {-80, 36})
        .Term("H2HPractice/Text/Compliment", Theme::Type::Body)
        .BestFit();
    results->m_ComplimentText = compliment.label();
    Node thumbs = panel.Child("ThumbsUp");
    thumbs.Place(Kit::Place::BottomRight, {150, 150}, {-10, 10})
        .Sprite(Path("MascotThumbsUp"))
        .PreserveAspect();
    results->m_ThumbsUpMrL = thumbs.image();
    // These two calls come last because they act on the label, image and check object bound above.
    // They set the starting state, with compliment and check off.
    results->ToggleMrLAndCompliment(false);
    results->ToggleCompletionCheckOn(false);
    return results;
}

// A builder handed to RegisterTemplate takes only the root, so this and BuildBarePanel fix the
// flag and drop the returned pointer.
void BuildFullPanel(GameObject& root)
{
    BuildPanel(root, true);
}
void BuildBarePanel(GameObject& root)
{
    BuildPanel(root, false);
}

// ---- rows ----

Node RowBase(GameObject& root)
{
    // Shared start of the three row builders: fixed size and a surface background. The controller
    // and the cells are added by the caller.
    Node row = Node::Of(root);
    row.Size({kTableWidth, kRowHeight}).Block(Theme::Palette::Surface);
    // Rows are placed by the column layout of a table, which goes by preferred sizes, so the size
    // is stated here again as well as on the node.
    auto* layout = root.AddComponent<LayoutElement>();
    layout->SetPreferredWidth(kTableWidth);
    layout->SetPreferredHeight(kRowHeight);
    return row;
}

// Adds one text cell and returns its label for the row component to keep. x is the distance of the
// left edge from the row's left end, and the height leaves 4 free above and below.
Text* Cell(Node row, const std::string& name, float x, float width,
           TextAnchor align = TextAnchor::MiddleCenter)
{
    return row.Child(name)
        .Place(Kit::Place::Left, {width, kRowHeight - 8}, {x, 0})
        .Literal("", Theme::Type::Body, align)
        .Wrap(false)
        .BestFit()
        .label();
}

// Cells are laid out with gaps of 10: each x is the previous x plus its width plus 10, as in 10 +
// 70 + 10 = 90. Widening one cell means moving all those to its right.
void BuildScoreRow(GameObject& root)
{
    Node row = RowBase(root);
    auto* e = root.AddComponent<ScoreTableEntry>();
    e->m_PositionText = Cell(row, "Position", 10, 70);
    e->m_ScoreText = Cell(row, "Score", 90, 180);
    // Left aligned, unlike the other cells, so that names of different lengths start at the same
    // edge.
    e->m_NameText = Cell(row, "Name", 280, 260, TextAnchor::MiddleLeft);
    e->m_DiffText = Cell(row, "Difficulty", 550, 200);
    e->m_DateText = Cell(row, "Date", 760, 190);
    e->m_PlayerWinColor = Theme::Palette::Positive;
    e->m_OppWinColor = Theme::Palette::Negative;
}

// Shows both scores side by side instead of a position and a name. The cell order is also the
// order in which the sample in Register passes its values.
void BuildResultsRow(GameObject& root)
{
    Node row = RowBase(root);
    auto* e = root.AddComponent<ResultsTableEntry>();
    e->m_PlayerScoreText = Cell(row, "PlayerScore", 10, 220);
    e->m_OppScoreText = Cell(row, "OpponentScore", 240, 220);
    e->m_DiffText = Cell(row, "Difficulty", 470, 260);
    e->m_DateText = Cell(row, "Date", 740, 210);
    e->m_PlayerWinColor = Theme::Palette::Positive;
    e->m_OppWinColor = Theme::Palette::Negative;
}

// A practice game has one score and no opponent, so no win colours are set on this row.
void BuildPracticeRow(GameObject& root)
{
    Node row = RowBase(root);
    auto* e = root.AddComponent<PracticeScoreTableEntry>();
    e->m_DateText = Cell(row, "Date", 10, 300);
    e->m_DiffText = Cell(row, "Difficulty", 320, 330);
    e->m_ScoreText = Cell(row, "Score", 660, 290);
}

// Creates a table node whose rows are made from the template named by rowTemplate. That name must
// be one that Register registers, and its builder decides which cells a row has.
Table* MakeTable(Node parent, const std::string& name, std::string_view rowTemplate, float y, int rows)
{
    Node t = parent.Child(name);
    // The rows argument only reserves height, 5 * 84 = 420, and is not passed on to the table.
    // Spacing is 0, so the rows touch and the alternating colours set them apart.
    t.Place(Kit::Place::Top, {kTableWidth, kRowHeight * static_cast<float>(rows)}, {0, y}).Column(0);
    auto* table = t.object()->AddComponent<Table>();
    table->m_TableEntryTemplate = std::string(rowTemplate);
    table->m_OddRowColor = Theme::Palette::Surface;
    table->m_EvenRowColor = Theme::Palette::SurfaceAlt;
    // Five strings in the cell order of BuildScoreRow: position, score, name, difficulty, date.
    table->m_TestData = {"1", "1200", "Ada Lovelace", "Mild", "05 Mar 2024"};
    table->m_NumEntries = 3;
    return table;
}

// Puts two player heads above two stacked tables and binds them to a StatsController on the root.
// FillStats is its counterpart.
void BuildStatsPanel(GameObject& root)
{
    Node panel = Node::Of(root);
    panel.Card();
    auto* stats = root.AddComponent<StatsController>();
    // Builds one head, picture above name, and returns the image and label. At x -240 and 240 with
    // a width of 440 the two leave 40 between them. The picture's 170 and the name's 70 leave a
    // gap of 20 in the height of 260.
    auto side = [&](const std::string& name, float x)
    {
        Node s = panel.Child(name);
        s.Place(Kit::Place::Top, {440, 260}, {x, -40});
        Node avatar = s.Child("Avatar");
        avatar.Place(Kit::Place::Top, {170, 170}, {0, 0})
            .Sprite(std::string(Art::DefaultAvatar))
            .PreserveAspect();
        avatar.Child("Frame").Fill(-10).Sprite(Path("AvatarFrame")).PreserveAspect();
        Text* label = s.Child("Name")
                          .Place(Kit::Place::Bottom, {440, 70}, {0, 0})
                          .Literal("-", Theme::Type::Heading)
                          .BestFit()
                          .label();
        return std::pair{avatar.image(), label};
    };
    auto [pa, pn] = side("Player", -240);
    auto [oa, on] = side("Opponent", 240);
    stats->m_PlayerAvatar = pa;
    stats->m_PlayerName = pn;
    stats->m_OpponentAvatar = oa;
    stats->m_OpponentName = on;
    panel.Child("BestScoresHeading")
        .Place(Kit::Place::Top, {kTableWidth, 70}, {0, -320})
        .Term("Challenges/Text/BestScores", Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
    // Runs from 400 to 820, so the next heading at 850 is clear of it. The second table ends at
    // 930 + 420 = 1350 within the registered height of 1400. A change in the row count moves
    // everything below.
    stats->m_ScoreTable = MakeTable(panel, "ScoreTable", kScoreRow, -400, 5);
    panel.Child("LatestResultsHeading")
        .Place(Kit::Place::Top, {kTableWidth, 70}, {0, -850})
        .Term("Challenges/Text/LatestResults", Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
    stats->m_ResultTable = MakeTable(panel, "ResultTable", kResultsRow, -930, 5);
}

// Adds no controller of its own. The table is reached through its child name "Table", which
// FillPracticeRanking searches for.
void BuildPracticeRanking(GameObject& root)
{
    Node panel = Node::Of(root);
    panel.Card();
    panel.Child("Heading")
        .Place(Kit::Place::Top, {kTableWidth, 70}, {0, -30})
        .Term("Challenges/Text/PracticeRanking", Theme::Type::Heading)
        .BestFit();
    MakeTable(panel, "Table", kPracticeRow, -110, 5);
}

void FillPracticeRanking(GameObject& root)
{
    // If the child or its component is missing nothing is inserted and no error is raised, so a
    // renamed child shows up only as a table without these rows.
    if (GameObject* t = root.FindChild("Table"))
        if (auto* table = t->GetComponent<Table>())
        {
            // Values follow the cell order of BuildPracticeRow: date, difficulty, score.
            table->InsertRow(
                {std::string("05 Mar 2024"), Global::GetDifficultyName(2, true), std::int64_t{4210}});
            table->InsertRow(
                {std::string("01 Mar 2024"), Global::GetDifficultyName(0, true), std::int64_t{1875}});
            table->InsertRow(
                {std::string("27 Feb 2024"), Global::GetDifficultyName(4, true), std::int64_t{960}});
        }
}

// ---- pickers ----

Node CounterRow(Node parent, const std::string& name, Vec2 offset, int count)
{
    Node row = parent.Child(name);
    // Allows 88 per counter, 72 for the sprite and 16 for the gap. Five take 5 * 72 + 4 * 16 = 424
    // of the 440 reserved.
    row.Place(Kit::Place::Top, {88.0f * static_cast<float>(count), 80}, offset).Row(16);
    for (int i = 0; i < count; ++i)
    {
        // Children are named by index from "0", and each starts with the off sprite. The
        // controllers that receive this row are also given both sprites to swap between.
        Node c = row.Child(std::to_string(i));
        c.Size({72, 72}).Sprite(std::string(kCounterOff)).PreserveAspect();
        auto* layout = c.object()->AddComponent<LayoutElement>();
        layout->SetPreferredWidth(72);
        layout->SetPreferredHeight(72);
    }
    return row;
}

// Builds the picker and starts its controller. The fields are all filled before Init, which is the
// last call.
void BuildDifficultyPicker(GameObject& root)
{
    Node picker = Node::Of(root);
    picker.Card();
    picker.Child("Heading")
        .Place(Kit::Place::Top, {560, 56}, {0, -24})
        .Term("Challenges/Text/Difficulty", Theme::Type::Caption)
        .BestFit();
    auto* c = root.AddComponent<DifficultyController>();
    c->m_Label = picker.Child("Label")
                     .Place(Kit::Place::Top, {560, 76}, {0, -80})
                     .Literal("", Theme::Type::Heading)
                     .BestFit()
                     .label();
    Node minus = picker.Child("Minus");
    // The tap handler is left empty here. The button is fetched from the node below and handed to
    // the controller.
    minus.Place(Kit::Place::Left, {Theme::Touch::MinSize, Theme::Touch::MinSize}, {30, 0})
        .Sprite(Path("Minus"))
        .OnTap({});
    Node plus = picker.Child("Plus");
    plus.Place(Kit::Place::Right, {Theme::Touch::MinSize, Theme::Touch::MinSize}, {-30, 0})
        .Sprite(Path("Plus"))
        .OnTap({});
    c->m_MinusButton = minus.Get<Platform::Button>();
    c->m_PlusButton = plus.Get<Platform::Button>();
    c->m_Counters = CounterRow(picker, "Counters", {0, -170}, 5).object();
    c->m_EnabledCounter = Sprites::Load(std::string(kCounterOn));
    c->m_DisabledCounter = Sprites::Load(std::string(kCounterOff));
    // Must be set before Init, or the controller would start without this choice.
    c->m_DefaultDifficulty = 1;
    c->Init();
}

// Read-only counterpart of the picker: a difficulty name, five bullets and an expiry time, all
// bound to one controller.
void BuildDifficultyMatch(GameObject& root)
{
    Node panel = Node::Of(root);
    panel.Card();
    auto* c = root.AddComponent<DifficultyMatchController>();
    c->m_DiffLabel = panel.Child("DiffLabel")
                         .Place(Kit::Place::Top, {620, 70}, {0, -24})
                         .Literal("", Theme::Type::Heading)
                         .BestFit()
                         .label();
    Node bullets = panel.Child("Bullets");
    bullets.Place(Kit::Place::Top, {300, 48}, {0, -100}).Row(12);
    for (int i = 0; i < 5; ++i)
    {
        Node b = bullets.Child(std::to_string(i));
        b.Size({44, 44}).Sprite(Path("Bullet")).PreserveAspect();
        auto* layout = b.object()->AddComponent<LayoutElement>();
        layout->SetPreferredWidth(44);
        layout->SetPreferredHeight(44);
        // Bullets are added in order from left to right, so the position in the list matches the
        // child's name.
        c->m_Bullets.emplace_back(b.image());
    }
    c->m_ExpiryTimeStaticLabel = panel.Child("ExpiryStatic")
                                     .Place(Kit::Place::Bottom, {300, 50}, {-160, 24})
                                     .Literal("", Theme::Type::Caption, TextAnchor::MiddleRight)
                                     .label();
    c->m_ExpiryTime = panel.Child("ExpiryTime")
                          .Place(Kit::Place::Bottom, {300, 50}, {160, 24})
                          .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
                          .label();
    // Runs after the loop, since before it the list would be empty and there would be nothing to
    // turn off.
    c->DisableAllBullets();
}

// Sets the difficulty after the builder has turned the bullets off, so what is lit comes from this
// call alone.
void FillDifficultyMatch(GameObject& root)
{
    if (auto* c = root.GetComponent<DifficultyMatchController>())
    {
        c->SetDifficulty(3);
        c->SetExpiryTime(std::string("1d 5h"));
    }
}

// Builds the panel and binds the label, counters and two hint lines. Unlike the picker it calls
// nothing on the controller; the content arrives with Setup, as in FillMatchFound.
void BuildMatchFoundPanel(GameObject& root)
{
    Node panel = Node::Of(root);
    panel.Card();
    panel.Child("Title")
        .Place(Kit::Place::Top, {820, 80}, {0, -30})
        .Term("Challenges/Text/MatchFound", Theme::Type::Heading)
        .BestFit();
    auto* c = root.AddComponent<MatchFoundController>();
    c->m_Label = panel.Child("Label")
                     .Place(Kit::Place::Top, {820, 64}, {0, -120})
                     .Literal("", Theme::Type::Body)
                     .BestFit()
                     .label();
    c->m_Counters = CounterRow(panel, "Counters", {0, -200}, 5).object();
    c->m_EnabledCounter = Sprites::Load(std::string(kCounterOn));
    c->m_DisabledCounter = Sprites::Load(std::string(kCounterOff));
    // Makes one hint line and returns its value text with both marks. Text and marks must agree,
    // so the line starts with the translated "off" word and only the Off mark visible.
    auto hint = [&](const std::string& name, const std::string& term, float y)
    {
        Node row = panel.Child(name);
        row.Place(Kit::Place::Top, {760, 80}, {0, y});
        row.Child("Name")
            .Place(Kit::Place::Left, {460, 70}, {0, 0})
            .Term(term, Theme::Type::Body, TextAnchor::MiddleLeft)
            .BestFit();
        Text* value =
            row.Child("Value")
                .Place(Kit::Place::Right, {150, 70}, {-80, 0})
                .Literal(Strings::ToUpper(Localisation::Translate("Match/Text/Off")), Theme::Type::Body)
                .label();
        Node on = Mark(row, "On", "HintOn", {64, 64}, Kit::Place::Right, {0, 0});
        Node off = Mark(row, "Off", "HintOff", {64, 64}, Kit::Place::Right, {0, 0});
        on.Active(false);
        return std::tuple{value, on.object(), off.object()};
    };
    auto [nv, non, noff] = hint("AutoNotes", "Challenges/Text/AutoNotes", -310);
    auto [sv, son, soff] = hint("SecondChance", "Challenges/Text/SecondChance", -400);
    c->m_AutonotesLabel = nv;
    c->m_AutonotesOn = non;
    c->m_AutonotesOff = noff;
    c->m_SecondChanceLabel = sv;
    c->m_SecondChanceOn = son;
    c->m_SecondChanceOff = soff;
}

// Adds two components to one root: MatchBar holds the bars and the won counts, and MatchSummary
// holds a pointer to that bar. Both are bound to the same total label.
void BuildMatchBar(GameObject& root)
{
    Node panel = Node::Of(root);
    panel.Card();
    auto* summary = root.AddComponent<MatchSummary>();
    panel.Child("MatchesCaption")
        .Place(Kit::Place::Top, {400, 56}, {-180, -24})
        .Term("Challenges/Text/Matches", Theme::Type::Caption, TextAnchor::MiddleRight)
        .BestFit();
    Text* total = panel.Child("NumMatches")
                      .Place(Kit::Place::Top, {200, 56}, {130, -24})
                      .Literal("0", Theme::Type::Body, TextAnchor::MiddleLeft)
                      .label();
    Node track = panel.Child("Track");
    track.Place(Kit::Place::Top, {800, 64}, {0, -100}).Sprite(Path("Bar"));
    // Both bars span the track, grown from opposite ends: at their shares
    // (summing to 1) they meet.
    Node player = track.Child("PlayerBar");
    player.Fill(8).Pivot({0, 0.5f}).Block(Theme::Palette::Positive);
    Node opponent = track.Child("OpponentBar");
    opponent.Fill(8).Pivot({1, 0.5f}).Block(Theme::Palette::Negative);
    // A new pivot moves the rectangle: put both back over the track.
    for (Node* n : {&player, &opponent})
    {
        n->rect()->SetOffsetMin({8, 8});
        n->rect()->SetOffsetMax({-8, -8});
    }
    auto* bar = root.AddComponent<MatchBar>();
    // Scales the bar's growing time; FillMatchBar sets it to 0 to skip the growth.
    bar->m_DurationScale = 0.8f;
    // The bar component gets the transforms, not the images, because growth is done by scaling
    // about the pivots set above.
    bar->m_PlayerBar = player.object()->transform();
    bar->m_OpponentBar = opponent.object()->transform();
    bar->m_NumMatches = total;
    bar->m_PlayerMatchWon = panel.Child("PlayerWon")
                                .Place(Kit::Place::Bottom, {300, 56}, {-250, 20})
                                .Literal("0", Theme::Type::Heading)
                                .BestFit()
                                .label();
    bar->m_OpponentMatchWon = panel.Child("OpponentWon")
                                  .Place(Kit::Place::Bottom, {300, 56}, {250, 20})
                                  .Literal("0", Theme::Type::Heading)
                                  .BestFit()
                                  .label();
    panel.Child("WonCaption")
        .Place(Kit::Place::Bottom, {300, 56}, {0, 20})
        .Term("Challenges/Text/MatchesWon", Theme::Type::Caption)
        .BestFit();
    // Called once the bars and labels are bound, so the widget starts from a cleared state.
    bar->Reset();
    summary->m_NumMatches = total;
    summary->m_MatchBar = bar;
}

void FillMatchBar(GameObject& root)
{
    if (auto* s = root.GetComponent<MatchSummary>())
        s->UpdateMatches(7, 57);
    if (auto* bar = root.GetComponent<MatchBar>())
    {
        // The gallery takes one picture: show the bars grown.
        bar->m_DurationScale = 0;
        // The scale must be 0 before this call, as the builder leaves it at 0.8 and the bars would
        // still be growing when the picture is taken.
        bar->SetValue(57);
    }
}

// ---- limit popups ----

template <class PopupClass>
void BuildLimitPopup(GameObject& root, BasePopup::PopupType type, const std::string& titleTerm,
                     const std::string& bodyTerm)
{
    // Common layout of the three limit popups, which differ only in component class, type and
    // texts. PopupClass must offer SetPopupType, HookConfirm and the three fields set below; a
    // class without them does not compile.
    Node popup = Node::Of(root);
    popup.Fill();
    popup.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Node panel = popup.Child("Panel");
    // Fixed size in the middle, while the scrim above covers the whole popup. Down the panel, the
    // mascot ends at 300, the title at 420, the line at 460 and the body at 780, which leaves the
    // rest for the button.
    panel.Place(Kit::Place::Centre, {920, 1000}).PopupFrame();
    Node mascot = panel.Child("MrLandora");
    mascot.Place(Kit::Place::Top, {260, 260}, {0, -40}).Sprite(Art::MascotPath("Think")).PreserveAspect();
    panel.Child("Title")
        .Place(Kit::Place::Top, {800, 100}, {0, -320})
        .Term(titleTerm, Theme::Type::Heading)
        .BestFit();
    Node line = panel.Child("Line");
    line.Place(Kit::Place::Top, {600, 24}, {0, -436}).Sprite(Path("Line"));
    panel.Child("Body")
        .Place(Kit::Place::Top, {780, 300}, {0, -480})
        .Term(bodyTerm, Theme::Type::Body)
        .Wrap();
    Node confirm = panel.Child("Confirm");
    confirm.Place(Kit::Place::Bottom, Theme::Size::Button, {0, 70})
        .ColourButton(Theme::ButtonColour::Red, "Challenges/Button/OK");
    // The label is not created in this function, so the lookup may come back invalid; the fitting
    // is then skipped.
    if (Node label = confirm.Find("Label"); label.valid())
        label.BestFit();

    auto* p = root.AddComponent<PopupClass>();
    p->SetPopupType(type);
    p->m_ConfirmButton = confirm.Get<Platform::Button>();
    // A static_cast makes no check at run time, so both nodes have to carry a RectTransform.
    p->m_Line = static_cast<RectTransform*>(line.rect());
    p->m_MrLandora = static_cast<RectTransform*>(mascot.rect());
    // Comes last, because the button to hook has to be stored first.
    p->HookConfirm();
}

// ---- samples ----

std::shared_ptr<User> SampleUser(const std::string& name)
{
    // Only the display name is set; the samples use nothing else from the user.
    auto user = std::make_shared<User>();
    user->SetDisplayName(name);
    return user;
}
} // namespace

void FillPanelWon(GameObject& panel)
{
    // Without a Results on the panel the fill does nothing, so it can be called on any object. The
    // other two panel fills do the same.
    auto* r = panel.GetComponent<Results>();
    if (!r)
        return;
    r->SetPlayerName("Alexandrina Victoria");
    r->SetPlayerLevel(12);
    r->SetDifficulty(Global::GetDifficultyName(2, true));
    r->SetLabelChallengeScore(0);
    // Written straight to the label after the setter, so that 4210 replaces whatever the setter
    // put there for 0.
    r->m_Score->SetText("4210");
    r->SetLabelChallengeTime(754000);
    // The value as the count ends (a picture is taken at once).
    r->ToggleCompletionCheck(0.95f);
    // Only the full build binds this label, hence the check.
    if (r->m_Completion)
        r->m_Completion->SetText("95%");
    r->SetWinStreak(3);
    r->SetHelpUsed(1);
    r->SetAutonotes(true);
    r->SetSecondChance(false);
    r->SetBestTrophy(Sprites::Load(Art::IconPath("TrophyGold")));
    r->SetWinStatus(1);
}

void FillPanelWaiting(GameObject& panel)
{
    auto* r = panel.GetComponent<Results>();
    if (!r)
        return;
    // Clear has to come first, or it would wipe the values set below. It also takes the picture to
    // show.
    r->Clear(Sprites::Load(std::string(Art::RandomAvatar)));
    r->SetPlayerName("Bartholomew");
    r->SetPlayerLevel(-1);
    r->SetDifficulty(Global::GetDifficultyName(2, true));
    r->SetLabelBestScore(Global::GetDifficultyName(2, true), 0);
    r->SetLabelBestTime(Global::GetDifficultyName(2, true), 0);
    r->SetAutonotes(false);
    r->SetSecondChance(true);
    r->SetWinStatus(-2);
}

void FillPanelComplete(GameObject& panel)
{
    auto* r = panel.GetComponent<Results>();
    if (!r)
        return;
    r->SetPlayerName("Chiara");
    r->SetPlayerLevel(30);
    r->SetDifficulty(Global::GetDifficultyName(4, true));
    // The caption is passed in ready translated and in upper case, together with the score.
    r->SetBestScore(Strings::ToUpper(Localisation::Translate("Leaderboards/Text/Score")), 9870, false);
    r->SetLabelCompletionTime(3723000);
    r->SetLabelCompletionBonus();
    r->SetWinStreak(0);
    r->SetHelpUsed(0);
    r->SetAutonotes(true);
    r->SetSecondChance(true);
    r->SetWinStatus(0);
}

void FillStats(GameObject& stats)
{
    auto* s = stats.GetComponent<StatsController>();
    if (!s)
        return;
    // Empties the tables first, so filling twice does not leave the rows of the first run behind.
    s->ClearStats();
    s->SetLabels("Alexandrina Victoria", "Bartholomew Featherstonehaugh");
    s->SetAvatars(Sprites::Load(std::string(Art::DefaultAvatar)),
                  Sprites::Load(std::string(Art::RandomAvatar)));
    auto player = SampleUser("Alexandrina Victoria");
    auto opponent = SampleUser("Bartholomew Featherstonehaugh");
    // One row for each outcome: the player ahead, the opponent ahead, and a draw at 2800. The
    // loop's count of 3 has to match the length of both arrays.
    const std::int64_t scores[][2] = {{4210, 3900}, {3100, 3650}, {2800, 2800}};
    const int difficulties[] = {2, 3, 0};
    for (int i = 0; i < 3; ++i)
    {
        // Made anew on each pass, because the tables receive shared pointers; reusing one object
        // would make all rows show the last values. The two users never change, so the entries
        // share them.
        auto best = std::make_shared<BestScoresTableEntry>();
        best->player = player;
        best->opponent = opponent;
        best->playerScore = scores[i][0];
        best->opponentScore = scores[i][1];
        best->difficulty = difficulties[i];
        // The day falls with i, giving 5, 4 and 3 March. FromCivil may return no value, and a
        // default DateTime then stands in.
        best->date = DateTime::FromCivil(2024, 3, 5 - i).value_or(DateTime{});
        s->AddScoreTableEntry(best);
        auto latest = std::make_shared<LastestScoresTableEntry>();
        latest->playerScore = scores[i][0];
        latest->opponentScore = scores[i][1];
        latest->difficulty = difficulties[i];
        latest->date = best->date;
        s->AddResultsTableEntry(latest);
    }
}

void FillMatchFound(GameObject& panel)
{
    auto* c = panel.GetComponent<MatchFoundController>();
    if (!c)
        return;
    // Setup reads from a whole challenge, so a small one is put together: a puzzle for the
    // difficulty and a game for the hints. The list holds an AutoNotes hint only, so the two hint
    // lines get different input.
    auto match = std::make_shared<Challenge>();
    auto puzzle = std::make_shared<Data::Puzzle>();
    puzzle->SetDifficulty(3);
    match->SetPuzzle(puzzle);
    auto game = std::make_shared<Game>();
    game->SetGameHints(
        std::make_shared<HintList>(HintList{Data::Hint(Data::Hint::EHintType::AutoNotes, true, 3)}));
    match->SetGame(game);
    c->Setup(match);
}

// Registers every template of this namespace with the engine. An entry gives the name, the kind,
// for most a size, and a list of named sample fills, followed by the builder.
void Register(Engine& engine)
{
    using Kit::RegisterTemplate;
    using Kit::TemplateKind;
    RegisterTemplate(
        engine,
        {std::string(kResultsPanel),
         TemplateKind::Widget,
         {kPanelWidth, kPanelHeight},
         {{"won", FillPanelWon}, {"waiting", FillPanelWaiting}, {"complete", FillPanelComplete}}},
        BuildFullPanel);
    // Uses its own short fill, because the fills of the full panel touch parts that BuildBarePanel
    // does not create.
    RegisterTemplate(engine,
                     {std::string(kResultsPanelBare),
                      TemplateKind::Widget,
                      {kPanelWidth, 620},
                      {{"filled",
                        [](GameObject& g)
                        {
                            if (auto* r = g.GetComponent<Results>())
                            {
                                r->SetPlayerName("Chiara");
                                r->SetPlayerLevel(7);
                                r->SetDifficulty(Global::GetDifficultyName(1, true));
                                r->SetLabelChallengeScore(2500);
                                r->SetLabelChallengeTime(0);
                            }
                        }}}},
                     BuildBarePanel);
    RegisterTemplate(engine,
                     {std::string(kScoreRow),
                      TemplateKind::Row,
                      {kTableWidth, kRowHeight},
                      {{"best",
                        [](GameObject& g)
                        {
                            // The entry is built on the stack and copied into a std::any as the
                            // row's single value, whereas FillStats passes shared pointers to the
                            // controller.
                            BestScoresTableEntry e;
                            e.player = SampleUser("Alexandrina Victoria");
                            e.opponent = SampleUser("Bartholomew");
                            e.playerScore = 4210;
                            e.opponentScore = 3900;
                            e.difficulty = 4;
                            e.date = DateTime::FromCivil(2024, 3, 5).value_or(DateTime{});
                            // Relies on BuildScoreRow having added the component to this root; the
                            // two row fills below depend on their builders in the same way.
                            g.GetComponent<ScoreTableEntry>()->SetData({std::any(e)});
                        }}}},
                     BuildScoreRow);
    RegisterTemplate(engine,
                     {std::string(kResultsRow),
                      TemplateKind::Row,
                      {kTableWidth, kRowHeight},
                      {{"won",
                        [](GameObject& g)
                        {
                            g.GetComponent<ResultsTableEntry>()->SetData(
                                {std::string("4210"), std::string("3900"), Global::GetDifficultyName(2, true),
                                 std::string("05 Mar 2024")});
                        }}}},
                     BuildResultsRow);
    RegisterTemplate(
        engine,
        {std::string(kPracticeRow),
         TemplateKind::Row,
         {kTableWidth, kRowHeight},
         {{"filled",
           [](GameObject& g)
           {
               // The explicit types matter: a bare 4210 would be an int and a bare text a
               // character pointer, not the 64-bit number and string passed here.
               g.GetComponent<PracticeScoreTableEntry>()->SetData(
                   {std::string("05 Mar 2024"), Global::GetDifficultyName(3, true), std::int64_t{4210}});
           }}}},
        BuildPracticeRow);
    RegisterTemplate(engine,
                     {std::string(kStatsPanel), TemplateKind::Widget, {1000, 1400}, {{"filled", FillStats}}},
                     BuildStatsPanel);
    RegisterTemplate(
        engine,
        {std::string(kPracticeRanking), TemplateKind::Widget, {1000, 580}, {{"filled", FillPracticeRanking}}},
        BuildPracticeRanking);
    // Has no named fill; the builder itself sets a default difficulty and runs Init.
    RegisterTemplate(engine, {std::string(kDifficultyPicker), TemplateKind::Widget, {900, 300}},
                     BuildDifficultyPicker);
    RegisterTemplate(
        engine,
        {std::string(kDifficultyMatch), TemplateKind::Widget, {700, 240}, {{"tough", FillDifficultyMatch}}},
        BuildDifficultyMatch);
    RegisterTemplate(
        engine,
        {std::string(kMatchFoundPanel), TemplateKind::Widget, {900, 520}, {{"notes", FillMatchFound}}},
        BuildMatchFoundPanel);
    RegisterTemplate(engine,
                     {std::string(kMatchBar), TemplateKind::Widget, {900, 280}, {{"filled", FillMatchBar}}},
                     BuildMatchBar);
    // The popups are registered without a size or fills, as BuildLimitPopup stretches the root
    // over its parent and sets its texts by term. Each lambda only supplies the class, type and
    // terms, since a builder receives nothing but the root.
    RegisterTemplate(engine, {std::string(kMaxActiveMatchesPopup), TemplateKind::Popup},
                     [](GameObject& root)
                     {
                         BuildLimitPopup<MaxActiveMatchesPopup>(
                             root, BasePopup::PopupType::MAX_ACTIVE_MATCHES,
                             "Challenges/Text/MaxActiveMatchesTitle", "Challenges/Text/MaxActiveMatchesBody");
                     });
    RegisterTemplate(engine, {std::string(kMaxInvitesOppPopup), TemplateKind::Popup},
                     [](GameObject& root)
                     {
                         BuildLimitPopup<MaxInvitesOppPopup>(root, BasePopup::PopupType::MAX_INVITES_OPP,
                                                             "Challenges/Text/MaxInvitesOppTitle",
                                                             "Challenges/Text/MaxInvitesOppBody");
                     });
    RegisterTemplate(engine, {std::string(kMaxInvitesPopup), TemplateKind::Popup},
                     [](GameObject& root)
                     {
                         BuildLimitPopup<MaxInvitesPopup>(root, BasePopup::PopupType::MAX_INVITES,
                                                          "Challenges/Text/MaxInvitesTitle",
                                                          "Challenges/Text/MaxInvitesBody");
                     });
}

} // namespace Sudoku::ChallengeTemplates
