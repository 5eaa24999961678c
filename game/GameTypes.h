#pragma once
// The in-game play's shared enumerations and bit sets: the kind of game, the
// fill mode, the controller's selection and hint switches, and the value that
// stands for the eraser wherever a digit is expected. The input mode and the
// player's game-play switches live in the settings profile
// (data/GamePlayerProfile.h: InputMode, GamePlayModifiers); the game's
// state (GameState) is the shell's, from its seam to the game controller.

#include <cstdint>

#include "data/GamePlayerProfile.h"
#include "shell/seams/IGameController.h"

namespace Sudoku
{

// PRACTICE: the game has no match; CHALLENGE: it has one.
enum class GameMode : int
{
    PRACTICE = 0,
    CHALLENGE = 1
};

// What a digit tap writes: the digit (INK) or a pencil note (PENCIL).
enum class FillMode : int
{
    INK = 0,
    PENCIL = 1,
    NUM_MODES = 2
};

// Selection behaviour per input mode (bits of the controller's setting).
struct InputModifiers
{
    static constexpr std::uint32_t CELL_FIRST_ALLOW_DESELECT_CELL = 1;
    static constexpr std::uint32_t CELL_FIRST_ALLOW_DESELECT_NUMBER = 2;
    static constexpr std::uint32_t CELL_FIRST_DESELECT_NUMBER_ON_SELECT = 4;
    static constexpr std::uint32_t NUMBER_FIRST_ALLOW_DESELECT_CELL = 256;
    static constexpr std::uint32_t NUMBER_FIRST_ALLOW_DESELECT_NUMBER = 512;
    static constexpr std::uint32_t NUMBER_FIRST_DESELECT_CELL_ON_SELECT = 1024;
    static constexpr std::uint32_t ERASER_CLEAR_ALL = 65536;
    static constexpr std::uint32_t DEFAULTS = 67335; // all seven
};

// Validation and focus-hint behaviour (bits of the controller's setting).
struct HintModifiers
{
    static constexpr std::uint32_t HINT_VALIDATION_UNTIL_NEXT_MOVE = 1;
    static constexpr std::uint32_t HINT_VALIDATION_UNTIL_CELL_CHANGED = 2;
    static constexpr std::uint32_t HINT_VALIDATION_DONT_ADD_CORRECT = 4;
    static constexpr std::uint32_t HINT_VALIDATION_KEEP_HISTORY = 8;
    static constexpr std::uint32_t HINT_VALIDATION_VALIDATE_NOTES = 16;
    static constexpr std::uint32_t HINT_VALIDATION_VALIDATE_NOTES_FULL = 32;
    static constexpr std::uint32_t HINT_FOCUS_VALIDATE_GRID = 1024;
    static constexpr std::uint32_t HINT_FOCUS_VALIDATE_GRID_FULL = 2048;
    static constexpr std::uint32_t HINT_FOCUS_VALIDATE_NOTES = 4096;
    static constexpr std::uint32_t HINT_FOCUS_VALIDATE_NOTES_FULL = 8192;
    static constexpr std::uint32_t HINT_FOCUS_HIGHLIGHT_NOTES = 16384;
    static constexpr std::uint32_t DEFAULTS = 3098; // 2 + 8 + 16 + 1024 + 2048
};

// What the player selected last.
enum class SelectionMode : int
{
    NONE = 0,
    CELL = 1,
    NUMBER = 2
};

// What follows a finished game: nothing, the celebration, or an advert.
enum class GameFinishedFeedback : int
{
    SILENT = 0,
    SHOW_FEEDBACK = 1,
    SHOW_AD = 2
};

// The kind of the last hint.
enum class HintLogic : int
{
    NONE = 0,
    VALIDATE = 1,
    FOCUS = 2
};

// What the last focus hint showed.
enum class FocusHintType : int
{
    HEY_THIS_ISNT_A_FOCUS_HINT = 0,
    GRID = 1,
    NOTES = 2,
    STRATEGY = 3
};

// The digit value that stands for erasing (0xFFFF); the eraser button also
// uses 0.
inline constexpr int kEraserValue = 65535;

// A digit 1 to 9 (the eraser values and anything else are not digits).
constexpr bool IsGridDigit(int value)
{
    return value >= 1 && value <= 9;
}

} // namespace Sudoku
