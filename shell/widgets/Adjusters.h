#pragma once
// Small layout, camera and animation-state behaviours.
//
// TransformAspectRatioAdjuster  on start, places the camera between its far
//     and near locators by the screen's aspect (width / height clamped to
//     4/3 .. 16/9: 4/3 far, 16/9 near).
// LabelFontAdjuster             the label on its object gets the font size
//     height x 0.6666667 (rounded) whenever the rectangle's size changes.
// RectTransformLockPosition     keeps the world position it started at.
// ItemStretch                   grows an item along an axis at a speed.
// SimpleGraphic                 a plain graphic that whitens its own
//     material on start (never the toolkit's shared default).
// CurrencyCooldown              switches its timer off on start.
// TextAlphaPingPong             a random digit 1..8 that fades in and out.
// ScrollView                    a camera rendering into a screen-sized
//     texture, moved by drags.
// RendererExtensions            how many corners of a rectangle lie on the
//     screen: inside (0, 0, width, height), minimum inclusive, maximum
//     exclusive, projected with the camera of the rectangle's canvas.
// OnAnimOpenHold                an animation-state behaviour that runs its
//     action once, m_DelayAfter seconds after the state was entered.

#include "platform/motion/Animator.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#include <functional>
#include <memory>

namespace Sudoku
{

class TransformAspectRatioAdjuster : public Platform::Component
{
  public:
    static constexpr float kMinAspect = 4.0f / 3.0f;
    static constexpr float kMaxAspect = 16.0f / 9.0f;
    void Start() override;
    void SetParts(Platform::Transform* camera, Platform::Transform* nearLocator,
                  Platform::Transform* farLocator);

  private:
    Platform::Ref<Platform::Transform> m_VCamera;
    Platform::Ref<Platform::Transform> m_NearLocator;
    Platform::Ref<Platform::Transform> m_FarLocator;
};

class LabelFontAdjuster : public Platform::Component
{
  public:
    void Awake() override;
    void OnDestroy() override;
    float heightPercentage() const { return m_HeightPercentage; }

  private:
    void OnSizeChanged(Platform::RectTransform& rt);
    Platform::Ref<Platform::RectTransform> m_RectTransform;
    float m_HeightPercentage = 0.6666667f;
    int m_Listener = 0;
};

class RectTransformLockPosition : public Platform::Component
{
  public:
    void Start() override;
    void LateUpdate() override;

  private:
    Platform::Vec3 startPosition;
};

class ItemStretch : public Platform::Component
{
  public:
    void Update() override;
    void Set(Platform::RectTransform* item, int direction, float speed);

  private:
    Platform::Ref<Platform::RectTransform> m_Item;
    int m_Direction = 0;
    float m_Speed = 0;
};

class SimpleGraphic : public Platform::Graphic
{
  public:
    void Start() override;
};

class CurrencyCooldown : public Platform::Component
{
  public:
    void Start() override;
    void SetTimer(Platform::Component* timer) { m_Timer = timer; }

  private:
    Platform::Ref<Platform::Component> m_Timer;
};

class TextAlphaPingPong : public Platform::Component
{
  public:
    void Start() override;
    void Update() override;
    float startTime() const { return m_StartTime; }

  private:
    Platform::Ref<Platform::Text> m_Text;
    float m_StartTime = 0;
};

class ScrollView : public Platform::Component,
                   public Platform::IBeginDragHandler,
                   public Platform::IDragHandler
{
  public:
    void Awake() override;
    void OnBeginDrag(Platform::PointerEventData& data) override;
    void OnDrag(Platform::PointerEventData& data) override;

    void SetParts(Platform::Camera* scrollCamera, Platform::GameObject* scrollCanvas,
                  Platform::GameObject* content);
    Platform::Vec2 currentPosition() const { return m_CurrentPosition; }

  private:
    Platform::Vec2 m_CurrentPosition;
    Platform::Vec2 m_DragStartCache;
    Platform::Ref<Platform::Camera> m_ScrollCamera;
    Platform::Ref<Platform::GameObject> m_ScrollCanvas;
    Platform::Ref<Platform::GameObject> m_Content;
};

struct RendererExtensions
{
    // Corners of the rectangle whose screen point, through the camera (null
    // for an overlay canvas), lies on the screen.
    static int CountCornersVisibleFrom(const Platform::RectTransform* rt, const Platform::Camera* camera);
    static bool IsFullyVisibleFrom(const Platform::RectTransform* rt, const Platform::Camera* camera);
    static bool IsVisibleFrom(const Platform::RectTransform* rt, const Platform::Camera* camera);
    // The camera that shows the rectangle's canvas (null for an overlay).
    static const Platform::Camera* CanvasCameraOf(const Platform::RectTransform* rt);
};

class OnAnimOpenHold : public Platform::StateMachineBehaviour
{
  public:
    void OnStateEnter(Platform::Animator&, const Platform::AnimatorStateInfo&, int) override;
    void OnStateUpdate(Platform::Animator&, const Platform::AnimatorStateInfo&, int) override;

    // The action runs once per assignment.
    void SetOnTimerElapsed(std::function<void()> action) { m_OnTimerElapsed = std::move(action); }
    float m_DelayAfter = 1;

  private:
    double m_TimeEntered = 0;
    std::function<void()> m_OnTimerElapsed;
};

} // namespace Sudoku
