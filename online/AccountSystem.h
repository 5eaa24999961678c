#pragma once
// The player's account on the backend: the login decision (by device, or
// through the social network when the player chose it), the linking of the
// social account with its prompt, the fall-back to a device login, the
// account set-up after every login, and the requests that read and write the
// player's data. The facade makes it when it builds and starts its Login
// once a connection is confirmed.
//
// After a login: the local player record becomes the backend player's (the
// first login takes the offline player's progress into it), the player's
// details are fetched, a new player is registered, offline progress owed is
// reconciled (sent with a key, so a resend never counts it twice), the
// player's document is read into the record and "ServiceProviderAuthenticated"
// (the facade) is sent. A failed step is logged and ends the chain; nothing
// retries it, except that a session the backend says has expired logs in
// again. Registration does not stamp LoginTime.
//
// While the record owes a reconcile, a player document leaves its board
// block and both stamps alone (the offline progress stays to be sent).
// Backend ids name local files: a document, friend or login whose id is not
// 1 to 64 letters, digits, "_" or "-" is refused and nothing is stored.
//
// Every reply comes on the main thread inside the client's Pump; none is
// delivered once the account is gone.

#include "online/IServiceProvider.h"
#include "online/OfflineProgress.h"
#include "online/OfflineServices.h"
#include "platform/backend/Errors.h"
#include "platform/services/BadWordFilter.h"
#include "platform/services/DateTime.h"
#include "platform/services/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Backend
{
class Client;
}

namespace Sudoku
{

class ChilliConnectService;
class FacebookController;

class AccountSystem final : public IAccountSystem
{
  public:
    static constexpr const char* kChannel = "ChilliConnectService";
    static constexpr const char* kGuardChannel = "ChilliConnectService/AccountSystem";
    static constexpr const char* kRequestChannel = "ChilliConnect";
    static constexpr const char* kDocumentChannel = "ChilliConnect.AccountSystem";
    static constexpr const char* kPlatform = "ANDROID";
    static constexpr const char* kTermDeviceLink = "Facebook/Text/FacebookDevice";
    static constexpr const char* kTermNewAccountLink = "Facebook/Text/FacebookNewAccount";
    // Longest friend lists read from a reply.
    static constexpr std::size_t kMaxFriends = 1000;

    using Callback = std::function<void()>;
    using NameCallback = std::function<void(const std::string& name)>;
    using AvatarTokenCallback =
        std::function<void(int code, const std::string& avatar, const std::string& token)>;

    AccountSystem();
    ~AccountSystem() override;
    AccountSystem(const AccountSystem&) = delete;
    AccountSystem& operator=(const AccountSystem&) = delete;

    // Keeps the facade, reads the device id, takes the identity of the local
    // player record as the fallback until a login completes and listens to
    // "FBLogin" and "FBLogout".
    void Initialize(ChilliConnectService* service);
    void OnConnectionStatusChanged(bool /*connected*/) {}
    // By device when the player did not choose the social network, or has
    // not consented; else through the social network's wrapper (nothing
    // without one).
    void Login();
    // The backend no longer knows the session (it expired): logs in again.
    void OnSessionExpired();
    // Links the social account to this backend player.
    void LinkFacebookAccount(bool update, bool replace, Callback onSuccess, Callback onFail);
    void UnlinkFacebookAccount(Callback onSuccess, Callback onFail);

    bool IsAuthenticated() const override { return m_IsAuthenticated; }
    std::string ChilliConnectID() const override { return m_ChilliConnectID; }
    std::string ChilliConnectUserName() const override { return m_ChilliConnectUserName; }
    std::string DisplayName() const override { return m_DisplayName; }
    float PlayerElo() const override { return m_PlayerElo; }
    Platform::DateTime LoginTime() const override { return m_LoginTime; }
    // The last player document received for the local player (null: none).
    const Platform::Json& CCPlayerData() const { return m_CCPlayerData; }

