#pragma once
// The prompt the account system shows before it moves a social account
// between two players: its message (set by the caller), a decorative line,
// the mascot and two buttons. Popup type FACEBOOK_LINK, template
// "FacebookLinkPopup" under the popups.
//
// Show reveals it: the line grows from nothing (0.25 s after 0.25 s) and
// the mascot rises by its own height (0.25 s after 0.5 s), both ease-out
// quadratic on the game clock. Until the mascot is in place a tap plays the
// button sound and does nothing else; afterwards confirm (or decline) runs
// its action once, clears it and dismisses the popup.
//
// Object paths: "Panel/Message", "Panel/Line", "Panel/MrLandora",
// "Panel/Buttons/Decline", "Panel/Buttons/Confirm".

#include "shell/popups/Popups.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace Platform
{
class Engine;
}

namespace Sudoku
{

class FacebookLinkPopup final : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "FacebookLinkPopup";

    struct Parts
    {
        Platform::Button* confirm = nullptr;
        Platform::Button* decline = nullptr;
        Platform::Text* message = nullptr;
        Platform::GameObject* line = nullptr;
        Platform::GameObject* mascot = nullptr;
    };

    std::function<void()> ConfirmAction;
    std::function<void()> DeclineAction;

    void SetParts(const Parts& parts) { m_Parts = parts; }
    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void SetMessage(const std::string& text);
    void OnConfirmClick();
    void OnDeclineClick();
    bool animating() const { return m_Animating; }
    // Ends the reveal at once (the gallery's still picture).
    void FinishReveal();

    // Registers the template (called from app/).
    static void Register(Platform::Engine& engine);

  private:
    void RevealAnim();
    void Answer(std::function<void()>& action);

    Parts m_Parts;
    bool m_Animating = false;
    bool m_Hooked = false;
    bool m_HomeKept = false;
    float m_MascotHomeY = 0;
};

} // namespace Sudoku
