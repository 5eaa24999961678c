/*
 * Sets up the world that the in-game tests run in and records what is sent on the event bus.
 * GameTest starts the tweens, the bus, a fresh profile and the grid templates in its constructor;
 * GridTest then builds a grid on top of them and loads a game. Time moves only when a test calls
 * Frames. The profile and the bus are reached through static access, so their state is shared with
 * the code under test.
 */
#include "GameTestKit.h"

#include "data/GamePlayerProfile.h"
#include "foundation/EventNames.h"
#include "game/GridTemplates.h"
#include "platform/motion/Tween.h"

namespace Sudoku::Tests
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;

EventRecorder::EventRecorder(std::vector<std::string> names) : m_Names(std::move(names))
{
    for (const auto& name : m_Names)
        EventManager::Instance().RegisterListener(name, EventListener(m_Token, "EventRecorder." + name,
                                                                      [this, name](const std::any& arg) {
                                                                          sent.push_back({name, arg});
                                                                      }));
}

EventRecorder::~EventRecorder()
{
    // A recorder may outlive the engine that owns the bus; then there is nothing left to
    // unregister from.
    if (!EventManager::HasInstance())
        return;
    // The callback is left empty: token and listener name identify the registration, so both must
    // be built as in the constructor.
    for (const auto& name : m_Names)
        EventManager::Instance().UnregisterListener(name,
                                                    EventListener(m_Token, "EventRecorder." + name, {}));
}

size_t EventRecorder::Count(std::string_view name) const
{
    size_t n = 0;
    for (const auto& s : sent)
        n += s.name == name ? 1 : 0;
    return n;
}

GameTest::GameTest()
{
    Platform::Tween::Init(750);
    bus = Platform::GameObject::Create("Bus")->AddComponent<EventManager>();
    bus->Init();
    GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
    GridTemplates::Register(engine);
}

GameTest::~GameTest()
{
    // The profile is static, so settings changed by one test would otherwise reach the next.
    GamePlayerProfile::ResetInstance();
}

void GameTest::Frames(int n, double dt)
{
    for (int i = 0; i < n; ++i)
        engine.Tick(dt);
}

void GameTest::SetModifiers(std::int64_t modifiers)
{
    GamePlayerProfile::Instance()->SetGamePlayModifiers(modifiers);
}

void GameTest::SetInputMode(InputMode mode)
{
    GamePlayerProfile::Instance()->SetInputMode(mode);
}

std::shared_ptr<Game> MakeGame(std::string_view givens)
{
    auto game = std::make_shared<Game>();
    game->SetPuzzle(std::make_shared<Data::Puzzle>(MakePuzzle(kSolution, givens)));
    return game;
}

GridTest::GridTest()
{
    Platform::GameObject* object = engine.Instantiate(GridTemplates::kGridTemplate);
    dynamic_cast<Platform::RectTransform*>(object->transform())->SetSizeDelta({320, 320});
    grid = object->GetComponent<GridView>();
    // Init comes before LoadGame, which fills the cells.
    grid->Init();
    game = MakeGame();
    grid->LoadGame(*game);
}

int GridTest::CountFlag(int flag) const
{
    int n = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            n += Cell(r, c)->HasFlag(flag) ? 1 : 0;
    return n;
}

} // namespace Sudoku::Tests
