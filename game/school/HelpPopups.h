#pragma once
// The popups around a help request.
//
// HelpHintConfirmPopup (HELP_HINT_CONFIRM): asks whether the player wants
// help. Its entry runs 1.0 s (lines grow 0.25 s after 0.25 s, the mascot
// rises 0.5 s in, texts fade in and the icon and buttons pop in at 0.75 s);
// Show is ignored meanwhile. Confirm: dismiss, then PerformHintHelp(true).
//
// HelpStrategyNamePopup (HELP_STRATEGY_NAME): shown with two ints, the
// strategy id and the number of wrong digits. Wrong digits: content 0
// ("Content/WrongDigits"), a red Yes first, No; otherwise content 1
// ("Content/Strategy") naming the school's title of the strategy, a yellow
// Learn more last, Close. The entry runs 1.25 s and the confirm button is
// ignored meanwhile. Confirm: wrong digits reload the last valid grid, else
// the strategy's school page opens in the game; then dismiss. Arguments
// that are not two integers are logged and the popup dismissed.
//
// ValidateConfirmPopup (VALIDATE_CONFIRM): confirm reloads the last valid
// grid and dismisses.
//
// The game operations go through IHelpOperations (installed by the game
// controller); with none installed the request is logged and nothing runs.
//
// Object paths: <popup>/Panel/..., buttons "Panel/Buttons/Confirm" and
// "Panel/Buttons/Cancel" (themed buttons), the strategy name
// "Panel/Content/Strategy/Name".

#include "shell/kit/Kit.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/TaveloBtn.h"

#include <string>
#include <utility>
#include <vector>

namespace Platform
{
class CanvasGroup;
}

namespace Sudoku
{

class TaveloBtn;

class IHelpOperations
{
  public:
    virtual ~IHelpOperations() = default;
    static IHelpOperations* Instance() { return s_Instance; }
    static void SetInstance(IHelpOperations* ops) { s_Instance = ops; }

    virtual void PerformHintHelp(bool showPopup) = 0;
    virtual bool ReloadLastValidGrid() = 0;

  private:
    static inline IHelpOperations* s_Instance = nullptr;
};

class HelpHintConfirmPopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "HelpHintConfirmPopup";
    static constexpr float kBaseDelay = 0.25f;
    static constexpr float kLineScaleDur = 0.25f;
    static constexpr float kMrLandoraDur = 0.25f;
    static constexpr float kTextDur = 0.25f;

    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void OnConfirmClick();
    bool animating() const { return m_Animating; }
    // Ends the entry at once in its final look (the gallery's pictures).
    void FinishEntry();

    struct Parts
    {
        Platform::Button* confirm = nullptr;
        Platform::Button* cancel = nullptr;
        Platform::GameObject* upperLine = nullptr;
        Platform::GameObject* lowerLine = nullptr;
        Platform::GameObject* mascot = nullptr;
        Platform::GameObject* icon = nullptr;
        Platform::Text* title = nullptr;
        Platform::Text* upper = nullptr;
        Platform::Text* lower = nullptr;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }

  private:
    void ShowAnimation();
    Parts m_Parts;
    std::vector<std::pair<Platform::GameObject*, Platform::Vec2>> m_Homes;
    bool m_Animating = false;
    bool m_Hooked = false;
};

class HelpStrategyNamePopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "HelpStrategyNamePopup";
    static constexpr const char* kLogChannel = "HelpStrategyNamePopup";
    static constexpr float kBaseDelay = 0.25f;
    static constexpr float kSlideDur = 0.25f;
    static constexpr float kLineScaleDur = 0.25f;
    static constexpr float kMrLandoraDur = 0.25f;
    static constexpr float kTextDur = 0.25f;

    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void OnConfirmClick();
    bool animating() const { return m_Animating; }
    int stratID() const { return m_StratID; }
    // Ends the entry at once in its final look (the gallery's pictures).
    void FinishEntry();
    int numErrors() const { return m_NumErrors; }

    struct Parts
    {
        Platform::Button* confirm = nullptr;
        Platform::Button* cancel = nullptr;
        Platform::Text* strategyName = nullptr;
        Platform::GameObject* bg = nullptr;
        Platform::GameObject* upperLine = nullptr;
        Platform::GameObject* lowerLine = nullptr;
        Platform::GameObject* mascot = nullptr;
        Platform::CanvasGroup* midElements = nullptr;
        Platform::GameObject* wrongDigits = nullptr;
        Platform::GameObject* strategy = nullptr;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }

  private:
    void ShowAnimation();
    Parts m_Parts;
    std::vector<std::pair<Platform::GameObject*, Platform::Vec2>> m_Homes;
    int m_StratID = -1;
    int m_NumErrors = 0;
    bool m_Animating = false;
    bool m_Hooked = false;
};

class ValidateConfirmPopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "ValidateConfirmPopup";
    void Awake() override;
    void OnConfirmClick();
    void SetConfirmButton(Platform::Button* button) { m_ConfirmButton = button; }

  private:
    Platform::Ref<Platform::Button> m_ConfirmButton;
    bool m_Hooked = false;
};

namespace HelpPopupTemplates
{
void Register(Platform::Engine& engine);
// A themed button of the popups' small size under a button row, named
// `name`; answers its plain button, or logs on `logChannel` and answers
// nullptr when the themed button template is missing. The in-game popups,
// drawn in the same look, use it too.
Platform::Button* ThemedButton(Kit::Node& row, const char* name, TaveloBtn::ETaveloBtn colour,
                               const char* term, const char* logChannel);
} // namespace HelpPopupTemplates

} // namespace Sudoku
