/*
 * Plays a landed tile's outcome in two ways: small faces that set a badge and turn themselves on
 * or off, and notifications that animate and then call back so the turn can go on. A sliding
 * notification stores the callback, fills its texts in Show, and goes through Present, SlideUp and
 * MoveIcon to a last step that ends in Complete. Show has to run before Present, because it puts
 * back the poses that the previous run moved and the pop then reads. The chance card sits on top
 * of this: after its spin it offers its tile's outcomes to the other views and fades out when the
 * one that took the callback completes. Tween callbacks hold their targets through Ref and test
 * them for null at each step. The services come from one static set of overrides, with
 * AppController behind it.
 */
#include "board/ui/OutcomeViews.h"

#include "data/Database.h"
#include "data/SudokuUtilsPlayer.h"
#include "data/User.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "online/IServiceProvider.h"
#include "shell/AppController.h"
#include "shell/audio/EAudioFile.h"
#include "shell/lessons/FTUE.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
// Shared by the whole file. A member left empty here makes its accessor fall back to
// AppController, so overriding one service leaves the others live.
OutcomeServices s_Services;

// Reads a whole decimal number or gives the fallback. "3" gives 3, while "3a" stops before the end
// and gives the fallback. The ids are 1-based, so callers pass 0 as fallback and subtract 1, which
// turns an unreadable id into index -1.
int ParseIndex(const std::string& text, int fallback)
{
    // Starting from the fallback covers the cases where the scan does reach the end: from_chars
    // leaves value untouched on empty text and on a number too large for int.
    int value = fallback;
    const auto* end = text.data() + text.size();
    if (std::from_chars(text.data(), end, value).ptr != end)
        return fallback;
    return value;
}

void SetAnchoredY(RectTransform* rt, float y)
{
    if (rt)
        rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
}

void SetScale(GameObject* object, float s)
{
    if (object)
        object->transform()->SetLocalScale({s, s, s});
}

void SetImageAlpha(Image* image, float a)
{
    if (!image)
        return;
    Color c = image->color();
    c.a = a;
    image->SetColor(c);
}

// Lets a part that was not wired up pass as a null object, so callers test once for both a missing
// component and its object.
GameObject* ObjectOf(const Component* c)
{
    return c ? c->gameObject() : nullptr;
}
} // namespace

// ---- services ----

void OutcomeServices::Set(OutcomeServices services)
{
    // Replaces the whole set, so a member the caller leaves empty also drops an override made
    // earlier.
    s_Services = std::move(services);
}

IProgressionSystem* OutcomeServices::Progression()
{
    if (s_Services.progression)
        return s_Services.progression;
    AppController* app = AppController::Instance();
    return app ? app->ProgressionSystem() : nullptr;
}

IRewardSystem* OutcomeServices::Rewards()
{
    return s_Services.rewards ? s_Services.rewards : AppController::CurrentRewards();
}

// The override is a function and is asked again at each call. Without it, a missing backend or
// match system gives an empty list, which callers have to handle before indexing.
std::vector<ChampionshipTypeRules> OutcomeServices::ChampionshipRules()
{
    if (s_Services.championshipRules)
        return s_Services.championshipRules();
    IServiceProvider* backend = AppController::CurrentBackend();
    IMatchSystem* match = backend ? backend->MatchSystem() : nullptr;
    return match ? match->ChampionshipRules() : std::vector<ChampionshipTypeRules>{};
}

// Limits the shown multiplier to 2 to 5: 0 gives "x2", 3 gives "x3" and 7 gives "x5". Callers can
// therefore pass 0 when they have no real value.
std::string MultiplierBadge(int value)
{
    return "x" + std::to_string(std::clamp(value, 2, 5));
}

// ---- faces ----

void OutcomeFaceView::SetBadge(const std::string& text)
{
    // A face without a label is still switched on. Activation belongs here because the views that
    // hide themselves return before reaching this method.
    if (Text* label = m_Amount.get())
        label->SetText(text);
    gameObject()->SetActive(true);
}

bool OutcomeFaceView::ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
                                     std::function<void()> onComplete)
{
    Show(outcome, tileConfig, std::move(onComplete));
    if (GameObject* background = m_Background.get())
        background->SetActive(true);
    // False tells ChanceNotification::ShowOutcomes that the face did not take the callback, so the
    // search for a taker goes on and the face does not count as one.
    return false;
}

// Takes gains only: an amount of 3 shows "+3". Zero, a loss or another kind of outcome hides the
// face, so the win and lose faces can be given the same outcome and at most one shows.
void WinHousesView::Show(const Outcome& outcome)
{
    const auto* houses = dynamic_cast<const HousesOutcome*>(&outcome);
    if (!houses || houses->Amount <= 0)
    {
        gameObject()->SetActive(false);
        return;
    }
    SetBadge("+" + std::to_string(houses->Amount));
}

void LoseHousesView::Show(const Outcome& outcome)
{
    const auto* houses = dynamic_cast<const HousesOutcome*>(&outcome);
    if (!houses || houses->Amount >= 0)
    {
        gameObject()->SetActive(false);
        return;
    }
    // No sign is added, since to_string already writes the minus: -2 shows as "-2".
    SetBadge(std::to_string(houses->Amount));
}

void ExtraDiceView::Show(const Outcome& outcome)
{
    const auto* dice = dynamic_cast<const DiceOutcome*>(&outcome);
    // Another kind of outcome shows "+0" here and does not hide the face, unlike the houses faces.
    SetBadge("+" + std::to_string(dice ? dice->Amount : 0));
}

void DailyMultipliersView::Show(const Outcome& outcome)
{
    const auto* daily = dynamic_cast<const DailyMultiplierOutcome*>(&outcome);
    if (!daily)
        return SetBadge(MultiplierBadge(0));
    // Challenge id "3" becomes index 2. A missing or unreadable number becomes -1, which is passed
    // on to the lookup as it is.
    const int index = ParseIndex(daily->ChallengeId, 0) - 1;
    // The face shows the stored multiplier plus the outcome's amount, so 2 stored and 1 won read
    // "x3". The clamp is applied to the sum. DailyMultiplierNotification shows the stored value
    // alone.
    SetBadge(MultiplierBadge(SudokuUtilsPlayer::GetChallengeMultiplier(index) + daily->Amount));
}

