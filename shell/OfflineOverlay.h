#pragma once
// A full-screen image that pulses while the connection is down.
//
// The image starts disabled. While the component is enabled it listens to
// "ConnectionUpdateUp" and "ConnectionUpdateDown" and applies the current
// state at once: down enables the image and loops its alpha to 0.2 and
// back over 1 s without end; up cancels the pulse, makes the image opaque
// white again and disables it. The image takes no pointer events, so the
// screen under it stays usable (practice is played offline).

#include "platform/core/Object.h"
#include "platform/motion/Tween.h"

namespace Platform
{
class Image;
}

namespace Sudoku
{

class OfflineOverlay : public Platform::Component
{
  public:
    static constexpr float kPulseAlpha = 0.2f;
    static constexpr float kPulseSeconds = 1.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Template data: the pulsing image (default: the first image below).
    void SetOverlay(Platform::Image* image);
    Platform::Image* overlay() const { return m_Overlay.get(); }
    const Platform::TweenHandle& alphaTween() const { return m_AlphaTween; }

  private:
    void OnConnectionStatusUp();
    void OnConnectionStatusDown();

    Platform::Ref<Platform::Image> m_Overlay;
    Platform::TweenHandle m_AlphaTween;
};

} // namespace Sudoku
