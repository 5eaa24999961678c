#pragma once
// Fixtures of the results-widget tests: an engine on the virtual clock with
// the event bus, a settings profile, a canvas and the results templates;
// helpers to make a widget from its template and find its parts.

#include "challenges/ChallengeTemplates.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace Sudoku::Tests
{

class ChallengesTest : public ::testing::Test
{
  protected:
    ChallengesTest();
    ~ChallengesTest() override;

    // Steps the virtual clock (frames of dt seconds).
    void Frames(int n, double dt = 1.0 / 60.0);
    // An instance of a template under the canvas.
    Platform::GameObject* Make(std::string_view templateName);
    static Platform::GameObject* Find(Platform::GameObject* root, std::string_view path);
    static std::string TextAt(Platform::GameObject* root, std::string_view path);
    static bool ActiveAt(Platform::GameObject* root, std::string_view path);

    Platform::LogCapture log;
    Platform::Engine engine;
    Zel::Core::EventManager* bus = nullptr;
    Platform::GameObject* canvas = nullptr;
};

} // namespace Sudoku::Tests
