#pragma once
#include "platform/render/Renderer.h"
