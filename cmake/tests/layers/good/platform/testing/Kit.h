#pragma once
#include "foundation/MessageBox.h"
#include "platform/harness/AppHarness.h"
