// The dice: the gesture maths, the card deck, the values, the controller
// and its animation on the virtual clock, the manager, the doubles view.

#include "BoardUiTestSupport.h"

#include "board/BoardRandom.h"
#include "board/ui/Dice.h"
#include "board/ui/DiceRollManager.h"
#include "board/ui/DiceTemplates.h"
#include "board/ui/DiceTouch.h"
#include "board/ui/DoublesView.h"
#include "board/ui/TouchPathDirection.h"
#include "foundation/EventManager.h"
#include "platform/services/Settings.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"

#include <gtest/gtest.h>

#include <map>

using namespace Zel::Board::Utils;
using Platform::Vec2;
using Dir = TouchPathDirection::Direction;
using Str = TouchPathDirection::Strength;

namespace
{

// Each cone is 30 degrees wide and owns its lower edge: Left from -75, StraightLeft from -45,
// Straight from -15, StraightRight from 15, Right from 45 up to but not including 75. So -45 is
// already StraightLeft, while 75 lies outside and finds nothing. A failed search also writes
// Straight.
TEST(TouchPath, TheFiveConesSplitOneHundredAndFiftyDegrees)
{
    TouchPathDirection path;
    path.Init(150);
    const std::pair<float, std::optional<Dir>> cases[] = {
        {-75, Dir::Left},       {-45.5f, Dir::Left},      {-45, Dir::StraightLeft}, {-15, Dir::Straight},
        {14.9f, Dir::Straight}, {15, Dir::StraightRight}, {45, Dir::Right},         {74, Dir::Right},
        {-76, std::nullopt},    {75, std::nullopt},       {180, std::nullopt}};
    for (const auto& [angle, want] : cases)
    {
        // Starts as Left, so a failed search must overwrite it with Straight to pass; leaving the
        // variable untouched would show.
        Dir got = Dir::Left;
        EXPECT_EQ(path.TryFindDirectionFromAngleDegrees(angle, got), want.has_value()) << angle;
        EXPECT_EQ(got, want.value_or(Dir::Straight)) << angle;
    }
}

TEST(TouchPath, AnAngleToTheLeftIsNegative)
{
    // The angle is taken from the first vector to the second, in degrees. Length plays no part:
    // {0, -3} is simply opposite to {0, 1} and gives 180.
    EXPECT_NEAR(TouchPathDirection::GetAngleDegrees({0, 1}, {-1, 1}), -45, 1e-3);
    EXPECT_NEAR(TouchPathDirection::GetAngleDegrees({0, 1}, {1, 1}), 45, 1e-3);
    EXPECT_NEAR(TouchPathDirection::GetAngleDegrees({0, 1}, {0, -3}), 180, 1e-3);
}

// A swipe of `samples` equal steps over `seconds` at `speed` px/s along `dir`.
struct Swipe
{
    Vec2 dir;
    float speed;
    float seconds;
    int samples;
    bool throws;
    Str str;
    Dir direction;
};

// With the limits 200 and 1200, a swipe of 1500 px/s is strong, 500 is weak and 150 is refused.
// The downward swipe is refused because 180 degrees is in no cone. The {0.866, 0.5} swipe leans 60
// degrees to the right and so falls in the Right cone. The last case is fast enough, but its two
// samples are too few. A refused swipe reports Weak and Straight.
TEST(TouchPath, TryRollDiceSortsSwipesBySpeedAndDirection)
{
    const float r60 = 0.8660254f;
    const Swipe cases[] = {
        {{0, 1}, 1500, 0.15f, 4, true, Str::Strong, Dir::Straight},
        {{0, 1}, 500, 0.15f, 4, true, Str::Weak, Dir::Straight},
        {{0, 1}, 150, 0.15f, 4, false, Str::Weak, Dir::Straight},
        {{0, -1}, 1500, 0.15f, 4, false, Str::Weak, Dir::Straight},
        {{r60, 0.5f}, 1500, 0.15f, 4, true, Str::Strong, Dir::Right},
        {{0, 1}, 1500, 0.15f, 2, false, Str::Weak, Dir::Straight},
    };
    for (const Swipe& c : cases)
    {
        double now = 0;
        TouchPathDirection path;
        // The clock has to be in place before Start, because the speed is measured from the moment
        // the drag starts. It captures now by reference, so each assignment below moves the path's
        // time.
        path.SetClock([&now] { return now; });
        path.Init(150);
        path.Start();
        const float step = c.speed * c.seconds / static_cast<float>(c.samples);
        Vec2 pos{500, 300};
        for (int i = 0; i < c.samples; ++i)
        {
            // Samples are spread evenly and the last one lands exactly at c.seconds. At 1500 px/s
            // for 0.15 s the swipe covers 225 px, which is four steps of 56.25.
            now = c.seconds * (i + 1) / c.samples;
            pos = pos + c.dir * step;
            path.AddNewPathPosition({pos, c.dir * step, now});
        }
        // Both start at values no refused swipe may report, so the refused cases also prove that
        // the outputs are written.
        Dir dir = Dir::Left;
        Str str = Str::Strong;
        EXPECT_EQ(path.TryRollDice(2, 200, 1200, dir, str), c.throws) << c.speed << " " << c.samples;
        EXPECT_EQ(str, c.str) << c.speed;
        EXPECT_EQ(dir, c.direction) << c.speed;
    }
}

// The first sample comes at the very time of the start, so no time has passed and the speed must
// be 0 instead of a division by zero. Later, at 5.35 with a window of 0.15 s, samples older than
// 5.2 go: those at 5 and 5.1 are dropped and the one at 5.3 stays, leaving a distance of 25.
TEST(TouchPath, ANoDurationDragHasNoSpeedAndTheWindowDropsOldSamples)
{
    double now = 5;
    TouchPathDirection path;
    path.SetClock([&now] { return now; });
    path.Init(150);
    path.Start();
    path.AddNewPathPosition({{0, 0}, {0, 100}, 5});
    EXPECT_EQ(path.DistancePerSecond(), 0);
    path.AddNewPathPosition({{0, 0}, {0, 50}, 5.1});
    path.AddNewPathPosition({{0, 0}, {0, 25}, 5.3});
    now = 5.35;
    path.UpdatePath(0.15f);
    ASSERT_EQ(path.path().size(), 1u);
    EXPECT_FLOAT_EQ(path.DragDistance(), 25);
    // The time runs from the drag's start: a slow start lowers the speed.
    EXPECT_NEAR(path.DistancePerSecond(), 25 / 0.35, 1e-3);
}

// Two dice of six faces give 36 ordered pairs, so (1,2) and (2,1) count separately; three copies
// of each make 108 cards. The 9720 swaps of a shuffle come to 90 per card.
TEST(DiceCards, EveryCombinationComesThreeTimesPerDeckThenTheDeckIsReshuffled)
{
    DiceCardGenerator::SetSeed(11);
    DiceCardGenerator deck(2, 6, 3);
    EXPECT_EQ(deck.drawDeck().size(), 108u);
    EXPECT_EQ(deck.lastShuffleSwaps(), 9720);
    std::map<std::pair<int, int>, int> seen;
    for (int i = 0; i < 108; ++i)
    {
        const auto card = deck.DrawCard();
        ASSERT_EQ(card.m_Combo.size(), 2u);
        ++seen[{card.m_Combo[0], card.m_Combo[1]}];
    }
    // 36 different pairs at three each account for all 108 draws, so no pair can be missing or
    // drawn too often.
    EXPECT_EQ(seen.size(), 36u);
    for (const auto& [combo, n] : seen)
        EXPECT_EQ(n, 3) << combo.first << "," << combo.second;
    // Drawing the last card does not refill the deck. The reshuffle waits for the next draw, which
    // takes back the 108 discards and removes one, leaving 107 to draw and 1 discarded.
    EXPECT_TRUE(deck.drawDeck().empty());
    EXPECT_EQ(deck.discardPile().size(), 108u);
    deck.DrawCard();
    EXPECT_EQ(deck.drawDeck().size(), 107u);
    EXPECT_EQ(deck.discardPile().size(), 1u);
    EXPECT_EQ(deck.lastShuffleSwaps(), 9720);
}

// The fixed seed makes the counts the same on every run. The shared board random source is
// replaced for this test and handed back as null once the throws are done.
TEST(DiceValues, SeededThrowsAreUniformAndDoublesComeOneInSix)
{
    Sudoku::SetBoardRandom(std::make_shared<Platform::Random>(2024));
    constexpr int kThrows = 60000;
    int faces[2][7] = {};
    int doubles = 0;
    for (int i = 0; i < kThrows; ++i)
    {
        int d1 = 0, d2 = 0;
        DiceNumberGenerator::GetRandomDiceRoll(d1, d2);
        ASSERT_TRUE(d1 >= 1 && d1 <= 6 && d2 >= 1 && d2 <= 6);
        ++faces[0][d1];
        ++faces[1][d2];
        doubles += d1 == d2;
    }
    Sudoku::SetBoardRandom(nullptr);
    // Over 60000 throws a share of 1/6 has a standard deviation of about 0.0015, so the tolerance
    // of 0.01 is more than six deviations wide yet still catches a loaded die. Doubles have the
    // same expected share: 6 pairs of 36.
    for (int die = 0; die < 2; ++die)
        for (int f = 1; f <= 6; ++f)
            EXPECT_NEAR(faces[die][f] / double(kThrows), 1.0 / 6, 0.01) << die << " " << f;
    EXPECT_NEAR(doubles / double(kThrows), 1.0 / 6, 0.01);
}

// Progress beyond 1 is held at the end value: Berp(3, 10, 2) gives 10, so a frame that runs past
// the end of a movement cannot carry the dice beyond their target.
TEST(DiceMovement, BerpStartsAtTheStartAndEndsAtTheEnd)
{
    EXPECT_FLOAT_EQ(DiceDynamicMovement::Berp(3.0f, 10.0f, 0), 3);
    EXPECT_FLOAT_EQ(DiceDynamicMovement::Berp(3.0f, 10.0f, 1), 10);
    EXPECT_FLOAT_EQ(DiceDynamicMovement::Berp(3.0f, 10.0f, 2), 10);
    // A spring: it overshoots on the way.
    float most = 0;
    // Samples the curve in steps of 0.01 and keeps the highest value; only a curve that passes its
    // target on the way gets above 1.
    for (int i = 0; i <= 100; ++i)
        most = std::max(most, DiceDynamicMovement::Berp(0.0f, 1.0f, i / 100.0f));
    EXPECT_GT(most, 1.0f);
}

// The dice built from their template on a canvas, on the virtual clock.
class Dice : public ::testing::Test, public Sudoku::Testing::BoardUi
{
  protected:
    // The debug setting and the board random source outlive a single test, so both are set here
    // and put back in TearDown. Seed 5 makes the throws repeatable. The listener counts throws the
    // controller accepts, not calls to Roll.
    void SetUp() override
    {
        Platform::Settings::Set(DiceController::kDebugDiceSetting, "");
        Sudoku::SetBoardRandom(std::make_shared<Platform::Random>(5));
        Sudoku::Kit::Node root = Sudoku::Kit::Node::Of(*canvas);
        Sudoku::Kit::Node parent = root.Child("DiceParent");
        parent.Place(Sudoku::Kit::Place::Bottom, {600, 250}, {0, 290});
        manager = Sudoku::BoardTemplates::BuildDice(parent, {1080, 840});
        dice = manager->DiceControllerParent();
        rolls = 0;
        dice->OnRollAction().AddListener([this] { ++rolls; });
    }
    void TearDown() override
    {
        Platform::Settings::Set(DiceController::kDebugDiceSetting, "");
        Sudoku::SetBoardRandom(nullptr);
    }
    // Reads the faces the dice currently display. During a throw these differ from dice->Faces(),
    // which holds the new values as soon as Roll returns.
    std::vector<int> Shown() const
    {
        std::vector<int> faces;
        for (Die* die : dice->m_Dice)
            faces.push_back(die->faceController()->face());
        return faces;
    }
    // Asks layer 0 for each known state by name and returns the one that matches. The question
    // mark stands for a state outside the list and makes a comparison fail with a readable value.
    std::string State() const
    {
        auto* a = dice->animator();
        for (const char* s : {"Hidden", "Ready", "ThrowWeak", "ThrowStrong", "Result", "Doubles"})
            if (a->GetCurrentAnimatorStateInfo(0).IsName(s))
                return s;
        return "?";
    }

