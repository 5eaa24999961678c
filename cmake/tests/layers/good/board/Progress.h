#pragma once
#include "paths/Bezier.h"
