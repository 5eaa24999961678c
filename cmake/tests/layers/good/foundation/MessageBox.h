#pragma once
#include "foundation/M.h"
#include "platform/ui/Canvas.h"