    DiceRollManager* manager = nullptr;
    DiceController* dice = nullptr;
    int rolls = 0;
};

// The first Roll uses up the permission to throw, so the second call is dropped together with its
// strength: one roll is counted and the animator goes to ThrowWeak although Strong was asked for
// last.
TEST_F(Dice, TwoRollsInOneFrameMakeOneThrow)
{
    manager->Init(true, true);
    Step(0.2);
    EXPECT_EQ(State(), "Ready");
    dice->Roll();
    dice->Roll(Str::Strong);
    EXPECT_EQ(rolls, 1);
    EXPECT_FALSE(dice->CanRoll());
    Step(0.1);
    EXPECT_EQ(State(), "ThrowWeak");
}

TEST_F(Dice, TheFacesReachTheDiceOnlyAtTheThrowsEventAndTheResultFollows)
{
    int results = 0, doubles = 0;
    manager->AddDiceShowResultsListener([&] { ++results; });
    manager->AddDiceShowDoublesListener([&] { ++doubles; });
    // Gives the dice known faces before the throw, so the test can tell the old picture from the
    // new one.
    dice->SetDesiredDiceFaces({2, 3});
    manager->Init(true, true);
    Step(0.1);
    dice->Roll();
    const std::vector<int> thrown = dice->Faces();
    ASSERT_EQ(thrown.size(), 2u);
    // The faces change at the fraction kFacesAt of the weak throw's length. The two steps look
    // about 0.05 s, or three frames, before and after that moment: first the old faces 2 and 3,
    // then the thrown ones.
    Step(Sudoku::BoardTemplates::kWeakThrowLength * Sudoku::BoardTemplates::kFacesAt - 0.05);
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3}));
    Step(0.1);
    EXPECT_EQ(Shown(), thrown);
    Step(0.5);
    // Exactly one of the two listeners may fire per throw: the doubles one when the faces are
    // equal, otherwise the results one.
    EXPECT_EQ(results + doubles, 1);
    EXPECT_EQ(doubles, thrown[0] == thrown[1] ? 1 : 0);
}

