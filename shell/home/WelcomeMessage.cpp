/*
 * Decides whether a new player sees the greeting and keeps the daily quest shown whenever the
 * greeting is not. Screen changes, challenge updates and the start all lead to one visibility
 * check, which either displays the panel or hides it; the button and a social login dismiss it
 * without a check. The stored "shown" flag is set on display, so any later check that finds the
 * profile takes the hiding branch.
 */
#include "shell/home/WelcomeMessage.h"

#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "online/FacebookController.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/navigation/MenuController.h"

namespace Sudoku
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

void WelcomeMessage::Awake()
{
    if (!EventManager::HasInstance())
    {
        M::LogWarning(kLogChannel, "Created before the event bus: screen changes are not seen");
        return;
    }
    // Set only once the bus is known to exist, so that Unlisten removes just what was registered
    // here.
    m_Listening = true;
    auto& bus = EventManager::Instance();
    bus.RegisterListener(EventNames::GameScreenChanged,
                         EventListener::Bind(this, &WelcomeMessage::OnGameScreenChanged));
    bus.RegisterListener(EventNames::FinishedUpdatingChallenges,
                         EventListener::Bind(this, &WelcomeMessage::OnChallengesUpdated));
}

void WelcomeMessage::Start()
{
    // The screen shown now was announced before this panel listened: its
    // repeated announcement is not a change.
    if (MenuController* menus = MenuController::Instance())
        if (menus->currentGameScreenID() != GameScreenID::NONE)
            m_LastScreen = menus->currentGameScreenID();
    // Tested again rather than relying on Awake: the bus may have appeared since. The separate
    // flag covers a panel destroyed after Awake but before Start, when only the first two
    // listeners exist.
    if (EventManager::HasInstance())
    {
        m_ListeningFB = true;
        EventManager::Instance().RegisterListener(EventNames::FBConnected,
                                                  EventListener::Bind(this, &WelcomeMessage::OnFBConnected));
    }
    // A screen announced after the panel woke has been checked already: a
    // second check now would hide the message it has just displayed.
    if (!m_Checked)
        CheckVisibility();
}

void WelcomeMessage::Unlisten()
{
    if (!EventManager::HasInstance())
        return;
    // Each Bind repeats the object and method used at registration. Clearing both flags at the end
    // makes a second call do nothing.
    auto& bus = EventManager::Instance();
    if (m_Listening)
    {
        bus.UnregisterListener(EventNames::GameScreenChanged,
                               EventListener::Bind(this, &WelcomeMessage::OnGameScreenChanged));
        bus.UnregisterListener(EventNames::FinishedUpdatingChallenges,
                               EventListener::Bind(this, &WelcomeMessage::OnChallengesUpdated));
    }
    if (m_ListeningFB)
        bus.UnregisterListener(EventNames::FBConnected,
                               EventListener::Bind(this, &WelcomeMessage::OnFBConnected));
    m_Listening = m_ListeningFB = false;
}

void WelcomeMessage::OnDestroy()
{
    Unlisten();
}

void WelcomeMessage::OnGameScreenChanged(const std::any& arg)
{
    // The pointer form of any_cast gives null for an empty or differently typed argument instead
    // of throwing. Such an event still leads to a check, but leaves the remembered screen as it
    // was.
    if (const auto* id = std::any_cast<GameScreenID>(&arg))
    {
        // An empty optional equals no screen, so the first announcement passes unless Start has
        // already filled in the current screen.
        if (m_LastScreen == *id)
            return;
        m_LastScreen = *id;
    }
    CheckVisibility();
}

void WelcomeMessage::CheckVisibility()
{
    // Leaves m_Checked false, so a check that came too early does not stop Start from trying
    // again.
    if (!GamePlayerProfile::HasInstance())
        return;
    m_Checked = true;
    Database* db = Database::Instance();
    // A missing database counts as having no games, so the greeting can still appear.
    bool noGames = !db || db->sortedGames().empty();
    if (noGames && !GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kWelcomeMessageShown, false))
    {
        Display();
        return;
    }
    if (EventManager::HasInstance())
        EventManager::Instance().SendEvent(EventNames::ToggleDailyQuest, true);
    gameObject()->SetActive(false);
}

void WelcomeMessage::Display()
{
    gameObject()->SetActive(true);
    // Needs the profile to exist; CheckVisibility, the one caller, has made sure of it.
    GamePlayerProfile::Instance()->SetBool(GamePlayerProfile::kWelcomeMessageShown, true);
    if (EventManager::HasInstance())
        EventManager::Instance().SendEvent(EventNames::ToggleDailyQuest, false);
}

void WelcomeMessage::Dismiss()
{
    // The flag is stored here too because a dismissal can come before any display, for instance
    // when FBConnected arrives first. Repeating it is harmless: after a login from the button,
    // FBConnected runs this a second time with the same values.
    if (GamePlayerProfile::HasInstance())
        GamePlayerProfile::Instance()->SetBool(GamePlayerProfile::kWelcomeMessageShown, true);
    gameObject()->SetActive(false);
    if (EventManager::HasInstance())
        EventManager::Instance().SendEvent(EventNames::ToggleDailyQuest, true);
}

void WelcomeMessage::OnFBButton()
{
    ConnectionManager* connection = ConnectionManager::Find();
    if (connection && connection->connected())
    {
        if (FacebookController* fb = AppController::CurrentSocial())
            fb->Login();
        else
            M::LogWarning(kLogChannel, "No social login available");
    }
    else if (connection)
        connection->LostConnectionPopup();
    else
        M::LogWarning(kLogChannel, "No connectivity monitor: the lost-connection box cannot be shown");
    // Runs without waiting for the login's result, so a failed or cancelled login does not bring
    // the greeting back.
    Dismiss();
}

} // namespace Sudoku
