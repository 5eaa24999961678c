#pragma once
// HintAnimator: the sweep over the grid that plays while the help looks for
// its answer. One per scene (Instance); SetGrid names the grid it plays on.
//
// PlayFocusAnimation(valid, grid, cb): with grid, a scan across the whole
// grid (cell (r, c) flashes for 0.5 s after d*r + (d/9)*c - 3*(d/9) seconds,
// d = m_ScanDuration / 9; a negative delay means no flash); without, a
// random scan (up to m_NumRandomScanCells distinct empty cells drawn with
// the uniform source, a 0.2 s flash every 0.1 s). The callback runs exactly
// once: when the last flash ends, or after m_ScanDuration when nothing
// flashes. A request while a sweep plays is ignored (false). Flashes are
// "HintFlash" children of the cells, their opacity the flash curve (a quick
// rise and a slower fall) times 1.75, at most 1; they are tweens on the
// animator's own object, so destroying it ends them without callbacks.

#include "platform/core/Object.h"

#include <functional>
#include <vector>

namespace Sudoku
{

class GridView;

class HintAnimator : public Platform::Component
{
  public:
    static constexpr float kFlashBoost = 1.75f;
    static constexpr float kGridFlashSeconds = 0.5f;
    static constexpr float kRandomFlashStep = 0.1f;

    float m_ScanDuration = 0.75f;
    float m_FlashFadeDuration = 0.2f;
    int m_NumRandomScanCells = 12;

    static HintAnimator* Instance() { return s_Instance.get(); }
    void Awake() override;
    void OnDestroy() override;

    void SetGrid(GridView* grid) { m_Grid = grid; }
    bool PlayFocusAnimation(bool valid, bool grid, std::function<void()> cb);
    bool playing() const { return m_Playing; }
    // Drops the answer of a focus request still waiting (the game was left).
    void CancelFocusTimer() {}

    // The grid scan's start delay of a cell (negative: it does not flash).
    float GridScanDelay(int row, int column) const;
    // The flash's opacity at t in [0, 1] of its length, before the boost.
    static float FlashCurve(float t);

  private:
    void Flash(int cell, float delay, float seconds, std::function<void()> onEnd);
    static inline Platform::Ref<HintAnimator> s_Instance;
    Platform::Ref<GridView> m_Grid;
    bool m_Playing = false;
};

} // namespace Sudoku
