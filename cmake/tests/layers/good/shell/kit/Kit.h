#pragma once
#include "platform/harness/AppHarness.h"
