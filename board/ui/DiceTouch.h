#pragma once
// Throwing the dice by touch. Three gestures end in DiceController::Roll:
// a swipe across the swipe area (DiceRollTouchControl), a press held on the
// tap area that picks the dice up, lets them follow the finger and spin,
// then a release (DiceTapToRoll + DiceDynamicMovement), and the release of
// a die. While the dice take no input the dismisser lies over them and
// swallows every touch.

#include "board/ui/TouchPathDirection.h"
#include "platform/core/Object.h"
#include "platform/motion/AnimationCurve.h"
#include "platform/ui/EventData.h"
#include "platform/ui/UIEvent.h"

#include <array>
#include <functional>

namespace Platform
{
class Animator;
}

namespace Zel::Board::Utils
{

using RollCallback = Platform::UIEvent<TouchPathDirection::Strength, TouchPathDirection::Direction>;

// The swipe area.
class DiceRollTouchControl : public Platform::Component,
                             public Platform::IBeginDragHandler,
                             public Platform::IDragHandler,
                             public Platform::IEndDragHandler
{
  public:
    void Awake() override;
    void Update() override;
    void OnBeginDrag(Platform::PointerEventData& data) override;
    void OnDrag(Platform::PointerEventData& data) override;
    void OnEndDrag(Platform::PointerEventData& data) override;
    bool IsDragging() const { return m_IsDragging; }

    int m_ForwardThrowConeAngle = 150;
    float m_MinDragTimeToThrow = 0.15f;
    int m_MinValidPathPointCount = 2;
    int m_WeakThrowSpeedThreshold = 200;
    int m_StrongThrowSpeedThreshold = 1200;
    bool m_IsThrowAfterDragTime = true;
    float m_MaxDragDurationBeforeThrow = 0.5f;
    TouchPathDirection m_TouchPath;
    RollCallback m_RollAction;

  private:
    void AddSample(const Platform::PointerEventData& data);
    void EndDrag(const Platform::PointerEventData& data);
    void TryThrow();
    void StopRecording();
    bool m_IsDragging = false;
};

// The grab and throw: after a press held 0.2 s the dice follow the finger
// within a circle of 0.4 × the screen height, spin and shake; the release
// throws them.
class DiceDynamicMovement : public Platform::Component
{
  public:
    using Strength = TouchPathDirection::Strength;
    using Direction = TouchPathDirection::Direction;

    void Awake() override;
    void Update() override;
    void TouchDownStart();
    void Roll();
    void Reset();
    static Platform::Vec3 Berp(Platform::Vec3 start, Platform::Vec3 end, float value);
    static float Berp(float start, float end, float value);

    // The pointer in screen pixels (y up) and the screen's height; the
    // engine's input by default.
    void SetPointer(std::function<Platform::Vec2()> pointer) { m_Pointer = std::move(pointer); }
    void SetScreenHeight(std::function<float()> height) { m_ScreenHeight = std::move(height); }

    bool following() const { return m_Follow; }
    bool spinning() const { return m_Spin; }
    float shakeValue() const { return m_ShakeValue; }
    Platform::Vec3 followPoint() const { return m_FollowPoint; }

    std::array<Platform::Transform*, 2> m_Dice{};
    Platform::Animator* m_Animator = nullptr;
    bool m_EnableClickOffet = true;
    float m_FollowSpeed = 1.4f;
    float m_LerpBackSpeed = 1.4f;
    float m_DragAreaRadiusScalarScreenH = 0.4f;
    Platform::AnimationCurve m_DiceSpinAccelerationCurve = Platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float m_SpinSpeed = 350;
    float m_MaxShake = 1;
    float m_SpinChargeTimeToFull = 3;
    float m_ShakeChargeTimeToFull = 3;
    int m_ForwardThrowConeAngle = 150;
    float m_TouchDownTimeBeforeGrab = 0.2f;
    float m_MinGrabTimeBeforeThrow = 0.25f;
    int m_WeakThrowSpeedThreshold = 0;
    int m_StrongThrowSpeedThreshold = 1200;
    TouchPathDirection m_TouchPath;
    RollCallback m_RollAction;

  private:
    double Now() const;
    Platform::Vec2 PointerPosition() const;
    void StartFollow();
    void StopFollow();
    void StartSpin();
    void StopSpin();
    void UpdateSpin();
    void UpdateFollow();

    bool m_Spin = false;
    bool m_Follow = false;
    std::array<Platform::Vec3, 2> m_DiceOriginalPositions{};
    std::array<Platform::Vec3, 2> m_Directions{};
    Platform::Vec3 m_FollowPoint{};
    Platform::Vec3 m_FollowOriginalPosition{};
    bool m_FollowRestSet = false;
    Platform::Vec3 m_FollowMovement{};
    Platform::Vec2 m_ClickOffsetScreen{};
    Platform::Vec3 m_DiceStartCentre{};
    Platform::Vec2 m_ScreenStartPos{};
    Platform::Vec2 m_PreviousCursorPosition{};
    double m_TouchDownTime = -1;
    float m_SpinValue = 0;
    float m_ShakeValue = 0;
    double m_SpinShakeStartTime = 0;
    std::function<Platform::Vec2()> m_Pointer;
    std::function<float()> m_ScreenHeight;
};

// The tap area: its pointer events run the events set on it.
class DiceTapToRoll : public Platform::Component,
                      public Platform::IPointerClickHandler,
                      public Platform::IPointerDownHandler,
                      public Platform::IPointerUpHandler,
                      public Platform::IBeginDragHandler,
                      public Platform::IDragHandler,
                      public Platform::IEndDragHandler
{
  public:
    void Awake() override;
    void SetActive(bool isShow);
    void OnPointerClick(Platform::PointerEventData&) override { m_ClickEvent.Invoke(); }
    void OnPointerDown(Platform::PointerEventData&) override { m_PointerDownEvent.Invoke(); }
    void OnPointerUp(Platform::PointerEventData&) override { m_PointerUpEvent.Invoke(); }
    void OnBeginDrag(Platform::PointerEventData&) override { m_PointerBeginDragEvent.Invoke(); }
    void OnDrag(Platform::PointerEventData&) override {}
    void OnEndDrag(Platform::PointerEventData&) override { m_PointerEndDragEvent.Invoke(); }

    Platform::UIEvent<>& PointerUpEvent() { return m_PointerUpEvent; }
    Platform::UIEvent<>& PointerDownEvent() { return m_PointerDownEvent; }
    Platform::UIEvent<>& PointerBeginDragEvent() { return m_PointerBeginDragEvent; }
    Platform::UIEvent<>& PointerEndDragEvent() { return m_PointerEndDragEvent; }
    bool m_HasClickEvent = true;
    Platform::UIEvent<> m_ClickEvent;

  private:
    Platform::UIEvent<> m_PointerUpEvent;
    Platform::UIEvent<> m_PointerDownEvent;
    Platform::UIEvent<> m_PointerBeginDragEvent;
    Platform::UIEvent<> m_PointerEndDragEvent;
};

// Lies over the dice while they take no input; a tap on it does nothing.
class DiceDismisser : public Platform::Component, public Platform::IPointerClickHandler
{
  public:
    void OnPointerClick(Platform::PointerEventData&) override {}
};

// Marks the dice's section of the screen.
class DiceSection : public Platform::Component
{
};

} // namespace Zel::Board::Utils