void ChampionshipMultipliers::Show(const Outcome& outcome)
{
    const auto* champ = dynamic_cast<const ChampionshipMultiplierOutcome*>(&outcome);
    if (!champ)
        return SetBadge(MultiplierBadge(0));
    // Same conversion as for the daily challenges: the id counts from 1, the index from 0.
    const int index = ParseIndex(champ->ChampionshipId, 0) - 1;
    SetBadge(MultiplierBadge(SudokuUtilsPlayer::GetChampionshipMultiplier(index) + champ->Amount));
}

// ---- notifications: the common steps ----

float OutcomeNotification::ScreenHeight() const
{
    const Canvas* canvas = GetComponentInParent<Canvas>();
    const auto* rt = canvas ? canvas->GetComponent<RectTransform>() : nullptr;
    // The height is in the canvas's own units, which are those of the anchored positions it is
    // subtracted from. 1920 stands in when there is no canvas above this object.
    return rt ? rt->rect().height : 1920;
}

// Starts one screen height below the present position and ends at y 0, whatever the starting y
// was. With a height of 1920 and a resting y of 0 it runs from -1920 to 0, and a later call can
// start again from there.
void OutcomeNotification::SlideUp(std::function<void()> then)
{
    auto* rt = GetComponent<RectTransform>();
    gameObject()->SetActive(true);
    const float from = (rt ? rt->anchoredPosition().y : 0) - ScreenHeight();
    // Placed below before the tween's first update, so the panel is not drawn at its resting place
    // for a moment.
    SetAnchoredY(rt, from);
    Ref<RectTransform> self(rt);
    Tween::Value(gameObject(), from, 0.f, kSlideSeconds)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate([self](float y) { SetAnchoredY(self.get(), y); })
        .SetOnComplete(std::move(then));
}

// Grows the group from nothing to factor times its present scale. That scale is read here, so Show
// must have restored it first: after an earlier Fly it would be zero and the group would stay
// invisible.
void OutcomeNotification::ChancePop(GameObject* group, float factor, std::function<void()> then)
{
    if (!group)
    {
        // Waits as long as the pop would have taken, so then still runs and the turn keeps its
        // timing without a group.
        Tween::DelayedCall(gameObject(), kPopDelay + kPopSeconds, std::move(then));
        return;
    }
    const Vec3 unit = group->transform()->localScale();
    group->transform()->SetLocalScale({0, 0, 0});
    Tween::Scale(group, unit * factor, kPopSeconds)
        .SetDelay(kPopDelay)
        .SetEase(Ease::OutQuad)
        .SetOnComplete(std::move(then));
}

// Runs the entrance: from a chance card the group pops first and the slide follows, otherwise the
// slide starts at once. MoveIcon is called only when the slide has ended, because the flights read
// positions that the slide is still changing.
void OutcomeNotification::Present(bool fromChance, GameObject* popGroup, float factor)
{
    gameObject()->SetActive(true);
    Ref<OutcomeNotification> self(this);
    auto slide = [self]
    {
        if (OutcomeNotification* n = self.get())
            n->SlideUp(
                [self]
                {
                    if (OutcomeNotification* m = self.get())
                        m->MoveIcon();
                });
    };
    if (fromChance)
        ChancePop(popGroup, factor, slide);
    else
        slide();
}

bool SlidingNotification::Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig&,
                               std::function<void()> onComplete)
{
    // Stored before anything is started, since the last animation step reaches the callback only
    // through this member.
    m_OnComplete = std::move(onComplete);
    Show(outcome);
    // The factor is used by the pop alone, so it has no effect on this path.
    Present(false, PopGroup(), 2.0f);
    return true;
}

bool SlidingNotification::ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig&,
                                         std::function<void()> onComplete)
{
    m_OnComplete = std::move(onComplete);
    Show(outcome);
    Present(true, PopGroup(), 2.0f);
    // True claims the callback: the chance card then waits for this notification's Complete before
    // it fades.
    return true;
}

// Empties the member before calling it. A second Complete then does nothing, and a callback that
// shows this notification again can store a new one without having it wiped afterwards. An empty
// callback, as later takers get from the chance card, is simply skipped.
void OutcomeNotification::Complete()
{
    if (auto done = std::exchange(m_OnComplete, {}))
        done();
}

// ---- houses ----

void HousesNotification::SetParts(const Parts& parts)
{
    m_ExpBar = parts.expBar;
    m_ExpBarFill = parts.expBarFill;
    m_HousesParent = parts.housesParent;
    m_CurrentLevel = parts.currentLevel;
    m_ExperienceLabel = parts.experienceLabel;
    // The pose is recorded while the group is at rest. Fly later moves it, shrinks it to zero and
    // fades it, and each Show needs these values to bring it back.
    if (GameObject* houses = ObjectOf(parts.housesParent))
    {
        m_HousesBasePos = houses->transform()->localPosition();
        m_HousesBaseScale = houses->transform()->localScale();
    }
}

// Writes "value/needed" and sizes the bar to match. m_ExpToNextLevel must be set before the call.
// With 30 of 120 the bar gets a quarter of kBarWidth.
void HousesNotification::SetProgress(std::int64_t value)
{
    if (Text* label = m_ExperienceLabel.get())
        label->SetText(std::to_string(value) + "/" + std::to_string(m_ExpToNextLevel));
    if (RectTransform* fill = m_ExpBarFill.get())
    {
        // A level that needs nothing counts as an empty bar, which avoids dividing by zero. The
        // clamp below keeps the bar inside its frame, while the label shows the value unclamped.
        const float share =
            m_ExpToNextLevel > 0 ? static_cast<float>(value) / static_cast<float>(m_ExpToNextLevel) : 0;
        fill->SetSizeDelta({std::clamp(share, 0.f, 1.f) * kBarWidth, fill->sizeDelta().y});
    }
}

bool HousesNotification::Present(const Outcome& outcome, std::function<void()> onComplete, bool fromChance)
{
    const auto* houses = dynamic_cast<const HousesOutcome*>(&outcome);
    // A refusal hides the object and returns false without storing or calling onComplete. The
    // chance card relies on this to hand the same callback to the next view.
    if (!houses || !Takes(houses->Amount))
    {
        gameObject()->SetActive(false);
        return false;
    }
    m_OnComplete = std::move(onComplete);
    Show(outcome);
    // The base class is named because this class's own Present hides it. ChancePop reads the scale
    // that Show has just restored.
    OutcomeNotification::Present(fromChance, ObjectOf(m_HousesParent.get()), kScaleSize);
    return true;
}

