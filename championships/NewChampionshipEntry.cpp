/*
 * Drives a championship card, which shows either a round the player has or the rules of one not
 * yet entered, and runs the flows behind its buttons. Setup stores the match or rules, SetupCommon
 * works out the state from them, and SetStateElements shows the objects of that state. Update
 * counts down the time left and asks the match system for news, while changed matches arrive
 * through the database's ChallengeUpdated event and rerun the set-up. Entering a new round goes
 * from puzzle generation to a match request to EnterGame. During such a flow a shared event
 * disables the buttons of the subscribed cards, so each way out has to send it again with true.
 */
#include "championships/NewChampionshipEntry.h"

#include "championships/ChampionshipPopups.h"
#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/SudokuUtilsPlayer.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "foundation/SudokuUtils.h"
#include "online/ChilliConnectHelper.h"
#include "online/IServiceProvider.h"
#include "platform/core/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/services/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/audio/AudioController.h"
#include "shell/kit/Kit.h"
#include "shell/navigation/LeaderboardArgs.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/ButtonHighlight.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleGenerator.h"

#include <cmath>

namespace Sudoku
{

using namespace Platform;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace
{
constexpr std::string_view kInternetRequiredTerm = "Popups/Text/InternetRequired";
// The limit is in minutes, as the countdown in Update reads it: a TimeLimit of 30 is shown as 30'.
constexpr std::string_view kTimeLimitFormat = "{0}'";

IMatchSystem* Matches()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    return backend ? backend->MatchSystem() : nullptr;
}

// The corrected server time (the device's UTC clock without a backend).
DateTime Now()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    return backend ? backend->GetCorrectedServerTime() : Clock::UtcNow();
}

void PressSound()
{
    if (AudioController* audio = AudioController::Instance())
        audio->PlayAudioFile(EAudioFile::SoundButtonPress);
}

void NoConnectionMessage()
{
    if (auto* boxes = Zel::UI::MessageBoxController::Instance())
        boxes->ShowMessageBox("Generic", SudokuUtils::GetLocalization(kInternetRequiredTerm), "");
}

// Goes out as an event instead of touching one card's buttons, so each card that has subscribed
// reacts through OnSetChampionshipEnterButton. A flow that sends false must send true on success
// and on failure alike.
void SendEnterButton(bool on)
{
    if (EventManager::HasInstance())
        EventManager::Instance().SendEvent(EventNames::SetChampionshipEnterButton, on);
}

void SetActive(GameObject* object, bool on)
{
    if (object)
        object->SetActive(on);
}

void SetInteractable(Button* button, bool on)
{
    if (button)
        button->SetInteractable(on);
}

void SetText(Text* label, const std::string& text)
{
    if (label)
        label->SetText(text);
}

std::string Localised(std::string_view term)
{
    return SudokuUtils::GetLocalization(term);
}

// Looks the player up by the profile's user id first and falls back to the match's current player
// data. The result can still be null, for instance before the first upload, so callers test it.
// The profile instance must exist, as it is used without a test.
std::shared_ptr<ChallengePlayerData> OwnData(Challenge& match)
{
    const std::string& me = GamePlayerProfile::Instance()->userId();
    if (auto mine = match.GetPlayerData(me))
        return mine;
    return match.currentPlayerData();
}
} // namespace

NewChampionshipEntry::NewChampionshipEntry() = default;

NewChampionshipEntry::~NewChampionshipEntry()
{
    Unsubscribe();
}

// The parts can be replaced by a later call, but the click listeners are added only on the first
// one, so that a click never runs its action twice. The buttons passed first are therefore the
// ones that respond.
void NewChampionshipEntry::SetParts(Parts parts)
{
    m_Parts = std::move(parts);
    if (m_Wired)
        return;
    m_Wired = true;
    // The listeners reach the card through a Ref and test it on each click, so they do nothing
    // once it yields null.
    Ref<NewChampionshipEntry> self(this);
    auto bind = [&self](Button* button, std::function<void(NewChampionshipEntry&)> action)
    {
        if (!button)
            return;
        button->onClick().AddListener(
            [self, action]
            {
                if (NewChampionshipEntry* card = self.get())
                    action(*card);
            });
    };
    bind(m_Parts.enterButton, [](NewChampionshipEntry& c) { c.OnEnterClicked(); });
    // Resume shares the handler of Enter: the card's state, not the button pressed, decides
    // whether a round is created or continued.
    bind(m_Parts.resumeBtn, [](NewChampionshipEntry& c) { c.OnEnterClicked(); });
    bind(m_Parts.waitingButton, [](NewChampionshipEntry& c) { c.OnLeaderboardPressed(true); });
    bind(m_Parts.leaderboardButton, [](NewChampionshipEntry& c) { c.OnLeaderboardPressed(false); });
    bind(m_Parts.seeResultsButton, [](NewChampionshipEntry& c) { c.OnSeeResultsClicked(); });
    bind(m_Parts.seasonOverButton, [](NewChampionshipEntry& c) { c.OnSeasonOverPressed(); });
}

