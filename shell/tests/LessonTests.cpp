// The first-time lessons: seen flags, the chains and their continuation,
// the first-start spotlight on the virtual clock, and the older tutorial.
#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventNames.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "shell/lessons/FTUE.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "shell/tests/NavigationTestSupport.h"
#include "shell/tests/ShellTestSupport.h"

#include <gtest/gtest.h>

using namespace Sudoku;
using namespace Sudoku::Testing;
using Platform::GameObject;
using State = FTUELetsStart::EState;

namespace
{

class FakeCard : public IChampionshipCard
{
  public:
    // Inside this class State is the card's own enum, inherited from IChampionshipCard, and not
    // the alias for FTUELetsStart::EState declared at the top. The default NEW is the one card
    // state with which these tests expect ShowContent to be accepted.
    State state = State::NEW;
    Platform::RectTransform* button = nullptr;
    int enterClicks = 0;
    int built = 0;
    State championshipState() const override { return state; }
    Platform::RectTransform* enterButton() const override { return button; }
    GameObject* BuildEnterButtonLookalike(GameObject* parent) override
    {
        ++built;
        // The copy gets a Button but no handler here. A press on it reaches FTUE_EnterClicked only
        // if the lesson connects the two, so enterClicks proves that wiring.
        GameObject* g = Platform::CreateUIObject("EnterCopy", parent);
        g->AddComponent<Platform::Image>();
        g->AddComponent<Platform::Button>();
        return g;
    }
    void FTUE_EnterClicked() override { ++enterClicks; }
};

class Lessons : public ShellTest<>
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The seen flags live in the player profile, so each test gets a fresh one. A lesson
        // marked seen in one test would otherwise be refused in the next.
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
        m_Canvas = Platform::CreateCanvas("MainCanvas");
    }
    void TearDown() override
    {
        // Some derived tests install a fake controller that is a member of the fixture. The
        // pointer is withdrawn here, before that member is destroyed.
        IGameController::SetInstance(nullptr);
        GamePlayerProfile::ResetInstance();
        ShellTest::TearDown();
    }

    // The controller with every lesson but the ones left out; LetsStart is
    // the spotlight with its content.
    void Build(std::vector<ELesson> leftOut = {})
    {
        GameObject* root = Platform::CreateUIObject("FTUE", m_Canvas);
        for (size_t i = 0; i < FTUE::kLessonCount; ++i)
        {
            const auto lesson = static_cast<ELesson>(i);
            if (std::find(leftOut.begin(), leftOut.end(), lesson) != leftOut.end())
                continue;
            // The object name matters: the controller looks for children called "Lesson_" plus the
            // lesson's name, and a lesson left out by the caller becomes an empty slot.
            GameObject* g = Platform::CreateUIObject(std::string("Lesson_") + LessonName(lesson), root);
            GameObject* content = Platform::CreateUIObject("Content", g);
            if (lesson == ELesson::LetsStart)
            {
                // The content is a separate child so that the lesson can be active while its
                // content is hidden, as in the BlockMenu state. The other two parts stay null in
                // these tests.
                m_LetsStart = g->AddComponent<FTUELetsStart>();
                m_LetsStart->SetParts(nullptr, static_cast<Platform::RectTransform*>(content->transform()),
                                      nullptr);
            }
            else if (lesson != ELesson::Houses) // Houses: repaired at loading
                AddLessonScreen(*g, lesson);
            GameObject* ok = Platform::CreateUIObject("OK", content);
            ok->AddComponent<Platform::Image>();
            // Indexed by the lesson's enum value. The entry of a left-out lesson stays null, so a
            // test must not press it.
            m_OK[i] = ok->AddComponent<Platform::Button>();
        }
        // Added after all the children exist, because loading looks them up by name, hides them
        // and repairs a missing component.
        m_FTUE = root->AddComponent<FTUE>();
        m_FTUE->Init();
    }
    bool Shown(ELesson l) const
    {
        // An empty slot counts as not shown, so this can be asked about a lesson that was left
        // out.
        FTUEScreen* s = (*m_FTUE)[l];
        return s && s->gameObject()->activeSelf();
    }
    bool Seen(ELesson l) const { return m_FTUE->HasSeenLesson(l); }

    GameObject* m_Canvas = nullptr;
    // Null until Build has run. Shown and Seen dereference it without a check, so fixtures that
    // skip Build must not call them.
    FTUE* m_FTUE = nullptr;
    FTUELetsStart* m_LetsStart = nullptr;
    std::array<Platform::Button*, FTUE::kLessonCount> m_OK{};
};

