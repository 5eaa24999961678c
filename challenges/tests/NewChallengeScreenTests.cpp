// The user-name challenge screen from its template, on a local store: the
// character check, the slider's names, the progress popup with Random,
// Cancel and the abort of a background draw, the verified player kept, a
// rematch, the created challenge entered, and Back.

#include "DailyTestKit.h"

#include "challenges/HeadToHeadTemplates.h"
#include "challenges/NewChallengeScreen.h"
#include "foundation/EventNames.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/SnapableSlider.h"
#include "shell/widgets/WidgetTemplates.h"
#include "sudoku/PuzzleGenerator.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;

namespace
{
// Drives the user-name challenge screen through its handlers and checks the popup, the store and
// the events. The constructor readies the puzzle generator and the templates before it makes the
// screen, then calls Init and collects the arguments of EnterGameMode in entered. Message and
// Cancel reach into the current popup by object path, so they depend on the names in its template.
// No server answers here: the tests call PlayerUsernameVerified and ChallengeCreated themselves in
// place of the replies.
class NewChallengeScreenTest : public DailyChallengeTest
{
  protected:
    NewChallengeScreenTest()
    {
        PuzzleGenerator::Init();
        RegisterWidgetTemplates(engine);
        RegisterNavigationTemplates(engine);
        HeadToHeadTemplates::Register(engine);
        root = Make(HeadToHeadTemplates::kNewChallengeScreen);
        screen = root->GetComponent<NewChallengeScreen>();
        Frames(1);
        screen->Init();
        Zel::Core::EventListener listener = Zel::Core::EventListener::Plain(
            this, "test.EnterGameMode", [this](const std::any& a) { entered.push_back(a); });
        bus->RegisterListener(EventNames::EnterGameMode, listener);
    }
    // A background draw could outlive the screen and the test's callback, so it is aborted before
    // the members go.
    ~NewChallengeScreenTest() override { PuzzleGenerator::AbortGenerateAsync(); }

    std::string Message() const
    {
        GenericPopup* p = screen->popup();
        // The placeholder makes a comparison fail with a readable text when no popup is open,
        // where a null pointer would crash the run.
        return p ? TextAt(p->gameObject(), "Panel/MessageContainer/Message") : std::string("(none)");
    }
    void Cancel()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(screen->popup(), nullptr);
        Find(screen->popup()->gameObject(), "Panel/ButtonContainer/LeftButtonContainer/LeftButton")
            ->GetComponent<Button>()
            ->onClick()
            .Invoke();
        Frames(1);
    }

    GameObject* root = nullptr;
    NewChallengeScreen* screen = nullptr;
    std::vector<std::any> entered;
};
} // namespace

TEST_F(NewChallengeScreenTest, TheUserNameKeepsLowerCaseLettersAndDigitsUpToTwentyFour)
{
    struct Case
    {
        char32_t typed;
        int index;
        char32_t inserted; // 0: refused
    };
    // The index is the place of the typed character, so 23 is the twenty-fourth and last one and
    // 24 is refused. Capitals are not refused but lowered: A gives a. The underscore, the space
    // and the accented letter give 0.
    const Case cases[] = {
        {U'a', 0, U'a'}, {U'z', 3, U'z'}, {U'0', 0, U'0'}, {U'9', 23, U'9'}, {U'A', 0, U'a'},
        {U'Z', 5, U'z'}, {U'_', 0, 0},    {U' ', 0, 0},    {U'é', 0, 0},     {U'a', 24, 0},
    };
    const auto& check = screen->m_PlayerInputField->onValidateInput();
    ASSERT_TRUE(check);
    for (const Case& c : cases)
        EXPECT_EQ(check("", c.index, c.typed), c.inserted)
            << static_cast<std::uint32_t>(c.typed) << " at " << c.index;
}

TEST_F(NewChallengeScreenTest, TheSliderNamesItsStepAndRandomDrawsUntilCancelled)
{
    // The slot number is the difficulty itself: slot 2 gives difficulty 2 and the label MEDIUM.
    screen->m_DifficultySlider->SetSlotValue(2);
    EXPECT_EQ(screen->difficulty(), 2);
    EXPECT_EQ(screen->m_DifficultyLabel->text(), "MEDIUM");

    screen->OnPlayClicked();
    EXPECT_EQ(TextAt(screen->popup()->gameObject(), "Panel/Title/Text"), "starting game");
    EXPECT_EQ(Message(), "Checking Username...");
    Frames(10);
    EXPECT_EQ(Message(), "Checking Username..."); // no look-up follows
    Cancel();
    EXPECT_EQ(screen->popup(), nullptr);

    // Random: the drawn puzzle goes nowhere, the popup stays.
    screen->OnRandomClicked();
    EXPECT_EQ(Message(), "Generating Puzzle...");
    EXPECT_EQ(screen->opponent(), nullptr);
    // Thirty frames give the draw time to arrive; even so the text stays and no game is entered.
    Frames(30);
    EXPECT_EQ(Message(), "Generating Puzzle...");
    EXPECT_TRUE(entered.empty());

    // Cancel closes it and aborts a background draw.
    std::vector<int> codes;
    PuzzleGenerator::GenerateAsync(1,
                                   [&codes](int code, PuzzleGenerator::PuzzlePtr) { codes.push_back(code); });
    Cancel();
    EXPECT_EQ(screen->popup(), nullptr);
    // One entry with code 1 shows that the abort called the draw's callback exactly once by the
    // time Cancel returned.
    EXPECT_EQ(codes, std::vector<int>{1});
    EXPECT_FALSE(PuzzleGenerator::IsGenerating());
}

