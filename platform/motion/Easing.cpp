#include "platform/motion/Easing.h"

#include <cmath>

namespace Platform
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

double OutBounce(double t)
{
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d)
    {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d)
    {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double Pow(double base, int n)
{
    double r = 1;
    for (int i = 0; i < n; ++i)
        r *= base;
    return r;
}

// In, out and in-out forms of t^n.
double PolyIn(double t, int n)
{
    return Pow(t, n);
}
double PolyOut(double t, int n)
{
    return 1 - Pow(1 - t, n);
}
double PolyInOut(double t, int n)
{
    return t < 0.5 ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

double Evaluate01(Ease ease, double t, const EaseParams& p)
{
    const double s = p.overshoot;
    const double period = p.period > 0 ? p.period : 0.3;
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return PolyIn(t, 2);
    case Ease::OutQuad:
        return PolyOut(t, 2);
    case Ease::InOutQuad:
        return PolyInOut(t, 2);
    case Ease::InCubic:
        return PolyIn(t, 3);
    case Ease::OutCubic:
        return PolyOut(t, 3);
    case Ease::InOutCubic:
        return PolyInOut(t, 3);
    case Ease::InQuart:
        return PolyIn(t, 4);
    case Ease::OutQuart:
        return PolyOut(t, 4);
    case Ease::InOutQuart:
        return PolyInOut(t, 4);
    case Ease::InQuint:
        return PolyIn(t, 5);
    case Ease::OutQuint:
        return PolyOut(t, 5);
    case Ease::InOutQuint:
        return PolyInOut(t, 5);
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InExpo:
        return t <= 0 ? 0 : std::pow(2.0, 10 * t - 10);
    case Ease::OutExpo:
        return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t);
    case Ease::InOutExpo:
        if (t <= 0)
            return 0;
        if (t >= 1)
            return 1;
        return t < 0.5 ? std::pow(2.0, 20 * t - 10) / 2 : (2 - std::pow(2.0, -20 * t + 10)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                       : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InBack:
        return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack:
    {
        double u = t - 1;
        return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack:
    {
        double c = s * 1.525;
        return t < 0.5 ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                       : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (2 * t - 2) + c) + 2) / 2;
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::InElastic:
    {
        if (t <= 0 || t >= 1)
            return t <= 0 ? 0 : 1;
        double w = 2 * kPi / (10 * period);
        return -std::pow(2.0, 10 * t - 10) * std::sin((10 * t - 10.75) * w);
    }
    case Ease::OutElastic:
    {
        if (t <= 0 || t >= 1)
            return t <= 0 ? 0 : 1;
        double w = 2 * kPi / (10 * period);
        return std::pow(2.0, -10 * t) * std::sin((10 * t - 0.75) * w) + 1;
    }
    case Ease::InOutElastic:
    {
        if (t <= 0 || t >= 1)
            return t <= 0 ? 0 : 1;
        double w = 2 * kPi / (20 * period * 0.75);
        return t < 0.5 ? -(std::pow(2.0, 20 * t - 10) * std::sin((20 * t - 11.125) * w)) / 2
                       : (std::pow(2.0, -20 * t + 10) * std::sin((20 * t - 11.125) * w)) / 2 + 1;
    }
    case Ease::Spring:
        return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) * (1 + 1.2 * (1 - t));
    case Ease::Punch:
        if (t <= 0 || t >= 1)
            return 0;
        return std::sin(4 * kPi * t) * (1 - t) * (1 - t) / (0.875 * 0.875);
    }
    return t;
}

constexpr const char* kNames[Easing::kCount] = {
    "linear",           "easeInQuad",   "easeOutQuad",   "easeInOutQuad",   "easeInCubic",   "easeOutCubic",
    "easeInOutCubic",   "easeInQuart",  "easeOutQuart",  "easeInOutQuart",  "easeInQuint",   "easeOutQuint",
    "easeInOutQuint",   "easeInSine",   "easeOutSine",   "easeInOutSine",   "easeInExpo",    "easeOutExpo",
    "easeInOutExpo",    "easeInCirc",   "easeOutCirc",   "easeInOutCirc",   "easeInBack",    "easeOutBack",
    "easeInOutBack",    "easeInBounce", "easeOutBounce", "easeInOutBounce", "easeInElastic", "easeOutElastic",
    "easeInOutElastic", "spring",       "punch",
};
} // namespace

float Easing::Evaluate(Ease ease, float t, const EaseParams& params)
{
    if (!(t > 0)) // also NaN
        t = 0;
    if (t > 1)
        t = 1;
    // The ends are exact for every curve.
    if (t == 0)
        return 0;
    if (t == 1)
        return ease == Ease::Punch ? 0.0f : 1.0f;
    return static_cast<float>(Evaluate01(ease, t, params));
}

const char* Easing::Name(Ease ease)
{
    int i = static_cast<int>(ease);
    return i >= 0 && i < kCount ? kNames[i] : "linear";
}

std::optional<Ease> Easing::FromName(std::string_view name)
{
    for (int i = 0; i < kCount; ++i)
        if (name == kNames[i])
            return static_cast<Ease>(i);
    return std::nullopt;
}

} // namespace Platform
