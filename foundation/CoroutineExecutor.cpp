#include "foundation/CoroutineExecutor.h"

namespace Zel::Utils
{

Platform::RoutineHandle CoroutineExecutor::StartRoutine(Platform::Routine routine)
{
    return Component::StartRoutine(std::move(routine));
}

Platform::RoutineHandle CoroutineExecutor::DelayedExecute(std::function<void()> action, float waitBefore,
                                                          std::function<void()> callback, float waitAfter)
{
    return StartRoutine(DelayedAction(waitBefore, std::move(action), waitAfter, std::move(callback)));
}

void CoroutineExecutor::GlobalStopAllCoroutines()
{
    StopAllRoutines();
}

Platform::Routine CoroutineExecutor::DelayedAction(float waitBefore, std::function<void()> action,
                                                   float waitAfter, std::function<void()> callback)
{
    co_await Platform::WaitSeconds(waitBefore);
    if (action)
        action();
    co_await Platform::WaitSeconds(waitAfter);
    if (callback)
        callback();
}

} // namespace Zel::Utils
