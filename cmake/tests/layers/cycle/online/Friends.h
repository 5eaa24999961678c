#pragma once
#include "board/Progress.h"
