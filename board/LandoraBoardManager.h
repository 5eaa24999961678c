#pragma once
// The holder of the active board configuration, made by the application
// root for the app's life.
//
// Init loads the offline asset "LandoraBoardConfig/OfflineLandoraBoardConfig"
// (an asset that is missing or fails Validate leaves no configuration, with
// an error logged: the board then has nothing to show). Once per run, after
// login, the home screen asks the backend for the remote configuration and
// hands the reply to HandleRemoteConfig:
//   1 a code other than 0: the error "Error code for remote config" on
//     "LandoraBoardManager@HandleRemoteConfig"; nothing changes, and the
//     next home-screen pass asks again;
//   2 the update time is stamped from the corrected server time, so the
//     check is not due again in this run;
//   3 a reply that fails Validate is refused with its first reason logged;
//     the active configuration stays;
//   4 without an active configuration the warning "No local config loaded,
//     make sure this is be design!" and the reply is adopted; otherwise only
//     a strictly higher Version is;
//   5 an adoption sends "LandoraBoardConfigUpdated" with the manager (an
//     ILandoraBoardManager*).
// Nothing is stored on the device. Main thread only.

#include "board/ILandoraBoardManager.h"
#include "board/LandoraBoardConfig.h"

#include <cstdint>

namespace Sudoku
{

class LandoraBoardManager final : public ILandoraBoardManager
{
  public:
    static constexpr const char* kLogChannel = "LandoraBoardManager";
    static constexpr const char* kRemoteChannel = "LandoraBoardManager@HandleRemoteConfig";
    static constexpr const char* kResourcesConfigPath = "LandoraBoardConfig/";
    static constexpr const char* kOfflineBoardAssetName = "OfflineLandoraBoardConfig";

    void Init() override;
    bool Initialised() const { return m_Initialised; }
    bool NeedsBoardUpdateCheck() const override { return m_LastBoardUpdateTime == 0; }
    void HandleRemoteConfig(int code, const std::optional<Platform::Json>& config) override;
    const std::optional<Platform::Json>& Configuration() const override { return m_Json; }
    LandoraBoardConfig* BoardConfig() override { return m_BoardConfig ? &*m_BoardConfig : nullptr; }
    // Epoch milliseconds of the last remote reply handled; 0 until then.
    std::int64_t lastBoardUpdateTime() const { return m_LastBoardUpdateTime; }

  private:
    void Adopt(LandoraBoardConfig config, Platform::Json json);

    bool m_Initialised = false;
    std::int64_t m_LastBoardUpdateTime = 0;
    std::optional<LandoraBoardConfig> m_BoardConfig;
    std::optional<Platform::Json> m_Json;
};

} // namespace Sudoku
