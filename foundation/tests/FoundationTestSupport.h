#pragma once
// The foundation fixture moved to the test kit; this include keeps tests
// written before the move building. New tests include the kit's header.
#include "platform/testing/FoundationFixture.h"

namespace Zel::Testing
{
using Platform::Testing::FoundationTest;
using Platform::Testing::TempFolder;
} // namespace Zel::Testing
