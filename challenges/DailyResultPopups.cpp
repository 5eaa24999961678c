/*
 * Runs the two popups that follow a finished daily challenge. The results popup shows an estimated
 * percentage, and its confirm button closes it and hands the same results arguments to the
 * completed popup. That one fills its labels, plays a timed entrance and starts the experience
 * animation; crediting the experience sets a flag that decides whether the daily multiplier is
 * used up. Its own confirm goes back to the match screen and undoes the menu changes the first
 * popup made.
 */
#include "challenges/DailyResultPopups.h"

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/Game.h"
#include "data/SudokuUtilsPlayer.h"
#include "data/User.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "platform/services/Clock.h"
#include "shell/audio/EAudioFile.h"
#include "shell/navigation/MenuController.h"
#include "shell/widgets/Effects.h"
#include "sudoku/Data/Hint.h"
#include "sudoku/Data/Puzzle.h"

#include <cmath>
#include <string>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

// ---- the results popup ----

void ChallengeResultsPopup::Awake()
{
    BasePopup::Awake();
    HookConfirm();
}

void ChallengeResultsPopup::HookConfirm()
{
    // The flag keeps a repeated call from adding a second handler, which would run OnConfirmClick
    // twice. It is set once a button exists, so a call without one can be repeated later.
    if (m_ConfirmHooked || !m_ConfirmButton)
        return;
    m_ConfirmHooked = true;
    Ref<ChallengeResultsPopup> self(this);
    m_ConfirmButton->onClick().AddListener(
        [self]
        {
            if (ChallengeResultsPopup* p = self.get())
                p->OnConfirmClick();
        });
}

ResultsArgsPtr ChallengeResultsPopup::ResultsArgsOf(const std::vector<std::any>& args)
{
    if (args.empty())
        return nullptr;
    // any_cast matches the exact stored type and does not follow inheritance, so results passed as
    // a plain ScreenArgsPtr need the second branch. There the dynamic cast gives null for the
    // arguments of some other screen.
    if (const auto* results = std::any_cast<ResultsArgsPtr>(&args.front()))
        return *results;
    if (const auto* screen = std::any_cast<ScreenArgsPtr>(&args.front()))
        return std::dynamic_pointer_cast<ResultsArgs>(*screen);
    return nullptr;
}

void ChallengeResultsPopup::Show(std::vector<std::any> args)
{
    ResultsArgsPtr results = ResultsArgsOf(args);
    // Checked before the menus are touched, so a refused call leaves the screens as they were.
    if (!results)
    {
        M::LogError(kLogChannel, "Show needs the results of the daily challenge: not shown");
        return;
    }
    if (MenuController* menus = MenuController::Instance())
    {
        // ReturnToMatchScreen sets both switches back to the opposite values; change the two
        // places together.
        menus->ShowGameScreens(true);
        menus->ToggleGameContainerBackground(false);
    }
    // Kept for OnConfirmClick, which passes it on to the completed popup.
    m_ResultsArgs = results;
    const float estimate =
        SudokuUtilsPlayer::GetEstimatedCompletionPercentForDailyChallenge(results->challenge.get());
    // The estimate is cut, not rounded: 99.9 shows as "99%", so 100% needs a full 100.
    if (m_ChallengePercentage)
        m_ChallengePercentage->SetText(std::to_string(static_cast<int>(std::trunc(estimate))) + "%");
    Audio::Play(EAudioFile::PlayerWinner);
    BasePopup::Show({});
}

void ChallengeResultsPopup::OnConfirmClick()
{
    Dismiss();
    PopupManager* popups = PopupManager::Instance();
    auto* completed =
        popups ? dynamic_cast<ChallengeCompletedPopup*>(popups->FindPopup(PopupType::CHALLENGE_COMPLETED))
               : nullptr;
    // Without a completed popup the confirm just closes this one.
    if (completed)
        completed->Show({m_ResultsArgs});
}

// ---- the completed popup ----

int ChallengeCompletedPopup::RewardNumber() const
{
    if (!m_Challenge || !m_Challenge->dailyChallengeRules())
        return 0;
    return m_Challenge->dailyChallengeRules()->Reward;
}

void ChallengeCompletedPopup::Show(std::vector<std::any> args)
{
    // Values go in before the base show, so the popup does not open with the texts of an earlier
    // challenge, and the entrance starts last.
    SetupValues(args);
    BasePopup::Show({});
    Entrance();
}

void ChallengeCompletedPopup::SetupValues(const std::vector<std::any>& args)
{
    m_ResultsArgs = ChallengeResultsPopup::ResultsArgsOf(args);
    m_Challenge = m_ResultsArgs ? m_ResultsArgs->challenge : nullptr;
    // Cleared for each showing; a flag left from the previous challenge would let AfterCredit
    // consume a multiplier with no credit made.
    m_Credited = false;
    SetupProgress(true);
    // The button starts at scale zero and so cannot be seen while the entrance begins.
    if (m_ConfirmButton)
        m_ConfirmButton->transform()->SetLocalScale({0, 0, 0});
    // Without a challenge the multiplier is set to 0 and the name, difficulty and hint icons stay
    // untouched.
    if (!m_Challenge)
    {
        UpdateMultiplier(0);
        return;
    }
    const DailyChallengeRules rules = m_Challenge->dailyChallengeRules().value_or(DailyChallengeRules{});
    if (m_ChallengeName)
        m_ChallengeName->SetText(SudokuUtilsPlayer::GetDailyChallengeNameFromRules(&rules));
    if (m_ChallengeDifficulty)
    {
        std::shared_ptr<Data::Puzzle> puzzle = m_Challenge->puzzle();
        m_ChallengeDifficulty->SetText(Global::GetDifficultyName(puzzle ? puzzle->difficulty() : 0, true));
    }
    // The index used here is the one ConsumeAvailableMultiplier clears later, so the factor shown
    // and the one used up belong together.
    UpdateMultiplier(SudokuUtilsPlayer::GetChallengeMultiplier(rules.Index()));
    UpdateHintIcons();
}