// ReadDebugDice takes the text "3,3" from the settings and fixes both dice. SetVisible(true) is
// called in each round because a throw uses up the permission to roll. No Step is needed, since
// Roll sets the faces and the animator's parameters before it returns.
TEST_F(Dice, DebugDiceThrowADoubleEveryTime)
{
    Platform::Settings::Set(DiceController::kDebugDiceSetting, "3,3");
    dice->ReadDebugDice();
    for (int i = 0; i < 3; ++i)
    {
        manager->SetVisible(true);
        dice->Roll();
        EXPECT_EQ(dice->Faces(), (std::vector<int>{3, 3}));
        EXPECT_TRUE(dice->animator()->GetBool("Double"));
        EXPECT_EQ(dice->animator()->GetInteger("Direction"), 0);
    }
}

// The fields are set directly, without going through the setting. The order of the cases matters:
// the 4,4 throw raises the flag, and the 2,5 throw must lower it again, otherwise an ordinary
// result would play as a double. Direction stays 0 even though both throws ask for Right.
TEST_F(Dice, TheDoubleFlagFollowsEachThrow)
{
    dice->m_DebugDice = true;
    const std::tuple<int, int, bool> throws[] = {{4, 4, true}, {2, 5, false}};
    for (const auto& [d1, d2, isDouble] : throws)
    {
        dice->m_DebugDice1 = d1;
        dice->m_DebugDice2 = d2;
        manager->SetVisible(true);
        dice->Roll(Str::Strong, Dir::Right);
        EXPECT_EQ(dice->animator()->GetBool("Double"), isDouble);
        EXPECT_EQ(dice->animator()->GetInteger("Strength"), 1);
        EXPECT_EQ(dice->animator()->GetInteger("Direction"), 0);
    }
}

