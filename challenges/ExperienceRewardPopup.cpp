/*
 * Plays one experience reward as a chain of tweens in which completion callbacks start the
 * following step. SetupProgress has to come first, because it snapshots the progression before any
 * credit. ExpAnimation then plays the multiplier badge if there is one and leads to BarAnimation,
 * which credits the experience, reads the progression again and builds the bar steps from the
 * difference in levels. Those steps share m_LevelUpCount, the number of levels still to be filled,
 * and derive from it the level to draw. Derived popups supply the reward number, the credit call
 * and the click action, and may replace the steps around the bar.
 */
#include "challenges/ExperienceRewardPopup.h"

#include "board/ui/BoardPopups.h"
#include "data/Database.h"
#include "data/User.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "shell/AppController.h"
#include "shell/audio/EAudioFile.h"
#include "shell/lessons/FTUE.h"
#include "shell/widgets/Effects.h"

#include <any>
#include <cmath>
#include <string>

namespace Sudoku
{

using namespace Platform;

namespace
{
// Tests for the initial value of m_MultiplierStartPos, which here means that no start position has
// been captured yet.
bool IsZero(Vec3 v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}
} // namespace

void ExperienceRewardPopup::Awake()
{
    BasePopup::Awake();
    HookConfirm();
}

void ExperienceRewardPopup::HookConfirm()
{
    // Awake and a builder may both call this, and a second listener would run OnConfirmClick twice
    // per click. Without a button the flag stays false, so a later call can still bind.
    if (m_ConfirmHooked || !m_ConfirmButton)
        return;
    m_ConfirmHooked = true;
    Ref<ExperienceRewardPopup> self(this);
    m_ConfirmButton->onClick().AddListener(
        [self]
        {
            if (ExperienceRewardPopup* p = self.get())
                p->OnConfirmClick();
        });
}

IProgressionSystem* ExperienceRewardPopup::Progression() const
{
    if (m_Progression)
        return m_Progression;
    AppController* app = AppController::Instance();
    return app ? app->ProgressionSystem() : nullptr;
}

float ExperienceRewardPopup::Fraction(const SPlayerProgression& p)
{
    // Avoids dividing by zero when a level has no span. Otherwise 30 of 120 gives 0.25.
    if (p.ExperienceToNextLevel <= 0)
        return 0;
    return static_cast<float>(p.CurrentLevelProgress) / static_cast<float>(p.ExperienceToNextLevel);
}

void ExperienceRewardPopup::SetBar(float fraction)
{
    if (!m_ExpBar)
        return;
    Vec3 s = m_ExpBar->localScale();
    m_ExpBar->SetLocalScale({fraction, s.y, s.z});
}

// Must run before the credit in each showing: BarAnimation measures the gain against the snapshot
// taken here, and a later snapshot would show none. Clearing m_Claimed lets the next ExpAnimation
// credit again.
void ExperienceRewardPopup::SetupProgress(bool greyReward)
{
    IProgressionSystem* progression = Progression();
    m_StartProgression = progression ? progression->PlayerProgression() : SPlayerProgression{};
    m_PrevLevel = m_StartProgression.Level;
    m_LevelUpCount = 0;
    m_Claimed = false;
    m_DrawnLevels.clear();
    if (m_ExpBar)
    {
        m_ExpBar->SetOffsetMin({0, 0});
        m_ExpBar->SetOffsetMax({0, 0});
    }
    SetBar(Fraction(m_StartProgression));
    if (m_PlayerLevel)
        m_PlayerLevel->SetText(std::to_string(m_StartProgression.Level));
    if (m_PlayerExp)
        m_PlayerExp->SetText(Strings::Format("{0}/{1}",
                                             std::to_string(m_StartProgression.CurrentLevelProgress),
                                             std::to_string(m_StartProgression.ExperienceToNextLevel)));
    if (m_ChallengeReward)
    {
        m_ChallengeReward->SetText("+" + std::to_string(RewardNumber()));
        if (greyReward)
            m_ChallengeReward->SetColor(kRewardGrey);
    }
    ResetRewardElement();
}

void ExperienceRewardPopup::ResetRewardElement()
{
    // The container and its start position are captured by the first RewardDropAnimation. Until
    // then the element has not been moved and the stored position is still zero, so writing it
    // would send the element to the origin.
    if (!m_ExpContainer)
        return;
    m_ExpContainer->transform()->SetPosition(m_ChallengeRewardFromPos);
    m_ExpContainer->transform()->SetLocalScale({1, 1, 1});
}

void ExperienceRewardPopup::StartRays(float fadeSeconds)
{
    if (m_RaysParent)
    {
        m_RaysParent->SetAlpha(0);
        Tween::CanvasAlpha(m_RaysParent->gameObject(), 1, fadeSeconds).SetEase(Ease::InQuad);
    }
    if (m_Rays)
    {
        // The turn loops without end, so the tween of an earlier showing has to be cancelled or
        // two would write the same rotation.
        Tween::Cancel(m_RaysTween);
        m_Rays->transform()->SetLocalRotationZ(0);
        Ref<GameObject> rays(m_Rays.get());
        m_RaysTween = Tween::Value(m_Rays.get(), 0.0f, -359.0f, kRaysTurnSeconds)
                          .SetLoopClamp(-1)
                          .SetOnUpdate(
                              [rays](float deg)
                              {
                                  if (GameObject* r = rays.get())
                                      r->transform()->SetLocalRotationZ(deg);
                              });
    }
}

// Multipliers 2 to 4 show one banner, 5 and up the other, 0 and 1 neither. The badge ends at scale
// 0 for ExpAnimation to grow, and its alpha returns to 1 because MultiplierAnimation fades it out.
void ExperienceRewardPopup::UpdateMultiplier(int m)
{
    m_Multiplier = m;
    if (m_Banner)
        m_Banner->SetActive(m >= 2 && m <= 4);
    if (m_BannerMax)
        m_BannerMax->SetActive(m > 4);
    if (m > 1 && m_MultiplierLabel)
        m_MultiplierLabel->SetText("x" + std::to_string(m));
    if (!m_MultiplierParent)
        return;
    Transform* badge = m_MultiplierParent->transform();
    if (!IsZero(m_MultiplierStartPos))
        badge->SetPosition(m_MultiplierStartPos);
    badge->SetLocalScale({0, 0, 0});
    m_MultiplierParent->SetAlpha(1);
}

void ExperienceRewardPopup::ExpAnimation()
{
    if (m_Claimed)
    {
        ShowButton();
        return;
    }
    // Set before the first tween rather than at the credit, so a second call during the badge
    // animation does not start another chain.
    m_Claimed = true;
    Ref<ExperienceRewardPopup> self(this);
    if (m_Multiplier < 2 || !m_MultiplierParent)
    {
        Tween::DelayedCall(gameObject(), kBarDelaySeconds,
                           [self]
                           {
                               if (ExperienceRewardPopup* p = self.get())
                                   p->BarAnimation();
                           });
        return;
    }
    GameObject* badge = m_MultiplierParent->gameObject();
    if (!IsZero(m_MultiplierStartPos))
        badge->transform()->SetPosition(m_MultiplierStartPos);
    Tween::Scale(badge, {1, 1, 1}, kBadgeInSeconds)
        .SetFrom(Vec3{0, 0, 0})
        .SetEase(Ease::OutBack)
        .SetOnComplete(
            [self]
            {
                if (ExperienceRewardPopup* p = self.get())
                    Tween::DelayedCall(p->gameObject(), kBadgeWaitSeconds,
                                       [self]
                                       {
                                           if (ExperienceRewardPopup* q = self.get())
                                               q->MultiplierAnimation();
                                       });
            });
}

void ExperienceRewardPopup::MultiplierAnimation()
{
    if (!m_MultiplierParent)
        return;
    GameObject* badge = m_MultiplierParent->gameObject();
    // The start is captured just before the first flight, while the badge is still at its layout
    // position, and later showings return to it. Without a house icon the target is the start
    // itself, so the badge only fades.
    if (IsZero(m_MultiplierStartPos))
        m_MultiplierStartPos = badge->transform()->position();
    badge->transform()->SetPosition(m_MultiplierStartPos);
    const Vec3 house = m_ExpHouse ? m_ExpHouse->transform()->position() : m_MultiplierStartPos;
    Ref<ExperienceRewardPopup> self(this);
    Tween::Move(badge, house, kFlightSeconds)
        .SetEase(Ease::OutQuad)
        .SetOnComplete(
            [self]
            {
                ExperienceRewardPopup* p = self.get();
                if (!p || !p->m_ChallengeReward)
                    return;
                // A reward of 20 with multiplier 3 changes from "+20" to "+60". Only the text
                // changes here; the experience itself comes from CreditExperience.
                p->m_ChallengeReward->SetText("+" + std::to_string(p->RewardNumber() * p->m_Multiplier));
                p->m_ChallengeReward->SetColor(kRewardRed);
            });
    // The bar is chained to the fade, not to the flight, whose callback returns early without a
    // reward label. Both last kFlightSeconds, so the wait still starts as the badge arrives.
    Tween::CanvasAlpha(badge, 0, kFlightSeconds)
        .SetEase(Ease::OutQuad)
        .SetOnComplete(
            [self]
            {
                if (ExperienceRewardPopup* p = self.get())
                    Tween::DelayedCall(p->gameObject(), kBarDelaySeconds,
                                       [self]
                                       {
                                           if (ExperienceRewardPopup* q = self.get())
                                               q->BarAnimation();
                                       });
            });
}

// The order matters: the credit comes first, AfterCredit may then clear the multiplier it used,
// and the end progression is read last. The bar steps therefore only replay a change that is
// already made. Without a progression service the end equals the start and the bar stays in place.
void ExperienceRewardPopup::BarAnimation()
{
    const bool levelledUp = CreditExperience();
    AfterCredit();
    IProgressionSystem* progression = Progression();
    m_EndProgression = progression ? progression->PlayerProgression() : m_StartProgression;
    const float from = Fraction(m_StartProgression);
    const float to = Fraction(m_EndProgression);
    Ref<ExperienceRewardPopup> self(this);
    Action after = [self, levelledUp]
    {
        if (ExperienceRewardPopup* p = self.get())
            p->AfterBar(levelledUp);
    };
    // The steps follow the levels gained (never fewer than none), whatever
    // the call reported.
    m_LevelUpCount = std::max(0, m_EndProgression.Level - m_StartProgression.Level);
    Action last = [self, to, after]
    {
        if (ExperienceRewardPopup* p = self.get())
            p->FromToProgressBarAnimation(0, to, after);
    };
    Action sequence;
    // Within one level a single step covers the gain. From level 3 to 4 the bar fills level 3 and
    // then draws 4 from empty. From 3 to 6 it fills 3, runs full bars for 4 and 5, then draws 6
    // from empty.
    if (m_LevelUpCount == 0)
        sequence = [self, from, to, after]
        {
            if (ExperienceRewardPopup* p = self.get())
                p->FromToProgressBarAnimation(from, to, after);
        };
    else if (m_LevelUpCount > 1)
        sequence = [self, from, last]
        {
            if (ExperienceRewardPopup* p = self.get())
                p->FromToProgressBarAnimation(from, 1,
                                              [self, last]
                                              {
                                                  if (ExperienceRewardPopup* q = self.get())
                                                      q->FullProgressBarAnimation(last);
                                              });
        };
    else
        sequence = [self, from, last]
        {
            if (ExperienceRewardPopup* p = self.get())
                p->FromToProgressBarAnimation(from, 1, last);
        };
    // An override of StartBarSequence has to run the sequence itself at some point, or AfterBar is
    // not reached.
    StartBarSequence(std::move(sequence));
}

void ExperienceRewardPopup::StartBarSequence(Action sequence)
{
    RewardDropAnimation(std::move(sequence));
}

void ExperienceRewardPopup::AfterBar(bool levelledUp)
{
    Ref<ExperienceRewardPopup> self(this);
    Action button = [self]
    {
        if (ExperienceRewardPopup* q = self.get())
            q->AfterBarSteps();
    };
    // The credit call's flag decides here because the bar steps have already counted
    // m_LevelUpCount down.
    if (levelledUp)
        LevelUp(button);
    else
        FTUECheck(button);
}

TweenHandle ExperienceRewardPopup::RewardDropAnimation(Action then)
{
    // Captured on the first drop, while the element still rests at its layout position. The target
    // keeps x and z and takes the y of the experience label.
    if (!m_ExpContainer && m_ChallengeReward)
    {
        m_ExpContainer = m_ChallengeReward->gameObject()->parent();
        if (m_ExpContainer)
        {
            m_ChallengeRewardFromPos = m_ExpContainer->transform()->position();
            const float y = m_PlayerExp ? m_PlayerExp->transform()->position().y : m_ChallengeRewardFromPos.y;
            m_ChallengeRewardToPos = {m_ChallengeRewardFromPos.x, y, m_ChallengeRewardFromPos.z};
        }
    }
    Ref<GameObject> element(m_ExpContainer.get());
    const Vec3 a = m_ChallengeRewardFromPos, b = m_ChallengeRewardToPos;
    // The tween runs on the popup, not on the element, so the chain continues through `then` even
    // when there is no reward element to move.
    return Tween::Value(gameObject(), 0.0f, 1.0f, kDropSeconds)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [element, a, b](float t)
            {
                if (GameObject* e = element.get())
                {
                    e->transform()->SetPosition(a + (b - a) * t);
                    e->transform()->SetLocalScale({1 - t, 1 - t, 1 - t});
                }
            })
        .SetOnComplete(std::move(then));
}

