/*
 * Fetches the board configuration by cloud script and hands it on as raw JSON once its shape is
 * checked. The callback gets 0 with the document, or 1 with none when the reply is null or
 * malformed or the call fails.
 */
#include "online/CatalogSystem.h"

#include "foundation/M.h"
#include "online/ChilliConnectHelper.h"
#include "online/ChilliConnectService.h"
#include "online/CloudScriptCall.h"

namespace Sudoku
{

using Zel::Debugging::M;

// Checks the outer shape only: a Version of 3 passes, 3.0 or "3" does not, and empty arrays pass,
// so element contents remain unchecked.
bool CatalogSystem::IsBoardConfig(const Platform::Json& response)
{
    const Platform::Json* version = Platform::JsonFind(response, "Version");
    const Platform::Json* tiles = Platform::JsonFind(response, "Tiles");
    const Platform::Json* outcomes = Platform::JsonFind(response, "RandomOutcomes");
    return version && version->is_number_integer() && tiles && tiles->is_array() && outcomes &&
           outcomes->is_array();
}

void CatalogSystem::LandoraBoardMetadataRequest(BoardMetadataCallback callback)
{
    // Nothing is sent here and the callback is not called.
    if (!m_ChilliConnectService)
        return;
    // A local copy lets the reply handler capture the pointer without capturing this object.
    ChilliConnectService* service = m_ChilliConnectService;
    RunCloudScript(
        *service, m_Alive, ChilliConnectHelper::CloudScript::GET_LANDORA_BOARD_REQUEST_KEY,
        Platform::Json::object(),
        [service, callback](const Platform::Json* response)
        {
            if (!response)
            {
                M::LogError(kChannel, "Null LandoraBoardMetadata");
                if (callback)
                    callback(1, std::nullopt);
                return;
            }
            // Comes before the shape check, so even a reply refused below is offered as a time
            // source.
            service->SetServerTime(*response);
            if (!IsBoardConfig(*response))
            {
                M::LogError(kChannel, "Error deserializing board metadata");
                if (callback)
                    callback(1, std::nullopt);
                return;
            }
            if (callback)
                callback(0, *response);
        },
        [callback]
        {
            if (callback)
                callback(1, std::nullopt);
        });
}

} // namespace Sudoku