bool HousesNotification::Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig&,
                              std::function<void()> onComplete)
{
    return Present(outcome, std::move(onComplete), false);
}

bool HousesNotification::ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig&,
                                        std::function<void()> onComplete)
{
    return Present(outcome, std::move(onComplete), true);
}

void HousesNotification::Hide()
{
    gameObject()->SetActive(false);
}

// Moves the group vertically to the target's height while it shrinks and fades, then runs then.
// Both heights are world positions taken at the start, so a target that moves during the flight is
// not followed. fadeShare is the part of the flight after which the group is fully transparent,
// and it must be above zero.
void OutcomeNotification::Fly(GameObject* group, CanvasGroup* alpha, RectTransform* target, float fadeShare,
                              std::function<void()> then)
{
    if (!group || !target)
    {
        // Half a second equals the 0.25 delay plus the 0.25 flight, so the sequence keeps its
        // length when a part is missing.
        Tween::DelayedCall(gameObject(), 0.5f, std::move(then));
        return;
    }
    const float from = group->transform()->position().y;
    const float to = target->transform()->position().y;
    const Vec3 s0 = group->transform()->localScale();
    Ref<GameObject> flown(group);
    Ref<CanvasGroup> faded(alpha);
    // The tween runs on the notification's object and not on the group, so the group is only
    // written to and may be gone by then.
    Tween::Value(gameObject(), from, to, 0.25f)
        .SetDelay(0.25f)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [flown, faded, from, to, s0, fadeShare](float y)
            {
                GameObject* g = flown.get();
                if (!g)
                    return;
                // The share of the flight done.
                const float f = to != from ? std::clamp((y - from) / (to - from), 0.f, 1.f) : 1.f;
                Vec3 p = g->transform()->position();
                g->transform()->SetPosition({p.x, y, p.z});
                // Worked with a fadeShare of 0.8: at f 0.4 the scale is 0.6 of s0 and alpha is
                // 0.5; from f 0.8 alpha is 0 while the group goes on shrinking to nothing at f 1.
                // Equal heights give f 1 at once, so the group vanishes on the first update.
                g->transform()->SetLocalScale(s0 * (1 - f));
                if (CanvasGroup* a = faded.get())
                    a->SetAlpha(1 - std::min(f / fadeShare, 1.f));
            })
        .SetOnComplete(std::move(then));
}

void HousesNotification::MoveIcon()
{
    Ref<HousesNotification> self(this);
    // The houses fade out over the first 80 percent of the flight, and the counting starts only
    // once they have reached the bar.
    Fly(ObjectOf(m_HousesParent.get()), m_HousesParent.get(), m_ExpBar.get(), 0.8f,
        [self]
        {
            if (HousesNotification* n = self.get())
                n->Count();
        });
}

// Runs the label and bar from m_CurrentExp to the given value in a quarter of a second. after has
// its own timer of one second from the start, which leaves about 0.75 seconds to read the result.
// m_CurrentExp itself is not changed.
void HousesNotification::CountTo(std::int64_t to, std::function<void()> after)
{
    Ref<HousesNotification> self(this);
    Tween::Value(gameObject(), static_cast<float>(m_CurrentExp), static_cast<float>(to), 0.25f)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [self](float v)
            {
                if (HousesNotification* n = self.get())
                    n->SetProgress(static_cast<std::int64_t>(v));
            })
        .SetOnComplete(
            [self, to]
            {
                // The updates pass through float and are cut to whole numbers, so the exact end
                // value is written once more here.
                if (HousesNotification* n = self.get())
                    n->SetProgress(to);
            });
    Tween::DelayedCall(gameObject(), 1.0f, std::move(after));
}

// The progression is read as already holding the reward, so this works back to the state before it
// and lets Count replay the gain. Any other outcome hides the object and leaves the fields as they
// were.
void WinHousesNotification::Show(const Outcome& outcome)
{
    const auto* houses = dynamic_cast<const HousesOutcome*>(&outcome);
    if (!houses || houses->Amount <= 0)
    {
        gameObject()->SetActive(false);
        return;
    }
    m_Reward = houses->Amount;
    IProgressionSystem* progression = OutcomeServices::Progression();
    const IProgressionSystem::SPlayerProgression p =
        progression ? progression->PlayerProgression() : IProgressionSystem::SPlayerProgression{};
    int level = p.Level;
    // Less progress than the reward means the gain crossed into this level, so the replay starts
    // one level lower.
    if (p.CurrentLevelProgress < m_Reward)
        level = p.Level - 1;
    const int span = progression ? progression->GetExperienceNeededForLevelup(level) : 0;
    // Same level: progress 70 and reward 50 start at 20. One level back: progress 30, reward 50
    // and a span of 100 start at 30 + 100 - 50 = 80.
    m_CurrentExp =
        level != p.Level ? p.CurrentLevelProgress + span - m_Reward : p.CurrentLevelProgress - m_Reward;
    m_ExpToNextLevel = span;
    SetProgress(m_CurrentExp);
    if (Text* label = m_CurrentLevel.get())
        label->SetText(std::to_string(level));
    // Fly left the group at the bar with scale zero, and its alpha at 0. Position, scale and alpha
    // are all put back, or a second win would show no houses.
    if (GameObject* houses = ObjectOf(m_HousesParent.get()))
    {
        houses->transform()->SetLocalPosition(m_HousesBasePos);
        houses->transform()->SetLocalScale(m_HousesBaseScale);
    }
    if (CanvasGroup* alpha = m_HousesParent.get())
        alpha->SetAlpha(1);
}

