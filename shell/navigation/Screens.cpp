/*
 * Names screen ids for the log and ties the showing and hiding of a screen to the back-key event.
 * Show activates the object before SpecificShow runs and listens for the key only afterwards. The
 * base Hide merely stops listening; it does not deactivate the object.
 */
#include "shell/navigation/Screens.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"

namespace Sudoku
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;

std::string ToString(GameScreenID id)
{
    switch (id)
    {
    case GameScreenID::NONE:
        return "NONE";
    case GameScreenID::MAIN_MENU:
        return "MAIN_MENU";
    case GameScreenID::SETTINGS:
        return "SETTINGS";
    case GameScreenID::PROFILE:
        return "PROFILE";
    case GameScreenID::TOP_RIGHT:
        return "TOP_RIGHT";
    case GameScreenID::LEADERBOARD:
        return "LEADERBOARD";
    case GameScreenID::FRIENDS_SCREEN:
        return "FRIENDS_SCREEN";
    case GameScreenID::MATCH_SCREEN:
        return "MATCH_SCREEN";
    case GameScreenID::EDIT_PROFILE_SCREEN:
        return "EDIT_PROFILE_SCREEN";
    case GameScreenID::BOARD:
        return "BOARD";
    case GameScreenID::SCHOOL:
        return "SCHOOL";
    }
    // Reached only by values outside the enum: 42 gives "42", while -1 is NONE and has its own
    // case above.
    return std::to_string(static_cast<int>(id));
}

void BaseScreen::Awake()
{
    TakePanel();
}

void BaseScreen::TakePanel()
{
    // A panel that is already set wins over the first child. Without children the panel stays
    // null, and the next Show tries again.
    if (!m_Panel && gameObject()->childCount() > 0)
        m_Panel = gameObject()->GetChild(0);
}

void BaseScreen::Show(const ScreenArgsPtr& args)
{
    TakePanel();
    gameObject()->SetActive(true);
    SpecificShow(args);
    const EventListener back = EventListener::Bind(this, &BaseScreen::OnBackButton);
    // The freshly bound listener stands for the same object and method as the one from an earlier
    // Show, which is how that one is found and removed.
    EventManager::Instance().UnregisterListener(EventNames::BackButtonPressed, back);
    EventManager::Instance().RegisterListener(EventNames::BackButtonPressed, back);
}

void BaseScreen::Hide()
{
    EventManager::Instance().UnregisterListener(EventNames::BackButtonPressed,
                                                EventListener::Bind(this, &BaseScreen::OnBackButton));
}

} // namespace Sudoku
