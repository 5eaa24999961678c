#pragma once
// The world of the experience-reward popup tests: the menus with recording
// match and home screens, and a popup manager over the given templates with
// a level-up celebration that records what it was told and closes at once.

#include "board/ui/BoardPopups.h"
#include "platform/core/Engine.h"
#include "platform/ui/UI.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sudoku::Tests
{

class RecordingScreen : public BaseScreen
{
  public:
    GameScreenID id = GameScreenID::MAIN_MENU;
    std::vector<std::pair<GameScreenID, ScreenArgsPtr>>* opened = nullptr;
    void SpecificShow(const ScreenArgsPtr& args) override { opened->push_back({id, args}); }
    void BackButtonCallback(const std::any&) override {}
};

class FakeLevelUp : public BasePopup, public ILevelUpPopup
{
  public:
    std::vector<std::pair<int, int>> told;
    void TriggerManualLevelUp(int level, int rolls, std::function<void()> onClosed) override
    {
        told.push_back({level, rolls});
        if (onClosed)
            onClosed();
    }
};

struct RewardPopupWorld
{
    std::vector<std::pair<GameScreenID, ScreenArgsPtr>> opened;
    FakeLevelUp* celebration = nullptr;

    // Menus, then the popups of those templates (inactive) and the
    // celebration under the popup manager on the canvas.
    void Build(Platform::Engine& engine, Platform::GameObject* canvas,
               std::initializer_list<std::string_view> templates)
    {
        auto* menus = Platform::GameObject::Create("Menus")->AddComponent<MenuController>();
        for (GameScreenID id : {GameScreenID::MATCH_SCREEN, GameScreenID::MAIN_MENU})
        {
            auto* screen = Platform::GameObject::Create("Screen")->AddComponent<RecordingScreen>();
            screen->id = id;
            screen->opened = &opened;
            menus->SetScreen(id, screen);
        }
        menus->Init();
        Platform::GameObject* managerObject = Platform::CreateUIObject("PopupManager", canvas);
        for (std::string_view name : templates)
            engine.Instantiate(std::string(name), managerObject)->SetActive(false);
        Platform::GameObject* levelUp = Platform::CreateUIObject("LevelUp", managerObject);
        celebration = levelUp->AddComponent<FakeLevelUp>();
        celebration->SetPopupType(BasePopup::PopupType::LEVEL_UP);
        levelUp->SetActive(false);
        managerObject->AddComponent<PopupManager>();
    }
};

} // namespace Sudoku::Tests
