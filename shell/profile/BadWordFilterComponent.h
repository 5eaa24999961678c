#pragma once
// The scene object "BWF": the bad-word filter the display-name edit uses,
// its word lists loaded when the object wakes (ready from then on). The
// navigation bar finds the object by name, or clones the template "BWF".

#include "platform/core/Object.h"
#include "platform/services/BadWordFilter.h"

namespace Sudoku
{

class BadWordFilterComponent : public Platform::Component
{
  public:
    static constexpr const char* kObjectName = "BWF";

    void Awake() override;
    bool IsReady() const { return m_Filter.IsReady(); }
    const Platform::BadWordFilter& filter() const { return m_Filter; }
    Platform::BadWordFilter& filter() { return m_Filter; }

  private:
    Platform::BadWordFilter m_Filter;
};

} // namespace Sudoku