TEST_F(Lessons, LoadingHidesEveryLessonAndRepairsOneWithoutItsComponent)
{
    Build();
    EXPECT_TRUE(
        m_Log.Contains("FTUEScreen objet 'Lesson_Houses' lacks FTUEScreen component. Adding a new one."));
    EXPECT_EQ(FTUE::Instance(), m_FTUE);
    EXPECT_EQ(ILessonController::Instance(), m_FTUE);
    for (size_t i = 0; i < FTUE::kLessonCount; ++i)
    {
        ASSERT_NE((*m_FTUE)[static_cast<ELesson>(i)], nullptr) << i;
        // Also holds for Houses, which Build leaves without a component: the repaired one must
        // carry the right lesson id, not a default.
        EXPECT_EQ((*m_FTUE)[static_cast<ELesson>(i)]->Lesson, static_cast<ELesson>(i));
        EXPECT_FALSE(Shown(static_cast<ELesson>(i)));
    }
    EXPECT_EQ(FTUE::SeenKey(ELesson::HowToPlay), "FTUE_HowToPlay");
    // NUM, one past the last lesson, doubles as the value for "no lesson is active".
    EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::NUM);
}

TEST_F(Lessons, ASeenLessonIsRefusedAndShowsAgainOnceItsFlagIsCleared)
{
    Build();
    // Board is opened first so that the refusal below has something it could wrongly disturb: an
    // active lesson on screen.
    ASSERT_TRUE(m_FTUE->CheckFTUE(ELesson::Board));
    m_FTUE->MarkSeenLesson(ELesson::Challenges, true);
    EXPECT_FALSE(m_FTUE->CheckFTUE(ELesson::Challenges));
    EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::Board) << "a refused offer changes nothing";
    EXPECT_TRUE(Shown(ELesson::Board));
    EXPECT_FALSE(Shown(ELesson::Challenges));

    m_FTUE->MarkSeenLesson(ELesson::Challenges, false);
    EXPECT_TRUE(m_FTUE->CheckFTUE(ELesson::Challenges));
    EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::Challenges);
    EXPECT_FALSE(Shown(ELesson::Board)) << "the earlier lesson is cleared";
    // Clearing a flag writes the text "False" and does not remove the key. With the key removed,
    // this read would return the empty default.
    EXPECT_EQ(GamePlayerProfile::Instance()->GetString("FTUE_Challenges", ""), "False");
}

TEST_F(Lessons, AMissingLessonIsAnEmptySlotThatIsNeverShownOrCleared)
{
    Build({ELesson::Help});
    EXPECT_TRUE(m_Log.Contains("No lesson named 'Lesson_Help' as a child..."));
    EXPECT_EQ((*m_FTUE)[ELesson::Help], nullptr);
    EXPECT_FALSE(m_FTUE->CheckFTUE(ELesson::Help));
    EXPECT_TRUE(m_Log.Contains("Lesson 'Help' has no screen"));
    // The Tools chain offers Help: the empty slot ends the chain.
    int done = 0;
    m_FTUE->FTUEDone.push_back([&] { ++done; });
    ASSERT_TRUE(m_FTUE->CheckFTUE(ELesson::Tools));
    // Pressing OK on Tools offers Help next. Help has no screen, so the offer fails just as for a
    // seen lesson, and the continuation runs instead of the player being left with nothing open.
    m_OK[static_cast<size_t>(ELesson::Tools)]->Press();
    EXPECT_EQ(done, 1);
    // There is no assertion after this call: the test passes if clearing all lessons copes with
    // the null slot.
    m_FTUE->ClearFTUE();
}