void ChallengeCompletedPopup::UpdateHintIcons()
{
    // Hints are read from the game, not from the rules as on the card. With no game or no hint
    // list both count as not allowed and the Off icons show.
    std::shared_ptr<Game> game = m_Challenge ? m_Challenge->game() : nullptr;
    auto allowed = [&](Data::Hint::EHintType type)
    {
        if (!game || !game->gameHints())
            return false;
        for (const Data::Hint& h : *game->gameHints())
            if (h.IsType(type) && h.Enabled)
                return true;
        return false;
    };
    const bool notes = allowed(Data::Hint::EHintType::AutoNotes);
    const bool chance = allowed(Data::Hint::EHintType::SecondChance);
    auto show = [](const Ref<GameObject>& o, bool on)
    {
        if (o)
            o->SetActive(on);
    };
    show(m_AutonotesOn, notes);
    show(m_AutonotesOff, !notes);
    show(m_SecondChanceOn, chance);
    show(m_SecondChanceOff, !chance);
}

void ChallengeCompletedPopup::Entrance()
{
    // Showing the popup again cancels the steps still pending, so ExpAnimation is not started
    // twice.
    for (const TweenHandle& h : m_Entrance)
        Tween::Cancel(h);
    m_Entrance.clear();
    StartRays();
    if (m_Confettis)
    {
        m_Confettis->gameObject()->SetActive(true);
        m_Confettis->Show(kConfettiDelay);
    }
    Ref<ChallengeCompletedPopup> self(this);
    auto grow = [&](const Ref<GameObject>& block, float at, bool resetReward)
    {
        // A handle with id 0 stands for no tween and is not kept for cancelling.
        if (TweenHandle h = GrowBlock(block, at, resetReward); h.id() != 0)
            m_Entrance.push_back(h);
    };
    grow(m_ChallengeInfoContainer, kInfoAt, false);
    grow(m_CompletedLabelContainer, kCompletedAt, false);
    grow(m_ExpInfoContainer, kExpAt, true);
    m_Entrance.push_back(Tween::DelayedCall(gameObject(), kClaimAt,
                                            [self]
                                            {
                                                if (ChallengeCompletedPopup* p = self.get())
                                                    p->ExpAnimation();
                                            }));
}

bool ChallengeCompletedPopup::CreditExperience()
{
    std::shared_ptr<Game> game = m_Challenge ? m_Challenge->game() : nullptr;
    IProgressionSystem* progression = Progression();
    // Returning here leaves m_Credited false, so AfterCredit keeps the player's multiplier.
    if (!game || !progression)
    {
        M::LogWarning(kLogChannel, "No game or progression: no experience credited");
        return false;
    }
    m_Credited = true;
    return progression->AddExperienceForGame(game);
}

void ChallengeCompletedPopup::AfterCredit()
{
    // The multiplier goes with the reward it multiplied: nothing credited,
    // nothing consumed.
    if (m_Credited)
        ConsumeAvailableMultiplier();
}

void ChallengeCompletedPopup::ConsumeAvailableMultiplier()
{
    if (!m_Challenge || !m_Challenge->dailyChallengeRules())
        return;
    const int index = m_Challenge->dailyChallengeRules()->Index();
    Database* store = Database::Instance();
    Database::UserPtr player = store ? store->GetUser() : nullptr;
    User::LandoraBoardData* board = player ? player->landoraBoardData() : nullptr;
    // The index is checked against the stored list because the board data may hold fewer entries
    // than the rules refer to.
    if (!board || index < 0 || index >= static_cast<int>(board->dailyMultipliers().size()))
        return;
    // The change is made on a copy and handed back through the setter. An entry below 1 returns
    // without a save.
    std::vector<std::int32_t> counts = board->dailyMultipliers();
    if (counts[index] < 1)
        return;
    M::LogF(kLogChannel, "Consuming {0} reward multipliers for challenge {1}", std::to_string(counts[index]),
            std::to_string(index));
    // The whole entry is used up, not reduced by one: counts of {0, 3, 1} with index 1 become {0,
    // 0, 1}.
    counts[index] = 0;
    board->SetDailyMultipliers(std::move(counts));
    // The next upload of the offline progress carries the board block.
    SaveConsumedMultiplier(player);
}

void ChallengeCompletedPopup::OnConfirmClick()
{
    ReturnToMatchScreen();
}

void ChallengeCompletedPopup::ReturnToMatchScreen()
{
    // Copied into a local so that the close callback holds the results itself and does not reach
    // into the popup.
    ResultsArgsPtr args = m_ResultsArgs;
    Close(
        [args]
        {
            if (MenuController* menus = MenuController::Instance())
            {
                // The game screens and background are restored before the move to the match
                // screen, which receives the same results.
                menus->ShowGameScreens(false);
                menus->ToggleGameContainerBackground(true);
                menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
            }
        });
}

} // namespace Sudoku
