/*
 * Leads one progress popup through the steps of starting a challenge. Play, Random and Rematch
 * open it, and m_Popup is the state that later steps share to change its text or close it; each
 * checks it first, as it may be gone. Results come back through PlayerUsernameVerified and
 * ChallengeCreated, which update the store when there is one. A created challenge ends in an event
 * that carries its game.
 */
#include "challenges/NewChallengeScreen.h"

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/Game.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "game/InGamePopups.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/SnapableSlider.h"
#include "sudoku/PuzzleGenerator.h"

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

NewChallengeScreen::NewChallengeScreen()
{
    LABELS = {"Checking Username...", "Generating Puzzle...", "Creating Challenge..."};
}

void NewChallengeScreen::OnDestroy()
{
    // The listeners capture a bare this, so they have to leave the bus before the component goes.
    Listen(false);
}

void NewChallengeScreen::Listen(bool on)
{
    // Repeated calls change nothing. Without an event manager the flag stays as it was, so a later
    // call can still register.
    if (on == m_Listening || !Zel::Core::EventManager::HasInstance())
        return;
    m_Listening = on;
    auto& bus = Zel::Core::EventManager::Instance();
    // Both listeners are built anew on each call, so the one removed is not the object that was
    // registered. Owner and name are what the two have in common; keep them the same for both
    // directions.
    auto challenged = Zel::Core::EventListener::Plain(this, "NewChallengeScreen.OnFriendChallenged",
                                                      [this](const std::any& a) { OnFriendChallenged(a); });
    auto state = Zel::Core::EventListener::Plain(this, "NewChallengeScreen.GameStateChanged",
                                                 [this](const std::any& a) { GameStateChanged(a); });
    if (on)
    {
        bus.RegisterListener(EventNames::FriendChallenged, challenged);
        bus.RegisterListener(EventNames::GameStateChanged, state);
    }
    else
    {
        bus.UnregisterListener(EventNames::FriendChallenged, challenged);
        bus.UnregisterListener(EventNames::GameStateChanged, state);
    }
}

void NewChallengeScreen::Init()
{
    Listen(true);
    if (m_PlayerInputField)
        m_PlayerInputField->SetOnValidateInput(&NewChallengeScreen::ValidateCharInput);
}

char32_t NewChallengeScreen::ValidateCharInput(const std::string& /*text*/, int charIndex, char32_t addedChar)
{
    // Returning 0 refuses the character. Index 23 is the last one accepted, which makes 24
    // characters.
    if (charIndex >= kMaxUserNameLength)
        return 0;
    if ((addedChar >= U'a' && addedChar <= U'z') || (addedChar >= U'0' && addedChar <= U'9'))
        return addedChar;
    if (addedChar >= U'A' && addedChar <= U'Z')
        return addedChar - U'A' + U'a';
    return 0;
}

void NewChallengeScreen::OnSliderChanged(float /*value*/)
{
    m_Difficulty = m_DifficultySlider ? m_DifficultySlider->GetSlotValue() : 0;
    const auto& names = PopupPuzzleDifficulty::LABELS;
    // Only the label's index is clamped. With n names, a slot of n or more shows the last name
    // while m_Difficulty keeps the slider's value.
    const int step = std::clamp(m_Difficulty, 0, static_cast<int>(names.size()) - 1);
    if (m_DifficultyLabel)
        m_DifficultyLabel->SetText(names[static_cast<std::size_t>(step)]);
}

void NewChallengeScreen::ShowPopup(const std::string& title)
{
    Ref<NewChallengeScreen> self(this);
    m_Popup = GenericPopup::Show(title, LABELS[0], "Cancel",
                                 [self](GenericPopup* popup)
                                 {
                                     if (NewChallengeScreen* s = self.get())
                                         s->PopupCancelled(popup);
                                 });
}

void NewChallengeScreen::OnPlayClicked()
{
    ShowPopup("starting game");
    CheckUsername();
}

void NewChallengeScreen::CheckUsername()
{
    if (m_Popup)
        m_Popup->SetMessage(LABELS[0]);
}