// OK on a lesson, with the chain's next lesson seen or not: which lesson is
// shown next and whether the continuation ran.
TEST_F(Lessons, ChainsOfferTheNextLessonOrRunTheContinuation)
{
    struct Case
    {
        ELesson pressed;
        // A lesson marked seen before the press, so that the chain finds its next step already
        // taken. Empty means that all lessons start unseen.
        std::optional<ELesson> alreadySeen;
        // NUM means that no lesson follows.
        ELesson shownNext;
        bool ran;
    };
    // Two chains are covered: HowToPlay, InputMode, AutoNotes, and Tools, Help. For example, OK on
    // HowToPlay opens InputMode and runs nothing. With InputMode already seen, the chain does not
    // skip on to AutoNotes but ends there, and the continuation runs. Board, Houses and Challenges
    // belong to no chain, so their OK leaves FTUEDone alone.
    const std::vector<Case> cases = {
        {ELesson::HowToPlay, std::nullopt, ELesson::InputMode, false},
        {ELesson::HowToPlay, ELesson::InputMode, ELesson::NUM, true},
        {ELesson::InputMode, std::nullopt, ELesson::AutoNotes, false},
        {ELesson::AutoNotes, std::nullopt, ELesson::NUM, true},
        {ELesson::Tools, std::nullopt, ELesson::Help, false},
        {ELesson::Tools, ELesson::Help, ELesson::NUM, true},
        {ELesson::Help, std::nullopt, ELesson::NUM, true},
        {ELesson::Board, std::nullopt, ELesson::NUM, false},
        {ELesson::Houses, std::nullopt, ELesson::NUM, false},
        {ELesson::Challenges, std::nullopt, ELesson::NUM, false},
    };
    Build();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(LessonName(c.pressed));
        // All rows share one controller, and the OK in an earlier row marked its lesson as seen.
        // Without this reset a later row offering that lesson would be refused.
        for (size_t i = 0; i < FTUE::kLessonCount; ++i)
            m_FTUE->MarkSeenLesson(static_cast<ELesson>(i), false);
        if (c.alreadySeen)
            m_FTUE->MarkSeenLesson(*c.alreadySeen, true);
        // A row whose continuation does not run leaves its entry in the list. That entry refers to
        // the earlier row's counter, which no longer exists, so it must go before the next chain
        // end could call it.
        m_FTUE->FTUEDone.clear();
        int ran = 0;
        m_FTUE->FTUEDone.push_back([&] { ++ran; });
        ASSERT_TRUE(m_FTUE->CheckFTUE(c.pressed));
        m_OK[static_cast<size_t>(c.pressed)]->Press();
        EXPECT_TRUE(Seen(c.pressed));
        EXPECT_FALSE(Shown(c.pressed));
        EXPECT_EQ(m_FTUE->ActiveLesson, c.shownNext);
        if (c.shownNext != ELesson::NUM)
        {
            EXPECT_TRUE(Shown(c.shownNext));
        }
        EXPECT_EQ(ran, c.ran ? 1 : 0);
        // Rows that end with a following lesson leave it open. It is closed here so that the next
        // row starts with none active.
        m_FTUE->ClearFTUE();
    }
}

TEST_F(Lessons, ContinuationsRunOnceInOrderAndOneAddedMeanwhileWaitsForTheNextChainEnd)
{
    Build();
    std::vector<std::string> runs;
    // This continuation adds another to the same list while the list is being run. It would run at
    // once, or upset the iteration, if the controller walked the live list.
    m_FTUE->FTUEDone.push_back(
        [&]
        {
            runs.push_back("first");
            m_FTUE->FTUEDone.push_back([&] { runs.push_back("third"); });
        });
    m_FTUE->FTUEDone.push_back([&] { runs.push_back("second"); });
    ASSERT_TRUE(m_FTUE->CheckFTUE(ELesson::Help));
    // Acts on whichever lesson is active, without going through a button. Help ends its chain, so
    // the two entries present at this moment run in the order they were added.
    m_FTUE->OnOKButtonPressed();
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "second"}));
    // The two that ran are gone and the one added meanwhile is kept. The next chain end, OK on
    // AutoNotes, runs it and leaves the list empty.
    ASSERT_EQ(m_FTUE->FTUEDone.size(), 1u);
    ASSERT_TRUE(m_FTUE->CheckFTUE(ELesson::AutoNotes));
    m_FTUE->OnOKButtonPressed();
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(m_FTUE->FTUEDone.empty());
}

// ---- the lessons that hand control back to their opener ----

// Opens a lesson as the board and the result popups do: the continuation
// goes to the lesson, or runs at once when the lesson is not shown.
struct RecordingOpener
{
    int continued = 0;
    std::function<void()> Continuation()
    {
        // The returned function points back at this opener. Since a lesson keeps its callback
        // after running it, the opener has to outlive the last OK that could call it.
        return [this] { ++continued; };
    }
    bool Open(FTUE& ftue, ELesson lesson)
    {
        std::function<void()> next = Continuation();
        // The argument is wrapped as exactly std::function<void()>. std::any matches on the exact
        // stored type, so a bare lambda passed here would not be recognised as a callback.
        if (ftue.CheckFTUE(lesson, {std::any(next)}))
            return true;
        // A refused lesson does not take over the continuation, so the opener runs it itself.
        // Either way it runs once: now, or at the lesson's OK.
        next();
        return false;
    }
};

