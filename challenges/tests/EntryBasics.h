#pragma once
// What every test entry scene of the challenge screens starts with: the
// camera, the event bus, a settings profile, the puzzle generator and the
// local store with its local player "me" (made when the store has none).

#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "platform/ui/UI.h"
#include "shell/kit/Theme.h"
#include "sudoku/PuzzleGenerator.h"

#include <memory>

namespace Sudoku::Tests
{

inline Database* BuildEntryBasics()
{
    using namespace Platform;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Theme::Palette::Background);
    GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
    if (!GamePlayerProfile::HasInstance())
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
    PuzzleGenerator::Init();
    auto* db = GameObject::Create("Database")->AddComponent<Database>();
    db->Init();
    GamePlayerProfile::Instance()->SetUserId("me");
    if (!db->GetUser())
    {
        auto me = std::make_shared<User>();
        me->SetId("me");
        db->UpdateUser(me);
    }
    return db;
}

} // namespace Sudoku::Tests
