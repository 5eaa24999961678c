// The template of the match screen: the title and Back button, the eight
// result panels, the statistics panel, the difficulty picker, the two hint
// switches, the practice ranking and the action buttons, sorted into the
// thirteen state groups of ResultsScreen.

#include "challenges/ChallengeTemplates.h"
#include "challenges/DifficultyPickers.h"
#include "challenges/ResultsScreen.h"
#include "challenges/ScoreTables.h"
#include "foundation/Global.h"
#include "platform/motion/Animator.h"
#include "platform/motion/AnimatorController.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UI.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/settings/ToggleScript.h"

namespace Sudoku::MatchScreen
{

using namespace Platform;
using Kit::Node;

namespace
{
constexpr float kBodyTop = -230;

// Makes one result panel from the shared template and returns its Results component, or null when
// the template can't be instantiated. Callers store the null as it is; the grouping and hiding
// code further down copes with it.
Results* Panel(Node parent, const std::string& name, Kit::Place at, Vec2 offset, float scale)
{
    GameObject* o =
        Engine::Current().Instantiate(std::string(ChallengeTemplates::kResultsPanel), parent.object());
    if (!o)
        return nullptr;
    o->SetName(name);
    Node n = Node::Of(*o);
    n.Place(at, {560, 1040}, offset);
    // The panel is shrunk by its scale, not its size, so its inner layout still works with 560 x
    // 1040. At 0.9 it covers 504 units of width, and a pair takes 1008 of the template's 1080.
    o->transform()->SetLocalScale({scale, scale, 1});
    return o->GetComponent<Results>();
}

// Makes a button of the bottom bar. The x offset counts from the bar's centre: the buttons here
// use 0 when alone and -220 or 220 for the left and right places.
Node Button(Node parent, const std::string& name, Theme::ButtonColour colour, const std::string& term,
            Vec2 offset, std::function<void()> tap)
{
    Node b = parent.Child(name);
    b.Place(Kit::Place::Bottom, Theme::Size::SmallButton, offset).ColourButton(colour, term, std::move(tap));
    return b;
}

// A hint choice: the sliding switch (its background tints on / off, its
// knob slides), with its caption to its left. The switch node is the tap
// target; the caption and the switch's parts take no taps.
ToggleScript* Switch(Node parent, const std::string& name, const std::string& term, Vec2 offset)
{
    constexpr Vec2 kSwitchSize = {200, 100};
    constexpr float kCaptionWidth = 230;
    Node s = parent.Child(name);
    // The clear block gives the switch node a surface of its own that can be tapped without being
    // seen.
    s.Place(Kit::Place::Bottom, kSwitchSize, offset).Block(Color::clear());
    Node background = s.Child("Background");
    background.Fill().Sprite("UI/Settings/SwitchTrack");
    // A sliced image stretches only its middle, so the ends of the track keep their shape at 200 x
    // 100.
    if (Image* image = background.image())
        image->SetType(Image::Type::Sliced);
    Node knob = s.Child("Knob");
    knob.Place(Kit::Place::Centre, {88, 88}).Sprite("UI/Settings/SwitchKnob").PreserveAspect();
    // The search also returns the switch node's own image, which has to stay a tap target, so that
    // one is left out. A background or knob that took taps would catch them in front of the node
    // that has the handler.
    for (Image* image : s.object()->GetComponentsInChildren<Image>(true))
        if (image->gameObject() != s.object())
            image->SetRaycastTarget(false);
    // The offset is the caption's own width plus a gap: -230 - 10 = -240 from the switch's left
    // edge, which leaves 10 units between the caption's end and the switch.
    s.Child("Caption")
        .Place(Kit::Place::Left, {kCaptionWidth, kSwitchSize.y}, {-kCaptionWidth - 10, 0})
        .Term(term, Theme::Type::Body, TextAnchor::MiddleLeft)
        .Wrap(false)
        .BestFit();
    // Colours and parts are handed over before the first SetState, so they are in place when the
    // switch is put in its starting state, which is on.
    auto* toggle = s.object()->AddComponent<ToggleScript>();
    toggle->SetToggleName(name);
    toggle->SetColours(Theme::Palette::Positive, Theme::Palette::SurfaceAlt);
    toggle->SetParts(knob.rect(), background.image());
    toggle->SetState(true);
    // The tap handler holds a Ref and looks the toggle up at each tap, so a tap that comes after
    // the toggle is gone does nothing.
    Ref<ToggleScript> self(toggle);
    s.OnTap(
        [self]
        {
            if (ToggleScript* t = self.get())
                t->Toggle();
        });
    return toggle;
}
} // namespace

// The result animation's state machine: "Init", and one state for each
// result code 1-4 of the integer "GameResult" (0 returns to "Init").
std::shared_ptr<const AnimatorController> ResultAnimation()
{
    // Built on the first call and then shared by each screen that asks for it. It is handed out as
    // const because a change would show in all of them.
    static const std::shared_ptr<const AnimatorController> controller = []
    {
        auto c = std::make_shared<AnimatorController>();
        c->name = "ResultsScreen";
        c->AddParameter("GameResult", AnimatorParameterType::Int);
        auto& layer = c->AddLayer("Base");
        layer.AddState("Init");
        // Result states are linked only to "Init", not to each other. With GameResult at 1 the
        // machine goes to "Result1"; setting it to 2 from there moves nothing, so the value has to
        // go back to 0 before another result can play.
        for (int code = 1; code <= 4; ++code)
        {
            const std::string state = "Result" + std::to_string(code);
            layer.AddState(state);
            layer.FindState("Init")->AddTransition(state).Equals("GameResult", code);
            layer.FindState(state)->AddTransition("Init").Equals("GameResult", 0);
        }
        return c;
    }();
    return controller;
}

// Builds the whole screen under root and gathers what ResultsScreen needs in the local parts. The
// component is added first because the tap handlers are bound to it while the tree grows; it
// receives parts only at the end, after the state groups are filled from the finished elements.
void BuildResultsScreen(GameObject& root)
{
    Node screen = Node::Screen(root);
    root.AddComponent<Animator>()->SetController(ResultAnimation());
    auto* rs = root.AddComponent<ResultsScreen>();
    rs->SetPanel(&root);
    ResultsScreen::Parts parts;

    parts.screenTitle = screen.Child("Title")
                            .Place(Kit::Place::Top, {760, 130}, {0, -50})
                            .Literal("", Theme::Type::Title)
                            .BestFit()
                            .label();
    // Icons take no taps themselves: the button is their parent.
    Node back = screen.Child("Back");
    back.Place(Kit::Place::TopLeft, Theme::Size::IconButton, {30, -45})
        .OnTap(Kit::Call(rs, &ResultsScreen::OnBackClicked));
    back.Child("Icon").Fill().Icon("Back");

    Node body = screen.Child("Body");
    // The 200 matches the height of the "Buttons" strip made further down, so the body ends where
    // the strip begins. Change the two together.
    body.Fill(0, 0, 0, 200);

    // Panels: a single one centred, pairs side by side.
    parts.practiceStartResults = Panel(body, "PracticeStartPanel", Kit::Place::Top, {0, -20}, 0.9f);
    // The smaller scale leaves room for the ranking: 1040 x 0.7 = 728 units from 10 below the top
    // ends at 738, just above the ranking frame, which starts at 760.
    parts.practiceEndResults = Panel(body, "PracticeEndPanel", Kit::Place::Top, {0, -10}, 0.7f);
    // The three player and opponent pairs from here on stand in the same two places. They don't
    // collide because no state group holds more than one pair.
    parts.challengePlayerResults = Panel(body, "ChallengePlayer", Kit::Place::TopLeft, {20, -20}, 0.9f);
    parts.challengeOpponentResults = Panel(body, "ChallengeOpponent", Kit::Place::TopRight, {-20, -20}, 0.9f);
    parts.challengeInProgressPlayerResults =
        Panel(body, "InProgressPlayer", Kit::Place::TopLeft, {20, -20}, 0.9f);
    parts.challengeInProgressOpponentResults =
        Panel(body, "InProgressOpponent", Kit::Place::TopRight, {-20, -20}, 0.9f);
    parts.challengeEndPlayerResults = Panel(body, "EndPlayer", Kit::Place::TopLeft, {20, -20}, 0.9f);
    parts.challengeEndOpponentResults = Panel(body, "EndOpponent", Kit::Place::TopRight, {-20, -20}, 0.9f);

    GameObject* stats =
        Engine::Current().Instantiate(std::string(ChallengeTemplates::kStatsPanel), body.object());
    // When the template can't be instantiated, statsController stays unset and the statistics
    // group further down gets a null entry.
    if (stats)
    {
        stats->SetName("Stats");
        Node::Of(*stats).Place(Kit::Place::Top, {1000, 1400}, {0, -20});
        parts.statsController = stats->GetComponent<StatsController>();
    }

    GameObject* picker =
        Engine::Current().Instantiate(std::string(ChallengeTemplates::kDifficultyPicker), body.object());
    if (picker)
    {
        picker->SetName("Picker");
        Node::Of(*picker).Place(Kit::Place::Bottom, {900, 300}, {0, 420});
        parts.bottomDiffCtrl = picker->GetComponent<DifficultyController>();
    }
    // Each switch sits at the right end of its half, its caption before it.
    parts.autoNotesOn = Switch(body, "AutoNotesSwitch", "Match/Text/AutoNotes", {-110, 260});
    parts.secondChangeToggle = Switch(body, "SecondChanceSwitch", "Match/Text/SecondChance", {350, 260});

    // A match's difficulty and the marks of hints its game has switched off.
    Node info = body.Child("MatchInfo");
    // The card covers 300 to 450 units above the body's bottom, the switches 260 to 360 and the
    // picker 420 to 720. They would overlap, so no state group combines the card with the switches
    // or the picker.
    info.Place(Kit::Place::Bottom, {1000, 150}, {0, 300}).Card();
    parts.difficultyLabel = info.Child("Difficulty")
                                .Place(Kit::Place::Left, {300, 110}, {24, 0})
                                .Literal("", Theme::Type::Heading, TextAnchor::MiddleLeft)
                                .BestFit()
                                .label();
    // Makes one mark, an icon with its caption, and returns its object so that it can be shown by
    // itself. The x values lay the marks out after the difficulty label: the label covers 24 to
    // 324, the first mark 340 to 660 and the second 670 to 990, inside the card's 1000.
    auto mark = [&info](const std::string& name, const std::string& icon, const std::string& term, float x)
    {
        Node m = info.Child(name);
        m.Place(Kit::Place::Left, {320, 110}, {x, 0});
        m.Child("Icon").Place(Kit::Place::Left, {72, 72}, {0, 0}).Icon(icon, Theme::Palette::MutedText);
        m.Child("Caption")
            .Place(Kit::Place::Left, {236, 110}, {84, 0})
            .Term(term, Theme::Type::Caption, TextAnchor::MiddleLeft)
            .BestFit();
        // A mark starts hidden within the card, so showing the card alone doesn't claim that a
        // hint is off.
        m.Active(false);
        return m.object();
    };
    parts.autoNotesOffObj = mark("AutoNotesOff", "Notes", "Match/Text/AutoNotesOff", 340);
    parts.secondChanceOffObj = mark("SecondChanceOff", "Undo", "Match/Text/SecondChanceOff", 670);

    // The practice ranking: a frame holding the rows' container.
    Node frame = body.Child("RankingFrame");
    frame.Place(Kit::Place::Top, {1000, 720}, {0, -760}).Card();
    frame.Child("Heading")
        .Place(Kit::Place::Top, {900, 64}, {0, -14})
        .Term("Match/Text/Ranking", Theme::Type::Heading)
        .BestFit();
    // "Header" and "Line" are the first two children of this container, and score rows come after
    // them. The practice-end sample counts on that number, so a third fixed child here would make
    // it think that rows are already present.
    Node rows = frame.Child("Rows");
    rows.Place(Kit::Place::Top, {960, 620}, {0, -84}).Column(2);
    Node header = rows.Child("Header");
    header.Size({960, 70});
    // The column arranges its children by their preferred sizes, so the header states its size
    // here as well as on its rectangle.
    auto* headerLayout = header.object()->AddComponent<LayoutElement>();
    headerLayout->SetPreferredWidth(960);
    headerLayout->SetPreferredHeight(70);
    // The three captions share the header's 960 units: the date covers 10 to 310, the difficulty
    // 320 to 650 and the score 660 to 950. The rows come from a separate template, so moving a
    // caption here doesn't move their columns.
    header.Child("Date")
        .Place(Kit::Place::Left, {300, 64}, {10, 0})
        .Term("Match/Text/Date", Theme::Type::Caption)
        .BestFit();
    header.Child("Difficulty")
        .Place(Kit::Place::Left, {330, 64}, {320, 0})
        .Term("Match/Text/Difficulty", Theme::Type::Caption)
        .BestFit();
    header.Child("Score")
        .Place(Kit::Place::Left, {290, 64}, {660, 0})
        .Term("Match/Text/Score", Theme::Type::Caption)
        .BestFit();
    Node line = rows.Child("Line");
    line.Size({900, 16}).Sprite("UI/Challenges/Line");
    auto* lineLayout = line.object()->AddComponent<LayoutElement>();
    lineLayout->SetPreferredWidth(900);
    lineLayout->SetPreferredHeight(16);
    // The separator stays hidden until there are rows to separate; the practice-end sample turns
    // it on after adding its own.
    line.Active(false);
    // Rows are not built here: the screen gets the container and the template's name, and a row is
    // instantiated from that name under the container.
    parts.practiceScoreTableParent = rows.object();
    parts.practiceScoreTableEntryTemplate = std::string(ChallengeTemplates::kPracticeRow);

    // Buttons along the bottom.
    Node bar = screen.Child("Buttons");
    bar.Strip(Kit::Edge::Bottom, 200);
    // Practice, Resume, Find match, Friend match and the practice result's Main menu share the
    // spot {0, 40}. Each state group further down holds at most one of these five; keep it so when
    // adding a button to a group.
    auto practice = Button(bar, "PracticeButton", Theme::ButtonColour::Red, "Match/Button/Practice", {0, 40},
                           Kit::Call(rs, &ResultsScreen::OnClickPracticeButton));
    auto resume = Button(bar, "ResumeButton", Theme::ButtonColour::Red, "Match/Button/Resume", {0, 40},
                         Kit::Call(rs, &ResultsScreen::OnClickResumeButton));
    auto play = Button(bar, "PlayButton", Theme::ButtonColour::Red, "Match/Button/Play", {220, 40},
                       Kit::Call(rs, &ResultsScreen::OnClickPlayButton));
    auto find = Button(bar, "FindMatchButton", Theme::ButtonColour::Red, "Match/Button/FindMatch", {0, 40},
                       Kit::Call(rs, &ResultsScreen::OnClickFindMatchButton));
    auto friendMatch = Button(bar, "FriendMatchButton", Theme::ButtonColour::Red, "Match/Button/FriendMatch",
                              {0, 40}, Kit::Call(rs, &ResultsScreen::OnClickFriendMatchButton));
    auto statsButton = Button(bar, "StatsButton", Theme::ButtonColour::Blue, "Match/Button/Stats", {-220, 40},
                              Kit::Call(rs, &ResultsScreen::OnClickStatsButton));
    auto rematch = Button(bar, "RematchButton", Theme::ButtonColour::Yellow, "Match/Button/Rematch",
                          {220, 40}, Kit::Call(rs, &ResultsScreen::OnClickRematchButton));
    auto mainMenu = Button(bar, "MainMenuButton", Theme::ButtonColour::Black, "Match/Button/MainMenu",
                           {220, 40}, Kit::Call(rs, &ResultsScreen::OnClickMainMenu));
    // The practice result has Main menu alone, centred.
    auto practiceMenu =
        Button(bar, "PracticeMainMenuButton", Theme::ButtonColour::Black, "Match/Button/MainMenu", {0, 40},
               Kit::Call(rs, &ResultsScreen::OnClickMainMenu));
    // The state groups list this container and not the button in it, so showing or hiding the
    // container takes the button along.
    Node nudgeBox = bar.Child("NudgeButtonContainer");
    nudgeBox.Place(Kit::Place::Bottom, Theme::Size::SmallButton, {220, 40});
    nudgeBox.Child("Nudge").Fill().ColourButton(Theme::ButtonColour::Yellow, "Match/Button/Nudge",
                                                Kit::Call(rs, &ResultsScreen::OnClickNudgeButton));
    Node help = screen.Child("RightIconContainer");
    help.Place(Kit::Place::TopRight, Theme::Size::IconButton, {-30, -45})
        .Icon("Help")
        .OnTap(Kit::Call(rs, &ResultsScreen::ShowSetupInfo));
    parts.mainMenuButton = mainMenu.object();
    parts.rematchButton = rematch.object();

    // Added after the screen's other children, so it lies over them. While active it dims the
    // screen and catches the taps meant for what is below; it starts inactive.
    Node block = screen.Child("BlockPanel");
    block.Fill().Block(Color(0, 0, 0, 0.3f));
    block.Active(false);
    parts.blockPanel = block.object();

    auto obj = [](Node n) { return Ref<GameObject>(n.object()); };
    // Takes a component that may be null and then gives a null Ref. A panel that couldn't be made
    // thus becomes an empty entry in its groups instead of a crash here.
    auto ref = [](auto* c) { return Ref<GameObject>(c ? c->gameObject() : nullptr); };
    Ref<GameObject> pickerObj = picker, statsObj = stats, infoObj = help.object(), matchInfo = info.object();
    Ref<GameObject> switches[] = {ref(parts.autoNotesOn.get()), ref(parts.secondChangeToggle.get())};
    auto pair = [&](Results* a, Results* b) { return std::vector{ref(a), ref(b)}; };
    // The first list is taken by value, so endPair and challengePair stay unchanged and can start
    // several groups.
    auto join = [](std::vector<Ref<GameObject>> a, std::initializer_list<Ref<GameObject>> b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Each group lists what is visible in one state, and an element may be in several: the picker
    // serves practice, rematch, find match and friend match. An element missing from a group isn't
    // shown by that state, so a new one has to be added to each group that needs it.
    parts.practiceStateElements = {
        ref(parts.practiceStartResults.get()), pickerObj, switches[0], switches[1], obj(practice), infoObj};
    parts.practiceEndStateElements = {ref(parts.practiceEndResults.get()), frame.object(), obj(practiceMenu)};
    // Resuming uses the same panel as the practice result, but without the ranking frame, and with
    // Resume in place of Main menu.
    parts.practiceResumeStateElements = {ref(parts.practiceEndResults.get()), obj(resume)};
    parts.statsStateElements = {statsObj};
    auto challengePair = pair(parts.challengePlayerResults.get(), parts.challengeOpponentResults.get());
    auto endPair = pair(parts.challengeEndPlayerResults.get(), parts.challengeEndOpponentResults.get());
    parts.finishedStateElements = join(endPair, {obj(statsButton), obj(rematch), obj(mainMenu), matchInfo});
    // The two waiting groups have the same content, as have the challenge and new groups below,
    // but each state has its own list and can be changed alone.
    parts.waitingStateElements = join(endPair, {obj(statsButton), nudgeBox.object(), matchInfo});
    parts.waitingGameStateElements = join(endPair, {obj(statsButton), nudgeBox.object(), matchInfo});
    // A rematch is a new private match: its button creates one (Play would
    // enter the finished match's game again).
    parts.rematchStateElements = join(challengePair, {pickerObj, obj(friendMatch)});
    parts.challengeStateElements = join(challengePair, {obj(play), infoObj, matchInfo});
    parts.newStateElements = join(challengePair, {obj(play), infoObj, matchInfo});
    parts.inProgressStateElements = join(
        pair(parts.challengeInProgressPlayerResults.get(), parts.challengeInProgressOpponentResults.get()),
        {obj(resume), matchInfo});
    parts.findMatchStateElements =
        join(challengePair, {pickerObj, switches[0], switches[1], obj(find), infoObj});
    parts.friendsMatchStateElements = join(challengePair, {pickerObj, obj(friendMatch)});

    // Everything starts hidden; a show lays out the state's group.
    for (GameObject* o :
         {parts.practiceStartResults ? parts.practiceStartResults->gameObject() : nullptr,
          parts.practiceEndResults ? parts.practiceEndResults->gameObject() : nullptr, frame.object(),
          statsObj.get(), pickerObj.get(), switches[0].get(), switches[1].get(), practice.object(),
          resume.object(), play.object(), find.object(), friendMatch.object(), statsButton.object(),
          rematch.object(), mainMenu.object(), nudgeBox.object(), help.object(), info.object()})
        if (o)
            o->SetActive(false);
    // The match panels are reached through their pairs. An entry is null when its panel couldn't
    // be instantiated, hence the check.
    for (auto& g :
         {challengePair, endPair,
          pair(parts.challengeInProgressPlayerResults.get(), parts.challengeInProgressOpponentResults.get())})
        for (auto& o : g)
            if (o)
                o->SetActive(false);
    // The screen takes over parts here, so anything written to the local after this line would not
    // reach it.
    rs->SetParts(std::move(parts));
}

namespace
{
// Each sample gets the root of a built screen, finds its ResultsScreen and calls the usual Show
// with one state, so it goes through the same layout step as any other show.
void FillPracticeStartSample(GameObject& root)
{
    if (auto* rs = root.GetComponent<ResultsScreen>())
        rs->Show(std::make_shared<ResultsArgs>(ResultsState::PRACTICESTART));
}
void FillPracticeEndSample(GameObject& root)
{
    auto* rs = root.GetComponent<ResultsScreen>();
    if (!rs)
        return;
    rs->Show(std::make_shared<ResultsArgs>(ResultsState::PRACTICEEND));
    // Without a store the ranking is empty: sample rows show its look.
    GameObject* rows = rs->parts().practiceScoreTableParent.get();
    // Two children are the header and the line. More than two means that Show has already added
    // real rows, and sample rows must not be mixed with them.
    if (!rows || rows->transform()->childCount() > 2)
        return;
    const std::int64_t scores[] = {4210, 3880, 3105, 2950, 2400};
    // A row that can't be instantiated, or has no entry component, is passed over and the others
    // are still filled.
    for (int i = 0; i < 5; ++i)
        if (GameObject* row =
                Engine::Current().Instantiate(rs->parts().practiceScoreTableEntryTemplate, rows))
            if (auto* e = row->GetComponent<PracticeScoreTableEntry>())
            {
                e->SetColor(i % 2 == 0 ? Theme::Palette::Surface : Theme::Palette::SurfaceAlt);
                // The index runs from 0 to 4, so each row names a different difficulty.
                e->SetData({std::string("05 Mar 2024"), Global::GetDifficultyName(i % 5, true), scores[i]});
            }
    // With all five rows made, the children are header, line and five rows. Moving the line to
    // index 4 gives header, three rows, line, two rows, so it separates the third row from the
    // fourth.
    if (GameObject* line = rows->FindChild("Line"))
    {
        line->SetActive(true);
        line->transform()->SetSiblingIndex(4);
    }
}
// A match under way whose game has both hints switched off.
void FillInProgressSample(GameObject& root)
{
    auto* rs = root.GetComponent<ResultsScreen>();
    if (!rs)
        return;
    rs->Show(std::make_shared<ResultsArgs>(ResultsState::INPROGRESS));
    // Written after Show, so the sample's difficulty and marks stand whatever Show has put there.
    if (rs->parts().difficultyLabel)
        rs->parts().difficultyLabel->SetText(Global::GetDifficultyName(3, true));
    for (auto* mark : {rs->parts().autoNotesOffObj.get(), rs->parts().secondChanceOffObj.get()})
        if (mark)
            mark->SetActive(true);
}
} // namespace

// Registers the builder under the template's name with a 1080 x 1920 layout size, which the
// offsets in the builder are made for, and three samples that can be picked by name.
void Register(Engine& engine)
{
    Kit::RegisterTemplate(engine,
                          {std::string(kTemplate),
                           Kit::TemplateKind::Screen,
                           {1080, 1920},
                           {{"practice-start", FillPracticeStartSample},
                            {"practice-end", FillPracticeEndSample},
                            {"in-progress", FillInProgressSample}}},
                          BuildResultsScreen);
}

} // namespace Sudoku::MatchScreen
