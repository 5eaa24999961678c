/*
 * Runs the boot as one chain of tween callbacks and then a polled load. Each splash stage starts
 * in the completion of the one before, and the last calls LoadingScreen::Show, whose own fade
 * requests the main scene with activation held. Update watches that load, opens the consent gate
 * and starts the title; the title's fade starts ShineLoop, which finally lets the scene activate.
 * The steps are joined by m_AsyncScene, which stays null until the fade ends, and by flags that
 * keep the gate and the title from running twice.
 */
#include "shell/boot/SplashScreen.h"

#include "foundation/M.h"
#include "platform/motion/Tween.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UI.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/info/BuildInfo.h"

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;
using Zel::GDPR::GDPRPopupController;

namespace
{
constexpr const char* kLogChannel = "SplashScreen";

// Lets a part that was not set be handed to a tween call as a null object, without a test at each
// call.
GameObject* ObjectOf(const Component* c)
{
    return c ? c->gameObject() : nullptr;
}

// Changes only the alpha and keeps the graphic's own colour; a missing part is skipped.
void SetAlpha(Graphic* g, float alpha)
{
    if (!g)
        return;
    Color c = g->color();
    c.a = alpha;
    g->SetColor(c);
}
} // namespace

void RunConsentGate()
{
    GDPRPopupController* controller = GDPRPopupController::Instance();
    if (!controller)
    {
        M::LogError(kLogChannel, "No consent-popup controller in the boot scene: starting without asking");
        return;
    }
    if (Prefs::HasKey(GDPRController::kUserConsentKey))
        controller->SetDone(true, false);
    else
        controller->StartProcedure();
}

bool ConsentGateDone()
{
    GDPRPopupController* controller = GDPRPopupController::Instance();
    // A missing controller counts as done because Update holds the title back until this is true;
    // returning false would leave the boot on the loading screen for good.
    return !controller || controller->Done();
}

// ---- loading screen ----

void LoadingScreen::SetParts(const Parts& p)
{
    m_CanvasGroup = Ref<CanvasGroup>(p.canvasGroup);
    m_Background = Ref<Image>(p.background);
    m_Logo = Ref<Image>(p.logo);
    m_LoadingMrLandora = Ref<Image>(p.loadingMrLandora);
    m_TitleMrLandora = Ref<Image>(p.titleMrLandora);
    m_TitleMrLandoraRays = Ref<Image>(p.titleMrLandoraRays);
    m_LoadingBar = Ref<CanvasGroup>(p.loadingBar);
    m_ProgressBar = Ref<Image>(p.progressBar);
    m_LoadingLabel = Ref<Text>(p.loadingLabel);
    m_LogoTargetPosition = Ref<Transform>(p.logoTargetPosition);
}

void LoadingScreen::Awake()
{
    // Emptied first so that a second call would not list the same shines twice.
    m_Shines.clear();
    if (m_TitleMrLandora)
        for (Image* image : m_TitleMrLandora->gameObject()->GetComponentsInChildren<Image>(true))
        {
            // The title's own image is not a shine: switching it off below would hide the title
            // and the shines under it.
            if (image == m_TitleMrLandora.get())
                continue;
            m_Shines.emplace_back(image);
            image->SetColor(Color(1, 1, 1, 0));
            image->gameObject()->SetActive(false);
        }
    // Taken before any pulse has changed the scale, since StartTitle uses it as the large end of
    // the swing. Without rays it stays at 1, 1, 1.
    if (m_TitleMrLandoraRays)
        m_RaysFullScale = m_TitleMrLandoraRays->transform()->localScale();
}

void LoadingScreen::Init()
{
    if (m_CanvasGroup)
        m_CanvasGroup->SetAlpha(0);
    SetAlpha(m_Background.get(), 1);
    SetAlpha(m_Logo.get(), 1);
    SetAlpha(m_LoadingMrLandora.get(), 1);
    SetAlpha(m_TitleMrLandora.get(), 0);
    SetAlpha(m_TitleMrLandoraRays.get(), 0);
    if (m_LoadingBar)
        m_LoadingBar->SetAlpha(1);
    SetAlpha(m_LoadingLabel.get(), 1);
}

