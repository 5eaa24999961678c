#pragma once
// The templates of the board: the grid ("GridView"), one cell ("GridCell"),
// one highlight outline ("GridHighlightOutline") and the validation outline
// ("ValidationOutline"), and the grid's start animation.
//
// Object paths of an instantiated grid:
//   GridView/Cells/Cell[r][c]            (a CellView; children "Highlight",
//                                         "Flash", "Label", "Notes/1".."9")
//   GridView/GridOutline/{GridOutline,BlockOutline,CellOutline}
//   GridView/{GridIssues,ActionIssues,ValidationIssues,HintOutlineContainer,
//            HintRevealOutlineContainer,GridSelectionContainer}
//   GridView/NotesAnimParent/NotesParent   (a mask and the notes it reveals)

#include <memory>

#include "platform/core/Engine.h"
#include "platform/motion/AnimatorController.h"

namespace Sudoku
{

struct GridStyle;
class GridData;
class GridView;

namespace GridTemplates
{

inline constexpr const char* kGridTemplate = "GridView";
// Length of the start clip (the cells pop in); its end event calls the
// grid's OnAnimationFinished.
inline constexpr float kStartClipSeconds = 0.6f;

// Registers the four templates with the engine.
void Register(Platform::Engine& engine);

// The start animation: state "Init" (default), bool "Play" leads to
// "Start", whose clip ends with the event "OnAnimationFinished".
std::shared_ptr<const Platform::AnimatorController> StartAnimation();

// A controller that waits in "Init" (default) and plays `clip` once as
// "Start" when its bool "Play" is set: the start animation's form, which the
// game screen's start animation shares.
std::shared_ptr<Platform::AnimatorController>
PlayOnceController(std::shared_ptr<const Platform::AnimationClip> clip);

// The shipped look of the grid.
std::shared_ptr<GridStyle> MakeGridStyle();

// The gallery's sample board (a classic puzzle with player digits and
// notes) and its decoration: a conflict outline on (0, 2), the selection on
// (4, 4) with its region and number highlight, a hint focus on (2, 0).
std::shared_ptr<GridData> SampleGrid();
void DecorateSample(GridView& grid);

} // namespace GridTemplates
} // namespace Sudoku
