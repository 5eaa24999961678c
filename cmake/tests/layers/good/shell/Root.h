#pragma once
#include "online/Friends.h"