FTUECallbackScreen* Holder(FTUE& ftue, ELesson lesson)
{
    // Null when the slot is empty or when the lesson is not of the kind that holds a callback.
    return dynamic_cast<FTUECallbackScreen*>(ftue[lesson]);
}

TEST_F(Lessons, TheBoardLessonShownTwiceHandsControlBackOnceOnOneOK)
{
    Build();
    EXPECT_NE(dynamic_cast<FTUEBoard*>((*m_FTUE)[ELesson::Board]), nullptr);
    EXPECT_NE(dynamic_cast<FTUEHouses*>((*m_FTUE)[ELesson::Houses]), nullptr) << "repaired as its own kind";

    RecordingOpener board;
    ASSERT_TRUE(board.Open(*m_FTUE, ELesson::Board));
    // The information button replays it: unseen first, then offered again.
    m_FTUE->MarkSeenLesson(ELesson::Board, false);
    ASSERT_TRUE(board.Open(*m_FTUE, ELesson::Board));
    m_OK[static_cast<size_t>(ELesson::Board)]->Press();
    // Two offers each brought a callback but one OK gives one run: the second offer replaced the
    // first callback and did not queue behind it.
    EXPECT_EQ(board.continued, 1);
    EXPECT_TRUE(Seen(ELesson::Board));
    EXPECT_FALSE(Shown(ELesson::Board));
    EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::NUM);

    // The callback is kept: offered again without one, it runs again.
    m_FTUE->MarkSeenLesson(ELesson::Board, false);
    ASSERT_TRUE(m_FTUE->CheckFTUE(ELesson::Board));
    m_OK[static_cast<size_t>(ELesson::Board)]->Press();
    EXPECT_EQ(board.continued, 2);
}

// A lesson given a callback, then offered again with other arguments: which
// callback its OK runs.
TEST_F(Lessons, ASecondOfferReplacesKeepsOrDropsTheCallback)
{
    struct Case
    {
        const char* name;
        // The arguments of the second offer. The first offer always brings the callback of the
        // opener named first.
        std::vector<std::any> again;
        int first, second;
        bool warned;
    };
    RecordingOpener first, second;
    // Three outcomes are told apart. No argument, or a value of a foreign type such as the integer
    // 3, keeps the old callback, and the foreign type also logs a warning. A real callback
    // replaces it. An argument that is present but empty removes it, so OK closes the lesson and
    // runs nothing.
    const std::vector<Case> cases = {
        {"no arguments: the old one", {}, 1, 0, false},
        {"another type: the old one", {std::any(3)}, 1, 0, true},
        {"a bare lambda is another type", {std::any([] {})}, 1, 0, true},
        {"a new callback", {std::any(second.Continuation())}, 0, 1, false},
        {"an empty argument: none", {std::any()}, 0, 0, false},
        {"an empty callback: none", {std::any(std::function<void()>())}, 0, 0, false},
    };
    Build();
    for (ELesson lesson : {ELesson::Board, ELesson::Houses})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(LessonName(lesson)) + ": " + c.name);
            first.continued = second.continued = 0;
            // The log gathers over all rows. Without clearing it, the warning of one row would
            // still be found in the next, which expects none.
            m_Log.Clear();
            // The OK of the previous row marked this lesson as seen, and a seen lesson would
            // refuse the first offer.
            m_FTUE->MarkSeenLesson(lesson, false);
            ASSERT_TRUE(first.Open(*m_FTUE, lesson));
            m_FTUE->MarkSeenLesson(lesson, false);
            ASSERT_TRUE(m_FTUE->CheckFTUE(lesson, c.again));
            m_OK[static_cast<size_t>(lesson)]->Press();
            EXPECT_EQ(first.continued, c.first);
            EXPECT_EQ(second.continued, c.second);
            EXPECT_EQ(m_Log.Contains("was given a callback of another type; the previous one is kept"),
                      c.warned);
            EXPECT_FALSE(Shown(lesson));
        }
}

