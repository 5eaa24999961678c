// The in-game popups and panels: the finished-game time text, the
// time-is-up reveal that holds off a dismiss, the notes reminder that turns
// itself off, the can't-undo notice once per game, the default-difficulty
// chooser hooked once, the forfeit, and the opponent's progress bar.

#include <functional>

#include "ScreenFixture.h"
#include "data/GamePlayerProfile.h"
#include "foundation/Analytics.h"
#include "foundation/EventNames.h"
#include "game/InGamePopups.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/consent/GDPRController.h"
#include "shell/widgets/SnapableSlider.h"
#include "testing/RecordingAnalytics.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using Platform::GameObject;

namespace
{
// Counts how often it is hidden, which is what the forfeit test needs to know. Show is left empty.
class RecordingPause : public IPauseScreen
{
  public:
    void Show(bool) override {}
    void Hide() override { ++hides; }
    int hides = 0;
};

class PopupTest : public ScreenTest
{
  protected:
    // Creates a popup in its hidden state. A failed creation is reported with the template's name
    // and gives null, so the caller's ASSERT_TRUE can end that test before the pointer is used.
    template <class T> T* Make(const char* name)
    {
        GameObject* g = engine.Instantiate(name, canvas);
        EXPECT_TRUE(g) << name;
        if (!g)
            return nullptr;
        g->SetActive(false);
        return g->GetComponent<T>();
    }
    void SetUp() override { canvas = Platform::CreateCanvas("Popups"); }
};
} // namespace

TEST(InGamePanels, FinishedGameTimeIsTheTimersText)
{
    // 3725 s are 3600 + 120 + 5, so 1 hour, 2 minutes and 5 seconds.
    EXPECT_EQ(PopupGameCompleted::TimeText(3725), "01:02:05"); // hours kept
    // 90061 s are 86400 + 3600 + 60 + 1. The day is put in front without a leading zero. Below an
    // hour, as in the next line, the hours are left out.
    EXPECT_EQ(PopupGameCompleted::TimeText(90061), "1:01:01:01");
    EXPECT_EQ(PopupGameCompleted::TimeText(59), "00:59");
}

TEST_F(PopupTest, TimeIsUpIgnoresADismissDuringItsRevealThenRunsTheCallbackOnce)
{
    auto* popup = Make<TimeIsUpPopup>(TimeIsUpPopup::kTemplate);
    ASSERT_TRUE(popup);
    int calls = 0;
    popup->SetCallback([&] { ++calls; });
    popup->Show({});
    Frames(18); // 0.3 s
    // At 0.3 s the reveal still runs. The dismiss is ignored and the callback is kept for the next
    // one, so the player can't close the popup unseen and lose the action behind it.
    popup->Dismiss();
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(calls, 0);
    Frames(30); // 0.8 s
    // 18 + 30 frames are 0.8 s, when the reveal no longer holds the popup open.
    popup->Dismiss();
    EXPECT_FALSE(popup->IsActive());
    EXPECT_EQ(calls, 1);
    popup->Show({}); // the action ran once; a second dismiss only closes
    // Another whole second takes the second showing past its reveal, so this dismiss closes the
    // popup. The callback was used up the first time.
    Frames(60);
    popup->Dismiss();
    EXPECT_FALSE(popup->IsActive());
    EXPECT_EQ(calls, 1);
}

TEST_F(PopupTest, NotesReminderRunsItsActionAndTurnsItselfOff)
{
    auto* popup = Make<NotesReminderPopup>(NotesReminderPopup::kTemplate);
    ASSERT_TRUE(popup);
    // Whether the reminder is offered depends on the number given and on a stored setting: 2 is
    // accepted here and refused further down, once the popup has turned itself off.
    EXPECT_FALSE(NotesReminderPopup::ShouldOffer(0));
    EXPECT_TRUE(NotesReminderPopup::ShouldOffer(2));
    int calls = 0;
    // The lambda is wrapped in std::function<void()> before it goes into the std::any. The any
    // keeps the exact type, and a bare lambda would be a type the popup can't ask for.
    popup->Show({std::any(std::function<void()>([&] { ++calls; }))});
    popup->Dismiss();
    EXPECT_EQ(calls, 1);
    // The fallback is true, so a false can only come from a value that was really stored.
    EXPECT_FALSE(GamePlayerProfile::Instance()->GetBool(NotesReminderPopup::kShowNotesReminder, true));
    EXPECT_FALSE(NotesReminderPopup::ShouldOffer(2));
    // An argument of the wrong type still opens and closes the popup. It just has no action to
    // run, so the count stays at 1.
    popup->Show({std::any(42)}); // not an action: none runs
    popup->Dismiss();
    EXPECT_EQ(calls, 1);
}

