/*
 * Runs the home screen: it fetches stale daily challenges and championship rules, builds the daily
 * cards, animates the board button and turns taps into navigation. SpecificShow starts a set-up
 * routine that waits for m_IsShowing, sends what requests are needed and then draws from the data
 * already at hand. Replies come back later as callbacks, which add cards and stop the request
 * routine, whose running state serves as the "request in flight" flag. Update keeps the countdown
 * and the spinner current and starts a new fetch cycle once the daily reset has passed. Set-up
 * runs again after a login or a reconnection, so its steps have to bear repeating. Hide drops the
 * listeners and clears m_IsShowing, which also ends the repeating token and dice animations.
 */
#include "shell/home/MainMenu.h"

#include "board/IRegionalBoardManager.h"
#include "data/Challenge.h"
#include "data/Database.h"
#include "data/Game.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "foundation/SudokuUtils.h"
#include "platform/core/Engine.h"
#include "platform/render/System.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/kit/Kit.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"

#include <algorithm>

namespace Sudoku
{

using namespace Platform;
using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;
using UserPtr = std::shared_ptr<User>;

namespace
{
// Seconds for one leg of the short back-and-forth tweens. Token, shadow, dice and daily button
// share it, which keeps the shadow in step with the hop.
constexpr float kLeg = 0.125f;

std::string TimeOfDay(const DateTime& t)
{
    return Strings::Format("{0:HH:mm:ss zzz}", t);
}

// A null entry gives an empty id, so positions are kept. The caller compares whole lists, so order
// counts: {a, b} and {b, a} are different days' lists to it.
std::vector<std::string> MatchIds(const std::vector<ChallengePtr>& list)
{
    std::vector<std::string> ids;
    for (const ChallengePtr& c : list)
        ids.push_back(c ? c->id() : std::string());
    return ids;
}
} // namespace

IServiceProvider* MainMenu::Backend()
{
    return AppController::CurrentBackend();
}

// Null when there is no backend and also when the backend has no match system, so callers test one
// pointer. A non-null result in turn proves that a backend exists.
IMatchSystem* MainMenu::Matches()
{
    IServiceProvider* b = Backend();
    return b ? b->MatchSystem() : nullptr;
}

bool MainMenu::Consent()
{
    return GDPRController::HasUserConsent();
}

bool MainMenu::Connected()
{
    return ConnectionManager::IsConnected();
}

void MainMenu::SetParts(const Parts& parts)
{
    m_Parts = parts;
}

void MainMenu::Init()
{
    M::Log(kLogChannel, "Init");
    ListenAuthenticated(true);
    EventManager::Instance().RegisterListener(EventNames::ToggleDailyQuest,
                                              EventListener::Bind(this, &MainMenu::OnToggleDailyQuest));
    m_DailyChallengeEntries.clear();
    m_DailyChallengeGames.clear();
    if (m_Parts.newChallengeIcon)
        m_Parts.newChallengeIcon->SetActive(false);
}

// May be called repeatedly with the same value; the flag lets a change through once. Without an
// event manager the flag stays as it was, so a later call can still register. Removal binds the
// same object and method again, so it relies on such listeners comparing equal.
void MainMenu::ListenAuthenticated(bool on)
{
    if (on == m_ListeningAuthenticated || !EventManager::HasInstance())
        return;
    m_ListeningAuthenticated = on;
    auto l = EventListener::Bind(this, &MainMenu::OnAuthenticated);
    if (on)
        EventManager::Instance().RegisterListener(EventNames::ServiceProviderAuthenticated, l);
    else
        EventManager::Instance().UnregisterListener(EventNames::ServiceProviderAuthenticated, l);
}

// The listeners needed only while the screen is up, switched on and off together under one flag.
// SpecificShow turns them on, Hide and OnDestroy turn them off.
void MainMenu::ListenShown(bool on)
{
    if (on == m_ListeningShown || !EventManager::HasInstance())
        return;
    m_ListeningShown = on;
    auto& bus = EventManager::Instance();
    const std::pair<std::string_view, EventListener> listeners[] = {
        {EventNames::SetChampionshipEnterButton,
         EventListener::Bind(this, &MainMenu::OnSetChampionshipEnterButton)},
        {EventNames::ConnectionUpdateUp, EventListener::Bind(this, &MainMenu::OnConnectionUp)},
        {EventNames::ConnectionUpdateDown, EventListener::Bind(this, &MainMenu::OnConnectionDown)}};
    for (const auto& [name, l] : listeners)
        on ? bus.RegisterListener(name, l) : bus.UnregisterListener(name, l);
}

void MainMenu::SpecificShow(const ScreenArgsPtr& args)
{
    M::Log(kLogChannel, "SpecificShow");
    IRegionalBoardManager::Instance().Init(Consent());
    // Looked up again at each show, so the countdown does not keep a text from an earlier
    // language.
    m_DailyResetLocTerm = SudokuUtils::GetLocalization(kResetTerm);
    if (panel())
        panel()->SetActive(true);
    if (m_Parts.footer)
        m_Parts.footer->SetActive(true);
    if (MenuController* menus = MenuController::Instance())
        menus->ToggleGameContainerBackground(true);
    ListenShown(true);

    if (args)
    {
        // Arguments of another type come out of the cast as null and are dropped with a warning. A
        // show without arguments clears the stored ones, so an earlier show's timeout flag cannot
        // linger.
        m_Args = std::dynamic_pointer_cast<MainMenuArgs>(args);
        if (!m_Args)
            M::LogWarning(kLogChannel, "SpecificShow: arguments that are not MainMenuArgs ignored");
        else if (m_Args->championshipLoadTimeout)
            if (auto* boxes = Zel::UI::MessageBoxController::Instance())
                boxes->ShowMessageBox("Generic", kChampionshipTimeout, "");
    }
    else
        m_Args.reset();

    // No notification controller reports a launch yet: both stay empty.
    m_LaunchTrigger.clear();
    m_LaunchChallengeId.clear();

    if (IGameController* game = IGameController::Instance())
        game->RegisterBackButton(false);
    Setup();
    // Set after Setup on purpose: the set-up routine waits for this flag, so its work starts when
    // the rest of the show is done.
    m_IsShowing = true;
}

// A call during a running set-up is dropped, and nothing is lost by it: the routine waits only at
// its top and reads all its state after that wait.
void MainMenu::Setup()
{
    if (m_SetupRoutine.IsRunning())
        return;
    m_SetupRoutine = StartRoutine(SetupRoutine());
}

Routine MainMenu::SetupRoutine()
{
    co_await WaitUntil([this] { return m_IsShowing; });
    IServiceProvider* backend = Backend();
    // Requests need a logged-in, initialised backend and consent. Otherwise the badge is hidden,
    // and the steps further down still run on local data.
    if (backend && backend->IsAuthenticated() && backend->IsInitialized() && Consent())
    {
        IMatchSystem* matches = backend->MatchSystem();
        if (matches && (!matches->DailyChallengesLoaded() || matches->DailyChallengesExpired()))
            StartDailyFetch();
        if (matches && !m_ChampionshipRulesRequestRoutine.IsRunning())
        {
            // A rule count other than kFreshRulesCount always causes a fetch; with exactly that
            // count, the rules are fetched only once they have expired.
            bool fetch = matches->ChampionshipRulesCount() == kFreshRulesCount
                             ? matches->ChampionshipRulesExpired()
                             : true;
            if (fetch)
                m_ChampionshipRulesRequestRoutine = StartRoutine(ChampionshipRulesRequestRoutine());
        }
        AppController* app = AppController::Instance();
        ILandoraBoardManager* board = app ? app->LandoraBoardManager() : nullptr;
        if (board && board->NeedsBoardUpdateCheck() && backend->CatalogSystem())
        {
            ++m_BoardRequests;
            backend->CatalogSystem()->LandoraBoardMetadataRequest(
                [board](int code, const std::optional<Json>& config)
                { board->HandleRemoteConfig(code, config); });
        }
        if (Connected())
            backend->CheckRemoteChallengeListUpdate();
    }
    else if (m_Parts.newChallengeIcon)
        m_Parts.newChallengeIcon->SetActive(false);

    // The lesson has first call on the screen. The dice roll popup is checked only when no lesson
    // is shown, so the two do not open on top of each other.
    IHomeLessons* lessons = IHomeLessons::Instance();
    bool lessonShown = lessons && lessons->CheckLetsStartBlockMenu();
    if (!lessonShown)
        CheckDailyDiceRollCollect();

    if (IChampionshipListView* list = IChampionshipListView::Instance())
        list->Show("");
    // Uses the challenges already held; a fetch started above adds its cards when it replies.
    // Cards that exist are refreshed, so repeated set-ups make no duplicates.
    BuildDailyCards();

    Database* db = Database::Instance();
    UserPtr user = db ? db->GetUser() : nullptr;
    if (!user)
        M::LogWarning(kLogChannel, "Setup: no local player, player and board button set-up skipped");
    else
    {
        SetupPlayer(user);
        SetupBoardButton(user);
    }
    co_return;
}

// Gives a player the default avatar and token and equips them where nothing is equipped yet. A
// choice already made is left alone.
void MainMenu::SetupPlayer(const UserPtr& user)
{
    IRewardSystem* rewards = AppController::CurrentRewards();
    if (rewards)
    {
        rewards->Unlock(user, kDefaultAvatar);
        rewards->Unlock(user, kDefaultToken);
    }
    if (user->equippedAvatar().empty())
    {
        user->SetEquippedAvatar(kDefaultAvatar);
        // Without a catalogue the default avatar's own picture stands in.
        const Unlockable* avatar = rewards ? rewards->GetUnlockable(kDefaultAvatar) : nullptr;
        std::string name = avatar ? avatar->name : std::string(kDefaultAvatar);
        if (AvatarPicturePtr picture = MenuController::ArtPicture("UI/Avatars/" + name))
            user->SetSpriteAvatar(picture);
        else
            M::LogWarning(kLogChannel, "No picture of avatar " + name + ": the player keeps the placeholder");
    }
    if (user->equippedToken().empty())
        user->SetEquippedToken(kDefaultToken);
    // One save for all the changes above. The database is not tested for null, because the user
    // was read from it by the caller.
    Database::Instance()->UpdateUser(user);
}

void MainMenu::RefreshBoardButton()
{
    Database* db = Database::Instance();
    if (UserPtr user = db ? db->GetUser() : nullptr)
        SetupBoardButton(user);
}

// Brings the button in line with the player's token and roll count. It also enables the button
// again, which undoes OnSetChampionshipEnterButton.
void MainMenu::SetupBoardButton(const UserPtr& user)
{
    IRewardSystem* rewards = AppController::CurrentRewards();
    // Matches type and id together, so another kind of unlockable with the same id is passed over.
    // The equipped token is read at each call, which is why the second lookup below finds the
    // default just equipped.
    auto findToken = [&]() -> const Unlockable*
    {
        if (!rewards)
            return nullptr;
        for (const Unlockable& u : rewards->Unlockables())
            if (u.type == Unlockable::EType::Token && u.id == user->equippedToken())
                return &u;
        return nullptr;
    };
    const Unlockable* token = findToken();
    if (!token)
    {
        user->SetEquippedToken(kDefaultToken);
        Database::Instance()->UpdateUser(user);
        token = findToken();
    }
    std::string tokenName = token ? token->name : std::string(kDefaultToken);
    if (!token)
        M::LogWarning(kLogChannel,
                      "No token unlockable in the catalogue: the default token picture is shown");

    if (m_Parts.boardBtn)
        m_Parts.boardBtn->SetInteractable(true);
    if (m_Parts.token)
        Kit::Node(m_Parts.token).Sprite("UI/Tokens/" + tokenName);
    const User::LandoraBoardData* board = user->landoraBoardData();
    int rolls = board ? board->diceRolls() : 0;
    if (m_Parts.rollCount)
        m_Parts.rollCount->SetText("x" + std::to_string(rolls));
    // Back to transparent, the value the fade below starts from, so the shine does not flash when
    // the tween begins.
    if (m_Parts.shine)
        if (auto* g = m_Parts.shine->GetComponent<Graphic>())
            g->SetColor(Color(1, 1, 1, 0));

    if (rolls >= 1 && m_Parts.rays && m_Parts.shine)
    {
        // These three loop without end, so a repeated set-up has to cancel the old ones or they
        // would pile up on the same objects. A turn ends at -359 degrees and restarts at 0, a step
        // of one degree.
        m_RaysTween.Cancel();
        m_ShineTween.Cancel();
        m_ShineAlphaTween.Cancel();
        m_RaysTween = Tween::RotateZ(m_Parts.rays, -359, 4).SetFrom(0.f).SetLoopClamp(-1);
        m_ShineTween = Tween::RotateZ(m_Parts.shine, -359, 4).SetFrom(0.f).SetLoopClamp(-1);
        m_ShineAlphaTween =
            Tween::Alpha(m_Parts.shine, 1, 4).SetFrom(0.f).SetEase(Ease::OutQuad).SetLoopPingPong(-1);
        TokenHop();
        DicePulse();
    }
    // With 0 rolls the label reads "x0" and the rays are off; from 1 roll on they show.
    if (m_Parts.rays)
        m_Parts.rays->SetActive(rolls >= 1);
}

// Repeats by calling itself when a hop completes, instead of looping without end. Every round thus
// passes the check below, and the chain stops by itself after Hide has cleared m_IsShowing.
void MainMenu::TokenHop()
{
    if (!m_IsShowing || !m_Parts.token)
        return;
    Transform* t = m_Parts.token->transform();
    Vec3 p = t->localPosition();
    // A cancelled hop can leave the token in mid-air, so it is put back on the ground before the
    // next one.
    t->SetLocalPosition({p.x, 0, p.z});
    m_TokenTween.Cancel();
    m_TokenTween = Tween::MoveLocalY(m_Parts.token, 40, kLeg)
                       .SetFrom(0.f)
                       .SetDelay(1)
                       .SetLoopPingPong(2)
                       .SetOnComplete([this] { TokenHop(); });
    // The squash and the shadow have the same delay and leg as the hop, so they move with it. They
    // are short and finite, and no handle is kept.
    Tween::ScaleX(m_Parts.token, 0.9f, kLeg).SetDelay(1).SetLoopPingPong(2);
    if (m_Parts.shadow)
    {
        Tween::Alpha(m_Parts.shadow, 0.75f, kLeg).SetFrom(1.f).SetDelay(1).SetLoopPingPong(2);
        Tween::Scale(m_Parts.shadow, {0.9f, 0.9f, 1}, kLeg).SetDelay(1).SetLoopPingPong(2);
    }
}

void MainMenu::DicePulse()
{
    if (!m_IsShowing || !m_Parts.dice)
        return;
    // Cancelling first keeps a single chain alive when the board button is set up again during a
    // pulse.
    m_DiceTween.Cancel();
    m_DiceTween = Tween::Scale(m_Parts.dice, {1.1f, 1.1f, 1}, kLeg)
                      .SetDelay(1)
                      .SetLoopPingPong(4)
                      .SetOnComplete([this] { DicePulse(); });
}

// The dice pulse is not cancelled here; it ends at its next repeat, when DicePulse finds
// m_IsShowing false. Hide therefore clears that flag before it calls this.
void MainMenu::CancelBoardTweens()
{
    m_RaysTween.Cancel();
    m_TokenTween.Cancel();
    m_ShineTween.Cancel();
    m_ShineAlphaTween.Cancel();
}

void MainMenu::CheckDailyDiceRollCollect()
{
    M::Log(kLogChannel, "_CheckDailyDiceRollCollect");
    Database* db = Database::Instance();
    UserPtr user = db ? db->GetUser() : nullptr;
    // Once the popup has been found and shown, the member holds it, and later set-ups skip the
    // check for as long as it is set.
    if (m_DailyDiceRollClaimPopup || !user)
        return;
    const User::LandoraBoardData* board = user->landoraBoardData();
    // A player without board data counts as having claimed at the epoch, so the roll is due.
    std::int64_t last = board ? board->lastDailyRollClaimedTime() : 0;
    DateTime now = Clock::UtcNow();
    DateTime claimed = SudokuUtils::DateTimeFromEpoch(last);
    // Counts elapsed time in whole days, not calendar dates: 23 h 59 min after the last claim
    // gives 0 and nothing opens, 24 h gives 1.
    if ((now - claimed).Days() < 1)
        return;
    M::Log(kLogChannel, "Awarding daily dice roll (CurrentDate: " + TimeOfDay(now) +
                            " -- LastClaim: " + TimeOfDay(claimed) + ")");
    // This only opens the popup. The claim time is not changed here, so without a popup the roll
    // stays due at the next set-up.
    if (PopupManager* popups = PopupManager::Instance())
        if (BasePopup* p = popups->FindPopup(BasePopup::PopupType::DAILY_DICE_ROLL_COLLECT))
        {
            m_DailyDiceRollClaimPopup = p;
            p->Show({});
        }
}

void MainMenu::Update()
{
    UpdateCountdown();
    UpdateDailyReset();
    if (m_Parts.loadingIcon)
    {
        bool busy =
            m_DailyChallengeRequestRoutine.IsRunning() || m_ChampionshipRulesRequestRoutine.IsRunning();
        // The list reply ends the request routine, but puzzles may still be in the making; the ids
        // left in the pending list keep the spinner up until then.
        bool pending = m_PendingDailyChallengeUpdates && !m_PendingDailyChallengeUpdates->empty();
        m_Parts.loadingIcon->SetActive(busy || pending);
    }
}

// Splits the time left into the two values of the countdown text: 5 h 7 min 30 s gives "5" and
// "7", the seconds being dropped. With no match system, or no time left, both are dashes.
std::pair<std::string, std::string> MainMenu::CountdownParts(const IMatchSystem* matches)
{
    if (!matches)
        return {"-", "-"};
    TimeSpan left = matches->DailyChallengeResetTime();
    if (left.ticks <= 0)
        return {"-", "-"};
    return {std::to_string(left.Hours()), std::to_string(left.Minutes())};
}

void MainMenu::UpdateCountdown()
{
    // Tried again on later frames for as long as the text is empty, in case the localisation was
    // not ready at the show.
    if (m_DailyResetLocTerm.empty())
        m_DailyResetLocTerm = SudokuUtils::GetLocalization(kResetTerm);
    if (!m_Parts.dailyChallengeResetTimerLabel)
        return;
    auto [h, m] = CountdownParts(Matches());
    std::string text;
    // A translation whose placeholders do not fit still gives a readable label: the bare values,
    // such as "5 7".
    if (!Strings::TryFormat(m_DailyResetLocTerm, {h, m}, text))
        text = h + " " + m;
    // Runs every frame while the text changes once a minute, so the label is touched only on a
    // real change.
    if (text != m_Parts.dailyChallengeResetTimerLabel->text())
        m_Parts.dailyChallengeResetTimerLabel->SetText(text);
}

// Watches for the moment the daily challenges run out. The routines tested below keep it from
// starting a new cycle on each frame until the new challenges are in.
void MainMenu::UpdateDailyReset()
{
    IServiceProvider* backend = Backend();
    IMatchSystem* matches = Matches();
    // The backend needs no null test of its own, since Matches() gave a result from it.
    if (!m_IsShowing || !matches || !backend->IsAuthenticated())
        return;
    // Strictly below zero: at exactly zero the countdown already shows dashes, but the cycle
    // starts a tick later.
    if (matches->DailyChallengeResetTime().ticks >= 0 || m_ActiveDailyChallengeCheckRoutine.IsRunning() ||
        m_DailyChallengeRequestRoutine.IsRunning())
        return;
    // Has to come before the check routine starts, as that routine returns at once while the
    // challenges still count as loaded. Yesterday's cards and list go too, so the next reply is
    // not compared with them.
    matches->InvalidateCurrentDailyChallenges();
    DestroyCards();
    m_DailyChallenges.reset();
    m_ActiveDailyChallengeCheckRoutine = StartRoutine(ActiveDailyChallengeCheckRoutine());
}

// Asks for the new day's challenges, again and again if needed, until they are loaded. The first
// request goes out after one interval of kResetCheckSeconds, not at the moment of the reset.
Routine MainMenu::ActiveDailyChallengeCheckRoutine()
{
    M::Log(kLogChannel, "_ActiveDailyChallengeCheckRoutine started");
    int attempts = 0;
    for (;;)
    {
        IMatchSystem* matches = Matches();
        if (matches && matches->DailyChallengesLoaded())
        {
            M::Log(kLogChannel, "_ActiveDailyChallengeCheckRoutine attempts: " + std::to_string(attempts));
            co_return;
        }
        co_await WaitSeconds(kResetCheckSeconds);
        ++attempts;
        StartDailyFetch();
        // Before login a fetch cannot send anything. Waiting here until it has sent, or has ended,
        // keeps the loop from counting attempts that never went out.
        co_await WaitUntil([this]
                           { return m_DailyRequestSent || !m_DailyChallengeRequestRoutine.IsRunning(); });
    }
}

void MainMenu::StartDailyFetch()
{
    if (m_DailyChallengeRequestRoutine.IsRunning())
        return;
    // Cleared before the start and not after it, so that a routine which sends straight away does
    // not have its flag wiped.
    m_DailyRequestSent = false;
    m_DailyChallengeRequestRoutine = StartRoutine(DailyChallengeRequestRoutine());
}

// Runs from the first wait for a login until the reply. StartDailyFetch, UpdateDailyReset and the
// spinner take its running state to mean that a fetch is under way.
Routine MainMenu::DailyChallengeRequestRoutine()
{
    co_await WaitUntil(
        []
        {
            IServiceProvider* b = Backend();
            return b && b->IsAuthenticated();
        });
    if (IMatchSystem* matches = Matches())
    {
        m_DailyRequestSent = true;
        Ref<MainMenu> self(this);
        matches->DailyChallengeListRequest(
            [self](int code, const std::vector<ChallengePtr>& list, const std::vector<std::string>&)
            {
                if (MainMenu* m = self.get())
                    m->OnDailyChallengeRequestComplete(code, list);
            });
    }
    // The reply ends the fetch; the routine waits for it.
    co_await WaitUntil([] { return false; });
}

void MainMenu::OnDailyChallengeRequestComplete(int code, const std::vector<ChallengePtr>& challenges)
{
    M::Log(kLogChannel, "_OnDailyChallengeRequestComplete with code " + std::to_string(code));
    if (code == 0)
    {
        // Cards are thrown away only if the ids changed, as from {a, b} to {a, c}. For the same
        // list they stay and are refreshed, which keeps them from flickering.
        if (m_DailyChallenges && MatchIds(*m_DailyChallenges) != MatchIds(challenges))
            DestroyCards();
        IMatchSystem* matches = Matches();
        Ref<MainMenu> self(this);
        std::vector<std::string> pending;
        if (matches)
            pending = matches->DailyChallengesGenerateAndSetPuzzleDataRequest(
                challenges,
                [self](int c, const ChallengePtr& challenge)
                {
                    if (MainMenu* m = self.get())
                        m->OnDailyPuzzleGenerated(c, challenge);
                });
        m_PendingDailyChallengeUpdates = pending;
        // Nothing left to generate: all cards can be built now. Otherwise OnDailyPuzzleGenerated
        // adds them one at a time, and the badge waits for the last one.
        if (pending.empty())
        {
            m_DailyChallenges = challenges;
            BuildDailyCards();
            if (m_Parts.newChallengeIcon && Consent())
                m_Parts.newChallengeIcon->SetActive(true);
        }
        if (Database* db = Database::Instance())
            db->menus().CleanupExpiredDailyChallengeGames();
    }
    // Also reached after an error code, which leaves the present list and cards as they are.
    // Stopping the routine is what allows the next fetch.
    m_DailyChallengeRequestRoutine.Stop();
}

// When generating failed, the whole match is requested by its id as a second way to get the
// puzzle. The id stays in the pending list while that request runs.
void MainMenu::OnDailyPuzzleGenerated(int code, const ChallengePtr& challenge)
{
    M::Log(kLogChannel, "_OnDailyChallengePuzzleSetAndGeneratedRequestComplete for daily challenge " +
                            (challenge ? challenge->id() : std::string()));
    if (code != 0)
    {
        if (challenge)
            if (IMatchSystem* matches = Matches())
            {
                Ref<MainMenu> self(this);
                matches->GetFullPlayerMatchRequest(challenge->id(),
                                                   [self](int c, const Json* match)
                                                   {
                                                       if (MainMenu* m = self.get())
                                                           m->OnRetryDailyChallengeRequest(c, match);
                                                   });
            }
        return;
    }
    if (challenge)
        AddArrivedChallenge(challenge);
}

void MainMenu::OnRetryDailyChallengeRequest(int code, const Json* match)
{
    M::Log(kLogChannel, "_OnRetryDailyChallengeRequest");
    if (code != 0)
        return;
    IMatchSystem* matches = Matches();
    // A missing match, a missing match system and data that give no challenge all end in the same
    // error below.
    ChallengePtr challenge = match && matches ? matches->UpdateChallenge(*match) : nullptr;
    if (!challenge)
    {
        M::LogError(kLogChannel, "_OnRetryDailyChallengeRequest invalid match");
        return;
    }
    AddArrivedChallenge(challenge);
}

// Both ways to a finished puzzle, the first attempt and the retry, meet here. The challenge must
// not be null; the callers have checked it.
void MainMenu::AddArrivedChallenge(const ChallengePtr& challenge)
{
    if (!m_DailyChallenges)
        m_DailyChallenges.emplace();
    auto same = [&](const ChallengePtr& c) { return c && c->id() == challenge->id(); };
    // The same challenge can arrive twice, for instance after a repeated fetch, and is then kept
    // once.
    if (std::none_of(m_DailyChallenges->begin(), m_DailyChallenges->end(), same))
        m_DailyChallenges->push_back(challenge);
    // The card comes before the pending id is crossed off, so that the badge never announces a
    // card that has not been handled yet.
    InstantiateOrUpdateEntry(challenge->game());
    CompletePending(challenge->id());
}

// Crosses off one id; an unknown one is ignored. With {a, b} pending, a leaves {b} and nothing
// shows, then b empties the list and the badge lights up.
void MainMenu::CompletePending(const std::string& matchId)
{
    if (!m_PendingDailyChallengeUpdates)
        return;
    auto& pending = *m_PendingDailyChallengeUpdates;
    auto it = std::find(pending.begin(), pending.end(), matchId);
    if (it == pending.end())
        return;
    pending.erase(it);
    if (!pending.empty())
        return;
    if (m_Parts.newChallengeIcon && Consent())
        m_Parts.newChallengeIcon->SetActive(true);
    // AddArrivedChallenge has created the list by this point, so on that path it is missing
    // consent that brings up the icon.
    if (m_Parts.dailyMatchOfflineIcon && (!m_DailyChallenges || !Consent()))
        m_Parts.dailyMatchOfflineIcon->SetActive(true);
}

void MainMenu::BuildDailyCards()
{
    if (m_DailyChallenges)
        for (const ChallengePtr& c : *m_DailyChallenges)
            if (c)
            {
                GamePtr game = c->game();
                if (!game)
                    M::Log(kLogChannel, "cannot add entry " + std::to_string(c->gameId()));
                else
                    InstantiateOrUpdateEntry(game);
            }
    // Only ever raises the icon. Lowering it is left to OnConnectionUp.
    if (m_Parts.dailyMatchOfflineIcon && (!m_DailyChallenges || !Consent()))
        m_Parts.dailyMatchOfflineIcon->SetActive(true);
}

// True when the game has a card afterwards, be it an old one refreshed or a new one. Cards are
// told apart by game id, so a second call for a game adds none.
bool MainMenu::InstantiateOrUpdateEntry(const GamePtr& game)
{
    if (!game)
        return false;
    M::Log(kLogChannel, "InstantiateOrUpdateEntry " + std::to_string(game->id()));
    if (!game->isDailyChallengeGame())
    {
        M::Log(kLogChannel, "cannot add entry " + std::to_string(game->id()));
        return false;
    }
    auto it = std::find_if(m_DailyChallengeEntries.begin(), m_DailyChallengeEntries.end(),
                           [&](IDailyChallengeCard* card) { return card->gameId() == game->id(); });
    if (it != m_DailyChallengeEntries.end())
    {
        (*it)->Refresh();
        return true;
    }
    IDailyCardFactory* factory = IDailyCardFactory::Instance();
    IDailyChallengeCard* card = factory ? factory->CreateCard(CardsParent()) : nullptr;
    if (!card)
    {
        M::Log(kLogChannel, "cannot add entry " + std::to_string(game->id()));
        return false;
    }
    // The index is the number of cards so far, 0 for the first, so it has to be read before the
    // card joins the list.
    card->SetProperties(static_cast<int>(m_DailyChallengeEntries.size()), game);
    Ref<MainMenu> self(this);
    card->SetResumeAction(
        [self](std::int64_t id)
        {
            if (MainMenu* m = self.get())
                m->EnterChallenge(id);
        });
    m_DailyChallengeEntries.push_back(card);
    if (std::find(m_DailyChallengeGames.begin(), m_DailyChallengeGames.end(), game) ==
        m_DailyChallengeGames.end())
        m_DailyChallengeGames.push_back(game);
    return true;
}

GameObject* MainMenu::CardsParent() const
{
    IDailyCardFactory* factory = IDailyCardFactory::Instance();
    GameObject* parent = factory ? factory->CardsParent() : nullptr;
    return parent ? parent : m_Parts.dailyMatchTransform;
}

// The lists are emptied together with the objects, since a card pointer must not be used for a
// refresh after its object is gone.
void MainMenu::DestroyCards()
{
    for (IDailyChallengeCard* card : m_DailyChallengeEntries)
        if (GameObject* o = card->cardObject())
            Platform::Destroy(o);
    m_DailyChallengeEntries.clear();
    m_DailyChallengeGames.clear();
}

// Works like the daily request: it waits for a login, sends, then stays running as the in-flight
// flag until OnChampsFetched stops it. The reply's code is not looked at, so an error ends it as
// well.
Routine MainMenu::ChampionshipRulesRequestRoutine()
{
    co_await WaitUntil(
        []
        {
            IServiceProvider* b = Backend();
            return b && b->IsAuthenticated();
        });
    if (IMatchSystem* matches = Matches())
    {
        Ref<MainMenu> self(this);
        matches->ChampionshipRulesListRequest(
            [self](int)
            {
                if (MainMenu* m = self.get())
                    m->OnChampsFetched();
            });
    }
    co_await WaitUntil([] { return false; });
}

void MainMenu::OnChampsFetched()
{
    M::Log(kLogChannel, "_ChampsFetched");
    // Cards made before the rules arrived are brought up to date, and their container is shown.
    for (IDailyChallengeCard* card : m_DailyChallengeEntries)
        card->Refresh();
    if (GameObject* parent = CardsParent())
        parent->SetActive(true);
    m_ChampionshipRulesRequestRoutine.Stop();
}

void MainMenu::OnClickLandoraBoard()
{
    if (m_AnimatingChallengeBtn || (m_DailyPopup && m_DailyPopup->IsActive()))
        return;
    // A hidden footer also makes OnClickDailyChallenges ignore taps, so nothing else opens while
    // the board does.
    if (m_Parts.footer)
        m_Parts.footer->SetActive(false);
    MenuController* menus = MenuController::Instance();
    // Without a board screen nothing opens: the home screen stays whole.
    if ((!menus || !menus->GoToGameScreen(GameScreenID::BOARD, nullptr, true)) && m_Parts.footer)
        m_Parts.footer->SetActive(true);
}

void MainMenu::OnClickDailyChallenges()
{
    // A missing footer counts as shown.
    if (m_AnimatingChallengeBtn || (m_Parts.footer && !m_Parts.footer->activeSelf()))
        return;
    GameObject* button = m_Parts.dailyChallengesBtn;
    if (!button)
    {
        HandleDailyPress();
        return;
    }
    // Drops further taps until HandleDailyPress clears the flag at the end of the press animation.
    // Without a button object there is nothing to animate, and the press is handled at once.
    m_AnimatingChallengeBtn = true;
    Ref<MainMenu> self(this);
    Tween::Scale(button, {0.95f, 0.95f, 1}, kLeg)
        .SetFrom(Vec3{1, 1, 1})
        .SetLoopPingPong(2)
        .SetOnComplete(
            [self]
            {
                if (MainMenu* m = self.get())
                    m->HandleDailyPress();
            });
}

void MainMenu::HandleDailyPress()
{
    m_AnimatingChallengeBtn = false;
    if (m_Parts.dailyChallengesBtn)
        m_Parts.dailyChallengesBtn->transform()->SetLocalScale({1, 1, 1});
    if (!Consent())
    {
        if (auto* review = Zel::GDPR::GDPRPopupController::Instance())
        {
            Ref<MainMenu> self(this);
            // The callback comes back into this method, which tests consent afresh and then goes
            // on to the popup, so the player need not tap again.
            review->StartReviewProcedure(true,
                                         [self]
                                         {
                                             if (MainMenu* m = self.get())
                                                 m->HandleDailyPress();
                                         },
                                         {});
        }
        else
            M::LogWarning(kLogChannel, "Daily challenges need consent and no consent review is available");
        return;
    }
    IMatchSystem* matches = Matches();
    bool connected = Connected();
    if (connected && matches && matches->DailyChallengesLoaded())
    {
        if (PopupManager* popups = PopupManager::Instance())
            if (BasePopup* p = popups->FindPopup(BasePopup::PopupType::DAILY_CHALLENGE))
            {
                m_DailyPopup = p;
                p->Show({});
            }
        // Opening the dailies counts as having seen them.
        if (m_Parts.newChallengeIcon)
            m_Parts.newChallengeIcon->SetActive(false);
        return;
    }
    // Two reasons to end up here, each with its own message: connected but not loaded yet, or
    // offline.
    if (auto* boxes = Zel::UI::MessageBoxController::Instance())
        boxes->ShowMessageBox("Generic",
                              connected ? std::string(kDailiesNotLoaded)
                                        : SudokuUtils::GetLocalization(kInternetRequiredTerm),
                              "");
}

void MainMenu::EnterChallenge(std::int64_t gameId)
{
    Database* db = Database::Instance();
    GamePtr game = db ? db->FindGame(gameId) : nullptr;
    // A game without a puzzle cannot be played, so it falls through to a new fetch instead of
    // opening an empty board.
    if (game && game->puzzle() && game->puzzleId() != 0)
    {
        IMatchSystem* matches = Matches();
        // A tap on an expired challenge, or on one whose result has been seen, does nothing.
        if (!matches || matches->DailyChallengesExpired() ||
            game->visualStatus() == Game::VisualStatus::COMPLETE_SEEN)
            return;
        // The game is announced before the popup and this screen close, while both still exist.
        EventManager::Instance().SendEvent(EventNames::EnterGameMode, game);
        if (m_DailyPopup)
            m_DailyPopup->Dismiss();
        Hide();
        return;
    }
    M::LogWarning(kLogChannel,
                  "_EnterChallenge called for challenge with no puzzle, attempting to fetch daily "
                  "challenges again");
    // StartDailyFetch ignores a call while a fetch is running, so the old one is stopped first to
    // get a fresh request out.
    m_DailyChallengeRequestRoutine.Stop();
    StartDailyFetch();
}

void MainMenu::OnClickSchool()
{
    if (m_Parts.footer)
        m_Parts.footer->SetActive(false);
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::SCHOOL, nullptr, true);
}

