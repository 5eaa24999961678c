#pragma once
// The remote board configuration ("GETLANDORABOARDCONFIG"): the reply's
// "ServerTime" moves the facade's server clock, and the whole "Response"
// goes to the callback as the configuration, which the board manager reads.
// A reply without an integer "Version" and the lists "Tiles" and
// "RandomOutcomes" is not one: "Error deserializing board metadata" and
// (1, none); no reply, a failed script or a lost request: (1, none). The
// callback runs once, on a later frame.

#include "online/IServiceProvider.h"

#include <memory>

namespace Sudoku
{

class ChilliConnectService;

class CatalogSystem final : public ICatalogSystem
{
  public:
    static constexpr const char* kChannel = "ChilliConnect";

    void Initialize(ChilliConnectService* service) { m_ChilliConnectService = service; }
    void LandoraBoardMetadataRequest(BoardMetadataCallback callback) override;
    // Whether a reply has the members of a board configuration.
    static bool IsBoardConfig(const Platform::Json& response);

  private:
    ChilliConnectService* m_ChilliConnectService = nullptr;
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

} // namespace Sudoku
