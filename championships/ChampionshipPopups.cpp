/*
 * Fills, animates and closes the popups shown after a championship round, a championship game and
 * a season, some of which lead on to the leaderboard screen. Arguments arrive as a std::any list
 * whose positions and exact types are the contract with the opener. The Show methods copy what
 * they need into members, and confirm handlers work from those members later. The round-over and
 * season-over popups share one timed entrance, while the two reward popups plug their crediting
 * steps into ExperienceRewardPopup. Callbacks that touch a popup hold a Ref and test it, since the
 * popup may be gone when they run.
 */
#include "championships/ChampionshipPopups.h"

#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/SudokuUtilsPlayer.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "online/FacebookController.h"
#include "online/IServiceProvider.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "shell/AppController.h"
#include "shell/audio/EAudioFile.h"
#include "shell/navigation/MenuController.h"
#include "shell/widgets/Effects.h"

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
constexpr const char* kShareTitle = "Landora Sudoku";
// Seconds for one entrance tween, also used for the round popup's closing shrink. The delays in
// CelebrationEntrance are laid out against it, so a change here shifts when the entrance ends.
constexpr float kStep = 0.25f;

void PressSound()
{
    Audio::Play(EAudioFile::SoundButtonPress);
}

void Share(const char* description)
{
    PressSound();
    // The press sound comes first and plays even when nobody is logged in; only the post itself
    // depends on the login.
    if (FacebookController* social = AppController::CurrentSocial(); social && social->IsLoggedIn())
        social->ShareToFacebook(kShareTitle, description);
}

// Adds the click listener at most once per popup, with the flag living in the popup. Without a
// button the flag stays false, so a later call can still hook one.
void HookButton(bool& hooked, const Ref<Button>& button, std::function<void()> fn)
{
    if (hooked || !button)
        return;
    hooked = true;
    button->onClick().AddListener(std::move(fn));
}

// "+25"; a negative value as it is ("-3").
std::string Signed(int value)
{
    // Zero counts as a gain and reads "+0".
    return value < 0 ? std::to_string(value) : "+" + std::to_string(value);
}

// The pointer form of any_cast gives null instead of throwing when the stored type differs. The
// match is exact: a long or a short at a position read as int counts as missing. The result points
// into args, so it must be used or copied before args is moved.
template <class T> const T* Arg(const std::vector<std::any>& args, std::size_t i)
{
    return i < args.size() ? std::any_cast<T>(&args[i]) : nullptr;
}

