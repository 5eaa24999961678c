#pragma once
// The routine runner: a singleton component that runs frame-spanning
// routines for plain objects that cannot run them themselves (every web
// request runs on it) and delayed actions.

#include "foundation/Singleton.h"
#include "platform/core/Routine.h"

#include <functional>

namespace Zel::Utils
{

class CoroutineExecutor : public Singleton<CoroutineExecutor>
{
  public:
    // Starts the routine on this component; its first step runs at once.
    Platform::RoutineHandle StartRoutine(Platform::Routine routine);

    // Waits waitBefore seconds of game time (at least until the next frame),
    // runs action, waits waitAfter seconds (again at least one frame), runs
    // callback. Either action may be empty.
    Platform::RoutineHandle DelayedExecute(std::function<void()> action, float waitBefore,
                                           std::function<void()> callback = {}, float waitAfter = 0.0f);

    // Stops every routine running on the executor.
    void GlobalStopAllCoroutines();

  private:
    static Platform::Routine DelayedAction(float waitBefore, std::function<void()> action, float waitAfter,
                                           std::function<void()> callback);
};

} // namespace Zel::Utils
