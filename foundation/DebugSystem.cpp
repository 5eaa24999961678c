#include "foundation/DebugSystem.h"

namespace Zel::Debugging
{

DebugSystem* DebugSystem::Instance()
{
    static DebugSystem s_Instance;
    return &s_Instance;
}

} // namespace Zel::Debugging
