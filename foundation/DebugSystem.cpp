#include "foundation/DebugSystem.h"

namespace Zel::Debugging
{

DebugSystem* DebugSystem::Instance()
{
    static DebugSystem s_Instance;
    return &s_Instance;
}

void DebugSystem::InstallRuntime(std::shared_ptr<Runtime> runtime)
{
    m_Runtime = std::move(runtime);
    m_Started = false;
}

void DebugSystem::Start()
{
    if (!m_Runtime || m_Started)
        return;
    m_Started = true;
    m_Runtime->Start();
}

void DebugSystem::Update()
{
    ++m_Updates;
    if (m_Runtime)
        m_Runtime->Update();
}

} // namespace Zel::Debugging