// The celebration's entrance (the round-over and season-over popups); rays
// turning until cancelled; end runs when the buttons are in.
TweenHandle CelebrationEntrance(GameObject* popup, const CelebrationParts& parts, TweenHandle rays,
                                std::function<void()> end)
{
    // The delays build a fixed sequence: panel and rays at 0 s, title at 0.25, mascot at 0.5,
    // place and confetti at 0.75, points and rewards at 1.0, buttons at 1.5. A part that is not
    // set is skipped without shifting the others.
    popup->transform()->SetLocalScale({0, 0, 0});
    Tween::Scale(popup, {1, 1, 1}, kStep).SetEase(Ease::OutBack);
    if (parts.raysParent)
    {
        parts.raysParent->SetAlpha(0);
        Tween::CanvasAlpha(parts.raysParent->gameObject(), 1, kStep).SetEase(Ease::InQuad);
    }
    // One rotation however often the popup is shown.
    if (parts.rays && !rays.IsTweening())
    {
        parts.rays->transform()->SetLocalRotationZ(0);
        Ref<GameObject> turning(parts.rays.get());
        // The handle came in by value, so the new one reaches the popup only through the return
        // value; the caller must store it or it can no longer cancel the endless loop. When the
        // rays already turn, the handle passed in is returned unchanged.
        rays = Tween::Value(parts.rays.get(), 0.0f, -359.0f, ExperienceRewardPopup::kRaysTurnSeconds)
                   .SetLoopClamp(-1)
                   .SetOnUpdate(
                       [turning](float deg)
                       {
                           if (GameObject* r = turning.get())
                               r->transform()->SetLocalRotationZ(deg);
                       });
    }
    auto grow = [](const Ref<GameObject>& o, float at)
    {
        if (!o)
            return;
        o->transform()->SetLocalScale({0, 0, 0});
        Tween::Scale(o.get(), {1, 1, 1}, kStep).SetDelay(at).SetEase(Ease::OutBack);
    };
    // Returns the tween so the caller can wait on it; an absent group gives an empty handle, which
    // tests false.
    auto fade = [](const Ref<CanvasGroup>& g, float at) -> TweenHandle
    {
        if (!g)
            return {};
        g->SetAlpha(0);
        return Tween::CanvasAlpha(g->gameObject(), 1, kStep).SetDelay(at).SetEase(Ease::OutQuad);
    };
    grow(parts.title, 0.25f);
    if (parts.mascot)
        if (auto* rt = dynamic_cast<RectTransform*>(parts.mascot->transform()))
        {
            // The resting place is read from the current position, then the mascot starts its own
            // height lower: home y 40 with height 200 starts at -160. Both callers refuse a second
            // entrance while one is running, otherwise a half-risen position would be taken as
            // home.
            const Vec3 home = rt->localPosition();
            rt->SetLocalPosition({home.x, home.y - rt->size().y, home.z});
            Tween::MoveLocal(parts.mascot.get(), home, kStep).SetDelay(0.5f).SetEase(Ease::OutQuad);
        }
    fade(parts.placeParent, 0.75f);
    if (parts.confettis)
    {
        parts.confettis->gameObject()->SetActive(true);
        parts.confettis->Show(0.75f);
    }
    grow(parts.pointsBlock, 1.0f);
    fade(parts.rewardsParent, 1.0f);
    // The buttons finish last, at 1.5 + 0.25 = 1.75 s. Without a buttons group a delayed call of
    // the same length runs end instead; end must run either way, because it clears the flag that
    // would block the next entrance.
    TweenHandle buttons = fade(parts.buttonsParent, 1.5f);
    if (buttons)
        buttons.SetOnComplete(end);
    else
        Tween::DelayedCall(popup, 1.75f, end);
    return rays;
}
} // namespace

// ---- round over ----

void RoundIsOverPopup::Awake()
{
    BasePopup::Awake();
    Ref<RoundIsOverPopup> self(this);
    // The listener captures a Ref rather than this, so a click delivered after the popup is
    // destroyed does nothing.
    HookButton(m_Hooked, m_ConfirmButton,
               [self]
               {
                   if (RoundIsOverPopup* p = self.get())
                       p->OnConfirmClick();
               });
}

void RoundIsOverPopup::Show(std::vector<std::any> args)
{
    // Labels are filled before the base class shows the popup, so it does not open with the
    // previous round's values. The base gets its own copy of args.
    SetupValues(args);
    BasePopup::Show(args);
    Animate();
}

void RoundIsOverPopup::SetupValues(const std::vector<std::any>& args)
{
    // Re-arms the confirm button, which accepts one click per show.
    m_ConfirmClicked = false;
    const auto* match = Arg<std::shared_ptr<Challenge>>(args, 0);
    m_Championship = match ? *match : nullptr;
    std::shared_ptr<ChallengePlayerData> me = m_Championship ? m_Championship->currentPlayerData() : nullptr;
    const std::optional<ChallengePlayerResult> result = me ? me->result() : std::nullopt;
    // A negative place means the player has no placing, and is treated like a missing result.
    if (!result || result->place() < 0)
    {
        // Another round's place must not stay on the labels.
        M::LogWarning(kLogChannel, "No result of the player to show: the place reads \"-\"");
        if (m_RoundPlace)
            m_RoundPlace->SetText("-");
        if (m_RoundPlaceSuffix)
            m_RoundPlaceSuffix->SetText("");
        if (m_SeasonPointsReward)
            m_SeasonPointsReward->SetText("-");
        return;
    }
    // Stored places count from zero while the ordinals count from one: place 0 is shown as 1,
    // place 2 as 3.
    const int place = result->place() + 1;
    if (m_RoundPlace)
        m_RoundPlace->SetText(SudokuUtils::GetOrdinalPrefix(place));
    if (m_RoundPlaceSuffix)
        m_RoundPlaceSuffix->SetText(SudokuUtils::GetOrdinal(place));
    if (m_SeasonPointsReward)
        m_SeasonPointsReward->SetText(Signed(result->roundPoints()));
}

