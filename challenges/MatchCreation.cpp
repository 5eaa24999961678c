// The head-to-head work of the match screen: creating a random match
// (Find match) or a private one (Friend match, a rematch), playing or
// joining a match (Play), and the outcome of a finished match.
//
//   Find match    offline: the lost-connection box. Else (one request at a
//                 time) input blocked, the picked difficulty stored when the
//                 screen stores it, the opponent panel's spinner, a puzzle
//                 drawn, CreateRandomMatch; on the match the match-found
//                 panel and the opponent's details; with them CHALLENGE and
//                 input free again. A failure leaves as Back.
//   Friend match  the same up to the draw, then CreatePrivateMatch with the
//                 arguments' opponent and play at once; a failure sets
//                 "need_challenge_refresh" and leaves as Back.
//   Play          a match of one's own (or a daily one) is entered; another
//                 player's is joined first (authenticated only); a refused
//                 join shows "Failed to join match <id>" in the "Generic" box.
//   Outcome       the winner of a completed match, else the place order of
//                 the two sides, marks the panels and opens the won, lost or
//                 tie popup with WAITINGFROMGAME arguments; a match without
//                 the data of either side decides nothing (marks cleared, no
//                 popup, a warning).
//
// A failed creation acts as Back only while the match screen is shown and
// on top; after the player left it, it only frees the input.
//
// A request without a reply (the client never answers, the generator has no
// puzzle) leaves input blocked until the screen is shown again.

#include "challenges/ChallengeEntry.h"
#include "challenges/DifficultyPickers.h"
#include "challenges/MatchFound.h"
#include "challenges/ResultsScreen.h"
#include "data/ChallengePlayerData.h"
#include "data/Comparers.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "online/IServiceProvider.h"
#include "platform/motion/Animator.h"
#include "platform/services/Format.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/audio/AudioController.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleGenerator.h"

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
IMatchSystem* Matches()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    return backend ? backend->MatchSystem() : nullptr;
}

void StoreDifficulty(int d)
{
    if (GamePlayerProfile::HasInstance())
        GamePlayerProfile::Instance()->SetInt("DefaultDifficulty", d);
}

// A reply handler that hands the reply to the screen's member fn while the
// screen exists; a reply that arrives after the screen was destroyed is
// dropped.
template <class... Args> auto WhileAlive(ResultsScreen* screen, void (ResultsScreen::*fn)(Args...))
{
    Ref<ResultsScreen> self(screen);
    return [self, fn](Args... args)
    {
        if (ResultsScreen* s = self.get())
            (s->*fn)(args...);
    };
}
} // namespace

std::vector<Data::Hint::EHintType> ResultsScreen::MatchHints() const
{
    return Data::Hint::BuildEnabledHintsList(true, m_IsAutoNotesOn, m_SecondChanceOn);
}

// Offline: the lost-connection box and no difficulty; while the input is
// blocked: no difficulty. Otherwise it blocks further taps and returns the
// picked difficulty (stored when the screen keeps it).
std::optional<int> ResultsScreen::TakeMatchDifficulty()
{
    if (!ConnectionManager::IsConnected())
    {
        ConnectionManager::ShowLostConnection();
        return std::nullopt;
    }
    if (m_BlockInput)
        return std::nullopt;
    m_BlockInput = true;
    const int d = m_Parts.bottomDiffCtrl ? m_Parts.bottomDiffCtrl->GetDifficulty() : 0;
    if (m_ShouldStoreDifficulty)
        StoreDifficulty(d);
    return d;
}

// ---- random match ----

void ResultsScreen::OnClickFindMatchButton()
{
    const std::optional<int> d = TakeMatchDifficulty();
    if (!d)
        return;
    if (m_OpponentResults)
        m_OpponentResults->ToggleUI(false, true, false);
    PuzzleGenerator::Generate(*d, WhileAlive(this, &ResultsScreen::OnPuzzleGenerated));
}

void ResultsScreen::OnPuzzleGenerated(int code, const std::shared_ptr<PuzzleData>& puzzle)
{
    if (code != 0 || !puzzle)
        return;
    IMatchSystem* matches = Matches();
    if (!matches)
    {
        M::LogWarning(kFindMatchChannel, "no match service to create the match");
        ChallengeCreated(1, nullptr);
        return;
    }
    MatchmakingParams params;
    params.ELO = 0;
    params.EnabledHints = MatchHints();
    matches->CreateRandomMatch(*puzzle, params, WhileAlive(this, &ResultsScreen::ChallengeCreated));
}