void WinHousesNotification::Count()
{
    Audio::Play(EAudioFile::SoundCollectHouses);
    Ref<WinHousesNotification> self(this);
    // Stops at a full bar after a level-up: 80 + 50 is cut to 100. Within one level, 20 + 50 ends
    // at 70, the real progress. The new level's number is not shown here.
    CountTo(std::min<std::int64_t>(m_CurrentExp + m_Reward, m_ExpToNextLevel),
            [self]
            {
                WinHousesNotification* n = self.get();
                if (!n)
                    return;
                // The first houses won: the lesson's OK goes on.
                FTUE* ftue = FTUE::Instance();
                // The lesson gets its own copy of the callback and only when there is one to hand
                // over, so a notification without a callback goes straight to Complete.
                if (ftue && n->m_OnComplete && ftue->CheckFTUE(ELesson::Houses, {std::any(n->m_OnComplete)}))
                {
                    // When the lesson takes the callback, it is dropped here so that the turn is
                    // not carried on twice.
                    n->m_OnComplete = {};
                    return;
                }
                n->Complete();
            });
}

// Counts a loss down to the present progress. m_Reward stays negative, so subtracting it gives the
// earlier, higher value, and adding it in Count leads back. The level shown is the present one,
// with no step across levels as in the win.
void LoseHousesNotification::Show(const Outcome& outcome)
{
    const auto* houses = dynamic_cast<const HousesOutcome*>(&outcome);
    if (!houses || houses->Amount >= 0)
    {
        gameObject()->SetActive(false);
        return;
    }
    m_Reward = houses->Amount;
    IProgressionSystem* progression = OutcomeServices::Progression();
    const IProgressionSystem::SPlayerProgression p =
        progression ? progression->PlayerProgression() : IProgressionSystem::SPlayerProgression{};
    m_ExpToNextLevel = static_cast<int>(p.ExperienceToNextLevel);
    // Progress 40 and a reward of -10 start at 50, cut to the level's need if higher. Progress 0
    // starts at 0, and Count then holds it there because it does not go below zero.
    m_CurrentExp = p.CurrentLevelProgress == 0
                       ? 0
                       : std::min<std::int64_t>(p.CurrentLevelProgress - m_Reward, m_ExpToNextLevel);
    SetProgress(m_CurrentExp);
    if (Text* label = m_CurrentLevel.get())
        label->SetText(std::to_string(p.Level));
    if (GameObject* houses = ObjectOf(m_HousesParent.get()))
    {
        houses->transform()->SetLocalPosition(m_HousesBasePos);
        houses->transform()->SetLocalScale(m_HousesBaseScale);
    }
    if (CanvasGroup* alpha = m_HousesParent.get())
        alpha->SetAlpha(1);
}

void LoseHousesNotification::Count()
{
    Audio::Play(EAudioFile::SoundDeductHouses);
    Ref<LoseHousesNotification> self(this);
    CountTo(std::max<std::int64_t>(m_CurrentExp + m_Reward, 0),
            [self]
            {
                if (LoseHousesNotification* n = self.get())
                    n->Complete();
            });
}

// ---- dice ----

void ExtraDiceNotification::SetParts(const Parts& parts)
{
    m_DiceAmount = parts.diceAmount;
    m_DiceObjParent = parts.diceObjParent;
    m_DiceAmountParent = parts.diceAmountParent;
    m_DiceNotifObj = parts.diceNotifObj;
    m_DiceGlow = parts.diceGlow;
    m_DiceParent = parts.diceParent;
    // Keeps the resting pose for Show, since Fly carries the dice away and shrinks them to
    // nothing.
    if (GameObject* dice = ObjectOf(parts.diceObjParent))
    {
        m_DiceBasePos = dice->transform()->localPosition();
        m_DiceBaseScale = dice->transform()->localScale();
    }
}

// Reads the count afresh at each call, so AddDice shows the present number of rolls. Without a
// user or board it is "0".
std::string ExtraDiceNotification::Rolls() const
{
    const User::LandoraBoardData* board = m_User ? m_User->landoraBoardData() : nullptr;
    return std::to_string(board ? board->diceRolls() : 0);
}

void ExtraDiceNotification::Show(const Outcome& outcome)
{
    const auto* dice = dynamic_cast<const DiceOutcome*>(&outcome);
    m_Reward = dice ? dice->Amount : 0;
    Database* db = Database::Instance();
    // The user is looked up at every Show and kept, because Rolls needs it later when the dice
    // have landed.
    m_User = db ? db->GetUser() : nullptr;
    const User::LandoraBoardData* board = m_User ? m_User->landoraBoardData() : nullptr;
    // The board's count is taken to include the reward already, so it is subtracted for the start:
    // 10 rolls with 3 won show "x7", and AddDice then changes the label to "x10".
    if (Text* label = m_DiceAmount.get())
        label->SetText("x" + std::to_string((board ? board->diceRolls() : 0) - m_Reward));
    if (GameObject* group = ObjectOf(m_DiceObjParent.get()))
    {
        group->transform()->SetLocalPosition(m_DiceBasePos);
        group->transform()->SetLocalScale(m_DiceBaseScale);
    }
    if (CanvasGroup* alpha = m_DiceParent.get())
        alpha->SetAlpha(1);
    // The earlier pulse must stop before the glow's scale is read and a new one starts, or two
    // tweens would write the same scale.
    m_GlowTween.Cancel();
    if (GameObject* glow = ObjectOf(m_DiceGlow.get()))
    {
        const Vec3 unit = glow->transform()->localScale();
        // The pulse repeats until it is cancelled; Hide does that, and so does the next Show.
        m_GlowTween = Tween::Scale(glow, unit * 1.1f, 0.25f).SetLoopPingPong(-1);
    }
}

void ExtraDiceNotification::Hide()
{
    m_GlowTween.Cancel();
    gameObject()->SetActive(false);
}

void ExtraDiceNotification::MoveIcon()
{
    Ref<ExtraDiceNotification> self(this);
    // A fade share of 1 makes the dice fade over the whole flight, where the houses are gone after
    // 80 percent of it.
    Fly(ObjectOf(m_DiceObjParent.get()), m_DiceParent.get(), m_DiceNotifObj.get(), 1.f,
        [self]
        {
            if (ExtraDiceNotification* n = self.get())
                n->AddDice();
        });
}

