#pragma once
// The two small interfaces of the deferred start (see
// shell/DeferredInitializer.h): something that can be started once its
// dependencies are ready, and something that can be waited for.
//
// The services of the app implement both (the backend facade, the social
// network wrapper, the connectivity monitor) or only the first (the sync
// service). The shell's deferred initializer never calls SetDependencies or
// GetDependencies: it keeps each procedure's list itself.
//
// Header-only, below every library that takes part.

#include <string>
#include <vector>

namespace Sudoku
{

class IInitDependency;

class IInitObject
{
  public:
    virtual ~IInitObject() = default;
    // The object's id for log lines.
    virtual std::string GetInitId() const = 0;
    // Starts the object.
    virtual void StartInit() = 0;
    // Keeps the list (the connectivity monitor ignores it).
    virtual void SetDependencies(std::vector<IInitDependency*> dependencies) = 0;
    // The kept list; empty when none was kept.
    virtual std::vector<IInitDependency*> GetDependencies() const = 0;
};

class IInitDependency
{
  public:
    virtual ~IInitDependency() = default;
    // The dependency's id for log lines.
    virtual std::string GetInitId() const = 0;
    // True when the objects waiting on it may start.
    virtual bool DependencyReady() const = 0;
};

} // namespace Sudoku