void RoundIsOverPopup::Animate()
{
    // A repeated show during the entrance refreshes the labels but lets the running animation
    // finish.
    if (m_Animating)
        return;
    m_Animating = true;
    Ref<RoundIsOverPopup> self(this);
    m_RaysTween = CelebrationEntrance(gameObject(), m_Parts, m_RaysTween,
                                      [self]
                                      {
                                          if (RoundIsOverPopup* p = self.get())
                                              p->m_Animating = false;
                                      });
}

// Closing runs in two stages: the panel shrinks, then finish does the clean-up and navigation. The
// flag is set before the shrink starts, so a second click in those 0.25 s cannot run finish twice.
void RoundIsOverPopup::OnConfirmClick()
{
    if (m_ConfirmClicked)
        return;
    m_ConfirmClicked = true;
    PressSound();
    // A confirm can arrive while the popup is still scaling in; full size is restored first so the
    // panel's shrink is seen from there.
    gameObject()->transform()->SetLocalScale({1, 1, 1});
    Ref<RoundIsOverPopup> self(this);
    auto finish = [self]
    {
        RoundIsOverPopup* p = self.get();
        if (!p)
            return;
        p->Dismiss();
        Tween::Cancel(p->m_RaysTween);
        p->m_RaysTween = {};
        if (p->m_Parts.confettis)
            p->m_Parts.confettis->gameObject()->SetActive(false);
        // The action is moved out and the member emptied before the call. A moved-from
        // std::function has no specified content, so the explicit null is what makes it run once,
        // and an action assigned during the call is not wiped afterwards.
        if (auto action = std::move(p->OnDismissAction))
        {
            p->OnDismissAction = nullptr;
            action();
        }
        // Without a round there is no table to open, so the popup only closes.
        std::shared_ptr<Challenge> match = p->m_Championship;
        if (!match)
            return;
        auto args = std::make_shared<LeaderboardArgs>(
            LeaderboardArgs::ForMatch(match->championshipRules().value_or(ChampionshipTypeRules{}), match,
                                      LeaderboardArgs::State::LEADERBOARD_FROM_RESULTS));
        if (MenuController* menus = MenuController::Instance())
            menus->GoToGameScreen(GameScreenID::LEADERBOARD, args, true);
    };
    // With no panel to shrink there is no tween to complete, so finish is called directly.
    GameObject* panel = Popup();
    if (!panel)
    {
        finish();
        return;
    }
    Tween::Scale(panel, {0, 0, 0}, kStep).SetEase(Ease::InBack).SetOnComplete(finish);
}

void RoundIsOverPopup::ShareToFacebook()
{
    Share("Just finished a championship round!");
}

// ---- points ----

bool ShowPointsChange(const std::vector<std::any>& args, Text* before, Text* afterGreen, Text* afterRed,
                      GameObject* green, GameObject* red)
{
    // Both numbers are checked before any label changes, so a false return leaves the popup as it
    // was. An equal value is not a drop: 120 to 120 shows green, 120 to 95 shows red. Only the
    // label of the visible colour is written.
    const int* from = Arg<int>(args, 0);
    const int* to = Arg<int>(args, 1);
    if (!from || !to)
        return false;
    if (before)
        before->SetText(std::to_string(*from));
    const bool dropped = *to < *from;
    if (red)
        red->SetActive(dropped);
    if (green)
        green->SetActive(!dropped);
    if (Text* label = dropped ? afterRed : afterGreen)
        label->SetText(std::to_string(*to));
    return true;
}

void SeasonPointsPopup::Awake()
{
    BasePopup::Awake();
    Ref<SeasonPointsPopup> self(this);
    HookButton(m_Hooked, m_ConfirmButton,
               [self]
               {
                   if (SeasonPointsPopup* p = self.get())
                       p->OnConfirmClick();
               });
}