// Gives the amount a small punch and switches the label to the present count. Complete hangs on a
// separate one-second timer, so the turn goes on even when the group or label is missing.
void ExtraDiceNotification::AddDice()
{
    GameObject* group = ObjectOf(m_DiceAmountParent.get());
    const float s = group ? group->transform()->localScale().y : 1;
    Ref<ExtraDiceNotification> self(this);
    Ref<GameObject> amount(group);
    Tween::Value(gameObject(), s, s * 1.01f, 0.25f)
        .SetEase(Ease::Punch)
        .SetOnUpdate(
            [self, amount](float v)
            {
                SetScale(amount.get(), v);
                if (ExtraDiceNotification* n = self.get())
                    if (Text* label = n->m_DiceAmount.get())
                        label->SetText("x" + n->Rolls());
            })
        .SetOnComplete(
            [self]
            {
                // Written again at the end so that the last text is the count at that moment.
                if (ExtraDiceNotification* n = self.get())
                    if (Text* label = n->m_DiceAmount.get())
                        label->SetText("x" + n->Rolls());
            });
    Tween::DelayedCall(gameObject(), 1.0f,
                       [self]
                       {
                           if (ExtraDiceNotification* n = self.get())
                               n->Complete();
                       });
}

// ---- multipliers ----

void MultiplierNotification::SetBanner(const Banner& banner)
{
    m_Amount = banner.amount;
    m_BannerParent = banner.bannerParent;
    m_BannerGlow = banner.bannerGlow;
    m_BannerPos = banner.bannerPos;
    // The banner's resting place and scale are needed twice: Show returns to them, and MoveIcon
    // works out its final scale from them.
    if (RectTransform* parent = banner.bannerParent)
    {
        m_BannerBasePos = parent->anchoredPosition();
        m_BannerBaseScale = parent->transform()->localScale();
    }
}

void MultiplierNotification::Hide()
{
    // The rotation loops without end, so hiding has to stop it explicitly.
    m_RotTween.Cancel();
    gameObject()->SetActive(false);
}

// Carries the banner to the place and scale of m_BannerPos, then starts the glow. Scale and
// position are two tweens with the same delay, length and easing, so they arrive together, and
// only the position tween leads on to Glow.
void MultiplierNotification::MoveIcon()
{
    RectTransform* banner = m_BannerParent.get();
    RectTransform* pos = m_BannerPos.get();
    Ref<MultiplierNotification> self(this);
    auto glow = [self]
    {
        if (MultiplierNotification* n = self.get())
            n->Glow();
    };
    if (!banner || !pos)
    {
        // The 0.375 seconds are the 0.25 delay plus the 0.125 move.
        Tween::DelayedCall(gameObject(), 0.375f, glow);
        return;
    }
    // Keeping the world pose means the banner does not jump when its parent changes. As last
    // sibling it is drawn over the notification's other parts.
    banner->transform()->SetParent(transform(), true);
    banner->transform()->SetAsLastSibling();
    const float unit = pos->transform()->localScale().x;
    // The end scale comes from the recorded base and not from the present scale, so an enlarged
    // banner from the pop still ends at the same size: a base of 1 and a place scaled 0.5 give
    // 0.5.
    Tween::Scale(banner->gameObject(), m_BannerBaseScale * unit, 0.125f)
        .SetDelay(0.25f)
        .SetEase(Ease::OutQuad);
    Ref<RectTransform> moved(banner);
    // Read only after the change of parent, because an anchored position is relative to the parent
    // and an earlier value would make the move start in the wrong place.
    const Vec2 from = banner->anchoredPosition();
    const Vec2 to = pos->anchoredPosition();
    Tween::Value(gameObject(), from, to, 0.125f)
        .SetDelay(0.25f)
        .SetEase(Ease::OutQuad)
        .SetOnUpdateVec2(
            [moved](Vec2 v)
            {
                if (RectTransform* rt = moved.get())
                    rt->SetAnchoredPosition(v);
            })
        .SetOnComplete(glow);
}

// Grows the glow and turns it while the banner is shown, then completes after kGlowSeconds. The
// timer is set outside the test for the glow, so a banner without one still finishes.
void MultiplierNotification::Glow()
{
    GameObject* glow = ObjectOf(m_BannerGlow.get());
    Ref<MultiplierNotification> self(this);
    if (glow)
    {
        glow->transform()->SetLocalScale({0, 0, 0});
        Tween::Scale(glow, Vec3::one(), 0.125f).SetEase(Ease::OutQuad);
        Ref<GameObject> turned(glow);
        m_RotTween.Cancel();
        // One turn takes two seconds. Ending at -359 and not -360 avoids showing the same angle
        // twice when the loop starts over.
        m_RotTween = Tween::Value(glow, 0.f, -359.f, 2.0f)
                         .SetLoopClamp(-1)
                         .SetOnUpdate(
                             [turned](float v)
                             {
                                 if (GameObject* g = turned.get())
                                     g->transform()->SetLocalRotationZ(v);
                             });
    }
    Tween::DelayedCall(gameObject(), kGlowSeconds,
                       [self]
                       {
                           if (MultiplierNotification* n = self.get())
                           {
                               // Stopped before the callback runs, so the loop does not outlast
                               // the presentation.
                               n->m_RotTween.Cancel();
                               n->Complete();
                           }
                       });
}

void DailyMultiplierNotification::Show(const Outcome& outcome)
{
    const auto* daily = dynamic_cast<const DailyMultiplierOutcome*>(&outcome);
    // Another kind of outcome and an unreadable id both give -1, and the name and multiplier are
    // then looked up with that.
    const int index = daily ? ParseIndex(daily->ChallengeId, 0) - 1 : -1;
    if (Text* label = m_StationName.get())
        label->SetText(SudokuUtilsPlayer::GetDailyChallengeNameFromIndex(index));
    if (Text* label = m_Amount.get())
        label->SetText(MultiplierBadge(SudokuUtilsPlayer::GetChallengeMultiplier(index)));
    // Undoes the move and scaling of the previous MoveIcon before the next entrance reads them.
    if (RectTransform* banner = m_BannerParent.get())
    {
        banner->SetAnchoredPosition(m_BannerBasePos);
        banner->transform()->SetLocalScale(m_BannerBaseScale);
    }
}

// Maps a 0-based championship index to a localization key, not to the text itself. Index 2 gives
// the Friendly key, 7 the Lucky one, and -1 or 8 the Unavailable one. The groups are not
// contiguous, so 5 belongs with 0 to 2 and 6 with 3 and 4.
const char* ChampionshipMultiplierNotification::DifficultyTerm(int index)
{
    switch (index)
    {
    case 0:
    case 1:
    case 2:
    case 5:
        return "Championship Menu/Text/Friendly";
    case 3:
    case 4:
    case 6:
        return "Championship Menu/Text/Challenging";
    case 7:
        return "Championship Menu/Text/Lucky";
    default:
        return "Championship Menu/Text/Unavailable";
    }
}

