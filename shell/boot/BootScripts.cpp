/*
 * Scatters digits over the screen, waits for the consent gate, then loads the main scene in the
 * background and lets it in when it is ready. SplashScreenScript does this in Start and Update,
 * with DrawPosition choosing the places. The other components are independent of it and of each
 * other: small helpers that start a load, activate objects, create canvases, log a line or turn a
 * spinner.
 */
#include "shell/boot/BootScripts.h"

#include "foundation/Analytics.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/ui/UI.h"
#include "shell/boot/SplashScreen.h"
#include "shell/info/BuildInfo.h"

#include <cmath>

namespace Sudoku
{

using namespace Platform;

// ---- digits boot script ----

Vec2 SplashScreenScript::DrawPosition(const std::vector<Vec2>& placed, int& draws)
{
    const int width = Screen::width();
    const int height = Screen::height();
    Vec2 p;
    // One first draw plus up to kMaxRedraws redraws, so a crowded screen cannot loop forever. The
    // distance test is strict: with a minimum of 5, a point at (3, 4) from another is accepted.
    for (draws = 1; draws <= kMaxRedraws + 1; ++draws)
    {
        p = {static_cast<float>(m_Random.Range(10, width - 10)),
             static_cast<float>(m_Random.Range(10, height - 10))};
        bool valid = true;
        for (const Vec2& q : placed)
            if (std::hypot(p.x - q.x, p.y - q.y) < m_MinDistanceFromEachOther)
                valid = false;
        for (const Rect& zone : m_ExcludeZones)
            if (zone.Contains(p))
                valid = false;
        if (valid)
            return p;
    }
    // The loop leaves the counter one too high when it runs out, so it is set back to the number
    // of draws really made.
    draws = kMaxRedraws + 1;
    return p; // none was valid: the last one drawn
}

void SplashScreenScript::Start()
{
    std::vector<Vec2> placed;
    for (int i = 0; i < m_NumNumbers; ++i)
    {
        int draws = 0;
        const Vec2 p = DrawPosition(placed, draws);
        // Recorded before the digit is created, so a failed Instantiate still reserves the place.
        // The draw counts then outnumber the digits, and the two lists cannot be matched by index.
        placed.push_back(p);
        m_Draws.push_back(draws);
        GameObject* digit = Engine::Current().Instantiate(m_NumberPrefab, gameObject());
        if (!digit)
            continue;
        digit->transform()->SetPosition({p.x, p.y, 0});
        m_Numbers.emplace_back(digit);
    }
    Zel::Analytics::AnalyticsSystem::Create();
    RunConsentGate();
}

void SplashScreenScript::Update()
{
    if (!ConsentGateDone())
        return;
    // Time counts only from the frame the gate is done, so the one-second delay follows consent
    // rather than the scene's start.
    m_Time += static_cast<float>(Time::deltaTime());
    if (!m_StartLoad && m_Time > 1)
    {
        // Set before the request, so the load is asked for once even if it returns null.
        m_StartLoad = true;
        Profiler::Log("Start loadasync");
        m_AsyncScene = Engine::Current().LoadSceneAsync(kMainScene);
        if (m_AsyncScene)
            m_AsyncScene->SetAllowSceneActivation(false);
    }
    else if (m_AsyncScene && !m_AsyncScene->allowSceneActivation() && m_AsyncScene->progress() == 0.9f)
    {
        // Runs once, since the branch requires activation to be still off. The exact comparison
        // with 0.9f depends on a held load resting at that very value.
        Profiler::Log("allow scene activation");
        m_AsyncScene->SetAllowSceneActivation(true);
    }
}

// ---- small components ----

void PreLoad::Start()
{
    // Leaves the activation setting untouched, unlike SplashScreenScript, which holds the scene
    // back.
    m_AsyncScene = Engine::Current().LoadSceneAsync(SplashScreenScript::kMainScene);
}

void EnableOnSplashScreenEvent::Start()
{
    for (auto& object : m_Objs)
        if (object)
            object->SetActive(true);
}

void CanvasLoader::Start()
{
    // The lambda is a temporary that is gone after this statement while the routine is still
    // waiting, so it must not capture anything: a capture would dangle after the first co_await.
    StartRoutine(
        []() -> Routine
        {
            co_await WaitSeconds(0.01);
            auto since = [] { return std::to_string(Time::realtimeSinceStartup()); };
            Log::Info("before loading ui canvas " + since());
            Engine::Current().Instantiate("MainCanvas");
            Log::Info("after loading ui canvas " + since());
            Engine::Current().Instantiate("GridCanvas");
            Log::Info("after loading grid canvas " + since());
        }());
}

void TestLoadScene::Start()
{
    Profiler::Log("start testloadscene");
}

void LoadingSpinner::Awake()
{
    m_Image = Ref<Image>(GetComponent<Image>());
}

void LoadingSpinner::Show()
{
    gameObject()->SetActive(true);
    m_Active = true;
}

void LoadingSpinner::Hide()
{
    m_Active = false;
    gameObject()->SetActive(false);
}

void LoadingSpinner::SetColor(Color colour)
{
    if (m_Image)
        m_Image->SetColor(colour);
}

void LoadingSpinner::FixedUpdate()
{
    // Turns by step time times speed, so the rate does not depend on the step length: at 0.02 s
    // and a speed of 100 each step is -2.
    if (m_Active && gameObject()->activeInHierarchy())
        transform()->Rotate(-static_cast<float>(Time::fixedDeltaTime()) * static_cast<float>(m_Speed));
}

} // namespace Sudoku