void ResultsScreen::ChallengeCreated(int code, const ChallengePtr& match)
{
    M::Log(kFindMatchChannel, Strings::Format("_ChallengeCreated: {0}", std::to_string(code)));
    if (code != 0 || !match)
    {
        LeaveAfterFailedCreation();
        return;
    }
    m_Challenge = match;
    Database* db = Database::Instance();
    if (!match->game() && db)
        db->CreateChallengeGame(match);
    if (GamePtr game = match->game())
        game->SetGameHints(std::make_shared<HintList>(*m_Hints));
    if (m_Parts.matchFoundController)
        m_Parts.matchFoundController->Setup(match);
    const auto ids = match->opponentIds();
    m_Opponent = std::make_shared<User>();
    m_Opponent->SetId(ids.empty() ? std::string() : ids.front());
    IServiceProvider* backend = AppController::CurrentBackend();
    IAccountSystem* accounts = backend ? backend->AccountSystem() : nullptr;
    if (!accounts)
    {
        OnOpponentFetched(-1, nullptr);
        return;
    }
    accounts->PlayerProfileByIDRequest(m_Opponent->id(), WhileAlive(this, &ResultsScreen::OnOpponentFetched));
}

void ResultsScreen::OnOpponentFetched(int code, const UserPtr& user)
{
    // The player may have left the screen meanwhile.
    MenuController* menus = MenuController::Instance();
    if (!menus || menus->GetPreviousGameScreenID() != GameScreenID::MATCH_SCREEN)
    {
        M::LogWarning(kLogChannel, "the opponent arrived after the match screen was left; ignored");
        return;
    }
    if (code != 0 || !user)
    {
        BackButtonCallback({});
        return;
    }
    if (m_Challenge && !m_Challenge->game())
        if (Database* db = Database::Instance())
            db->CreateChallengeGame(m_Challenge);
    m_Opponent = user;
    SetDBPlayerInfo(user);
    ChangeState(ResultsState::CHALLENGE);
    m_BlockInput = false;
}

// A failed creation leaves as Back while the player still looks at the
// match screen; a late failure, after the player went elsewhere (a game
// included), changes no navigation and only frees the input.
void ResultsScreen::LeaveAfterFailedCreation()
{
    if (IsOnTop() && gameObject()->activeInHierarchy())
    {
        BackButtonCallback({});
        return;
    }
    M::LogWarning(kFindMatchChannel, "the match creation failed after the match screen was left; ignored");
    m_BlockInput = false;
}

// ---- private match ----

void ResultsScreen::OnClickFriendMatchButton()
{
    const std::optional<int> d = TakeMatchDifficulty();
    if (!d)
        return;
    PuzzleGenerator::Generate(*d, WhileAlive(this, &ResultsScreen::OnFriendPuzzleGenerated));
    if (m_Args && m_Args->isDailyChallenge && m_OpponentResults)
        m_OpponentResults->ToggleUI(false, true, false);
}

void ResultsScreen::OnFriendPuzzleGenerated(int code, const std::shared_ptr<PuzzleData>& puzzle)
{
    if (code != 0 || !puzzle)
        return;
    IMatchSystem* matches = Matches();
    if (!matches)
    {
        M::LogWarning(kFindMatchChannel, "no match service to create the match");
        ChallengeCreatedEnterGame(1, nullptr);
        return;
    }
    PrivateMatchParams params;
    params.OpponentId = m_Args ? m_Args->opponentId : std::string();
    params.EnabledHints = MatchHints();
    matches->CreatePrivateMatch(*puzzle, params, WhileAlive(this, &ResultsScreen::ChallengeCreatedEnterGame));
}

void ResultsScreen::ChallengeCreatedEnterGame(int code, const ChallengePtr& match)
{
    M::Log(kFindMatchChannel, Strings::Format("_ChallengeCreated: {0}", std::to_string(code)));
    if (code != 0 || !match)
    {
        if (GamePlayerProfile::HasInstance())
            GamePlayerProfile::Instance()->SetBool("need_challenge_refresh", true);
        LeaveAfterFailedCreation();
        return;
    }
    m_Challenge = match;
    if (!match->game())
        if (Database* db = Database::Instance())
            db->CreateChallengeGame(match);
    if (m_Args && m_Args->isDailyChallenge && m_Args->challengeEntry)
        Destroy(m_Args->challengeEntry->gameObject());
    PlayButtonBehaviour();
}

// ---- play or join ----

void ResultsScreen::OnClickPlayButton()
{
    if (m_BlockInput)
        return;
    m_BlockInput = true;
    PlayButtonBehaviour();
}

void ResultsScreen::HideArgsRow()
{
    // The row may show another game by now: only its own game is hidden.
    ChallengeEntry* row = m_Args ? m_Args->challengeEntry.get() : nullptr;
    if (row && m_Challenge && row->IsBoundTo(m_Challenge->game()))
        row->HideChallenge();
}

