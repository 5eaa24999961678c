#include "app/Scenes.h"

#include "platform/core/Log.h"
#include "platform/ui/UI.h"

namespace Sudoku
{

namespace
{
using namespace Platform;

// Until the real boot scene exists, scene 0 shows the game's name and a quit
// button, so the window, text, input and the frame loop can be seen working.
void BuildPlaceholderBoot()
{
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>()->SetBackgroundColor(Color(0.11f, 0.2f, 0.33f, 1));

    GameObject* canvas = CreateCanvas("Boot");
    auto place = [](GameObject* g, Vec2 pos, Vec2 size)
    {
        auto* rt = dynamic_cast<RectTransform*>(g->transform());
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
    };
    auto label = [](GameObject* g, const std::string& text, int size, Color color)
    {
        auto* t = g->AddComponent<Text>();
        t->SetText(text);
        t->SetFontSize(size);
        t->SetColor(color);
        t->SetAlignment(TextAnchor::MiddleCenter);
        return t;
    };

    GameObject* title = CreateUIObject("Title", canvas);
    place(title, {0, 260}, {1000, 160});
    label(title, "Landora Sudoku", 88, Color::white())->SetFontStyle(Font::Style::Bold);

    GameObject* note = CreateUIObject("Note", canvas);
    place(note, {0, 80}, {900, 140});
    label(note, "The board is being set up.\nTap Quit or press Escape to leave.", 44,
          Color(0.8f, 0.86f, 0.95f, 1));

    GameObject* quit = CreateUIObject("Quit", canvas);
    place(quit, {0, -200}, {420, 140});
    quit->AddComponent<Image>()->SetColor(Color(0.93f, 0.55f, 0.2f, 1));
    quit->AddComponent<Button>()->onClick().AddListener([] { Application::Quit(); });
    GameObject* quitLabel = CreateUIObject("Label", quit);
    dynamic_cast<RectTransform*>(quitLabel->transform())->Stretch();
    label(quitLabel, "Quit", 56, Color::white());

    struct BackQuits : Component
    {
        void Update() override
        {
            if (Input::backKeyDown())
                Application::Quit();
        }
    };
    canvas->AddComponent<BackQuits>();
}
} // namespace

void RegisterGameScenes(Platform::Engine& engine)
{
    engine.RegisterScene(0, "Boot", [](Platform::Scene&) { BuildPlaceholderBoot(); });
}

} // namespace Sudoku
