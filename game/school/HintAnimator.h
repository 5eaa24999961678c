#pragma once
// HintAnimator: the short animations around a help request on the grid. It
// only animates (the grid view draws the outlines, the controller decides);
// each entry point takes a completion that runs at most once, when the
// caller should go on. One per scene (Instance, the latest one created).
// It plays on the in-game screen's grid and check mark (IInGameScreen), or
// on those SetGrid and SetGridValidFeedback name.
//
// Entry points (a call refused returns false and never calls back):
//   PlayFocusAnimation(valid, grid, cb)  refused while the validation
//       animation plays; otherwise forgets the current sets and plays, by
//       the flags: grid false: PlayValidateAnimation(valid); valid and grid:
//       a random scan, then the outline animations of the hint layer's
//       outlines; not valid and grid: a random scan, then a ValidationAnimation
//       of the action layer's "ValidationOutline". In every case a
//       kFocusSeconds timer on the animator's object calls back too (so the
//       help answers 0.75 s after its request); CancelFocusTimer drops it.
//   PlayValidateAnimation(valid, cb)     a grid scan, then the outline
//       animations of the hint layer (valid) or the validation layer.
//   PlayGridScan(cb, random)             refused while a flash of the current
//       set plays. Grid scan: every cell flashes for 0.5 s after
//       d*r + (d/9)*c - 3*(d/9) seconds (d = m_ScanDuration / 9, below 0 counts
//       as 0); the callback runs as cell 80's flash starts (~0.713 s).
//       Random scan: up to m_NumRandomScanCells distinct empty cells drawn with
//       the uniform source, the i-th flashing m_FlashFadeDuration after
//       m_FlashFadeDuration * 0.5 * i; the callback runs as the last one ends.
//       Without a flash, a timer of m_ScanDuration calls back.
//   PlayOutlineAnimations(outlines, cb)  refused while an outline of the current
//       set grows; each outline still there grows out of the centre of its
//       points 0 and 2 in 0.5 s (spring), the callback runs at the first end,
//       then each pulses (opacity 1 -> 0 -> 1, 0.5 s a leg, after 0.66 s) until
//       its outline object is destroyed.
//   PlayRevealAnimation(cell, cb)        refused while a reveal plays; the
//       cell's solution in the reveal template over the cell, a random scan,
//       then its font from 300 to 49 in 0.35 s (InExpo); the callback runs at
//       the end and the reveal object is destroyed.
//   PlayIntro(slot, cb)                  refused while an intro plays; the intro
//       template with the slot's icon and colour (HintStyle; slot 0 logs
//       "Invalid hint type!", any slot outside 1..4 shows no icon, white).
//
// Flashes are the cells' "Flash" images: opacity curve(t) (a quick rise and
// a slower fall) times 1.75 for a random scan (at most 1), times 1 for a grid
// scan. Every tween runs on the object it animates, so destroying that
// object ends it without callbacks.

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/motion/AnimationCurve.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
class Image;
class Text;
class UILineRenderer;
} // namespace Platform

namespace Sudoku
{

class CellView;
class GridValidFeedback;
class GridView;

// The look of each hint slot, indexed by the game's slot type (NONE 0,
// HINT_FOCUS 1, HINT_CHEAT 2, HINT_VALIDATE 3, HINT_AUTO_NOTES 4). Sprites are
// resource paths; the animator reads only the intro icon and colour.
struct HintStyle
{
    struct HintSlotStyle
    {
        std::string m_NormalState;
        std::string m_PressedState;
        std::string m_DisabledState;
        std::string m_SpecialNormalState;
        std::string m_SpecialPressedState;
        std::string m_RaysImage;
        std::string m_HintIntroIcon;
        Platform::Color m_HintIntroColor = Platform::Color::white();
    };
    std::array<HintSlotStyle, 5> styles;

    // The shipped look.
    static HintStyle Default();
};

// Completion actions that run at most once, however often they are called.
std::function<void()> CallOnce(std::function<void()> fn);

// Each animation keeps itself alive through its running tween, so a set
// that is dropped plays on to its end.
class HintAnimation : public std::enable_shared_from_this<HintAnimation>
{
  public:
    virtual ~HintAnimation() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    bool isPlaying() const { return m_Playing; }

  protected:
    virtual void Reset() = 0;
    // Runs the completion once.
    void Complete();