// The index picks the band: 0 to 3 friendly, 4 to 6 challenging, 7 lucky. Anything else, such as
// -1 or 8, gets the unavailable term.
std::string_view NewChampionshipEntry::DifficultyTerm(int champIdx)
{
    if (champIdx >= 0 && champIdx <= 3)
        return "Championship Menu/Text/Friendly";
    if (champIdx >= 4 && champIdx <= 6)
        return "Championship Menu/Text/Challenging";
    if (champIdx == 7)
        return "Championship Menu/Text/Lucky";
    return SudokuUtilsPlayer::kUnavailableTerm;
}

// ---- set-up ----

void NewChampionshipEntry::Subscribe()
{
    m_IsShowing = true;
    // An id of 0 means not subscribed. The test lets each Setup call Subscribe without adding a
    // second handler, and lets a later Setup try again if the database did not exist yet.
    if (!m_ChallengeUpdatedId)
        if (Database* db = Database::Instance())
        {
            Ref<NewChampionshipEntry> self(this);
            m_ChallengeUpdatedId = db->ChallengeUpdated.Add(
                [self](const ChallengePtr& match)
                {
                    if (NewChampionshipEntry* card = self.get())
                        card->OnChampionshipUpdated(match);
                });
        }
    if (!m_Listening && EventManager::HasInstance())
    {
        // This listener is bound to the bare object, unlike the database handler, which goes
        // through a Ref. It has to be unregistered before the card goes away, which is why both
        // OnDestroy and the destructor call Unsubscribe.
        m_Listening = true;
        EventManager::Instance().RegisterListener(
            EventNames::SetChampionshipEnterButton,
            Zel::Core::EventListener::Bind(this, &NewChampionshipEntry::OnSetChampionshipEnterButton));
    }
}

// Can be called repeatedly: the id and the flag are cleared even when the database or the event
// manager is already gone, so a second call finds nothing to remove.
void NewChampionshipEntry::Unsubscribe()
{
    if (m_ChallengeUpdatedId)
        if (Database* db = Database::Instance())
            db->ChallengeUpdated.Remove(m_ChallengeUpdatedId);
    m_ChallengeUpdatedId = 0;
    // The listener is found again by binding the same object and method, so this pair must stay
    // the same as the one registered in Subscribe.
    if (m_Listening && EventManager::HasInstance())
        EventManager::Instance().UnregisterListener(
            EventNames::SetChampionshipEnterButton,
            Zel::Core::EventListener::Bind(this, &NewChampionshipEntry::OnSetChampionshipEnterButton));
    m_Listening = false;
}

// Shows a round the player already has. The rules are taken from the match; a null game leaves
// both match and rules empty, in which case SetupCommon logs an error and leaves the state as it
// was.
void NewChampionshipEntry::Setup(const std::shared_ptr<Game>& game, int champIdx)
{
    Subscribe();
    // Starting with a full interval makes the first Update with a running match ask the server at
    // once instead of waiting one interval.
    m_UpdateTimer = kUpdateInterval;
    m_ChampIdx = champIdx;
    m_Game = game;
    m_Championship = game ? game->challenge() : nullptr;
    m_ChampionshipRules = m_Championship ? m_Championship->championshipRules() : std::nullopt;
    const ChampionshipTypeRules* rules = m_ChampionshipRules ? &*m_ChampionshipRules : nullptr;
    SetText(m_Parts.nameLabel, SudokuUtilsPlayer::GetChampionshipNameFromRules(rules));
    SetText(m_Parts.difficultyLabel, Localised(DifficultyTerm(champIdx)));
    if (m_Championship)
    {
        if (m_Parts.coloredBg)
            m_Parts.coloredBg->SetColor(SudokuUtils::GetColorForChampionshipIndex(
                static_cast<int>(m_Championship->championshipType())));
        M::Log(kLogChannel, "Setup from existing challenge " +
                                (m_Parts.nameLabel ? m_Parts.nameLabel->text() : std::string()) +
                                " expired: " + (m_Championship->expired() ? "True" : "False"));
    }
    SetupCommon(false);
}

// Shows a round that has not been entered. Dropping the match matters: SetupElements only
// considers the season-over state for a card without one, and OnEnterClicked only creates a round
// when there is none.
void NewChampionshipEntry::Setup(const ChampionshipTypeRules& rules, int champIdx)
{
    Subscribe();
    m_UpdateTimer = kUpdateInterval;
    m_ChampIdx = champIdx;
    m_Game.reset();
    m_Championship.reset();
    m_ChampionshipRules = rules;
    SetText(m_Parts.nameLabel, SudokuUtilsPlayer::GetChampionshipNameFromRules(&rules));
    SetText(m_Parts.difficultyLabel, Localised(DifficultyTerm(champIdx)));
    if (m_Parts.coloredBg)
        m_Parts.coloredBg->SetColor(SudokuUtils::GetColorForChampionshipRules(&rules));
    SetupCommon(false);
}

