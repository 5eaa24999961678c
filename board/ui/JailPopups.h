#pragma once
// The two popups of the board's dice economy.
//
// InLandoraBoardJailPopup (IN_LANDORA_BOARD_JAIL): a jailed player pays
// with houses, pays with a dice roll, or waits. Init(canHouses, canRoll)
// prepares the entrance (texts clear, buttons at 0, the mascot down, an
// option the player cannot afford dimmed under its overlay); Show plays the
// base show, then from 0.33 s the buttons, the mascot and the texts come in;
// clicks count from 0.76 s. A click dismisses (the panel shrinks in 0.33 s)
// and then calls the matching handler the board set; clicks while coming in
// or going out do nothing.
//
// DailyDiceRollClaimPopup (DAILY_DICE_ROLL_COLLECT): the home screen's free
// daily roll. Its button claims the roll (one more roll, the claim time
// stamped in UTC milliseconds, out of jail, the record saved and its upload
// asked for) and dismisses.
//
// Object paths: the jail popup's "Panel/Mascot/Figure", "Panel/Title",
// "Panel/Text", "Panel/Buttons/BailWithHouses", "Panel/Buttons/
// BailWithDiceRoll", "Panel/Buttons/Confirm" and the overlays
// ".../BailWithHouses/Overlay", ".../BailWithDiceRoll/Overlay"; the claim
// popup's "Panel/Title", "Panel/Dice", "Panel/Text", "Panel/Confirm".

#include "board/ui/BoardPopups.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/popups/Popups.h"

#include <functional>

namespace Sudoku
{

class InLandoraBoardJailPopup final : public BasePopup, public IBoardJailPopup
{
  public:
    static constexpr const char* kTemplate = "InLandoraBoardJailPopup";
    static constexpr float kEntranceDelay = 0.33f;
    static constexpr float kClicksFrom = 0.76f;
    static constexpr float kExitSeconds = 0.33f;

    struct Parts
    {
        Platform::Text* titleObj = nullptr;
        Platform::Text* subTextObj = nullptr;
        Platform::RectTransform* mrL = nullptr;
        Platform::Button* confirmButton = nullptr;
        Platform::Button* bailWithHousesButton = nullptr;
        Platform::Button* bailWithDiceRollButton = nullptr;
        Platform::GameObject* bailDiceOverlay = nullptr;
        Platform::GameObject* bailHousesOverlay = nullptr;
    };
    void SetParts(const Parts& parts);
    const Parts& parts() const { return m_Parts; }

    void Awake() override;
    // ---- IBoardJailPopup ----
    void Init(bool canBailWithHouses, bool canBailWithDiceRoll) override;
    void SetHandlers(Handlers handlers) override { m_Handlers = std::move(handlers); }
    void Show() override { Show(std::vector<std::any>{}); }
    // ---- BasePopup ----
    void Show(std::vector<std::any> args) override;
    void Dismiss() override;

    void OnConfirmClick();
    void OnBailWithHousesClick();
    void OnBailWithDiceRollClick();
    bool animating() const { return m_Animating; }

  private:
    void Entrance();
    void Choose(std::function<void()> IBoardJailPopup::Handlers::*handler);

    Parts m_Parts;
    Handlers m_Handlers;
    float m_MascotHome = 0;
    bool m_Animating = false;
    bool m_Dismissing = false;
};

class DailyDiceRollClaimPopup final : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "DailyDiceRollClaimPopup";
    static constexpr const char* kLogChannel = "DailyDiceRollClaimPopup";

    void SetConfirmButton(Platform::Button* button);
    // Runs after a claim, once the popup is dismissed (the home screen
    // shows the new count).
    void SetOnClaimed(std::function<void()> onClaimed) { m_OnClaimed = std::move(onClaimed); }
    void Awake() override;
    void OnConfirmClick();
    // The claim alone: one more roll, the claim time, out of jail, saved and
    // uploaded. False without a local player.
    static bool ConfirmDailyDiceRollClaim();

  private:
    Platform::Ref<Platform::Button> m_ConfirmButton;
    std::function<void()> m_OnClaimed;
    bool m_Hooked = false;
};

} // namespace Sudoku
