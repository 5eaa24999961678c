/*
 * Starts the program: the first argument chooses between the database commands and the solve and
 * hint commands, once the assets are known to be there. An exception that gets this far becomes a
 * message and exit status 1.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "PuzzleDbTool.h"
#include "PuzzleTool.h"
#include "platform/services/Files.h"
#include "platform/services/Resources.h"

namespace
{
// The same test opens libsud::tool::Run, which prints the help; keep the two alike.
bool IsHelp(const std::vector<std::string>& args)
{
    return args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h";
}

int Main(const std::vector<std::string>& args)
{
    const std::string dbUsage = Sudoku::PuzzleDbTool::Usage();
    if (!IsHelp(args))
    {
        // The solver configuration and the strategy sets come from the assets:
        // without them the tool's answers would silently differ.
        const auto assets = Platform::Resources::Root();
        if (!Platform::Files::IsFile(assets / "config" / "settings.json"))
        {
            std::cerr << "puzzle-tool: the assets folder was not found (looked beside the executable and "
                         "its parents, and at '"
                      << assets.string()
                      << "'); run the tool from its build or install folder, or set LANDORA_ASSETS_DIR=DIR\n";
            return 1;
        }
    }
    // Whatever is not a database command goes on to the solver tool, which also reports unknown
    // commands.
    if (!args.empty() && Sudoku::PuzzleDbTool::Handles(args[0]))
        return Sudoku::PuzzleDbTool::Run(args, std::cout, std::cerr);
    return libsud::tool::Run(args, std::cin, std::cout, std::cerr, dbUsage);
}
} // namespace

int main(int argc, char** argv)
{
    // Must come before the first input or output on the standard streams.
    std::ios::sync_with_stdio(false);
    try
    {
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const std::exception& e)
    {
        std::cerr << "puzzle-tool: " << e.what() << "\n";
    }
    catch (...)
    {
        std::cerr << "puzzle-tool: an unexpected error\n";
    }
    return 1;
}