TEST_F(Lessons, ASeenLessonKeepsNoCallbackAndItsOpenerGoesOnAtOnce)
{
    Build();
    for (ELesson lesson : {ELesson::Board, ELesson::Houses})
    {
        SCOPED_TRACE(LessonName(lesson));
        m_FTUE->MarkSeenLesson(lesson, true);
        RecordingOpener opener;
        EXPECT_FALSE(opener.Open(*m_FTUE, lesson));
        EXPECT_EQ(opener.continued, 1);
        // Nothing was stored at the refused offer. Had it been, a later showing would run a
        // continuation that the opener has already run itself.
        EXPECT_FALSE(Holder(*m_FTUE, lesson)->callback()) << "not stored";
        EXPECT_FALSE(Shown(lesson));
        EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::NUM);
    }
}

// The back key through the menus: an open lesson first (a holder of a
// callback runs it once), else the next owner hears the key.
TEST_F(Lessons, TheBackKeyClosesTheOpenLessonAndHandsControlBack)
{
    struct Case
    {
        std::optional<ELesson> open;
        // How often the opener's callback is expected to run. It is 0 for Challenges, which is
        // given the callback too but does not hold one.
        int continued;
        // The BackButtonPressed events that may reach the screens: none while a lesson takes the
        // key, one when no lesson is open.
        size_t backEvents;
    };
    const std::vector<Case> cases = {
        {ELesson::Houses, 1, 0},
        {ELesson::Board, 1, 0},
        {ELesson::Challenges, 0, 0},
        {std::nullopt, 0, 1},
    };
    Build();
    // Gets no screens and no Init call: the test needs just its handling of the back key during a
    // frame.
    Platform::CreateUIObject("MenuController", m_Canvas)->AddComponent<MenuController>();
    EventRecorder events;
    events.Listen(EventNames::BackButtonPressed);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.open ? LessonName(*c.open) : "none");
        events.Clear();
        RecordingOpener opener;
        if (c.open)
        {
            m_FTUE->MarkSeenLesson(*c.open, false);
            ASSERT_TRUE(opener.Open(*m_FTUE, *c.open));
        }
        // The key is only queued here. It is read during the next frame, which is why the checks
        // come after Frame.
        Platform::Input::queue().BackKey();
        Frame();
        EXPECT_EQ(opener.continued, c.continued);
        EXPECT_EQ(events.Count(EventNames::BackButtonPressed), c.backEvents);
        EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::NUM);
        if (c.open)
        {
            EXPECT_TRUE(Seen(*c.open));
            EXPECT_FALSE(Shown(*c.open));
        }
    }
}

class LetsStart : public Lessons
{
  protected:
    void SetUp() override
    {
        Lessons::SetUp();
        Build();
        GameObject* cardButton = Platform::CreateUIObject("CardEnter", m_Canvas);
        m_Card.button = static_cast<Platform::RectTransform*>(cardButton->transform());
        // An arbitrary place that is not the origin, so that a copy which never moved to the card
        // would be noticed.
        m_Card.button->SetPosition({300, 700, 0});
    }
    bool Offer(State s, IChampionshipCard* card = nullptr)
    {
        // The lesson takes its state as the first argument and the card as the second. The card is
        // stored as IChampionshipCard*, the parameter's type, and not as FakeCard*, because
        // reading it back from std::any needs the exact type.
        std::vector<std::any> args{std::any(s)};
        if (card)
            args.emplace_back(card);
        return m_FTUE->CheckFTUE(ELesson::LetsStart, args);
    }
    bool ContentShown() const { return m_LetsStart->content()->gameObject()->activeSelf(); }
    FakeCard m_Card;
};

TEST_F(LetsStart, BlockMenuHidesTheContentAndEndsAfterFiveSecondsMarkingNothing)
{
    ASSERT_TRUE(Offer(State::BlockMenu));
    EXPECT_TRUE(Shown(ELesson::LetsStart));
    EXPECT_FALSE(ContentShown());
    EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::LetsStart);
    // With 60 frames to a second this is four seconds, or 240 frames, and the lesson must still
    // block the menu. The next 65 frames bring the total to 305, just past the five-second limit
    // at 300.
    Frames(60 * 4);
    EXPECT_TRUE(Shown(ELesson::LetsStart));
    Frames(60 + 5);
    EXPECT_FALSE(Shown(ELesson::LetsStart));
    EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::NUM);
    // Running out of time is not the same as being seen. The flag stays clear, so the lesson can
    // be offered again.
    EXPECT_FALSE(Seen(ELesson::LetsStart));
    EXPECT_TRUE(Offer(State::BlockMenu)) << "offered again on the next home visit";
}

