#pragma once
// Shared set-up of the UI and services tests: the foundation test set-up, an
// initialised logger, a fresh engine on the virtual clock (Frame() ticks it
// with a fixed delta) and singletons that start afresh in every test.

#include "foundation/CoroutineExecutor.h"
#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "testing/FoundationFixture.h"

#include <memory>

namespace Platform::Testing
{

template <class... Singletons> class EngineTest : public FoundationTest
{
  protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        Zel::Debugging::M::Init("");
        (Singletons::ResetForTests(), ...);
        Platform::Screen::Reset();
        Platform::Input::Reset();
        m_Engine = std::make_unique<Platform::Engine>();
    }
    void TearDown() override
    {
        Platform::Tween::CancelAll();
        m_Engine.reset();
        (Singletons::ResetForTests(), ...);
        FoundationTest::TearDown();
    }
    void Frame(double dt = 1.0 / 60.0) { m_Engine->Tick(dt); }
    void Frames(int n, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }

    std::unique_ptr<Platform::Engine> m_Engine;
};

} // namespace Platform::Testing
