/*
 * Fills the daily challenge cards from their games and runs the popup that holds them. A card
 * takes its game in SetProperties, which binds the buttons and calls Refresh; Refresh reads the
 * challenge's rules and ends by choosing a layout. The popup finds its cards by walking its
 * container instead of keeping a list, fades them in with their buttons held and releases them
 * from a delayed call. The factory creates cards and looks up that same container, and a small
 * notice shows a reward amount.
 */
#include "challenges/DailyChallenges.h"

#include "challenges/DailyTemplates.h"
#include "data/Challenge.h"
#include "data/Game.h"
#include "data/SudokuUtilsPlayer.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "online/IServiceProvider.h"
#include "platform/core/Engine.h"
#include "platform/services/Format.h"
#include "shell/AppController.h"
#include "shell/lessons/FTUE.h"
#include "sudoku/Data/Hint.h"
#include "sudoku/Data/Puzzle.h"

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
void SetActive(GameObject* o, bool on)
{
    if (o)
        o->SetActive(on);
}

// A hint type the rules do not list counts as not allowed, the same as one that is listed but
// disabled.
bool RulesAllow(const DailyChallengeRules& rules, Data::Hint::EHintType type)
{
    const Data::Hint* hint = rules.FindHintOfType(type);
    return hint && hint->Enabled;
}
} // namespace

// ---- the card ----

void DailyChallenge::BindButton(Button* button, int& listener)
{
    if (!button)
        return;
    // A listener of -1 means nothing is bound yet. Removing the old handler first keeps a card
    // that gets a second game from calling ResumeGame twice per click.
    if (listener >= 0)
        button->onClick().RemoveListener(listener);
    // The handler captures a Ref instead of this and tests it on the click, so a click that
    // arrives after the card is gone does nothing.
    Ref<DailyChallenge> self(this);
    listener = button->onClick().AddListener(
        [self]
        {
            if (DailyChallenge* card = self.get())
                card->ResumeGame();
        });
}

void DailyChallenge::SetProperties(int index, const std::shared_ptr<Game>& game)
{
    m_Game = game;
    m_ChallengeIndex = index;
    // With no game the id is 0 and the challenge is null. Refresh then returns early and the
    // widgets keep what they showed before.
    m_GameId = game ? game->id() : 0;
    m_Challenge = game ? game->challenge() : nullptr;
    BindButton(m_PlayBtn.get(), m_PlayListener);
    if (m_ResumeBtn)
        BindButton(m_ResumeBtn->GetComponent<Button>(), m_ResumeListener);
    Refresh();
}

void DailyChallenge::Refresh()
{
    if (!m_Challenge || !m_Game)
        return;
    // A challenge without daily rules is still drawn, from default rules. SetMultipliers reads the
    // optional itself and hides the multiplier in that case.
    const DailyChallengeRules rules = m_Challenge->dailyChallengeRules().value_or(DailyChallengeRules{});
    SetTitle(SudokuUtilsPlayer::GetDailyChallengeNameFromRules(&rules));
    SetRewardText(std::to_string(rules.Reward));
    std::shared_ptr<Data::Puzzle> puzzle = m_Challenge->puzzle();
    SetDifficulty(Global::GetDifficultyName(puzzle ? puzzle->difficulty() : 0, true));
    SetMultipliers();
    SetAutonoteState(RulesAllow(rules, Data::Hint::EHintType::AutoNotes));
    SetSecondChanceState(RulesAllow(rules, Data::Hint::EHintType::SecondChance));
    // The cast picks the int overload of SetState, which expects a Game::VisualStatus value. The
    // numbers of ChallengeState belong to the other overload.
    SetState(static_cast<int>(m_Game->visualStatus()));
}

void DailyChallenge::ResumeGame()
{
    // The action is read at click time, so it may be set or replaced after the buttons are bound.
    if (m_ResumeAction)
        m_ResumeAction(m_GameId);
}

void DailyChallenge::SetButtonsInteractable(bool on)
{
    if (m_PlayBtn)
        m_PlayBtn->SetInteractable(on);
    if (m_ResumeBtn)
        if (auto* b = m_ResumeBtn->GetComponent<Button>())
            b->SetInteractable(on);
}

void DailyChallenge::SetTitle(const std::string& text)
{
    if (m_TitleLabel)
        m_TitleLabel->SetText(text);
}

void DailyChallenge::SetRewardText(const std::string& text)
{
    if (m_RewardLabel)
        m_RewardLabel->SetText(text);
}

void DailyChallenge::SetDifficulty(const std::string& text)
{
    if (m_DifficultyLabel)
        m_DifficultyLabel->SetText(text);
}

void DailyChallenge::SetAutonoteState(bool allowed)
{
    SetActive(m_AutoNotesOn.get(), allowed);
    SetActive(m_AutoNotesOff.get(), !allowed);
}

void DailyChallenge::SetSecondChanceState(bool allowed)
{
    SetActive(m_SecondChanceOn.get(), allowed);
    SetActive(m_SecondChanceOff.get(), !allowed);
}

