#pragma once
// The social network's login and logout as the profile and settings screens
// ask for them.
//
// Login: with no connection it shows the lost-connection box and stops; with
// the player's consent it asks the social controller to log in; without it,
// it starts the consent review (with the "action needed" box) and, once
// consent is granted, tries the whole login again, but only while the screen
// that asked still exists.
//
// Logout: with no connection it shows the lost-connection box and returns
// false; otherwise it asks the social controller to log out (when there is
// one) and returns true.
//
//   void MyScreen::FBLogin() { SocialLogin::Login(this); }
//   void MyScreen::FBLogout() { if (SocialLogin::Logout()) SetFBLabel(false); }
//   void MyScreen::Start() { SocialLogin::Listen(EventManager::Instance(), this); }

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "platform/core/Object.h"

namespace Sudoku::SocialLogin
{

// Logs in behind the consent review; owner guards the retry after the review.
void Login(const Platform::Ref<Platform::Object>& owner);

// Logs out; false when offline (the lost-connection box was shown instead).
bool Logout();

// A screen that shows the login state follows the social network's events:
// "FBConnected" and "FBLogin" reach its OnFBConnected, "FBLogout" its
// OnFBLogout. Unlisten releases the same three.
template <class Screen> void Listen(Zel::Core::IEventManager& bus, Screen* screen)
{
    using Zel::Core::EventListener;
    bus.RegisterListener(EventNames::FBConnected, EventListener::Bind(screen, &Screen::OnFBConnected));
    bus.RegisterListener(EventNames::FBLogin, EventListener::Bind(screen, &Screen::OnFBConnected));
    bus.RegisterListener(EventNames::FBLogout, EventListener::Bind(screen, &Screen::OnFBLogout));
}

template <class Screen> void Unlisten(Zel::Core::IEventManager& bus, Screen* screen)
{
    using Zel::Core::EventListener;
    bus.UnregisterListener(EventNames::FBConnected, EventListener::Bind(screen, &Screen::OnFBConnected));
    bus.UnregisterListener(EventNames::FBLogin, EventListener::Bind(screen, &Screen::OnFBConnected));
    bus.UnregisterListener(EventNames::FBLogout, EventListener::Bind(screen, &Screen::OnFBLogout));
}

} // namespace Sudoku::SocialLogin
