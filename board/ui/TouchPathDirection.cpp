/*
 * Turns the recent samples of a drag into a throw: the direction comes from the mean movement, the
 * strength from the speed. Init lays out the cones, Start stamps the beginning and empties the
 * path, UpdatePath drops old samples as new ones are added, and TryRollDice judges what is left.
 * Without Init there are no cones, so no throw is recognised.
 */
#include "board/ui/TouchPathDirection.h"

#include "platform/core/Engine.h"

#include <cmath>

namespace Zel::Board::Utils
{

using Platform::Vec2;

double TouchPathDirection::Now() const
{
    return m_Now ? m_Now() : Platform::Time::time();
}

void TouchPathDirection::Init(int forwardConeAngle)
{
    m_Path.clear();
    m_ThrowCones.clear();
    // For 150, half is 75 and width is 30, so the cones run from -75 to -45 and on up to 45 to 75.
    const int half = static_cast<int>(std::lround(forwardConeAngle * 0.5));
    const int width = static_cast<int>(std::lround(forwardConeAngle / 5.0));
    int start = -half;
    for (Direction d : Directions)
    {
        m_ThrowCones.push_back({start, start + width, d});
        start += width;
    }
}

void TouchPathDirection::Start()
{
    m_StartDragTime = Now();
    m_Path.clear();
}

void TouchPathDirection::UpdatePath(float window)
{
    const double now = Now();
    // Samples lie in time order, so the newest stale one marks the cut. With a window of 0.15 at
    // time 1.00, the stamps 0.80, 0.84 and 0.90 lose the first two.
    for (std::size_t i = m_Path.size(); i-- > 0;)
        if (m_Path[i].TimeAdded + window < now)
        {
            m_Path.erase(m_Path.begin(), m_Path.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return;
        }
}

float TouchPathDirection::DragDistance() const
{
    float sum = 0;
    for (const DragInfo& d : m_Path)
        sum += d.Delta.Length();
    return sum;
}

float TouchPathDirection::DragDuration() const
{
    return static_cast<float>(Now() - m_StartDragTime);
}

float TouchPathDirection::DistancePerSecond() const
{
    const float duration = DragDuration();
    return duration > 0 ? DragDistance() / duration : 0.0f;
}

float TouchPathDirection::GetAngleDegrees(Vec2 first, Vec2 second)
{
    const Vec2 a = first.Normalized();
    const Vec2 b = second.Normalized();
    // Rounding can lift the dot product just past 1, where acos gives NaN.
    const float dot = std::fmax(-1.0f, std::fmin(1.0f, Vec2::Dot(a, b)));
    float angle = std::acos(dot) * 57.29578f;
    // Seen from straight up, a drag to the left is negative, in line with Left being the lowest
    // cone.
    if (Vec2::Dot(Vec2::Perpendicular(a), b) > 0)
        angle = -angle;
    return angle;
}

bool TouchPathDirection::TryRollDice(int minValidPathPointCount, int weakThrowPointThreshold,
                                     int strongThrowSpeedThreshold, Direction& dir, Strength& str) const
{
    str = Strength::Weak;
    dir = Direction::Straight;
    // A minimum of 2 needs three samples. On failure the caller is left with Weak and Straight.
    if (static_cast<int>(m_Path.size()) <= minValidPathPointCount)
        return false;
    Vec2 mean;
    for (const DragInfo& d : m_Path)
        mean += d.Delta;
    mean = mean / static_cast<float>(m_Path.size());
    const float angle = GetAngleDegrees({0, 1}, mean);
    const float speed = DistancePerSecond();
    if (speed < static_cast<float>(weakThrowPointThreshold))
        return false;
    Direction found = Direction::Straight;
    if (!TryFindDirectionFromAngleDegrees(angle, found))
        return false;
    // With thresholds of 200 and 1200, a speed of 199 is no throw, 600 is Weak and 1200 is Strong.
    str = speed >= static_cast<float>(strongThrowSpeedThreshold) ? Strength::Strong : Strength::Weak;
    dir = found;
    return true;
}

bool TouchPathDirection::TryFindDirectionFromAngleDegrees(float angleDegrees, Direction& direction) const
{
    // Cones touch without overlapping: with 150 degrees, -45 belongs to StraightLeft and 75 to no
    // cone.
    for (const ThrowCone& cone : m_ThrowCones)
        if (static_cast<float>(cone.m_StartAngleLeft) <= angleDegrees &&
            angleDegrees < static_cast<float>(cone.m_EndAngleRight))
        {
            direction = cone.m_Direction;
            return true;
        }
    direction = Direction::Straight;
    return false;
}

const char* ToString(TouchPathDirection::Strength strength)
{
    return strength == TouchPathDirection::Strength::Strong ? "Strong" : "Weak";
}

const char* ToString(TouchPathDirection::Direction direction)
{
    switch (direction)
    {
    case TouchPathDirection::Direction::Left:
        return "Left";
    case TouchPathDirection::Direction::StraightLeft:
        return "StraightLeft";
    case TouchPathDirection::Direction::Straight:
        return "Straight";
    case TouchPathDirection::Direction::StraightRight:
        return "StraightRight";
    case TouchPathDirection::Direction::Right:
        return "Right";
    }
    // Reached by a value outside the enumerators, which reads as the default direction.
    return "Straight";
}

} // namespace Zel::Board::Utils
