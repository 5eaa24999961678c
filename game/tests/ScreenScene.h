#pragma once
// A scene with the in-game screen as the app builds it: camera, event bus,
// "MainCanvas" with the screen (its grid in "GridCanvas"), the in-game
// popups under a popup manager, and the game controller. Shared by the
// screen's driver test and its frame benchmark.

#include "foundation/EventManager.h"
#include "game/AnnouncementTemplates.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GameScreen.h"
#include "game/GameScreenTemplates.h"
#include "game/GridTemplates.h"
#include "game/InGamePopups.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/school/SchoolTemplates.h"
#include "game/tests/GameTestScene.h"
#include "platform/core/Engine.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Theme.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/WidgetTemplates.h"

namespace Sudoku::Tests
{

inline void BuildScreenScene()
{
    Platform::GameObject* canvas = StartGameTestScene();
    GameScreen* screen = GameScreenTemplates::BuildGameScreen(canvas);
    screen->Show(true);
    Platform::GameObject* popups = Platform::CreateUIObject("Popups", canvas);
    Kit::Node(popups).Fill();
    InGamePopupTemplates::BuildInto(popups);
    popups->AddComponent<PopupManager>();
    Platform::GameObject::Create("GameController")->AddComponent<GameController>()->Init();
}

inline void RegisterScreenScene(Platform::Engine& e)
{
    Kit::RegisterKitTemplates(e);
    RegisterWidgetTemplates(e);
    GridTemplates::Register(e);
    PadTemplates::Register(e);
    AnnouncementTemplates::Register(e);
    SchoolTemplates::Register(e);
    GameScreenTemplates::Register(e);
    e.RegisterScene(0, "InGame", [](Platform::Scene&) { BuildScreenScene(); });
}

} // namespace Sudoku::Tests
