// The runner with one of the shell's samples as scene 0 (tests only).
#include "foundation/M.h"
#include "platform/harness/Runner.h"
#include "platform/services/Settings.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/kit/Examples.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/widgets/WidgetTemplates.h"

// Runs the shared application runner with a small definition whose only scene shows one registered
// template, chosen by a setting, so that a widget can be looked at without starting the whole
// application.
int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "shell-widget-sample";
    app.title = "Widget sample";
    app.registerScenes = [](Platform::Engine& e)
    {
        Zel::Debugging::M::Init("");
        // A name given in shell.sample has to come from one of the template sets registered here;
        // a sample in another set needs its registration added first.
        Sudoku::Kit::RegisterKitTemplates(e);
        Sudoku::RegisterConnectivityTemplates(e);
        Sudoku::RegisterWidgetTemplates(e);
        Sudoku::RegisterNavigationTemplates(e);
        Sudoku::RegisterLessonTemplates(e);
        // The sample shown: --set shell.sample=NavigationSample picks another.
        Sudoku::Kit::RegisterTemplateScene(e, 0,
                                           Platform::Settings::GetString("shell.sample", "WidgetSample"));
    };
    return Platform::RunApp(argc, argv, app);
}
