#pragma once
// The temporary folder moved to the test kit; this include keeps tests
// written before the move building. New tests include the kit's header.
#include "platform/testing/TempFolder.h"
