#pragma once
// The debug system: in a debug build it owns the session log files, the log
// window, the debug menu and the remote-command socket. This build ships
// none of them: the system exists so that the application root can hold it
// and drive its per-frame hook, which does nothing.
//
//   DebugSystem* debug = DebugSystem::Instance();   // made on first use
//   debug->Update();                                // once per frame

#include <cstdint>

namespace Zel::Debugging
{

class DebugSystem
{
  public:
    // The one debug system; made on first use, never null.
    static DebugSystem* Instance();

    // The per-frame hook (nothing to do in this build).
    void Update() { ++m_Updates; }
    // Frames the hook has seen, for tests.
    std::uint64_t updates() const { return m_Updates; }

  private:
    DebugSystem() = default;
    std::uint64_t m_Updates = 0;
};

} // namespace Zel::Debugging