// Turns a 1-based id into a position in the rules and keeps it in range: with 8 rules, id 3 gives
// 2, id 0 gives 0 and id 12 gives 7. With no rules it still gives 0, so the caller must test for
// an empty list before indexing.
int ChampionshipMultiplierNotification::RulesIndex(int id, int count)
{
    // The inner max keeps the upper bound from falling below the lower one, for which clamp is
    // undefined.
    return std::clamp(id - 1, 0, std::max(count - 1, 0));
}

void ChampionshipMultiplierNotification::Show(const Outcome& outcome)
{
    // Done before the test for rules, so the banner is in place for the entrance even when the
    // texts are left as they were.
    if (RectTransform* banner = m_BannerParent.get())
    {
        banner->SetAnchoredPosition(m_BannerBasePos);
        banner->transform()->SetLocalScale(m_BannerBaseScale);
    }
    // Held in a local copy because entry and the hint lambda refer into it until the end of the
    // method.
    const std::vector<ChampionshipTypeRules> rules = OutcomeServices::ChampionshipRules();
    if (rules.empty())
    {
        M::LogWarning(kLogChannel, "No championship rules were found!");
        return;
    }
    const auto* champ = dynamic_cast<const ChampionshipMultiplierOutcome*>(&outcome);
    const int id = champ ? ParseIndex(champ->ChampionshipId, 0) : 0;
    // This one index serves the name, multiplier, difficulty, hints and colour, so the order of
    // the rules has to follow the championship ids.
    const int i = RulesIndex(id, static_cast<int>(rules.size()));
    const ChampionshipTypeRules& entry = rules[static_cast<std::size_t>(i)];
    if (m_Parts.championshipName)
        m_Parts.championshipName->SetText(SudokuUtilsPlayer::GetChampionshipNameFromIndex(i, ""));
    if (Text* label = m_Amount.get())
        label->SetText(MultiplierBadge(SudokuUtilsPlayer::GetChampionshipMultiplier(i)));
    if (m_Parts.dificulty)
        m_Parts.dificulty->SetText(SudokuUtils::GetLocalization(DifficultyTerm(i)));
    auto hint = [&entry](Data::Hint::EHintType type)
    {
        const Data::Hint* h = entry.FindHintOfType(type);
        // A hint that is listed but disabled counts as off, the same as one that is not listed.
        return h && h->Enabled;
    };
    const bool autoNotes = hint(Data::Hint::EHintType::AutoNotes);
    const bool secondChance = hint(Data::Hint::EHintType::SecondChance);
    // Each hint has an on and an off object fed with opposite values, so exactly one of the two is
    // active when both are wired up.
    for (auto [object, on] :
         {std::pair{m_Parts.autonotesOn, autoNotes}, std::pair{m_Parts.autonotesOff, !autoNotes},
          std::pair{m_Parts.secondChanceOn, secondChance}, std::pair{m_Parts.secondChanceOff, !secondChance}})
        if (object)
            object->SetActive(on);
    if (m_Parts.champColor)
        m_Parts.champColor->SetColor(SudokuUtils::GetColorForChampionshipIndex(i));
}

// ---- unlocks ----

void UnlockNotification::SetParts(const Parts& parts)
{
    m_Parts = parts;
    // The home heights are taken once, at rest. Animate moves both parts below them and would lose
    // the place to return to if it read the present position.
    if (parts.bgParent)
        m_BgHome = parts.bgParent->anchoredPosition().y;
    if (parts.mrLandora)
        m_MascotHome = parts.mrLandora->anchoredPosition().y;
}

// Sets the finished pose without any tween: everything at home, full size and opaque, with the
// glow held at 0.6. No callback is involved.
void UnlockNotification::ShowStill()
{
    SetScale(ObjectOf(m_Parts.itemParent), 1);
    SetScale(ObjectOf(m_Parts.glow), 1);
    SetImageAlpha(m_Parts.glow, 0.6f);
    SetAnchoredY(m_Parts.bgParent, m_BgHome);
    SetAnchoredY(m_Parts.mrLandora, m_MascotHome);
    for (CanvasGroup* group :
         {m_Parts.notificationParent,
          m_Parts.cardParent ? m_Parts.cardParent->GetComponent<CanvasGroup>() : nullptr})
        if (group)
            group->SetAlpha(1);
    gameObject()->SetActive(true);
}

// Finds the unlocked item by id, sets its picture and starts the animation. If the type does not
// fit, there are no rewards or the id is unknown, the picture stays as it was, but the animation
// still runs so that Complete is reached.
void UnlockNotification::Show(const Outcome& outcome)
{
    const EOutcomeType kind = IsAvatar() ? EOutcomeType::Avatar : EOutcomeType::Token;
    m_HasOutcome = outcome.Type == kind;
    const Unlockable* entry = nullptr;
    if (IRewardSystem* rewards = OutcomeServices::Rewards(); rewards && m_HasOutcome)
        for (const Unlockable& u : rewards->Unlockables())
            if (u.id == outcome.Id)
            {
                entry = &u;
                break;
            }
    if (entry && m_Parts.image)
        m_Parts.image->SetSpriteByPath((IsAvatar() ? "UI/Avatars/" : "UI/Tokens/") + entry->name);
    // Animate sets the starting poses before the object is switched on, so the finished card does
    // not flash up first.
    Animate();
    gameObject()->SetActive(true);
}

bool UnlockNotification::Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig&,
                              std::function<void()> onComplete)
{
    m_OnComplete = std::move(onComplete);
    Show(outcome);
    // True even when no item was found, because the end of the animation calls back in that case
    // too.
    return true;
}

