/*
 * Runs the popups that follow a head-to-head game: one for the player's own finished game and one
 * each for a win, a tie and a loss. The shared base checks the arguments, prepares the bar and
 * then lets the popup play its entrance. The win credits its reward by itself during the entrance,
 * the completed and tie popups wait for the confirm click, and the loss click only closes.
 * m_Animating blocks clicks on the win, tie and loss popups while they are moving, and m_Claimed
 * lets one click through per showing. Win and tie rewards pass through CreditResultReward, which
 * credits once per game.
 */
#include "challenges/HeadToHeadPopups.h"

#include "challenges/DailyResultPopups.h"
#include "data/Challenge.h"
#include "data/Database.h"
#include "data/Game.h"
#include "foundation/M.h"
#include "shell/audio/EAudioFile.h"
#include "shell/navigation/MenuController.h"
#include "shell/widgets/Effects.h"

#include <string>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

// ---- shared ----

void HeadToHeadPopup::Show(std::vector<std::any> args)
{
    ResultsArgsPtr results = ChallengeResultsPopup::ResultsArgsOf(args);
    if (!results)
    {
        M::LogError(kLogChannel, std::string(Name()) + " needs the match's results arguments: not shown");
        return;
    }
    // Both members have to be set before SetupProgress, because RewardNumber reads the reward from
    // m_Challenge. The base Show gets an empty list, as later steps read the stored arguments.
    m_ResultsArgs = results;
    m_Challenge = results->challenge;
    M::Log(kLogChannel, std::string(Name()) + " shown for match " + (m_Challenge ? m_Challenge->id() : "-"));
    SetupProgress(false);
    BasePopup::Show({});
    Entrance();
}

void HeadToHeadPopup::Dismiss()
{
    if (IsActive())
        M::Log(kLogChannel, std::string(Name()) + " closed");
    BasePopup::Dismiss();
}

int HeadToHeadPopup::RewardNumber() const
{
    if (!m_Challenge || !m_Challenge->challengeRules())
        return 0;
    return m_Challenge->challengeRules()->Reward;
}

std::shared_ptr<Game> HeadToHeadPopup::MatchGame() const
{
    // The challenge's game is preferred; the one from the arguments serves when there is no
    // challenge or it holds no game.
    if (m_Challenge && m_Challenge->game())
        return m_Challenge->game();
    return m_ResultsArgs ? m_ResultsArgs->game : nullptr;
}

bool HeadToHeadPopup::CreditExperience()
{
    std::shared_ptr<Game> game = MatchGame();
    IProgressionSystem* progression = Progression();
    if (!game || !progression)
    {
        M::LogWarning(kLogChannel, std::string(Name()) + ": no game or progression, no experience credited");
        return false;
    }
    return progression->AddExperienceForGame(game);
}

// The member pointer selects the experience call, so the win and tie popups share one once-only
// check.
bool HeadToHeadPopup::CreditResultReward(bool (IProgressionSystem::*call)(const std::shared_ptr<Game>&))
{
    std::shared_ptr<Game> game = MatchGame();
    IProgressionSystem* progression = Progression();
    if (!game || !progression)
    {
        M::LogWarning(kLogChannel, std::string(Name()) + ": no game or progression, no experience credited");
        return false;
    }
    // The flag belongs to the game, not to the popup, so showing the result again credits nothing.
    // Returning false then also skips the celebration.
    if (game->resultRewardClaimed())
    {
        M::Log(kLogChannel, std::string(Name()) + ": the result reward of game " +
                                std::to_string(game->id()) + " was credited before");
        return false;
    }
    const bool levelledUp = (progression->*call)(game);
    // Set whatever the call returned, since false only means that no level was gained. The store
    // is updated at once so that the flag outlasts this showing.
    game->SetResultRewardClaimedFlag(true);
    if (Database* store = Database::Instance())
        store->UpdateGame(game);
    return levelledUp;
}

void HeadToHeadPopup::LowerMascot()
{
    if (!m_MrLandora)
        return;
    Transform* t = m_MrLandora->transform();
    // The home position is stored on the first call only. Lowering is measured from it, so
    // repeated showings do not sink the mascot further: home y 40 and height 200 give -160 each
    // time. A transform that is not a RectTransform counts as height 0 and stays at home.
    if (!m_MascotHome)
        m_MascotHome = t->localPosition();
    float height = 0;
    if (auto* rect = dynamic_cast<RectTransform*>(t))
        height = rect->rect().height;
    t->SetLocalPosition({m_MascotHome->x, m_MascotHome->y - height, m_MascotHome->z});
}

