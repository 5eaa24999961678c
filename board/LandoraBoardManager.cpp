/*
 * Loads the bundled board at start and swaps in a remote one when it is valid and newer. Both
 * routes parse and validate a local copy first, so a refused configuration never touches the
 * active one. The typed form and its JSON are set together, and only Adopt announces a change.
 */
#include "board/LandoraBoardManager.h"

#include "data/ServerTime.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "platform/services/Resources.h"

#include <string>
#include <utility>

namespace Sudoku
{

using Zel::Debugging::M;

void LandoraBoardManager::Init()
{
    const std::string path = std::string(kResourcesConfigPath) + kOfflineBoardAssetName;
    if (auto json = Platform::Resources::LoadJson(path); json && json->is_object())
    {
        LandoraBoardConfig config = LandoraBoardConfig::FromJson(*json);
        if (auto reason = config.Validate())
            M::LogError(kLogChannel, "Offline board configuration " + path + " refused: " + *reason);
        else
        {
            m_BoardConfig = std::move(config);
            // Moved last, because parsing had to read it first.
            m_Json = std::move(*json);
        }
    }
    else
        M::LogError(kLogChannel, "Offline board configuration " + path + " is missing or not an object");
    // Set even when loading failed: it says that Init has run, not that a configuration exists.
    m_Initialised = true;
}

void LandoraBoardManager::HandleRemoteConfig(int code, const std::optional<Platform::Json>& config)
{
    if (code != 0)
    {
        M::LogError(kRemoteChannel, "Error code for remote config");
        return;
    }
    m_LastBoardUpdateTime = ServerTime::CorrectedNow().EpochMillis();
    if (!config || !config->is_object())
    {
        M::LogWarning(kRemoteChannel, "Remote config refused: the reply is not an object");
        return;
    }
    LandoraBoardConfig remote = LandoraBoardConfig::FromJson(*config);
    if (auto reason = remote.Validate())
    {
        M::LogWarning(kRemoteChannel,
                      "Remote config version " + std::to_string(remote.Version) + " refused: " + *reason);
        return;
    }
    // With version 3 active, a remote 3 or 2 is dropped silently and 4 is adopted.
    if (!m_BoardConfig)
    {
        M::LogWarning(kRemoteChannel, "No local config loaded, make sure this is be design!");
        Adopt(std::move(remote), *config);
    }
    else if (m_BoardConfig->Version < remote.Version)
        Adopt(std::move(remote), *config);
}

void LandoraBoardManager::Adopt(LandoraBoardConfig config, Platform::Json json)
{
    // Both forms are replaced before the event goes out, so a handler that reads the manager sees
    // the new board. References to tiles of the old configuration are invalid from here on.
    m_BoardConfig = std::move(config);
    m_Json = std::move(json);
    Zel::Core::EventManager::Instance().SendEvent(EventNames::LandoraBoardConfigUpdated,
                                                  static_cast<ILandoraBoardManager*>(this));
}

} // namespace Sudoku
