/*
 * Runs debug actions on the player, the popups and the notifications, and registers them under
 * module "Sudoku" so they can be called by name. Each action looks up the singleton it needs when
 * it is called and does nothing if that is missing. GiveDiceRoll changes the player and hands it
 * back to the database, while the others show something or cancel notifications.
 */
#include "diagnostics/RemoteCommands.h"

#include "data/ChallengeRules.h"
#include "data/Database.h"
#include "data/User.h"
#include "diagnostics/DebugFunctions.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "foundation/PushNotificationController.h"
#include "shell/feedback/AppFeedbackManager.h"
#include "shell/popups/Popups.h"

#include <any>
#include <limits>

namespace Sudoku::DebugFunctions
{

using Zel::Debugging::M;

void GiveDiceRoll(std::int32_t numDiceRolls)
{
    if (numDiceRolls <= 0)
    {
        M::LogWarning(kLogChannel, "Invalid number of rolls");
        return;
    }
    Database* database = Database::Instance();
    Database::UserPtr user = database ? database->GetUser() : nullptr;
    if (!user)
        return;
    // The pointer is null for a player without a board block, so a block is set first and the
    // pointer fetched again below.
    if (!user->landoraBoardData())
        user->SetLandoraBoardData(User::LandoraBoardData{});
    User::LandoraBoardData* board = user->landoraBoardData();
    // Compares with the room left, because the sum itself could overflow. The count is positive
    // here, so the subtraction stays in range: for a count of 5, a board at 2,147,483,642 passes
    // and one at 2,147,483,643 is refused.
    if (board->diceRolls() > std::numeric_limits<std::int32_t>::max() - numDiceRolls)
    {
        M::LogWarning(kLogChannel, "Invalid number of rolls");
        return;
    }
    board->SetDiceRolls(board->diceRolls() + numDiceRolls);
    database->UpdateUser(user);
}

void RTA()
{
    if (AppFeedbackManager* feedback = AppFeedbackManager::Instance())
        feedback->CheckPopupShow(nullptr, true);
}

void BugFixer()
{
    if (auto* boxes = Zel::UI::MessageBoxController::Instance())
        boxes->ShowMessageBox("Generic", "Fix all bugs?", "BUG FIXER", true);
}

void SeasonOver()
{
    PopupManager* popups = PopupManager::Instance();
    BasePopup* popup = popups ? popups->FindPopup(BasePopup::PopupType::SEASON_IS_OVER) : nullptr;
    if (!popup)
        return;
    ChampionshipTypeRules rules;
    rules.Id = 1;
    rules.Type = "BROWN";
    User::SeasonEndData data;
    data.Reward = 20;
    data.Season = 30;
    data.Rank = 1;
    data.Points = 40;
    // Arguments go by position, rules first, and std::any gives them back only when cast to
    // exactly these types. The wrappers hold copies of the locals.
    popup->Show({std::any(rules), std::any(data)});
}

void ClearNotifications()
{
    if (auto* push = Zel::PushNotifications::PushNotificationController::Instance())
        push->CancelAllLocalNotifications();
}

void RegisterRemoteCommands()
{
    using Zel::Debugging::DebugFunctionRegistry;
    using Zel::Debugging::DebugMarker;
    static bool s_Registered = false;
    // RemoteCommandSystem::Execute runs every registered command that matches, so a second entry
    // could turn a request for 5 rolls into 10.
    if (s_Registered)
        return;
    s_Registered = true;
    DebugFunctionRegistry::Register("Sudoku", "GiveDiceRoll", "Adds dice rolls to the local player.",
                                    {{"numDiceRolls", "5"}}, &GiveDiceRoll, DebugMarker::RemoteCommand);
    DebugFunctionRegistry::Register("Sudoku", "RTA", "Shows the rate-the-app prompt at once.", {}, &RTA,
                                    DebugMarker::RemoteCommand);
    DebugFunctionRegistry::Register("Sudoku", "BugFixer", "Shows a joke message box.", {}, &BugFixer,
                                    DebugMarker::RemoteCommand);
    DebugFunctionRegistry::Register("Sudoku", "SeasonOver",
                                    "Shows the season-is-over popup with sample data.", {}, &SeasonOver,
                                    DebugMarker::RemoteCommand);
    DebugFunctionRegistry::Register("Sudoku", "ClearNotifications", "Cancels every scheduled notification.",
                                    {}, &ClearNotifications, DebugMarker::RemoteCommand);
}

} // namespace Sudoku::DebugFunctions