TEST_F(LetsStart, ShowContentCancelsTheClearMarksSeenAndTheCopyFollowsTheCard)
{
    ASSERT_TRUE(Offer(State::BlockMenu));
    // One second into the block, so the clear that is due after five seconds is still pending when
    // the content is offered.
    Frames(60);
    ASSERT_TRUE(Offer(State::ShowContent, &m_Card));
    EXPECT_TRUE(Seen(ELesson::LetsStart));
    EXPECT_EQ(m_LetsStart->state(), State::ShowContent);
    EXPECT_TRUE(ContentShown());
    GameObject* copy = m_LetsStart->clonedButton();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(m_Card.built, 1);
    EXPECT_EQ(copy->transform()->position().x, 300);
    EXPECT_EQ(copy->transform()->position().y, 700);
    // Six more seconds, well past the moment at which the first offer would have closed the
    // lesson. They also give the entrance time to bring the copy to full scale.
    Frames(60 * 6);
    EXPECT_TRUE(Shown(ELesson::LetsStart)) << "the 5-second clear was cancelled";
    EXPECT_EQ(copy->transform()->localScale().x, 1) << "the entrance ran";
    m_Card.button->SetPosition({320, 500, 0});
    // The copy takes over the card's position during a frame and not at the moment the card moves.
    Frame();
    EXPECT_EQ(copy->transform()->position().y, 500);

    copy->GetComponent<Platform::Button>()->Press();
    EXPECT_EQ(m_Card.enterClicks, 1);
    EXPECT_FALSE(Shown(ELesson::LetsStart));
    EXPECT_EQ(m_LetsStart->state(), State::NONE);
    EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::NUM);
    // The lesson is already closed, but the copied button is expected to be gone only after
    // another frame.
    Frame();
    EXPECT_EQ(m_LetsStart->clonedButton(), nullptr);
}

TEST_F(LetsStart, ShowContentIsRefusedOutsideBlockMenuOrWithoutANewCard)
{
    // The card is in its NEW state here, so the missing BlockMenu step is the sole reason for the
    // refusal.
    EXPECT_FALSE(Offer(State::ShowContent, &m_Card)) << "not in BlockMenu";
    for (auto state : {IChampionshipCard::State::LOADING, IChampionshipCard::State::ON_GOING,
                       IChampionshipCard::State::ERROR})
    {
        // Each refusal below ends the block as well, so every card state has to start again from
        // BlockMenu. This works because a refusal does not mark the lesson as seen.
        ASSERT_TRUE(Offer(State::BlockMenu));
        m_Card.state = state;
        EXPECT_FALSE(Offer(State::ShowContent, &m_Card));
        EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::NUM) << "the refusal clears the active lesson";
        EXPECT_FALSE(Shown(ELesson::LetsStart));
    }
    ASSERT_TRUE(Offer(State::BlockMenu));
    EXPECT_FALSE(Offer(State::ShowContent)) << "no card";
    EXPECT_FALSE(Seen(ELesson::LetsStart));
    EXPECT_EQ(m_Card.built, 0);
}

TEST_F(LetsStart, BackWhileActiveMarksItSeenAndClearsAllWithoutAContinuation)
{
    int ran = 0;
    m_FTUE->FTUEDone.push_back([&] { ++ran; });
    ASSERT_TRUE(Offer(State::BlockMenu));
    m_FTUE->OnOKButtonPressed(); // what the back key runs
    EXPECT_TRUE(Seen(ELesson::LetsStart));
    EXPECT_FALSE(Shown(ELesson::LetsStart));
    // Unlike the end of a chain, closing the spotlight leaves the waiting continuations alone.
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(Offer(State::BlockMenu)) << "seen and not active: refused for good";
    // Runs past the five seconds of the cancelled block, to show that no late clear or reopening
    // changes the active lesson.
    Frames(60 * 6);
    EXPECT_EQ(m_FTUE->ActiveLesson, ELesson::NUM);
}

// ---- the older tutorial ----

