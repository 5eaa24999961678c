// The runner with the shell's widget sample as scene 0 (tests only).
#include "platform/harness/Runner.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/kit/Examples.h"
#include "shell/widgets/WidgetTemplates.h"

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "shell-widget-sample";
    app.title = "Widget sample";
    app.registerScenes = [](Platform::Engine& e)
    {
        Sudoku::Kit::RegisterKitTemplates(e);
        Sudoku::RegisterConnectivityTemplates(e);
        Sudoku::RegisterWidgetTemplates(e);
        Sudoku::Kit::RegisterTemplateScene(e, 0, "WidgetSample");
    };
    return Platform::RunApp(argc, argv, app);
}