// Relabels the card for an index without working out a state: SetupCommon is not called, so the
// visible state group stays as it is. The name comes from whatever rules the card already holds,
// the colour from the index itself.
void NewChampionshipEntry::Setup(int champIdx)
{
    Subscribe();
    m_Championship.reset();
    m_UpdateTimer = kUpdateInterval;
    m_ChampIdx = champIdx;
    const ChampionshipTypeRules* rules = m_ChampionshipRules ? &*m_ChampionshipRules : nullptr;
    SetText(m_Parts.nameLabel, SudokuUtilsPlayer::GetChampionshipNameFromRules(rules));
    SetText(m_Parts.difficultyLabel, Localised(DifficultyTerm(champIdx)));
    if (m_Parts.coloredBg)
        m_Parts.coloredBg->SetColor(SudokuUtils::GetColorForChampionshipIndex(champIdx));
}

// Only valid results are kept; empty or invalid ones clear the stored value. Its presence alone
// puts a card without a match into the season-over state, so call this before Setup for it to
// count in that pass.
void NewChampionshipEntry::SetUnseenSeasonResults(const std::optional<User::SeasonEndData>& results)
{
    if (results && results->IsValid())
        m_UnseenSeasonResults = results;
    else
        m_UnseenSeasonResults.reset();
}

void NewChampionshipEntry::ShowNoConnection(bool show)
{
    SetActive(m_Parts.noConnectionParent, show);
    SetActive(m_Parts.infoParent, !show);
    SetInteractable(m_Parts.enterButton, !show);
}

void NewChampionshipEntry::SetAsNew()
{
    SetActive(m_Parts.newLabel, true);
}