TEST_F(PopupTest, CantUndoShowsOncePerGame)
{
    // Keeps hold of the canvas made in SetUp before Build runs, because the anchor is placed under
    // it later.
    GameObject* main = canvas;
    ASSERT_TRUE(Build());
    MakeController();
    auto* popup = Make<CantUndoPopup>(CantUndoPopup::kTemplate);
    ASSERT_TRUE(popup);
    GameObject* anchor = Platform::CreateUIObject("Anchor", main);
    anchor->GetComponent<Platform::RectTransform>()->SetAnchoredPosition({120, -300});
    // The popup has to line up with this anchor sideways. The comparison is made on world
    // positions, with half a unit of tolerance.
    popup->SetAnchorTarget(anchor);
    controller->EnterGameMode(GameOf(ChallengeType::NONE));
    popup->Show({});
    EXPECT_TRUE(popup->IsActive());
    EXPECT_NEAR(popup->gameObject()->FindChild("Popup")->transform()->position().x,
                anchor->transform()->position().x, 0.5f);
    popup->Dismiss();
    popup->Show({});
    EXPECT_FALSE(popup->IsActive()); // once per game
    // The first game is left before the next one is entered. Entering a new game is what lets the
    // notice show again.
    controller->LeaveGameModeSaveData(false);
    controller->EnterGameMode(GameOf(ChallengeType::NONE));
    popup->Show({});
    EXPECT_TRUE(popup->IsActive()); // a new game may show it again
}

TEST_F(PopupTest, DefaultDifficultyHooksItsButtonsOnce)
{
    auto* consent = GameObject::Create("GDPR")->AddComponent<GDPRController>();
    consent->Init();
    consent->SetUserConsent(true);
    auto handler = std::make_shared<Platform::Testing::RecordingAnalytics>();
    Zel::Analytics::AnalyticsSystem::Create()->Init({{handler, std::nullopt}});

    auto* popup = Make<DefaultDifficultyPopup>(DefaultDifficultyPopup::kTemplate);
    ASSERT_TRUE(popup);
    // The popup is shown four times before the click. If Show hooked the buttons each time, one
    // click would store the difficulty, send the event and dismiss the popup four times over.
    for (int i = 0; i < 3; ++i)
    {
        popup->Show({});
        popup->Dismiss();
    }
    popup->Show({});
    // The three rounds above have already counted dismissals, so the check after the click is made
    // against this number.
    const int dismissals = popup->dismissals();
    // The digit after the underscore is the difficulty, so this button stands for 3, which the
    // analytics event calls Tough.
    GameObject* tough = popup->gameObject()->FindDeep("Difficulty_3");
    ASSERT_TRUE(tough);
    tough->GetComponent<Platform::Button>()->onClick().Invoke();
    EXPECT_EQ(GamePlayerProfile::Instance()->GetInt(GamePlayerProfile::kDefaultDifficulty, -1), 3);
    EXPECT_EQ(handler->events, (std::vector<std::string>{"DefaultDifficultySet Difficulty=Tough"}));
    EXPECT_EQ(popup->dismissals(), dismissals + 1);
    // The analytics system is global, so it is reset here and doesn't carry this test's handler
    // into the next test.
    Zel::Analytics::AnalyticsSystem::ResetForTests();
}

TEST_F(PopupTest, DefaultDifficultyIgnoresAButtonWithoutANumber)
{
    auto* popup = Make<DefaultDifficultyPopup>(DefaultDifficultyPopup::kTemplate);
    ASSERT_TRUE(popup);
    GameObject* b = popup->gameObject()->FindDeep("Difficulty_1");
    ASSERT_TRUE(b);
    // The new name ends in a letter where the difficulty should be. The click must then log, leave
    // the popup open and store nothing, rather than save a made-up difficulty.
    b->SetName("Difficulty_x");
    popup->Show({});
    b->GetComponent<Platform::Button>()->onClick().Invoke();
    EXPECT_TRUE(log.Contains("names no difficulty"));
    EXPECT_TRUE(popup->IsActive());
    EXPECT_FALSE(GamePlayerProfile::Instance()->HasKey(GamePlayerProfile::kDefaultDifficulty));
}

TEST_F(PopupTest, ForfeitFinishesTheGameAndHidesThePauseScreen)
{
    ASSERT_TRUE(Build());
    MakeController();
    auto* popup = Make<ForfeitPopup>(ForfeitPopup::kTemplate);
    ASSERT_TRUE(popup);
    for (bool withPause : {true, false})
    {
        controller->EnterGameMode(GameOf(ChallengeType::REGULAR));
        // 30 frames of 0.05 s let 1.5 s of the game go by before the forfeit.
        Frames(30, 0.05);
        // A fresh recorder in each round starts at zero, so the expected number of hides is 1 or 0
        // and not a running total.
        RecordingPause pause;
        // The cast matters: the std::any must hold an IPauseScreen pointer, as a RecordingPause
        // pointer would be a different type. The 7 in the other branch is no pause screen, and the
        // forfeit must go through without one.
        if (withPause)
            popup->Show({std::any(static_cast<IPauseScreen*>(&pause))});
        else
            popup->Show({std::any(7)});
        popup->OnForfeitClick();
        EXPECT_TRUE(controller->hasJustForfeited) << withPause;
        EXPECT_FALSE(popup->IsActive()) << withPause;
        EXPECT_EQ(pause.hides, withPause ? 1 : 0);
        // The controller may have let go of the game by now, so having no current game counts as
        // finished too.
        EXPECT_EQ(controller->currentGame() ? controller->currentGame()->gameState() : "FINISHED",
                  "FINISHED");
        // Leaves the game so that the second round can enter a new one.
        controller->LeaveGameModeSaveData(false);
    }
}

