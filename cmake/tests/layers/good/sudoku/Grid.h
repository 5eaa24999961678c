#pragma once
#include "foundation/M.h"
#include "sudoku/libsud/Solver.h"
