/*
 * Drives the social library through chains of callbacks and reports most outcomes as events.
 * Start-up runs from Init to InitCallback; a session that is already there goes straight on to the
 * profile fetch, while Login first probes the network and then judges the result by the library's
 * own login state. The profile reply fills the kept user data and leads to the picture, which is
 * cut, rounded and perhaps made the avatar. Callbacks that touch the controller hold a weak
 * pointer to its alive mark and do nothing once it is gone.
 */
#include "online/SocialNetworkController.h"

#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/Web.h"
#include "online/IOnlineHost.h"
#include "platform/backend/Client.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Settings.h"
#include "platform/social/SocialClient.h"

#include <algorithm>
#include <cmath>

namespace Sudoku
{

using Zel::Debugging::M;
using Zel::Utils::Web;

namespace
{

// Looks the client up on each call, so no reference to it is kept between the asynchronous steps.
Platform::Social::Client& Library()
{
    return Platform::Social::Current();
}

// Without an argument the event carries an empty std::any. A receiver must test for that, and must
// cast to the exact type that was sent.
void Send(std::string_view event, const std::any& arg = {})
{
    Zel::Core::EventManager::Instance().SendEvent(event, arg);
}

// Clears what lies outside the circle inside the picture, its rim smoothed
// over a pixel: every avatar frame is round, and a square picture's corners
// would show past it.
void CutRound(Platform::Bitmap& picture)
{
    const float cx = static_cast<float>(picture.width) / 2;
    const float cy = static_cast<float>(picture.height) / 2;
    // Half the shorter side, so the circle fits a picture that is not square. For 150 x 150 the
    // centre is (75, 75) and the radius 75.
    const float radius = static_cast<float>(std::min(picture.width, picture.height)) / 2;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            // Measured from the middle of the pixel, hence the 0.5. Pixel (0, 0) of a 150 x 150
            // picture lies about 105.4 from the centre, well outside the radius of 75.
            const float distance =
                std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // Full cover up to half a pixel inside the rim, none from half a pixel outside it, and
            // a linear fall between. With radius 75, a distance of 75.25 gives 0.25, which turns
            // an alpha of 255 into 64.
            const float cover = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
            std::uint8_t& alpha =
                picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + x) * 4 +
                             3];
            // Scales the alpha and does not overwrite it, so parts that were already transparent
            // stay so. The colour bytes are left alone.
            alpha = static_cast<std::uint8_t>(std::lround(alpha * cover));
        }
}

// Tests for the instance before asking for it; callers must be ready for null.
GamePlayerProfile* Profile()
{
    return GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance() : nullptr;
}

// Null when there is no database or it has no user. Callers rely on the reverse: with a user in
// hand they use Database::Instance() without another test.
std::shared_ptr<User> LocalUser()
{
    Database* db = Database::Instance();
    return db ? db->GetUser() : nullptr;
}

// Accepts 1 to 20 ASCII digits. An id that passes holds no slash, question mark or ampersand, so
// it can't change the path or query it is put into.
bool IsDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Names the fields to request; they must match the keys from_json reads. The picture's suffix asks
// for 128 x 128, which is below the 150 limit of GetPictureSprite, so a picture served at that
// size is not cropped.
std::vector<Zel::Utils::FBMarkedField> SocialNetworkController::SUserFacebookData::FBFields()
{
    using Zel::Utils::FBFieldAttribute;
    return {{"id", {FBFieldAttribute("")}},
            {"first_name", {FBFieldAttribute("")}},
            {"name", {FBFieldAttribute("")}},
            {"picture", {FBFieldAttribute(".width(128).height(128)")}}};
}

void from_json(const Platform::Json& json, SocialNetworkController::SUserFacebookData& data)
{
    data.id = Platform::JsonGetString(json, "id");
    data.first_name = Platform::JsonGetString(json, "first_name");
    data.name = Platform::JsonGetString(json, "name");
    // The address sits two levels down, as in {"picture": {"data": {"url": ...}}}. If a level is
    // absent the string stays empty, which OnFetchedUserData takes as having no picture.
    const Platform::Json* picture = Platform::JsonFind(json, "picture");
    const Platform::Json* pictureData = picture ? Platform::JsonFind(*picture, "data") : nullptr;
    data.picture = pictureData ? Platform::JsonGetString(*pictureData, "url") : std::string();
}

