// The game executable: the runner with the game's scenes (see
// platform/harness/Runner.h for the options).
#include "app/Scenes.h"
#include "platform/harness/Runner.h"
#include "shell/kit/Gallery.h"

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "landora-sudoku";
    app.title = "Landora Sudoku";
    app.registerScenes = Sudoku::RegisterGameScenes;
    app.gallery = [](Platform::AppHarness& harness, const std::string& dir, const std::string& language)
    { return Sudoku::Kit::RunGallery(harness, dir, language); };
    return Platform::RunApp(argc, argv, app);
}
