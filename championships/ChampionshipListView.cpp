/*
 * Shows the season header and one card per championship rule set, and keeps both current. Show and
 * the closing of a season both go through FetchChampionships, which puts up offline cards if
 * needed and raises a wait flag. Update polls that flag until usable rules are there, then
 * OnRulesLoaded fills the cards and lowers it. Cards are made once per position and reused, so
 * each path must reset what an earlier one left on them. m_EntryRefs is the list that counts;
 * m_Entries is a plain-pointer copy of it, rebuilt when a card is placed.
 */
#include "championships/ChampionshipListView.h"

#include "championships/NewChampionshipEntry.h"
#include "data/Challenge.h"
#include "data/Database.h"
#include "data/MenuQueries.h"
#include "data/User.h"
#include "foundation/M.h"
#include "foundation/PushNotificationController.h"
#include "foundation/SudokuUtils.h"
#include "online/IServiceProvider.h"
#include "online/MatchSystem.h"
#include "platform/core/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/consent/GDPRController.h"
#include "shell/lessons/FTUE.h"
#include "shell/seams/IGameController.h"

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
// Null without a backend, so callers check the result. OnRulesLoaded does not, because Update
// calls it only after its own check.
IMatchSystem* Matches()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    return backend ? backend->MatchSystem() : nullptr;
}

// A missing consent controller counts as no consent, which keeps the view in offline mode.
bool Consent()
{
    GDPRController* consent = GDPRController::Instance();
    return consent && consent->userConsent();
}

void SetActive(GameObject* object, bool on)
{
    if (object)
        object->SetActive(on);
}

std::string Localised(std::string_view term)
{
    return SudokuUtils::GetLocalization(term);
}

// The corrected server time (the device's UTC clock without a backend).
DateTime Now()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    return backend ? backend->GetCorrectedServerTime() : Clock::UtcNow();
}
} // namespace

// The header is filled before the panel appears. The cards follow later: FetchChampionships puts
// up offline ones at once or leaves it to a later Update to fill in the real ones.
void ChampionshipListView::Show(const std::string& championshipId)
{
    if (IGameController* game = IGameController::Instance())
        game->RegisterBackButton(false);
    UpdateSeasonData();
    SetActive(m_Parts.panel, true);
    m_ChampLaunchId = championshipId;
    FetchChampionships();
}

// Reads the season from the match system into the header. Without consent or a match system it
// changes nothing, so the old texts and the old m_SeasonClosed remain.
void ChampionshipListView::UpdateSeasonData()
{
    IMatchSystem* matches = Matches();
    if (!Consent() || !matches)
        return;
    const int day = matches->SeasonDay();
    const int total = matches->SeasonTotalDays();
    const int counter = matches->SeasonCounter();
    // Day 12 of 30 fills 0.4 of the bar. A total of 0 gives an empty bar instead of a division by
    // zero.
    if (m_Parts.seasonBar)
        m_Parts.seasonBar->SetFillAmount(total == 0 ? 0.0f
                                                    : static_cast<float>(day) / static_cast<float>(total));
    if (m_Parts.seasonDayCounter)
        m_Parts.seasonDayCounter->SetText(
            Strings::Format(Localised("Championship Menu/Text/SeasonTime"), day, total));
    if (m_Parts.seasonTitle)
        m_Parts.seasonTitle->SetText(Strings::Format(Localised("Profile/Text/Season"), counter));
    // The season that is over is the one before the counter: with a counter of 8 the title names
    // season 7.
    if (m_Parts.seasonOverTitle)
        m_Parts.seasonOverTitle->SetText(
            Strings::Format(Localised("Championship Menu/Text/SeasonNumOver"), counter - 1));
    // Remembered so that Update can notice the moment an open season closes.
    m_SeasonClosed = matches->SeasonClosed();
}

// Sends no request itself; it decides what to show meanwhile and starts the wait. Rules that are
// already loaded also go through the flag, so the cards are filled by Update and not here. Without
// consent no wait is started.
void ChampionshipListView::FetchChampionships()
{
    IMatchSystem* matches = Matches();
    const bool consent = Consent();
    if (!consent || !matches || !matches->ChampionshipsLoaded())
        ShowOfflineMode();
    if (consent)
        m_WaitForChampionshipRulesLoad = true;
}

void ChampionshipListView::Update()
{
    IMatchSystem* matches = Matches();
    // Loaded rules are not enough: expired ones keep the wait going until the match system has
    // fresh ones.
    if (m_WaitForChampionshipRulesLoad && AppController::CurrentBackend() && matches &&
        matches->ChampionshipsLoaded() && !matches->ChampionshipRulesExpired())
        OnRulesLoaded();
    if (!matches)
        return;
    const bool closed = matches->SeasonClosed();
    // The countdown is rewritten each frame, but only while its parent is really visible.
    if (closed && m_Parts.seasonOverParent && m_Parts.seasonOverParent->activeInHierarchy())
        UpdateNextSeasonCounter();
    // True only on the change from open to closed. Setting m_SeasonClosed first keeps the reload
    // from repeating every frame.
    if (!m_SeasonClosed && closed)
    {
        m_SeasonClosed = true;
        // Cleared before FetchChampionships asks whether championships are loaded; in the other
        // order that question would still be answered with the ended season's rules in place.
        matches->ClearChampRules();
        FetchChampionships();
    }
}

