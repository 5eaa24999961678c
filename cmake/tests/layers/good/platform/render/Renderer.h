#pragma once
#include "platform/ui/Canvas.h"