void MainMenu::OnClickSettings()
{
    if (m_Parts.footer)
        m_Parts.footer->SetActive(false);
    auto args = std::make_shared<SettingsArgs>();
    args->fromMenu = true;
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::SETTINGS, args, true);
}

void MainMenu::OnClickFacebook()
{
    std::string url = Settings::GetString(kSocialPageSetting);
    if (url.empty())
        M::LogWarning(kLogChannel, "No social page address set (links.socialPage)");
    else
        OpenURL(url);
}

void MainMenu::OpenChampionship(const std::string& id)
{
    // Opening a single championship needs a connection; offline the player gets a message instead.
    if (Connected())
    {
        if (IChampionshipListView* list = IChampionshipListView::Instance())
            list->Show(id);
    }
    else if (auto* boxes = Zel::UI::MessageBoxController::Instance())
        boxes->ShowMessageBox("Generic", SudokuUtils::GetLocalization(kInternetRequiredTerm), "");
}

void MainMenu::BackButtonCallback(const std::any&)
{
    M::Log(kLogChannel, "Back button pressed at " + gameObject()->name());
    auto* boxes = Zel::UI::MessageBoxController::Instance();
    if (!boxes)
        return;
    // The game quits only on the button named "YES"; another button, or a box that could not be
    // opened, leaves it running.
    if (Zel::UI::MessageBox* box =
            boxes->ShowMessageBox("TwoButton", SudokuUtils::GetLocalization(kQuitTerm), ""))
        box->OnButtonClicked().AddListener(
            [](Zel::UI::MessageBox*, const std::string& name)
            {
                if (name == "YES")
                    Application::Quit();
            });
}

