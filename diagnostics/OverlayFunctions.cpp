#include "diagnostics/OverlayFunctions.h"

#include "data/ChallengeRules.h"
#include "data/Database.h"
#include "data/User.h"
#include "diagnostics/DebugFunctions.h"
#include "diagnostics/DebugOverlay.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "shell/feedback/AppFeedbackManager.h"
#include "shell/popups/Popups.h"

#include <any>
#include <limits>

namespace Sudoku::DebugFunctions
{

using Zel::Debugging::DebugFunctionRegistry;
using Zel::Debugging::DebugMarker;
using Zel::Debugging::M;
using Zel::UI::MessageBoxController;

void GiveDiceRoll(std::int32_t numDiceRolls)
{
    if (numDiceRolls <= 0)
    {
        M::LogWarning(kLogChannel, "Invalid number of rolls");
        return;
    }
    Database* db = Database::Instance();
    Database::UserPtr user = db ? db->GetUser() : nullptr;
    if (!user)
        return;
    User::LandoraBoardData board =
        user->landoraBoardData() ? *user->landoraBoardData() : User::LandoraBoardData{};
    if (board.diceRolls() > std::numeric_limits<std::int32_t>::max() - numDiceRolls)
    {
        M::LogWarning(kLogChannel, "Invalid number of rolls");
        return;
    }
    board.SetDiceRolls(board.diceRolls() + numDiceRolls);
    user->SetLandoraBoardData(board);
    db->UpdateUser(user);
}

void RTA()
{
    if (AppFeedbackManager* feedback = AppFeedbackManager::Instance())
        feedback->CheckPopupShow({}, true);
}

void BugFixer()
{
    if (MessageBoxController::applicationIsQuitting())
        return;
    if (MessageBoxController* boxes = MessageBoxController::Instance())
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
    popup->Show({std::any(rules), std::any(data)});
}

void RegisterOverlayFunctions()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    DebugFunctionRegistry::Register("Sudoku", "GiveDiceRoll", "Adds dice rolls to the local player.",
                                    {{"numDiceRolls", "5"}}, &GiveDiceRoll, DebugMarker::Overlay);
    DebugFunctionRegistry::Register("Sudoku", "RTA", "Forces the rate-the-app prompt.", {}, &RTA,
                                    DebugMarker::Overlay);
    DebugFunctionRegistry::Register("Sudoku", "BugFixer", "Shows a joke message box.", {}, &BugFixer,
                                    DebugMarker::Overlay);
    DebugFunctionRegistry::Register("Sudoku", "SeasonOver",
                                    "Shows the season-is-over popup with sample data.", {}, &SeasonOver,
                                    DebugMarker::Overlay);
    DebugFunctionRegistry::Register("Sudoku", "ClearNotifications",
                                    "Cancels every scheduled local notification.", {},
                                    &DebugInfo::ClearNotifications, DebugMarker::Overlay);
}

} // namespace Sudoku::DebugFunctions
