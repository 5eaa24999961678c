#pragma once
#include "game/Board.h"
#include "online/Friends.h"