void MainMenu::OnAuthenticated(const std::any&)
{
    Setup();
}

void MainMenu::OnConnectionUp(const std::any&)
{
    M::Log(kLogChannel, "_OnConnectionStatusUp");
    // OnConnectionDown dropped this listener, so it has to be restored for the login that follows
    // a reconnection.
    ListenAuthenticated(true);
    // The icon stands for missing consent as well as for a missing connection, so being online
    // again is not enough to hide it.
    if (m_Parts.dailyMatchOfflineIcon)
        m_Parts.dailyMatchOfflineIcon->SetActive(!Consent());
    Setup();
}

void MainMenu::OnConnectionDown(const std::any&)
{
    M::Log(kLogChannel, "_OnConnectionStatusDown");
    ListenAuthenticated(false);
    if (m_Parts.dailyMatchOfflineIcon)
        m_Parts.dailyMatchOfflineIcon->SetActive(true);
    if (m_Parts.loadingIcon)
        m_Parts.loadingIcon->SetActive(false);
    if (IChampionshipListView* list = IChampionshipListView::Instance())
        list->ShowOfflineMode();
}

void MainMenu::OnSetChampionshipEnterButton(const std::any&)
{
    // Any value disables the board button until its next set-up.
    if (m_Parts.boardBtn)
        m_Parts.boardBtn->SetInteractable(false);
}

