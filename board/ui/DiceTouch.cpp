/*
 * Turns touches on the dice into throws in two ways: a swipe over an area, or holding the dice,
 * shaking them and letting go. Both record pointer samples in a touch path, ask it for strength
 * and direction and pass these on through m_RollAction. A swipe that doesn't qualify throws
 * nothing, whereas letting go of held dice falls back to a straight throw. While held, the dice
 * spin and trail the pointer within a limited radius; afterwards they ease back to the centre of
 * their slots. A small tap area, off by default, completes the set.
 */
#include "board/ui/DiceTouch.h"

#include "platform/core/Engine.h"
#include "platform/motion/Animator.h"
#include "platform/services/Random.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zel::Board::Utils
{

using Platform::Vec2;
using Platform::Vec3;

// ---- the swipe area ----

void DiceRollTouchControl::Awake()
{
    m_TouchPath.Init(m_ForwardThrowConeAngle);
}

void DiceRollTouchControl::AddSample(const Platform::PointerEventData& data)
{
    // The time comes from the path's own clock, the one its drag duration is compared with, so
    // samples and limits stay comparable.
    m_TouchPath.AddNewPathPosition({data.position, data.delta, m_TouchPath.Now()});
}

void DiceRollTouchControl::OnBeginDrag(Platform::PointerEventData& data)
{
    m_IsDragging = true;
    m_TouchPath.Start();
    AddSample(data);
}

void DiceRollTouchControl::OnDrag(Platform::PointerEventData& data)
{
    // The time limit may already have ended this drag while the finger is still down. Later events
    // of the same touch are ignored, so one touch can't throw twice.
    if (!m_IsDragging)
        return;
    AddSample(data);
    if (m_IsThrowAfterDragTime && m_TouchPath.DragDuration() >= m_MaxDragDurationBeforeThrow)
        EndDrag(data);
}

void DiceRollTouchControl::OnEndDrag(Platform::PointerEventData& data)
{
    if (m_IsDragging)
        EndDrag(data);
}

void DiceRollTouchControl::EndDrag(const Platform::PointerEventData& data)
{
    // The last position is added before the throw is judged, and the path is stopped only
    // afterwards because TryThrow reads it.
    AddSample(data);
    TryThrow();
    StopRecording();
}

void DiceRollTouchControl::Update()
{
    if (!m_IsDragging)
        return;
    m_TouchPath.UpdatePath(m_MinDragTimeToThrow);
    // Checked here as well as in OnDrag because a finger held still sends no drag events; without
    // this the limit would pass unnoticed.
    if (m_IsThrowAfterDragTime && m_TouchPath.DragDuration() >= m_MaxDragDurationBeforeThrow)
    {
        TryThrow();
        StopRecording();
    }
}

void DiceRollTouchControl::TryThrow()
{
    // Left unset on purpose: both are read only when TryRollDice returns true.
    TouchPathDirection::Direction dir;
    TouchPathDirection::Strength str;
    if (m_TouchPath.TryRollDice(m_MinValidPathPointCount, m_WeakThrowSpeedThreshold,
                                m_StrongThrowSpeedThreshold, dir, str))
        m_RollAction.Invoke(str, dir);
}

void DiceRollTouchControl::StopRecording()
{
    m_TouchPath.Stop();
    m_IsDragging = false;
}

// ---- the grab and throw ----

double DiceDynamicMovement::Now() const
{
    return m_TouchPath.Now();
}

Vec2 DiceDynamicMovement::PointerPosition() const
{
    // A supplied m_Pointer function takes precedence over the real input.
    return m_Pointer ? m_Pointer() : Platform::Input::mousePosition();
}

void DiceDynamicMovement::Awake()
{
    for (std::size_t i = 0; i < m_Dice.size(); ++i)
        if (m_Dice[i])
            m_DiceOriginalPositions[i] = m_Dice[i]->localPosition();
    m_TouchPath.Init(m_ForwardThrowConeAngle);
}

void DiceDynamicMovement::TouchDownStart()
{
    m_TouchDownTime = Now();
}

void DiceDynamicMovement::Update()
{
    // A negative time means that no touch is waiting. Once the hold has lasted long enough the
    // grab starts, and the time goes back to -1 so that it starts just once per touch.
    if (m_TouchDownTime >= 0 && Now() - m_TouchDownTime > m_TouchDownTimeBeforeGrab)
    {
        StartFollow();
        m_TouchDownTime = -1;
    }
    UpdateSpin();
    UpdateFollow();
}

void DiceDynamicMovement::Roll()
{
    m_TouchDownTime = -1;
    // StopFollow has to run before StopSpin: it reads m_ShakeValue to choose the strength, and
    // StopSpin sets that to 0.
    StopFollow();
    StopSpin();
}

void DiceDynamicMovement::Reset()
{
    // Clears the flag directly because StopFollow would also invoke m_RollAction, and a reset must
    // not throw.
    m_Follow = false;
    m_TouchDownTime = -1;
    m_TouchPath.Clear();
    StopSpin();
}

float DiceDynamicMovement::Berp(float start, float end, float value)
{
    const float t = std::clamp(value, 0.0f, 1.0f);
    const float pi = std::numbers::pi_v<float>;
    // An ease that overshoots and comes back. The factor is 0 at t = 0 and 1 at t = 1, but about
    // 1.05 at t = 0.5, so going from 0 to 100 passes through roughly 105.
    const float k =
        (t + std::sin(t * pi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f)) * (1 + 1.2f * (1 - t));
    return start + (end - start) * k;
}

Vec3 DiceDynamicMovement::Berp(Vec3 start, Vec3 end, float value)
{
    return {Berp(start.x, end.x, value), Berp(start.y, end.y, value), Berp(start.z, end.z, value)};
}

void DiceDynamicMovement::StartFollow()
{
    Vec3 centre{};
    int n = 0;
    for (std::size_t i = 0; i < m_Dice.size(); ++i)
        if (m_Dice[i])
        {
            // Read again at every grab, since the dice may still be on their way back from the
            // last one.
            m_DiceOriginalPositions[i] = m_Dice[i]->localPosition();
            centre = centre + m_DiceOriginalPositions[i];
            ++n;
        }
    if (n > 0)
        centre = centre * (1.0f / static_cast<float>(n));
    m_DiceStartCentre = centre;
    m_Follow = true;
    m_FollowPoint = centre;
    // Kept from the first grab on, so later grabs measure their movement from the same origin.
    if (!m_FollowRestSet)
    {
        m_FollowOriginalPosition = m_FollowPoint;
        m_FollowRestSet = true;
    }
    // The follow point lives in screen pixels; the dice move by its
    // displacement turned into their parent's units.
    const Vec2 pointer = PointerPosition();
    // Chosen so that pointer plus offset gives the follow point. With the centre at (0, 0) and the
    // pointer at (500, 300) the offset is (-500, -300), and the dice don't jump towards the finger
    // when grabbed.
    m_ClickOffsetScreen = Vec2{m_FollowPoint.x, m_FollowPoint.y} - pointer;
    m_ScreenStartPos = pointer + m_ClickOffsetScreen;
    StartSpin();
    m_SpinValue = 0;
    m_TouchPath.Start();
    m_TouchPath.AddNewPathPosition({pointer, {}, Now()});
    m_PreviousCursorPosition = pointer;
}

void DiceDynamicMovement::StopFollow()
{
    m_Follow = false;
    Direction dir;
    Strength str;
    // A single path point is enough here, unlike for a swipe, where the minimum is configurable.
    const bool ok =
        m_TouchPath.TryRollDice(1, m_WeakThrowSpeedThreshold, m_StrongThrowSpeedThreshold, dir, str);
    if (ok)
    {
        // More than half a charge of shaking raises a weak throw to a strong one; little shaking
        // never lowers a strong one.
        if (m_ShakeValue > 0.5f)
            str = Strength::Strong;
    }
    else
    {
        str = m_ShakeValue > 0.5f ? Strength::Strong : Strength::Weak;
        dir = Direction::Straight;
    }
    // Reached on both branches, so letting go throws even when the path gave no valid direction.
    // The path is stopped after the listeners have run.
    m_RollAction.Invoke(str, dir);
    m_TouchPath.Stop();
}

void DiceDynamicMovement::StartSpin()
{
    Platform::Random random;
    // The x part stays between 0.8 and 1.5, so each die keeps turning visibly even when the other
    // two parts come out near 0.
    for (Vec3& axis : m_Directions)
        axis = {static_cast<float>(0.8 + random.NextDouble() * 0.7),
                static_cast<float>(random.NextDouble() * 2 - 1),
                static_cast<float>(random.NextDouble() * 2 - 1)};
    m_SpinShakeStartTime = Now();
    m_Spin = true;
}

void DiceDynamicMovement::StopSpin()
{
    m_Spin = false;
    m_SpinValue = 0;
    m_ShakeValue = 0;
    if (m_Animator)
        m_Animator->SetFloat("Shake", 0);
    for (Platform::Transform* die : m_Dice)
        if (die)
            die->SetLocalEulerAngles({0, 0, 0});
}

void DiceDynamicMovement::UpdateSpin()
{
    if (!m_Spin)
        return;
    const double elapsed = Now() - m_SpinShakeStartTime;
    m_SpinValue = m_DiceSpinAccelerationCurve.Evaluate(
        std::clamp(static_cast<float>(elapsed / m_SpinChargeTimeToFull), 0.0f, 1.0f));
    for (std::size_t i = 0; i < m_Dice.size(); ++i)
        if (m_Dice[i])
        {
            const Vec3 e = m_Dice[i]->localEulerAngles();
            const Vec3 turn = m_Directions[i] * (m_SpinSpeed * m_SpinValue);
            m_Dice[i]->SetLocalEulerAngles({std::fmod(e.x + turn.x, 360.0f), std::fmod(e.y + turn.y, 360.0f),
                                            std::fmod(e.z + turn.z, 360.0f)});
        }
    // Grows in step with the holding time and stops once it has reached 1; the last step may land
    // slightly above that.
    if (m_ShakeValue < 1)
    {
        m_ShakeValue = static_cast<float>(elapsed / m_ShakeChargeTimeToFull);
        if (m_Animator)
            m_Animator->SetFloat("Shake", m_ShakeValue * m_MaxShake);
    }
}

void DiceDynamicMovement::UpdateFollow()
{
    const float dt = static_cast<float>(Platform::Time::deltaTime());
    if (!m_Follow)
    {
        // Capped at 1 so that a long frame can't carry the die past its goal: a speed of 10 and a
        // frame of 0.2 s would give 2. The goal is zero, the centre of the slot.
        const float t = std::min(1.0f, m_LerpBackSpeed * dt);
        for (Platform::Transform* die : m_Dice)
            if (die)
            {
                const Vec3 p = die->localPosition();
                die->SetLocalPosition(p + (Vec3{} - p) * t);
            }
        return;
    }
    m_TouchPath.UpdatePath(m_MinGrabTimeBeforeThrow);
    Vec2 pointer = PointerPosition();
    Vec2 p = pointer;
    if (m_EnableClickOffet)
        p = p + m_ClickOffsetScreen;
    const Vec2 d = p - m_ScreenStartPos;
    const float screenH = m_ScreenHeight ? m_ScreenHeight() : static_cast<float>(Platform::Screen::height());
    // At least 1, as the next line divides by it.
    const float r = std::max(1.0f, m_DragAreaRadiusScalarScreenH * screenH);
    // A sine makes the pull weaken towards the edge. With a radius of 400, a drag of 200 moves the
    // follow point about 283, and a drag of 400 or more moves it 400.
    const float k = std::sin(std::min(d.Length(), r) / r * std::numbers::pi_v<float> / 2);
    const Vec2 target = m_ScreenStartPos + d.Normalized() * (r * k);
    m_FollowPoint = {target.x, target.y, m_FollowPoint.z};
    m_FollowMovement = m_FollowPoint - m_FollowOriginalPosition;
    for (std::size_t i = 0; i < m_Dice.size(); ++i)
        if (m_Dice[i])
        {
            // Screen pixels into the die's parent's units (the canvas scales).
            Vec3 move = m_FollowMovement;
            // With a parent scale of 0.5, a movement of 100 pixels becomes 200 units. An axis
            // whose scale is 0 is left undivided.
            if (Platform::Transform* parent = m_Dice[i]->parent())
            {
                const Vec3 s = parent->lossyScale();
                move = {s.x != 0 ? move.x / s.x : move.x, s.y != 0 ? move.y / s.y : move.y, move.z};
            }
            m_Dice[i]->SetLocalPosition(
                Berp(m_Dice[i]->localPosition(), m_DiceOriginalPositions[i] + move, m_FollowSpeed * dt));
        }
    // The path gets the raw pointer, not the damped follow point, so the throw is judged by the
    // hand's speed and not by the dice trailing it.
    m_TouchPath.AddNewPathPosition({pointer, pointer - m_PreviousCursorPosition, Now()});
    m_PreviousCursorPosition = pointer;
}

// ---- the tap area ----

void DiceTapToRoll::Awake()
{
    gameObject()->SetActive(false);
}

void DiceTapToRoll::SetActive(bool isShow)
{
    // Without a click event the area stays off even when asked to show, so it can't swallow
    // touches for nothing.
    gameObject()->SetActive(m_HasClickEvent && isShow);
}

} // namespace Zel::Board::Utils