TweenHandle ExperienceRewardPopup::FromToProgressBarAnimation(float from, float to, Action then)
{
    // The level has to be drawn before the count drops, since it is the end level minus
    // m_LevelUpCount. From level 3 to 5 the count starts at 2, so the first step draws 5 - 2 = 3
    // and leaves 1.
    UpdatePlayerProgressValues();
    if (to == 1.0f)
        --m_LevelUpCount;
    Ref<ExperienceRewardPopup> self(this);
    // A longer stretch takes longer: 0.4 to 1 lasts 0.5 + 0.5 * 0.6 = 0.8 s, and a step that
    // covers no distance still lasts 0.5 s.
    return Tween::Value(gameObject(), 0.0f, 1.0f, 0.5f + 0.5f * (to - from))
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [self, from, to](float t)
            {
                if (ExperienceRewardPopup* p = self.get())
                {
                    const float v = from + (to - from) * t;
                    p->SetBar(v);
                    p->UpdateProgressBarLabels(v);
                }
            })
        .SetOnComplete(std::move(then));
}

// Draws one whole level per pass and starts itself again until the count is 0, then runs `then`.
// It expects at least one level left on entry. From level 2 to 6 it is entered with 3 left and
// draws 3, 4 and 5.
TweenHandle ExperienceRewardPopup::FullProgressBarAnimation(Action then)
{
    UpdatePlayerProgressValues();
    --m_LevelUpCount;
    Ref<ExperienceRewardPopup> self(this);
    return Tween::Value(gameObject(), 0.0f, 1.0f, kFullBarSeconds)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [self](float t)
            {
                if (ExperienceRewardPopup* p = self.get())
                {
                    p->SetBar(t);
                    p->UpdateProgressBarLabels(t);
                }
            })
        .SetOnComplete(
            [self, then]
            {
                ExperienceRewardPopup* p = self.get();
                if (!p)
                    return;
                if (p->m_LevelUpCount > 0)
                    p->FullProgressBarAnimation(then);
                else if (then)
                    then();
            });
}

