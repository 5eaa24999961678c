/*
 * Holds back start-up work until it may run. CreateInitProcedure starts one routine per object,
 * which waits in RunProcedure until AllDependenciesReady agrees and then calls StartInit;
 * m_ProcedureCollection remembers each object so that it gets only one procedure. ObjectController
 * is separate: a static list filled by RegisterForInit and run through by Init.
 */
#include "shell/DeferredInitializer.h"

#include "foundation/M.h"

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{
constexpr const char* kChannel = "DeferredInitializer";
}

std::string DeferredInitializer::InitProcedureObject::ToString() const
{
    std::string text = "[InitProcedure] Object: " + (InitObject ? InitObject->GetInitId() : std::string()) +
                       " -- Dependencies:";
    for (IInitDependency* d : InitDependencies)
        text += " " + (d ? d->GetInitId() : std::string());
    return text;
}

void DeferredInitializer::CreateInitProcedure(IInitObject* object, std::vector<IInitDependency*> dependencies)
{
    if (!object)
    {
        M::LogError(kChannel, "CreateInitProcedure called without an object");
        return;
    }
    if (m_ProcedureCollection.contains(object))
    {
        M::LogError(kChannel, "Procedure already started for InitObject " + object->GetInitId());
        return;
    }
    InitProcedureObject procedure;
    procedure.InitObject = object;
    procedure.InitDependencies = std::move(dependencies);
    const std::string text = procedure.ToString();
    // The routine gets its own copy of the list, and the entry keeps the other for FindProcedure.
    // The object and its dependencies are held as plain pointers, so they must live until the wait
    // ends.
    procedure.InitRoutine = StartRoutine(RunProcedure(object, procedure.InitDependencies, text));
    m_ProcedureCollection.emplace(object, std::move(procedure));
}

Platform::Routine DeferredInitializer::RunProcedure(IInitObject* object,
                                                    std::vector<IInitDependency*> dependencies,
                                                    std::string text)
{
    M::Log(kChannel, text);
    // The list lives in this routine's frame (a by-value capture inside the
    // awaited expression trips a compiler bug).
    co_await Platform::WaitWhile([&dependencies] { return !AllDependenciesReady(dependencies); });
    object->StartInit();
    // Looked up only after StartInit, so no iterator is held across a call that may add
    // procedures.
    auto it = m_ProcedureCollection.find(object);
    if (it != m_ProcedureCollection.end())
        it->second.InitRoutine = {};
}

bool DeferredInitializer::AllDependenciesReady(const std::vector<IInitDependency*>& dependencies)
{
    for (IInitDependency* d : dependencies)
        if (!d || !d->DependencyReady())
            return false;
    return true;
}

void DeferredInitializer::StartObjectInit(IInitObject* object)
{
    if (!object)
        return;
    M::Log(kChannel, "Invoking manual object init for " + object->GetInitId());
    object->StartInit();
}

const DeferredInitializer::InitProcedureObject*
DeferredInitializer::FindProcedure(const IInitObject* object) const
{
    auto it = m_ProcedureCollection.find(object);
    return it == m_ProcedureCollection.end() ? nullptr : &it->second;
}

// ---- ObjectController ----

std::list<ObjectController::Entry>& ObjectController::Objects()
{
    static std::list<Entry> s_Objects;
    return s_Objects;
}

void ObjectController::RegisterForInit(const Platform::Component* owner, std::function<void()> init)
{
    Entry e;
    // An empty weak_ptr also reports expired, so this flag tells a call without an owner from one
    // whose owner was destroyed.
    e.hasOwner = owner != nullptr;
    if (owner)
        e.ownerLife = owner->LifeToken();
    e.init = std::move(init);
    Objects().push_back(std::move(e));
}

void ObjectController::Init()
{
    // Calls registered while this runs are not made by it.
    size_t count = Objects().size();
    // An init call may register more: push_back on a std::list leaves the iterator and the entry
    // reference valid, and the count taken beforehand stops before the new entries. Entries are
    // not removed, so a second Init would make the calls again.
    for (auto it = Objects().begin(); count > 0; ++it, --count)
    {
        const Entry& e = *it;
        if (e.hasOwner && e.ownerLife.expired())
            continue;
        if (e.init)
            e.init();
    }
}

size_t ObjectController::RegisteredCount()
{
    return Objects().size();
}

void ObjectController::ResetForTests()
{
    Objects().clear();
}

} // namespace Sudoku