    // ---- player data ----
    void PlayerProfileByIDRequest(const std::string& playerId, UserCallback callback) override;
    void PlayerProfileByUserNameRequest(const std::string& userName, bool addToFriends,
                                        UserCallback callback) override;
    void ChangeUserNameRequest(const std::string& userName, UserNameCallback callback) override;
    void SyncRewardsStateRequest(const std::vector<std::string>& unlocked, RewardsCallback callback) override;
    void UpdateEquippedAvatarAndTokenRequest(const std::string& avatarId, const std::string& tokenId,
                                             std::function<void(int code)> callback) override;
    void UpdateEquippedAvatarAndTokenRequest(const std::string& avatarId, const std::string& tokenId,
                                             AvatarTokenCallback callback);
    void GetFBFriends(FriendsCallback callback) override;
    int SeasonEndResultsSeenRequest(const std::string& championshipType,
                                    SeasonEndSeenCallback callback) override;
    // Sends the offline progress ("SYNCUSEROFFLINEPROGRESS" with the key of
    // the record's local stamp); always 0. (0, user) once reconciled, (1,
    // none) for an unusable reply, (-1, none) on a transport error.
    int UserReconcileOfflineProgress(const std::shared_ptr<User>& user,
                                     const UserReconcileOfflineProgressParams& params, UserCallback callback);
    // The display name, with the bad-word check when checkBadWords: the
    // success callback gets the name as given.
    void UpdateDisplayNameRequest(const std::string& name, Done onSuccess, Done onFailure,
                                  bool checkBadWords) override;
    void UpdateDisplayName(const std::string& name, NameCallback onSuccess, Done onFailure,
                           bool checkBadWords);
    void FetchPlayerElo(const std::string& playerId, EloCallback callback = {}) override;

    // A player document (the reply of "GETPLAYERDETAILS" or "REGISTERPLAYER")
    // into its stored record; none (logged, nothing changed) when a required
    // key is missing or a value cannot be used.
    std::shared_ptr<User> CreateOrUpdateUser(const Platform::Json& document);

    // Backend ids name local files: letters, digits, "_" and "-", 1 to 64.
    static bool IsValidBackendId(const std::string& id);

  private:
    using Error = Platform::Backend::Error;
    using ReplyHandler = std::function<void(const Platform::Json* reply)>;
    using ErrorHandler = std::function<void(const Error& error)>;

    // Runs a script on the facade's client: the unwrapped reply (or null),
    // or the transport error. False (nothing sent) without a client.
    bool RunScript(const std::string& key, const Platform::Json& params, ReplyHandler onReply,
                   ErrorHandler onError);
    // Connected, initialised and authenticated; else logs "Not connected.".
    bool ConnectionGuard(bool needsSocialLogin = false) const;
    FacebookController* Social() const;
    Platform::Backend::Client* Sdk() const;

    void LoadFallbackUserData();
    void DeviceLogin(Callback callback);
    void FBLogin(Callback callback);
    void ShowFBLinkPrompt(const char* term, Callback confirm, Callback decline);
    void AbortFBLogin();
    void SetFBLoginFlag(bool value);
    void OnFBLogin(bool loggedIn);
    void OnFBLogout();
    void InitPlayerData();
    // Makes the local player record the backend id's; false without an id
    // or a local store.
    bool EnsureLocalUserExists();
    void UpdateOrRegisterPlayer(const Platform::Json& details);
    void RegisterPlayer();
    // The reconcile of the record's offline progress, then `next` whatever
    // its outcome.
    void ReconcileThen(const std::shared_ptr<User>& user, Callback next);
    void CompleteAuthenticationProcedure(int code, const std::shared_ptr<User>& user);
    void SendAuthenticated();
    void ResetUserDisplayName();
    void ResetUserAvatar();
    void ProfileRequestResponse(const Platform::Json& document, const UserCallback& callback);
    void UpdateLocalDisplayName(const std::string& name);
    void ProfileRequest(const Platform::Json& params, UserCallback callback);

    bool m_IsAuthenticated = false;
    ChilliConnectService* m_ChilliConnectService = nullptr;
    std::string m_ChilliConnectID;
    std::string m_ChilliConnectUserName;
    std::string m_DisplayName;
    std::string m_DeviceId;
    std::string m_Platform;
    Platform::Json m_CCPlayerData;
    float m_PlayerElo = 0;
    Platform::DateTime m_LoginTime;
    bool m_ResetDisplayName = false;
    bool m_ResetAvatar = false;

    bool m_Listening = false;
    Platform::BadWordFilter m_BadWords; // loaded at its first use
    LaterAnswers m_Answers;             // answers of requests that could not be sent
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

} // namespace Sudoku