// Face k uses rotation k - 1. A request for 0 is held to face 1 and takes entry 0; a request for 7
// is held to face 6 and takes entry 5. Three values for two dice are ignored as a whole, so
// neither die moves from 4.
TEST_F(Dice, FacesOutsideOneToSixAreHeldAndAMismatchedCountChangesNothing)
{
    dice->SetDesiredDiceFaces({0, 7});
    EXPECT_EQ(dice->m_Dice[0]->faceController()->m_Rotation,
              dice->m_Dice[0]->faceController()->m_FaceRotations[0]);
    EXPECT_EQ(dice->m_Dice[1]->faceController()->m_Rotation,
              dice->m_Dice[1]->faceController()->m_FaceRotations[5]);
    dice->SetDesiredDiceFaces({4, 4});
    dice->SetDesiredDiceFaces({5, 5, 5});
    EXPECT_EQ(Shown(), (std::vector<int>{4, 4}));
}

TEST_F(Dice, EachFaceValueHasItsOwnOrientationAndPicture)
{
    auto* face = dice->m_Dice[0]->faceController();
    std::vector<Platform::Vec3> seen;
    for (int k = 1; k <= 6; ++k)
    {
        face->SetDieFace(k);
        // Counts earlier faces with the same rotation; a single match would mean that two values
        // look alike on the table.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), face->m_Rotation), 0) << k;
        seen.push_back(face->m_Rotation);
        auto* image = face->gameObject()->GetComponent<Platform::Image>();
        ASSERT_NE(image->sprite(), nullptr) << k;
    }
}