void DailyChallenge::SetMultipliers()
{
    // The multiplier the completed popup shows and credits: the one at the
    // rules' index.
    int index = -1;
    // Without a challenge or rules the index stays -1, which gives m = 0 and hides the multiplier.
    if (m_Challenge && m_Challenge->dailyChallengeRules())
        index = m_Challenge->dailyChallengeRules()->Index();
    const int m = index >= 0 ? SudokuUtilsPlayer::GetChallengeMultiplier(index) : 0;
    // A factor of 1 changes nothing, so display starts at 2: m = 3 shows "x3", while 1 and 0 hide
    // the parent and leave the old label text under it.
    SetActive(m_MultiplierParent.get(), m >= 2);
    if (m >= 2 && m_MultiplierLabel)
        m_MultiplierLabel->SetText("x" + std::to_string(m));
}

void DailyChallenge::SetState(int visualStatus)
{
    switch (static_cast<Game::VisualStatus>(visualStatus))
    {
    case Game::VisualStatus::NEW:
        ShowUnopened();
        break;
    case Game::VisualStatus::RESUME:
    // A finished game whose result has not been seen keeps the Resume button, so the player can
    // still enter it.
    case Game::VisualStatus::COMPLETE_UNSEEN:
        ShowResume();
        break;
    default:
        ShowComplete();
        break;
    }
}

void DailyChallenge::SetState(ChallengeState state)
{
    switch (state)
    {
    case ChallengeState::UNOPENED:
        ShowUnopened();
        break;
    case ChallengeState::IN_PROGRESS:
        ShowResume();
        break;
    default:
        ShowComplete();
        break;
    }
}

// The three layouts set the same six objects, so a card can go from one to another without a
// reset. An object added to one layout must be set in the other two as well, or it keeps its state
// from the layout before.
void DailyChallenge::ShowUnopened()
{
    SetActive(m_DoneBg.get(), false);
    SetActive(m_ResumeBg.get(), true);
    SetActive(m_ResumeBtn.get(), false);
    SetActive(m_RewardsParent.get(), true);
    SetActive(m_AutonotesParent.get(), true);
    if (m_CompletedLabel)
        m_CompletedLabel->gameObject()->SetActive(false);
}

void DailyChallenge::ShowResume()
{
    SetActive(m_DoneBg.get(), false);
    SetActive(m_ResumeBg.get(), true);
    SetActive(m_ResumeBtn.get(), true);
    SetActive(m_RewardsParent.get(), false);
    SetActive(m_AutonotesParent.get(), true);
    if (m_CompletedLabel)
        m_CompletedLabel->gameObject()->SetActive(false);
}

void DailyChallenge::ShowComplete()
{
    SetActive(m_DoneBg.get(), true);
    SetActive(m_ResumeBg.get(), false);
    SetActive(m_ResumeBtn.get(), false);
    SetActive(m_RewardsParent.get(), false);
    SetActive(m_AutonotesParent.get(), false);
    if (m_CompletedLabel)
        m_CompletedLabel->gameObject()->SetActive(true);
}

// ---- the popup ----

std::vector<DailyChallenge*> DailyChallengePopup::Cards() const
{
    // The list is built anew on each call and holds raw pointers that do not own the cards, so use
    // it at once and do not store it.
    std::vector<DailyChallenge*> cards;
    if (!m_ChallengeParent)
        return cards;
    // activeSelf looks at the card's own flag, which lets Show collect the cards before it
    // activates the popup.
    for (const auto& child : m_ChallengeParent->children())
        if (child && child->activeSelf())
            if (auto* card = child->GetComponent<DailyChallenge>())
                cards.push_back(card);
    return cards;
}

void DailyChallengePopup::Show(std::vector<std::any> args)
{
    m_Args = std::move(args);
    // The term must be loaded before UpdateTimeLabel, which formats with it. The fade is also set
    // up before activation, so the cards are already at alpha 0 when the popup appears.
    m_LocTerm = SudokuUtils::GetLocalization(kTimeTerm);
    UpdateTimeLabel();
    FadeInChallenges();
    gameObject()->SetActive(true);
}

void DailyChallengePopup::Dismiss()
{
    // FadeComplete clears the flag, so the popup can be closed once its delayed call has run.
    if (m_Animating)
        return;
    BasePopup::Dismiss();
}

void DailyChallengePopup::Update()
{
    if (Time::time() - m_LastUpdateTime >= kRefreshSeconds)
        UpdateTimeLabel();
}

