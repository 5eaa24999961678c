#pragma once
// The calling thread's stack as text: one demangled frame per line, the
// innermost first, for log lines that need to show where they came from.

#include <string>

namespace Platform
{

// The current call stack, leaving out `skip` frames above the caller (and
// StackText itself). Empty when the platform cannot walk the stack.
std::string StackText(int skip = 0);

} // namespace Platform
