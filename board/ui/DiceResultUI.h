#pragma once
// A result banner for the dice: a ribbon naming the double ("Double!",
// "Second double!", "Third double!") with a glow placed over the dice, or
// the plain result. Not shown by the board's turn; complete for a caller
// that wants it.
//
//   banner->Construct(manager);
//   banner->ShowResult(playerId, 2);   // the second double; ends by itself

#include "board/ui/DiceRollManager.h"
#include "platform/core/Object.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

namespace Platform
{
class CanvasGroup;
class RectTransform;
} // namespace Platform

namespace Sudoku::Kit
{
class LocalisedText;
}

namespace Zel::Board::Utils
{

class DiceResultUI : public Platform::Component
{
  public:
    static constexpr float MASK_AREA_MARGIN = 1920;
    static constexpr float SHOW_DURATION = 0.5f;
    static constexpr float PULSE_DURATION = 0.75f;
    static constexpr const char* kCanvasName = "DiceResultCanvas";

    struct Parts
    {
        Platform::CanvasGroup* panel = nullptr;
        Sudoku::Kit::LocalisedText* doublesLabel = nullptr;
        Platform::Text* noDoubleLabel = nullptr;
        Platform::Image* glowImage = nullptr;
        Platform::GameObject* rotatingGlow = nullptr;
        Platform::Image* ribbonImage = nullptr;
        Platform::Image* ribbonPulseImage = nullptr;
        Platform::GameObject* playerHighlight = nullptr;
        Platform::RectTransform* maskArea = nullptr;
        Platform::GameObject* noDouble = nullptr;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }
    const Parts& parts() const { return m_Parts; }

    // Closes the banner and moves it under "DiceResultCanvas"; once.
    void Start() override;
    void Construct(DiceRollManager* diceRollManager) { m_DiceRollManager = diceRollManager; }
    void ShowResult(int playerId, int numDoubles = 0);
    void ShowUI(bool state);
    void HideUI();
    void OnFeedbackComplete() { OnFeedbackCompleteAux(); }
    void WaitAndCall(float duration, std::function<void()> cb);
    void OnShowUpdateCb(float dt);
    void OnPulseUpdateCb(float dt);

    static std::string TermFor(int numDoubles);
    bool shown() const;
    bool isDouble() const { return m_IsDouble; }
    int playerId() const { return m_PlayerId; }

  private:
    void Init(int numDoubles);
    void OnFeedbackCompleteAux(float overrideDuration = -1);
    void Reset();
    void CloseWipe();
    void SetGlowRotation(bool on, float step);

    Parts m_Parts;
    DiceRollManager* m_DiceRollManager = nullptr;
    int m_PlayerId = 0;
    bool m_IsDouble = false;
    bool m_Started = false;
    Platform::Text* m_TextToFade = nullptr;
    std::string m_DoublesLabelTxt;
    Platform::TweenHandle m_GlowTween;
    Platform::TweenHandle m_Wait;
};

} // namespace Zel::Board::Utils
