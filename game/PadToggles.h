#pragma once
// The buttons beside the digits: the eraser (a number-pad item with icons
// "On" and "Off"), the ink/pencil toggle ("Ink", "Pencil", a label) and the
// input-mode toggle ("CellFirst", "NumberFirst"). None changes game state:
// the eraser raises EraserClicked (its NumPadItem signal), the toggles send
// their click events to the controller ("FillModeToggleClicked" with the
// FillModeToggle*, "KeyboardInputModeToggleClicked" with the
// InputModeToggle*); each shows the controller's answers (OnFillModeChanged,
// called by its pad once Init has run; "KeyboardInputModeChanged"). Init is
// idempotent: one trigger, one set of entries, one listener.
//
// The look: S the dominant state, M the dominant modifier, T the style, E =
// T[S]; the target graphic fades to T[M]'s tint when M is set, else to E's;
// the scale to E's (InOutElastic), the label to E's text colour
// (OutBounce); with K = S unless NORMAL, else M, and T[K] carrying an extra
// colour: the eraser shows "On" exactly while SELECTED and "Off" otherwise,
// the fill toggle colours "Pencil" and "Ink" with it.

#include <any>

#include "game/NumPadItem.h"
#include "shell/widgets/Button.h"

namespace Sudoku
{

class EraserToggle : public NumPadItem
{
  public:
    void Init() override;
    void Refresh(int old = 0) override;
    void OnPointerDown() override;
    void OnPointerClick() override;
    void FollowGrid(GridView& /*grid*/) override {}

    Platform::Image* onIcon() const { return m_On; }
    Platform::Image* offIcon() const { return m_Off; }

  private:
    Platform::Image* m_On = nullptr;
    Platform::Image* m_Off = nullptr;
    int m_ColourTween = 0;
    int m_ScaleTween = 0;
    int m_LabelTween = 0;
};

class FillModeToggle : public Button
{
  public:
    void Init() override;
    void Refresh(int oldState) override;
    // The label's font size becomes round(size / 3 * 2).
    void AdjustToSize(float size) override;
    void OnPointerClick();
    // The ink and pencil icons and the selected look follow the fill mode
    // (nothing before Init).
    void OnFillModeChanged();

    Platform::Image* ink() const { return m_Ink; }
    Platform::Image* pencil() const { return m_Pencil; }
    Platform::Text* label() const { return m_Label; }

  private:
    Platform::Image* m_Background = nullptr;
    Platform::Image* m_Ink = nullptr;
    Platform::Image* m_Pencil = nullptr;
    Platform::Text* m_Label = nullptr;
    bool m_Initialised = false;
    int m_ColourTween = 0;
    int m_ScaleTween = 0;
    int m_LabelTween = 0;
};

class InputModeToggle : public Button
{
  public:
    void Init() override;
    void Refresh(int oldState) override;
    void AdjustToSize(float /*size*/) override {}
    void OnPointerClick();
    void OnKeyboardInputModeChanged();
    void OnDestroy() override;

    Platform::Image* cellFirstIcon() const { return m_CellFirstIcon; }
    Platform::Image* numberFirstIcon() const { return m_NumberFirstIcon; }

  private:
    Platform::Image* m_Background = nullptr;
    Platform::Image* m_CellFirstIcon = nullptr;
    Platform::Image* m_NumberFirstIcon = nullptr;
    bool m_Listening = false;
    int m_ColourTween = 0;
    int m_ScaleTween = 0;
};

} // namespace Sudoku