void UnlockNotification::Animate()
{
    GameObject* self = gameObject();
    const float card = IsAvatar() ? 0.6875f : 0.1875f; // the avatar's glow comes first
    if (GameObject* item = ObjectOf(m_Parts.itemParent))
    {
        item->transform()->SetLocalScale({0, 0, 0});
        Tween::Scale(item, Vec3::one(), 0.25f).SetDelay(0.4f).SetEase(Ease::OutBack);
    }
    if (GameObject* glow = ObjectOf(m_Parts.glow))
    {
        glow->transform()->SetLocalScale({0, 0, 0});
        SetImageAlpha(m_Parts.glow, 1);
        Tween::Scale(glow, Vec3::one(), 0.5f).SetDelay(0.4f).SetEase(Ease::OutQuad);
        // The fade begins while the glow is still growing: it grows from 0.4 to 0.9 and fades from
        // 0.5875 to 1.0875. That end is also when an avatar's panel starts.
        Tween::Alpha(glow, 0, 0.5f).SetDelay(0.5875f).SetEase(Ease::OutQuad);
    }
    if (RectTransform* bg = m_Parts.bgParent)
    {
        // A whole screen height below home puts the panel out of view before it slides in.
        const float from = m_BgHome - ScreenHeight();
        SetAnchoredY(bg, from);
        Ref<RectTransform> moved(bg);
        Tween::Value(self, from, m_BgHome, 0.25f)
            .SetDelay(0.4f + card)
            .SetEase(Ease::OutQuad)
            .SetOnUpdate([moved](float y) { SetAnchoredY(moved.get(), y); });
    }
    if (RectTransform* mascot = m_Parts.mrLandora)
    {
        const float home = m_MascotHome;
        // The mascot needs only its own height to start out of sight, so it covers less distance
        // than the panel in the same time.
        const float from = home - mascot->rect().height;
        SetAnchoredY(mascot, from);
        Ref<RectTransform> moved(mascot);
        Tween::Value(self, from, home, 0.25f)
            .SetDelay(0.65f + card)
            .SetEase(Ease::OutQuad)
            .SetOnUpdate([moved](float y) { SetAnchoredY(moved.get(), y); });
    }
    // The previous run ended with both groups at alpha 0, so they are made opaque again. The card
    // may have no group of its own and is then skipped.
    for (CanvasGroup* group :
         {m_Parts.notificationParent,
          m_Parts.cardParent ? m_Parts.cardParent->GetComponent<CanvasGroup>() : nullptr})
        if (group)
            group->SetAlpha(1);
    Ref<UnlockNotification> me(this);
    Ref<CanvasGroup> parent(m_Parts.notificationParent);
    Ref<CanvasGroup> cardGroup(m_Parts.cardParent ? m_Parts.cardParent->GetComponent<CanvasGroup>()
                                                  : nullptr);
    // The last tween of the sequence, and the only one that leads to Complete. It runs on the
    // notification's own object, so a missing group does not stop the callback.
    Tween::Value(self, 1.f, 0.f, 0.25f)
        .SetDelay(1.65f + card)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [parent, cardGroup](float a)
            {
                if (CanvasGroup* g = parent.get())
                    g->SetAlpha(a);
                if (CanvasGroup* g = cardGroup.get())
                    g->SetAlpha(a);
            })
        .SetOnComplete(
            [me]
            {
                if (UnlockNotification* n = me.get())
                    n->Complete();
            });
}

// ---- jail ----

void JailNotification::Show(const Outcome&)
{
    gameObject()->SetActive(true);
    Audio::Play(EAudioFile::SentToJail);
}

bool JailNotification::Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig&,
                            std::function<void()> onComplete)
{
    m_OnComplete = std::move(onComplete);
    Show(outcome);
    Ref<JailNotification> self(this);
    // There is no slide or flight here: the callback follows after an eighth of a second, while
    // the sound may still be playing.
    Tween::DelayedCall(gameObject(), 0.125f,
                       [self]
                       {
                           if (JailNotification* n = self.get())
                               n->Complete();
                       });
    return true;
}

// From a chance card the jail card grows from nothing first, and the callback waits for it. Both
// branches finish after 0.375 seconds.
bool JailNotification::ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig&,
                                      std::function<void()> onComplete)
{
    m_OnComplete = std::move(onComplete);
    Show(outcome);
    Ref<JailNotification> self(this);
    auto done = [self]
    {
        if (JailNotification* n = self.get())
            n->Complete();
    };
    GameObject* card = ObjectOf(m_JailImage.get());
    if (!card)
    {
        Tween::DelayedCall(gameObject(), 0.375f, done);
        return true;
    }
    card->transform()->SetLocalScale({0, 0, 0});
    Tween::Scale(card, Vec3::one(), 0.125f).SetDelay(0.25f).SetEase(Ease::OutQuad).SetOnComplete(done);
    return true;
}

// ---- chance ----

bool ChanceNotification::Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
                              std::function<void()> onComplete)
{
    // Copied because the card is revealed long after this call returns, and because ShowReward
    // changes and empties the list of outcomes.
    m_TileConfig = tileConfig;
    m_OnComplete = std::move(onComplete);
    Show(outcome);
    return true;
}

// Puts the card back to its unturned, opaque state and waits kWait before the spin. The object is
// not switched on here; ShowAnimation does that. A different outcome type leaves the reward type
// empty, which only silences the reward sound.
void ChanceNotification::Show(const Outcome& outcome)
{
    const auto* chance = dynamic_cast<const ChanceOutcome*>(&outcome);
    m_HasOutcome = chance != nullptr;
    m_RewardType = chance ? chance->RewardType : std::string();
    m_Revealed = false;
    if (GameObject* card = ObjectOf(m_CardParent.get()))
        card->transform()->SetLocalEulerAngles({0, 0, 0});
    if (CanvasGroup* group = m_ChanceGroup.get())
        group->SetAlpha(1);
    if (CanvasGroup* group = m_CardParent ? m_CardParent->GetComponent<CanvasGroup>() : nullptr)
        group->SetAlpha(1);
    Ref<ChanceNotification> self(this);
    Tween::DelayedCall(gameObject(), kWait,
                       [self]
                       {
                           if (ChanceNotification* n = self.get())
                               n->ShowAnimation();
                       });
}

// Refuses, so one chance card cannot open another inside itself. The callback is left alone, and
// the false result lets ShowOutcomes look for another taker or fall back to its timer.
bool ChanceNotification::ShowFromChance(const Outcome&, const LandoraBoardConfig::TileConfig&,
                                        std::function<void()>)
{
    M::LogWarning(kLogChannel, "ChanceNotification attempting to show itself.");
    return false;
}

