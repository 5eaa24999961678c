#pragma once
// A digit button of the number pad (1 to 9; the eraser uses 0 or 65535).

#include "platform/ui/RectTransform.h"

namespace Sudoku
{

class NumPadItem : public Platform::UIBehaviour
{
  public:
    int number() const { return m_Number; }
    void SetNumber(int number) { m_Number = number; }

  protected:
    int m_Number = 0;
};

} // namespace Sudoku