// The second argument of Init switches input. Without it the dismisser is active, while the swipe
// control, the tap area and the release action of the die are off; with it the roles are reversed.
// Calling Init again on the same dice must switch everything over.
TEST_F(Dice, InputOffPutsTheDismisserOverTheDice)
{
    manager->Init(true, false);
    EXPECT_TRUE(dice->dismisser()->gameObject()->activeSelf());
    EXPECT_FALSE(dice->swipeControl()->gameObject()->activeSelf());
    EXPECT_FALSE(dice->tapArea()->gameObject()->activeSelf());
    EXPECT_FALSE(dice->m_Dice[0]->hasReleaseAction());
    manager->Init(true, true);
    EXPECT_FALSE(dice->dismisser()->gameObject()->activeSelf());
    EXPECT_TRUE(dice->swipeControl()->gameObject()->activeSelf());
    EXPECT_TRUE(dice->tapArea()->gameObject()->activeSelf());
    EXPECT_TRUE(dice->IsRollActionRegistered());
    // Releasing a die throws once; the action is gone afterwards.
    dice->m_Dice[0]->ReleaseDice();
    dice->m_Dice[0]->ReleaseDice();
    EXPECT_EQ(rolls, 1);
}

// The pointer stands still at one place, so no swipe direction arises and both throws go Straight;
// only the length of the press sets the strength. The movement's action reports strength and
// direction, and the controller's own roll count must agree with it.
TEST_F(Dice, AQuickTapThrowsWeakAndAHoldOfTwoSecondsStrong)
{
    std::vector<std::pair<Str, Dir>> thrown;
    dice->movement()->m_RollAction.AddListener([&](Str s, Dir d) { thrown.push_back({s, d}); });
    dice->movement()->SetPointer([] { return Vec2{540, 400}; });
    manager->Init(true, true);
    dice->tapArea()->PointerDownEvent().Invoke();
    Step(0.1);
    dice->tapArea()->PointerUpEvent().Invoke();
    EXPECT_FALSE(dice->movement()->following());
    // The first throw has used up the permission to roll, so the dice are initialised again before
    // the second press.
    manager->Init(true, true);
    dice->tapArea()->PointerDownEvent().Invoke();
    Step(2.0);
    EXPECT_TRUE(dice->movement()->following());
    dice->tapArea()->PointerUpEvent().Invoke();
    ASSERT_EQ(thrown.size(), 2u);
    EXPECT_EQ(thrown[0], std::make_pair(Str::Weak, Dir::Straight));
    EXPECT_EQ(thrown[1], std::make_pair(Str::Strong, Dir::Straight));
    EXPECT_EQ(rolls, 2);
}

// The circle's radius is 0.4 of the screen height, here 768. The pointer moves about 108 per frame
// and has left the circle by the eighth frame, so most of the 60 frames test the limit itself. The
// extra 0.5 allows for rounding.
TEST_F(Dice, GrabbedDiceNeverLeaveTheirCircle)
{
    Vec2 pointer{540, 400};
    dice->movement()->SetPointer([&] { return pointer; });
    dice->movement()->SetScreenHeight([] { return 1920.0f; });
    manager->Init(true, true);
    dice->tapArea()->PointerDownEvent().Invoke();
    Step(0.3);
    ASSERT_TRUE(dice->movement()->following());
    // The centre is read only once the dice follow the pointer and before the pointer moves; taken
    // later, it would already be displaced.
    const Platform::Vec3 start = dice->movement()->followPoint();
    const float r = 0.4f * 1920;
    for (int i = 0; i < 60; ++i)
    {
        pointer = pointer + Vec2{90, 60};
        Step(1.0 / 60);
        const Platform::Vec3 p = dice->movement()->followPoint();
        EXPECT_LE(Vec2::Distance({p.x, p.y}, {start.x, start.y}), r + 0.5f);
    }
}