TEST_F(NewChallengeScreenTest, AVerifiedPlayerKeepsWhatTheStoreKnowsOfHim)
{
    // The store knows p7 under an old name with a streak of 4. The verified reply brings only a
    // name and an id, so the name must change while the streak survives.
    auto known = std::make_shared<User>();
    known->SetId("p7");
    known->SetUserName("old");
    known->SetWinStreak(4);
    store->UpdateUser(known);

    screen->OnPlayClicked();
    // The reply holds a code, the user name and the id. Code 0 with an empty id means that the
    // look-up worked but found no such user.
    screen->PlayerUsernameVerified(0, "ghost", "");
    EXPECT_EQ(Message(), "user 'ghost' not found");

    screen->PlayerUsernameVerified(0, "bo", "p7");
    EXPECT_EQ(Message(), "Generating Puzzle...");
    Database::UserPtr stored = store->FindUser("p7");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->userName(), "bo");
    EXPECT_EQ(stored->winStreak(), 4);
    ASSERT_NE(screen->opponent(), nullptr);
    EXPECT_EQ(screen->opponent()->id(), "p7");

    // An id the store does not know yet is added as a new user under the verified name.
    screen->PlayerUsernameVerified(0, "new", "p8");
    ASSERT_NE(store->FindUser("p8"), nullptr);
    EXPECT_EQ(store->FindUser("p8")->userName(), "new");
    Cancel();

    // A rematch names its opponent and draws at once.
    screen->RematchOpponent(stored);
    EXPECT_EQ(TextAt(screen->popup()->gameObject(), "Panel/Title/Text"), "Checking Opponent");
    EXPECT_EQ(Message(), "Generating Puzzle...");
    EXPECT_EQ(screen->opponent(), stored);
}

TEST_F(NewChallengeScreenTest, ACreatedChallengeGetsItsGameAndIsEnteredAFailureIsShown)
{
    // Random opens the popup in which the failure text below appears.
    screen->OnRandomClicked();
    // A code other than 0 keeps the popup open with the message and enters nothing, so the next
    // call can still succeed on the same popup.
    screen->ChallengeCreated(1, nullptr);
    EXPECT_TRUE(log.Contains("_ChallengeCreated: 1"));
    EXPECT_EQ(Message(), "Unable to create the Challenge.");
    EXPECT_TRUE(entered.empty());

    auto match = std::make_shared<Challenge>();
    match->SetId("c1");
    match->SetPuzzleId(77);
    auto puzzle = std::make_shared<Data::Puzzle>();
    puzzle->SetId(77);
    match->SetPuzzle(puzzle);
    // The challenge arrives with a puzzle but no game. Success closes the popup, makes a new game
    // on puzzle 77, links it both ways (the game to the challenge by id and pointer, the challenge
    // to the game by id), stores the challenge and sends the event once.
    screen->ChallengeCreated(0, match);
    EXPECT_EQ(screen->popup(), nullptr);
    ASSERT_NE(match->game(), nullptr);
    std::shared_ptr<Game> game = match->game();
    EXPECT_EQ(game->gameState(), "NEW");
    EXPECT_EQ(game->puzzleId(), 77);
    EXPECT_EQ(game->gameTime(), 0);
    EXPECT_EQ(game->challengeId(), std::optional<std::string>("c1"));
    EXPECT_EQ(game->challenge(), match);
    EXPECT_EQ(match->gameId(), game->id());
    EXPECT_GT(game->id(), 0);
    ASSERT_NE(store->FindChallenge("c1"), nullptr);
    ASSERT_EQ(entered.size(), 1u);
    // The event carries the same object as the challenge, so what is played changes the
    // challenge's own game.
    EXPECT_EQ(std::any_cast<std::shared_ptr<Game>>(entered[0]), game);
}

TEST_F(NewChallengeScreenTest, BackDeactivatesTheScreen)
{
    Find(root, "Header/Back")->GetComponent<Button>()->onClick().Invoke();
    EXPECT_FALSE(root->activeSelf());
}
