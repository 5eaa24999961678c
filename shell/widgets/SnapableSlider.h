#pragma once
// A slider that snaps to evenly spaced slots between 0 and its maximum.
//
// When it starts: value 0, slot 0, interval = maximum / (slots - 1); from
// then on every value change snaps: slot = value / interval rounded to the
// nearest (halves to even), floored or ceiled by the mode (another mode keeps
// the last slot), and the value becomes interval x slot. SetSlotValue(s)
// sets the value to interval x s rounded to a whole number (halves to even),
// which then snaps; the pickers use whole intervals. With fewer than 2 slots
// there is no interval: it does not snap (slot 0, values as set) and warns.

#include "platform/ui/Selectable.h"

namespace Sudoku
{

class SnapableSlider : public Platform::Slider
{
  public:
    enum class SnapMode
    {
        ROUND = 0,
        FLOOR = 1,
        CEIL = 2
    };

    void Start() override;

    int GetSlotValue() const { return m_ClosestSnap; }
    void SetSlotValue(int value);

    int snapSlots() const { return m_SnapSlots; }
    void SetSnapSlots(int slots) { m_SnapSlots = slots; }
    SnapMode snapMode() const { return m_SnapMode; }
    void SetSnapMode(SnapMode mode) { m_SnapMode = mode; }
    float interval() const { return m_Interval; }
    bool snapping() const { return m_Snapping; }

  protected:
    void Set(float input, bool sendCallback) override;

  private:
    int m_SnapSlots = 5;
    SnapMode m_SnapMode = SnapMode::ROUND;
    float m_Interval = 0;
    int m_ClosestSnap = 0;
    bool m_Snapping = false;
};

} // namespace Sudoku
