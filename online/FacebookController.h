#pragma once
// The social-network wrapper: a component on a child of the application
// root, found by the root during its start-up. This base answers as a
// social network whose library was never initialised: no login, no
// pictures. The real wrapper (installed from app/) overrides it.
//
// Events: "FBLogin" (bool) after a login attempt, "FBConnected" (null) on a
// first successful login, "FBLogout" after a logout.

#include "data/AvatarPicture.h"
#include "online/IInitObject.h"
#include "platform/core/Object.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Sudoku
{

class FacebookController : public Platform::Component, public IInitObject, public IInitDependency
{
  public:
    static constexpr const char* kInitId = "FacebookController";
    using PictureCallback = std::function<void(AvatarPicturePtr)>;

    std::string GetInitId() const override { return kInitId; }
    // Initialises the social-network library (offline: nothing to start).
    void StartInit() override;
    void SetDependencies(std::vector<IInitDependency*> dependencies) override
    {
        m_Dependencies = std::move(dependencies);
    }
    std::vector<IInitDependency*> GetDependencies() const override { return m_Dependencies; }
    // Library initialised and user logged in.
    bool DependencyReady() const override { return IsLoggedIn(); }

    virtual bool IsLoggedIn() const { return false; }
    // Offline: warns and sends "FBLogin" (false).
    virtual void Login();
    // Offline: sends "FBLogout".
    virtual void Logout();
    // Loads the user's square profile picture; the callback runs only on
    // success (offline: never).
    virtual void GetFBPicture(const std::string& facebookId, PictureCallback callback);
    // Loads a picture from an address; the callback (may be empty) runs only
    // on success (offline: never).
    virtual void GetFBPictureFromUrl(const std::string& url, PictureCallback callback);
    // Shares the game's store page (offline: logs that nothing was shared).
    virtual void ShareToFacebook(const std::string& title, const std::string& description);
    // The current access token's text; none while logged out. Only the
    // account system reads it: it is never logged or shown.
    virtual std::optional<std::string> AccessToken() const { return std::nullopt; }
    // The player's name on the social network ("" while unknown).
    virtual std::string FacebookName() const { return {}; }
    // The player's own social picture (none while not downloaded).
    virtual AvatarPicturePtr FacebookPictureSprite() const { return nullptr; }
    // The logged-in player's id on the social network ("" while logged out).
    virtual std::string UserId() const { return {}; }

    // Runs once, instead of "FBLogin", when a Login finds the social network
    // unreachable (the account system then logs in by device). Replaces the
    // one set before; the base never calls it.
    void SetUnreachableHandler(std::function<void()> handler) { m_OnUnreachable = std::move(handler); }

  protected:
    // Runs and clears the unreachable handler; false when none was set.
    bool ReportUnreachable();

  private:
    std::vector<IInitDependency*> m_Dependencies;
    std::function<void()> m_OnUnreachable;
};

} // namespace Sudoku