RectTransform* NewChampionshipEntry::enterButton() const
{
    return m_Parts.enterButton ? m_Parts.enterButton->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Builds a separate button with the look of the enter button under the given parent. It takes the
// real button's current size, or the theme's standard size when there is none. No click listener
// is added here.
GameObject* NewChampionshipEntry::BuildEnterButtonLookalike(GameObject* parent)
{
    if (!parent)
        return nullptr;
    Kit::Node look = Kit::Node(parent).Child("EnterButtonLookalike");
    Vec2 size = Theme::Size::Button;
    if (RectTransform* rt = enterButton())
        size = rt->rect().size();
    look.Place(Kit::Place::Centre, size)
        .ColourButton(Theme::ButtonColour::Red, "Championship Menu/Button/Enter");
    return look.object();
}

// The common end of the set-up paths and of server updates. It needs a match or rules. An
// exception thrown while the elements are filled becomes the card's error state instead of
// reaching the caller.
void NewChampionshipEntry::SetupCommon(bool refresh)
{
    if (!m_Championship && !m_ChampionshipRules)
    {
        M::LogError(kLogChannel, "Rules and Championship are null, should never happen!");
        return;
    }
    try
    {
        SetupElements(refresh);
    }
    catch (const std::exception& e)
    {
        ShowError(e.what());
    }
}

// The state elements are switched first, which turns off the other groups and shows the error
// panel, and then the text is filled in.
void NewChampionshipEntry::ShowError(const std::string& text)
{
    m_ChampionshipState = State::ERROR;
    SetStateElements();
    SetText(m_Parts.errorLabel, text);
}

// Works out the state from scratch, starting at NEW. With refresh set, the enter button is not
// enabled again, so an update that arrives during an entry flow leaves it disabled.
void NewChampionshipEntry::SetupElements(bool refresh)
{
    m_ChampionshipState = State::NEW;
    IMatchSystem* matches = Matches();
    if (matches && matches->ChampionshipsLoaded())
    {
        // Season over applies only to a card without a match, and only once the championships are
        // loaded. Either a closed season or unseen results are enough. A card with a running round
        // keeps showing that round.
        if (!m_Championship && m_ChampionshipRules && (matches->SeasonClosed() || m_UnseenSeasonResults))
        {
            m_ChampionshipState = State::SEASON_OVER;
            SetInteractable(m_Parts.seasonOverButton, m_UnseenSeasonResults.has_value());
        }
    }
    std::string typeName;
    if (m_Championship)
    {
        m_ChampionshipType = m_Championship->championshipType();
        typeName = m_Championship->championshipRules() ? m_Championship->championshipRules()->Type : "";
    }
    else if (m_ChampionshipRules)
    {
        m_ChampionshipType = m_ChampionshipRules->championshipType();
        typeName = m_ChampionshipRules->Type;
    }
    else
        m_ChampionshipType = ChampionshipType::COUNT;
    // COUNT stands for a type that was not recognised. A name that is neither empty nor "COUNT"
    // throws, and SetupCommon shows the message on the card; for example a Type of "Foo" that maps
    // to COUNT gives "Unknown championship type: Foo". An empty name or "COUNT" is only logged and
    // the set-up goes on.
    if (m_ChampionshipType == ChampionshipType::COUNT)
    {
        M::LogError(kLogChannel, "Unexpected championship type.");
        if (!typeName.empty() && typeName != "COUNT")
            throw std::runtime_error("Unknown championship type: " + typeName);
    }
    if (!refresh)
    {
        ToggleLoadingEnter(false);
        SetInteractable(m_Parts.enterButton, true);
    }
    if (m_Parts.seasonOverHighlight)
        m_Parts.seasonOverHighlight->Disable();
    // The two branches exclude each other: a season-over card fills only its own panel, while the
    // others get rules, multiplier and a state taken from the match. The state must be final
    // before SetStateElements below reads it.
    if (m_ChampionshipState == State::SEASON_OVER)
        UpdateSeasonOverDetails();
    else
    {
        SetRules();
        SetMultipliers();
        UpdateEntryStateFromChallenge();
    }
    SetStateElements();
}

// The finished cases are tested first, so a match that is completed, played to the end by this
// player, or expired never counts as ongoing. A player who is done while others still play is thus
// FINISHED, and SetFinishedObjects then shows the waiting part. Without a match the state stays
// NEW.
void NewChampionshipEntry::UpdateEntryStateFromChallenge()
{
    if (!m_Championship)
        return;
    auto mine = OwnData(*m_Championship);
    if (m_Championship->isCompleted())
        m_ChampionshipState = State::FINISHED;
    else if (mine && mine->GetGameStatus() == Game::Status::FINISHED)
        m_ChampionshipState = State::FINISHED;
    else if (m_Championship->expired())
        m_ChampionshipState = State::FINISHED;
    else if (m_ChampionshipState == State::NEW)
        m_ChampionshipState = State::ON_GOING;
}

void NewChampionshipEntry::SetRules()
{
    // Both icons are switched off first because the loop only ever switches them on. Rules without
    // hints, or with a disabled hint, therefore leave the icon off, even if the card showed other
    // rules before.
    SetInteractable(m_Parts.autonotesIconBtn, false);
    SetInteractable(m_Parts.secondChanceIconBtn, false);
    if (!m_ChampionshipRules || !m_ChampionshipRules->Hints)
        return;
    for (const auto& hint : *m_ChampionshipRules->Hints)
    {
        if (hint.IsType(Data::Hint::EHintType::AutoNotes) && hint.Enabled)
            SetInteractable(m_Parts.autonotesIconBtn, true);
        if (hint.IsType(Data::Hint::EHintType::SecondChance) && hint.Enabled)
            SetInteractable(m_Parts.secondChanceIconBtn, true);
    }
}

// A multiplier below 2 changes nothing for the player, so the badge is hidden; a value of 3 shows
// "x3".
void NewChampionshipEntry::SetMultipliers()
{
    // The badge reads the multiplier the round's end credits: the one stored
    // at the rules' id.
    const int index = m_ChampionshipRules ? static_cast<int>(m_ChampionshipRules->Id) : m_ChampIdx;
    const int m = SudokuUtilsPlayer::GetChampionshipMultiplier(index);
    SetActive(m_Parts.multiplierParent, m >= 2);
    if (m >= 2)
        SetText(m_Parts.multiplierLbl, "x" + std::to_string(m));
}

// Switches off the objects of all states, so that nothing from the previous one stays visible.
// Callers switch on what they need afterwards, never before.
void NewChampionshipEntry::ResetStateElements()
{
    SetActive(m_Parts.loadingSpinner, false);
    for (const auto* group : {&m_Parts.loadingStateElements, &m_Parts.newStateElements,
                              &m_Parts.ongoingStateElements, &m_Parts.finishedStateElements})
        for (GameObject* o : *group)
            SetActive(o, false);
    SetActive(m_Parts.seasonOverParent, false);
    SetActive(m_Parts.errorParent, false);
    // The season-over panel covers the card: its board button goes with it.
    if (m_Parts.leaderboardButton)
        m_Parts.leaderboardButton->gameObject()->SetActive(m_ChampionshipState != State::SEASON_OVER);
}

// Everything is switched off before the group is switched on, so an object listed in several
// groups ends up visible.
void NewChampionshipEntry::EnableGroup(const std::vector<GameObject*>& group)
{
    ResetStateElements();
    for (GameObject* o : group)
        SetActive(o, true);
    // The comparison is by address, so the finished group must be passed as the member itself; a
    // copy with the same content would skip this step. It runs after the loop because it hides
    // some of the objects just shown.
    if (&group == &m_Parts.finishedStateElements)
        SetFinishedObjects();
}

void NewChampionshipEntry::SetStateElements()
{
    switch (m_ChampionshipState)
    {
    case State::LOADING:
        EnableGroup(m_Parts.loadingStateElements);
        // Has to follow EnableGroup, which switches the spinner off along with the rest.
        SetActive(m_Parts.loadingSpinner, true);
        break;
    case State::NEW:
        SetText(m_Parts.scoreLabel, "0");
        SetText(m_Parts.puzzleTotalTime,
                Strings::Format(kTimeLimitFormat, m_ChampionshipRules ? m_ChampionshipRules->TimeLimit : 0));
        EnableGroup(m_Parts.newStateElements);
        break;
    case State::ON_GOING:
    {
        // Own data may be missing while the match exists, in which case the score shows 0.
        auto mine = m_Championship ? OwnData(*m_Championship) : nullptr;
        SetText(m_Parts.scoreLabel, std::to_string(mine ? mine->score() : 0));
        EnableGroup(m_Parts.ongoingStateElements);
        break;
    }
    case State::FINISHED:
        EnableGroup(m_Parts.finishedStateElements);
        break;
    case State::SEASON_OVER:
        ResetStateElements();
        SetActive(m_Parts.seasonOverParent, true);
        break;
    case State::ERROR:
        ResetStateElements();
        SetActive(m_Parts.errorParent, true);
        break;
    }
}

// Splits the finished state in two. While others still play, the waiting elements are shown with
// the count of finished players and the maximum, for example 3 and 10; once the match is
// completed, the results button takes their place.
void NewChampionshipEntry::SetFinishedObjects()
{
    if (!m_Championship)
        return;
    const auto& rules = m_Championship->championshipRules();
    SetText(m_Parts.waitingPlayersLabel,
            Strings::Format(Localised("Championship Menu/Text/WaitingPlayers"),
                            m_Championship->GetPlayerCountForStatus(Game::Status::FINISHED),
                            rules ? rules->MaxPlayers : 0));
    const bool completed = m_Championship->isCompleted();
    SetActive(m_Parts.waitingElements, !completed);
    if (m_Parts.seeResultsButton)
        m_Parts.seeResultsButton->gameObject()->SetActive(completed);
}

// Fills the season-over panel in one of two ways. While the season is closed the rewards are still
// being calculated and the button is off; otherwise the text offers the rewards and the button can
// be pressed.
void NewChampionshipEntry::UpdateSeasonOverDetails()
{
    const ChampionshipTypeRules* rules = m_ChampionshipRules ? &*m_ChampionshipRules : nullptr;
    SetText(m_Parts.seasonOverChampionshipNameLabel, SudokuUtilsPlayer::GetChampionshipNameFromRules(rules));
    IMatchSystem* matches = Matches();
    const bool closed = matches && matches->SeasonClosed();
    if (closed)
    {
        SetActive(m_Parts.loadingSpinner, true);
        SetText(m_Parts.seasonOverCollectRewardsLabel, Localised("Championship Menu/Text/Calculating"));
        SetInteractable(m_Parts.seasonOverButton, false);
    }
    else
    {
        SetActive(m_Parts.loadingSpinner, false);
        if (m_Parts.seasonOverHighlight)
            m_Parts.seasonOverHighlight->SetCanUpdate(true);
        SetText(m_Parts.seasonOverCollectRewardsLabel,
                Localised("Championship Menu/Text/CollectSeasonRewards"));
        SetInteractable(m_Parts.seasonOverButton, true);
    }
    // The season that ended is one behind the counter: with a counter of 12 the text names season
    // 11.
    SetText(m_Parts.seasonOverInfoLabel, Strings::Format(Localised("Championship Menu/Text/SeasonNumOver"),
                                                         (matches ? matches->SeasonCounter() : 0) - 1));
    // The label is hidden when the season is not closed and there are no unseen results, since
    // there is then nothing to calculate or collect.
    if (m_Parts.seasonOverCollectRewardsLabel)
        m_Parts.seasonOverCollectRewardsLabel->gameObject()->SetActive(closed || m_UnseenSeasonResults);
    const Color colour =
        SudokuUtils::GetColorForChampionshipIndex(rules ? static_cast<int>(rules->championshipType()) : 0);
    for (Image* image : m_Parts.seasonOverColoredTitleImages)
        if (image)
            image->SetColor(colour);
}

// ---- every frame ----

void NewChampionshipEntry::Update()
{
    // A completed match needs neither countdown nor polling. One that has only run out of time
    // goes on being polled, since it is not completed until the match data says so.
    if (!m_IsShowing || !m_Championship || m_Championship->isCompleted())
        return;
    m_UpdateTimer += static_cast<float>(Time::deltaTime());
    auto mine = OwnData(*m_Championship);
    const auto& rules = m_Championship->championshipRules();
    if (mine && rules)
    {
        // The end is the player's own start plus the limit, not a time shared by the round.
        // Started at 10:00 with a limit of 30, the card shows 18 minutes left at 10:12 and turns
        // FINISHED at 10:30. An expired match finishes at once, whatever time is left.
        const DateTime end = mine->startDate() + TimeSpan::FromMinutes(rules->TimeLimit);
        const TimeSpan left = end - Now();
        if (left.TotalSeconds() <= 0 || m_Championship->expired())
        {
            m_ChampionshipState = State::FINISHED;
            SetStateElements();
            // An empty span is printed so that the label stops at zero and does not show negative
            // time.
            SetText(m_Parts.timeLeft, SudokuUtils::PrettyPrintTimeSpan2(TimeSpan{}));
        }
        else
            SetText(m_Parts.timeLeft, SudokuUtils::PrettyPrintTimeSpan2(left));
    }
    else if (m_Championship->expired())
    {
        m_ChampionshipState = State::FINISHED;
        SetStateElements();
        SetText(m_Parts.timeLeft, SudokuUtils::PrettyPrintTimeSpan2(TimeSpan{}));
    }
    else if (rules)
        // Not started yet (no own entry before the first upload): the whole limit.
        SetText(m_Parts.timeLeft, SudokuUtils::PrettyPrintTimeSpan2(TimeSpan::FromMinutes(rules->TimeLimit)));
    if (m_UpdateTimer >= kUpdateInterval)
    {
        // Reset before the request, so the next one waits a full interval even if this one gets no
        // answer.
        m_UpdateTimer = 0;
        if (IMatchSystem* matches = Matches())
            matches->ChallengeInfoRequest(m_Championship, nullptr, -1);
    }
}

void NewChampionshipEntry::OnChampionshipUpdated(const std::shared_ptr<Challenge>& match)
{
    // Matches are compared by id, not by pointer, as the event can bring a new object for the same
    // round. Updates for other rounds are ignored.
    if (!m_IsShowing || !m_Championship || !match || match->id() != m_Championship->id())
        return;
    m_Championship = match;
    // Rules the card already has are kept when the update comes without any.
    if (match->championshipRules())
        m_ChampionshipRules = match->championshipRules();
    SetupCommon(true);
}

// Sets all the buttons that start a flow or leave the card, whatever the state. The season-over
// button is not among them; its own set-up controls it.
void NewChampionshipEntry::OnSetChampionshipEnterButton(const std::any& arg)
{
    const bool* on = std::any_cast<bool>(&arg);
    if (!on)
    {
        M::LogWarning(kLogChannel, "SetChampionshipEnterButton without a bool");
        return;
    }
    for (Button* b : {m_Parts.enterButton, m_Parts.waitingButton, m_Parts.seeResultsButton, m_Parts.resumeBtn,
                      m_Parts.leaderboardButton})
        SetInteractable(b, *on);
}

// The spinner is touched only while the TOP_RIGHT screen is current. On another screen both
// switching on and switching off are ignored.
void NewChampionshipEntry::ToggleLoadingEnter(bool on)
{
    MenuController* menus = MenuController::Instance();
    if (menus && menus->currentGameScreenID() == GameScreenID::TOP_RIGHT)
        SetActive(m_Parts.loadingSpinner, on);
}

// ---- flows ----

void NewChampionshipEntry::EnterGame()
{
    GamePtr game = m_Championship ? m_Championship->game() : nullptr;
    if (!game)
    {
        M::LogError(kLogChannel, "The round has no local game");
        return;
    }
    // The card does not start the game itself; it hands the match's local game to the listeners of
    // EnterGameMode.
    if (EventManager::HasInstance())
        EventManager::Instance().SendEvent(EventNames::EnterGameMode, game);
}

// Runs the checks that can refuse the entry before the buttons are disabled, so those early
// returns have nothing to undo. After that each path ends through stop or through the callbacks of
// the new-round flow.
void NewChampionshipEntry::OnEnterClicked()
{
    PressSound();
    if (!ConnectionManager::IsConnected())
    {
        NoConnectionMessage();
        return;
    }
    IMatchSystem* matches = Matches();
    if (matches && matches->ReachedActivePlayerMatchLimit())
    {
        if (PopupManager* popups = PopupManager::Instance())
            if (BasePopup* popup = popups->FindPopup(BasePopup::PopupType::MAX_ACTIVE_MATCHES))
                popup->Show({});
        return;
    }
    SendEnterButton(false);
    ToggleLoadingEnter(true);
    // Undoes the two lines above. Only the path that generates a puzzle leaves without it, because
    // OnPuzzleGenerated and OnMatchEntered take over that duty.
    auto stop = [this]
    {
        SendEnterButton(true);
        ToggleLoadingEnter(false);
    };
    switch (m_ChampionshipState)
    {
    case State::FINISHED:
        stop();
        M::LogWarning(kLogChannel, "Hey! Cant enter finished championships!");
        return;
    case State::ON_GOING:
        stop();
        EnterGame();
        return;
    case State::NEW:
        if (m_Championship)
        {
            stop();
            EnterGame();
            return;
        }
        if (!ConnectionManager::IsConnected() || !m_ChampionshipRules)
        {
            NoConnectionMessage();
            stop();
            return;
        }
        {
            Ref<NewChampionshipEntry> self(this);
            // The callback writes to this local by reference, so the flow relies on the generator
            // answering before the call returns.
            bool called = false;
            PuzzleGenerator::GeneratePuzzleForChampionship(
                *m_ChampionshipRules,
                [self, &called](int code, PuzzleGenerator::PuzzlePtr puzzle)
                {
                    called = true;
                    if (NewChampionshipEntry* card = self.get())
                        card->OnPuzzleGenerated(code, puzzle);
                });
            // A generator that gives no puzzle and no answer ends the flow
            // as a failure, so the tab does not stay frozen.
            if (!called)
                OnPuzzleGenerated(1, nullptr);
        }
        return;
    default:
        stop();
        return;
    }
}

// Second step of entering a new round. A non-zero code, a missing puzzle, match system or rules
// ends the flow and enables the buttons again. On success they stay disabled until OnMatchEntered
// has the answer.
void NewChampionshipEntry::OnPuzzleGenerated(int code, const std::shared_ptr<PuzzleData>& puzzle)
{
    IMatchSystem* matches = Matches();
    if (code != 0 || !puzzle || !matches || !m_ChampionshipRules)
    {
        M::LogError(kLogChannel, "Error when generating championship puzzle");
        SendEnterButton(true);
        ToggleLoadingEnter(false);
        return;
    }
    FindChampionshipParams params{ToJsonText(m_ChampionshipRules->ToJson()), *puzzle};
    Ref<NewChampionshipEntry> self(this);
    matches->CreateOrFindChampionshipMatch(params,
                                           [self](int c, const ChallengePtr& match)
                                           {
                                               if (NewChampionshipEntry* card = self.get())
                                                   card->OnMatchEntered(c, match);
                                           });
}

// Last step of entering a new round. The match is stored and the card set up before EnterGame,
// which reads the game from m_Championship and would otherwise find none.
void NewChampionshipEntry::OnMatchEntered(int code, const std::shared_ptr<Challenge>& match)
{
    if (code != 0 || !match)
    {
        M::LogError(kLogChannel, "Error when entering new championship");
        SendEnterButton(true);
        ToggleLoadingEnter(false);
        return;
    }
    m_Championship = match;
    m_Game = match->game();
    if (match->championshipRules())
        m_ChampionshipRules = match->championshipRules();
    SetupCommon(false);
    SendEnterButton(true);
    ToggleLoadingEnter(false);
    EnterGame();
    // Written only after a match was obtained, so failed attempts do not count as an entry.
    GamePlayerProfile::Instance()->SetLastChampionshipEnteredTime(Clock::UtcNowTicks());
}

void NewChampionshipEntry::OnSeeResultsClicked()
{
    PressSound();
    if (!ConnectionManager::IsConnected())
    {
        NoConnectionMessage();
        return;
    }
    if (!m_Championship)
        return;
    SendEnterButton(false);
    if (GamePtr game = m_Championship->game())
    {
        // The seen mark is set and saved before the popup is looked up, so it stands even if no
        // popup can be shown.
        game->SetSeenResults(true);
        if (Database* db = Database::Instance())
            db->UpdateGame(game);
    }
    PopupManager* popups = PopupManager::Instance();
    BasePopup* popup = popups ? popups->FindPopup(BasePopup::PopupType::ROUND_IS_OVER) : nullptr;
    if (!popup)
    {
        M::LogWarning(kLogChannel, "No round-over popup to show the results of " + m_Championship->id());
        SendEnterButton(true);
        return;
    }
    // The tab is enabled again when the popup closes.
    if (auto* roundOver = dynamic_cast<RoundIsOverPopup*>(popup))
        roundOver->OnDismissAction = [] { SendEnterButton(true); };
    popup->Show({std::any(m_Championship)});
    if (!dynamic_cast<RoundIsOverPopup*>(popup))
        SendEnterButton(true);
}

void NewChampionshipEntry::OnLeaderboardPressed(bool fromResults)
{
    OpenBoards(fromResults ? LeaderboardArgs::State::LEADERBOARD_FROM_RESULTS
                           : LeaderboardArgs::State::LEADERBOARD,
               m_Championship, static_cast<int>(LeaderboardArgs::EActiveTab::None), std::nullopt);
}

// Returns false only when there is no connection, so that OnSeasonOverPressed can stop there.
// Rules are optional: without them the arguments keep their default.
bool NewChampionshipEntry::OpenBoards(LeaderboardArgs::State state, const std::shared_ptr<Challenge>& match,
                                      int tab, std::optional<DateTime> period)
{
    PressSound();
    if (!ConnectionManager::IsConnected())
    {
        NoConnectionMessage();
        return false;
    }
    auto args = std::make_shared<LeaderboardArgs>();
    if (m_ChampionshipRules)
        args->championshipRules = *m_ChampionshipRules;
    args->champIdx = m_ChampIdx;
    args->state = state;
    args->championship = match;
    args->activeTab = tab;
    args->tablePeriod = period;
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::LEADERBOARD, args, true);
    return true;
}