// ---- start-up ----

void SocialNetworkController::Init()
{
    Platform::Social::Client& library = Library();
    // The library outlives a single call, so it may be up already. In that case only the
    // activation is reported: InitCallback does not run and no profile is fetched from here.
    if (library.IsInitialized())
    {
        library.ActivateApp();
        return;
    }
    // The library may keep these callbacks longer than the controller lives. The mark must be
    // tested before anything is reached through this, which would otherwise dangle.
    std::weak_ptr<char> alive = m_Alive;
    library.Init(
        [this, alive]
        {
            if (!alive.expired())
                InitCallback();
        },
        [this, alive](bool gameShown)
        {
            if (!alive.expired())
                OnHideApp(gameShown);
        });
}

void SocialNetworkController::InitCallback()
{
    Platform::Social::Client& library = Library();
    // Being called back is not taken as success; the library's own state decides. On failure
    // OnFacebookInitialised is not raised.
    if (!library.IsInitialized())
    {
        Platform::Log::Error("[FacebookController] Failed to initialise the social network library");
        return;
    }
    library.ActivateApp();
    if (OnFacebookInitialised)
        OnFacebookInitialised();
    // A session may already be open without a Login call in this run. Its profile is then fetched,
    // but neither "FBConnected" nor "FBLogin" is sent.
    if (library.IsLoggedIn())
    {
        Platform::Log::Info("[FacebookController] Already logged in");
        FetchUserdata();
    }
}

// Stops game time while the library covers the game and sets the scale to 1 when the game shows
// again. Without a running engine there is nothing to stop.
void SocialNetworkController::OnHideApp(bool gameShown)
{
    if (Platform::Engine::HasCurrent())
        Platform::Engine::Current().SetTimeScale(gameShown ? 1 : 0);
}

void SocialNetworkController::OnApplicationFocus(bool hasFocus)
{
    if (hasFocus)
        return;
    Platform::Social::Client& library = Library();
    if (library.IsInitialized())
    {
        library.ActivateApp();
        return;
    }
    library.Init([] { Library().ActivateApp(); });
}

bool SocialNetworkController::IsLoggedIn() const
{
    const Platform::Social::Client& library = Library();
    // The initialisation test comes first, so before start-up the answer is false and the session
    // is not asked about.
    return library.IsInitialized() && library.IsLoggedIn();
}

std::optional<std::string> SocialNetworkController::AccessToken() const
{
    const std::optional<Platform::Social::AccessToken> token = Library().CurrentAccessToken();
    if (!token)
        return std::nullopt;
    return token->text;
}

// ---- login ----

void SocialNetworkController::Login()
{
    // An open session still gets its "FBLogin" so that whoever waits for the attempt to end is
    // answered, but no "FBConnected", as nothing new was connected. The event does not wait for
    // the profile reply.
    if (IsLoggedIn())
    {
        M::Log(kChannel, "Login: already logged in");
        FetchUserdata();
        Send(EventNames::FBLogin, true);
        return;
    }
    std::weak_ptr<char> alive = m_Alive;
    IOnlineHost::Current().CheckReachability(
        [this, alive](bool reachable)
        {
            if (alive.expired())
                return;
            // Tested again because the state may have changed while the probe was running. It also
            // comes before the reachability test, so an open session counts as a success even if
            // the probe found no network.
            if (IsLoggedIn())
            {
                M::Log(kChannel, "Login: already logged in - aborting");
                FetchUserdata();
                Send(EventNames::FBLogin, true);
                return;
            }
            if (!reachable)
            {
                M::Log(kChannel, "No connection");
                IOnlineHost::Current().ShowLostConnection();
                ReportUnreachable();
                return;
            }
            // Only the error text is passed on. Whether the login worked is read from the library
            // in OnLoginResult, not from the result's token or cancelled mark.
            Library().LogInWithReadPermissions(Platform::Social::kReadPermissions,
                                               [this, alive](const Platform::Social::LoginResult& result)
                                               {
                                                   if (!alive.expired())
                                                       OnLoginResult(false, result.error);
                                               });
        },
        kProbeSeconds);
}