class Tutorial : public Lessons
{
  protected:
    void SetUp() override
    {
        // Build is not called for these tests, so there is no lesson controller and m_FTUE stays
        // null.
        Lessons::SetUp();
        GameObject* root = Platform::CreateUIObject("TutorialPopup", m_Canvas);
        std::vector<Platform::Transform*> pages;
        for (const char* name : {"Page1", "Page2"})
        {
            GameObject* p = Platform::CreateUIObject(name, root);
            // The pages start hidden, so a page found active later was switched on by the tutorial
            // itself.
            p->SetActive(false);
            pages.push_back(p->transform());
        }
        m_Tutorial = root->AddComponent<TutorialPopup>();
        m_Tutorial->SetSteps(pages);
        GameObject* popups = Platform::CreateUIObject("PopupManager", m_Canvas);
        GameObject* g = Platform::CreateUIObject("NotesReminder", popups);
        Platform::CreateUIObject("Blocker", g);
        Platform::CreateUIObject("Panel", g);
        g->SetActive(false);
        m_Reminder = g->AddComponent<BasePopup>();
        m_Reminder->SetPopupType(BasePopup::PopupType::NOTES_REMINDER);
        // Added last, when its popup child is complete with type, blocker and panel.
        popups->AddComponent<PopupManager>();
    }
    TutorialPopup* m_Tutorial = nullptr;
    BasePopup* m_Reminder = nullptr;
    FakeGameController m_Game;
};

TEST_F(Tutorial, ShowTable)
{
    struct Case
    {
        bool showTutorial, showReminder;
        std::optional<int> difficulty; // none: no game
        bool shown, reminder, result;
    };
    // The tutorial has priority: while its flag is set it is shown whatever the game. Otherwise
    // the notes reminder appears if its own flag is set and the current game has difficulty 2.
    // With difficulty 0 or no game nothing appears, and Show returns false.
    const std::vector<Case> cases = {
        {true, true, std::nullopt, true, false, true},
        {true, false, 2, true, false, true},
        {false, true, std::nullopt, false, false, false},
        {false, true, 0, false, false, false},
        {false, true, 2, false, true, true},
        {false, false, 2, false, false, false},
    };
    IGameController::SetInstance(&m_Game);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.showTutorial << c.showReminder << c.difficulty.value_or(-1));
        auto* p = GamePlayerProfile::Instance();
        p->SetBool(TutorialPopup::kShowTutorial, c.showTutorial);
        p->SetBool(TutorialPopup::kShowNotesReminder, c.showReminder);
        m_Game.game = nullptr;
        if (c.difficulty)
        {
            m_Game.game = std::make_shared<Game>();
            auto puzzle = std::make_shared<Data::Puzzle>();
            puzzle->SetDifficulty(*c.difficulty);
            m_Game.game->SetPuzzle(puzzle);
        }
        // The fifth row leaves the reminder open, which would spoil the sixth row's expectation
        // that it stays closed.
        m_Reminder->Dismiss();
        EXPECT_EQ(m_Tutorial->Show([] {}), c.result);
        // The tutorial object is not reset between rows. The second row leaves it active and the
        // third expects it inactive, so this also checks that Show hides it when it is not wanted.
        EXPECT_EQ(m_Tutorial->gameObject()->activeSelf(), c.shown);
        EXPECT_EQ(m_Reminder->IsActive(), c.reminder);
        if (c.reminder)
        {
            // When the reminder takes the tutorial's place it must also take over the callback, as
            // its first argument and as exactly std::function<void()>. A missing argument or
            // another type would throw here.
            EXPECT_NO_THROW(std::any_cast<std::function<void()>>(m_Reminder->args().at(0)));
        }
    }
}

TEST_F(Tutorial, TheLastPageStoresTheTutorialSeenAndRunsTheCallbackOnce)
{
    int calls = 0;
    ASSERT_TRUE(m_Tutorial->Show([&] { ++calls; }));
    EXPECT_EQ(m_Tutorial->currentStep()->gameObject()->name(), "Page1");
    EXPECT_TRUE(m_Tutorial->currentStep()->gameObject()->activeSelf());
    m_Tutorial->NextStep();
    EXPECT_EQ(m_Tutorial->currentStep()->gameObject()->name(), "Page2");
    EXPECT_EQ(calls, 0);
    // The second step goes past the last of the two pages. That closes the tutorial, stores the
    // flag and runs the callback.
    m_Tutorial->NextStep();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(m_Tutorial->gameObject()->activeSelf());
    // The default is true, so false can only come from a stored value.
    EXPECT_FALSE(GamePlayerProfile::Instance()->GetBool(TutorialPopup::kShowTutorial, true));
}

} // namespace
