// The runner with the kit's example screen as scene 0 (tests only).
#include "platform/harness/Runner.h"
#include "shell/kit/Examples.h"

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "kit-example-runner";
    app.title = "Kit example";
    app.registerScenes = [](Platform::Engine& e)
    {
        Sudoku::Kit::RegisterKitTemplates(e);
        Sudoku::Kit::RegisterTemplateScene(e, 0, "ExampleScreen");
    };
    return Platform::RunApp(argc, argv, app);
}
