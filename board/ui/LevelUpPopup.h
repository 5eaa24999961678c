#pragma once
// The level-up celebration (popup type LEVEL_UP), played by any screen after
// a level rise: a cover slides in over the still content to reveal the new
// level and the dice rolls it granted, holds, slides away, and the
// completion runs once (about 4.95 s after the trigger). It has no button;
// dismissing the active popups ends it early through Dismiss, which still
// calls the completion.
//
// A trigger while a celebration plays restarts it with the new numbers and
// keeps every completion given: they all run, in the order given, when it
// is dismissed.
//
// Object paths of the "LevelUpPopup" template: "Mask" (the cover),
// "Mask/Content/Background", ".../Title", ".../Hotel", ".../Level/Text",
// ".../Reward", ".../Rays", ".../Dice", ".../Dice/Rolls".

#include "board/ui/BoardPopups.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/popups/Popups.h"

#include <functional>
#include <vector>

namespace Sudoku
{

class LevelUpPopup final : public BasePopup, public IManagedPopup, public ILevelUpPopup
{
  public:
    static constexpr const char* kTemplate = "LevelUpPopup";
    static constexpr const char* kLogChannel = "LevelUpPopup";
    static constexpr float kRevealDelay = 0.5f;
    static constexpr float kCoverSeconds = 1.0f;
    static constexpr float kInfoSeconds = 1.95f;
    static constexpr float kHoldSeconds = 0.5f;

    struct Parts
    {
        Platform::Text* levelTxt = nullptr;
        Platform::RectTransform* mask = nullptr;
        Platform::GameObject* contentParent = nullptr;
        Platform::GameObject* levelUpLbl = nullptr;
        Platform::GameObject* rewardLbl = nullptr;
        Platform::RectTransform* glowParent = nullptr;
        Platform::RectTransform* diceParent = nullptr;
        Platform::Text* numDiceRolls = nullptr;
        Platform::RawImage* background = nullptr;
        Platform::CanvasGroup* hotel = nullptr;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }
    const Parts& parts() const { return m_Parts; }

    void Awake() override;
    // ---- IManagedPopup ----
    void Init() override;
    // ---- ILevelUpPopup ----
    void TriggerManualLevelUp(int level, int rolls, std::function<void()> onCompleteCallback) override;
    // ---- BasePopup ----
    void Show(std::vector<std::any> args) override;
    void Dismiss() override;
    bool IsActive() const override;

  private:
    void OnLevelUp(int level, int rolls);
    void StartLoops();
    void Reveal();
    void Information();
    void HideStep();
    void MoveCover(Platform::Vec3 from, Platform::Vec3 to, Platform::Ease ease, std::function<void()> then);
    void CancelTweens();
    Platform::Vec3 CoverAway() const;

    Parts m_Parts;
    Platform::TweenHandle m_BgLoopTween, m_RaysLoopTween, m_MaskTween, m_MoveTween;
    Platform::Vec3 m_MaskBasePos{};
    Platform::Vec3 m_ContentBasePos{};
    bool m_Initialised = false;
    std::vector<std::function<void()>> m_OnLevelUpSequenceComplete;
};

} // namespace Sudoku
