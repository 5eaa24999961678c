#pragma once
// The popup that forfeits a running championship game from the pause
// screen (LEAVE_CHAMPIONSHIP 15): argument 0 the pause screen (an
// IPauseScreen*; anything else: none). Forfeit: the game controller's
// hasJustForfeited, GameFinished(SHOW_AD), the pause screen hidden, the
// popup dismissed. Nothing opens it yet (the pause screen hides its give-up
// button in championship games). Template "LeaveChampionshipPopup".

#include "shell/popups/Popups.h"

namespace Platform
{
class Button;
}

namespace Sudoku
{

class IPauseScreen;

class LeaveChampionshipPopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "LeaveChampionshipPopup";

    void SetForfeitButton(Platform::Button* button);
    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void OnForfeitClick();
    IPauseScreen* pauseScreen() const { return m_PauseScreen; }

  private:
    Platform::Ref<Platform::Button> m_ForfeitButton;
    IPauseScreen* m_PauseScreen = nullptr;
    bool m_Hooked = false;
};

} // namespace Sudoku
