#pragma once
#include "shell/Root.h"
#include "shell/kit/Kit.h"
