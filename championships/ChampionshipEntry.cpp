/*
 * Fills one card from a match or from bare rules and reacts to its buttons. Both public data
 * overloads of Setup store their source, subscribe through Listen and call SetupCommon, which
 * derives the state and hands it to the three-argument Setup for drawing. Later changes to the
 * shown match come in through the database's ChallengeUpdated event and repeat the same path as a
 * refresh. The enter and leaderboard buttons are switched by a broadcast event, so a press on one
 * card reaches each listening card. SetParts has to come before Setup, because drawing skips
 * widgets that are still null.
 */
#include "championships/ChampionshipEntry.h"

#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "foundation/SudokuUtils.h"
#include "platform/core/Engine.h"
#include "platform/services/Json.h"
#include "platform/services/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/ConnectionManager.h"
#include "shell/navigation/LeaderboardArgs.h"
#include "shell/navigation/MenuController.h"

#include <algorithm>

namespace Sudoku
{

using namespace Platform;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace
{
constexpr const char* kStyleAsset = "Championships/ChampionshipStyle";

// Broadcasts the wanted button state to the listening cards, this one included;
// OnSetChampionshipEnterButton receives it. The payload must stay a plain bool, since the receiver
// ignores other types.
void SendEnterButton(bool on)
{
    if (EventManager::HasInstance())
        EventManager::Instance().SendEvent(EventNames::SetChampionshipEnterButton, on);
}

std::string TierName(ChampionshipEntry::Type type)
{
    switch (type)
    {
    case ChampionshipEntry::Type::GOLD:
        return "GOLD";
    case ChampionshipEntry::Type::SILVER:
        return "SILVER";
    case ChampionshipEntry::Type::BRONZE:
        return "BRONZE";
    }
    // Reached only by a value outside the enum, for example one cast from an int; it then counts
    // as the lowest tier.
    return "BRONZE";
}

std::string VariationName(ChampionshipEntry::Variation v)
{
    // The order must follow the Variation enum, because the value is used as the index: FULL_HOUSE
    // is 7 and gives "FULL HOUSE". A new variation needs a name here and a higher bound below.
    static const char* const kNames[] = {"STANDARD", "ELITE", "FRANTIC", "BULLETPROOF",
                                         "STRATEGY", "MINI",  "ROYALE",  "FULL HOUSE"};
    const int i = static_cast<int>(v);
    // An out-of-range value gives an empty label instead of reading past the table.
    return i >= 0 && i < 8 ? kNames[i] : "";
}
} // namespace

// Fills the built-in paths first and then lays the asset over them, so a key missing from one tier
// keeps that tier's default. The asset is taken only when "styles" is an array of exactly three;
// otherwise a warning is logged and the defaults are returned untouched.
ChampionshipStyle ChampionshipStyle::Load()
{
    ChampionshipStyle style;
    // In the order of ChampionshipEntry::Type, which indexes the finished array. For i = 0 the
    // paths are "UI/Icons/TrophyGold" and "UI/Championships/Legacy/BadgeGold".
    const char* const tiers[] = {"Gold", "Silver", "Bronze"};
    for (int i = 0; i < 3; ++i)
    {
        const std::string trophy = std::string("UI/Icons/Trophy") + tiers[i];
        const std::string badge = std::string("UI/Championships/Legacy/Badge") + tiers[i];
        // Big and small sprites share one path by default; the asset can tell them apart.
        style.styles[i] = {trophy, trophy, badge, badge};
    }
    const std::optional<Json> json = Resources::LoadJson(kStyleAsset);
    // The pointer looks into json, so json has to live until the loop below has finished.
    const Json* list = json && json->is_object() && json->contains("styles") ? &(*json)["styles"] : nullptr;
    if (!list || !list->is_array() || list->size() != 3)
    {
        M::LogWarning(ChampionshipEntry::kLogChannel,
                      "No usable championship style; the built-in tiers are used");
        return style;
    }
    for (std::size_t i = 0; i < 3; ++i)
    {
        const Json& s = (*list)[i];
        auto& out = style.styles[i];
        // The current value is passed as the fallback, which is what keeps the built-in path for
        // an absent key.
        out.m_BigTrophy = JsonGetString(s, "bigTrophy", out.m_BigTrophy);
        out.m_SmallTrophy = JsonGetString(s, "smallTrophy", out.m_SmallTrophy);
        out.m_BigBadge = JsonGetString(s, "bigBadge", out.m_BigBadge);
        out.m_SmallBadge = JsonGetString(s, "smallBadge", out.m_SmallBadge);
    }
    return style;
}

// Covers a card that goes away without OnDestroy having run. After OnDestroy this call finds both
// subscriptions already released and does nothing.
ChampionshipEntry::~ChampionshipEntry()
{
    Listen(false);
}

// Stores the widgets and connects the buttons. It adds listeners and removes none, so call it once
// per card; a second call with the same buttons would make one click run its handler twice.
void ChampionshipEntry::SetParts(Parts parts)
{
    m_Parts = std::move(parts);
    // The listeners hold a Ref rather than this, so a click that arrives after the card is gone
    // finds null and is dropped.
    Ref<ChampionshipEntry> self(this);
    auto bind = [&self](Button* b, void (ChampionshipEntry::*fn)())
    {
        if (b)
            b->onClick().AddListener(
                [self, fn]
                {
                    if (ChampionshipEntry* e = self.get())
                        (e->*fn)();
                });
    };
    bind(m_Parts.enterButton, &ChampionshipEntry::OnEnterClicked);
    bind(m_Parts.leaderboardButton, &ChampionshipEntry::OpenLeaderboard);
    // The results button opens the same leaderboard screen; the arguments built there carry the
    // match, finished or not.
    bind(m_Parts.seeResultsButton, &ChampionshipEntry::OpenLeaderboard);
}

// Takes or releases two independent subscriptions, each with its own guard: a non-zero
// m_ChallengeUpdatedId for the database event and m_Listening for the button event. Repeated calls
// with the same value therefore add nothing twice. If the database or the event manager was absent
// the first time, the next Setup tries that one again.
void ChampionshipEntry::Listen(bool on)
{
    if (on && !m_ChallengeUpdatedId)
        if (Database* db = Database::Instance())
        {
            Ref<ChampionshipEntry> self(this);
            m_ChallengeUpdatedId = db->ChallengeUpdated.Add(
                [self](const std::shared_ptr<Challenge>& match)
                {
                    ChampionshipEntry* e = self.get();
                    // Updates arrive for other matches too, so only one with the shown match's id
                    // is taken, and none after OnDestroy has cleared m_IsShowing.
                    if (e && e->m_IsShowing && e->m_Championship && match &&
                        match->id() == e->m_Championship->id())
                    {
                        // Matched by id, the update may be a different object, so the card swaps
                        // its pointer before redrawing. The rules stored by Setup stay as they
                        // were.
                        e->m_Championship = match;
                        e->SetupCommon(true);
                    }
                });
        }
    if (!on && m_ChallengeUpdatedId)
    {
        if (Database* db = Database::Instance())
            db->ChallengeUpdated.Remove(m_ChallengeUpdatedId);
        // Cleared even when the database is already gone, so that a later Listen(true) can
        // subscribe again.
        m_ChallengeUpdatedId = 0;
    }
    if (on != m_Listening && EventManager::HasInstance())
    {
        auto listener =
            Zel::Core::EventListener::Bind(this, &ChampionshipEntry::OnSetChampionshipEnterButton);
        if (on)
            EventManager::Instance().RegisterListener(EventNames::SetChampionshipEnterButton, listener);
        else
            EventManager::Instance().UnregisterListener(EventNames::SetChampionshipEnterButton, listener);
        m_Listening = on;
    }
}

// Shows an existing match, with the rules taken from the match itself. A null match also leaves
// the rules empty, which SetupCommon logs as an error before drawing a NEW card.
void ChampionshipEntry::Setup(const std::shared_ptr<Challenge>& match)
{
    m_IsShowing = true;
    Listen(true);
    m_UpdateTimer = 60;
    m_Championship = match;
    m_ChampionshipRules = match ? match->championshipRules() : std::nullopt;
    SetupCommon(false);
}

// Shows a championship that has no match yet. Dropping the old match matters on a reused card:
// without it the state would be derived from the former match and the button would read "Resume".
void ChampionshipEntry::Setup(const ChampionshipTypeRules& rules)
{
    m_IsShowing = true;
    Listen(true);
    m_UpdateTimer = 60;
    m_Championship.reset();
    m_ChampionshipRules = rules;
    SetupCommon(false);
}

// Derives the state from the match and redraws. With refresh set, the spinner and the enter button
// are left alone, so an update that arrives while an enter is pending does not enable the button
// early.
void ChampionshipEntry::SetupCommon(bool refresh)
{
    if (!refresh)
    {
        ToggleLoadingEnter(false);
        if (m_Parts.enterButton)
            m_Parts.enterButton->SetInteractable(true);
    }
    if (!m_Championship && !m_ChampionshipRules)
        M::LogError(kLogChannel, "Rules and Championship are null, should never happen!");
    State state = State::NEW;
    // A completed match is FINISHED whatever the player did. An open match is ON_GOING once the
    // player's own game has finished. The rest stays NEW: no match, no data for this player, or a
    // game still to be played, which the button shows as "Resume".
    if (m_Championship)
    {
        const std::string& me = GamePlayerProfile::Instance()->userId();
        auto mine = m_Championship->GetPlayerData(me);
        if (m_Championship->isCompleted())
            state = State::FINISHED;
        else if (mine && mine->GetGameStatus() == Game::Status::FINISHED)
            state = State::ON_GOING;
    }
    // Cards set up from a match or rules use this fixed pair, so they read "BRONZE CHAMPIONSHIP"
    // with the variation "ELITE". Other tiers come only through a direct call of the
    // three-argument Setup.
    Setup(state, Variation::ELITE, Type::BRONZE);
}

// The three fields are stored before drawing because both element methods read them;
// SetTypeElements also needs the state, to blank the variation label while loading.
void ChampionshipEntry::Setup(State state, Variation variation, Type type)
{
    m_ChampionshipState = state;
    m_ChampionshipType = type;
    m_ChampionshipVariation = variation;
    SetStateElements();
    SetTypeElements();
}

std::string ChampionshipEntry::TypeText(Type type, Variation variation)
{
    // Compares enum values, so the order of Variation matters: BULLETPROOF (3) is at or above
    // FRANTIC (2) and gives "GOLD EXTRA CHAMPIONSHIP", while ELITE (1) gives "GOLD CHAMPIONSHIP".
    return TierName(type) +
           (static_cast<int>(variation) >= static_cast<int>(Variation::FRANTIC) ? " EXTRA" : "") +
           " CHAMPIONSHIP";
}

// Shows the widget group of the current state and fills its texts. Missing single widgets are
// skipped, but the objects listed in the groups must not be null.
void ChampionshipEntry::SetStateElements()
{
    auto enable = [this](const std::vector<GameObject*>& group)
    {
        // Compares addresses to see whether the loading group itself was passed, so callers must
        // hand over the member and not a copy.
        if (&group == &m_Parts.loadingStateElements && m_Parts.loadingSpinner)
            m_Parts.loadingSpinner->SetActive(false);
        // All four groups go off before the chosen one goes on, so an object that belongs to two
        // groups still ends up visible.
        for (const auto* g : {&m_Parts.loadingStateElements, &m_Parts.newStateElements,
                              &m_Parts.ongoingStateElements, &m_Parts.finishedStateElements})
            for (GameObject* o : *g)
                o->SetActive(false);
        for (GameObject* o : group)
            o->SetActive(true);
    };
    const int maxPlayers = m_ChampionshipRules ? m_ChampionshipRules->MaxPlayers : 0;
    switch (m_ChampionshipState)
    {
    case State::LOADING:
        enable(m_Parts.loadingStateElements);
        // Has to follow enable, which switches the spinner off for this group.
        if (m_Parts.loadingSpinner)
            m_Parts.loadingSpinner->SetActive(true);
        break;
    case State::NEW:
        enable(m_Parts.newStateElements);
        if (m_Parts.challengeDifficultyLabel)
            m_Parts.challengeDifficultyLabel->SetText("");
        // The rules' time limit is in minutes.
        if (m_Parts.duration)
            m_Parts.duration->SetText(
                std::to_string(m_ChampionshipRules ? m_ChampionshipRules->TimeLimit : 0) + "min");
        if (m_Parts.numPlayers)
            m_Parts.numPlayers->SetText(std::to_string(maxPlayers));
        if (m_Parts.enterButtonLabel)
            m_Parts.enterButtonLabel->SetText(m_Championship ? "Resume" : "Enter");
        // The icon goes with entering anew, so it is hidden when the button resumes an existing
        // match.
        if (m_Parts.enterButtonIconContainer)
            m_Parts.enterButtonIconContainer->SetActive(!m_Championship);
        break;
    case State::ON_GOING:
    {
        enable(m_Parts.ongoingStateElements);
        int count = 0;
        std::string waiting;
        if (m_Championship)
        {
            const std::string& me = GamePlayerProfile::Instance()->userId();
            auto mine = m_Championship->GetPlayerData(me);
            if (m_Parts.score)
                m_Parts.score->SetText(std::to_string(mine ? mine->score() : 0));
            count = m_Championship->totalPlayerCount();
            // The count has two meanings. With 4 places and 3 players it shows "3 / 4" and waits
            // for players; once all 4 have joined it counts finished games instead, so 2 finished
            // shows "2 / 4" and waits for scores.
            if (count < maxPlayers)
                waiting = "Waiting for players...";
            else
            {
                count = m_Championship->GetPlayerCountForStatus(Game::Status::FINISHED);
                waiting = "Waiting for scores...";
            }
        }
        if (m_Parts.playerSlots)
            m_Parts.playerSlots->SetText(std::to_string(count) + " / " + std::to_string(maxPlayers));
        if (m_Parts.ongoingWaitingLabel)
            m_Parts.ongoingWaitingLabel->SetText(waiting);
        if (m_Parts.slider)
        {
            // The maximum is set first so that the value is applied against this match's range and
            // not that of an earlier one.
            m_Parts.slider->SetMaxValue(static_cast<float>(maxPlayers));
            m_Parts.slider->SetValueWithoutNotify(static_cast<float>(count));
        }
        break;
    }
    case State::FINISHED:
        enable(m_Parts.finishedStateElements);
        break;
    }
}

void ChampionshipEntry::SetTypeElements()
{
    if (m_Parts.typeLabel)
        m_Parts.typeLabel->SetText(TypeText(m_ChampionshipType, m_ChampionshipVariation));
    if (m_Parts.variationLabel)
        m_Parts.variationLabel->SetText(
            m_ChampionshipState == State::LOADING ? "" : VariationName(m_ChampionshipVariation));
    // The type is used as an index without a check, so it must be one of the three enum values.
    const auto& style = m_Styles.styles[static_cast<std::size_t>(m_ChampionshipType)];
    if (m_Parts.bigTrophy)
        m_Parts.bigTrophy->SetSpriteByPath(style.m_BigTrophy);
    for (std::size_t i = 0; i < 3; ++i)
        if (Image* icon = m_Parts.placementsIcons[i])
            icon->SetSpriteByPath(i == 0 ? style.m_SmallTrophy : style.m_SmallBadge);
    // Without rules the reward texts keep what they showed before. A reward of 0 is written as
    // "-".
    if (m_ChampionshipRules)
        for (int place = 0; place < 3; ++place)
            if (Text* reward = m_Parts.koinRewards[place])
            {
                const int value = Global::Championship::GetRewardForPlace(place, &*m_ChampionshipRules);
                reward->SetText(value == 0 ? "-" : std::to_string(value));
            }
}

// Swaps the costs for the spinner while an enter is pending and back again. It acts only while
// TOP_RIGHT is the current screen; on another screen, or without a menu controller, both objects
// keep their state.
void ChampionshipEntry::ToggleLoadingEnter(bool on)
{
    MenuController* menus = MenuController::Instance();
    if (!menus || menus->currentGameScreenID() != GameScreenID::TOP_RIGHT)
        return;
    if (m_Parts.loadingSpinner)
        m_Parts.loadingSpinner->SetActive(on);
    if (m_Parts.costsContainer)
        m_Parts.costsContainer->SetActive(!on);
}

// Ends an enter attempt by undoing the two steps that OnEnterClicked starts with. The event
// enables the buttons on the other listening cards as well.
void ChampionshipEntry::Stop()
{
    SendEnterButton(true);
    ToggleLoadingEnter(false);
}

// Locks the buttons and shows the spinner first, so a second tap cannot start another enter. Each
// way out must therefore pass through Stop, or the buttons would stay disabled.
void ChampionshipEntry::OnEnterClicked()
{
    SendEnterButton(false);
    ToggleLoadingEnter(true);
    if (m_ChampionshipState != State::NEW)
    {
        Stop();
        return;
    }
    if (m_Championship)
    {
        // The buttons are released before EnterGameMode is sent, so its handlers run with the card
        // already back to normal. A match without a game sends nothing.
        Stop();
        if (GamePtr game = m_Championship->game(); game && EventManager::HasInstance())
            EventManager::Instance().SendEvent(EventNames::EnterGameMode, game);
        return;
    }
    // The message box does not end the method; the offline path also runs on to the final Stop.
    if (!ConnectionManager::IsConnected())
        if (auto* boxes = Zel::UI::MessageBoxController::Instance())
            boxes->ShowMessageBox("Generic", SudokuUtils::GetLocalization("Popups/Text/InternetRequired"),
                                  "");
    // A legacy card joins no round: the tab is enabled again.
    M::Log(kLogChannel, "A legacy championship card starts no round");
    Stop();
}

void ChampionshipEntry::OpenLeaderboard()
{
    // Without rules a default-constructed set is passed, and the match may be null, as on a card
    // that shows rules only.
    auto args = std::make_shared<LeaderboardArgs>(
        LeaderboardArgs::ForMatch(m_ChampionshipRules.value_or(ChampionshipTypeRules{}), m_Championship,
                                  LeaderboardArgs::State::LEADERBOARD));
    if (MenuController* menus = MenuController::Instance())
        menus->GoToGameScreen(GameScreenID::LEADERBOARD, args, true);
}

// Looks the label up by name among the children, so renaming it in the template would silently
// turn this into a no-op.
void ChampionshipEntry::SetAsNew()
{
    if (GameObject* label = gameObject()->FindChild("NewChampionshipLabel"))
        label->SetActive(true);
}

void ChampionshipEntry::OnSetChampionshipEnterButton(const std::any& arg)
{
    // The pointer form of any_cast returns null for another type instead of throwing, so a foreign
    // payload is ignored.
    const bool* on = std::any_cast<bool>(&arg);
    if (!on)
        return;
    // The results button is left out and stays usable while an enter is pending.
    for (Button* b : {m_Parts.enterButton, m_Parts.leaderboardButton})
        if (b)
            b->SetInteractable(*on);
}

void ChampionshipEntry::Update()
{
    // An open match on show skips this block; the others leave here after the shine of a FINISHED
    // card has been moved.
    if (!m_IsShowing || !m_Championship || m_Championship->isCompleted())
    {
        if (m_ChampionshipState == State::FINISHED && m_Parts.resultsButtonShine && m_Parts.seeResultsButton)
        {
            const float width = static_cast<float>(Screen::width());
            Transform* shine = m_Parts.resultsButtonShine->transform();
            Vec3 p = shine->position();
            // The shine crosses one screen width per second. On a 1080 wide screen it jumps back
            // 4320 once it is more than 1080 right of the button, landing about 3240 to the left,
            // so the sweep repeats about every four seconds.
            p.x += width * static_cast<float>(Time::deltaTime());
            if (p.x - m_Parts.seeResultsButton->transform()->position().x > width)
                p.x -= 4 * width;
            shine->SetPosition(p);
        }
        return;
    }
    m_UpdateTimer += static_cast<float>(Time::deltaTime());
    if (m_UpdateTimer >= 60)
        m_UpdateTimer = 0;
}

// Clears m_IsShowing and unsubscribes before letting go of the match, so no update can bring the
// card back to life. The shared pointer is released here because the component object itself may
// live on for a while.
void ChampionshipEntry::OnDestroy()
{
    m_IsShowing = false;
    Listen(false);
    m_Championship.reset();
    m_ChampionshipRules.reset();
}

} // namespace Sudoku