void SocialNetworkController::OnLoginResult(bool /*loggedInBefore*/, const std::string& error)
{
    if (IsLoggedIn())
    {
        if (GamePlayerProfile* profile = Profile())
            profile->SetBool(GamePlayerProfile::kConnectedFacebook, true);
        // "FBConnected" goes out before the profile is requested and "FBLogin" after it. Listeners
        // of either event can't count on the new name or picture being there yet.
        Send(EventNames::FBConnected);
        FetchUserdata();
        Send(EventNames::FBLogin, true);
        return;
    }
    // An attempt that ends without a session and without an error text, such as a cancelled one,
    // logs nothing but still answers with false.
    if (!error.empty())
        M::LogError(kChannel, "Facebook login result error: " + error);
    Send(EventNames::FBLogin, false);
}

void SocialNetworkController::Logout()
{
    M::Log(kChannel, "Logout");
    Library().LogOut();
    Send(EventNames::FBLogout);
}

// ---- the player's own profile and picture ----

void SocialNetworkController::FetchUserdata()
{
    std::weak_ptr<char> alive = m_Alive;
    // The field list is built from FBFields, so a new field needs an entry there as well as a line
    // in from_json.
    Library().GraphGet("/me?fields=" +
                           Zel::Utils::FacebookUtils::GetRequestFieldsFromType<SUserFacebookData>(),
                       [this, alive](const Platform::Social::GraphResult& result)
                       {
                           if (!alive.expired())
                               OnFetchedUserData(result.error, result.rawJson);
                       });
}

void SocialNetworkController::OnFetchedUserData(const std::string& error, const std::string& rawJson)
{
    if (!error.empty())
    {
        Platform::Log::Error("[FacebookController] " + error);
        return;
    }
    // An error or a reply that can't be read returns before the assignment below, so the data of
    // an earlier fetch stays. A readable reply replaces the whole structure.
    const std::optional<SUserFacebookData> data =
        Zel::Utils::FacebookUtils::ReadFromGraphResult<SUserFacebookData>(rawJson);
    if (!data)
        return;
    m_UserFacebookData = *data;
    if (const std::shared_ptr<User> user = LocalUser())
    {
        user->SetDisplayName(m_UserFacebookData.name);
        Database::Instance()->UpdateUser(user);
    }
    if (m_UserFacebookData.picture.empty())
        return;
    // This address comes out of a reply, so it passes the same test as other players' pictures
    // before it is loaded. The name has been saved by then and is kept even if the picture is
    // refused.
    if (!IsAllowedPictureUrl(m_UserFacebookData.picture))
    {
        M::LogWarning(kChannel, "The profile picture's address is not fetched: not https or loopback");
        return;
    }
    std::weak_ptr<char> alive = m_Alive;
    Web::LoadTexture(m_UserFacebookData.picture,
                     [this, alive](const Platform::Bitmap& texture)
                     {
                         if (!alive.expired())
                             OnFetchedUserPicture(texture);
                     });
}

void SocialNetworkController::OnFetchedUserPicture(const Platform::Bitmap& texture)
{
    // Kept uncut: FacebookPictureSprite makes a new cut from it on each call.
    m_UserFacebookTexture = texture;
    const AvatarPicturePtr sprite = GetPictureSprite(texture);
    GamePlayerProfile* profile = Profile();
    // The flag counts as true when it was never stored. Once it is cleared, later pictures only
    // renew the texture and raise the event, so an avatar the player has chosen since is not
    // replaced.
    if (profile && profile->GetBool(GamePlayerProfile::kIsFirstFbPicture, true))
    {
        if (const std::shared_ptr<User> user = LocalUser())
        {
            const std::string equipped = user->equippedAvatar();
            // Remembers the avatar being replaced. An id that contains "FB_" is skipped, so a
            // social picture never takes the place of the stored one: "fox" would be stored,
            // "FB_123" would not.
            if (!equipped.empty() && equipped.find("FB_") == std::string::npos)
                profile->SetString(GamePlayerProfile::kStoredTaveloAvatar, equipped);
            const std::optional<Platform::Social::AccessToken> token = Library().CurrentAccessToken();
            // The token's user id comes first; the id from the fetched profile stands in when
            // there is no token.
            user->SetEquippedAvatar("FB_" + (token ? token->userId : m_UserFacebookData.id));
            Database::Instance()->UpdateUser(user);
            user->SetSpriteAvatar(sprite);
        }
        profile->SetBool(GamePlayerProfile::kIsFirstFbPicture, false);
    }
    // Sent for later pictures too, not just the first. The sprite is null when the texture was not
    // valid, so receivers must test it.
    Send(EventNames::FBPictureFetched, sprite);
}

