/*
 * Hooks the forfeit button once, keeps the pause screen handed over at each opening, and on a
 * forfeit ends the game before closing the pause screen and the popup.
 */
#include "championships/LeaveChampionshipPopup.h"

#include "foundation/M.h"
#include "game/GameController.h"
#include "platform/ui/Selectable.h"
#include "shell/kit/Kit.h"
#include "shell/seams/IGameController.h"

namespace Sudoku
{

void LeaveChampionshipPopup::SetForfeitButton(Platform::Button* button)
{
    m_ForfeitButton = Platform::Ref<Platform::Button>(button);
}

// The button has to be set before this runs. Without one no listener is added, and m_Hooked stays
// false so a later call can still add it.
void LeaveChampionshipPopup::Awake()
{
    m_PopupType = PopupType::LEAVE_CHAMPIONSHIP;
    BasePopup::Awake();
    if (m_Hooked || !m_ForfeitButton)
        return;
    m_Hooked = true;
    m_ForfeitButton->onClick().AddListener(Kit::Call(this, &LeaveChampionshipPopup::OnForfeitClick));
}

void LeaveChampionshipPopup::Show(std::vector<std::any> args)
{
    m_PauseScreen = nullptr;
    if (!args.empty())
        if (auto* const* pause = std::any_cast<IPauseScreen*>(&args[0]))
            m_PauseScreen = *pause;
    BasePopup::Show(std::move(args));
}

void LeaveChampionshipPopup::OnForfeitClick()
{
    if (GameController* controller = GameController::Instance())
    {
        // Raised before GameFinished, so the flag already stands while the game ends.
        controller->hasJustForfeited = true;
        controller->GameFinished(GameFinishedFeedback::SHOW_AD);
    }
    else
        Zel::Debugging::M::LogWarning("LeaveChampionshipPopup", "no game controller: nothing to forfeit");
    if (m_PauseScreen)
        m_PauseScreen->Hide();
    Dismiss();
}

} // namespace Sudoku
