// The runner with the results widget sheet as scene 0 (tests only).
#include "WidgetSheet.h"

#include "platform/harness/Runner.h"

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "challenges-widget-sheet";
    app.title = "Results widgets";
    app.registerScenes = [](Platform::Engine& e) { Sudoku::Tests::RegisterWidgetSheet(e); };
    return Platform::RunApp(argc, argv, app);
}
