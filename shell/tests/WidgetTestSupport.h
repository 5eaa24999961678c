#pragma once
// Shared set-up of the widget tests: an engine on the virtual clock with
// an overlay canvas (its world space is the 1080 x 1920 screen in pixels)
// and helpers to place UI objects on it.

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "shell/audio/EAudioFile.h"
#include "testing/EngineFixture.h"

#include <vector>

namespace Sudoku::Testing
{

class WidgetTest : public Platform::Testing::EngineTest<>
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Audio::SetPlayHook([this](EAudioFile s) { m_Sounds.push_back(s); });
        m_Canvas = Platform::CreateCanvas("Canvas");
        Platform::Canvas::ForceUpdateCanvases();
    }
    void TearDown() override
    {
        Audio::SetPlayHook(nullptr);
        EngineTest::TearDown();
    }

    // A UI object centred at a screen point with a size.
    Platform::GameObject* Place(const std::string& name, Platform::Vec2 screenCentre, Platform::Vec2 size,
                                Platform::GameObject* parent = nullptr)
    {
        Platform::GameObject* g = Platform::CreateUIObject(name, parent ? parent : m_Canvas);
        auto* rt = static_cast<Platform::RectTransform*>(g->transform());
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(screenCentre);
        if (parent)
        {
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rt->SetAnchoredPosition(screenCentre);
        }
        return g;
    }

    Platform::GameObject* m_Canvas = nullptr;
    std::vector<EAudioFile> m_Sounds;
};

} // namespace Sudoku::Testing