TweenHandle HeadToHeadPopup::RaiseMascot(float delay)
{
    // Without a mascot an empty delayed call of the same total length stands in, so a completion
    // set on the handle still fires on time. LowerMascot must have run first, as it records the
    // position to return to.
    if (!m_MrLandora || !m_MascotHome)
        return Tween::DelayedCall(gameObject(), delay + kRevealSeconds, [] {});
    return Tween::MoveLocalY(m_MrLandora.get(), m_MascotHome->y, kRevealSeconds)
        .SetDelay(delay)
        .SetEase(Ease::OutQuad);
}

void HeadToHeadPopup::RevealAnim()
{
    m_Animating = true;
    if (m_Line)
    {
        Tween::Cancel(m_Line.get());
        Vec3 s = m_Line->transform()->localScale();
        m_Line->transform()->SetLocalScale({0, s.y, s.z});
        Tween::ScaleX(m_Line.get(), 1, kRevealSeconds).SetDelay(kRevealDelay).SetEase(Ease::OutQuad);
    }
    // Cancelled before LowerMascot, or a tween still running from an earlier reveal could move the
    // mascot again.
    if (m_MrLandora)
        Tween::Cancel(m_MrLandora.get());
    LowerMascot();
    Ref<HeadToHeadPopup> self(this);
    RaiseMascot(kMascotDelay)
        .SetOnComplete(
            [self]
            {
                if (HeadToHeadPopup* p = self.get())
                    p->m_Animating = false;
            });
}

// Unlike the base AfterBar, this offers no lesson when the level stayed the same; it goes straight
// to `then`.
void HeadToHeadPopup::LevelUpAnd(bool levelledUp, Action then)
{
    if (levelledUp)
        LevelUp(std::move(then));
    else if (then)
        then();
}

// ---- completed ----

void HeadToHeadCompletedPopup::Entrance()
{
    StartRays(kRaysFadeIn);
}

void HeadToHeadCompletedPopup::OnConfirmClick()
{
    if (m_Claimed)
        return;
    // This popup does not go through ExpAnimation and its guard, so it has to set m_Claimed itself
    // before the credit.
    m_Claimed = true;
    BarAnimation();
}

void HeadToHeadCompletedPopup::StartBarSequence(Action sequence)
{
    // The lesson comes between the drop and the bar.
    m_OnCompleteCallback = std::move(sequence);
    Ref<HeadToHeadCompletedPopup> self(this);
    // The sequence waits in m_OnCompleteCallback while the drop and a possible lesson run.
    // FTUECheck runs it at once if no lesson takes it.
    RewardDropAnimation(
        [self]
        {
            if (HeadToHeadCompletedPopup* p = self.get())
                p->FTUECheck(p->m_OnCompleteCallback);
        });
}

void HeadToHeadCompletedPopup::AfterBar(bool levelledUp)
{
    Ref<HeadToHeadCompletedPopup> self(this);
    LevelUpAnd(levelledUp,
               [self]
               {
                   if (HeadToHeadCompletedPopup* p = self.get())
                       p->GoToResultsScreen();
               });
}

void HeadToHeadCompletedPopup::GoToResultsScreen()
{
    Dismiss();
    Tween::Cancel(m_RaysTween);
    M::Log(kLogChannel, "HeadToHeadCompletedPopup: to the match screen, waiting for the opponent");
    if (MenuController* menus = MenuController::Instance())
    {
        menus->ShowGameScreens(false);
        menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, m_ResultsArgs, true);
    }
}

// ---- won ----

int HeadToHeadWonPopup::RewardNumber() const
{
    if (!m_Challenge || !m_Challenge->challengeRules())
        return 0;
    return m_Challenge->challengeRules()->WinReward;
}

bool HeadToHeadWonPopup::CreditExperience()
{
    return CreditResultReward(&IProgressionSystem::AddExperienceForWonGame);
}