void LoadingScreen::Show()
{
    m_CanActivateScenes = false;
    m_LoadingDone = false;
    Ref<LoadingScreen> self(this);
    Tween::CanvasAlpha(ObjectOf(m_CanvasGroup.get()), 1, 1)
        .SetOnComplete(
            [self]
            {
                // The callback holds a Ref and not a bare pointer, so if the screen has gone by
                // the time the fade ends, no load is started.
                if (!self)
                    return;
                Profiler::Log("Start loadasync");
                self->m_AsyncScene = Engine::Current().LoadSceneAsync(kMainScene);
                // Held straight after the request so the main scene cannot replace this one before
                // the gate and the title have run; ShineLoop releases it.
                if (self->m_AsyncScene)
                    self->m_AsyncScene->SetAllowSceneActivation(false);
            });
}

void LoadingScreen::Update()
{
    // Skipped during the opening fade, when there is no load yet, and again after m_LoadingDone,
    // which is what makes the gate run just once.
    if (m_AsyncScene && !m_LoadingDone)
    {
        const float progress = m_AsyncScene->progress();
        if (m_ProgressBar)
        {
            auto* fill = dynamic_cast<RectTransform*>(m_ProgressBar->transform());
            auto* parent = fill ? dynamic_cast<RectTransform*>(fill->parent()) : nullptr;
            if (fill && parent)
            {
                // Progress 0.9 counts as full: with a parent 600 wide, 0.45 gives 300 and 0.9
                // gives 600. The min stops the fill from growing past its parent when progress
                // goes higher.
                const float width = parent->rect().width * std::min(progress / 0.9f, 1.f);
                fill->SetSizeDelta({width, fill->sizeDelta().y});
            }
        }
        if (progress >= 0.9f)
        {
            // Comes before the check below, so when the gate is already satisfied the title starts
            // in this same frame; otherwise that check repeats each frame until the player has
            // answered.
            RunConsentGate();
            m_LoadingDone = true;
        }
    }
    if (m_LoadingDone && !m_TitleScreenShowing && ConsentGateDone())
        StartTitle();
    // Scaled by frame time so the speed does not depend on the frame rate: a 0.02 s frame turns
    // the rays by 1.8 degrees.
    if (m_TitleMrLandoraRays)
        m_TitleMrLandoraRays->transform()->Rotate(kRaysDegreesPerSecond *
                                                  static_cast<float>(Time::deltaTime()));
}

void LoadingScreen::StartTitle()
{
    // Set first, because Update tests it each frame and would otherwise start these tweens again.
    m_TitleScreenShowing = true;
    Tween::Alpha(ObjectOf(m_LoadingMrLandora.get()), 0, 0.75f);
    Tween::CanvasAlpha(ObjectOf(m_LoadingBar.get()), 0, 0.75f);
    Tween::Alpha(ObjectOf(m_LoadingLabel.get()), 0, 0.75f);
    // The delay equals the fades above, so the logo sets off once they are over and arrives at
    // 1.25 s, just as the title begins to appear.
    if (m_Logo && m_LogoTargetPosition)
        Tween::MoveLocal(m_Logo->gameObject(), m_LogoTargetPosition->localPosition(), 0.5f).SetDelay(0.75f);

    Ref<LoadingScreen> self(this);
    Tween::Alpha(ObjectOf(m_TitleMrLandoraRays.get()), 1, 0.75f).SetDelay(1.25f);
    Tween::Alpha(ObjectOf(m_TitleMrLandora.get()), 1, 0.75f)
        .SetDelay(1.25f)
        .SetOnComplete(
            [self]
            {
                if (!self)
                    return;
                self->ShineLoop();
                // Started after the first ShineLoop call, so that call always flashes. The loop
                // runs 0, 1.25 and 2.5 s after the fade; the flag turns true at 2 s, so the third
                // call is the first that can activate the scene.
                Tween::DelayedCall(self->gameObject(), 2, [self] { self->m_CanActivateScenes = true; });
            });
    if (m_TitleMrLandoraRays)
    {
        const Vec3 full = m_RaysFullScale;
        const Vec3 half = full * 0.5f;
        Ref<Image> rays = m_TitleMrLandoraRays;
        Tween::Value(rays->gameObject(), 0.f, 1.f, 0.5f)
            .SetLoopPingPong(-1)
            .SetOnUpdate(
                [rays, full, half](float v)
                {
                    // v swings between 0 and 1: 0 gives full size, 0.5 three quarters and 1 half
                    // size.
                    if (rays)
                        rays->transform()->SetLocalScale(full + (half - full) * v);
                });
    }
}

