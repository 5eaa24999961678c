#pragma once
// Controls the debug tools' templates share: a checkbox toggle (box, tick,
// label) and an input field on the field art with a placeholder term.

#include "shell/kit/Kit.h"

#include <string>

namespace Platform
{
class InputField;
class Toggle;
} // namespace Platform

namespace Sudoku::Diagnostics
{

// The node becomes a toggle: the box at its left, the tick over it, the
// label (a term, or with literal a text) beside it.
Platform::Toggle* CheckboxToggle(Kit::Node& node, const std::string& term, bool literal = false);
// The node becomes an input field (multiLine: text from the top left,
// Return starts a line).
Platform::InputField* Field(Kit::Node& node, const std::string& placeholderTerm, bool multiLine = false);

} // namespace Sudoku::Diagnostics
