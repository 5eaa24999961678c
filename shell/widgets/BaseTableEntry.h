#pragma once
// The base of every table row (the match screen's score tables, the
// profile's tables): a row receives its values as an array of objects and
// colours its background. m_RowBackground is the image of the row's own
// object, taken when first needed.

#include "platform/core/Object.h"
#include "platform/ui/Image.h"

#include <any>
#include <vector>

namespace Sudoku
{

class BaseTableEntry : public Platform::Component
{
  public:
    virtual void SetColor(Platform::Color colour)
    {
        if (!m_RowBackground)
            m_RowBackground = gameObject()->GetComponent<Platform::Image>();
        if (m_RowBackground)
            m_RowBackground->SetColor(colour);
    }
    virtual void SetData(const std::vector<std::any>& values) = 0;

  protected:
    Platform::Ref<Platform::Image> m_RowBackground;
};

} // namespace Sudoku