TEST_F(PopupTest, OpponentProgressFillsTwoSegments)
{
    auto* bar = Make<OpponentProgress>("OpponentProgress");
    ASSERT_TRUE(bar);
    // The pins are measured before a value is set, because the segment widths are worked out from
    // them.
    bar->MeasurePins();
    auto width = [&](const char* name)
    { return bar->gameObject()->FindDeep(name)->GetComponent<Platform::RectTransform>()->sizeDelta().x; };
    // The expected widths fit a first segment that is full at 25 and a second that is full at 50.
    // 10 fills 10 / 25 = 0.4 of the first, and 40 fills the first and (40 - 25) / 25 = 0.6 of the
    // second.
    bar->SetValue(10);
    EXPECT_FLOAT_EQ(width("Progress1"), 150 * 0.4f);
    EXPECT_FLOAT_EQ(width("Progress2"), 0);
    bar->SetValue(0.4f); // a fraction
    // 0.4 is read as a share of the whole and stored as 40 percent, while the 10 above was taken
    // as a percentage already.
    EXPECT_EQ(bar->value(), 40);
    EXPECT_FLOAT_EQ(width("Progress1"), 150);
    EXPECT_FLOAT_EQ(width("Progress2"), 150 * 0.6f);
    bar->SetValue(60); // above the second checkpoint: unchanged
    EXPECT_FLOAT_EQ(width("Progress1"), 150);
    EXPECT_FLOAT_EQ(width("Progress2"), 150 * 0.6f);
}

TEST_F(PopupTest, GameCompletedPanelFollowsTheFinishedState)
{
    auto* panel = Make<PopupGameCompleted>("PopupGameCompleted");
    ASSERT_TRUE(panel);
    panel->gameObject()->SetActive(true);
    ASSERT_TRUE(Build());
    MakeController(); // wires the active panel
    panel->Init();    // a second wiring changes nothing
    auto game = GameOf(ChallengeType::NONE);
    // The game time is in milliseconds: 3,725,000 ms are 3725 s, or 01:02:05.
    game->SetGameTime(3'725'000);
    controller->EnterGameMode(game);
    // Entering a game hides the panel even though the test had switched it on. It comes back when
    // the game is finished.
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    Frames(30, 0.05);
    controller->GameFinished(GameFinishedFeedback::SILENT);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    const std::string time =
        panel->gameObject()->Find("Panel/Time/Value")->GetComponent<Platform::Text>()->text();
    // The seconds are left out of the comparison, because the clock ran on while the frames above
    // passed.
    EXPECT_EQ(time.substr(0, 6), "01:02:");
}

TEST_F(PopupTest, WinRewardShowsOnItsFirstActiveFrame)
{
    auto* reward = Make<WinReward>("WinReward");
    ASSERT_TRUE(reward);
    std::vector<EAudioFile> sounds;
    Audio::SetPlayHook([&](EAudioFile f) { sounds.push_back(f); });
    int hidden = 0;
    // Show is called on an inactive object, so it just notes the request and stays silent. The
    // sound and the reward wait for the object's first active frames, when shouldShow is taken
    // back.
    reward->Show([&] { ++hidden; }, false);
    EXPECT_TRUE(reward->shouldShow());
    EXPECT_TRUE(sounds.empty());
    reward->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_FALSE(reward->shouldShow());
    EXPECT_EQ(sounds, (std::vector<EAudioFile>{EAudioFile::SoundYouFinished}));
    reward->Hide();
    // The second Hide must not run the callback again.
    reward->Hide();
    EXPECT_EQ(hidden, 1);
    // The hook holds a reference to the local sounds, so it has to be taken out before the test
    // returns.
    Audio::SetPlayHook(nullptr);
}

TEST_F(PopupTest, PuzzleDifficultyNamesTheSlotAndPlaysIt)
{
    auto* popup = Make<PopupPuzzleDifficulty>("PopupPuzzleDifficulty");
    ASSERT_TRUE(popup);
    int played = -1;
    // The callback receives the chosen difficulty. The -1 set above is no slot, so it would show
    // if the callback hadn't run.
    popup->Show([&](int d) { played = d; });
    Frames(2); // the slider starts
    auto* slider = popup->gameObject()->FindDeep("Slider")->GetComponent<SnapableSlider>();
    ASSERT_TRUE(slider);
    slider->SetSlotValue(3);
    EXPECT_EQ(popup->difficulty(), 3);
    EXPECT_EQ(
        popup->gameObject()->Find("Container/Content/Difficulty")->GetComponent<Platform::Text>()->text(),
        "TOUGH"); // the game's own name of difficulty 3, in the player's language
    // Playing hands the slider's slot to the callback given to Show and closes the popup.
    popup->PlayClicked();
    EXPECT_EQ(played, 3);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}
