#pragma once
// The real social-network wrapper over the platform's social library
// (Platform::Social::Current()): initialisation and app activation, the
// login with read permissions after a reachability probe, the player's own
// profile and picture (the first one after a login becomes the avatar
// "FB_<id>"), other players' pictures, the friends of the graph and the
// shared store link. Added by app/ to the root's "FacebookController" child
// in place of the offline base.
//
// Events: "FBLogin" (bool) when a login attempt ended, "FBConnected" after a
// new login, "FBLogout", "FBPictureFetched" (the picture) and
// "FBFetchFriends" (the list, or none). A login whose probe finds no network
// sends no "FBLogin": it shows the lost-connection box and tells the account
// system through the unreachable handler.
//
// Addresses: another player's picture is asked for by a digits-only id; a
// picture address from a reply is fetched only over https, or http to
// loopback. The access token reaches the account system only; no log line
// or address holds it.

#include "foundation/FacebookUtils.h"
#include "online/FacebookController.h"
#include "platform/services/Image.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Sudoku
{

class SocialNetworkController final : public FacebookController
{
  public:
    static constexpr const char* kChannel = "FacebookController";
    static constexpr int kFacebookPictureWidth = 150;
    static constexpr int kFacebookPictureHeight = 150;
    static constexpr float kProbeSeconds = 2.0f;
    static constexpr const char* kStorePageSetting = "links.storePage";

    struct SUserFacebookData
    {
        std::string id;
        std::string first_name;
        std::string name;
        std::string picture; // "data"."url"
        static std::vector<Zel::Utils::FBMarkedField> FBFields();
    };
    struct SFacebookFriendData
    {
        std::string id;
        std::string name;
    };

    // Raised when the library finished initialising.
    std::function<void()> OnFacebookInitialised;

    void StartInit() override { Init(); }
    void OnApplicationFocus(bool hasFocus) override;
    // Initialises the library, or reports activation when it already is.
    void Init();

    bool IsLoggedIn() const override;
    std::optional<std::string> AccessToken() const override;
    std::string FacebookName() const override { return m_UserFacebookData.name; }
    std::string UserId() const override { return IsLoggedIn() ? m_UserFacebookData.id : std::string(); }
    AvatarPicturePtr FacebookPictureSprite() const override
    {
        return GetPictureSprite(m_UserFacebookTexture);
    }
    const Platform::Bitmap& GetTexture() const { return m_UserFacebookTexture; }
    const SUserFacebookData& userFacebookData() const { return m_UserFacebookData; }

    void Login() override;
    void Logout() override;
    void FetchUserdata();
    void FetchUserFriends();
    void CheckLoginStatus();
    void GetFBPicture(const std::string& facebookId, PictureCallback callback) override;
    void GetFBPictureFromUrl(const std::string& url, PictureCallback callback) override;
    void ShareToFacebook(const std::string& title, const std::string& description) override;
    // Asks for the publish permissions when the token lacks one, then runs
    // the callback.
    void VerifySharePermissions(std::function<void()> onSuccess);

    // The picture of a texture from its lower-left corner, at most 150 x 150;
    // none for no texture.
    static AvatarPicturePtr GetPictureSprite(const Platform::Bitmap& texture);
    // An address a picture may be fetched from: https, or http to loopback.
    static bool IsAllowedPictureUrl(const std::string& url);

  private:
    void InitCallback();
    void OnHideApp(bool gameShown);
    void OnLoginResult(bool loggedInBefore, const std::string& error);
    void OnFetchedUserData(const std::string& error, const std::string& rawJson);
    void OnFetchedUserPicture(const Platform::Bitmap& texture);
    static std::string GraphBase();

    SUserFacebookData m_UserFacebookData;
    Platform::Bitmap m_UserFacebookTexture;
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

void from_json(const Platform::Json& json, SocialNetworkController::SUserFacebookData& data);

} // namespace Sudoku
