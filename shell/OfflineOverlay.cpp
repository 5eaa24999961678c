#include "shell/OfflineOverlay.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "platform/ui/Image.h"
#include "shell/ConnectionManager.h"

namespace Sudoku
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace
{
constexpr const char* kChannel = "OfflineOverlay";
}

void OfflineOverlay::SetOverlay(Platform::Image* image)
{
    m_Overlay = image;
}

void OfflineOverlay::Awake()
{
    if (!m_Overlay)
        m_Overlay = gameObject()->GetComponentInChildren<Platform::Image>(true);
    if (Platform::Image* image = m_Overlay.get())
    {
        image->SetRaycastTarget(false);
        image->SetEnabled(false);
    }
}

void OfflineOverlay::OnEnable()
{
    EventManager::Instance().RegisterListener(
        EventNames::ConnectionUpdateUp, EventListener::Bind(this, &OfflineOverlay::OnConnectionStatusUp));
    EventManager::Instance().RegisterListener(
        EventNames::ConnectionUpdateDown, EventListener::Bind(this, &OfflineOverlay::OnConnectionStatusDown));
    // The running monitor, if any (asking Instance() would make one). Until
    // it has announced a drop (its previous state starts true) the app counts
    // as online: a first success announces nothing, so showing the overlay
    // before it would leave it pulsing over a connected game, while a first
    // failure announces the drop and shows it.
    ConnectionManager* monitor = ConnectionManager::Find();
    if (monitor && (monitor->connected() || monitor->prevState()))
        OnConnectionStatusUp();
    else
        OnConnectionStatusDown();
}

void OfflineOverlay::OnDisable()
{
    EventManager::Instance().UnregisterListener(
        EventNames::ConnectionUpdateUp, EventListener::Bind(this, &OfflineOverlay::OnConnectionStatusUp));
    EventManager::Instance().UnregisterListener(
        EventNames::ConnectionUpdateDown, EventListener::Bind(this, &OfflineOverlay::OnConnectionStatusDown));
}

void OfflineOverlay::OnConnectionStatusUp()
{
    M::Log(kChannel, "_OnConnectionStatusUp");
    m_AlphaTween.Cancel();
    m_AlphaTween = {};
    if (Platform::Image* image = m_Overlay.get())
    {
        image->SetColor(Platform::Color::white());
        image->SetEnabled(false);
    }
}

void OfflineOverlay::OnConnectionStatusDown()
{
    M::Log(kChannel, "_OnConnectionStatusDown");
    Platform::Image* image = m_Overlay.get();
    if (!image)
        return;
    image->SetEnabled(true);
    // A second down while pulsing restarts the pulse instead of stacking one.
    m_AlphaTween.Cancel();
    m_AlphaTween = Platform::Tween::Alpha(image->gameObject(), kPulseAlpha, kPulseSeconds).SetLoopPingPong();
}

} // namespace Sudoku