void ChanceNotification::Hide()
{
    // The spin loops without end and would otherwise go on while the card is hidden.
    m_RotTween.Cancel();
    gameObject()->SetActive(false);
}

// Spins the card and, after kFadeDelay, fades the chance group; the end of that fade leads to
// ShowReward. The fade runs on the notification's own object, so the reveal comes even when card
// or group is missing.
void ChanceNotification::ShowAnimation()
{
    Audio::Play(EAudioFile::SoundCardFlipping);
    m_RotTween.Cancel();
    if (GameObject* card = ObjectOf(m_CardParent.get()))
    {
        // The card turns about its upright axis: drawn as its width
        // following the cosine of the angle.
        Ref<GameObject> turned(card);
        m_RotTween = Tween::Value(card, 0.f, 359.f, 0.1f)
                         .SetLoopClamp(-1)
                         .SetOnUpdate(
                             [turned](float v)
                             {
                                 if (GameObject* g = turned.get())
                                 {
                                     g->transform()->SetLocalEulerAngles({1, v, 1});
                                     // The width at 60 degrees is half and at 180 full again. Near
                                     // 90 degrees it is held at 0.05 so the card stays a thin line
                                     // and does not vanish.
                                     const float c = std::cos(v * 3.14159265f / 180.f);
                                     g->transform()->SetLocalScale({std::max(std::abs(c), 0.05f), 1, 1});
                                 }
                             });
    }
    Ref<ChanceNotification> self(this);
    Ref<CanvasGroup> group(m_ChanceGroup.get());
    Tween::Value(gameObject(), 1.f, 0.f, kFadeSeconds)
        .SetDelay(kFadeDelay)
        .SetOnUpdate(
            [group](float a)
            {
                if (CanvasGroup* g = group.get())
                    g->SetAlpha(a);
            })
        .SetOnComplete(
            [self]
            {
                if (ChanceNotification* n = self.get())
                    n->ShowReward();
            });
    gameObject()->SetActive(true);
}

// Stops the spin, clears away the tile's chance face and gives the tile's outcomes first to the
// faces and then to the notifications. The card stays until the notification that took the
// callback completes, and only then does HideAnimation lead to the card's own Complete.
void ChanceNotification::ShowReward()
{
    // Must come before the pose is reset, or the next update of the spin would turn and narrow the
    // card again.
    m_RotTween.Cancel();
    if (GameObject* card = ObjectOf(m_CardParent.get()))
    {
        card->transform()->SetLocalEulerAngles({0, 0, 0});
        card->transform()->SetLocalScale(Vec3::one());
    }
    if (CanvasGroup* group = m_ChanceGroup.get())
        group->SetAlpha(1);
    m_Revealed = true;
    LandoraTile* tile = GetComponentInParent<LandoraTile>();
    // Inactive faces are searched too. The background is switched off separately from Hide, so
    // that the outcome face shown next has the tile to itself.
    if (tile)
        for (LandoraTileView* face : tile->gameObject()->GetComponentsInChildren<LandoraTileView>(true))
            if (dynamic_cast<ChanceTileView*>(face) || dynamic_cast<CommunityTileView*>(face))
            {
                face->Hide();
                if (Image* background = face->Background())
                    background->gameObject()->SetActive(false);
            }
    // The reward types that share one sound. Houses and jail are left out, as their notifications
    // play sounds of their own.
    static constexpr const char* kSounded[] = {"Avatar", "Token", "DiceRoll", "ChampionshipMultiplier",
                                               "DailyMultiplier"};
    if (m_HasOutcome &&
        std::find(std::begin(kSounded), std::end(kSounded), m_RewardType) != std::end(kSounded))
        Audio::Play(EAudioFile::Reward);
    Ref<ChanceNotification> self(this);
    auto fade = [self]
    {
        if (ChanceNotification* n = self.get())
            n->HideAnimation();
    };
    if (tile)
        ShowOutcomes(tile->OutcomeParent(), {});
    const bool taken = tile && ShowOutcomes(tile->NotificationParent(), fade);
    gameObject()->SetActive(true);
    // Cleared only after both passes, since each of them reads this list.
    m_TileConfig.Outcomes.clear();
    // No notification presents the reward: the card goes after a second.
    if (!taken)
        Tween::DelayedCall(gameObject(), kNoTakerSeconds, fade);
}

// Offers each outcome to each view of the same type under the parent and reports whether one took
// it. Several views can show, but one at most carries the callback. A missing parent counts as not
// taken.
bool ChanceNotification::ShowOutcomes(GameObject* parent, std::function<void()> callback)
{
    if (!parent)
        return false;
    bool taken = false;
    for (LandoraOutcomeView* view : parent->GetComponentsInChildren<LandoraOutcomeView>(true))
        for (OutcomeConfig& config : m_TileConfig.Outcomes)
        {
            if (ToString(view->GetOutcomeType()) != config.BackupType)
                continue;
            // Set before parsing and kept in the stored configuration, so the pass over the
            // notifications finds the same type as the pass over the faces.
            config.Type = config.BackupType;
            // The record lives only for this round of the loop, so a view has to copy what its
            // later animation steps need, as the houses and dice views do with the amount.
            std::unique_ptr<Outcome> record = ParseOutcomeFromConfig(config);
            if (!record)
                continue;
            // Only the first taker carries the turn on.
            if (view->ShowFromChance(*record, m_TileConfig, taken ? std::function<void()>() : callback))
                taken = true;
        }
    return taken;
}

// Fades the card from its present alpha and then completes. Without a group the tween still runs
// from 1 to 0 with nothing to write to, so the callback comes after the same time.
void ChanceNotification::HideAnimation()
{
    CanvasGroup* group = m_CardParent ? m_CardParent->GetComponent<CanvasGroup>() : nullptr;
    Ref<ChanceNotification> self(this);
    Ref<CanvasGroup> faded(group);
    Tween::Value(gameObject(), group ? group->alpha() : 1.f, 0.f, kFadeSeconds)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [faded](float a)
            {
                if (CanvasGroup* g = faded.get())
                    g->SetAlpha(a);
            })
        .SetOnComplete(
            [self]
            {
                if (ChanceNotification* n = self.get())
                    n->Complete();
            });
}

} // namespace Sudoku
