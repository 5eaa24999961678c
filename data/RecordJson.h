#pragma once
// Readers and writers of the records' JSON form. A record file is one JSON
// object whose keys are the record's field names in declaration order, every
// field always present. Reading never fails on a member: a missing member,
// null, or a value of another kind gives the field's default; an absent text
// reads as "", an absent list as empty, an absent nested record (or list
// element) as a new record. Absent list elements are written as null so the
// list keeps its positions.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Json.h"

namespace Sudoku::RecordJson
{

using Json = Platform::Json;

// An integer value (or a float with an integral value) that fits in 64 bits.
std::optional<std::int64_t> AsInt64(const Json& value);

// Whether two stored names are the same but for the case of their ASCII
// letters ("Finished" and "FINISHED", "True" and "true").
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

std::string Text(const Json& object, std::string_view key);
std::int64_t Int64(const Json& object, std::string_view key, std::int64_t fallback = 0);
std::int32_t Int32(const Json& object, std::string_view key, std::int32_t fallback = 0);
std::int16_t Int16(const Json& object, std::string_view key, std::int16_t fallback = 0);
bool Bool(const Json& object, std::string_view key, bool fallback = false);
float Float(const Json& object, std::string_view key, float fallback = 0.0f);

// Lists; an element of another kind reads as 0 (or "") so positions stay.
std::vector<std::int64_t> Int64List(const Json& object, std::string_view key);
std::vector<std::int32_t> Int32List(const Json& object, std::string_view key);
std::vector<std::string> TextList(const Json& object, std::string_view key);
// Unsigned bytes; a negative value -n (a signed byte) reads as 256 - n.
std::vector<std::uint8_t> ByteList(const Json& object, std::string_view key);
std::vector<std::uint16_t> UInt16List(const Json& object, std::string_view key);

// The member when it is an object, else nullptr.
const Json* Object(const Json& object, std::string_view key);
// The member when it is an array, else nullptr.
const Json* Array(const Json& object, std::string_view key);

// A list of nested records; null or non-object elements read as T{}.
template <class T, class Read> std::vector<T> RecordList(const Json& object, std::string_view key, Read read)
{
    std::vector<T> out;
    if (const Json* list = Array(object, key))
        for (const auto& item : *list)
            out.push_back(item.is_object() ? read(item) : T{});
    return out;
}

// The same into a list whose elements may be absent; every element read is
// present (an absent one comes back as a new record).
template <class T, class Read>
std::vector<std::optional<T>> OptionalRecordList(const Json& object, std::string_view key, Read read)
{
    std::vector<std::optional<T>> out;
    if (const Json* list = Array(object, key))
        for (const auto& item : *list)
            out.emplace_back(item.is_object() ? read(item) : T{});
    return out;
}

template <class T> Json ListToJson(const std::vector<T>& list)
{
    Json out = Json::array();
    for (const auto& item : list)
        out.push_back(item);
    return out;
}

template <class T, class Write> Json RecordListToJson(const std::vector<T>& list, Write write)
{
    Json out = Json::array();
    for (const auto& item : list)
        out.push_back(write(item));
    return out;
}

template <class T, class Write>
Json OptionalRecordListToJson(const std::vector<std::optional<T>>& list, Write write)
{
    Json out = Json::array();
    for (const auto& item : list)
        out.push_back(item ? write(*item) : Json(nullptr));
    return out;
}

// A float as a JSON number that reads back as the same float, written in
// its shortest form (0.3, not 0.30000001192092896).
Json FloatToJson(float value);

} // namespace Sudoku::RecordJson