void ExperienceRewardPopup::UpdatePlayerProgressValues()
{
    const int level = m_EndProgression.Level - m_LevelUpCount;
    IProgressionSystem* progression = Progression();
    // Turning the experience total needed for the level back into a progression yields that
    // level's own span for the experience label. m_EndProgression would give only the span of the
    // final level.
    if (progression)
        m_LevelUpProg = progression->GetPlayerProgressionFromExperience(
            progression->GetTotalExperienceNeededForLevel(level));
    else
        m_LevelUpProg = m_EndProgression;
    m_DrawnLevels.push_back(m_LevelUpProg.Level);
    if (m_PlayerLevel)
        m_PlayerLevel->SetText(std::to_string(m_LevelUpProg.Level));
}

void ExperienceRewardPopup::UpdateProgressBarLabels(float fraction)
{
    if (!m_PlayerExp)
        return;
    const std::int64_t span = m_LevelUpProg.ExperienceToNextLevel;
    // A fraction made of progress / span in single precision falls just short
    // of its value (2 / 100 reads 1.99999...): a small margin keeps the label
    // on the player's experience.
    const auto value = static_cast<std::int64_t>(std::floor(static_cast<double>(span) * fraction + 1e-4));
    m_PlayerExp->SetText(Strings::Format("{0}/{1}", std::to_string(value), std::to_string(span)));
}

