#pragma once
// The engine fixture moved to the test kit; this include keeps tests written
// before the move building. New tests include the kit's header.
#include "foundation/tests/FoundationTestSupport.h"
#include "platform/testing/EngineFixture.h"

namespace Zel::Testing
{
template <class... Singletons> using EngineTest = Platform::Testing::EngineTest<Singletons...>;
} // namespace Zel::Testing