TEST_F(Dice, ASwipeKeptUpForHalfASecondThrowsWithoutLifting)
{
    manager->Init(true, true);
    DiceRollTouchControl* swipe = dice->swipeControl();
    Platform::PointerEventData data;
    data.position = {540, 300};
    data.delta = {0, 0};
    swipe->OnBeginDrag(data);
    // Moves 14 px per frame, which is 840 px/s, and steps the clock before each sample so that the
    // samples have different times. The drag must end by itself within 40 frames, about 0.67 s;
    // OnEndDrag is not called.
    for (int i = 0; i < 40 && swipe->IsDragging(); ++i)
    {
        Step(1.0 / 60);
        data.delta = {0, 14};
        data.position = data.position + data.delta;
        swipe->OnDrag(data);
    }
    EXPECT_FALSE(swipe->IsDragging());
    EXPECT_EQ(rolls, 1);
}

// Passing here means getting through without a crash: the manager has no dice to show, and nobody
// has subscribed to the event that is sent.
TEST(DiceManager, WithoutDiceInitDoesNothingAndABehaviourWithNoListenerIsHarmless)
{
    Sudoku::Testing::BoardUi ui;
    auto* manager = Platform::GameObject::Create("Bare")->AddComponent<DiceRollManager>();
    manager->Init(false, false);
    manager->SetVisible(true);
    EXPECT_EQ(manager->DiceControllerParent(), nullptr);
    Zel::Core::EventManager::Instance().SendEvent(DiceRollManager::EVENT_DICE_ANIM_READY);
}

// Showing the dice again must not register the roll a second time, or one throw would reach the
// listener twice. The second Roll is refused because the first has used up the permission.
TEST_F(Dice, ShowingTwiceStillAcceptsOneThrow)
{
    int events = 0;
    manager->AddDiceRollListener([&] { ++events; });
    manager->SetVisible(true);
    manager->SetVisible(true);
    dice->Roll();
    dice->Roll();
    EXPECT_EQ(events, 1);
}

TEST(DiceBehaviours, TheSpeechBubbleTimerCallsOncePerAssignmentAfterASecond)
{
    Sudoku::Testing::BoardUi ui;
    Platform::Animator& animator =
        *Platform::GameObject::Create("Bubble")->AddComponent<Platform::Animator>();
    double now = 10;
    OnSpeechBubbleAnimShrunk timer;
    // The timer reads this replaceable clock, so the test moves time by assigning now and needs no
    // engine frames.
    timer.m_Now = [&] { return now; };
    int calls = 0;
    timer.m_OnTimerElapsed = [&] { ++calls; };
    Platform::AnimatorStateInfo info{};
    timer.OnStateEnter(animator, info, 0);
    now = 10.9;
    timer.OnStateUpdate(animator, info, 0);
    EXPECT_EQ(calls, 0);
    // Exactly one second after entering at 10 already counts as elapsed. The later update at 12
    // makes no further call.
    now = 11.0;
    timer.OnStateUpdate(animator, info, 0);
    now = 12.0;
    timer.OnStateUpdate(animator, info, 0);
    EXPECT_EQ(calls, 1);
    // A new callback assigned after the second has passed runs at the next update, without
    // entering the state again.
    timer.m_OnTimerElapsed = [&] { ++calls; };
    timer.OnStateUpdate(animator, info, 0);
    EXPECT_EQ(calls, 2);
}

// The doubles view built from its template, with a stored roll count.
class Doubles : public ::testing::Test, public Sudoku::Testing::BoardUi
{
  protected:
    void SetUp() override
    {
        Sudoku::Kit::Node root = Sudoku::Kit::Node::Of(*canvas);
        view = Sudoku::BoardTemplates::BuildDoublesView(root);
        // The count is fetched through a function reading stored, so a test could change the
        // number after the view is built.
        view->SetRollCount([this] { return stored; });
    }
    // False for a missing object as well as for one hidden by itself or by a parent.
    bool On(Platform::GameObject* g) const { return g && g->activeInHierarchy(); }
    std::string Amount() const { return view->parts().diceAmount->text(); }

    DoublesView* view = nullptr;
    int stored = 5;
    int calls = 0;
    std::function<void()> Count()
    {
        return [this] { ++calls; };
    }
};

