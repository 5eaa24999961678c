#pragma once
// One hint allowance of a game or of a match's rules: which kind, whether it
// is offered, how many uses are allowed and how many were made.

#include <optional>
#include <string>
#include <vector>

#include "platform/services/JsonFwd.h"

namespace Sudoku::Data
{

class Hint
{
  public:
    enum class EHintType : int
    {
        AutoNotes = 0,
        SecondChance = 1,
        Help = 2,
        NUM = 3
    };

    // The stored name of a kind ("AutoNotes", "SecondChance", "Help"; "NUM").
    static const char* TypeName(EHintType type);
    // The kind of a stored name, or std::nullopt for an unknown one.
    static std::optional<EHintType> TypeFromName(const std::string& name);

    Hint() = default;
    Hint(EHintType type, bool enabled, int count, int used = 0)
        : Type(TypeName(type)), Enabled(enabled), Count(count), Used(used)
    {
    }

    // Offered and not used up.
    bool CanUse() const { return Enabled && Used < Count; }
    // Whether this allowance is of the given kind (compared by name).
    bool IsType(EHintType type) const { return Type == TypeName(type); }

    // Help, then AutoNotes, then SecondChance, each when its flag is set.
    static std::vector<EHintType> BuildEnabledHintsList(bool help, bool autoNotes, bool secChance);

    // {"Type", "Enabled", "Count", "Used"} in that order. Reading never
    // fails: a missing or mistyped member keeps its default.
    Platform::Json ToJson() const;
    static Hint FromJson(const Platform::Json& json);

    bool operator==(const Hint&) const = default;

    std::string Type; // the kind's name; empty for none
    bool Enabled = false;
    int Count = 0;
    int Used = 0;
};

} // namespace Sudoku::Data
