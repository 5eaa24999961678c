#pragma once
// A popup that runs one callback when it closes (the time-is-up popup): the
// controller sets it before showing the popup. A popup of that type that
// does not take a callback counts as missing.

#include <functional>

namespace Sudoku
{

class IPopupCallback
{
  public:
    virtual ~IPopupCallback() = default;
    virtual void SetCallback(std::function<void()> callback) = 0;
};

} // namespace Sudoku
