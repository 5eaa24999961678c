#pragma once
// The player's account on the backend: the login decision and the device
// login. The facade makes it when it builds and starts its Login once a
// connection is confirmed.
//
// So far the account logs in by device: the backend id this device's player
// has (a new player for a new device) becomes the account's id and the id
// of the local player record. The first login takes the offline player's
// progress into the new record. Until the player's details follow the login
// the account is never authenticated, and its requests answer as the
// offline account's do.

#include "online/IServiceProvider.h"
#include "online/OfflineServices.h"

#include <string>

namespace Sudoku
{

class ChilliConnectService;

class AccountSystem final : public IAccountSystem
{
  public:
    static constexpr const char* kChannel = "ChilliConnectService";
    static constexpr const char* kPlatform = "ANDROID";

    // Keeps the facade, reads the device id and takes the identity of the
    // local player record as the fallback until a login completes.
    void Initialize(ChilliConnectService* service);
    void OnConnectionStatusChanged(bool /*connected*/) {}
    // By device when the player did not choose the social network, or has
    // not consented.
    void Login();

    bool IsAuthenticated() const override { return m_IsAuthenticated; }
    const std::string& ChilliConnectID() const { return m_ChilliConnectID; }
    const std::string& ChilliConnectUserName() const { return m_ChilliConnectUserName; }
    const std::string& DisplayName() const { return m_DisplayName; }

    void PlayerProfileByIDRequest(const std::string& playerId, UserCallback callback) override;
    void UpdateDisplayNameRequest(const std::string& name, Done onSuccess, Done onFailure,
                                  bool checkBadWords) override;
    void UpdateEquippedAvatarAndTokenRequest(const std::string& avatarId, const std::string& tokenId,
                                             std::function<void(int code)> callback) override;

    // Backend ids name local files: letters, digits, "_" and "-", 1 to 64.
    static bool IsValidBackendId(const std::string& id);

  private:
    void LoadFallbackUserData();
    void DeviceLogin(std::function<void()> callback);
    void InitPlayerData();
    // Makes the local player record the backend id's; false without an id
    // or a local store.
    bool EnsureLocalUserExists();

    bool m_IsAuthenticated = false;
    ChilliConnectService* m_ChilliConnectService = nullptr;
    std::string m_ChilliConnectID;
    std::string m_ChilliConnectUserName;
    std::string m_DisplayName;
    std::string m_DeviceId;
    std::string m_Platform;
    OfflineAccountSystem m_Offline;
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

} // namespace Sudoku
