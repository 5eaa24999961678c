#pragma once
// Attention and celebration effects placed on screens and popups.
//
// AlertIcon: while enabled, loops: scale 1 and shine alpha 0; after 1 s
//   the icon scales to 1.2 and back (4 legs of 0.25 s), then the shine's
//   alpha runs 0 -> 1 -> 0 (2 legs of 0.25 s); again. Disabling or
//   destroying stops both tweens.
// ConfettiCelebration: two emitters over a rectangle of the screen's size
//   behind a growing mask; Show(delay) grows the mask and scale from 0.9
//   to 1 over 0.5 s (ease-out-quad) after the delay, and emits from the
//   delay until delay + 1 s. At rest (before Show, and once the last piece
//   has fallen) nothing shows.
// RotatingGlow: rays that turn by a fixed step every frame (negated for
//   Clockwise) about their axis (the 2D world turns about z only).
// RadialProgressBar: a radial fill of progress / 100 and the progress as a
//   whole number in its first value text.

#include "platform/core/Object.h"
#include "platform/motion/ParticleEmitter.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace Sudoku
{

class AlertIcon : public Platform::Component
{
  public:
    static constexpr float kScale = 1.2f;
    static constexpr float kLeg = 0.25f;
    static constexpr float kDelay = 1.0f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetShine(Platform::Image* shine) { m_Shine = shine; }
    bool canPlay() const { return m_CanPlay; }
    const Platform::TweenHandle& scaleTween() const { return m_ScaleTween; }
    const Platform::TweenHandle& shineTween() const { return m_ShineTween; }

  private:
    void Begin();
    void Loop();
    void StopTweens();

    Platform::Ref<Platform::Image> m_Shine;
    bool m_CanPlay = false;
    Platform::TweenHandle m_ScaleTween;
    Platform::TweenHandle m_ShineTween;
};

class ConfettiCelebration : public Platform::Component
{
  public:
    static constexpr float kGrowSeconds = 0.5f;

    void Start() override;
    void Show(float delay);

    void SetParts(Platform::ParticleEmitter* red, Platform::ParticleEmitter* yellow,
                  Platform::RectTransform* mask);
    Platform::RectTransform* mask() const { return m_Mask.get(); }

  private:
    Platform::Ref<Platform::ParticleEmitter> m_RedParticles;
    Platform::Ref<Platform::ParticleEmitter> m_YellowParticles;
    Platform::Ref<Platform::RectTransform> m_Mask;
    float m_Width = 0;
    float m_Height = 0;
};

class RotatingGlow : public Platform::Component
{
  public:
    enum class ERotation
    {
        Clockwise = 0,
        CounterClockwise = 1
    };

    void Update() override;
    void ShowUI(bool show);
    void SetRotation(bool state, ERotation rotation, float angle);
    void SetRotation(bool state, Platform::Vec3 axis, ERotation rotation, float angle);
    void SetColor(Platform::Color colour);

    void SetRays(Platform::Image* rays) { m_Rays = rays; }
    Platform::Image* rays() const { return m_Rays.get(); }

  private:
    Platform::Ref<Platform::Image> m_Rays;
    bool m_Rotate = false;
    ERotation m_RotationType = ERotation::Clockwise;
    float m_AngleDt = 0;
    Platform::Vec3 m_RotationAxis{0, 0, 1};
};

class RadialProgressBar : public Platform::Component
{
  public:
    void Awake() override;
    void SetProgress(float p);
    void SetupColors();
    void SetLabelText();

    // Template data.
    float progress = 0;
    std::string labelText;
    Platform::Color radialColor = Platform::Color::white();
    Platform::Color labelColor = Platform::Color::white();
    Platform::Color valueColor = Platform::Color::white();
    Platform::Ref<Platform::GameObject> radial;
    Platform::Ref<Platform::GameObject> label;
    Platform::Ref<Platform::GameObject> values;

    Platform::Image* radialImage() const { return m_RadialImage.get(); }
    Platform::Text* labelTextComponent() const { return m_LabelText.get(); }
    const std::vector<Platform::Ref<Platform::Text>>& valueTexts() const { return m_ValuesText; }

  private:
    void FindParts();
    Platform::Ref<Platform::Image> m_RadialImage;
    Platform::Ref<Platform::Text> m_LabelText;
    std::vector<Platform::Ref<Platform::Text>> m_ValuesText;
    bool m_Init = false;
};

} // namespace Sudoku
