#pragma once
// The boot scene's splash sequence and loading screen.
//
// SplashScreen, when its scene starts (times from then, virtual clock):
//   0 s   tween pool of 750; white layers and the licensor's card
//         transparent, the maker's card off, the loading screen reset
//   0-1   the licensor's card fades in (ease-out-quad)
//   1-2   the white background fades in over it (ease-out-quad)
//   2-5   licensor card transparent, the maker's card on, a 3 s wait
//   5-6   the top white layer fades in (linear)
//   6     the loading screen shows (StartTaveloLoadingScreen)
//
// LoadingScreen::Show: fades the whole screen in over 1 s, then loads scene
// 1 in the background with activation held. Each frame while loading: the
// bar's fill is parent width x progress / 0.9; at 0.9 the consent gate runs
// once (ConsentGate). Once the consent controller is Done the title runs:
// the loading mascot, bar and caption fade out (0.75 s); after 0.75 s the
// logo moves to its target (0.5 s); after 1.25 s the title mascot and the
// rays fade in (0.75 s), then the shine loop starts with a 2 s timer that
// lets the scenes activate. The rays turn 90 degrees a second all along and
// their scale swings between full and half size (0.5 s each way).
//
// Shine loop, every 1.25 s: when the load waits for activation, the gate is
// done and the title has shown for 2 s, activation is allowed (the main
// scene replaces the boot scene) and the loop stops; otherwise three random
// shines (all of them when there are three or fewer) flash once, turning.
// With a stored answer the activation falls about 11.6 s after the start.
//
// Object names under the loading screen are the fields' names without "m_"
// (see BootScene.h for the whole tree).

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/services/Random.h"

#include <memory>
#include <vector>

namespace Platform
{
class CanvasGroup;
class Image;
class Text;
} // namespace Platform

namespace Sudoku
{

// The consent gate of the boot scripts: a stored "user_consent" (any value)
// marks the consent controller done without saving; otherwise the first-run
// procedure starts. Without a controller (a miswired scene) an error is
// logged and the boot goes on without asking.
void RunConsentGate();
// The consent controller is done (or there is none).
bool ConsentGateDone();

class LoadingScreen : public Platform::Component
{
  public:
    static constexpr int kMainScene = 1;
    static constexpr float kRaysDegreesPerSecond = 360 * 0.25f;
    static constexpr float kShineInterval = 1.25f;

    struct Parts
    {
        Platform::CanvasGroup* canvasGroup = nullptr;
        Platform::Image* background = nullptr;
        Platform::Image* logo = nullptr;
        Platform::Image* loadingMrLandora = nullptr;
        Platform::Image* titleMrLandora = nullptr;
        Platform::Image* titleMrLandoraRays = nullptr;
        Platform::CanvasGroup* loadingBar = nullptr;
        Platform::Image* progressBar = nullptr;
        Platform::Text* loadingLabel = nullptr;
        Platform::Transform* logoTargetPosition = nullptr;
    };
    // Set by the builder before the screen wakes.
    void SetParts(const Parts& parts);

    // Start state: all transparent, background, logo, loading mascot, bar
    // and caption opaque inside it; title mascot and rays transparent.
    void Init();
    void Show();

    bool titleScreenShowing() const { return m_TitleScreenShowing; }
    bool canActivateScenes() const { return m_CanActivateScenes; }
    bool loadingDone() const { return m_LoadingDone; }
    const std::shared_ptr<Platform::AsyncOperation>& asyncScene() const { return m_AsyncScene; }
    const std::vector<Platform::Ref<Platform::Image>>& shines() const { return m_Shines; }
    // How many times the shine loop has run (tests).
    int shineCalls() const { return m_ShineCalls; }
    Platform::Random& RandomSource() { return m_Random; }

    void Awake() override;
    void Update() override;

    // One call of the shine loop (the loop schedules the next).
    void ShineLoop();

  private:
    void StartTitle();
    void FlashShine(Platform::Image* shine);

    Platform::Ref<Platform::CanvasGroup> m_CanvasGroup;
    Platform::Ref<Platform::Image> m_Background;
    Platform::Ref<Platform::Image> m_Logo;
    Platform::Ref<Platform::Image> m_LoadingMrLandora;
    Platform::Ref<Platform::Image> m_TitleMrLandora;
    Platform::Ref<Platform::Image> m_TitleMrLandoraRays;
    Platform::Ref<Platform::CanvasGroup> m_LoadingBar;
    Platform::Ref<Platform::Image> m_ProgressBar;
    Platform::Ref<Platform::Text> m_LoadingLabel;
    Platform::Ref<Platform::Transform> m_LogoTargetPosition;
    std::shared_ptr<Platform::AsyncOperation> m_AsyncScene;
    bool m_TitleScreenShowing = false;
    bool m_CanActivateScenes = false;
    bool m_LoadingDone = false;
    bool m_ShineLoopStopped = false;
    std::vector<Platform::Ref<Platform::Image>> m_Shines;
    Platform::Vec3 m_RaysFullScale{1, 1, 1};
    int m_ShineCalls = 0;
    Platform::Random m_Random;
};

class SplashScreen : public Platform::Component
{
  public:
    static constexpr int kTweenPool = 750;

    struct Parts
    {
        Platform::CanvasGroup* whiteBG = nullptr;
        Platform::CanvasGroup* corvaneSplash = nullptr;
        Platform::CanvasGroup* quillonSplash = nullptr;
        LoadingScreen* loadingScreen = nullptr;
        Platform::CanvasGroup* whiteBGTop = nullptr;
    };
    void SetParts(const Parts& parts);

    void Start() override;
    void StartTaveloLoadingScreen();

  private:
    Platform::Ref<Platform::CanvasGroup> m_WhiteBG;
    Platform::Ref<Platform::CanvasGroup> m_CorvaneSplash;
    Platform::Ref<Platform::CanvasGroup> m_QuillonSplash;
    Platform::Ref<LoadingScreen> m_LoadingScreen;
    Platform::Ref<Platform::CanvasGroup> m_WhiteBGTop;
};

} // namespace Sudoku