void ResultsScreen::PlayButtonBehaviour()
{
    if (!m_Challenge)
    {
        M::LogError(kLogChannel, "no match to play");
        return;
    }
    const bool daily = m_Args && m_Args->isDailyChallenge;
    if (m_Challenge->issuedByUser() || daily)
    {
        if (!daily)
            HideArgsRow();
        EnterGame();
        return;
    }
    IServiceProvider* backend = AppController::CurrentBackend();
    IMatchSystem* matches = Matches();
    if (!backend || !backend->IsAuthenticated() || !matches)
        return;
    Ref<ResultsScreen> self(this);
    const std::string id = m_Challenge->id();
    matches->JoinH2HMatchRequest(id,
                                 [self, id](int code, const ChallengePtr&)
                                 {
                                     ResultsScreen* s = self.get();
                                     if (!s)
                                         return;
                                     if (code == 0)
                                     {
                                         s->HideArgsRow();
                                         s->EnterGame();
                                         return;
                                     }
                                     const std::string text = "Failed to join match " + id;
                                     M::LogWarning(kLogChannel, text);
                                     if (auto* boxes = Zel::UI::MessageBoxController::Instance())
                                         boxes->ShowMessageBox("Generic", text, "Join Match", true);
                                 });
}

// ---- outcome ----

void ResultsScreen::SetWinStatus()
{
    for (Results* r : {m_PlayerResults.get(), m_OpponentResults.get()})
        if (r)
        {
            r->DisableAllStatusContainers();
            r->ToggleWinnerObjects(false);
        }
    if (!m_Challenge)
        return;
    Database* db = Database::Instance();
    UserPtr me = db ? db->GetUser() : nullptr;
    auto mine = m_Challenge->currentPlayerData();
    auto theirs = m_Challenge->opponentData();
    // A side without data decides nothing (it would sort after the other).
    if (!mine || !theirs)
    {
        M::LogWarning(kLogChannel,
                      Strings::Format("no outcome for match {0}: no data of {1}", m_Challenge->id(),
                                      std::string(mine ? "the opponent" : "the local player")));
        return;
    }
    int outcome = 0; // 1 won, -1 lost, 0 tie
    // The match's first entry is the local player's, under the id the
    // backend knows (the stored player record may carry another).
    if (const auto winner = m_Challenge->winningPlayerId())
        outcome = *winner == mine->playerId() || (me && *winner == me->id()) ? 1 : -1;
    else
    {
        auto puzzle = m_Challenge->puzzle();
        const PlayerPlaceSorter sorter(puzzle ? puzzle->emptyCells() : PlayerPlaceSorter::kDefaultEmptyCells);
        outcome = sorter.Compare(theirs.get(), mine.get());
    }
    auto args = std::make_shared<ResultsArgs>(ResultsState::WAITINGFROMGAME);
    args->fromGame = true;
    args->game = m_Game;
    args->challenge = m_Challenge;
    args->opponentId = theirs->playerId();
    BasePopup::PopupType type = BasePopup::PopupType::H2H_TIE;
    if (outcome < 0)
    {
        type = BasePopup::PopupType::H2H_LOST;
        if (m_PlayerResults)
            m_PlayerResults->SetWinStatus(-1);
        if (m_OpponentResults)
            m_OpponentResults->SetWinStatus(1);
    }
    else if (outcome > 0)
    {
        type = BasePopup::PopupType::H2H_WON;
        if (m_PlayerResults)
            m_PlayerResults->SetWinStatus(1);
    }
    else if (m_PlayerResults)
        m_PlayerResults->SetWinStatus(0);
    PopupManager* popups = PopupManager::Instance();
    if (BasePopup* popup = popups ? popups->FindPopup(type) : nullptr)
        popup->Show({std::any(args)});
    else
        M::LogWarning(kLogChannel, "no result popup " + std::to_string(static_cast<int>(type)));
}

// ---- result animation ----

void ResultsScreen::TriggerAnimations(int result)
{
    auto* animator = GetComponent<Animator>();
    if (!m_Challenge || !animator || result == 0)
        return;
    if (AudioController* audio = AudioController::Instance())
    {
        if (result == 2)
            audio->PlayAudioFile(EAudioFile::SoundYouLose);
        else if (result == 1)
            audio->PlayAudioFile(EAudioFile::SoundYouFinished);
    }
    if (result == 1 && m_Parts.blockPanel)
        m_Parts.blockPanel->SetActive(true);
    animator->SetInteger("GameResult", result);
}

void ResultsScreen::ResumeMatchResultAnimation()
{
    if (auto* animator = GetComponent<Animator>())
        animator->SetSpeed(1);
}

} // namespace Sudoku
