#pragma once
// The in-game screen on the virtual clock: the templates it is built from,
// a main canvas with the screen built into it (and its grid canvas), a game
// controller, and sample games of each kind whose matches the fixture keeps
// alive (a game holds its match weakly).

#include <memory>
#include <vector>

#include "GameTestKit.h"
#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "game/AnnouncementTemplates.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GameScreen.h"
#include "game/GameScreenTemplates.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/school/SchoolTemplates.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "shell/kit/Examples.h"
#include "shell/widgets/WidgetTemplates.h"

namespace Sudoku::Tests
{

class ScreenTest : public GameTest
{
  protected:
    ScreenTest()
    {
        Kit::RegisterKitTemplates(engine);
        RegisterWidgetTemplates(engine);
        PadTemplates::Register(engine);
        AnnouncementTemplates::Register(engine);
        SchoolTemplates::Register(engine);
        GameScreenTemplates::Register(engine);
    }
    ~ScreenTest() override
    {
        Platform::Screen::Reset();
        IInGameScreen::SetCurrent(nullptr);
    }

    // A fresh screen (and canvases) at the given screen size.
    GameScreen* Build(int width = 1080, int height = 1920)
    {
        Platform::Screen::SetSize(width, height);
        canvas = Platform::CreateCanvas("MainCanvas");
        screen = GameScreenTemplates::BuildGameScreen(canvas);
        if (screen)
            screen->Show(true);
        return screen;
    }
    void MakeController()
    {
        controller = Platform::GameObject::Create("GameController")->AddComponent<GameController>();
        controller->Init();
    }

    // A game of a kind (NONE: no match), hints as given.
    std::shared_ptr<Game> GameOf(ChallengeType kind, std::vector<Data::Hint> hints = {})
    {
        auto game = MakeGame();
        if (!hints.empty())
            game->SetGameHints(std::make_shared<HintList>(std::move(hints)));
        if (kind != ChallengeType::NONE || withMatch)
        {
            auto match = std::make_shared<Challenge>();
            match->SetChallengeType(kind);
            match->SetId("m" + std::to_string(matches.size() + 1));
            matches.push_back(match);
            game->SetChallenge(match);
            game->SetChallengeId(match->id());
        }
        return game;
    }

    Platform::GameObject* canvas = nullptr;
    GameScreen* screen = nullptr;
    GameController* controller = nullptr;
    bool withMatch = false;
    std::vector<std::shared_ptr<Challenge>> matches;
};

} // namespace Sudoku::Tests