void LoadingScreen::ShineLoop()
{
    // Once activation has been allowed, a further call neither flashes nor schedules another
    // round.
    if (m_ShineLoopStopped)
        return;
    ++m_ShineCalls;
    if (m_AsyncScene && ConsentGateDone() && m_CanActivateScenes && !m_AsyncScene->allowSceneActivation())
    {
        Profiler::Log("allow scene activation");
        m_AsyncScene->SetAllowSceneActivation(true);
        m_ShineLoopStopped = true;
        return;
    }

    // Clears the last round first, so a shine that is not drawn this time does not stay lit.
    for (auto& shine : m_Shines)
        if (shine)
            shine->gameObject()->SetActive(false);
    std::vector<size_t> kept;
    for (size_t i = 0; i < m_Shines.size(); ++i)
        kept.push_back(i);
    // Removing random entries, not drawing three, means no shine can be picked twice. With five
    // shines two are removed and three remain.
    while (kept.size() > 3)
        kept.erase(kept.begin() + m_Random.Range(0, static_cast<int>(kept.size())));
    for (size_t i : kept)
        FlashShine(m_Shines[i].get());

    Ref<LoadingScreen> self(this);
    Tween::DelayedCall(gameObject(), kShineInterval,
                       [self]
                       {
                           if (self)
                               self->ShineLoop();
                       });
}

void LoadingScreen::FlashShine(Image* shine)
{
    if (!shine)
        return;
    GameObject* g = shine->gameObject();
    // Made transparent before it is switched on, so it does not appear for a moment at its former
    // alpha.
    shine->SetColor(Color(1, 1, 1, 0));
    g->SetActive(true);
    Tween::Alpha(g, 1, 0.5f).SetFrom(0.f).SetLoopPingPong(2);
    g->transform()->SetLocalRotationZ(0);
    Tween::RotateZ(g, -359, 0.5f).SetFrom(0.f).SetLoopClamp(2);
}

// ---- splash sequence ----

void SplashScreen::SetParts(const Parts& p)
{
    m_WhiteBG = Ref<CanvasGroup>(p.whiteBG);
    m_CorvaneSplash = Ref<CanvasGroup>(p.corvaneSplash);
    m_QuillonSplash = Ref<CanvasGroup>(p.quillonSplash);
    m_LoadingScreen = Ref<LoadingScreen>(p.loadingScreen);
    m_WhiteBGTop = Ref<CanvasGroup>(p.whiteBGTop);
}

void SplashScreen::Start()
{
    Profiler::Log("SplashScreen Start");
    Tween::Init(kTweenPool);
    for (CanvasGroup* g : {m_WhiteBG.get(), m_WhiteBGTop.get(), m_CorvaneSplash.get()})
        if (g)
            g->SetAlpha(0);
    // This card is cut in and not faded, so its object is switched off while the other layers just
    // get alpha 0.
    if (m_QuillonSplash)
        m_QuillonSplash->gameObject()->SetActive(false);
    if (m_LoadingScreen)
        m_LoadingScreen->Init();

    Ref<SplashScreen> self(this);
    Tween::CanvasAlpha(ObjectOf(m_CorvaneSplash.get()), 1, 1)
        .SetEase(Ease::OutQuad)
        .SetOnComplete(
            [self]
            {
                if (!self)
                    return;
                Tween::CanvasAlpha(ObjectOf(self->m_WhiteBG.get()), 1, 1)
                    .SetEase(Ease::OutQuad)
                    .SetOnComplete(
                        [self]
                        {
                            if (!self)
                                return;
                            // The white background is opaque by now, so the card under it can
                            // vanish and the next one appear without a visible jump.
                            if (self->m_CorvaneSplash)
                                self->m_CorvaneSplash->SetAlpha(0);
                            if (self->m_QuillonSplash)
                                self->m_QuillonSplash->gameObject()->SetActive(true);
                            // Serves purely as a 3 s timer: the value is not read, only the
                            // completion matters.
                            Tween::Value(self->gameObject(), 0.f, 1.f, 3)
                                .SetOnComplete(
                                    [self]
                                    {
                                        if (!self)
                                            return;
                                        Tween::CanvasAlpha(ObjectOf(self->m_WhiteBGTop.get()), 1, 1)
                                            .SetOnComplete(
                                                [self]
                                                {
                                                    if (self)
                                                        self->StartTaveloLoadingScreen();
                                                });
                                    });
                        });
            });
}

// Without a loading screen the sequence ends here and no scene load is requested.
void SplashScreen::StartTaveloLoadingScreen()
{
    if (m_LoadingScreen)
        m_LoadingScreen->Show();
}

} // namespace Sudoku
