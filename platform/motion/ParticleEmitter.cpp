#include "platform/motion/ParticleEmitter.h"

#include "platform/core/Engine.h"
#include "platform/motion/FrameStepper.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{
ComponentStepper<ParticleEmitter>& Emitters()
{
    static ComponentStepper<ParticleEmitter> s(20);
    return s;
}
constexpr double kTimeEpsilon = 1e-6;
constexpr int kMaxCyclesPerStep = 16;
} // namespace

ColorGradient::ColorGradient(std::initializer_list<GradientKey> keys) : m_Keys(keys)
{
    std::stable_sort(m_Keys.begin(), m_Keys.end(),
                     [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

void ColorGradient::AddKey(float time, Color color)
{
    auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                               [](float t, const GradientKey& k) { return t < k.time; });
    m_Keys.insert(it, {time, color});
}

Color ColorGradient::Evaluate(float t) const
{
    if (m_Keys.empty())
        return Color::white();
    if (t <= m_Keys.front().time)
        return m_Keys.front().color;
    if (t >= m_Keys.back().time)
        return m_Keys.back().color;
    for (size_t i = 1; i < m_Keys.size(); ++i)
        if (t < m_Keys[i].time)
        {
            const GradientKey& a = m_Keys[i - 1];
            const GradientKey& b = m_Keys[i];
            float span = b.time - a.time;
            return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
        }
    return m_Keys.back().color;
}

void ParticleEmitter::SetSeed(uint32_t seed)
{
    m_Settings.seed = seed;
    m_RandomState = seed;
    m_Seeded = true;
}

// SplitMix64: small, fast and the same on every platform.
float ParticleEmitter::Random01()
{
    if (!m_Seeded)
        SetSeed(m_Settings.seed);
    uint64_t z = (m_RandomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

void ParticleEmitter::Start()
{
    if (m_Settings.playOnAwake && !m_Playing)
        Play();
}

void ParticleEmitter::OnEnable()
{
    Emitters().Add(this);
}
void ParticleEmitter::OnDisable()
{
    Emitters().Remove(this);
}
void ParticleEmitter::OnDestroy()
{
    Emitters().Remove(this);
}

void ParticleEmitter::Play()
{
    m_Playing = true;
    m_Emitting = true;
    m_CycleTime = 0;
    m_RateCarry = 0;
}

void ParticleEmitter::Stop(bool clear)
{
    m_Emitting = false;
    if (clear)
        m_Particles.clear();
    if (m_Particles.empty())
        m_Playing = false;
}

void ParticleEmitter::Emit(int count)
{
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleEmitter::EmitOne()
{
    const ParticleSettings& s = m_Settings;
    if (static_cast<int>(m_Particles.size()) >= s.maxParticles)
        return;
    Particle p;
    float ux = Random01(), uy = Random01();
    Vec3 local{(ux - 0.5f) * s.shapeSize.x, (uy - 0.5f) * s.shapeSize.y, 0};
    p.position = transform() ? transform()->TransformPoint(local) : local;
    float angle = (Random01() - 0.5f) * s.spreadDegrees * kDeg2Rad;
    float cs = std::cos(angle), sn = std::sin(angle);
    Vec2 d = s.direction;
    float len = d.Length();
    if (len > 0)
        d = d / len;
    Vec2 dir{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    float speed = s.startSpeed.Lerp(Random01());
    p.velocity = Vec3{dir.x * speed, dir.y * speed, 0};
    p.lifetime = std::max(0.0f, s.startLifetime.Lerp(Random01()));
    p.startSize = s.startSize.Lerp(Random01());
    p.rotation = s.startRotation.Lerp(Random01());
    p.angularVelocity = s.angularVelocity.Lerp(Random01());
    p.startColor = Color::Lerp(s.startColorMin, s.startColorMax, Random01());
    p.age = 0;
    UpdateLook(p);
    m_Particles.push_back(p);
    ++m_TotalEmitted;
}

void ParticleEmitter::UpdateLook(Particle& p) const
{
    float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    p.color = m_Settings.useColorOverLifetime ? p.startColor * m_Settings.colorOverLifetime.Evaluate(life)
                                              : p.startColor;
    p.size = m_Settings.useSizeOverLifetime ? p.startSize * m_Settings.sizeOverLifetime.Evaluate(life)
                                            : p.startSize;
}

void ParticleEmitter::StepFrame()
{
    if (!Engine::HasCurrent())
        return;
    const TimeState& t = Engine::Current().time();
    Simulate(static_cast<float>(m_Settings.useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime));
}

void ParticleEmitter::Simulate(float dtf)
{
    if (dtf <= 0)
        return;
    const double dt = dtf;
    const ParticleSettings& s = m_Settings;

    // 1. Existing particles.
    for (auto& p : m_Particles)
    {
        p.age += dtf;
        p.velocity += s.gravity * dtf;
        p.position += p.velocity * dtf;
        p.rotation += p.angularVelocity * dtf;
    }
    m_Particles.erase(std::remove_if(m_Particles.begin(), m_Particles.end(),
                                     [](const Particle& p) { return p.age + kTimeEpsilon >= p.lifetime; }),
                      m_Particles.end());

    // 2. Emission over [t, t + dt) of the cycle.
    if (m_Emitting)
    {
        double from = m_CycleTime;
        double remaining = dt;
        const double duration = std::max(1e-3, static_cast<double>(s.duration));
        for (int cycles = 0; remaining > 0 && m_Emitting && cycles < kMaxCyclesPerStep; ++cycles)
        {
            double span = std::min(remaining, duration - from);
            double to = from + span;
            m_RateCarry += s.rateOverTime * span;
            int n = static_cast<int>(std::floor(m_RateCarry + kTimeEpsilon));
            if (n > 0)
            {
                m_RateCarry -= n;
                Emit(n);
            }
            for (auto& b : s.bursts)
                if (b.time >= from - kTimeEpsilon && b.time < to - kTimeEpsilon)
                    Emit(b.count);
            remaining -= span;
            from = to;
            if (from + kTimeEpsilon >= duration)
            {
                if (s.loop)
                    from = 0;
                else
                {
                    from = duration;
                    m_Emitting = false;
                }
            }
        }
        m_CycleTime = from;
    }

    // 3. Looks.
    for (auto& p : m_Particles)
        UpdateLook(p);

    if (!m_Emitting && m_Particles.empty())
        m_Playing = false;
}

} // namespace Platform
