#pragma once
#include "foundation/M.h"
#include "sudoku/Grid.h"
