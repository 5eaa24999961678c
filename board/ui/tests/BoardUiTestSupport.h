#pragma once
// Shared set-up of the board screen's tests: an engine on the virtual clock
// with a canvas and an event bus, the board's templates registered, SVG art drawn, English
// texts; and an outcome view that records what it is shown.

#include "board/LandoraBoardConfig.h"
#include "board/ui/BoardTemplates.h"
#include "board/ui/LandoraTile.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/services/Localisation.h"
#include "platform/services/Resources.h"
#include "platform/svg/Svg.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku::Testing
{

class BoardUi
{
  public:
    // Makes the engine unless one runs already (the store's tests make one).
    BoardUi()
        : m_Own(Platform::Engine::HasCurrent() ? nullptr : std::make_unique<Platform::Engine>()),
          engine(Platform::Engine::Current())
    {
        Platform::Tween::Init(400);
        Platform::Svg::Install();
        Platform::Sprites::SetAssetsRoot(Platform::Resources::Root());
        Platform::Localisation::SetCurrentLanguage("en-GB", false);
        if (!Zel::Core::EventManager::HasInstance())
            Platform::GameObject::Create("Events")->AddComponent<Zel::Core::EventManager>()->Init();
        canvas = Platform::CreateCanvas("MainCanvas");
        Kit::RegisterKitTemplates(engine);
        BoardTemplates::Register(engine);
    }
    ~BoardUi() { Platform::Tween::CancelAll(); }

    // Steps the virtual clock by whole frames of 1/60 s up to t seconds more.
    void Step(double seconds)
    {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            engine.Tick(1.0 / 60.0);
    }

    static LandoraBoardConfig OfflineConfig()
    {
        auto json = Platform::Resources::LoadJson("LandoraBoardConfig/OfflineLandoraBoardConfig");
        return json ? LandoraBoardConfig::FromJson(*json) : LandoraBoardConfig{};
    }

  private:
    std::unique_ptr<Platform::Engine> m_Own;

  public:
    Platform::Engine& engine;
    Platform::GameObject* canvas = nullptr;
};

// An outcome view of one type that takes every outcome shown to it and keeps
// the completion for the test to run.
class RecordingOutcomeView : public LandoraOutcomeView
{
  public:
    using LandoraOutcomeView::Show;
    bool Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig&,
              std::function<void()> done) override
    {
        shown.push_back(outcome.Id);
        completions.push_back(std::move(done));
        return takes;
    }
    std::vector<std::string> shown;
    std::vector<std::function<void()>> completions;
    bool takes = true;
};

} // namespace Sudoku::Testing
