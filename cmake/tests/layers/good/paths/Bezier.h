#pragma once
#include "foundation/Extensions.h"
