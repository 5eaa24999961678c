#pragma once
// The other boot scripts and the small boot components.
//
// SplashScreenScript (the simpler boot): at start, m_NumNumbers copies of the
// digit template at random screen positions (x in [10, width - 11], y in
// [10, height - 11]; a position is valid with no earlier digit nearer than
// m_MinDistanceFromEachOther and outside every exclude zone; up to 100
// redraws, else the last one drawn), then the analytics fan-out is made and
// the consent gate runs. Once the gate is done, frame time adds up; past 1 s
// scene 1 loads with activation held, allowed once progress is 0.9.
//
// PreLoad: at start loads scene 1 with activation allowed (no gate).
// EnableOnSplashScreenEvent: at start switches its objects on.
// CanvasLoader: 0.01 s after start instantiates "MainCanvas" and
// "GridCanvas", writing "before loading ui canvas ", "after loading ui
// canvas " and "after loading grid canvas " with the time to the platform
// log. The main scene builds its canvases itself, so no scene carries it.
// TestLoadScene: nothing.
// LoadingSpinner: turns clockwise by m_Speed degrees a second, per fixed
// step, while shown.

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/services/Random.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
class Image;
}

namespace Sudoku
{

class SplashScreenScript : public Platform::Component
{
  public:
    static constexpr int kMainScene = 1;
    static constexpr int kMaxRedraws = 100;

    int m_NumNumbers = 0;
    // The digit template (a text label) by name.
    std::string m_NumberPrefab;
    float m_MinDistanceFromEachOther = 10;
    // Screen rectangles (pixels, origin bottom-left) where no digit goes.
    std::vector<Platform::Rect> m_ExcludeZones;

    const std::vector<Platform::Ref<Platform::GameObject>>& numbers() const { return m_Numbers; }
    // How many positions were drawn for each digit.
    const std::vector<int>& draws() const { return m_Draws; }
    const std::shared_ptr<Platform::AsyncOperation>& asyncScene() const { return m_AsyncScene; }
    bool startLoad() const { return m_StartLoad; }
    Platform::Random& RandomSource() { return m_Random; }

    void Start() override;
    void Update() override;

  private:
    Platform::Vec2 DrawPosition(const std::vector<Platform::Vec2>& placed, int& draws);

    std::vector<Platform::Ref<Platform::GameObject>> m_Numbers;
    std::vector<int> m_Draws;
    float m_Time = 0;
    bool m_StartLoad = false;
    std::shared_ptr<Platform::AsyncOperation> m_AsyncScene;
    Platform::Random m_Random;
};

class PreLoad : public Platform::Component
{
  public:
    void Start() override;
    const std::shared_ptr<Platform::AsyncOperation>& asyncScene() const { return m_AsyncScene; }

  private:
    std::shared_ptr<Platform::AsyncOperation> m_AsyncScene;
};

class EnableOnSplashScreenEvent : public Platform::Component
{
  public:
    std::vector<Platform::Ref<Platform::GameObject>> m_Objs;
    void Start() override;
};

class CanvasLoader : public Platform::Component
{
  public:
    void Start() override;
};

class TestLoadScene : public Platform::Component
{
  public:
    void Start() override;
};

class LoadingSpinner : public Platform::Component
{
  public:
    // Degrees a second.
    int m_Speed = 180;

    void Show();
    void Hide();
    void SetColor(Platform::Color colour);
    bool active() const { return m_Active; }

    void Awake() override;
    void FixedUpdate() override;

  private:
    bool m_Active = false;
    Platform::Ref<Platform::Image> m_Image;
};

} // namespace Sudoku