void SeasonPointsPopup::Show(std::vector<std::any> args)
{
    // The index is tested before ShowPointsChange so that a bad call alters no label. Rules and
    // round are optional here: without them the members are cleared rather than keeping those of
    // an earlier show.
    if (!Arg<int>(args, 4))
    {
        M::LogError(kLogChannel, "The season-points popup needs its before, after and index: not shown");
        return;
    }
    if (!ShowPointsChange(args, m_SeasonPointsBefore.get(), m_SeasonPointsAfterGreen.get(),
                          m_SeasonPointsAfterRed.get(), m_GreenContainer.get(), m_RedContainer.get()))
    {
        M::LogError(kLogChannel, "The season-points popup needs its before, after and index: not shown");
        return;
    }
    const auto* rules = Arg<ChampionshipTypeRules>(args, 2);
    m_ChampionshipRules = rules ? std::optional(*rules) : std::nullopt;
    const auto* match = Arg<std::shared_ptr<Challenge>>(args, 3);
    m_Championship = match ? *match : nullptr;
    // Dereferenced without a test because the check at the top already proved the index present;
    // it has to be read before args is moved into the base call.
    m_ChampIdx = *Arg<int>(args, 4);
    BasePopup::Show(std::move(args));
}

// The callback runs while the popup is still up, before Dismiss. It stays set afterwards, so it
// runs on each later confirm until SetDismissCallback replaces it.
void SeasonPointsPopup::OnConfirmClick()
{
    if (m_Callback)
        m_Callback();
    Dismiss();
    auto args = std::make_shared<LeaderboardArgs>(
        LeaderboardArgs::ForBoards(m_ChampionshipRules.value_or(ChampionshipTypeRules{}), m_ChampIdx,
                                   LeaderboardArgs::State::LEADERBOARD, m_Championship,
                                   static_cast<int>(LeaderboardArgs::EActiveTab::None), std::nullopt));
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::LEADERBOARD, args, true);
}

void HallOfFamePointsPopup::Awake()
{
    BasePopup::Awake();
    Ref<HallOfFamePointsPopup> self(this);
    HookButton(m_Hooked, m_ConfirmButton,
               [self]
               {
                   if (HallOfFamePointsPopup* p = self.get())
                       p->OnConfirmClick();
               });
}

void HallOfFamePointsPopup::Show(std::vector<std::any> args)
{
    // Unlike the season-points popup, this one cannot do without rules. They are tested first, so
    // the short circuit keeps the labels untouched when they are missing.
    const auto* rules = Arg<ChampionshipTypeRules>(args, 2);
    if (!rules || !ShowPointsChange(args, m_HoFBefore.get(), m_HoFPointsAfterGreen.get(),
                                    m_HoFPointsAfterRed.get(), m_GreenContainer.get(), m_RedContainer.get()))
    {
        M::LogError(kLogChannel, "The hall-of-fame popup needs its before, after and rules: not shown");
        return;
    }
    m_ChampionshipRules = *rules;
    // The index comes from the rules' Id instead of a separate argument. The rules pointer looks
    // into args, so both copies are made before the move.
    m_ChampIdx = rules->Id;
    BasePopup::Show(std::move(args));
}

// ---- championship completed ----

int ChampionshipCompletedPopup::RewardNumber() const
{
    // Without a championship or its rules the reward is 0.
    if (!m_Challenge || !m_Challenge->championshipRules())
        return 0;
    return m_Challenge->championshipRules()->Reward;
}

void ChampionshipCompletedPopup::Show(std::vector<std::any> args)
{
    // Shows the game screens and turns the container background off for as long as the popup is
    // up; OnConfirmClick sets both back. Changing one side needs the same change on the other.
    if (MenuController* menus = MenuController::Instance())
    {
        menus->ShowGameScreens(true);
        menus->ToggleGameContainerBackground(false);
    }
    SetupValues(args);
    BasePopup::Show({});
    Animate();
}