void ExperienceRewardPopup::LevelUp(Action then)
{
    PopupManager* popups = PopupManager::Instance();
    auto* celebration =
        popups ? dynamic_cast<ILevelUpPopup*>(popups->FindPopup(PopupType::LEVEL_UP)) : nullptr;
    if (!celebration)
    {
        if (then)
            then();
        return;
    }
    // m_PrevLevel still holds the level from SetupProgress, so the celebration is told the whole
    // gain: from 3 to 5 it gets level 5 and 2 levels gained.
    celebration->TriggerManualLevelUp(m_EndProgression.Level, m_EndProgression.Level - m_PrevLevel,
                                      std::move(then));
}

void ExperienceRewardPopup::FTUECheck(Action then)
{
    FTUE* lessons = FTUE::Instance();
    // When CheckFTUE returns true the continuation is left to the lesson, and running `then` here
    // as well would continue twice. The lesson gets a copy, so the local one is still usable.
    if (!lessons || !lessons->CheckFTUE(ELesson::Houses, {std::any(then)}))
        if (then)
            then();
}

void ExperienceRewardPopup::ShowButton()
{
    if (m_ConfirmButton)
        Tween::Scale(m_ConfirmButton->gameObject(), {1, 1, 1}, kButtonSeconds)
            .SetFrom(Vec3{0, 0, 0})
            .SetEase(Ease::OutBack);
}