    std::function<void()> m_Callback;
    bool m_Playing = false;
    Platform::Ref<Platform::GameObject> m_Target;
    int m_CurrentTween = 0;
};

class CellAnimation : public HintAnimation
{
  public:
    enum class Type : int
    {
        RANDOM_SCAN = 0,
        GRID_SCAN = 1
    };
    CellAnimation(Platform::GameObject* target, Type type, float duration, float delay,
                  const Platform::AnimationCurve* curve, bool waitAnimationEnd,
                  std::function<void()> callback);
    void Play() override;
    // A flash always runs to its end.
    void Stop() override {}
    float delay() const { return m_Delay; }

  protected:
    void Reset() override {}

  private:
    Platform::AnimationCurve m_AnimationCurve;
    float m_Duration;
    float m_Delay;
    bool m_WaitAnimationEnd;
    Type m_Type;
};

class OutlineAnimation : public HintAnimation
{
  public:
    static constexpr float kGrowSeconds = 0.5f;
    static constexpr float kPulseSeconds = 0.5f;
    static constexpr float kPulseDelay = 0.66f;

    OutlineAnimation(Platform::GameObject* target, std::function<void()> callback);
    void Play() override;
    void Stop() override;

  protected:
    void Reset() override;

  private:
    void StartPulse();
    Platform::Ref<Platform::UILineRenderer> m_LineRenderer;
    std::array<Platform::Vec2, 6> m_ScaleDirs{};
    Platform::Vec2 m_Center;
    std::vector<Platform::Vec2> m_StartPoints;
    Platform::Color m_StartColor;
};

// The border (the outline's polyline traced along its length, 0 to 1 in
// 0.5 s), then for a valid grid the check mark shown for 1.25 s and scaled
// from 0 to 1 in 0.25 s (spring).
class ValidationAnimation : public HintAnimation
{
  public:
    static constexpr float kBorderSeconds = 0.5f;
    static constexpr float kCheckSeconds = 0.25f;
    static constexpr float kCheckLifetime = 1.25f;

    ValidationAnimation(Platform::GameObject* target, bool valid, GridValidFeedback* check,
                        std::function<void()> callback);
    void Play() override;
    void Stop() override;
    // The polyline's points up to the fraction of its length.
    static std::vector<Platform::Vec2> Trace(const std::vector<Platform::Vec2>& points, float fraction);

  protected:
    void Reset() override { Stop(); }

  private:
    void BorderDone();
    Platform::Ref<Platform::UILineRenderer> m_Border;
    std::vector<Platform::Vec2> m_BorderPoints;
    Platform::Ref<GridValidFeedback> m_Check;
    bool m_Valid;
};

class RevealAnimation : public HintAnimation
{
  public:
    RevealAnimation(Platform::GameObject* target, std::function<void()> callback);
    void Play() override;
    void Stop() override;

    int m_StartFontSize = 300;
    int m_EndFontSize = 49;
    float m_Duration = 0.35f;

  protected:
    void Reset() override { Stop(); }
};

// The badge of a hint slot: it scales in along the entry curve, waits, and
// scales out along the exit curve, its rays turning ever faster, then calls
// back and destroys itself. Children: "Rays", "Glow" (tinted), "Icon".
class HintIntro : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "HintIntro";

    void Play(const std::string& icon, Platform::Color colour, std::function<void()> callback);
    void FixedUpdate() override;
    bool playing() const { return m_Playing; }
    float currentTime() const { return m_CurrentTime; }

    Platform::Image* m_HintTexture = nullptr;
    Platform::GameObject* m_Rays = nullptr;
    Platform::Image* m_GlowTexture = nullptr;
    float m_EntryDuration = 0.35f;
    float m_DelayDuration = 0.6f;
    float m_ExitDuration = 0.25f;
    Platform::AnimationCurve m_EntryAnimationCurve;
    Platform::AnimationCurve m_ExitAnimationCurve;
    float m_RotationSpeed = 60.0f;

  private:
    void Enter();
    void Exit();
    void Finish();
    int m_Animation = 0;
    std::function<void()> m_Callback;
    bool m_Playing = false;
    float m_CurrentTime = 0;
};

