#include "sudoku/Data/Hint.h"

#include "platform/services/Json.h"

namespace Sudoku::Data
{

const char* Hint::TypeName(EHintType type)
{
    switch (type)
    {
    case EHintType::AutoNotes:
        return "AutoNotes";
    case EHintType::SecondChance:
        return "SecondChance";
    case EHintType::Help:
        return "Help";
    case EHintType::NUM:
        return "NUM";
    }
    return "";
}

std::optional<Hint::EHintType> Hint::TypeFromName(const std::string& name)
{
    for (EHintType type : {EHintType::AutoNotes, EHintType::SecondChance, EHintType::Help, EHintType::NUM})
        if (name == TypeName(type))
            return type;
    return std::nullopt;
}

std::vector<Hint::EHintType> Hint::BuildEnabledHintsList(bool help, bool autoNotes, bool secChance)
{
    std::vector<EHintType> list;
    if (help)
        list.push_back(EHintType::Help);
    if (autoNotes)
        list.push_back(EHintType::AutoNotes);
    if (secChance)
        list.push_back(EHintType::SecondChance);
    return list;
}

Platform::Json Hint::ToJson() const
{
    Platform::Json json = Platform::Json::object();
    json["Type"] = Type;
    json["Enabled"] = Enabled;
    json["Count"] = Count;
    json["Used"] = Used;
    return json;
}

Hint Hint::FromJson(const Platform::Json& json)
{
    Hint hint;
    hint.Type = Platform::JsonGetString(json, "Type");
    hint.Enabled = Platform::JsonGetBool(json, "Enabled");
    hint.Count = Platform::JsonGetInt(json, "Count");
    hint.Used = Platform::JsonGetInt(json, "Used");
    return hint;
}

} // namespace Sudoku::Data
