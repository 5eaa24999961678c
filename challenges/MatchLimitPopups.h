#pragma once
// The match-limit popups: MaxActiveMatchesPopup (MAX_ACTIVE_MATCHES, too
// many active matches), MaxInvitesOppPopup (MAX_INVITES_OPP) and
// MaxInvitesPopup (MAX_INVITES). Callers find one with
// PopupManager::FindPopup(type) and Show it with no arguments.
//
// Show: the base show (its sound and 0.33 s scale-in), then the reveal:
// the line's x scale goes 0 -> 1 over 0.25 s after 0.25 s, the mascot is
// lowered by its own height and rises back to its rest position over 0.25 s
// after 0.5 s (both ease-out-quad); the reveal ends 0.75 s after Show.
// Confirm (the button or OnConfirmClick) dismisses the popup, except while
// the reveal runs. A Show during the reveal cancels it and starts again from
// the rest position, so the mascot always ends where the scene placed it.

#include "platform/motion/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "shell/popups/Popups.h"

#include <optional>

namespace Sudoku
{

class MatchLimitPopup : public BasePopup
{
  public:
    static constexpr float kRevealDelayLine = 0.25f;
    static constexpr float kRevealDelayMascot = 0.5f;
    static constexpr float kRevealSeconds = 0.25f;

    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void OnConfirmClick();
    // Binds the confirm button (once); Awake runs it, a builder may run it first.
    void HookConfirm();
    bool animating() const { return m_Animating; }

    Platform::Ref<Platform::Button> m_ConfirmButton; // optional
    Platform::Ref<Platform::RectTransform> m_Line;
    Platform::Ref<Platform::RectTransform> m_MrLandora;
    bool m_Animating = false;

  private:
    void RevealAnim();
    bool m_ConfirmHooked = false;
    std::optional<Platform::Vec3> m_MascotRest;
    Platform::TweenHandle m_LineTween, m_MascotTween;
};

class MaxActiveMatchesPopup : public MatchLimitPopup
{
};
class MaxInvitesOppPopup : public MatchLimitPopup
{
};
class MaxInvitesPopup : public MatchLimitPopup
{
};

} // namespace Sudoku