void ExperienceRewardPopup::Close(Action next)
{
    Audio::Play(EAudioFile::SoundButtonPress);
    gameObject()->transform()->SetLocalScale({1, 1, 1});
    Ref<ExperienceRewardPopup> self(this);
    // `next` runs even if the popup is gone when the tween ends, so the following screen still
    // opens.
    auto finish = [self, next]
    {
        if (ExperienceRewardPopup* p = self.get())
        {
            Tween::Cancel(p->m_RaysTween);
            if (p->m_Confettis)
                p->m_Confettis->gameObject()->SetActive(false);
            p->Dismiss();
        }
        if (next)
            next();
    };
    GameObject* panel = Popup();
    if (!panel)
    {
        finish();
        return;
    }
    Tween::Scale(panel, {0, 0, 0}, kCloseSeconds).SetEase(Ease::InBack).SetOnComplete(finish);
}

TweenHandle ExperienceRewardPopup::GrowBlock(const Ref<GameObject>& block, float at, bool resetReward)
{
    if (!block)
        return {};
    // Hidden right away, since the tween starts only after `at` seconds and the block would be
    // visible until then.
    block->transform()->SetLocalScale({0, 0, 0});
    TweenHandle h = Tween::Scale(block.get(), {1, 1, 1}, kBlockSeconds).SetDelay(at).SetEase(Ease::OutBack);
    if (resetReward)
    {
        Ref<ExperienceRewardPopup> self(this);
        h.SetOnUpdate(
            [self](float)
            {
                if (ExperienceRewardPopup* p = self.get())
                    p->ResetRewardElement();
            });
    }
    return h;
}

void ExperienceRewardPopup::SaveConsumedMultiplier(const std::shared_ptr<User>& player)
{
    Database* store = Database::Instance();
    if (!player || !store)
        return;
    // Stamped before both ways of saving, so the new time is stored together with the player's
    // other changes.
    player->SetLastLocalDataUpdate(Clock::UtcNow());
    if (player->original())
        player->Save(SyncType::NONE);
    else
        store->UpdateUser(player);
}

} // namespace Sudoku
