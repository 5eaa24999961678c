/*
 * Loads the filter's word lists on waking, unless already ready.
 */
#include "shell/profile/BadWordFilterComponent.h"

namespace Sudoku
{

void BadWordFilterComponent::Awake()
{
    if (!m_Filter.IsReady())
        m_Filter.Load();
}

} // namespace Sudoku