// An icon that flies from its origin to its destination along a cubic curve
// (0.75 s, InQuad), then grows six-fold and fades out (0.35 s, InQuad), calls
// back and destroys itself. Child: "Icon".
class SaveMeAnimation : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "SaveMeAnimation";
    static constexpr float kMoveSeconds = 0.75f;
    static constexpr float kFadeSeconds = 0.35f;

    void Go(const std::string& icon, Platform::Vec3 origin, Platform::Vec3 destination,
            std::function<void()> completion);
    // The path at t: P0 = origin, P1 = P2 = (origin x, destination y),
    // P3 = destination (exactly P3 once t >= 1).
    static Platform::Vec3 PathPoint(const std::array<Platform::Vec3, 4>& points, float t);
    const std::array<Platform::Vec3, 4>& points() const { return m_Points; }

  private:
    int m_Transition = 0;
    std::array<Platform::Vec3, 4> m_Points{};
};

class HintAnimator : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "HintAnimator";
    static constexpr const char* kRevealTemplate = "HintReveal";
    static constexpr float kFocusSeconds = 0.75f;
    static constexpr float kFlashBoost = 1.75f;
    static constexpr float kGridFlashSeconds = 0.5f;

    std::string m_IntroTemplate = HintIntro::kTemplate;
    std::string m_RevealTemplate = kRevealTemplate;
    HintStyle m_HintStyle = HintStyle::Default();
    Platform::AnimationCurve m_CellFlashAnimationCurve = DefaultFlashCurve();
    float m_ScanDuration = 0.75f;
    float m_FlashFadeDuration = 0.2f;
    int m_NumRandomScanCells = 12;

    static HintAnimator* Instance() { return s_Instance.get(); }
    void Awake() override;
    void OnDestroy() override;

    void SetGrid(GridView* grid);
    void SetGridValidFeedback(GridValidFeedback* check);

    bool PlayFocusAnimation(bool valid, bool grid, std::function<void()> cb);
    bool PlayValidateAnimation(bool valid, std::function<void()> cb);
    bool PlayGridScan(std::function<void()> cb, bool random);
    bool PlayOutlineAnimations(const std::vector<Platform::GameObject*>& outlines, std::function<void()> cb);
    bool PlayRevealAnimation(CellView* cell, std::function<void()> cb);
    bool PlayIntro(int slot, std::function<void()> cb);
    // Forgets the current intro, outline set, cell set and validation
    // animation (not the reveal); their running tweens play on.
    void ResetAnimations();
    // Drops the focus timer's call (the game was left).
    void CancelFocusTimer();
    // The cells layer's children whose cell shows no number, in child order.
    std::vector<CellView*> GetEmptyCellList() const;

    // The grid scan's start delay of a cell (negative: starts at once).
    float GridScanDelay(int row, int column) const;
    // The shipped flash curve: up in the first fifth, down over the rest.
    static Platform::AnimationCurve DefaultFlashCurve();
    static float FlashCurve(float t) { return DefaultFlashCurve().Evaluate(t); }

    bool scanning() const;
    bool validating() const { return m_ValidationAnimation && m_ValidationAnimation->isPlaying(); }
    bool revealing() const
    {
        return m_RevealPending || (m_RevealAnimation && m_RevealAnimation->isPlaying());
    }
    HintIntro* intro() const { return m_HintIntro.get(); }
    const std::vector<std::shared_ptr<OutlineAnimation>>& outlineAnimations() const
    {
        return m_OutlineAnimations;
    }

  private:
    // The grid and check mark set here, else the in-game screen's.
    GridView* Grid() const;
    GridValidFeedback* CheckMark() const;
    static inline Platform::Ref<HintAnimator> s_Instance;
    Platform::Ref<GridView> m_Grid;
    Platform::Ref<GridValidFeedback> m_GridValidFeedback;
    Platform::Ref<HintIntro> m_HintIntro;
    std::vector<std::shared_ptr<OutlineAnimation>> m_OutlineAnimations;
    std::array<std::shared_ptr<CellAnimation>, 81> m_CellAnimations{};
    std::shared_ptr<ValidationAnimation> m_ValidationAnimation;
    std::shared_ptr<RevealAnimation> m_RevealAnimation;
    int m_FocusTimer = 0;
    bool m_RevealPending = false;
};

namespace HintTemplates
{
// The intro badge, the reveal digit and the icon flight, with gallery samples.
void Register(Platform::Engine& engine);
} // namespace HintTemplates

} // namespace Sudoku
