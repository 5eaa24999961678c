#pragma once
// Two decorations that draw the eye to a button.
//
// ButtonHighlight: while updating, as soon as all four corners of the
// background are on screen (projected with its canvas's camera) it sweeps a
// highlight bar across the button in 1 s, then releases a shine that runs
// clockwise around the edge at 100 units per second. Leaving the screen
// stops it and clears the trigger, so it starts again from the beginning
// the next time the button is fully visible. Disable() ends it for good.
//
// PlayButtonHighlight: between StartAnimation and StopAnimation, sweeps a
// bar across the button every 3 s (ease-out-expo, 1 s) and lets small
// rotating shines travel along two paths:
//   first   upper left -> upper right -> lower right, at most 2, first after 1 s
//   second  lower right -> lower left -> upper left, at most 1, first after 1.5 s
// each shine taking 1 s, a new one every 0.5 s while fewer than the maximum
// live; the last quarter of a path fades the shine out (alpha 1 - t^2).
// Each emitter first spawns, then updates, every frame. Shines are clones
// of a registered template (by name), their colour that of the in-scene
// shine image. StopAnimation removes every shine (objects destroyed,
// rotations cancelled) and cancels the pending sweep.

#include "platform/motion/Tween.h"
#include "platform/ui/Image.h"

#include <string>
#include <vector>

namespace Sudoku
{

class ButtonHighlight : public Platform::Component
{
  public:
    static constexpr float kShineStep = 100;
    static constexpr float kShineRotDur = 1;
    static constexpr float kHighlightDur = 1;

    void Update() override;
    void OnDestroy() override;

    // Stops updating for good and stops the animation.
    void Disable();
    bool CanUpdate() const { return m_CanUpdate; }
    void SetCanUpdate(bool on) { m_CanUpdate = on; }
    void SetParts(Platform::Image* shine, Platform::Image* highlight, Platform::Image* background);

    bool animating() const { return m_Animating; }
    bool shineReleased() const { return m_UpdateShine; }
    bool triggered() const { return m_ShouldTrigger; }
    Platform::Image* shine() const { return m_ShineImage.get(); }
    Platform::Image* highlight() const { return m_HighlightImage.get(); }

  private:
    void StartAnim();
    void StopAnim();
    void ShineStep(float dt);

    Platform::Ref<Platform::Image> m_ShineImage;
    Platform::Ref<Platform::Image> m_HighlightImage;
    Platform::Ref<Platform::Image> m_BackgroundImage;
    float m_BgWidth = 0;
    float m_BgHeight = 0;
    int m_HorMovement = 0;
    int m_VertMovement = 0;
    bool m_Animating = false;
    bool m_CanUpdate = true;
    bool m_UpdateShine = false;
    bool m_ShouldTrigger = false;
    Platform::Vec3 m_TempPos;
    Platform::TweenHandle m_RotTween;
    Platform::TweenHandle m_SlideTween;
    float m_TopBound = 0, m_BotBound = 0, m_LeftBound = 0, m_RightBound = 0;
};

class PlayButtonHighlight : public Platform::Component
{
  public:
    static constexpr float kHighlightDur = 1;
    static constexpr float kHighlightInterval = 3;
    static constexpr float kShineDur = 1;
    static constexpr float kShineInterval = 0.5f;
    static constexpr float kShineDelay = 1;
    static constexpr int kMaxShines = 2;
    static constexpr int kMax2Shines = 1;
    static constexpr float kShine2Delay = 1.5f;
    static constexpr float kLeftOffset = 0.47f;
    static constexpr float kRightOffset = 0.47f;
    static constexpr float kTopOffset = 0.48f;
    static constexpr float kBotOffset = 0.42f;

    class ShineEmitter
    {
      public:
        ShineEmitter(Platform::Vec2 start, Platform::Vec2 mid, Platform::Vec2 end, float duration,
                     int maxShines, float interval, float delay, Platform::GameObject* parent,
                     std::string shineTemplate, Platform::Color colour);
        void Spawn(float dt);
        void Update(float dt);
        void RemoveAll();
        size_t liveShines() const { return m_Shines.size(); }
        const std::vector<Platform::Ref<Platform::Image>>& shines() const { return m_Shines; }
        const std::vector<int>& rotationTweens() const { return m_RotTweens; }

      private:
        void Remove(size_t index);
        Platform::Vec2 m_StartPos, m_MidPos, m_EndPos;
        float m_Duration;
        int m_MaxShines;
        float m_DeltaAccum;
        float m_ShineInterval;
        Platform::Ref<Platform::GameObject> m_ShineParent;
        std::string m_ShinePrefab;
        std::vector<int> m_RotTweens;
        std::vector<Platform::Ref<Platform::Image>> m_Shines;
        std::vector<float> m_ShineProgress;
        std::vector<size_t> m_ToRemove;
        Platform::Color m_Clr;
    };

    void Update() override;
    void OnDestroy() override;

    void StartAnimation();
    void StopAnimation();
    bool CanUpdate() const { return m_CanUpdate; }

    // Template data: the in-scene shine (its colour is the clones'), the
    // bar, the background, and the template the shines are cloned from.
    void SetParts(Platform::Image* shine, Platform::Image* highlight, Platform::Image* background,
                  std::string shineTemplate);
    const std::vector<ShineEmitter>& emitters() const { return m_Emitters; }
    Platform::Image* highlight() const { return m_HighlightImage.get(); }
    bool sweepPending() const { return m_NextSweep.IsTweening(); }

  private:
    void SetUp();
    void Sweep();

    Platform::Ref<Platform::Image> m_ShineImage;
    Platform::Ref<Platform::Image> m_HighlightImage;
    Platform::Ref<Platform::Image> m_BackgroundImage;
    std::string m_ShineTemplate;
    float m_BgWidth = 0;
    float m_BgHeight = 0;
    bool m_CanUpdate = false;
    Platform::Vec2 m_UpperLeftCorner, m_UpperRightCorner, m_LowerRightCorner, m_LowerLeftCorner;
    std::vector<ShineEmitter> m_Emitters;
    Platform::TweenHandle m_SweepTween;
    Platform::TweenHandle m_NextSweep;
};

} // namespace Sudoku