AvatarPicturePtr SocialNetworkController::GetPictureSprite(const Platform::Bitmap& texture)
{
    if (!texture.Valid())
        return nullptr;
    // A limit, not a scale: 200 x 200 is cut to 150 x 150, while 128 x 128 keeps its size.
    const int width = std::min(texture.width, kFacebookPictureWidth);
    const int height = std::min(texture.height, kFacebookPictureHeight);
    // The lower-left corner: rows are stored from the top.
    Platform::Bitmap cut;
    cut.width = width;
    cut.height = height;
    cut.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Skips the rows above the cut. A height of 200 gives 50, so rows 50 to 199 are copied; a
    // height of 150 or less gives 0.
    const int firstRow = texture.height - height;
    for (int y = 0; y < height; ++y)
    {
        // Source rows are stepped by the full texture width, target rows by the cut width. With a
        // 200 x 200 texture the first copy starts at byte 50 * 200 * 4 = 40000 and takes 600
        // bytes.
        const auto* from = texture.rgba.data() + (static_cast<std::size_t>(firstRow + y) * texture.width) * 4;
        std::copy(from, from + static_cast<std::size_t>(width) * 4,
                  cut.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width * 4));
    }
    // Rounded after cutting, so that the circle is centred on the part that is kept. It works on
    // the copy; the caller's texture is unchanged.
    CutRound(cut);
    return AvatarPictures::FromImage(std::move(cut));
}

// ---- other players' pictures ----

std::string SocialNetworkController::GraphBase()
{
    // While the emulation is active its own address takes the place of the configured one.
    if (Platform::Social::EmulatedClient* emulation = Platform::Social::Emulation())
        return emulation->GraphBase();
    return Platform::Settings::GetString("social.graphBase");
}

bool SocialNetworkController::IsAllowedPictureUrl(const std::string& url)
{
    // Refuses overlong addresses and ones with blanks or line breaks, which have no place in a
    // request line.
    if (url.size() > 2048 || url.find_first_of(" \r\n\t") != std::string::npos)
        return false;
    // A search that may only match at position 0 is a prefix test, and it is case-sensitive. The
    // prefix has 8 characters, so something must follow it. An "@" is refused anywhere, because in
    // the host part it would make the text before it a user name and what follows the real host.
    if (url.rfind("https://", 0) == 0)
        return url.size() > 8 && url.find('@') == std::string::npos;
    return Platform::Backend::IsLoopbackEndpoint(url);
}

void SocialNetworkController::GetFBPicture(const std::string& facebookId, PictureCallback callback)
{
    // An empty id is an ordinary case and returns without a log line, a malformed one is logged.
    // In neither case does the callback run.
    if (facebookId.empty())
        return;
    if (!IsDigits(facebookId))
    {
        M::LogWarning(kChannel, "A social picture is asked for by digits only: not fetched");
        return;
    }
    // Id 123 becomes "/123/picture?type=square&width=150&height=150" after the base. The size
    // asked for equals the cut limit, so a picture delivered at that size is used whole.
    GetFBPictureFromUrl(GraphBase() + "/" + facebookId +
                            "/picture?type=square&width=" + std::to_string(kFacebookPictureWidth) +
                            "&height=" + std::to_string(kFacebookPictureHeight),
                        std::move(callback));
}

