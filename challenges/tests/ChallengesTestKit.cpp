/*
 * Builds and clears the world shared by the results-widget tests and reaches widgets by
 * slash-separated child paths. The constructor fills global state first (tweens, profile,
 * language), then makes the canvas and registers the templates, which Make needs before it can
 * create anything. Find does the walking; TextAt and ActiveAt rest on it and turn a missing object
 * into a readable text or false, so a wrong path fails a check instead of crashing.
 */
#include "ChallengesTestKit.h"

#include "platform/motion/Tween.h"
#include "platform/services/Localisation.h"
#include "platform/svg/Svg.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"

namespace Sudoku::Tests
{

using namespace Platform;

ChallengesTest::ChallengesTest()
{
    Tween::Init(200);
    Svg::Install(); // the counters compare their sprites
    bus = GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>();
    bus->Init();
    GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
    Localisation::SetCurrentLanguage("en-GB", false);
    canvas = CreateCanvas("MainCanvas");
    Kit::RegisterKitTemplates(engine);
    ChallengeTemplates::Register(engine);
}

ChallengesTest::~ChallengesTest()
{
    // Language, tweens and profile are reached through static calls, not fixture members, so they
    // are put back here or the next test would inherit them.
    Localisation::SetCurrentLanguage("en-GB", false);
    Tween::CancelAll();
    GamePlayerProfile::ResetInstance();
}

void ChallengesTest::Frames(int n, double dt)
{
    for (int i = 0; i < n; ++i)
        engine.Tick(dt);
}

GameObject* ChallengesTest::Make(std::string_view templateName)
{
    GameObject* g = engine.Instantiate(std::string(templateName), canvas);
    EXPECT_NE(g, nullptr) << templateName;
    return g;
}

GameObject* ChallengesTest::Find(GameObject* root, std::string_view path)
{
    GameObject* g = root;
    while (g && !path.empty())
    {
        // "A/B" looks up "A" and leaves "B"; the last part has no slash, so it is taken whole and
        // the emptied path ends the loop. An empty path gives the root itself.
        const auto slash = path.find('/');
        g = g->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return g;
}

std::string ChallengesTest::TextAt(GameObject* root, std::string_view path)
{
    GameObject* g = Find(root, path);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text() : "<no label at " + std::string(path) + ">";
}

bool ChallengesTest::ActiveAt(GameObject* root, std::string_view path)
{
    GameObject* g = Find(root, path);
    return g && g->activeSelf();
}

} // namespace Sudoku::Tests
