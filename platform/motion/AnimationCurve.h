#pragma once
// A keyframe curve: keys with in and out tangents, evaluated piecewise as
// cubic Hermite segments, with wrap modes before the first and after the last
// key. Used for easing by curve, animation clips and particle size over life.

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <vector>

namespace Platform
{

struct Keyframe
{
    float time = 0;
    float value = 0;
    // Slopes (value per unit of time) arriving at and leaving the key. An
    // infinite slope makes the segment a step: the value holds until the next
    // key.
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out)
        : time(t), value(v), inTangent(in), outTangent(out)
    {
    }
    constexpr bool operator==(const Keyframe&) const = default;
};

constexpr float kStepTangent = std::numeric_limits<float>::infinity();

enum class CurveWrap
{
    Clamp,   // the end key's value holds
    Loop,    // the curve repeats
    PingPong // the curve repeats, every other time backwards
};

class AnimationCurve
{
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Value at time t. An empty curve gives 0, a single key its value.
    float Evaluate(float t) const;

    // Inserts a key in time order and returns its index; a key at a time
    // that already has one is refused (-1).
    int AddKey(const Keyframe& key);
    // A key with flat (zero) tangents.
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces a key (re-sorted by time); returns its new index, or -1 when
    // the index is out of range or the time collides with another key.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    void Clear() { m_Keys.clear(); }
    // Sets both tangents of a key to the slope between its neighbours
    // (one-sided at the ends).
    void SmoothTangents(int index);

    const std::vector<Keyframe>& keys() const { return m_Keys; }
    int length() const { return static_cast<int>(m_Keys.size()); }
    const Keyframe& operator[](int i) const { return m_Keys[static_cast<std::size_t>(i)]; }
    // Time of the first and last key (0 when empty).
    float startTime() const { return m_Keys.empty() ? 0 : m_Keys.front().time; }
    float endTime() const { return m_Keys.empty() ? 0 : m_Keys.back().time; }

    CurveWrap preWrapMode = CurveWrap::Clamp;
    CurveWrap postWrapMode = CurveWrap::Clamp;

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);
    // Flat at both ends: a smooth S from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    bool operator==(const AnimationCurve&) const = default;

  private:
    void Sort();
    std::vector<Keyframe> m_Keys;
};

} // namespace Platform
