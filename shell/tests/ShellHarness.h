#pragma once
// The headless app of the shell's screen tests: the test kit's HeadlessApp
// with the preferences in its folder, the shell's singletons reset around
// the test and the logger started.
//
//   HeadlessApp t(scenes, ShellAppOptions());
//   ShellApp t([] { BuildMyPage(); });  // the shell's templates, scene 0 built by the test

#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "shell/ConnectionManager.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/widgets/WidgetTemplates.h"
#include "testing/HarnessFixture.h"

#include <functional>
#include <string>
#include <utility>

namespace Sudoku::Testing
{

// The logger's start for a test: no channel settings, a fresh table.
inline void StartLogger()
{
    Zel::Debugging::M::ResetForTests();
    Zel::Debugging::M::Init("");
}

inline Platform::Testing::HeadlessOptions ShellAppOptions()
{
    Platform::Testing::HeadlessOptions o;
    o.preferencesFile = true;
    o.resets = {[] { ConnectionManager::ResetForTests(); },
                [] { Zel::UI::MessageBoxController::ResetForTests(); }};
    o.start = StartLogger;
    return o;
}

// The camera over the page colour that a test scene draws with.
inline void MakePageCamera()
{
    Platform::GameObject* cam = Platform::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Platform::Camera>()->SetBackgroundColor(Theme::Palette::Background);
}

// The page camera and the canvas "MainCanvas" with the template filling it
// (nullptr when the template does not build).
inline Platform::GameObject* ShowTemplate(const std::string& name)
{
    MakePageCamera();
    Platform::GameObject* canvas = Platform::CreateCanvas("MainCanvas");
    Platform::GameObject* screen = Platform::Engine::Current().Instantiate(name, canvas);
    if (screen)
        Kit::Node(screen).Fill();
    return screen;
}

// A headless app with the shell's options whose scene 0 ("ShellTest") is
// built by `build` once the kit's, the connectivity's, the widgets' and the
// navigation's templates (and those `more` registers) are registered.
class ShellApp : public Platform::Testing::HeadlessApp
{
  public:
    explicit ShellApp(std::function<void()> build, std::function<void(Platform::Engine&)> more = {})
        : HeadlessApp(
              [build = std::move(build), more = std::move(more)](Platform::Engine& e)
              {
                  Kit::RegisterKitTemplates(e);
                  RegisterConnectivityTemplates(e);
                  RegisterWidgetTemplates(e);
                  RegisterNavigationTemplates(e);
                  if (more)
                      more(e);
                  e.RegisterScene(0, "ShellTest", [build](Platform::Scene&) { build(); });
              },
              ShellAppOptions())
    {
    }
};

} // namespace Sudoku::Testing