void ChampionshipCompletedPopup::SetupValues(const std::vector<std::any>& args)
{
    m_LevelUpCount = 0;
    const auto* given = Arg<LeaderboardArgsPtr>(args, 0);
    m_LeaderboardArgs = given ? *given : nullptr;
    m_Challenge = m_LeaderboardArgs ? m_LeaderboardArgs->championship : nullptr;
    // Cleared for every show, so a credit from an earlier championship cannot consume this one's
    // multiplier.
    m_Credited = false;
    SetupProgress(true);
    if (m_ConfirmButton)
        m_ConfirmButton->transform()->SetLocalScale({0, 0, 0});
    gameObject()->transform()->SetLocalScale({1, 1, 1});
    std::optional<ChampionshipTypeRules> rules =
        m_Challenge ? m_Challenge->championshipRules() : std::nullopt;
    if (!rules)
    {
        // The warning is limited to missing arguments; arguments without a championship or rules
        // take the same path silently, with a multiplier of 0.
        if (!m_LeaderboardArgs)
            M::LogWarning(kLogChannel, "No leaderboard arguments: only the progress is shown");
        UpdateMultiplier(0);
        return;
    }
    if (m_ChallengeName)
        m_ChallengeName->SetText(SudokuUtilsPlayer::GetChampionshipNameFromRules(&*rules, ""));
    if (m_ChallengeColor)
        m_ChallengeColor->SetColor(SudokuUtils::GetColorForChampionshipRules(&*rules));
    UpdateMultiplier(SudokuUtilsPlayer::GetChampionshipMultiplier(rules->Id));
}

void ChampionshipCompletedPopup::Animate()
{
    // Cancels what is left of the previous entrance, for a replay by key or a second show. The
    // list also holds the delayed ExpAnimation call, so replaying before 1.09375 s leaves one
    // pending call, not two.
    for (const TweenHandle& h : m_Entrance)
        Tween::Cancel(h);
    m_Entrance.clear();
    StartRays();
    if (m_Confettis)
    {
        m_Confettis->gameObject()->SetActive(true);
        m_Confettis->Show(kExpAt);
    }
    Ref<ChampionshipCompletedPopup> self(this);
    if (m_ChallengeColor)
    {
        GameObject* strip = m_ChallengeColor->gameObject();
        strip->transform()->SetLocalScale({1, 0, 1});
        m_Entrance.push_back(
            Tween::ScaleY(strip, 1, kBlockSeconds).SetDelay(kStripAt).SetEase(Ease::OutCubic));
    }
    // A handle with id 0 stands for no tween, as for a block that did not start growing, and is
    // not kept for cancelling.
    auto grow = [&](const Ref<GameObject>& block, float at, bool resetReward)
    {
        if (TweenHandle h = GrowBlock(block, at, resetReward); h.id() != 0)
            m_Entrance.push_back(h);
    };
    grow(m_TitleLabelContainer, kTitleAt, false);
    grow(m_CompletedLabelContainer, kCompletedAt, false);
    grow(m_ExpInfoContainer, kExpAt, true);
    // Starts the reward animation 0.25 s after the experience block begins to appear (0.84375 +
    // 0.25 = 1.09375).
    m_Entrance.push_back(Tween::DelayedCall(gameObject(), kClaimAt,
                                            [self]
                                            {
                                                if (ChampionshipCompletedPopup* p = self.get())
                                                    p->ExpAnimation();
                                            }));
}

void ChampionshipCompletedPopup::Update()
{
    if (gameObject()->activeInHierarchy() && Input::GetKeyDown(KeyCode::UpArrow))
        Animate();
}

bool ChampionshipCompletedPopup::CreditExperience()
{
    std::shared_ptr<Game> game = m_Challenge ? m_Challenge->game() : nullptr;
    IProgressionSystem* progression = Progression();
    if (!game || !progression)
    {
        M::LogWarning(kLogChannel, "No game or progression: no experience credited");
        return false;
    }
    // Set once the game is about to be handed to the progression, whatever that call returns.
    // AfterCredit relies on it, so the early return above keeps the multiplier for another time.
    m_Credited = true;
    return progression->AddExperienceForGame(game);
}