TEST_F(Doubles, AFirstDoubleShowsItsPictureAndCountsTheExtraRollIn)
{
    // The arguments are the face, which double in a row it is, and the extra rolls. The stored
    // count of 5 already includes the one extra roll, so the label starts at x4 and rises to x5
    // between 2.7 and 2.8 s. The completion follows by 3.05 s and must not repeat.
    view->Show(4, 1, 1, Count());
    const auto& p = view->parts();
    // Picture k belongs to face k + 1, so a double four lights index 3 alone.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(On(p.doublesDice[static_cast<std::size_t>(k)]), k == 3) << k;
    EXPECT_FALSE(On(p.doublesMultipliers[0]));
    EXPECT_FALSE(On(p.doublesMultipliers[1]));
    EXPECT_FALSE(On(p.jailParent));
    EXPECT_EQ(Amount(), "x4");
    Step(2.7);
    EXPECT_EQ(Amount(), "x4");
    Step(0.1);
    EXPECT_EQ(Amount(), "x5");
    EXPECT_EQ(calls, 0);
    Step(0.25);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(On(p.doublesParent));
    Step(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(Doubles, TheSecondAndThirdDoublesShowTheirMarkerOrTheJail)
{
    view->Show(6, 2, 0, Count());
    EXPECT_TRUE(On(view->parts().doublesMultipliers[0]));
    EXPECT_FALSE(On(view->parts().doublesMultipliers[1]));
    EXPECT_TRUE(On(view->parts().doublesDice[5]));
    Step(3.1);
    EXPECT_EQ(calls, 1);

    // The third double replaces the dice with the jail and has a shorter run: nothing at 1.95 s,
    // completed at 2.05 s. The same view is shown again, so this also checks that the first run
    // left nothing behind.
    view->Show(2, 3, 0, Count());
    EXPECT_TRUE(On(view->parts().jailParent));
    EXPECT_FALSE(On(view->parts().doublesDiceParent));
    Step(1.0);
    // The sirens take turns.
    const float red = view->parts().redLight->color().a;
    const float blue = view->parts().blueLight->color().a;
    // One light brightens by as much as the other fades, so their opacities add up to 1.5 at
    // whatever moment they are read.
    EXPECT_NEAR(red + blue, 1.5f, 1e-3);
    Step(0.95);
    EXPECT_EQ(calls, 1);
    Step(0.1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(On(view->parts().jailParent));
}

} // namespace

namespace
{

class DiceBanner : public ::testing::Test, public Sudoku::Testing::BoardUi
{
  protected:
    void SetUp() override
    {
        Sudoku::Kit::Node root = Sudoku::Kit::Node::Of(*canvas);
        banner = Sudoku::BoardTemplates::BuildDiceResultUI(root);
        Step(1.0 / 60);
    }
    DiceResultUI* banner = nullptr;
};

TEST_F(DiceBanner, ItShowsTheDoublesTermAndEndsByItself)
{
    EXPECT_FALSE(banner->shown());
    banner->HideUI(); // closed: nothing to do
    EXPECT_FALSE(banner->shown());
    const std::pair<int, const char*> cases[] = {{1, "InGameStatus/DiceDouble/RollDouble"},
                                                 {2, "InGameStatus/DiceDouble/RollDouble_Second"},
                                                 {3, "InGameStatus/DiceDouble/RollDouble_Third"}};
    // The number of doubles in a row picks the text. The test reports the end of the feedback
    // itself; the banner then stays for about half a second, still up after 0.45 s and gone after
    // 0.55 s. Reusing one banner shows that each round closes fully.
    for (const auto& [doubles, term] : cases)
    {
        banner->ShowResult(7, doubles);
        EXPECT_TRUE(banner->shown());
        EXPECT_EQ(banner->parts().doublesLabel->term(), term);
        EXPECT_TRUE(banner->parts().ribbonImage->gameObject()->activeSelf());
        banner->OnFeedbackComplete();
        Step(0.45);
        EXPECT_TRUE(banner->shown());
        Step(0.1);
        EXPECT_FALSE(banner->shown());
    }
    // Without a double the plain result ends after 1.25 s; HideUI ends it now.
    banner->ShowResult(7, 0);
    EXPECT_FALSE(banner->parts().ribbonImage->gameObject()->activeSelf());
    EXPECT_TRUE(banner->shown());
    banner->HideUI();
    EXPECT_FALSE(banner->shown());
}

} // namespace