// Opens the season board first, on the period of the unseen season if there is one, and only then
// reports the results as seen. Without a connection nothing is reported, so the results stay
// available for another press.
void NewChampionshipEntry::OnSeasonOverPressed()
{
    if (!OpenBoards(LeaderboardArgs::State::LEADERBOARD, nullptr,
                    static_cast<int>(LeaderboardArgs::EActiveTab::Season),
                    m_UnseenSeasonResults
                        ? ChilliConnectHelper::GetPeriodForSeason(m_UnseenSeasonResults->Season)
                        : std::nullopt))
        return;

    IServiceProvider* backend = AppController::CurrentBackend();
    if (!backend || !backend->MatchSystem() || !backend->IsAuthenticated() || !backend->AccountSystem() ||
        !m_ChampionshipRules)
        return;
    Ref<NewChampionshipEntry> self(this);
    // Copied because the answer may come after the card has changed its rules or gone away.
    const std::string type = m_ChampionshipRules->Type;
    backend->AccountSystem()->SeasonEndResultsSeenRequest(
        type,
        [self, type](int code, const Json*)
        {
            // On an error both the stored user data and the card's results are left alone, so the
            // rewards can still be offered later.
            if (code != 0)
            {
                M::LogError(kLogChannel, "Error when updating season results seen state");
                return;
            }
            Database* db = Database::Instance();
            if (std::shared_ptr<User> user = db ? db->GetUser() : nullptr)
            {
                // Only the first entry for this championship type is cleared, and the user is then
                // saved. This happens before the card is tested, so the record is updated even
                // when the card no longer exists.
                for (auto& entry : user->seasonEndData())
                    if (entry && entry->Championship == type)
                    {
                        entry.reset();
                        break;
                    }
                db->UpdateUser(user);
            }
            NewChampionshipEntry* card = self.get();
            if (!card)
                return;
            // Copied before the reset, because the popup still needs the results after the card
            // has given them up.
            std::optional<User::SeasonEndData> results = card->m_UnseenSeasonResults;
            card->m_UnseenSeasonResults.reset();
            if (PopupManager* popups = PopupManager::Instance())
                if (BasePopup* popup = popups->FindPopup(BasePopup::PopupType::SEASON_IS_OVER))
                    popup->Show({std::any(card->m_ChampionshipRules ? *card->m_ChampionshipRules
                                                                    : ChampionshipTypeRules{}),
                                 std::any(results)});
        });
}

