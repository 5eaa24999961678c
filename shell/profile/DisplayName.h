#pragma once
// The player's display name as typed on the touch keyboard: checked, then
// stored locally and sent to the backend.
//
// Check: a text longer than 15 UTF-16 units is cut to its first 15; the
// name is refused when any unit is a non-spacing mark, a surrogate (an
// emoji's pair, or half of one left by the cut), a modifier symbol or an
// other symbol (each logged "Filtered invalid char: U+XXXX"), else when the
// bad-word filter finds a word of any language in it, else when it is
// empty. Spaces alone are a name.
//
// Submit shows the "Generic" message box with "Popups/Text/InvalidWords"
// for a refused name (nothing stored). An accepted name goes on the label,
// into the local player's record (Database::UpdateUser) and to the
// backend; with no local player (after the user id was wiped) nothing is
// stored or sent, with a warning.

#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
class BadWordFilter;
class Text;
} // namespace Platform

namespace Sudoku
{

class IAccountSystem;

class DisplayName
{
  public:
    static constexpr const char* kLogChannel = "NewNavBar";
    static constexpr std::size_t kMaxLength = 15;
    static constexpr const char* kInvalidTerm = "Popups/Text/InvalidWords";

    // The name to store, or std::nullopt when it is refused.
    static std::optional<std::string> Check(std::string_view text, const Platform::BadWordFilter& filter);
    // Check, then the box or the store. True when the name was stored.
    static bool Submit(std::string_view text, const Platform::BadWordFilter& filter, Platform::Text* label,
                       IAccountSystem* account);
    // Stores an accepted name (no checks).
    static bool Apply(const std::string& name, Platform::Text* label, IAccountSystem* account);
};

} // namespace Sudoku
