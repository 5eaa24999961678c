/*
 * Ties the visibility of a button's game object to two bus events. Start registers one listener
 * for each and OnDestroy removes them, with m_Listening keeping the pair balanced. Hiding does not
 * unregister anything, which is why a logout can bring the hidden button back.
 */
#include "online/ui/FacebookButton.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"

namespace Sudoku
{

namespace
{
// Together with the owner pointer these keys name the listeners, so registering and removing must
// use the same ones.
constexpr const char* kConnectedKey = "FacebookButton.OnConnected";
constexpr const char* kLogoutKey = "FacebookButton.OnLogout";
} // namespace

void FacebookButton::Start()
{
    if (m_Listening)
        return;
    m_Listening = true;
    auto& bus = Zel::Core::EventManager::Instance();
    // The callbacks hold a checked reference, not a bare this, so an event arriving after the
    // component is gone does nothing.
    Platform::Ref<FacebookButton> self(this);
    bus.RegisterListener(EventNames::FBConnected,
                         Zel::Core::EventListener::Plain(this, kConnectedKey,
                                                         [self](const std::any&)
                                                         {
                                                             if (self)
                                                                 self->gameObject()->SetActive(false);
                                                         }));
    bus.RegisterListener(EventNames::FBLogout,
                         Zel::Core::EventListener::Plain(this, kLogoutKey,
                                                         [self](const std::any&)
                                                         {
                                                             if (self)
                                                                 self->gameObject()->SetActive(true);
                                                         }));
}

void FacebookButton::OnDestroy()
{
    if (!m_Listening)
        return;
    m_Listening = false;
    auto& bus = Zel::Core::EventManager::Instance();
    // Removal passes an empty callback: the owner and key identify the listener.
    bus.UnregisterListener(EventNames::FBConnected, Zel::Core::EventListener::Plain(this, kConnectedKey, {}));
    bus.UnregisterListener(EventNames::FBLogout, Zel::Core::EventListener::Plain(this, kLogoutKey, {}));
}

} // namespace Sudoku
