#include <iostream>
#include <string>
#include <vector>

#include "PuzzleDbTool.h"
#include "PuzzleTool.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && Sudoku::PuzzleDbTool::Handles(args[0]))
        return Sudoku::PuzzleDbTool::Run(args, std::cout, std::cerr);
    return libsud::tool::Run(args, std::cin, std::cout, std::cerr);
}