// The flag goes down first, so Update and OnChampionshipUpdated return early from here on. The
// destructor's later Unsubscribe then finds nothing left to remove.
void NewChampionshipEntry::OnDestroy()
{
    m_IsShowing = false;
    Unsubscribe();
    m_Championship.reset();
    m_ChampionshipRules.reset();
}

// ---- the new badge ----

void NewChampionshipLabel::SetImages(Image* glow, Image* label)
{
    m_Glow = glow;
    m_NewLabel = label;
}

void NewChampionshipLabel::OnEnable()
{
    m_Playing = true;
    m_Time = 0;
    if (m_NewLabel)
    {
        // The scale is put back to 1 before it is stored as the base. Otherwise a badge disabled
        // in mid-pulse would take that size as its new base and drift with each enabling.
        m_NewLabel->transform()->SetLocalScale({1, 1, 1});
        m_StartScale = m_NewLabel->transform()->localScale();
    }
}

void NewChampionshipLabel::OnDisable()
{
    m_Playing = false;
}

void NewChampionshipLabel::Update()
{
    if (!m_Playing)
        return;
    const double dt = Time::deltaTime();
    m_Time += dt;
    if (m_NewLabel)
    {
        // A slow pulse of 2.5 percent either way: the sine runs from -1 to 1, so the scale moves
        // between 0.975 and 1.025, with a full cycle about every 3.14 seconds. The offset is added
        // to the stored base, not to the current scale, so it does not build up.
        const float s = static_cast<float>(std::sin(2 * m_Time) * 0.025);
        m_NewLabel->transform()->SetLocalScale({m_StartScale.x + s, m_StartScale.y + s, m_StartScale.z + s});
    }
    // Scaled by the frame time so the speed does not depend on the frame rate: a frame of 0.02
    // seconds turns the glow by 0.6.
    if (m_Glow)
        m_Glow->transform()->Rotate(static_cast<float>(30 * dt));
}

} // namespace Sudoku
