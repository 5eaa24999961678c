#pragma once
// The holder of the board configuration: the offline configuration asset,
// replaced by a newer remote configuration when the backend sends one.

#include "platform/services/Json.h"

#include <optional>

namespace Sudoku
{

struct LandoraBoardConfig;

class ILandoraBoardManager
{
  public:
    virtual ~ILandoraBoardManager() = default;
    // Loads the offline board configuration and marks itself initialised.
    virtual void Init() = 0;
    // True while no remote configuration reply has been handled in this run.
    virtual bool NeedsBoardUpdateCheck() const = 0;
    // Callback of the remote configuration request (code 0 on success).
    virtual void HandleRemoteConfig(int code, const std::optional<Platform::Json>& config) = 0;
    // The configuration in use, as adopted; none while none has been loaded.
    virtual const std::optional<Platform::Json>& Configuration() const = 0;
    // The configuration in use, typed; nullptr while none has been loaded.
    // Screens read it at each use; building a strip and showing a drawn
    // outcome change it in place.
    virtual LandoraBoardConfig* BoardConfig() = 0;
};

} // namespace Sudoku