// Turns the offline view into the real one. Cards are loaded first because the lesson check at the
// end looks at the card in position 0.
void ChampionshipListView::OnRulesLoaded()
{
    IMatchSystem* matches = Matches();
    m_AllRules = matches->ChampionshipRules();
    LoadEntries();
    UpdateSeasonData();
    SetActive(m_Parts.noConnection, false);
    if (matches->SeasonClosed())
    {
        SetActive(m_Parts.seasonInfoParent, false);
        SetActive(m_Parts.seasonOverParent, true);
        UpdateNextSeasonCounter();
    }
    else
    {
        SetActive(m_Parts.seasonInfoParent, true);
        SetActive(m_Parts.seasonOverParent, false);
    }
    // Stops Update from running this method again on the next frame.
    m_WaitForChampionshipRulesLoad = false;

    FTUE* ftue = FTUE::Instance();
    NewChampionshipEntry* first = EntryAt(0);
    // The starting lesson needs a first card that is free to enter, with neither a match nor
    // season results waiting on it. If it is not free, a lesson that may still be showing is
    // cleared.
    if (first && !first->championship() && !first->unseenSeasonResults())
    {
        if (ftue)
            ftue->CheckFTUE(ELesson::LetsStart, {std::any(FTUELetsStart::EState::ShowContent),
                                                 std::any(static_cast<IChampionshipCard*>(first))});
    }
    else if (ftue)
        ftue->ClearFTUE();
}

// Gives each rule set the card at the same position. A failed card is skipped without shifting the
// later ones. The game is looked up by the rules' Id, the season results by their Type.
void ChampionshipListView::LoadEntries()
{
    Database* db = Database::Instance();
    std::shared_ptr<User> user = db ? db->GetUser() : nullptr;
    for (int i = 0; i < static_cast<int>(m_AllRules.size()); ++i)
    {
        const ChampionshipTypeRules& rules = m_AllRules[i];
        GamePtr game = db ? db->menus().FindChampionshipGame(rules.Id) : nullptr;
        NewChampionshipEntry* card = GetEntry(i);
        if (!card)
            continue;
        // A game whose results the player has not yet seen takes the card; once seen, the card
        // goes back to offering the rules.
        if (game && game->challenge() && !game->seenResults())
            card->Setup(game, i);
        else
        {
            const User::SeasonEndData* results =
                user ? User::SeasonEndData::FindResultsForChampionship(rules.Type, &user->seasonEndData())
                     : nullptr;
            // Set before Setup so the results are in place when the card draws. Passing nullopt
            // matters too, as it removes results left on a reused card.
            card->SetUnseenSeasonResults(results ? std::optional<User::SeasonEndData>(*results)
                                                 : std::nullopt);
            card->Setup(rules, i);
        }
        // The same card may have been marked by ShowOfflineMode, so the mark is taken off here.
        card->ShowNoConnection(false);
        PlaceEntry(card, i, rules.Id);
    }
}

// Null for a position outside the list, for a gap and for a card that has been destroyed; callers
// need not tell these apart.
NewChampionshipEntry* ChampionshipListView::EntryAt(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_EntryRefs.size()))
        return nullptr;
    return m_EntryRefs[position].get();
}

// Returns the live card at a position or makes one, so repeated loads do not pile up cards. Null
// means the template could not be made or has no NewChampionshipEntry; a half-made object is
// destroyed first.
NewChampionshipEntry* ChampionshipListView::GetEntry(int position)
{
    if (NewChampionshipEntry* card = EntryAt(position))
        return card;
    GameObject* parent = m_Parts.entryContainer ? m_Parts.entryContainer : gameObject();
    GameObject* object = Engine::Current().Instantiate(m_Parts.entryTemplate, parent);
    NewChampionshipEntry* card = object ? object->GetComponent<NewChampionshipEntry>() : nullptr;
    if (!card)
    {
        M::LogError(kLogChannel, "Cannot make a card from " + m_Parts.entryTemplate);
        if (object)
            Platform::Destroy(object);
        return nullptr;
    }
    object->SetName(std::string(NewChampionshipEntry::kTemplate) + std::to_string(position));
    // Asking for position 2 in an empty list grows it to three, with 0 and 1 left as empty
    // references.
    if (static_cast<int>(m_EntryRefs.size()) <= position)
        m_EntryRefs.resize(position + 1);
    m_EntryRefs[position] = Ref<NewChampionshipEntry>(card);
    return card;
}

