#pragma once
// The grid's look: the cell styles of given and editable cells, the note
// style, the outline colours and the line thicknesses. A new style holds the
// defaults below; the shipped look is GameLook::MakeGridStyle().

#include "game/CellView.h"
#include "platform/core/Math.h"

namespace Sudoku
{

struct GridStyle
{
    using Color = Platform::Color;

    CellView::CellStyle StaticCell;
    CellView::CellStyle DynamicCell;
    CellNoteView::Style CellNoteStyle;
    // Read by nothing: the grid view keeps its own line colour.
    Color GridOutlineColour = Color::FromBytes(68, 68, 68);
    Color SelectionColour = Color(0, 0, 1, 1);
    Color SelectionInvalidColour = Color::FromBytes(255, 0, 0);
    Color ValidValidationColour = Color::FromBytes(0, 255, 0);
    Color ValidationColour = Color::FromBytes(255, 0, 0);
    Color InvalidColour = Color::FromBytes(255, 0, 0);
    Color HintFocusOutlineColour = Color(1, 1, 0, 1);
    Color HintCheatOutlineColour = Color(1, 0, 1, 1);
    float GridOutlineThickness = 10;
    float GridOutlineOverrun = 4;
    float BlockOutlineThickness = 6;
    float BlockOutlineOverrun = 4;
    float CellOutlineThickness = 2;
    float CellOutlineOverrun = 4;
    float HighlightOutlineThickness = 3;
};

} // namespace Sudoku
