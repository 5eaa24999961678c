#pragma once
// The debug system: the application root holds it, starts it once and
// drives its per-frame hook. The release path has nothing to do there; the
// debug tools (session files, log window, debug menu) come in as a runtime
// that app/ installs before the root starts, and only when the setting
// "debug.tools" is on.
//
//   DebugSystem* debug = DebugSystem::Instance();   // made on first use
//   debug->Start();                                 // once, at start-up
//   debug->Update();                                // once per frame

#include <cstdint>
#include <memory>

namespace Zel::Debugging
{

class DebugSystem
{
  public:
    // What the debug tools do at start-up and every frame.
    class Runtime
    {
      public:
        virtual ~Runtime() = default;
        virtual void Start() = 0;
        virtual void Update() = 0;
    };

    // The one debug system; made on first use, never null.
    static DebugSystem* Instance();

    // Installs (or, with null, removes) the debug tools. Without one, Start
    // and Update do nothing.
    void InstallRuntime(std::shared_ptr<Runtime> runtime);
    bool hasRuntime() const { return static_cast<bool>(m_Runtime); }

    // Starts the runtime (once; later calls do nothing).
    void Start();
    // The per-frame hook.
    void Update();
    // Frames the hook has seen, for tests.
    std::uint64_t updates() const { return m_Updates; }

  private:
    DebugSystem() = default;
    std::shared_ptr<Runtime> m_Runtime;
    bool m_Started = false;
    std::uint64_t m_Updates = 0;
};

} // namespace Zel::Debugging
