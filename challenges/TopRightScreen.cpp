/*
 * Keeps a row for each listed game on the challenges hub and moves it between the new, ongoing,
 * finished and archived lists as the game's visual status changes. The map m_AllGames, from game
 * to row, is the state nearly every step works on. Showing the screen starts a routine that drops
 * stale rows, updates or creates the others, sorts them and sends an event. Between rebuilds, bus
 * events change single rows through InstantiateOrUpdateEntry and RemoveRow. Buttons lead to other
 * screens, and a push notification's trigger can open its matching row.
 */
#include "challenges/TopRightScreen.h"

#include "data/ChallengePlayerData.h"
#include "data/DataCache.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "data/VisualStatus.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/PushNotificationController.h"
#include "online/IServiceProvider.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/boot/BootScripts.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/kit/Kit.h"
#include "shell/lessons/FTUE.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/ResultsArgs.h"
#include "shell/popups/Popups.h"
#include "shell/seams/IGameController.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace Sudoku
{

using namespace Platform;
using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;
using VS = Game::VisualStatus;
using GamePtr = std::shared_ptr<Game>;

namespace
{
// Without the player's consent: opens its review, which taps again once the
// consent is given; true then.
bool ReviewConsentFirst(TopRightScreen* screen, void (TopRightScreen::*tap)())
{
    if (GDPRController::HasUserConsent())
        return false;
    // Without a popup controller nothing opens, but the result is still true, so the tap goes no
    // further without consent.
    if (auto* gdpr = Zel::GDPR::GDPRPopupController::Instance())
        gdpr->StartReviewProcedure(true, Kit::Call(screen, tap), {});
    return true;
}

// A missing backend or match system counts as "not reached".
bool LimitReached(IServiceProvider* backend)
{
    IMatchSystem* matches = backend ? backend->MatchSystem() : nullptr;
    return matches && matches->ReachedActiveH2HMatchLimit();
}

void ShowLimitPopup()
{
    if (PopupManager* popups = PopupManager::Instance())
        if (BasePopup* p = popups->FindPopup(BasePopup::PopupType::MAX_ACTIVE_MATCHES))
            p->Show({});
}

void Open(GameScreenID id, ScreenArgsPtr args)
{
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(id, std::move(args), true);
}

// The hub's order of one row, read once: by state, match games before
// practice games, found matches first, later expiry first; no game last.
using RowKey = std::pair<bool, VisualSortKey>;
// The flag leads the pair, and false sorts before true, so rows without a game end up last
// whatever their second part holds.
RowKey KeyOf(ChallengeEntry* row)
{
    const GamePtr& g = row ? row->game() : nullptr;
    if (!g)
        return {true, {}};
    return {false, VisualSortKeyOf(*g, g->visualStatus())};
}

// The rows of a container, sibling positions 1..; active ones only when asked.
std::vector<ChallengeEntry*> RowsIn(GameObject* container, bool activeOnly)
{
    std::vector<ChallengeEntry*> rows;
    if (!container)
        return rows;
    for (std::size_t i = 0; i < container->childCount(); ++i)
        if (GameObject* child = container->GetChild(i))
            if (auto* row = child->GetComponent<ChallengeEntry>();
                row && (!activeOnly || child->activeSelf()))
                rows.push_back(row);
    return rows;
}

// The keys are read once before sorting, so a status that changes with the clock cannot make the
// comparison contradict itself halfway. The sort is stable: rows with equal keys keep their
// present order and do not jump about.
void SortRows(std::vector<ChallengeEntry*>& rows)
{
    std::vector<std::pair<RowKey, ChallengeEntry*>> keyed;
    keyed.reserve(rows.size());
    for (ChallengeEntry* r : rows)
        keyed.emplace_back(KeyOf(r), r);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = keyed[i].second;
}

std::string IdOf(const GamePtr& g)
{
    return g ? std::to_string(g->id()) : std::string("null");
}
// A row leaves its list: cleaned up and back to the pool, or without one
// destroyed (detached first: destruction waits for the frame's end).
void ReleaseRow(ChallengeEntry& row, ChallengeEntryPool* pool)
{
    // Clean-up comes before the hand-over, while the row still belongs to this screen.
    row.CleanUpEntry();
    if (pool)
        pool->ReturnObjectToPool(&row);
    else
    {
        row.gameObject()->SetParent(nullptr, false);
        row.DeleteEntry();
    }
}

} // namespace

// ---- life ----

void TopRightScreen::Awake()
{
    BaseScreen::Awake();
    // These listeners live from Awake to OnDestroy, so rows also follow their games while the
    // screen is hidden. ListenShown covers the events that matter during display.
    Listen(true);
}

void TopRightScreen::OnDestroy()
{
    Listen(false);
    ListenShown(false);
}

void TopRightScreen::Listen(bool on)
{
    // The flag makes repeated calls harmless. Without a bus it stays unchanged, so a later call
    // can still register.
    if (on == m_Listening || !EventManager::HasInstance())
        return;
    m_Listening = on;
    auto& bus = EventManager::Instance();
    // One table serves both registering and unregistering, so the two cannot drift apart. A hidden
    // entry is handled like a deleted one: its row goes, and the stored game is not touched here.
    const std::pair<std::string_view, EventListener> listeners[] = {
        {EventNames::ChallengeEntryDeleted,
         EventListener::Bind(this, &TopRightScreen::OnChallengeEntryDeleted)},
        {EventNames::ChallengeEntryModified,
         EventListener::Bind(this, &TopRightScreen::OnChallengeEntryModified)},
        {EventNames::AddGame, EventListener::Bind(this, &TopRightScreen::OnAddGame)},
        {EventNames::ModifyGame, EventListener::Bind(this, &TopRightScreen::OnModifyGame)},
        {EventNames::RemoveGame, EventListener::Bind(this, &TopRightScreen::OnRemoveGame)},
        {EventNames::ChallengeEntryHidden,
         EventListener::Bind(this, &TopRightScreen::OnChallengeEntryDeleted)}};
    for (const auto& [name, l] : listeners)
        on ? bus.RegisterListener(name, l) : bus.UnregisterListener(name, l);
}

void TopRightScreen::ListenShown(bool on)
{
    if (on == m_ListeningShown || !EventManager::HasInstance())
        return;
    m_ListeningShown = on;
    auto& bus = EventManager::Instance();
    auto up = EventListener::Plain(this, "TopRightScreen.Up",
                                   [](const std::any&) { M::Log(kLogChannel, "OnConnectionStatusUp"); });
    auto down = EventListener::Plain(this, "TopRightScreen.Down",
                                     [this](const std::any&)
                                     {
                                         M::Log(kLogChannel, "OnConnectionStatusDown");
                                         if (m_LoadingIconContainer)
                                             m_LoadingIconContainer->SetActive(false);
                                     });
    auto request = EventListener::Plain(this, "TopRightScreen.Request",
                                        [this](const std::any& arg)
                                        {
                                            // An argument that is not a bool yields a null pointer
                                            // and switches the icon off.
                                            const bool* running = std::any_cast<bool>(&arg);
                                            ToggleLoadingIcon(running && *running);
                                        });
    const std::pair<std::string_view, EventListener> listeners[] = {
        {EventNames::ConnectionUpdateUp, up},
        {EventNames::ConnectionUpdateDown, down},
        {EventNames::CheckRemoteChallengeListUpdate, request}};
    for (const auto& [name, l] : listeners)
        on ? bus.RegisterListener(name, l) : bus.UnregisterListener(name, l);
}

void TopRightScreen::SpecificShow(const ScreenArgsPtr&)
{
    if (IGameController* game = IGameController::Instance())
        game->RegisterBackButton(false);
    if (GameObject* p = panel())
        p->SetActive(true);
    if (m_Footer)
        m_Footer->SetActive(true);
    IServiceProvider* backend = AppController::CurrentBackend();
    // A request may already be running from before this screen listened, so its state is asked for
    // here and not awaited as an event.
    ToggleLoadingIcon(backend && backend->IsAuthenticated() && backend->IsRequestingRemoteChallengeList());
    if (auto* push = Zel::PushNotifications::PushNotificationController::Instance())
        m_LaunchTrigger = push->GetLaunchNotification();
    // Even with an unchanged trigger this call is needed: it derives m_LaunchChallengeId again,
    // which the launch checks compare with.
    SetLaunchTrigger(m_LaunchTrigger);
    // Listening starts before the remote check below, so an event sent during that call already
    // reaches the loading icon.
    ListenShown(true);
    if (ConnectionManager::IsConnected() && backend)
        backend->CheckRemoteChallengeListUpdate();
    UpdateChallengesListLocal();
    if (FTUE* ftue = FTUE::Instance())
        ftue->CheckFTUE(ELesson::PuzzleMode);
    // Set last; the rebuild routine started above waits at least a frame and then for this flag.
    m_IsShowing = true;
}

void TopRightScreen::Hide()
{
    BaseScreen::Hide();
    M::Log(kLogChannel, "Hide");
    // A rebuild still waiting for its frame sees the cleared flag and holds on until the screen is
    // shown again.
    m_IsShowing = false;
    UnsubscribeChallengeEntriesEvents();
    ListenShown(false);
    if (m_Footer)
        m_Footer->SetActive(false);
    if (GameObject* p = panel())
        p->SetActive(false);
}

void TopRightScreen::BackButtonCallback(const std::any&)
{
    M::Log(kLogChannel, "Back button pressed at " + gameObject()->name());
}

// Accepts a trigger with exactly one underscore and returns what follows it. "nudge_123" gives
// "123" if that is a valid record name; "nudge" and "nudge_1_2" give an empty id.
std::string TopRightScreen::LaunchChallengeId(const std::string& trigger)
{
    if (trigger.empty())
        return {};
    const auto cut = trigger.find('_');
    if (cut == std::string::npos || trigger.find('_', cut + 1) != std::string::npos)
        return {};
    std::string id = trigger.substr(cut + 1);
    // The id names a stored record: only a valid record name is kept.
    return DataCache::IsValidRecordName(id) ? id : std::string();
}

// Sets the trigger and its id together, so the two describe the same notification.
void TopRightScreen::SetLaunchTrigger(const std::string& trigger)
{
    m_LaunchTrigger = trigger;
    m_LaunchChallengeId = LaunchChallengeId(trigger);
}

void TopRightScreen::EnterFromPushNotification(const GamePtr& game)
{
    if (!game)
        return;
    const std::string challengeId = game->challengeId().value_or(std::string());
    M::Log(kLogChannel, "EnterFromPushNotification game " + IdOf(game) + " challenge " + challengeId +
                            " status " + std::to_string(static_cast<int>(game->visualStatus())) +
                            " launch id " + m_LaunchChallengeId + " trigger " + m_LaunchTrigger);
    // The empty check is needed because a game without a match and a trigger without an id would
    // otherwise compare equal.
    if (challengeId.empty() || challengeId != m_LaunchChallengeId)
        return;
    const VS s = game->visualStatus();
    auto startsWith = [this](std::string_view prefix) { return m_LaunchTrigger.rfind(prefix, 0) == 0; };
    // The kind of trigger must fit the game's present state. An invitation or nudge opens a game
    // that is new or can be resumed, a finished notice one whose result is unseen or hidden.
    // "nudge_123" for a match already waiting on the other side does nothing.
    const bool invitation =
        startsWith("challenge_") || startsWith("nudge_") || startsWith("challengecreated_");
    if ((invitation && (s == VS::NEW || s == VS::RESUME)) ||
        (startsWith("gamefinished_") && (s == VS::COMPLETE_UNSEEN || s == VS::HIDDEN)))
        PushNotificationLaunch(game);
}

void TopRightScreen::PushNotificationLaunch(const GamePtr& game)
{
    if (!game || m_LaunchTrigger.empty() || m_LaunchTrigger.rfind("champfinished_", 0) == 0 ||
        game->challengeId().value_or(std::string()) != m_LaunchChallengeId)
        return;
    // The trigger is used up before the row is clicked, so events set off by the click cannot
    // launch the same game again. It is spent even when no row exists or the screen is hidden.
    m_LaunchTrigger.clear();
    m_LaunchChallengeId.clear();
    M::LogError(kLogChannel, "Found challenge! entering game");
    if (ChallengeEntry* row = RowOf(game); row && m_IsShowing)
    {
        // The screen hides first because the click leads away from it. The row was looked up
        // beforehand, and hiding leaves it in the map.
        Hide();
        row->OnClickEntry();
    }
    if (auto* push = Zel::PushNotifications::PushNotificationController::Instance())
        push->ClearLaunchNotification();
}

// Works from the id stored by SetLaunchTrigger, not from the argument. The trigger stays valid
// while the stored match has a finished, unseen game; otherwise the trigger and its id are both
// dropped.
bool TopRightScreen::CheckLaunchTriggerValid(const std::string& /*trigger*/)
{
    Database* db = Database::Instance();
    auto match = db && !m_LaunchChallengeId.empty() ? db->FindChallenge(m_LaunchChallengeId) : nullptr;
    auto game = match ? match->game() : nullptr;
    if (game && game->visualStatus() == VS::COMPLETE_UNSEEN)
        return true;
    m_LaunchTrigger.clear();
    m_LaunchChallengeId.clear();
    return false;
}

void TopRightScreen::SortChallengeEntries()
{
    SortChallengeEntryList(m_OngoingChallengesContainer.get(), 0);
    SortArchivedGames();
}

void TopRightScreen::StartFetchPlayerElo()
{
    // At most one fetch waits at a time; a call during the wait changes nothing.
    if (!m_FetchPlayerEloRoutine.IsRunning())
        m_FetchPlayerEloRoutine = StartRoutine(FetchPlayerEloRoutine());
}

Routine TopRightScreen::FetchPlayerEloRoutine()
{
    // The backend is read again on each pass because it can appear or be replaced while the
    // routine sleeps. No suspension lies between the last check and the use below, so the pointer
    // is not null there.
    for (IServiceProvider* b = AppController::CurrentBackend(); !b || !b->IsAuthenticated();
         b = AppController::CurrentBackend())
        co_await NextFrame();
    if (IAccountSystem* accounts = AppController::CurrentBackend()->AccountSystem())
        if (GamePlayerProfile* profile = GamePlayerProfile::Instance())
            accounts->FetchPlayerElo(profile->userId());
}

// ---- bus handlers ----

GamePtr TopRightScreen::GameOf(const std::any& arg)
{
    // The event must carry exactly a shared pointer to a Game. Any other content gives null, which
    // the handlers treat as "no game".
    const GamePtr* g = std::any_cast<GamePtr>(&arg);
    return g ? *g : nullptr;
}

// Null means either that the game is not in the map or that its row object is gone.
// InstantiateOrUpdateEntry creates a new row in both cases.
ChallengeEntry* TopRightScreen::RowOf(const GamePtr& game) const
{
    auto it = m_AllGames.find(game);
    return it == m_AllGames.end() ? nullptr : it->second.get();
}

void TopRightScreen::OnChallengeEntryDeleted(const std::any& arg)
{
    RemoveRow(GameOf(arg));
}

void TopRightScreen::RemoveRow(const GamePtr& game)
{
    auto it = m_AllGames.find(game);
    if (it != m_AllGames.end())
    {
        // The row and its container are read before the erase, which invalidates the iterator, and
        // before the release, which may clear the row's links.
        ChallengeEntry* row = it->second.get();
        GameObject* container = row ? row->parentContainer() : nullptr;
        m_AllGames.erase(it);
        if (row)
            ReleaseRow(*row, m_ChallengeEntryPool.get());
        if (container)
            M::Log(kLogChannel,
                   container->name() + " children: " + std::to_string(RowsIn(container, false).size()));
    }
    // Runs even when no row was found, so the empty labels are brought up to date in any case.
    UpdateEmptyElements();
}

void TopRightScreen::OnChallengeEntryModified(const std::any& arg)
{
    // A changed state can change the row's rank, so its present container is sorted again. Moving
    // it to another container is UpdateEntry's work.
    if (ChallengeEntry* row = RowOf(GameOf(arg)))
        SortChallengeEntryList(row->parentContainer(), 0);
    UpdateEmptyElements();
}

void TopRightScreen::OnAddGame(const std::any& arg)
{
    OnModifyGame(arg);
    UpdateEmptyElements();
}

void TopRightScreen::OnModifyGame(const std::any& arg)
{
    GamePtr game = GameOf(arg);
    if (!game)
        return;
    // A game read from its file holds no match yet: the looked-up type.
    if (game->isPracticeGame() || game->lookedUpChallengeType() == ChallengeType::REGULAR)
        InstantiateOrUpdateEntry(game);
}

void TopRightScreen::OnRemoveGame(const std::any& arg)
{
    GamePtr game = GameOf(arg);
    M::Log(kLogChannel, "OnRemoveGame " + IdOf(game));
    RemoveRow(game);
}

// ---- buttons ----

void TopRightScreen::OnClickMatchMe()
{
    // Consent comes before any other step; once it is given, the review calls this same method
    // again and the tap runs from the start.
    if (ReviewConsentFirst(this, &TopRightScreen::OnClickMatchMe))
        return;
    // The footer goes before the checks. Each path that stays on this screen has to bring it back:
    // the match limit and the lost connection both do.
    if (m_Footer)
        m_Footer->SetActive(false);
    IServiceProvider* backend = AppController::CurrentBackend();
    Database* db = Database::Instance();
    const bool connected = ConnectionManager::IsConnected();
    const bool authenticated = backend && backend->IsAuthenticated();
    M::Log(kLogChannel, std::string("MatchMe connected ") + (connected ? "true" : "false") + " service " +
                            (backend ? "true" : "false") + " user " +
                            (db && db->GetUser() ? "true" : "false") + " authenticated " +
                            (authenticated ? "true" : "false"));
    if (connected && authenticated)
    {
        if (LimitReached(backend))
        {
            if (m_Footer)
                m_Footer->SetActive(true);
            ShowLimitPopup();
            return;
        }
        Open(GameScreenID::MATCH_SCREEN, std::make_shared<ResultsArgs>(ResultsState::FINDMATCH));
        return;
    }
    if (m_Footer)
        m_Footer->SetActive(true);
    ConnectionManager::ShowLostConnection();
}

void TopRightScreen::OnClickPlayAFriend()
{
    if (ReviewConsentFirst(this, &TopRightScreen::OnClickPlayAFriend))
        return;
    if (!ConnectionManager::IsConnected())
    {
        ConnectionManager::ShowLostConnection();
        return;
    }
    // The footer is left alone in this method, so the early returns have nothing to restore.
    if (LimitReached(AppController::CurrentBackend()))
    {
        ShowLimitPopup();
        return;
    }
    Open(GameScreenID::FRIENDS_SCREEN, nullptr);
}

void TopRightScreen::OnClickPractice()
{
    if (m_Footer)
        m_Footer->SetActive(false);
    Open(GameScreenID::MATCH_SCREEN, std::make_shared<ResultsArgs>(ResultsState::PRACTICESTART));
}

void TopRightScreen::OnClickSchool()
{
    if (m_Footer)
        m_Footer->SetActive(false);
    Open(GameScreenID::SCHOOL, nullptr);
}

void TopRightScreen::OnClickSettings()
{
    if (m_Footer)
        m_Footer->SetActive(false);
    auto args = std::make_shared<SettingsArgs>();
    args->fromMenu = true;
    Open(GameScreenID::SETTINGS, args);
}

// ---- rebuild ----

void TopRightScreen::UpdateChallengesListLocal()
{
    M::Log(kLogChannel, "UpdateChallengesListLocal");
    // A call during a running rebuild is dropped. One that has not passed its wait yet still reads
    // the database afterwards, so it picks up the newer state.
    if (m_UpdateChallengesListLocalRoutine.IsRunning())
        return;
    m_UpdateChallengesListLocalRoutine = StartRoutine(UpdateChallengesListLocalRoutine());
}

Routine TopRightScreen::UpdateChallengesListLocalRoutine()
{
    // The wait comes before the test, so at least one frame passes even if the screen is already
    // showing. That lets SpecificShow finish and set m_IsShowing.
    do
        co_await NextFrame();
    while (!m_IsShowing);
    Database* db = Database::Instance();
    std::vector<GamePtr> games;
    if (db)
    {
        std::optional<std::vector<GamePtr>> daily;
        games = db->menus().FindAvailableGames(daily);
    }
    // Stale rows leave first, so the pool can hand them out again in the loop below.
    DeleteHiddenGames(games);
    for (const GamePtr& g : games)
        InstantiateOrUpdateEntry(g);
    FinishedUpdatingChallenges(games);
}

// Decides whether a game may have a row. Hidden games never do. A practice game needs to be
// unfinished, and a match needs its challenge record with a puzzle and must not be a daily one.
bool TopRightScreen::CanInstantiateGame(const GamePtr& game)
{
    if (!game || game->visualStatus() == VS::HIDDEN)
        return false;
    if (game->isPracticeGame())
        return game->gameState() != Game::StatusName(Game::Status::FINISHED);
    std::shared_ptr<Challenge> c = game->challenge();
    return c && c->puzzle() && !game->isDailyChallengeGame();
}

bool TopRightScreen::InstantiateOrUpdateEntry(const GamePtr& game)
{
    if (!game)
        return false;
    M::Log(kLogChannel, "InstantiateOrUpdateEntry " + IdOf(game));
    if (!CanInstantiateGame(game))
    {
        M::Log(kLogChannel, "cannot add entry " + IdOf(game));
        // A row left from before (an invitation expired by the clock) goes;
        // the game stays stored.
        if (RowOf(game))
            RemoveRow(game);
        return false;
    }
    if (!RowOf(game) && !game->isDailyChallengeGame())
    {
        // A row comes from the pool if there is one, otherwise from the template. Both start
        // without a parent; UpdateEntry places the row by status.
        ChallengeEntry* row = nullptr;
        if (m_ChallengeEntryPool)
            row = m_ChallengeEntryPool->GetPooledObject(nullptr);
        else if (GameObject* o = Engine::Current().Instantiate(m_ChallengeEntryTemplate, nullptr))
            row = o->GetComponent<ChallengeEntry>();
        if (!row)
        {
            M::LogError(kLogChannel, "no row for " + IdOf(game));
            return false;
        }
        row->SetParentScrollRect(m_ScrollRect.get());
        // The map entry must exist before UpdateEntry runs, because that finds the row through
        // RowOf.
        m_AllGames[game] = row;
    }
    UpdateEntry(game);
    return true;
}

GameObject* TopRightScreen::GetChallengeParentContainer(const GamePtr& game)
{
    // A missing game is treated as hidden. Null tells UpdateEntry that no list fits, and it then
    // removes the row and the stored game.
    switch (game ? game->visualStatus() : VS::HIDDEN)
    {
    case VS::NEW:
        return m_NewChallengesContainer.get();
    // Both states belong to a match in progress, so the row stays in its list when the turn passes
    // over.
    case VS::RESUME:
    case VS::WAITING:
        return m_OngoingChallengesContainer.get();
    case VS::COMPLETE_UNSEEN:
        return m_FinishedChallengesContainer.get();
    case VS::COMPLETE_SEEN:
        return m_ArchivedChallengesContainer.get();
    default:
        return nullptr;
    }
}

void TopRightScreen::UpdateEntry(const GamePtr& game)
{
    ChallengeEntry* row = RowOf(game);
    if (!row)
        return;
    GameObject* target = GetChallengeParentContainer(game);
    if (!target)
    {
        DestroyChallengeEntry(game, true);
        return;
    }
    // A row already in the right list is not attached again. After a move the scale is set back to
    // 1, so nothing from the old parent or the pool carries over.
    if (row->gameObject()->parent() != target)
    {
        row->gameObject()->SetParent(target, false);
        row->transform()->SetLocalScale({1, 1, 1});
        row->SetParentContainer(target);
    }
    // Placing a row shows its list, whichever list it is.
    target->SetActive(true);
    ConfigureChallengeEntry(game, row);
    // Configuring can destroy the row if the game no longer qualifies, so it is looked up again
    // and the old pointer is not used.
    if ((row = RowOf(game)))
        SortedInsertChallEntry(row);
}

// Moves this one row to its place and relies on the others being in order already. Inactive rows
// count too, since they also take up sibling positions.
void TopRightScreen::SortedInsertChallEntry(ChallengeEntry* row)
{
    GameObject* container = row ? row->gameObject()->parent() : nullptr;
    if (!container)
        return;
    std::vector<ChallengeEntry*> rows = RowsIn(container, false);
    SortRows(rows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == row)
            row->gameObject()->SetSiblingIndex(static_cast<int>(i + 1));
}

void TopRightScreen::ConfigureChallengeEntry(const GamePtr& game, ChallengeEntry* row)
{
    if (!CanInstantiateGame(game))
    {
        DestroyChallengeEntry(game, true);
        return;
    }
    // The row gets its game before the avatar and the status, since the status update works on the
    // game just set.
    row->SetProperties(game);
    // In a practice game the local user's own avatar is shown, or an empty name if no user is
    // loaded.
    if (game->isPracticeGame())
    {
        Database* db = Database::Instance();
        auto me = db ? db->GetUser() : nullptr;
        row->SetAvatar(me ? me->equippedAvatar() : std::string());
    }
    row->UpdateChallengeStatus();
}

// Takes the row away and, if asked, the stored game too. A daily challenge that had a row keeps
// its stored game even when removal is asked for. Callers that trim a list pass false, so the
// games stay in the database.
void TopRightScreen::DestroyChallengeEntry(const GamePtr& game, bool removeGameFromDB)
{
    M::Log(kLogChannel, "DestroyChallengeEntry " + IdOf(game));
    if (RowOf(game))
    {
        RemoveRow(game);
        std::shared_ptr<Challenge> c = game && !game->isPracticeGame() ? game->challenge() : nullptr;
        if (c && c->isDailyChallenge())
            return;
    }
    if (removeGameFromDB && game)
        if (Database* db = Database::Instance())
            db->RemoveGame(game);
}

// Sorts the active rows and trims the list if limit is above 0; 0 means no limit. With five rows
// and a limit of 3, the rows at 3 and 4 (0-based) lose their place but their games stay stored. A
// container with rows left is switched on, and an empty one is not switched off here.
void TopRightScreen::SortChallengeEntryList(GameObject* container, int limit)
{
    if (!container)
        return;
    M::Log(kLogChannel, "Start of Sort: " + container->name());
    std::vector<ChallengeEntry*> rows = RowsIn(container, true);
    SortRows(rows);
    // Indices are given out in ascending order, so placing a later row does not push an earlier
    // one out of its slot.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->gameObject()->SetSiblingIndex(static_cast<int>(i + 1));
    std::size_t kept = rows.size();
    if (limit > 0 && static_cast<std::size_t>(limit) < rows.size())
    {
        kept = static_cast<std::size_t>(limit);
        for (std::size_t i = kept; i < rows.size(); ++i)
            DestroyChallengeEntry(rows[i]->game(), false);
    }
    if (kept > 0)
        container->SetActive(true);
    M::Log(kLogChannel, "End of Sort: " + container->name());
}

// Keeps the first row of each opponent in sort order, up to kMaxArchivedGames opponents. With rows
// for A, B and A again, the second A is dropped and the budget falls by two.
void TopRightScreen::SortArchivedGames()
{
    std::vector<ChallengeEntry*> rows = RowsIn(m_ArchivedChallengesContainer.get(), true);
    SortRows(rows);
    int budget = kMaxArchivedGames;
    std::set<std::string> opponents;
    std::vector<GamePtr> drop;
    for (ChallengeEntry* row : rows)
    {
        // The budget is tested first, so once it is used up no further opponent is recorded and
        // all remaining rows go.
        if (budget > 0 && opponents.insert(row->opponentId()).second)
            --budget;
        else
            drop.push_back(row->game());
    }
    // The games are dropped after the loop because destroying a row releases it, and the loop
    // still reads from the rows.
    for (const GamePtr& g : drop)
        DestroyChallengeEntry(g, false);
}

void TopRightScreen::DeleteHiddenGames(const std::vector<GamePtr>& games)
{
    // Stale games are collected first: RemoveRow erases from m_AllGames, which would break a loop
    // running over that map. The copied pointers also keep the games alive until their rows are
    // gone.
    std::vector<GamePtr> stale;
    for (const auto& [game, row] : m_AllGames)
        if (std::find(games.begin(), games.end(), game) == games.end())
            stale.push_back(game);
    for (const GamePtr& g : stale)
        RemoveRow(g);
}

// True for a match that the current game list no longer contains although its status says it is
// still open. Expired, finished and waiting matches are kept. A daily match is judged by its
// game's state, others by the local player's own status.
bool TopRightScreen::ShouldSanitizeChallenge(const std::shared_ptr<Challenge>& challenge,
                                             const std::vector<GamePtr>& games)
{
    // A match file that is gone, or a match without the local player's
    // entry, is left alone.
    if (!challenge)
        return false;
    std::string status;
    if (challenge->challengeType() == ChallengeType::DAILY)
    {
        GamePtr g = challenge->game();
        if (!g)
            return false;
        status = g->gameState();
    }
    else
    {
        auto me = challenge->currentPlayerData();
        if (!me)
            return false;
        status = me->gameStatus();
    }
    // A match that is still listed is in use, whatever its status.
    for (const GamePtr& g : games)
        if (g && g->challengeId() && *g->challengeId() == challenge->id())
            return false;
    return status != "EXPIRED" && status != "FINISHED" && status != "WAITING";
}

void TopRightScreen::SanitizeLocalChallenges(const std::vector<GamePtr>& games)
{
    M::Log(kLogChannel, "SanitizeLocalChallenges");
    // Collected before anything is removed, since the removal changes the map.
    std::vector<GamePtr> doomed;
    for (const auto& [game, row] : m_AllGames)
        if (game && !game->isPracticeGame() && ShouldSanitizeChallenge(game->challenge(), games))
            doomed.push_back(game);
    Database* db = Database::Instance();
    for (const GamePtr& g : doomed)
    {
        DestroyChallengeEntry(g, true);
        // DestroyChallengeEntry returns early for a daily challenge and leaves its game stored, so
        // this call takes that one out as well.
        if (db)
            db->RemoveGame(g);
    }
}

void TopRightScreen::FinishedUpdatingChallenges(const std::vector<GamePtr>& games)
{
    M::Log(kLogChannel, "FinishedUpdatingChallenges");
    // Doomed rows go before the sorting, so they take up neither positions nor places in the
    // archive's budget. The event comes last, when the rows are in their final order.
    SanitizeLocalChallenges(games);
    SortChallengeEntryList(m_OngoingChallengesContainer.get(), 0);
    SortArchivedGames();
    UpdateEmptyElements();
    EventManager::Instance().SendEvent(EventNames::FinishedUpdatingChallenges);
}

void TopRightScreen::UpdateEmptyElements()
{
    // Routines are started only while the object is active; a change made at another time leaves
    // the labels as they are until the next update.
    if (gameObject()->activeInHierarchy() && isActiveAndEnabled())
        StartRoutine(UpdateEmptyElementsRoutine());
}

Routine TopRightScreen::UpdateEmptyElementsRoutine()
{
    // The one-frame wait lets the current batch of row changes finish, so the count below sees the
    // lists as they ended up.
    co_await NextFrame();
    // The three arrays share one index order: new, ongoing, finished, archived. A list counts as
    // used when a row from the map has it as parent, so pooled or leftover children do not count.
    bool used[4] = {false, false, false, false};
    GameObject* lists[4] = {m_NewChallengesContainer.get(), m_OngoingChallengesContainer.get(),
                            m_FinishedChallengesContainer.get(), m_ArchivedChallengesContainer.get()};
    GameObject* labels[4] = {m_NewChallengesLblParent.get(), m_OngoingChallengesLblParent.get(),
                             m_FinishedChallengesLblParent.get(), m_ArchivedChallengesLblParent.get()};
    for (const auto& [game, row] : m_AllGames)
        if (ChallengeEntry* r = row.get())
            for (int i = 0; i < 4; ++i)
                if (lists[i] && r->gameObject()->parent() == lists[i])
                    used[i] = true;
    for (int i = 0; i < 4; ++i)
        if (labels[i])
            labels[i]->SetActive(!used[i]);
    if (m_NewGamesMrLandora)
        m_NewGamesMrLandora->SetActive(!used[0] && !used[1] && !used[2] && !used[3]);
}

void TopRightScreen::ToggleLoadingIcon(bool on)
{
    if (m_LoadingIcon)
        on ? m_LoadingIcon->Show() : m_LoadingIcon->Hide();
    if (m_LoadingIconContainer)
        m_LoadingIconContainer->SetActive(on);
}

void TopRightScreen::UnsubscribeChallengeEntriesEvents()
{
    // The rows stay in the map and in their lists; they merely stop listening while the screen is
    // hidden.
    for (const auto& [game, row] : m_AllGames)
        if (ChallengeEntry* r = row.get())
            r->ManualUnsubscribe();
}

void TopRightScreen::ClearList(GameObject* container)
{
    if (!container)
        return;
    M::Log(kLogChannel, "Clear list: " + container->name());
    // RowsIn returns its own vector, so releasing rows, which changes the container's children,
    // does not disturb the loop. The map is left as it is; ClearAllLists empties it.
    for (ChallengeEntry* row : RowsIn(container, false))
        ReleaseRow(*row, m_ChallengeEntryPool.get());
    UpdateEmptyElements();
}

void TopRightScreen::ClearAllLists()
{
    M::Log(kLogChannel, "Clear all lists");
    for (auto* c : {m_FinishedChallengesContainer.get(), m_NewChallengesContainer.get(),
                    m_OngoingChallengesContainer.get(), m_ArchivedChallengesContainer.get()})
        ClearList(c);
    // The label updates started by ClearList run a frame later and then find an empty map, so all
    // four lists count as empty.
    m_AllGames.clear();
}

} // namespace Sudoku