void DailyChallengePopup::UpdateTimeLabel()
{
    // Stamped even when no match system is found, so a failed lookup is tried again after
    // kRefreshSeconds and not on the next frame.
    m_LastUpdateTime = static_cast<float>(Time::time());
    IMatchSystem* matches = m_MatchSystem;
    if (!matches)
        if (IServiceProvider* backend = AppController::CurrentBackend())
            matches = backend->MatchSystem();
    TimeSpan left = matches ? matches->DailyChallengeResetTime() : TimeSpan{};
    std::string hours = "-", minutes = "-";
    if (left.TotalSeconds() > 0)
    {
        // Hours are the whole span with the fraction dropped, so 90 minutes left gives "1" here
        // and "30" from Minutes. A span of zero or less keeps the dashes.
        hours = std::to_string(static_cast<long long>(left.TotalHours()));
        minutes = std::to_string(left.Minutes());
    }
    std::string text;
    // If the localized term cannot be formatted, the bare numbers are shown, such as "1 30".
    if (!Strings::TryFormat(m_LocTerm, {hours, minutes}, text))
        text = hours + " " + minutes;
    if (m_TimeLabel)
        m_TimeLabel->SetText(text);
}

void DailyChallengePopup::FadeInChallenges()
{
    // A second Show during a fade must drop the earlier tweens, above all the delayed
    // FadeComplete, which would release the buttons in the middle of the new fade.
    for (const TweenHandle& h : m_Tweens)
        Tween::Cancel(h);
    m_Tweens.clear();
    m_Animating = true;
    std::vector<DailyChallenge*> cards = Cards();
    for (size_t i = 0; i < cards.size(); ++i)
    {
        DailyChallenge* card = cards[i];
        Ref<CanvasGroup> group(card->CanvasGroup());
        if (group)
            group->SetAlpha(0);
        // Resume as well as Play: a tap during the fade would enter the game
        // under a popup that refuses to close.
        card->SetButtonsInteractable(false);
        // The stagger comes from the delay: card 0 starts after 0.1 s and card 3 after 0.1 + 3 *
        // 0.1 = 0.4 s.
        m_Tweens.push_back(Tween::Value(card->gameObject(), 0.0f, 1.0f, kCardFadeSeconds)
                               .SetDelay(kCardDelay + kCardStagger * static_cast<float>(i))
                               .SetOnUpdate(
                                   [group](float a)
                                   {
                                       if (CanvasGroup* g = group.get())
                                           g->SetAlpha(a);
                                   }));
    }
    if (m_HelpIcon)
    {
        m_HelpIcon->transform()->SetLocalScale({0, 0, 0});
        m_Tweens.push_back(Tween::Scale(m_HelpIcon.get(), {1, 1, 1}, kHelpSeconds)
                               .SetDelay(kHelpDelay)
                               .SetEase(Ease::OutBack));
    }
    // Four cards give 0.25 + 3 * 0.1 = 0.55 s. The empty case is split off because size() - 1 is
    // unsigned and would wrap to a huge delay.
    const float total =
        kCardFadeSeconds + kCardStagger * static_cast<float>(cards.empty() ? 0 : cards.size() - 1);
    Ref<DailyChallengePopup> self(this);
    m_Tweens.push_back(Tween::DelayedCall(gameObject(), total,
                                          [self]
                                          {
                                              if (DailyChallengePopup* p = self.get())
                                                  p->FadeComplete();
                                          }));
}

void DailyChallengePopup::FadeComplete()
{
    if (FTUE* lessons = FTUE::Instance())
        lessons->CheckFTUE(ELesson::Challenges);
    m_Animating = false;
    // The cards are looked up again because the pointers gathered when the fade began may no
    // longer match the container's children.
    for (DailyChallenge* card : Cards())
        card->SetButtonsInteractable(true);
}

void DailyChallengePopup::ShowChallengeInfo()
{
    if (FTUE* lessons = FTUE::Instance())
    {
        // The seen mark has to be cleared before the check, so that a lesson the player has
        // already seen can be offered again.
        lessons->MarkSeenLesson(ELesson::Challenges, false);
        lessons->CheckFTUE(ELesson::Challenges);
    }
}

// ---- the reward notice ----

void DailyMatchRewardsPopup::Awake()
{
    BasePopup::Awake();
    // The text is set once, on waking. Call ShowReward again if the reward changes later.
    ShowReward();
}

void DailyMatchRewardsPopup::ShowReward()
{
    if (m_RewardLabel)
        m_RewardLabel->SetText("You Received " + std::to_string(Global::GetMOTDReward()) + " Koins!");
}

// ---- the factory ----

IDailyChallengeCard* DailyCardFactory::CreateCard(GameObject* parent)
{
    GameObject* card = Engine::Current().Instantiate(std::string(DailyTemplates::kCard), parent);
    // Null means either that the template could not be instantiated or that its root has no
    // DailyChallenge component.
    return card ? card->GetComponent<DailyChallenge>() : nullptr;
}

GameObject* DailyCardFactory::CardsParent()
{
    // Returns null when there is no popup manager, no daily popup or no container in it, so
    // callers must check.
    PopupManager* popups = PopupManager::Instance();
    auto* popup =
        popups ? dynamic_cast<DailyChallengePopup*>(popups->FindPopup(BasePopup::PopupType::DAILY_CHALLENGE))
               : nullptr;
    return popup ? popup->m_ChallengeParent.get() : nullptr;
}

} // namespace Sudoku