// Undoes the show, and drops the daily quest listener made in Init. Requests already sent are left
// running, so their replies can still fill the cards; only the repeating reset check is stopped.
void MainMenu::Hide()
{
    BaseScreen::Hide();
    M::Log(kLogChannel, "Hide");
    m_IsShowing = false;
    m_ActiveDailyChallengeCheckRoutine.Stop();
    ListenShown(false);
    ListenAuthenticated(false);
    if (EventManager::HasInstance())
        EventManager::Instance().UnregisterListener(EventNames::ToggleDailyQuest,
                                                    EventListener::Bind(this, &MainMenu::OnToggleDailyQuest));
    if (m_Parts.footer)
        m_Parts.footer->SetActive(false);
    if (panel())
        panel()->SetActive(false);
    CancelBoardTweens();
}

void MainMenu::OnDestroy()
{
    // Harmless after a Hide: the flags turn a second removal into nothing.
    ListenShown(false);
    ListenAuthenticated(false);
    // Withdraws the instance only if it is this one, so a home screen that has taken its place
    // stays published.
    if (IHomeScreen::Instance() == this)
        IHomeScreen::SetInstance(nullptr);
}

void MainMenu::OnCheckPushNotificationLaunch()
{
    M::Log(kLogChannel, "Got PushNotificationCheck event!");
    // No notification controller reports a launch notification, and nothing
    // fills m_AllGames: the launch rules find no game.
    m_LaunchTrigger.clear();
    m_LaunchChallengeId.clear();
}

} // namespace Sudoku