void ChampionshipCompletedPopup::AfterCredit()
{
    // The multiplier goes with the reward it multiplied.
    if (m_Credited)
        ConsumeAvailableMultiplier();
}

void ChampionshipCompletedPopup::ConsumeAvailableMultiplier()
{
    std::optional<ChampionshipTypeRules> rules =
        m_Challenge ? m_Challenge->championshipRules() : std::nullopt;
    if (!rules)
        return;
    // The rules' Id doubles as the position in the player's multiplier list, so it is
    // range-checked before use; an Id outside the list leaves everything unchanged.
    const int index = rules->Id;
    Database* store = Database::Instance();
    Database::UserPtr player = store ? store->GetUser() : nullptr;
    User::LandoraBoardData* board = player ? player->landoraBoardData() : nullptr;
    if (!board || index < 0 || index >= static_cast<int>(board->championshipMultipliers().size()))
        return;
    // Works on a copy and hands it back through the setter. With Id 1, the counts 0, 3, 2 become
    // 0, 0, 2: the whole count is used up, not one step of it. A count already at zero or below
    // returns early, with nothing saved.
    std::vector<std::int32_t> counts = board->championshipMultipliers();
    if (counts[static_cast<std::size_t>(index)] <= 0)
        return;
    M::LogF(kLogChannel, "Consuming rewards {0} multipliers for championship {1}",
            std::to_string(counts[static_cast<std::size_t>(index)]), std::to_string(index));
    counts[static_cast<std::size_t>(index)] = 0;
    board->SetChampionshipMultipliers(std::move(counts));
    // Stored and marked for the next upload.
    SaveConsumedMultiplier(player);
}

void ChampionshipCompletedPopup::OnConfirmClick()
{
    // A local shared pointer is captured so the arguments outlive the popup during closing.
    LeaderboardArgsPtr args = m_LeaderboardArgs;
    Close(
        [args]
        {
            MenuController* menus = MenuController::Instance();
            if (!menus)
                return;
            // The screens are restored before the test for arguments, so the menu comes back even
            // when there is no table to open.
            menus->ShowGameScreens(false);
            menus->ToggleGameContainerBackground(true);
            if (!args)
                return;
            // Changes the very object the opener passed in, so anyone else holding it sees the new
            // state too.
            args->state = LeaderboardArgs::State::LEADERBOARD_FROM_RESULTS;
            menus->GoToGameScreen(GameScreenID::LEADERBOARD, args, true);
        });
}

// ---- season over ----

int SeasonIsOverPopup::RewardNumber() const
{
    return m_ChampionshipResults ? m_ChampionshipResults->Reward : 0;
}

void SeasonIsOverPopup::Show(std::vector<std::any> args)
{
    const auto* rules = Arg<ChampionshipTypeRules>(args, 0);
    const User::SeasonEndData* data = Arg<User::SeasonEndData>(args, 1);
    // The results may be passed plain or wrapped in an optional. An empty optional counts as
    // missing and ends in the error below.
    if (const auto* optional = Arg<std::optional<User::SeasonEndData>>(args, 1); optional && *optional)
        data = &**optional;
    if (!rules || !data)
    {
        M::LogError(kLogChannel, "The season-over popup needs the rules and the season's results: not shown");
        return;
    }
    // Copied into members before SetupValues, which dereferences the results without a test, and
    // before args is moved, since both pointers look into it.
    m_ChampionshipRules = *rules;
    m_ChampionshipResults = *data;
    SetupValues(args);
    BasePopup::Show(std::move(args));
    Animate();
}

void SeasonIsOverPopup::SetupValues(const std::vector<std::any>&)
{
    m_Claimed = false;
    m_LevelUpCount = 0;
    const User::SeasonEndData& r = *m_ChampionshipResults;
    if (m_SeasonText)
        m_SeasonText->SetText(
            Strings::Format(SudokuUtils::GetLocalization(kSeasonTerm), std::to_string(r.Season)));
    // Rank is shown as stored, with no + 1, unlike the zero-based place of the round popup.
    if (m_SeasonPlace)
        m_SeasonPlace->SetText(SudokuUtils::GetOrdinalPrefix(r.Rank));
    if (m_SeasonPlaceSuffix)
        m_SeasonPlaceSuffix->SetText(SudokuUtils::GetOrdinal(r.Rank));
    if (m_SeasonNumber)
        m_SeasonNumber->SetText("S" + std::to_string(r.Season));
    SetupProgress(false);
    // Known from an earlier showing: back at its slot's origin.
    if (m_ExpContainer)
    {
        m_ExpContainer->transform()->SetLocalPosition({0, 0, 0});
        m_ExpContainer->transform()->SetLocalScale({1, 1, 1});
    }
}