void ChampionshipListView::PlaceEntry(NewChampionshipEntry* card, int position, int rulesId)
{
    card->SetChampIdx(position);
    if (m_Parts.championshipContainer)
    {
        card->gameObject()->SetParent(m_Parts.championshipContainer, false);
        // Each card goes to the end in turn, so calling this in position order sorts the
        // container. The filler is then moved behind it to stay last.
        card->gameObject()->transform()->SetAsLastSibling();
        if (m_Parts.filler)
            m_Parts.filler->transform()->SetAsLastSibling();
    }
    card->SetRulesId(rulesId);
    // Rebuilt in full, so cards destroyed since the last call become null here instead of staying
    // as stale pointers.
    m_Entries.resize(m_EntryRefs.size(), nullptr);
    for (std::size_t i = 0; i < m_EntryRefs.size(); ++i)
        m_Entries[i] = m_EntryRefs[i].get();
}

// Shows a fixed number of placeholder cards. The position serves as the rules id as well, until
// LoadEntries places the same cards with their real ids.
void ChampionshipListView::ShowOfflineMode()
{
    SetActive(m_Parts.noConnection, true);
    SetActive(m_Parts.seasonInfoParent, false);
    SetActive(m_Parts.seasonOverParent, false);
    for (int i = 0; i < kChampionshipRulesLength; ++i)
    {
        NewChampionshipEntry* card = GetEntry(i);
        if (!card)
            continue;
        card->Setup(i);
        card->ShowNoConnection(true);
        PlaceEntry(card, i, i);
    }
}

void ChampionshipListView::UpdateNextSeasonCounter()
{
    IMatchSystem* matches = Matches();
    if (!matches || !m_Parts.nextSeasonCounter)
        return;
    // On the corrected server time, as the season window itself.
    const TimeSpan span =
        (matches->SeasonStartDate() + TimeSpan::FromSeconds(MatchSystem::SEASON_CHAMPIONSHIP_OPEN_INTERVAL)) -
        Now();
    // The parts are not padded: five hours and seven minutes read "5h7m".
    m_Parts.nextSeasonCounter->SetText(std::to_string(span.Hours()) + "h" + std::to_string(span.Minutes()) +
                                       "m");
}

// Hides the panel only; the cards and a running wait are kept.
void ChampionshipListView::Hide()
{
    SetActive(m_Parts.panel, false);
}

void ChampionshipListView::ShowChampInfo()
{
    if (FTUE* ftue = FTUE::Instance())
    {
        // The seen mark is set to false before the check, so a player who asks for the information
        // again is not treated as having seen it.
        ftue->MarkSeenLesson(ELesson::Championships, false);
        ftue->CheckFTUE(ELesson::Championships);
    }
}

// Opens the card of a given match, as a tap on it would. An empty id returns at once and leaves
// the launch data alone; a search that finds nothing still clears it.
void ChampionshipListView::ShowChampionship(const std::string& matchId)
{
    if (matchId.empty())
        return;
    M::Log(kLogChannel, "Trying to show championship " + matchId);
    auto clear = [this]
    {
        if (auto* push = Zel::PushNotifications::PushNotificationController::Instance())
            push->ClearLaunchNotification();
        m_ChampLaunchId.clear();
    };
    for (auto& [card, game] : m_AllChampionships)
    {
        // A card without a match has no id to compare, so it is passed over and the search goes
        // on.
        if (!card || !card->championship())
        {
            M::LogWarning(kLogChannel, "Championship Entry is null!");
            continue;
        }
        const std::string& id = card->championship()->id();
        M::Log(kLogChannel, "Existing Championship with ID: " + id);
        if (id == matchId)
        {
            M::Log(kLogChannel, "Found Championship! Entering!");
            // Cleared before ClickEntry, so the launch request is already forgotten when the click
            // leads to another screen.
            clear();
            card->ClickEntry();
            return;
        }
    }
    M::LogWarning(kLogChannel, "Found no Championships with ID " + matchId);
    clear();
}

void ChampionshipListView::ToggleScreenContentLoading(bool loading)
{
    SetActive(m_Parts.entryContainer, !loading);
    SetActive(m_Parts.loadingMessage, loading);
    SetActive(m_Parts.loadingIcon, loading);
}

// Destroys the cards that still live and empties both lists together, since m_Entries would
// otherwise keep pointers to destroyed cards. The next GetEntry starts with new ones.
void ChampionshipListView::ClearEntries()
{
    for (auto& ref : m_EntryRefs)
        if (NewChampionshipEntry* card = ref.get())
            Platform::Destroy(card->gameObject());
    m_EntryRefs.clear();
    m_Entries.clear();
}

void ChampionshipListView::OnDestroy()
{
    // Only the registered view clears the instance, so destroying an old view cannot unregister
    // one that has replaced it.
    if (IChampionshipListView::Instance() == this)
        IChampionshipListView::SetInstance(nullptr);
}

} // namespace Sudoku