void SocialNetworkController::GetFBPictureFromUrl(const std::string& url, PictureCallback callback)
{
    // A refused address ends here without a callback, so callers can't treat the callback as
    // certain.
    if (!IsAllowedPictureUrl(url))
    {
        M::LogWarning(kChannel, "A picture address that is not https or loopback is not fetched");
        return;
    }
    std::weak_ptr<char> alive = m_Alive;
    // The controller itself is not captured, since GetPictureSprite is static; the mark only drops
    // answers that come too late. The callback gets null for an invalid texture.
    Web::LoadTexture(url,
                     [alive, callback](const Platform::Bitmap& texture)
                     {
                         if (!alive.expired() && callback)
                             callback(GetPictureSprite(texture));
                     });
}

// ---- friends, sharing, permissions ----

void SocialNetworkController::FetchUserFriends()
{
    std::weak_ptr<char> alive = m_Alive;
    Library().GraphGet("/me/friends",
                       [alive](const Platform::Social::GraphResult& result)
                       {
                           if (alive.expired())
                               return;
                           const Platform::Json* data = Platform::JsonFind(result.dictionary, "data");
                           // A failed request is not told apart from an odd reply: without a
                           // "data" array the event goes out with no value. A player with no
                           // friends listed gives an empty vector instead, so receivers can tell
                           // the two cases apart.
                           if (!data || !data->is_array())
                           {
                               Send(EventNames::FBFetchFriends);
                               return;
                           }
                           std::vector<SFacebookFriendData> friends;
                           for (const Platform::Json& item : *data)
                               friends.push_back({Platform::JsonGetString(item, "id"),
                                                  Platform::JsonGetString(item, "name")});
                           Send(EventNames::FBFetchFriends, friends);
                       });
}

void SocialNetworkController::CheckLoginStatus()
{
    // Writes the session's details to the log and changes no state. Without a token it writes
    // nothing.
    const std::optional<Platform::Social::AccessToken> token = Library().CurrentAccessToken();
    if (!token)
        return;
    Platform::Log::Info("[FacebookController] User id: " + token->userId);
    for (const std::string& permission : token->permissions)
        Platform::Log::Info("[FacebookController] Permission: " + permission);
}

void SocialNetworkController::ShareToFacebook(const std::string& title, const std::string& description)
{
    // The handler captures nothing of the controller, so it needs no alive mark. An empty error
    // text means success.
    Library().ShareLink(Platform::Settings::GetString(kStorePageSetting), title, description,
                        [](const std::string& error)
                        {
                            if (error.empty())
                                M::Log(kChannel, "Share success");
                            else
                                M::LogError(kChannel, "Share error: " + error);
                        });
}

void SocialNetworkController::VerifySharePermissions(std::function<void()> onSuccess)
{
    const std::optional<Platform::Social::AccessToken> token = Library().CurrentAccessToken();
    // Being logged in also requires an initialised library, so a token alone is not enough. The
    // callback is dropped here, as it is when the login below fails; the caller hears only of
    // success.
    if (!token || !IsLoggedIn())
    {
        M::LogError(kChannel, "Not logged in or invalid AccessToken");
        return;
    }
    std::string missing;
    for (const std::string& permission : Platform::Social::kPublishPermissions)
        if (!token->Has(permission))
            missing += (missing.empty() ? "" : ", ") + permission;
    if (missing.empty())
    {
        M::Log(kChannel, "Publish permissions already granted.");
        // Runs inside the call here but after a login further down, so callers must cope with
        // both.
        if (onSuccess)
            onSuccess();
        return;
    }
    M::LogWarning(kChannel, "Missing permissions for current access token: " + missing);
    M::LogWarning(kChannel, "Requesting loginWithPublishPermissions");
    std::weak_ptr<char> alive = m_Alive;
    // The full list is requested, not just the permissions found missing; those serve for the log
    // and for deciding whether to ask.
    Library().LogInWithPublishPermissions(
        Platform::Social::kPublishPermissions,
        [alive, onSuccess](const Platform::Social::LoginResult& result)
        {
            if (alive.expired())
                return;
            // A token by itself does not count as success: the result must also be neither
            // cancelled nor in error.
            if (!result.token || result.cancelled || !result.error.empty())
            {
                M::LogError(kChannel, "User canceled login or exited with error: " + result.error);
                return;
            }
            M::Log(kChannel, "Successfully logged in with publish permissions");
            if (onSuccess)
                onSuccess();
        });
}

} // namespace Sudoku
