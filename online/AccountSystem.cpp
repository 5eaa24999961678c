#include "online/AccountSystem.h"

#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/M.h"
#include "online/ChilliConnectService.h"
#include "online/IOnlineHost.h"
#include "platform/services/Device.h"
#include "platform/services/IdText.h"

namespace Sudoku
{

using Zel::Debugging::M;

bool AccountSystem::IsValidBackendId(const std::string& id)
{
    return Platform::IsIdText(id, 1, 64);
}

void AccountSystem::Initialize(ChilliConnectService* service)
{
    m_ChilliConnectService = service;
    m_DeviceId = Platform::Device::UniqueId();
    m_Platform = kPlatform;
    LoadFallbackUserData();
}

void AccountSystem::LoadFallbackUserData()
{
    Database* db = Database::Instance();
    const std::shared_ptr<User> user = db ? db->GetUser() : nullptr;
    if (!user)
        return;
    m_ChilliConnectID = user->id();
    m_ChilliConnectUserName = user->userName();
    m_DisplayName = user->displayName();
}

void AccountSystem::Login()
{
    const GamePlayerProfile* profile =
        GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance() : nullptr;
    const bool socialChoice = profile && profile->GetBool(GamePlayerProfile::kIsFbLogin, false);
    if (!socialChoice || !IOnlineHost::Current().HasUserConsent())
    {
        DeviceLogin(nullptr);
        return;
    }
    // The social login needs the social-network wrapper, which the account
    // does not hold yet: nothing happens.
    M::LogWarning(kChannel, "No social-network wrapper: the social login does not start");
}

void AccountSystem::DeviceLogin(std::function<void()> callback)
{
    Platform::Backend::Client* client = m_ChilliConnectService ? m_ChilliConnectService->Sdk() : nullptr;
    if (!client)
        return;
    std::weak_ptr<char> alive = m_Alive;
    client->DeviceLogin(
        m_DeviceId, m_Platform, true,
        [this, alive, callback](const Platform::Json& result)
        {
            if (alive.expired())
                return;
            const std::string id =
                result.is_object() ? Platform::JsonGetString(result, "ChilliConnectID") : "";
            if (!IsValidBackendId(id))
            {
                M::LogError(kChannel, "Device login answered without a usable backend id");
                return;
            }
            m_ChilliConnectID = id;
            InitPlayerData();
            if (callback)
                callback();
        },
        [alive](const Platform::Backend::Error& error)
        {
            if (!alive.expired())
                M::LogError(kChannel, error.description);
        });
}

void AccountSystem::InitPlayerData()
{
    M::Log(kChannel, "[_InitPlayerData]");
    if (!EnsureLocalUserExists())
    {
        M::LogError(kChannel, "Somehow, EnsureLocaUserExists failed!!!");
        return;
    }
    // The player's details are fetched next, once the player document is
    // read into the local record.
}

bool AccountSystem::EnsureLocalUserExists()
{
    const std::string& id = m_ChilliConnectID;
    M::Log(kChannel, "[_EnsureLocalUserExists] ChilliConnectID: " + id);
    if (id.empty())
    {
        M::LogError(kChannel, "Attempting to associate a local user with a null or empty ChilliConnectID.");
        return false;
    }
    GamePlayerProfile* profile = GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance() : nullptr;
    Database* db = Database::Instance();
    if (!profile || !db)
    {
        M::LogError(kChannel, "No local store for the player's record");
        return false;
    }
    if (profile->userId() == id)
        return true;

    // The id on file: empty while the player has only played offline.
    const std::string storedId = profile->GetString(GamePlayerProfile::kUserId, "");
    if (storedId.empty())
        M::LogWarning(kChannel, "Missing local user cache for ChilliConnectID: " + id);
    else
        M::LogWarning(kChannel, "Database User(" + storedId + ") vs ChilliConnectID(" + id + ") mismatch!!!");
    // The offline player's progress goes with the first login (another
    // account's id on file wipes the store instead).
    const std::shared_ptr<User> offline =
        storedId.empty() ? db->FindUser(GamePlayerProfile::kFallbackUserId) : nullptr;
    profile->SetUserId(id);

    auto user = std::make_shared<User>();
    user->SetId(id);
    user->SetDisplayName(id);
    if (offline)
    {
        user->SetLocalExperience(offline->localExperience());
        user->SetLastLocalDataUpdate(offline->lastLocalDataUpdate());
        user->SetUnlockedTokens(offline->unlockedTokens());
        user->SetEquippedAvatar(offline->equippedAvatar());
        user->SetEquippedToken(offline->equippedToken());
        if (const User::PracticeStats* stats = offline->practiceStats())
            user->SetPracticeStats(*stats);
        if (const User::LandoraBoardData* board = offline->landoraBoardData())
            user->SetLandoraBoardData(*board);
    }
    db->UpdateUser(user);
    return true;
}

void AccountSystem::PlayerProfileByIDRequest(const std::string& playerId, UserCallback callback)
{
    m_Offline.PlayerProfileByIDRequest(playerId, std::move(callback));
}

void AccountSystem::UpdateDisplayNameRequest(const std::string& name, Done onSuccess, Done onFailure,
                                             bool checkBadWords)
{
    m_Offline.UpdateDisplayNameRequest(name, std::move(onSuccess), std::move(onFailure), checkBadWords);
}

void AccountSystem::UpdateEquippedAvatarAndTokenRequest(const std::string& avatarId,
                                                        const std::string& tokenId,
                                                        std::function<void(int code)> callback)
{
    m_Offline.UpdateEquippedAvatarAndTokenRequest(avatarId, tokenId, std::move(callback));
}

} // namespace Sudoku
