/*
 * Logs the player in to the backend by device or by Facebook, keeps the local user record in step
 * with the player document the backend sends, and carries the account's other requests. A login
 * answer sets the backend id, then InitPlayerData makes sure of a local record and asks for the
 * player's details. From there a player without a user name is registered, while a known one first
 * sends any offline progress still owed and then fetches the document. Both paths end in
 * SendAuthenticated, which opens ConnectionGuard and tells the rest of the game. Initialize has to
 * run first, since the backend client is reached through the service it stores. Backend replies
 * are wrapped in Guarded, so one that arrives after the account is destroyed does nothing.
 */
#include "online/AccountSystem.h"

#include "board/IProgressionSystem.h"
#include "board/IRewardSystem.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/SudokuUtilsPlayer.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "online/ChilliConnectHelper.h"
#include "online/ChilliConnectService.h"
#include "online/FacebookController.h"
#include "online/IOnlineHost.h"
#include "platform/backend/Client.h"
#include "platform/services/Clock.h"
#include "platform/services/Device.h"
#include "platform/services/Format.h"
#include "platform/services/IdText.h"

#include <limits>

namespace Sudoku
{

using Zel::Debugging::M;
using Script = ChilliConnectHelper::CloudScript;
using Platform::Json;
using Platform::Backend::ErrorCode;

namespace
{

// The destructor describes its listeners by the same owner and key with an empty handler, so
// registering and unregistering must go on using these same two strings.
constexpr const char* kFBLoginKey = "AccountSystem.OnFBLogin";
constexpr const char* kFBLogoutKey = "AccountSystem.OnFBLogout";

// A handler that runs only while the account lives.
template <class F> auto Guarded(const std::shared_ptr<char>& alive, F f)
{
    // Holding a weak pointer lets the wrapper see that the account is gone without keeping
    // anything alive. The check is made at each call, not when the handler is built. The lambda is
    // mutable so that a handler with changing state can be stored, and it takes any arguments,
    // which matters where overloads must be told apart (see ResetUserAvatar).
    return [alive = std::weak_ptr<char>(alive), f = std::move(f)](auto&&... args) mutable
    {
        if (!alive.expired())
            f(std::forward<decltype(args)>(args)...);
    };
}

// Gives null while no profile instance exists. The helpers below turn that into a fallback, a
// dropped write or an empty id, so login code can use them without its own null checks.
GamePlayerProfile* Profile()
{
    return GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance() : nullptr;
}

// The fallback also covers a missing profile: reading the Facebook flag with fallback false then
// leads Login to the device path.
bool ProfileBool(const char* key, bool fallback)
{
    const GamePlayerProfile* profile = Profile();
    return profile ? profile->GetBool(key, fallback) : fallback;
}

// Without a profile the write is dropped, and a later ProfileBool gives its fallback again.
void SetProfileBool(const char* key, bool value)
{
    if (GamePlayerProfile* profile = Profile())
        profile->SetBool(key, value);
}

// CreateOrUpdateUser compares a document's id with this one to decide whether it describes the
// player on this device or somebody else.
std::string ProfileUserId()
{
    const GamePlayerProfile* profile = Profile();
    return profile ? profile->userId() : std::string();
}

// Null when there is no database or when it has no user to give, so callers check the result
// before they touch the record.
std::shared_ptr<User> LocalUser()
{
    Database* db = Database::Instance();
    return db ? db->GetUser() : nullptr;
}

// A missing key, a value of another type and an empty string all give the fallback. The reference
// read tests for emptiness without copying the string first. It serves the log lines of
// LinkFacebookAccount, where "-" marks an absent detail.
std::string TextOr(const Json& object, const char* key, const char* fallback)
{
    const Json* v = Platform::JsonFind(object, key);
    return v && v->is_string() && !v->get_ref<const std::string&>().empty() ? v->get<std::string>()
                                                                            : std::string(fallback);
}

// ---- reading a player document: every value checked before anything is
// changed ----

struct DocumentError
{
    // Name of the entry that could not be used. The readers below throw it, and CreateOrUpdateUser
    // catches it, logs the key and gives up the whole document.
    std::string key;
};

// The JSON library keeps non-negative integers as unsigned 64-bit, so a large one would turn
// negative when read as signed. 9223372036854775807 passes, 9223372036854775808 is refused, and so
// is 1.0, which is stored as a floating-point number.
bool FitsInt64(const Json& v)
{
    return v.is_number_integer() &&
           !(v.is_number_unsigned() &&
             v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

// Keeps three cases apart: a missing or null entry gives nullopt and the caller picks the default,
// a fitting integer gives its value, and anything else throws and so rejects the document.
std::optional<std::int64_t> ReadInt64(const Json& data, const char* key)
{
    const Json* v = Platform::JsonFind(data, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!FitsInt64(*v))
        throw DocumentError{key};
    return v->get<std::int64_t>();
}

// A missing or null list gives nullopt, but a null inside the list throws, because each item must
// be an integer that fits. 64 items are accepted and 65 are refused before any is copied.
std::optional<std::vector<std::int64_t>> ReadInt64List(const Json& data, const char* key)
{
    const Json* v = Platform::JsonFind(data, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_array() || v->size() > 64)
        throw DocumentError{key};
    std::vector<std::int64_t> out;
    for (const Json& item : *v)
    {
        if (!FitsInt64(item))
            throw DocumentError{key};
        out.push_back(item.get<std::int64_t>());
    }
    return out;
}

// An empty string counts as a value here and is returned as such; only a missing or null entry
// gives nullopt. Any other type throws.
std::optional<std::string> ReadText(const Json& data, const char* key)
{
    const Json* v = Platform::JsonFind(data, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        throw DocumentError{key};
    return v->get<std::string>();
}

} // namespace

AccountSystem::AccountSystem() = default;

// The bus handlers capture this directly and are not wrapped in Guarded, so they have to leave the
// bus before the object goes. An account that was never initialized has nothing registered and
// skips the step.
AccountSystem::~AccountSystem()
{
    if (m_Listening)
    {
        auto& bus = Zel::Core::EventManager::Instance();
        bus.UnregisterListener(EventNames::FBLogin, Zel::Core::EventListener::Plain(this, kFBLoginKey, {}));
        bus.UnregisterListener(EventNames::FBLogout, Zel::Core::EventListener::Plain(this, kFBLogoutKey, {}));
    }
}

// Ids from login answers, player documents and friend lists go through this check before they are
// stored or used to find a record.
bool AccountSystem::IsValidBackendId(const std::string& id)
{
    return Platform::IsIdText(id, 1, 64);
}

// May be called again: the service, device id and fallback names are taken afresh, while the
// listeners are registered only once. The service is kept as a plain pointer and is not owned, so
// it must outlive its use by this account.
void AccountSystem::Initialize(ChilliConnectService* service)
{
    m_ChilliConnectService = service;
    m_DeviceId = Platform::Device::UniqueId();
    m_Platform = kPlatform;
    LoadFallbackUserData();
    // Without this flag a second Initialize would register the handlers again, and the destructor
    // relies on it to know whether there is anything to remove.
    if (!m_Listening)
    {
        auto& bus = Zel::Core::EventManager::Instance();
        bus.RegisterListener(EventNames::FBLogin,
                             Zel::Core::EventListener::Plain(this, kFBLoginKey,
                                                             [this](const std::any& arg)
                                                             {
                                                                 // The pointer form of any_cast gives null instead of
                                                                 // throwing when the event carries no bool, so an
                                                                 // event without a usable value is handled as a
                                                                 // failed login.
                                                                 const bool* value =
                                                                     std::any_cast<bool>(&arg);
                                                                 OnFBLogin(value && *value);
                                                             }));
        bus.RegisterListener(
            EventNames::FBLogout,
            Zel::Core::EventListener::Plain(this, kFBLogoutKey, [this](const std::any&) { OnFBLogout(); }));
        m_Listening = true;
    }
}

// Takes the id and names of the stored player so that the account has them before any login has
// answered. FBLogin later compares the social account's id with this m_ChilliConnectID to see
// whether it belongs to another player. With no stored user the members stay as they are.
void AccountSystem::LoadFallbackUserData()
{
    const std::shared_ptr<User> user = LocalUser();
    if (!user)
        return;
    m_ChilliConnectID = user->id();
    m_ChilliConnectUserName = user->userName();
    m_DisplayName = user->displayName();
}

// Null until Initialize has supplied a service. The login and request methods take that as a
// reason to stop before sending anything.
Platform::Backend::Client* AccountSystem::Sdk() const
{
    return m_ChilliConnectService ? m_ChilliConnectService->Sdk() : nullptr;
}

FacebookController* AccountSystem::Social() const
{
    return IOnlineHost::Current().Social();
}

// Sends a cloud script and returns whether a client took it. False means that neither handler will
// run, so a caller that owes its own caller an answer must give it, as ProfileRequest does. The
// raw output first passes through the service's HandleRunCloudScriptResult, whose result may be
// null, so reply handlers check the pointer before using it.
bool AccountSystem::RunScript(const std::string& key, const Json& params, ReplyHandler onReply,
                              ErrorHandler onError)
{
    Platform::Backend::Client* client = Sdk();
    if (!client)
        return false;
    // A local copy of the pointer lets the reply handler reach the service without capturing this.
    // The key and params are captured by value too, because they are handed back to the service
    // with the output long after the caller's references have ended.
    ChilliConnectService* service = m_ChilliConnectService;
    client->RunScript(key, params,
                      Guarded(m_Alive,
                              [service, key, params, onReply = std::move(onReply)](const Json& output)
                              {
                                  const Json* reply =
                                      service->HandleRunCloudScriptResult(key, params, &output);
                                  if (onReply)
                                      onReply(reply);
                              }),
                      Guarded(m_Alive,
                              [onError = std::move(onError)](const Error& error)
                              {
                                  if (onError)
                                      onError(error);
                              }));
    return true;
}

// True only with a network connection, an initialized service and a finished login;
// needsSocialLogin also asks for a live Facebook session. A refusal is logged as a warning, and
// the requests that use this guard then return without sending or calling back.
bool AccountSystem::ConnectionGuard(bool needsSocialLogin) const
{
    const bool ready = IOnlineHost::Current().IsConnected() && m_ChilliConnectService &&
                       m_ChilliConnectService->IsInitialized() && m_IsAuthenticated;
    // The social controller is looked up only when the caller needs it, so a plain request does
    // not depend on one being present.
    const FacebookController* social = needsSocialLogin ? Social() : nullptr;
    if (ready && (!needsSocialLogin || (social && social->IsLoggedIn())))
        return true;
    M::LogWarning(kGuardChannel, "Not connected.");
    return false;
}

// ---- login ----

void AccountSystem::Login()
{
    // Both conditions are needed for the social path: the stored flag says the player chose
    // Facebook, and the host must report consent. If either is missing, the device login is used.
    if (!ProfileBool(GamePlayerProfile::kIsFbLogin, false) || !IOnlineHost::Current().HasUserConsent())
    {
        DeviceLogin(nullptr);
        return;
    }
    FacebookController* social = Social();
    if (!social)
        return;
    // With a live Facebook session no new sign-in is needed, and its access token goes straight to
    // the backend.
    if (social->IsLoggedIn())
    {
        FBLogin(nullptr);
        return;
    }
    // An unreachable network sends no "FBLogin": the player keeps the social
    // choice and plays on this device's account meanwhile.
    social->SetUnreachableHandler(Guarded(m_Alive,
                                          [this]
                                          {
                                              M::LogWarning(kChannel, "The social network cannot be reached: "
                                                                      "logging in by device");
                                              DeviceLogin(nullptr);
                                          }));
    // The unreachable handler is in place before the attempt starts. Otherwise the outcome comes
    // back as the "FBLogin" event, and OnFBLogin removes the handler again.
    social->Login();
}

// Goes through the full login, so a success ends with the player document fetched anew and the
// authenticated event sent once more. The choice between device and Facebook is also made again
// from the stored flag.
void AccountSystem::OnSessionExpired()
{
    M::LogWarning(kChannel, "The backend session has expired: logging in again");
    Login();
}

// The callback runs as soon as the id is accepted and InitPlayerData has been started, not when
// the player data has arrived. It is not called when the login fails or answers with an unusable
// id.
void AccountSystem::DeviceLogin(Callback callback)
{
    Platform::Backend::Client* client = Sdk();
    if (!client)
        return;
    client->DeviceLogin(
        m_DeviceId, m_Platform, true,
        Guarded(m_Alive,
                [this, callback](const Json& result)
                {
                    const std::string id = Platform::JsonGetString(result, "ChilliConnectID");
                    // Checked before m_ChilliConnectID is overwritten, so a bad answer leaves the
                    // previous id in place.
                    if (!IsValidBackendId(id))
                    {
                        M::LogError(kChannel, "Device login answered without a usable backend id");
                        return;
                    }
                    // Must be set before InitPlayerData, because EnsureLocalUserExists reads the
                    // id from this member.
                    m_ChilliConnectID = id;
                    InitPlayerData();
                    if (callback)
                        callback();
                }),
        Guarded(m_Alive, [](const Error& error) { M::LogError(kChannel, error.description); }));
}

// Exchanges the Facebook token for a backend player and then compares ids. Another player's id
// asks the user what to do; the same id with the Facebook flag set is an ordinary login; the same
// id without the flag is linked first. The callback runs once a branch has been taken, even if a
// prompt or a link request is still waiting for its answer.
void AccountSystem::FBLogin(Callback callback)
{
    FacebookController* social = Social();
    Platform::Backend::Client* client = Sdk();
    if (!social || !client)
        return;
    client->SocialLogin(
        social->AccessToken().value_or(""), m_DeviceId,
        Guarded(m_Alive,
                [this, callback](const Json& result)
                {
                    const std::string id = Platform::JsonGetString(result, "ChilliConnectID");
                    const std::string fbId = Platform::JsonGetString(result, "FacebookID");
                    const std::string fbName = Platform::JsonGetString(result, "FacebookName");
                    if (!IsValidBackendId(id))
                    {
                        M::LogError(kChannel, "Social login answered without a usable backend id");
                        return;
                    }
                    M::Log(kChannel, "Successfully logged in to FB as " + fbId + "(" + fbName +
                                         ") using ChilliConnectID: " + id);
                    // m_ChilliConnectID still names the account this device was using. If the
                    // device plays as "p1" and Facebook answers "p2", the ids differ and the
                    // prompt appears; the member is not switched to "p2" here.
                    if (m_ChilliConnectID != id)
                    {
                        // The social account is another backend player's.
                        M::LogWarning(kChannel, "Trying to link FB account linked to ChilliConnectID " + id +
                                                    " with new device.");
                        ShowFBLinkPrompt(
                            kTermDeviceLink,
                            [this]
                            {
                                // Confirming goes back to the device's account first and links
                                // from the callback, so the link request is made after that login
                                // was accepted. It starts with update true and replace false; a
                                // failure without a prompt of its own ends in AbortFBLogin.
                                DeviceLogin(Guarded(m_Alive,
                                                    [this] {
                                                        LinkFacebookAccount(true, false, nullptr,
                                                                            [this] { AbortFBLogin(); });
                                                    }));
                            },
                            [this] { AbortFBLogin(); });
                    }
                    else if (ProfileBool(GamePlayerProfile::kIsFbLogin, false))
                    {
                        m_ChilliConnectID = id;
                        InitPlayerData();
                    }
                    else
                    {
                        // The Facebook flag is not set yet, so the link comes first: its success
                        // handler sets the flag before calling this one, and only then is the
                        // player data prepared. A failed link gives up the social login.
                        LinkFacebookAccount(
                            false, false,
                            [this, id]
                            {
                                m_ChilliConnectID = id;
                                InitPlayerData();
                            },
                            [this] { AbortFBLogin(); });
                    }
                    if (callback)
                        callback();
                }),
        Guarded(m_Alive,
                [this](const Error& error)
                {
                    M::LogError(kChannel, error.description);
                    // An invalid token ends the social login. An unlinked Facebook account is
                    // linked to the current player if one is already authenticated, and ends the
                    // social login otherwise. Other codes are only logged, which leaves the
                    // present state as it is.
                    if (error.code == static_cast<int>(ErrorCode::SocialTokenInvalid))
                        AbortFBLogin();
                    else if (error.code == static_cast<int>(ErrorCode::SocialAccountNotLinked))
                    {
                        if (m_IsAuthenticated)
                        {
                            M::LogWarning(kChannel, "No previous FB login found for provided credentials. "
                                                    "Attempting to link with current account/device pair.");
                            // Without handlers a plain link failure is just logged and the player
                            // stays on the authenticated account. The two conflict cases still
                            // bring up their prompts.
                            LinkFacebookAccount(false, false, nullptr, nullptr);
                        }
                        else
                            AbortFBLogin();
                    }
                }));
}

// Links the Facebook account to the current player and settles conflicts by asking and trying
// again with one more flag on. An account linked to another player retries with update true, a
// player who already has a link retries with replace true, and the other flag is kept. Thus
// (false, false) can become (true, false) and then (true, true). Both callbacks travel along with
// each retry. Declining a prompt calls AbortFBLogin, while onFail is for the remaining errors.
void AccountSystem::LinkFacebookAccount(bool update, bool replace, Callback onSuccess, Callback onFail)
{
    FacebookController* social = Social();
    Platform::Backend::Client* client = Sdk();
    if (!social || !client)
        return;
    client->LinkSocialAccount(
        social->AccessToken().value_or(""), replace, update,
        Guarded(m_Alive,
                [this, onSuccess](const Json& result)
                {
                    const std::string fbId = Platform::JsonGetString(result, "FacebookID");
                    const std::string fbName = Platform::JsonGetString(result, "FacebookName");
                    M::Log(kChannel, "Successfully linked ChilliConnectID: " + m_ChilliConnectID +
                                         " to FB Id: " + fbId + "(" + fbName + ")");
                    // From here on Login takes the Facebook path, and ChangeUserNameRequest leaves
                    // the display name alone.
                    SetFBLoginFlag(true);
                    // The name comes from Facebook, so the word filter is on. A name it refuses is
                    // neither sent nor stored locally, but the link itself stands, and onSuccess
                    // below does not wait for this request.
                    UpdateDisplayName(
                        fbName,
                        Guarded(m_Alive, [this](const std::string& name) { UpdateLocalDisplayName(name); }),
                        nullptr, true);
                    if (onSuccess)
                        onSuccess();
                }),
        Guarded(m_Alive,
                [this, update, replace, onSuccess, onFail](const Error& error)
                {
                    M::LogError(kChannel, error.description);
                    // Error details may be something other than an object. An empty object lets
                    // the lookups below fall back to "-" instead of working on an unexpected type.
                    const Json data = error.data.is_object() ? error.data : Json::object();
                    if (error.code == static_cast<int>(ErrorCode::SocialAccountLinkedToOtherPlayer))
                    {
                        M::LogWarning(kChannel, "Trying to link FB account linked to ChilliConnectID " +
                                                    TextOr(data, "ChilliConnectID", "-") +
                                                    " with new device.");
                        ShowFBLinkPrompt(
                            kTermDeviceLink,
                            [this, replace, onSuccess, onFail]
                            { LinkFacebookAccount(true, replace, onSuccess, onFail); },
                            [this] { AbortFBLogin(); });
                    }
                    else if (error.code == static_cast<int>(ErrorCode::SocialAccountAlreadyLinkedToPlayer))
                    {
                        M::LogWarning(kChannel, "Device already linked to FB account " +
                                                    TextOr(data, "FacebookID", "-") + "(" +
                                                    TextOr(data, "FacebookName", "-") + ")");
                        ShowFBLinkPrompt(
                            kTermNewAccountLink,
                            [this, update, onSuccess, onFail]
                            { LinkFacebookAccount(update, true, onSuccess, onFail); },
                            [this] { AbortFBLogin(); });
                    }
                    else if (onFail)
                        onFail();
                }));
}

// The player keeps the same backend account and loses only what came from Facebook: the flag is
// cleared, the display name returns to the backend user name, and the avatar goes back to "1".
// Errors change nothing locally and go to onFail.
void AccountSystem::UnlinkFacebookAccount(Callback onSuccess, Callback onFail)
{
    Platform::Backend::Client* client = Sdk();
    if (!client)
        return;
    client->UnlinkSocialAccount(
        Guarded(m_Alive,
                [this, onSuccess](const Json& result)
                {
                    M::Log(kChannel, "Successfully unlinked ChilliConnectID: " + m_ChilliConnectID +
                                         " to FB Id: " + Platform::JsonGetString(result, "FacebookID") + "(" +
                                         Platform::JsonGetString(result, "FacebookName") + ")");
                    SetFBLoginFlag(false);
                    SetProfileBool(GamePlayerProfile::kIsFirstFbPicture, true);
                    // The word filter is off because this is the user name the account already
                    // has, not a new text. The local record follows only after the backend has
                    // accepted the change.
                    UpdateDisplayName(
                        m_ChilliConnectUserName,
                        Guarded(m_Alive, [this](const std::string& name) { UpdateLocalDisplayName(name); }),
                        nullptr, false);
                    ResetUserAvatar();
                    if (onSuccess)
                        onSuccess();
                }),
        Guarded(m_Alive,
                [onFail](const Error& error)
                {
                    M::LogError(kChannel, error.description);
                    if (onFail)
                        onFail();
                }));
}

// Exactly one way on is taken: the host shows the prompt and later runs one of the handlers, or
// decline runs at once inside this call. The decline handlers passed in this code are
// AbortFBLogin, so a prompt that cannot be shown ends in a device login.
void AccountSystem::ShowFBLinkPrompt(const char* term, Callback confirm, Callback decline)
{
    const std::string message = SudokuUtils::GetLocalization(term);
    // The prompt may be answered after the account is gone.
    confirm = Guarded(m_Alive, std::move(confirm));
    decline = Guarded(m_Alive, std::move(decline));
    if (IOnlineHost::Current().ShowLinkPrompt(message, confirm, decline))
        return;
    // Nobody can answer: as declined, so the login does not wait for ever.
    M::LogWarning(kChannel, "The link prompt cannot be shown: taken as declined");
    if (decline)
        decline();
}

// Gives up the social login and returns to the device's account. With a live Facebook session the
// logout event leads to OnFBLogout, which makes the same resets, so this returns early to avoid
// doing them and logging in twice. Without a session no such event is to be expected, and the
// steps are done here.
void AccountSystem::AbortFBLogin()
{
    FacebookController* social = Social();
    if (social && social->IsLoggedIn())
    {
        social->Logout(); // "FBLogout" goes on
        return;
    }
    // The two marks are remembered until a login completes, because the name and avatar can only
    // be reset on an authenticated account. CompleteAuthenticationProcedure acts on them.
    m_ResetDisplayName = true;
    m_ResetAvatar = true;
    // Cleared before Login, which would otherwise start the social login again that has just been
    // given up.
    SetFBLoginFlag(false);
    Login();
}

// The flag lives in the profile, not in this object. Login, FBLogin and ChangeUserNameRequest read
// it to tell a Facebook player from a device player.
void AccountSystem::SetFBLoginFlag(bool value)
{
    SetProfileBool(GamePlayerProfile::kIsFbLogin, value);
}

// Receives the outcome of a Facebook sign-in whether Login or another screen started it. Success
// still has to be turned into a backend login; anything else goes back to the device account.
void AccountSystem::OnFBLogin(bool loggedIn)
{
    // The attempt ended: a later login (the settings screen's) that finds
    // no network must not start a device login.
    if (FacebookController* social = Social())
        social->SetUnreachableHandler(nullptr);
    if (loggedIn)
        FBLogin(nullptr);
    else
        AbortFBLogin();
}

// Reached both by a logout the player asks for and by the one AbortFBLogin starts. The flag has to
// be false before Login is called, so that it chooses the device.
void AccountSystem::OnFBLogout()
{
    m_ResetDisplayName = true;
    m_ResetAvatar = true;
    SetFBLoginFlag(false);
    SetProfileBool(GamePlayerProfile::kIsFirstFbPicture, true);
    Login();
}

// ---- account set-up ----

void AccountSystem::InitPlayerData()
{
    M::Log(kChannel, "[_InitPlayerData]");
    // The record has to exist first: UpdateOrRegisterPlayer reads the local user when the details
    // arrive, and the document is later requested by the profile's user id, which this step sets.
    if (!EnsureLocalUserExists())
    {
        M::LogError(kChannel, "Somehow, EnsureLocaUserExists failed!!!");
        return;
    }
    Platform::Backend::Client* client = Sdk();
    if (!client)
        return;
    M::Log(kChannel, "[_GetPlayerDetails]");
    // An error here is logged and ends the login attempt: no document is fetched and no
    // authenticated event is sent.
    client->GetPlayerDetails(
        Guarded(m_Alive, [this](const Json& details) { UpdateOrRegisterPlayer(details); }),
        Guarded(m_Alive, [](const Error& error) { M::LogError(kChannel, error.description); }));
}

// Makes the profile and database agree with m_ChilliConnectID. A matching profile needs no work;
// otherwise the profile switches to the new id and a fresh record is stored under it, taking over
// offline progress if no id was on file. False means there is no id or no local store, and the
// login stops.
bool AccountSystem::EnsureLocalUserExists()
{
    const std::string& id = m_ChilliConnectID;
    M::Log(kChannel, "[_EnsureLocalUserExists] ChilliConnectID: " + id);
    if (id.empty())
    {
        M::LogError(kChannel, "Attempting to associate a local user with a null or empty ChilliConnectID.");
        return false;
    }
    GamePlayerProfile* profile = Profile();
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
    // The offline record was looked up before this call, since changing the id can affect the
    // store. The shared pointer keeps that record readable for the copying below.
    profile->SetUserId(id);

    auto user = std::make_shared<User>();
    user->SetId(id);
    // The id serves as display name until a player document brings the real one.
    user->SetDisplayName(id);
    if (offline)
    {
        // The local experience goes over together with the time of its last change. That time
        // later becomes the SyncKey of the upload, so both must move to the new record.
        user->SetLocalExperience(offline->localExperience());
        user->SetLastLocalDataUpdate(offline->lastLocalDataUpdate());
        user->SetUnlockedTokens(offline->unlockedTokens());
        user->SetEquippedAvatar(offline->equippedAvatar());
        user->SetEquippedToken(offline->equippedToken());
        // Practice stats and the board are optional in the offline record and are copied only when
        // present, which leaves the new user's defaults otherwise.
        if (const User::PracticeStats* stats = offline->practiceStats())
            user->SetPracticeStats(*stats);
        if (const User::LandoraBoardData* board = offline->landoraBoardData())
            user->SetLandoraBoardData(*board);
    }
    db->UpdateUser(user);
    return true;
}

// An empty user name means the backend has the account but no registered player yet. For a known
// player, offline progress goes up before the document comes down, because CreateOrUpdateUser
// replaces the stored experience with the document's value.
void AccountSystem::UpdateOrRegisterPlayer(const Json& details)
{
    if (Platform::JsonGetString(details, "UserName").empty())
    {
        RegisterPlayer();
        return;
    }
    const std::shared_ptr<User> user = LocalUser();
    if (!user)
    {
        M::LogError(kChannel, "_UpdateOrRegisterPlayer: Got unexpected null local user");
        return;
    }
    // These two stamps are used here for the log line only; the decision below is made by
    // needsOfflineProgressReconcile.
    const Platform::DateTime local = user->lastLocalDataUpdate();
    const Platform::DateTime server = user->lastServerDataUpdate();
    M::Log(kChannel, "_UpdateOrRegisterPlayer: Reconcile check [LastLocalUpdate: " +
                         Platform::Strings::FormatDate(local, "u") + "(" + std::to_string(local.ticks) +
                         ")] vs [LastServerUpdate: " + Platform::Strings::FormatDate(server, "u") + "(" +
                         std::to_string(server.ticks) + ")]");
    // Last step of both paths, written once. It asks for the profile's user id, which
    // EnsureLocalUserExists has set to the id of this login, and passes the resulting record to
    // CompleteAuthenticationProcedure.
    auto fetchDocument =
        Guarded(m_Alive,
                [this]
                {
                    PlayerProfileByIDRequest(ProfileUserId(),
                                             Guarded(m_Alive, [this](int code, const std::shared_ptr<User>& u)
                                                     { CompleteAuthenticationProcedure(code, u); }));
                });
    if (user->needsOfflineProgressReconcile())
    {
        M::Log(kChannel, "_UpdateOrRegisterPlayer: Detected offline progress, reconcile needed");
        ReconcileThen(user, fetchDocument);
        return;
    }
    M::Log(kChannel, "_UpdateOrRegisterPlayer: No offline progress reconcile needed");
    fetchDocument();
}

// Runs next whatever the upload's result, so a failed upload does not block the login. The owed
// progress stays in the record in that case, because it is cleared only after a successful reply.
// Callers must pass a real user, as its data is read at once.
void AccountSystem::ReconcileThen(const std::shared_ptr<User>& user, Callback next)
{
    UserReconcileOfflineProgress(user, UserReconcileOfflineProgressParams::FromUser(*user),
                                 [next](int, const std::shared_ptr<User>&)
                                 {
                                     if (next)
                                         next();
                                 });
}

// The script's reply is itself a player document, so it goes straight to CreateOrUpdateUser and no
// separate fetch follows. An error or an unusable reply ends the attempt without the authenticated
// event.
void AccountSystem::RegisterPlayer()
{
    M::Log(kChannel, "[_RegisterPlayer]");
    RunScript(
        Script::REGISTER_PLAYER_REQUEST_KEY, Json::object(),
        [this](const Json* reply)
        {
            if (!reply)
                return;
            const std::string userName = Platform::JsonGetString(*reply, "UserName");
            M::Log(kChannel, "Successfully registered new player UserName: " + userName);
            m_ChilliConnectUserName = userName;
            // Display names travel encoded; this member holds the readable form.
            m_DisplayName =
                ChilliConnectHelper::DecodeDisplayName(Platform::JsonGetString(*reply, "DisplayName"));
            const std::shared_ptr<User> user = CreateOrUpdateUser(*reply);
            // Offline progress made before this first login is not lost: it
            // goes up before the player counts as logged in.
            if (user && user->id() == ProfileUserId() && user->needsOfflineProgressReconcile())
            {
                // The event is sent from the upload's callback, which also runs on failure, so a
                // lost upload delays the login but does not prevent it.
                ReconcileThen(user, Guarded(m_Alive, [this] { SendAuthenticated(); }));
                return;
            }
            SendAuthenticated();
        },
        [](const Error& error) { M::LogError(kChannel, "Register player error: " + error.description); });
}

// The flag is set before the event goes out, so a listener that sends a request at once is not
// stopped by ConnectionGuard for lack of a login.
void AccountSystem::SendAuthenticated()
{
    m_IsAuthenticated = true;
    // The cast fixes the pointer type carried by the event: std::any gives a value back only under
    // its exact type, so a listener has to ask for IServiceProvider*.
    Zel::Core::EventManager::Instance().SendEvent(EventNames::ServiceProviderAuthenticated,
                                                  static_cast<IServiceProvider*>(m_ChilliConnectService));
}

// Ends the login of an already registered player. The code is 0 with a user, or -1 with null when
// the document could not be fetched or used; then the flag stays as it was and no event is sent.
void AccountSystem::CompleteAuthenticationProcedure(int code, const std::shared_ptr<User>& user)
{
    if (code != 0 || !user)
    {
        M::LogError(kChannel, "Authentication procedure failure");
        return;
    }
    m_LoginTime = Platform::Clock::UtcNow();
    m_ChilliConnectUserName = user->userName();
    m_DisplayName = ChilliConnectHelper::DecodeDisplayName(user->displayName());
    // Set here although SendAuthenticated sets it again: the two resets below send requests that
    // are dropped while the account does not count as authenticated.
    m_IsAuthenticated = true;
    if (m_ResetDisplayName)
        ResetUserDisplayName();
    if (m_ResetAvatar)
        ResetUserAvatar();
    SendAuthenticated();
}

// Changes the local record and m_DisplayName at once and the backend afterwards.
// m_ResetDisplayName is cleared only when the backend confirms, so a failed request is tried again
// when a later login completes.
void AccountSystem::ResetUserDisplayName()
{
    if (m_ChilliConnectUserName.empty())
    {
        M::LogError(kChannel, "Trying to request a username reset with invalid username");
        return;
    }
    const std::shared_ptr<User> user = LocalUser();
    if (!user)
        return;
    user->SetDisplayName(m_ChilliConnectUserName);
    if (Database* db = Database::Instance())
        db->UpdateUser(user);
    m_DisplayName = m_ChilliConnectUserName;
    UpdateDisplayName(m_ChilliConnectUserName,
                      Guarded(m_Alive,
                              [this](const std::string&)
                              {
                                  M::Log(kChannel, "Successfully reset username");
                                  m_ResetDisplayName = false;
                              }),
                      nullptr, false);
}

// Puts the avatar back to "1", which is also the default for a document without an avatar, and
// keeps the equipped token. As with the name, the local record changes first and the mark waits
// for the backend's answer.
void AccountSystem::ResetUserAvatar()
{
    const std::shared_ptr<User> user = LocalUser();
    if (!user)
        return;
    user->SetEquippedAvatar("1");
    if (Database* db = Database::Instance())
        db->UpdateUser(user);
    // The picture request must not keep the record alive. If the user has been dropped by the time
    // the picture arrives, the picture is thrown away.
    std::weak_ptr<User> weak = user;
    SudokuUtilsPlayer::RequestAvatarSpriteById("1",
                                               [weak](AvatarPicturePtr sprite)
                                               {
                                                   if (auto u = weak.lock())
                                                       u->SetSpriteAvatar(std::move(sprite));
                                               });
    // The explicit std::function<void(int)> picks the overload. The wrapper from Guarded accepts
    // any arguments, so its own type does not say which of the two callback forms is meant.
    UpdateEquippedAvatarAndTokenRequest(
        "1", user->equippedToken(),
        std::function<void(int)>(Guarded(m_Alive,
                                         [this](int code)
                                         {
                                             // m_ResetAvatar stays true after a failure, so the
                                             // reset is repeated when a later login completes.
                                             if (code != 0)
                                                 return;
                                             M::Log(kChannel, "Successfully reset avatar");
                                             m_ResetAvatar = false;
                                         })));
}

// ---- player data ----

void AccountSystem::ProfileRequest(const Json& params, UserCallback callback)
{
    // While the account lives, each outcome leads to one answer: a usable reply gives 0 and the
    // user, while an unusable document, a null reply or an error gives -1 and null.
    const bool sent = RunScript(
        Script::GET_PLAYER_PROFILE_REQUEST_KEY, params,
        [this, callback](const Json* reply)
        {
            if (reply)
                ProfileRequestResponse(*reply, callback);
            else if (callback)
                callback(-1, nullptr);
        },
        [callback](const Error& error)
        {
            M::LogError(kRequestChannel, "[AccountSystem] " + error.description);
            if (callback)
                callback(-1, nullptr);
        });
    // RunScript calls no handler when it could not send, so the failure is answered from here. It
    // goes through m_Answers instead of being called directly inside the request.
    if (!sent && callback)
        m_Answers.Post([callback] { callback(-1, nullptr); });
}

void AccountSystem::PlayerProfileByIDRequest(const std::string& playerId, UserCallback callback)
{
    M::Log(kRequestChannel, "[AccountSystem] Profile request by id of: " + playerId);
    ProfileRequest(Json{{"ChilliConnectID", playerId}}, std::move(callback));
}

// The reply is handled like a request by id, so the found player's record is also stored locally.
// addToFriends is passed on for the script to act on.
void AccountSystem::PlayerProfileByUserNameRequest(const std::string& userName, bool addToFriends,
                                                   UserCallback callback)
{
    M::Log(kRequestChannel, "[AccountSystem] Profile request by username: " + userName);
    ProfileRequest(Json{{"UserName", userName}, {"AddFriend", addToFriends}}, std::move(callback));
}

// Turns a document into a stored record and reports the result. A document that was received but
// refused looks the same to the callback as a failed request: -1 and null.
void AccountSystem::ProfileRequestResponse(const Json& document, const UserCallback& callback)
{
    const std::shared_ptr<User> user = CreateOrUpdateUser(document);
    if (user)
        M::Log(kDocumentChannel, "ProfileRequest completed for " + user->id());
    else
        M::LogError(kDocumentChannel, "Error fulfilling ProfileRequest");
    if (callback)
        callback(user ? 0 : -1, user);
}

// Works in two phases. Everything that can be refused is first read into a local struct, and only
// when all of it has passed is the database record created or changed. A missing key, an unusable
// id or one bad value therefore returns null and leaves the stored user untouched. The same code
// serves the local player and other players; the local one has extra rules for progress not yet
// uploaded.
std::shared_ptr<User> AccountSystem::CreateOrUpdateUser(const Json& document)
{
    // Besides refusing incomplete documents, this makes the later document["..."] reads valid: on
    // a const JSON object that operator requires the key to exist. "LandoraBoard" is not in the
    // list, so it is looked up with JsonFind instead.
    for (const char* key :
         {"UserName", "Data", "Friends", "H2HStats", "DailyChallengeStats", "ChampionshipStats"})
        if (!Platform::JsonFind(document, key))
        {
            M::LogError(kDocumentChannel, std::string("Missing key ") + key + " from player data request");
            return nullptr;
        }
    Database* db = Database::Instance();
    if (!db)
        return nullptr;
    const std::string id = Platform::JsonGetString(document, "UserId");
    if (!IsValidBackendId(id))
    {
        M::LogError(kDocumentChannel, "The player data request names no usable player id");
        return nullptr;
    }

    // Every value is read before anything changes.
    struct Read
    {
        std::string userName;
        std::optional<std::string> displayName;
        // False when "Data" is present but not an object. The record then keeps its experience,
        // rewards and equipped items instead of having them set to defaults.
        bool hasData = false;
        // The optional values keep "not in the document" apart from zero or empty. The defaults
        // are filled in only when the record is written.
        std::optional<std::int64_t> experience;
        std::optional<std::vector<std::int64_t>> avgScore, avgTime;
        std::optional<std::int64_t> winStreak;
        std::optional<std::string> token, avatar;
        std::vector<std::string> unlocked;
        std::vector<std::optional<User::SeasonEndData>> seasonEnd;
        std::vector<std::string> friends;
    } r;
    try
    {
        // The user name is required, so null is refused as well. A missing display name is
        // accepted and becomes an empty one.
        const std::optional<std::string> userName = ReadText(document, "UserName");
        if (!userName)
            throw DocumentError{"UserName"};
        r.userName = *userName;
        r.displayName = ReadText(document, "DisplayName");
        const Json& data = document["Data"];
        r.hasData = data.is_object();
        if (r.hasData)
        {
            r.experience = ReadInt64(data, "Experience");
            r.avgScore = ReadInt64List(data, "AvgScore");
            r.avgTime = ReadInt64List(data, "AvgTime");
            r.winStreak = ReadInt64(data, "WinStreak");
            // The value is read as 64 bits but stored as 32. 2147483647 is accepted, while
            // 2147483648 is refused here instead of being changed by the cast further down.
            if (r.winStreak && (*r.winStreak < std::numeric_limits<std::int32_t>::min() ||
                                *r.winStreak > std::numeric_limits<std::int32_t>::max()))
                throw DocumentError{"WinStreak"};
            r.token = ReadText(data, "Token");
            r.avatar = ReadText(data, "Avatar");
            if (const Json* list = Platform::JsonFind(data, "UnlockedRewards"); list && !list->is_null())
            {
                // A list of more than 1000 entries, or one entry that is not a string, refuses the
                // whole document; entries are not skipped one by one.
                if (!list->is_array() || list->size() > 1000)
                    throw DocumentError{"UnlockedRewards"};
                for (const Json& item : *list)
                {
                    if (!item.is_string())
                        throw DocumentError{"UnlockedRewards"};
                    r.unlocked.push_back(item.get<std::string>());
                }
            }
            // Null entries are left out. A null is what SeasonEndResultsSeenRequest writes for a
            // championship type whose result has been seen, so such a result does not come back to
            // the player.
            if (const Json* results = Platform::JsonFind(data, "SeasonEndResults");
                results && results->is_object())
                for (auto it = results->begin(); it != results->end(); ++it)
                    if (!it.value().is_null())
                        r.seasonEnd.emplace_back(User::SeasonEndData::ParseFromCCData(it.key(), it.value()));
        }
        // Without a friends list the player simply has no friends. One unusable id refuses the
        // whole document, unlike GetFBFriends, which skips the single entry.
        if (const Json* list = Platform::JsonFind(document["Friends"], "UserNameFriends");
            list && !list->is_null())
        {
            if (!list->is_array() || list->size() > kMaxFriends)
                throw DocumentError{"Friends"};
            for (const Json& item : *list)
            {
                const std::string friendId = Platform::JsonGetString(item, "ChilliConnectID");
                if (!IsValidBackendId(friendId))
                    throw DocumentError{"Friends"};
                r.friends.push_back(friendId);
            }
        }
    }
    catch (const DocumentError& e)
    {
        M::LogError(kDocumentChannel, "Unusable value of " + e.key + " in player data request");
        return nullptr;
    }

    const bool local = id == ProfileUserId();
    // The raw document is kept for the local player only. SeasonEndResultsSeenRequest later edits
    // its "Data" part and sends it back, so another player's document must not end up here.
    if (local)
        m_CCPlayerData = document;
    // An existing record is updated and not rebuilt, so values the document does not set, such as
    // the local experience still to be uploaded, are kept.
    std::shared_ptr<User> user = db->FindUser(id);
    if (!user)
    {
        user = std::make_shared<User>();
        user->SetId(id);
    }
    user->SetUserName(r.userName);
    user->SetDisplayName(r.displayName ? ChilliConnectHelper::DecodeDisplayName(*r.displayName)
                                       : std::string());
    if (r.hasData)
    {
        // The document's total replaces the stored one, and a missing value counts as 0.
        // Experience earned offline is held separately and is not touched here.
        user->SetExperience(r.experience.value_or(0));
        user->SetAvgScore(r.avgScore.value_or(std::vector<std::int64_t>{}));
        user->SetAvgTime(r.avgTime.value_or(std::vector<std::int64_t>{}));
        user->SetWinStreak(static_cast<std::int32_t>(r.winStreak.value_or(0)));
        // Token and avatar only fill an empty slot. What the record already has equipped wins over
        // the document, and "26" and "1" are used when neither has a value.
        if (user->equippedToken().empty())
            user->SetEquippedToken(r.token.value_or("26"));
        if (user->equippedAvatar().empty())
            user->SetEquippedAvatar(r.avatar.value_or("1"));
        // While the reward system reports a pending sync, the stored list stays, because the
        // document's list would overwrite unlocks made on the device. With no reward system the
        // document's list is taken.
        const IRewardSystem* rewards = IOnlineHost::Current().Rewards();
        if (!(rewards && rewards->SyncPending()))
            user->SetUnlockedTokens(std::move(r.unlocked));
        user->SetSeasonEndData(std::move(r.seasonEnd));
    }
    user->SetUserNameFriends(std::move(r.friends));
    user->SetH2HStats(User::H2HStats::FromCCData(&document["H2HStats"]));
    user->SetDailyChallengeStats(User::DailyChallengeStats::FromCCData(&document["DailyChallengeStats"]));
    user->SetChampionshipStats(User::ChampionshipStats::FromCCData(&document["ChampionshipStats"]));
    // Offline progress still owed keeps the device's board and stamps until
    // it has been sent.
    const bool keepLocalProgress = local && user->needsOfflineProgressReconcile();
    if (!keepLocalProgress)
        user->SetLandoraBoardData(
            User::LandoraBoardData::FromCCData(Platform::JsonFind(document, "LandoraBoard")));
    user->SetStoredAvatar();
    // The server stamp moves only when the document was taken over in full. With progress still
    // owed it stays as it was.
    if (local && !keepLocalProgress)
        user->SetLastServerDataUpdate(Platform::Clock::UtcNow());
    db->UpdateUser(user);
    return user;
}

// Uploads what was earned offline and, once accepted, moves it into the stored total. The returned
// 0 says nothing about success; the result comes through the callback: 0 with the user, 1 when the
// reply could not be used, and -1 when the request failed or could not be sent.
int AccountSystem::UserReconcileOfflineProgress(const std::shared_ptr<User>& user,
                                                const UserReconcileOfflineProgressParams& params,
                                                UserCallback callback)
{
    M::Log(kChannel, "[UserReconcileOfflineProgress]");
    Json scriptParams = {{"Data", params.ToJsonText()}};
    // The same upload sent again (its reply lost) carries the same key, so
    // the backend adds the experience once.
    if (user)
        scriptParams["SyncKey"] = std::to_string(user->lastLocalDataUpdate().ticks);
    const bool sent = RunScript(
        Script::SYNC_USER_OFFLINE_PROGRESS_REQUEST_KEY, scriptParams,
        [this, user, callback](const Json* reply)
        {
            if (!reply)
            {
                if (callback)
                    callback(1, nullptr);
                return;
            }
            if (!user)
                return;
            M::Log(kChannel, "Successfully reconciled offline progress");
            // The upload is counted into the total here and the local part is then emptied, in
            // that order. With 500 stored and 40 earned offline the record ends at 540 and 0, so
            // the same 40 are not added again.
            user->SetExperience(user->experience() + user->localExperience());
            user->SetLocalExperience(0);
            const Platform::DateTime now = Platform::Clock::UtcNow();
            // Both stamps get the same moment, so neither side looks newer than the other after
            // the upload.
            user->SetLastLocalDataUpdate(now);
            user->SetLastServerDataUpdate(now);
            if (Database* db = Database::Instance())
                db->UpdateUser(user);
            // The record is updated and stored first, so the progression system works with the new
            // total.
            if (IProgressionSystem* progression = IOnlineHost::Current().Progression())
                progression->UpdateAvailableExperience();
            if (callback)
                callback(0, user);
        },
        [callback](const Error& error)
        {
            M::LogError(kChannel, "Reconcile offline progress error: " + error.description);
            if (callback)
                callback(-1, nullptr);
        });
    if (!sent && callback)
        m_Answers.Post([callback] { callback(-1, nullptr); });
    return 0;
}

// Sends the unlocked ids and hands the backend's list to the callback; storing it is left to the
// caller, as the user record is not changed here. Code 0 comes with the list, -1 with an empty
// one.
void AccountSystem::SyncRewardsStateRequest(const std::vector<std::string>& unlocked,
                                            RewardsCallback callback)
{
    M::Log(kChannel, "[AccountSystem] SyncUnlockablesStateRequest");
    if (!ConnectionGuard())
        return;
    RunScript(
        Script::SYNC_REWARDS_REQUEST_KEY, Json{{"UnlockedRewards", unlocked}},
        [callback](const Json* reply)
        {
            if (!reply)
            {
                if (callback)
                    callback(-1, {});
                return;
            }
            // Entries that are not strings are skipped, and a reply without a list still counts as
            // success with no ids. A caller therefore has to allow for 0 together with an empty
            // list.
            std::vector<std::string> ids;
            if (const Json* list = Platform::JsonFind(*reply, "UnlockedRewards"); list && list->is_array())
                for (const Json& item : *list)
                    if (item.is_string())
                        ids.push_back(item.get<std::string>());
            std::string joined;
            for (const std::string& id : ids)
                joined += (joined.empty() ? "" : ",") + id;
            M::Log(kChannel,
                   "[AccountSystem] SyncUnlockablesStateRequest response: Unlocked tokens: " + joined);
            if (callback)
                callback(0, ids);
        },
        [callback](const Error& error)
        {
            M::LogError(kChannel, "[AccountSystem] " + error.description);
            if (callback)
                callback(-1, {});
        });
}

// Short form for callers that need only the result code. It forwards to the overload below and
// drops the avatar and token ids from the answer.
void AccountSystem::UpdateEquippedAvatarAndTokenRequest(const std::string& avatarId,
                                                        const std::string& tokenId,
                                                        std::function<void(int code)> callback)
{
    UpdateEquippedAvatarAndTokenRequest(avatarId, tokenId,
                                        AvatarTokenCallback(
                                            [callback](int code, const std::string&, const std::string&)
                                            {
                                                if (callback)
                                                    callback(code);
                                            }));
}

// The callback receives the ids the backend reports as equipped, not the ones that were asked for.
// The local record is left alone, so a caller such as ResetUserAvatar changes it itself.
void AccountSystem::UpdateEquippedAvatarAndTokenRequest(const std::string& avatarId,
                                                        const std::string& tokenId,
                                                        AvatarTokenCallback callback)
{
    M::Log(kChannel, "[AccountSystem] UpdateEquippedAvatarRequest");
    if (!ConnectionGuard())
        return;
    RunScript(
        Script::UPDATE_PLAYER_EQUIPPED_AVATAR_KEY, Json{{"Avatar", avatarId}, {"Token", tokenId}},
        [callback](const Json* reply)
        {
            if (!reply)
            {
                if (callback)
                    callback(-1, {}, {});
                return;
            }
            const std::string avatar = Platform::JsonGetString(*reply, "Avatar");
            const std::string token = Platform::JsonGetString(*reply, "Token");
            M::Log(kChannel,
                   "[AccountSystem] UpdateEquippedAvatarAndTokenRequest response. Equipped avatar: " +
                       avatar + " -- Equipped token: " + token);
            if (callback)
                callback(0, avatar, token);
        },
        [callback](const Error& error)
        {
            M::LogError(kChannel, "[AccountSystem] " + error.description);
            if (callback)
                callback(-1, {}, {});
        });
}

// Answers 0 with the new name, 1 with the backend's explanation when the name was refused, or -1
// with the error text. Success updates the account's members, not the database record.
void AccountSystem::ChangeUserNameRequest(const std::string& userName, UserNameCallback callback)
{
    M::Log(kChannel, "[AccountSystem] Change username request to: " + userName);
    // A Facebook player's display name comes from Facebook, so only device players have it changed
    // along with the user name. The choice is stored in the reply handler as well, so the answer
    // is treated as it was asked even if the flag changes meanwhile.
    const bool updateDisplayName = !ProfileBool(GamePlayerProfile::kIsFbLogin, false);
    RunScript(
        Script::CHANGE_USERNAME_REQUEST_KEY,
        Json{{"UserName", userName}, {"UpdateDisplayName", updateDisplayName}},
        [this, updateDisplayName, callback](const Json* reply)
        {
            if (!reply)
                return;
            // "Data" has two meanings: the accepted name when "Result" is true, and the details of
            // the refusal when it is false or missing.
            const std::string data = Platform::JsonGetString(*reply, "Data");
            if (Platform::JsonGetBool(*reply, "Result", false))
            {
                M::Log(kChannel, "[AccountSystem] Changed username to: " + data);
                m_ChilliConnectUserName = data;
                if (updateDisplayName)
                    m_DisplayName = data;
                if (callback)
                    callback(0, data);
                return;
            }
            M::LogError(kChannel, "[AccountSystem] Could not complete change username request. Details: " +
                                      (data.empty() ? std::string(" - ") : data));
            if (callback)
                callback(1, data);
        },
        [callback](const Error& error)
        {
            M::LogError(kChannel, "[AccountSystem] " + error.description);
            if (callback)
                callback(-1, error.description);
        });
}

// Asks for the player's Facebook friends who have a backend account. This is the one request here
// that also needs a live Facebook session.
void AccountSystem::GetFBFriends(FriendsCallback callback)
{
    if (!ConnectionGuard(true))
        return;
    Sdk()->GetSocialFriends(
        Guarded(m_Alive,
                [callback](const Json& result)
                {
                    const Json* list = Platform::JsonFind(result, "Friends");
                    // A missing list, a list of the wrong type and one longer than kMaxFriends are
                    // all answered with -1. The error is logged only if something was there that
                    // could not be used.
                    if (!list || !list->is_array() || list->size() > kMaxFriends)
                    {
                        if (list)
                            M::LogError(kChannel, "[AccountSystem] The friends reply cannot be used");
                        if (callback)
                            callback(-1, {});
                        return;
                    }
                    std::vector<SFBFriendData> friends;
                    for (const Json& item : *list)
                    {
                        SFBFriendData f;
                        f.ChilliConnectID = Platform::JsonGetString(item, "ChilliConnectID");
                        if (!IsValidBackendId(f.ChilliConnectID))
                            continue; // names no player the device could store
                        f.UserName = Platform::JsonGetString(item, "UserName");
                        f.DisplayName = ChilliConnectHelper::DecodeDisplayName(
                            Platform::JsonGetString(item, "DisplayName"));
                        f.FacebookID = Platform::JsonGetString(item, "FacebookID");
                        f.FacebookName = Platform::JsonGetString(item, "FacebookName");
                        f.FacebookProfileImage = Platform::JsonGetString(item, "FacebookProfileImage");
                        friends.push_back(std::move(f));
                    }
                    if (callback)
                        callback(0, friends);
                }),
        Guarded(m_Alive,
                [callback](const Error& error)
                {
                    M::LogError(kChannel, "[AccountSystem] " + error.description);
                    if (callback)
                        callback(-1, {});
                }));
}

// Marks one championship's season-end result as seen by setting its entry to null on the backend.
// Returns 0 when the request was sent, with the outcome following through the callback. Returns -1
// when nothing was sent, and the callback is then not called.
int AccountSystem::SeasonEndResultsSeenRequest(const std::string& championshipType,
                                               SeasonEndSeenCallback callback)
{
    M::Log(kChannel, "[SeasonEndResultsSeenRequest]");
    if (championshipType.empty())
        return -1;
    // The results come from the last document accepted for the local player, so this has nothing
    // to mark before such a document has arrived.
    const Json* data = Platform::JsonFind(m_CCPlayerData, "Data");
    const Json* results = data ? Platform::JsonFind(*data, "SeasonEndResults") : nullptr;
    Platform::Backend::Client* client = Sdk();
    if (!results || !results->is_object() || !client)
    {
        M::LogWarning(kChannel, "No season-end results of the player are known: nothing to mark seen");
        return -1;
    }
    // The change is made on a copy, and m_CCPlayerData takes it over only when the backend
    // confirms, so an error leaves the result unseen. The complete "Data" object is sent, not just
    // the changed entry, so the other values in it must stay as they were received.
    auto copy = std::make_shared<Json>(m_CCPlayerData);
    (*copy)["Data"]["SeasonEndResults"][championshipType] = nullptr;
    client->SetPlayerData("Data", (*copy)["Data"],
                          Guarded(m_Alive,
                                  [this, copy, callback](const Json& response)
                                  {
                                      M::Log(kChannel, "SeasonEndResultsSeenRequest completed");
                                      m_CCPlayerData = *copy;
                                      if (callback)
                                          callback(0, &response);
                                  }),
                          Guarded(m_Alive,
                                  [callback](const Error& error)
                                  {
                                      M::LogErrorF(kChannel, "{0}: {1}",
                                                   std::string(Platform::Backend::ErrorCodeName(error.code)),
                                                   error.description);
                                      if (callback)
                                          callback(-1, nullptr);
                                  }));
    return 0;
}

// Form for callers that do not need the name back. onFailure reports a name refused by the word
// filter; a backend error is only logged.
void AccountSystem::UpdateDisplayNameRequest(const std::string& name, Done onSuccess, Done onFailure,
                                             bool checkBadWords)
{
    UpdateDisplayName(
        name,
        [onSuccess](const std::string&)
        {
            if (onSuccess)
                onSuccess();
        },
        std::move(onFailure), checkBadWords);
}

// Checks the name, sends it encoded and gives the plain name to onSuccess once the backend has
// accepted it. Nothing local changes here, so callers that want the record to follow pass
// UpdateLocalDisplayName as the success handler. An empty name or an account that is not
// authenticated stops before the request.
void AccountSystem::UpdateDisplayName(const std::string& name, NameCallback onSuccess, Done onFailure,
                                      bool checkBadWords)
{
    if (name.empty())
    {
        M::LogError("AccountSystem", "Null or empty DisplayName.");
        return;
    }
    if (checkBadWords)
    {
        // The word list is loaded at the first name that needs checking, so starting the game does
        // not pay for it.
        if (!m_BadWords.IsReady())
            m_BadWords.Load();
        if (m_BadWords.HasBadWord(name))
        {
            M::LogError(kChannel, "BWF filtered username " + name);
            if (onFailure)
                onFailure();
            return;
        }
    }
    Platform::Backend::Client* client = Sdk();
    if (!m_IsAuthenticated || !client)
        return;
    client->SetPlayerDetails(
        ChilliConnectHelper::EncodeDisplayName(name),
        Guarded(m_Alive,
                [name, onSuccess](const Json&)
                {
                    M::Log(kChannel, "Successfully updated display name to: " + name);
                    if (onSuccess)
                        onSuccess(name);
                }),
        Guarded(m_Alive, [](const Error& error) { M::LogError(kRequestChannel, error.description); }));
}

// The local half of a name change, run after the backend has accepted it. The member is updated
// even if there is no stored user; the record gets the user name and display name together, so
// that both match the account.
void AccountSystem::UpdateLocalDisplayName(const std::string& name)
{
    M::Log(kChannel, "[_UpdateLocalDisplayName] DisplayName: " + name);
    m_DisplayName = ChilliConnectHelper::DecodeDisplayName(name);
    const std::shared_ptr<User> user = LocalUser();
    if (!user)
        return;
    user->SetUserName(m_ChilliConnectUserName);
    user->SetDisplayName(m_DisplayName);
    if (Database* db = Database::Instance())
        db->UpdateUser(user);
}

// Looks up a player's rating and reports it under the id that was asked for. The id is passed as a
// query parameter and is not built into the query text. A request error gives -1, while an answer
// without a usable record ends without a call to the callback.
void AccountSystem::FetchPlayerElo(const std::string& playerId, EloCallback callback)
{
    Platform::Backend::Client* client = Sdk();
    if (!client)
        return;
    client->QueryCollection(
        "PLAYERDB", "Value.ChilliConnectID = :playerId", Json{{"playerId", playerId}},
        Guarded(m_Alive,
                [this, playerId, callback](const Json& result)
                {
                    const Json* objects = Platform::JsonFind(result, "Objects");
                    if (!objects || !objects->is_array() || objects->empty())
                        return;
                    const Json* value = Platform::JsonFind((*objects)[0], "Value");
                    if (!value || !value->is_object())
                        return;
                    // Only the first match is read. A record without "ELO" counts as 0, which
                    // differs from the -1 reported for a request error.
                    const float elo = static_cast<float>(Platform::JsonGetNumber(*value, "ELO", 0));
                    // The rating is remembered only for the account's own player; for anyone else
                    // it just goes to the callback.
                    if (playerId == m_ChilliConnectID)
                        m_PlayerElo = elo;
                    M::LogF(kChannel, "FetchPlayerElo: {0}({1})", playerId, elo);
                    if (callback)
                        callback(playerId, elo);
                }),
        Guarded(m_Alive,
                [playerId, callback](const Error&)
                {
                    M::LogError(kChannel, "Error when requesting elo rank for player " + playerId);
                    if (callback)
                        callback(playerId, -1);
                }));
}

} // namespace Sudoku
