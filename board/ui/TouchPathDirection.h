#pragma once
// The maths of a throwing gesture: the pointer samples of the last moments
// of a drag, their speed and their direction, sorted into five throw cones
// around straight up. Positions are screen pixels, x to the right, y up.
//
//   TouchPathDirection path;
//   path.Init(150);                       // five cones of 30 degrees
//   path.Start();
//   path.AddNewPathPosition({pos, delta, now});
//   path.UpdatePath(0.15f);               // keep the last 0.15 s
//   Direction dir; Strength str;
//   if (path.TryRollDice(2, 200, 1200, dir, str)) ...
//
// The distance covers only the kept samples while the duration runs from the
// drag's start, so a slow start lowers the speed of a fast finish.

#include "platform/core/Math.h"

#include <array>
#include <functional>
#include <vector>

namespace Zel::Board::Utils
{

class TouchPathDirection
{
  public:
    enum class Strength
    {
        Weak = 0,
        Strong = 1
    };
    enum class Direction
    {
        Left = -2,
        StraightLeft = -1,
        Straight = 0,
        StraightRight = 1,
        Right = 2
    };
    struct DragInfo
    {
        Platform::Vec2 Pos;
        Platform::Vec2 Delta;
        double TimeAdded = 0;
    };
    struct ThrowCone
    {
        int m_StartAngleLeft = 0; // inclusive
        int m_EndAngleRight = 0;  // exclusive
        Direction m_Direction = Direction::Straight;
    };
    static constexpr std::array<Direction, 5> Directions = {Direction::Left, Direction::StraightLeft,
                                                            Direction::Straight, Direction::StraightRight,
                                                            Direction::Right};

    // The clock the path reads (seconds); the engine's time by default.
    void SetClock(std::function<double()> now) { m_Now = std::move(now); }
    double Now() const;

    void Init(int forwardConeAngle);
    void Start();
    void Stop() { m_Path.clear(); }
    void Clear() { m_Path.clear(); }
    void AddNewPathPosition(const DragInfo& info) { m_Path.push_back(info); }
    void UpdatePath(float window);

    float DragDistance() const;
    float DragDuration() const;
    // 0 with no duration (nothing thrown, no division).
    float DistancePerSecond() const;

    static float GetAngleDegrees(Platform::Vec2 first, Platform::Vec2 second);
    bool TryRollDice(int minValidPathPointCount, int weakThrowPointThreshold, int strongThrowSpeedThreshold,
                     Direction& dir, Strength& str) const;
    bool TryFindDirectionFromAngleDegrees(float angleDegrees, Direction& direction) const;

    const std::vector<DragInfo>& path() const { return m_Path; }
    const std::vector<ThrowCone>& cones() const { return m_ThrowCones; }

  private:
    double m_StartDragTime = 0;
    std::vector<DragInfo> m_Path;
    std::vector<ThrowCone> m_ThrowCones;
    std::function<double()> m_Now;
};

const char* ToString(TouchPathDirection::Strength strength);
const char* ToString(TouchPathDirection::Direction direction);

} // namespace Zel::Board::Utils
