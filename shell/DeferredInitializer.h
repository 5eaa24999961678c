#pragma once
// Deferred start: objects that may only start once others report ready.
//
// DeferredInitializer (a scene singleton) runs start procedures. A
// procedure is given an object to start and the dependencies it waits for:
//   1. CreateInitProcedure logs the procedure's text on the channel
//      "DeferredInitializer" (inside the call) and enters it in the
//      collection, keyed by the object's identity;
//   2. once per frame, from the engine's routine pass, it asks the
//      dependencies in list order whether they are ready (the first false
//      stops; an empty list is ready);
//   3. when all are, it calls the object's StartInit once and forgets its
//      routine. The entry stays: a second procedure for the same object is
//      refused with an error, also after the first has finished.
// StartInit therefore never runs inside CreateInitProcedure, nor inside the
// call in which a dependency became ready. Procedures that become ready in
// the same frame start in the order they were created. There is no cancel;
// destroying the initializer ends its waiting procedures unstarted.
//
// StartObjectInit starts an object at once, without looking at its
// dependencies or the collection (a procedure for it still starts it again
// later).
//
// ObjectController: a static list of start-up calls, each registered with
// the component that owns it, run once in registration order by the
// in-game controller's start-up. A call whose owner has been destroyed is
// skipped; calls registered after that run are never made.

#include "foundation/Singleton.h"
#include "online/IInitObject.h"
#include "platform/core/Routine.h"

#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Sudoku
{

class DeferredInitializer : public Zel::Utils::Singleton<DeferredInitializer>
{
  public:
    struct InitProcedureObject
    {
        IInitObject* InitObject = nullptr;
        std::vector<IInitDependency*> InitDependencies;
        // The waiting routine; empty once the object has been started.
        Platform::RoutineHandle InitRoutine;

        // "[InitProcedure] Object: <id> -- Dependencies: <id> <id>..."
        std::string ToString() const;
    };

    void CreateInitProcedure(IInitObject* object, std::vector<IInitDependency*> dependencies);
    void StartObjectInit(IInitObject* object);

    // The procedure of an object, or nullptr.
    const InitProcedureObject* FindProcedure(const IInitObject* object) const;

  private:
    static bool AllDependenciesReady(const std::vector<IInitDependency*>& dependencies);
    Platform::Routine RunProcedure(IInitObject* object, std::vector<IInitDependency*> dependencies,
                                   std::string text);

    std::map<const IInitObject*, InitProcedureObject> m_ProcedureCollection;
};

class ObjectController
{
  public:
    // Appends a start-up call. owner may be null for an object that lives
    // for the whole run; otherwise the call is skipped once it is destroyed.
    static void RegisterForInit(const Platform::Component* owner, std::function<void()> init);
    // Runs every registered call in registration order.
    static void Init();
    static size_t RegisteredCount();
    // Empties the list. Tests only.
    static void ResetForTests();

  private:
    struct Entry
    {
        bool hasOwner = false;
        std::weak_ptr<int> ownerLife;
        std::function<void()> init;
    };
    static std::list<Entry>& Objects();
};

} // namespace Sudoku
