/*
 * Keeps a list of keys sorted by time and turns it into a value at any time. The constructors sort
 * once, and AddKey and MoveKey insert in place, because Evaluate finds its segment by binary
 * search and would pick wrong keys in an unsorted list. Evaluate first folds times outside the
 * keys through Wrap, then hands the two surrounding keys to Segment.
 */
#include "platform/motion/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : m_Keys(keys)
{
    Sort();
}
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys))
{
    Sort();
}

void AnimationCurve::Sort()
{
    // Unlike AddKey, the constructors accept keys that share a time; the stable sort keeps them in
    // the given order, which makes the curve jump there.
    std::stable_sort(m_Keys.begin(), m_Keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

namespace
{
// Hermite segment between two keys at time t (t0 <= t <= t1).
float Segment(const Keyframe& a, const Keyframe& b, float t)
{
    double dt = static_cast<double>(b.time) - a.time;
    if (dt <= 0)
        return b.value;
    // Must come before the sums below: an infinite slope times a zero weight would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent))
        return t < b.time ? a.value : b.value;
    double s = (t - a.time) / dt;
    double s2 = s * s, s3 = s2 * s;
    // Tangents are per unit of time while s runs from 0 to 1, hence the factor dt. With flat
    // tangents, values 0 to 1 and s = 0.25, only h01 counts: 0.1875 - 0.03125 = 0.15625.
    double h00 = 2 * s3 - 3 * s2 + 1;
    double h10 = s3 - 2 * s2 + s;
    double h01 = -2 * s3 + 3 * s2;
    double h11 = s3 - s2;
    return static_cast<float>(h00 * a.value + h10 * dt * a.outTangent + h01 * b.value +
                              h11 * dt * b.inTangent);
}

// Maps t into [start, end] by the wrap mode.
double Wrap(double t, double start, double end, CurveWrap mode)
{
    double len = end - start;
    if (len <= 0 || mode == CurveWrap::Clamp)
        return std::clamp(t, start, end);
    // fmod keeps the sign of t - start. For keys from 0 to 2, t = -0.5 gives -0.5, then u = 1.5;
    // Loop returns 1.5, and PingPong (cycle -1, odd) returns 0.5.
    double u = std::fmod(t - start, len);
    if (u < 0)
        u += len;
    if (mode == CurveWrap::Loop)
        return start + u;
    // Ping-pong: every odd repetition runs backwards.
    double cycle = std::floor((t - start) / len);
    bool backwards = static_cast<long long>(cycle) % 2 != 0;
    return backwards ? end - u : start + u;
}
} // namespace

float AnimationCurve::Evaluate(float t) const
{
    if (m_Keys.empty())
        return 0;
    if (m_Keys.size() == 1)
        return m_Keys.front().value;
    const float start = m_Keys.front().time, end = m_Keys.back().time;
    double tt = t;
    // Only times strictly outside are wrapped, so a looping curve still gives its last key's value
    // exactly at the end.
    if (t < start)
        tt = Wrap(t, start, end, preWrapMode);
    else if (t > end)
        tt = Wrap(t, start, end, postWrapMode);
    float ft = static_cast<float>(tt);
    if (ft <= start)
        return m_Keys.front().value;
    if (ft >= end)
        return m_Keys.back().value;
    // First key with time > t; the segment is the one before it.
    auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), ft,
                               [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    return Segment(a, b, ft);
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    for (const auto& k : m_Keys)
        if (k.time == key.time)
            return -1;
    auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), key.time,
                               [](float v, const Keyframe& k) { return v < k.time; });
    it = m_Keys.insert(it, key);
    return static_cast<int>(it - m_Keys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key)
{
    if (index < 0 || index >= length())
        return -1;
    // Checked before the erase, so a refused move leaves the curve as it was.
    for (int i = 0; i < length(); ++i)
        if (i != index && m_Keys[static_cast<size_t>(i)].time == key.time)
            return -1;
    m_Keys.erase(m_Keys.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index)
{
    if (index >= 0 && index < length())
        m_Keys.erase(m_Keys.begin() + index);
}

void AnimationCurve::SmoothTangents(int index)
{
    if (index < 0 || index >= length() || length() < 2)
        return;
    size_t i = static_cast<size_t>(index);
    // At either end the key stands in for its missing neighbour, which makes the slope one-sided.
    const Keyframe& prev = m_Keys[i > 0 ? i - 1 : i];
    const Keyframe& next = m_Keys[i + 1 < m_Keys.size() ? i + 1 : i];
    float dt = next.time - prev.time;
    float slope = dt > 0 ? (next.value - prev.value) / dt : 0;
    m_Keys[i].inTangent = slope;
    m_Keys[i].outTangent = slope;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    if (t1 == t0)
        return AnimationCurve{Keyframe(t0, v1)};
    // Equal slopes on both sides reduce the cubic to a line.
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v)
{
    if (t1 == t0)
        return AnimationCurve{Keyframe(t0, v)};
    return AnimationCurve{Keyframe(t0, v), Keyframe(t1, v)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    if (t1 == t0)
        return AnimationCurve{Keyframe(t0, v1)};
    return AnimationCurve{Keyframe(t0, v0), Keyframe(t1, v1)};
}

} // namespace Platform