void NewChallengeScreen::OnRandomClicked()
{
    ShowPopup("starting game");
    // Clears an opponent left from an earlier rematch or look-up.
    m_Opponent = nullptr;
    GeneratePuzzle();
}

void NewChallengeScreen::RematchOpponent(const std::shared_ptr<User>& user)
{
    m_Opponent = user;
    ShowPopup("Checking Opponent");
    GeneratePuzzle();
}

void NewChallengeScreen::GeneratePuzzle()
{
    if (m_Popup)
        m_Popup->SetMessage(LABELS[1]);
    // Without a slider the last difficulty is kept, whereas OnSliderChanged falls back to 0.
    m_Difficulty = m_DifficultySlider ? m_DifficultySlider->GetSlotValue() : m_Difficulty;
    Ref<NewChallengeScreen> self(this);
    PuzzleGenerator::Generate(m_Difficulty,
                              [self](int code, const std::shared_ptr<PuzzleData>& puzzle)
                              {
                                  if (NewChallengeScreen* s = self.get())
                                      s->OnPuzzleGenerated(code, puzzle);
                              });
}

void NewChallengeScreen::PopupCancelled(GenericPopup* popup)
{
    // Prefers the popup that reported the cancel and falls back to the stored one when given null.
    GenericPopup* shown = popup ? popup : m_Popup.get();
    if (shown)
        shown->Destroy();
    m_Popup = nullptr;
    PuzzleGenerator::AbortGenerateAsync();
    M::Log(kLogChannel, "challenge cancelled");
}

void NewChallengeScreen::OnBackClicked()
{
    gameObject()->SetActive(false);
}

void NewChallengeScreen::PlayerUsernameVerified(int /*code*/, const std::string& userName,
                                                const std::string& userId)
{
    // The code is ignored: an empty id alone means that the user wasn't found. The popup stays
    // open with the message, and no draw starts.
    if (userId.empty())
    {
        if (m_Popup)
            m_Popup->SetMessage(Strings::Format("user '{0}' not found", userName));
        return;
    }
    // The stored player of that id keeps what the store knows of him (his
    // picture, statistics, matches): only the user name changes.
    Database* store = Database::Instance();
    std::shared_ptr<User> player = store ? store->FindUser(userId) : nullptr;
    if (!player)
    {
        player = std::make_shared<User>();
        player->SetId(userId);
    }
    player->SetUserName(userName);
    if (store)
        store->UpdateUser(player);
    m_Opponent = player;
    GeneratePuzzle();
}

void NewChallengeScreen::ChallengeCreated(int code, const std::shared_ptr<Challenge>& challenge)
{
    Log::Info(Strings::Format("_ChallengeCreated: {0}", std::to_string(code)));
    // A zero code without a challenge counts as a failure too. The popup is kept so that the
    // message can be read.
    if (code != 0 || !challenge)
    {
        if (m_Popup)
            m_Popup->SetMessage("Unable to create the Challenge.");
        return;
    }
    if (m_Popup)
        m_Popup->Destroy();
    m_Popup = nullptr;
    if (!challenge->game())
    {
        auto game = std::make_shared<Game>();
        // The id is set first because challenge->SetGameId reads it back below.
        game->SetId(Clock::LocalNowTicks());
        game->SetPuzzleId(challenge->puzzleId());
        game->SetPuzzle(challenge->puzzle());
        game->SetGameTime(0);
        game->SetGameState("NEW");
        game->SetChallengeId(challenge->id());
        game->SetChallenge(challenge);
        challenge->SetGameId(game->id());
        challenge->SetGame(game);
    }
    // Stored before the event goes out, so a listener that looks the match up finds it with its
    // game linked.
    if (Database* store = Database::Instance())
        store->UpdateChallenge(challenge);
    if (Zel::Core::EventManager::HasInstance())
        Zel::Core::EventManager::Instance().SendEvent(EventNames::EnterGameMode, challenge->game());
}

} // namespace Sudoku
