// The dice: one headless frame while the dice are grabbed (the follow
// within the drag circle, the spin and shake, the trimming of the pointer
// path), and one frame of the two dice drawn in the air.
#include "board/ui/DiceRollManager.h"
#include "board/ui/DiceTemplates.h"
#include "board/ui/DiceTouch.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/services/Resources.h"
#include "platform/svg/Svg.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using namespace Zel::Board::Utils;

// Holds a headless board set-up for the dice: the constructor readies services and templates,
// builds the dice and runs one frame, and the benchmark then steers them only through `pointer`
// and `engine.Tick`.
struct DiceScene
{
    DiceScene()
    {
        ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
        // The assets variable is set just above with overwrite 0, so a value already in the
        // environment wins; it has to be in place before Resources::Root() is asked for the sprite
        // root.
        Platform::Log::SetEnabled(false);
        Platform::Tween::Init(200);
        Platform::Svg::Install();
        Platform::Sprites::SetAssetsRoot(Platform::Resources::Root());
        Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
        canvas = Platform::CreateCanvas("MainCanvas");
        Sudoku::Kit::RegisterKitTemplates(engine);
        Sudoku::Kit::Node root = Sudoku::Kit::Node::Of(*canvas);
        Sudoku::Kit::Node parent = root.Child("DiceParent");
        parent.Place(Sudoku::Kit::Place::Bottom, {600, 250}, {0, 290});
        manager = Sudoku::BoardTemplates::BuildDice(parent, {1080, 840});
        dice = manager->DiceControllerParent();
        // The lambda reads `pointer` through `this`, so a new value is seen at the next read, and
        // the scene must stay at its address while the movement can call it.
        dice->movement()->SetPointer([this] { return pointer; });
        manager->Init(true, true);
        engine.Tick(1.0 / 60);
    }
    Platform::Engine engine;
    Platform::GameObject* canvas = nullptr;
    DiceRollManager* manager = nullptr;
    DiceController* dice = nullptr;
    Platform::Vec2 pointer{540, 400};
};

void BM_DiceGrabFrame(benchmark::State& state)
{
    DiceScene scene;
    // No release is ever raised, so the dice stay held; the 20 untimed frames (a third of a
    // second) keep the start of the grab out of the result.
    scene.dice->tapArea()->PointerDownEvent().Invoke();
    for (int i = 0; i < 20; ++i)
        scene.engine.Tick(1.0 / 60);
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        // The two rates differ, so the path does not simply retrace one ellipse. x stays within
        // 240 to 840 and y within 200 to 600; frame 1 gives about (555, 599.5).
        scene.pointer = {540 + 300 * std::sin(frame * 0.05f), 400 + 200 * std::cos(frame * 0.07f)};
        scene.engine.Tick(1.0 / 60);
    }
    benchmark::DoNotOptimize(scene.dice->movement()->followPoint());
}
BENCHMARK(BM_DiceGrabFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
