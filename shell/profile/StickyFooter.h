#pragma once
// The footer under the tab screens (settings and social buttons): it slides
// open when the tab's scroll view nears its bottom and closed again when
// the player scrolls back up, and remembers each tab's last scroll value.
//
// Init (run when the footer starts): the threshold fraction is the scroll
// threshold in pixels over the screen height; the slide height is the
// footer's own height; closed is where it stands, open that place moved up
// by the height. A footer of no height is placed without sliding. A slide
// lasts animationSpeed x |distance left| / height seconds and follows the
// spherical blend between where it started and its target.

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Selectable.h"
#include "shell/navigation/Screens.h"

#include <any>
#include <map>
#include <optional>

namespace Sudoku
{

class StickyFooter : public Platform::Component
{
  public:
    static StickyFooter* Instance() { return s_Instance.get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Init();
    void Show(bool animate);
    void Hide(bool animate);
    // y: the normalised vertical scroll value (1 at the top, 0 at the bottom).
    void OnScroll(float x, float y);
    void OnGameScreenChanged(const std::any& arg);

    void SetButtons(Platform::Button* settings, Platform::Button* social);
    void SetScrollThreshold(float pixels) { m_ScrollThreshold = pixels; }
    void SetAnimationSpeed(float s) { m_AnimationSpeed = s; }
    void SetUseAnimation(bool on) { m_UseAnimation = on; }

    bool showing() const { return m_Showing; }
    bool sliding() const { return m_Slide.IsTweening(); }
    float thresholdFraction() const { return m_ThresholdFraction; }
    Platform::Vec3 openPosition() const { return m_OpenPosition; }
    Platform::Vec3 closedPosition() const { return m_ClosedPosition; }

  private:
    void SlideTo(Platform::Vec3 target);
    void PlaceAt(Platform::Vec3 target);

    static inline Platform::Ref<StickyFooter> s_Instance;
    Platform::Ref<Platform::Button> m_SettingsButton;
    Platform::Ref<Platform::Button> m_SocialButton;
    float m_ScrollThreshold = 200;
    float m_AnimationSpeed = 0.3f;
    bool m_UseAnimation = true;
    float m_ThresholdFraction = 0;
    float m_yOffset = 0;
    Platform::Vec3 m_ClosedPosition;
    Platform::Vec3 m_OpenPosition;
    bool m_Showing = false;
    bool m_Initialised = false;
    bool m_InTransition = false;
    float m_LastY = 1;
    std::optional<GameScreenID> m_CurrentTab;
    std::map<GameScreenID, float> m_ScrollMap;
    Platform::TweenHandle m_Slide;
};

} // namespace Sudoku
