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

  private:
    std::vector<IInitDependency*> m_Dependencies;
};

} // namespace Sudoku