void HeadToHeadWonPopup::Entrance()
{
    // If the popup is shown again midway, the delayed claim of the earlier entrance would
    // otherwise still fire and run BarAnimation a second time.
    for (const TweenHandle& h : m_EntranceTweens)
        Tween::Cancel(h);
    m_EntranceTweens.clear();
    m_Animating = true;
    if (m_ContentParent)
        m_EntranceTweens.push_back(Tween::Scale(m_ContentParent.get(), {1, 1, 1}, kInSeconds)
                                       .SetFrom(Vec3{0, 0, 0})
                                       .SetEase(Ease::OutBack));
    if (m_Bg)
    {
        m_Bg->SetAlpha(0);
        m_EntranceTweens.push_back(
            Tween::CanvasAlpha(m_Bg->gameObject(), 1, kInSeconds).SetEase(Ease::OutQuad));
    }
    StartRays(kInSeconds);
    // Hidden up front because the tweens that reveal them begin only after a delay.
    for (const Ref<GameObject>& o : {m_TitleObj, m_SeasonPoints})
        if (o)
            o->transform()->SetLocalScale({0, 0, 0});
    LowerMascot();
    if (m_Confettis)
    {
        m_Confettis->gameObject()->SetActive(true);
        m_Confettis->Show(kConfettiDelay);
    }
    for (const Ref<CanvasGroup>& g : {m_ExpCanvasGroup, m_ButtonsParent})
        if (g)
            g->SetAlpha(0);
    if (m_TitleObj)
        m_EntranceTweens.push_back(
            Tween::Scale(m_TitleObj.get(), {1, 1, 1}, kInSeconds).SetDelay(kTitleAt).SetEase(Ease::OutBack));
    if (m_MrLandora)
        m_EntranceTweens.push_back(RaiseMascot(kMascotAt));
    if (m_SeasonPoints)
        m_EntranceTweens.push_back(Tween::Scale(m_SeasonPoints.get(), {1, 1, 1}, kInSeconds)
                                       .SetDelay(kPointsAt)
                                       .SetEase(Ease::OutBack));
    if (m_ExpCanvasGroup)
        m_EntranceTweens.push_back(Tween::CanvasAlpha(m_ExpCanvasGroup->gameObject(), 1, kInSeconds)
                                       .SetDelay(kPointsAt)
                                       .SetEase(Ease::OutQuad));
    Ref<HeadToHeadWonPopup> self(this);
    // The credit starts here without a click. m_Claimed stays false, because in this popup it
    // guards the closing click instead.
    m_EntranceTweens.push_back(Tween::DelayedCall(gameObject(), kClaimAt,
                                                  [self]
                                                  {
                                                      if (HeadToHeadWonPopup* p = self.get())
                                                          p->BarAnimation();
                                                  }));
}

void HeadToHeadWonPopup::StartBarSequence(Action sequence)
{
    // The delay is put on the drop, and since the bar sequence runs from the drop's completion,
    // everything after it moves back too.
    RewardDropAnimation(std::move(sequence)).SetDelay(kDropDelay);
}

void HeadToHeadWonPopup::AfterBar(bool levelledUp)
{
    Ref<HeadToHeadWonPopup> self(this);
    LevelUpAnd(levelledUp,
               [self]
               {
                   if (HeadToHeadWonPopup* p = self.get())
                       p->FadeInButtons();
               });
}

void HeadToHeadWonPopup::FadeInButtons()
{
    // m_Animating has been true since Entrance, so the confirm click has no effect until the fade
    // has finished. Without a button group there is nothing to wait for and the flag is cleared at
    // once.
    if (!m_ButtonsParent)
    {
        m_Animating = false;
        return;
    }
    Ref<HeadToHeadWonPopup> self(this);
    Tween::CanvasAlpha(m_ButtonsParent->gameObject(), 1, kInSeconds)
        .SetEase(Ease::OutQuad)
        .SetOnComplete(
            [self]
            {
                if (HeadToHeadWonPopup* p = self.get())
                    p->m_Animating = false;
            });
}

void HeadToHeadWonPopup::OnConfirmClick()
{
    if (m_Animating || m_Claimed)
        return;
    m_Claimed = true;
    Audio::Play(EAudioFile::SoundButtonPress);
    if (m_Bg)
        Tween::CanvasAlpha(m_Bg->gameObject(), 0, kInSeconds).SetEase(Ease::OutQuad);
    Ref<HeadToHeadWonPopup> self(this);
    auto finish = [self]
    {
        if (HeadToHeadWonPopup* p = self.get())
        {
            p->Dismiss();
            Tween::Cancel(p->m_RaysTween);
            if (p->m_Confettis)
                p->m_Confettis->gameObject()->SetActive(false);
        }
    };
    if (!m_ContentParent)
    {
        finish();
        return;
    }
    Tween::Scale(m_ContentParent.get(), {0, 0, 0}, kInSeconds).SetEase(Ease::InBack).SetOnComplete(finish);
}

// ---- tie ----

bool HeadToHeadTiePopup::CreditExperience()
{
    return CreditResultReward(&IProgressionSystem::AddExperienceForGame);
}

void HeadToHeadTiePopup::OnConfirmClick()
{
    if (m_Animating || m_Claimed)
        return;
    m_Claimed = true;
    // Closing is left to AfterBar, so the popup stays open until the bar and any celebration are
    // done.
    BarAnimation();
}

void HeadToHeadTiePopup::AfterBar(bool levelledUp)
{
    Ref<HeadToHeadTiePopup> self(this);
    LevelUpAnd(levelledUp,
               [self]
               {
                   if (HeadToHeadTiePopup* p = self.get())
                       p->Dismiss();
               });
}

// ---- lost ----

void HeadToHeadLosePopup::OnConfirmClick()
{
    if (m_Animating || m_Claimed)
        return;
    // SetupProgress clears this at the next showing; until then further clicks are ignored.
    m_Claimed = true;
    Dismiss();
}

} // namespace Sudoku
