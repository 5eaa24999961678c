#pragma once
#include "board/Progress.h"
#include "data/Store.h"