void SeasonIsOverPopup::Animate()
{
    // Same guard as in the round popup; the rays handle is passed in and stored back so that one
    // rotation is kept across shows.
    if (m_Animating)
        return;
    m_Animating = true;
    Ref<SeasonIsOverPopup> self(this);
    m_RaysTween = CelebrationEntrance(gameObject(), m_Parts, m_RaysTween,
                                      [self]
                                      {
                                          if (SeasonIsOverPopup* p = self.get())
                                              p->m_Animating = false;
                                      });
}

void SeasonIsOverPopup::OnConfirmClick()
{
    // The sound answers every press, but only the first one after a show claims the reward. The
    // flag is set before BarAnimation starts, so pressing again during the bar cannot start it
    // twice.
    PressSound();
    if (m_Claimed)
        return;
    m_Claimed = true;
    BarAnimation();
}

bool SeasonIsOverPopup::CreditExperience()
{
    IProgressionSystem* progression = Progression();
    // Without a progression system this returns false and nothing is recomputed.
    return progression && progression->UpdateAvailableExperience(false);
}

void SeasonIsOverPopup::AfterBarSteps()
{
    ShowHofPointsPopup();
}

// Opens no further popup: it asks for the all-time score, logs it and closes this one. The closing
// steps are a lambda because they run either at once, when no request can be made, or from the
// reply.
void SeasonIsOverPopup::ShowHofPointsPopup()
{
    Ref<SeasonIsOverPopup> self(this);
    auto close = [self]
    {
        SeasonIsOverPopup* p = self.get();
        if (!p)
            return;
        p->gameObject()->transform()->SetLocalScale({1, 1, 1});
        // The Ref is resolved again here because the popup may be destroyed while the panel
        // shrinks.
        auto finish = [self]
        {
            if (SeasonIsOverPopup* q = self.get())
            {
                Tween::Cancel(q->m_RaysTween);
                q->m_RaysTween = {};
                if (q->m_Parts.confettis)
                    q->m_Parts.confettis->gameObject()->SetActive(false);
                q->Dismiss();
            }
        };
        if (GameObject* panel = p->Popup())
            Tween::Scale(panel, {0, 0, 0}, kCloseSeconds).SetEase(Ease::InBack).SetOnComplete(finish);
        else
            finish();
    };
    IServiceProvider* backend = AppController::CurrentBackend();
    // The match system is used only with an authenticated backend; otherwise the popup closes
    // without asking.
    IMatchSystem* matches = backend && backend->IsAuthenticated() ? backend->MatchSystem() : nullptr;
    if (!matches || !m_ChampionshipRules)
    {
        close();
        return;
    }
    matches->LeaderboardGetPlayerScoreRequest(
        [close](int code, const Json* reply, const std::optional<std::string>&,
                const std::optional<std::string>&)
        {
            // The score sits one level down, in a "Score" field inside the "Score" record: a
            // record holding 1200 logs 1200. A failed or differently shaped reply only skips the
            // log line; close runs regardless, so an error reply cannot keep the popup open.
            const Json* record = code == 0 && reply ? JsonFind(*reply, "Score") : nullptr;
            if (record && record->is_object())
                M::LogF(kLogChannel, "Fetched player HoF score: {0}",
                        std::to_string(JsonGetInt64(*record, "Score")));
            close();
        },
        "ALL_TIME_LEADERBOARD", m_ChampionshipRules->Type);
}

void SeasonIsOverPopup::ShareToFacebook()
{
    Share("Check out my Season score");
}

} // namespace Sudoku
