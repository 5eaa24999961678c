#pragma once
// A record's stored fields, listed once. Each row of a record's table names
// the field's key in the record's JSON object and says how to write it, how
// to read it and how to copy it from a written instance onto the store's
// cached one. The record's ToJson, FromJson and stored-field copy all walk
// the same table, so the keys of a record file come in the table's order and
// a field is written, read and copied alike.
//
// Reading follows RecordJson's rules: a missing member, null, or a value of
// another kind gives the field's default. A row without a copy is skipped by
// the copy walk: a field the cached instance keeps as it is, or one the
// record copies after the walk because it depends on other fields.
//
//     static constexpr RecordFields::Field<Game> kFields[] = {
//         RecordFields::Stored<Game, &Game::m_Id, &Game::SetId>("m_Id"),
//         ...
//     };
//     Json Game::ToJson() const { return RecordFields::WriteAll<Game>(kFields, *this); }

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/RecordJson.h"

namespace Sudoku::RecordFields
{

using Json = Platform::Json;

template <class Record> struct Field
{
    const char* key;
    Json (*write)(const Record& record);
    void (*read)(Record& record, const Json& object, std::string_view key);
    // nullptr: not copied by the walk.
    void (*copy)(Record& to, const Record& stored);
};

// ---- values of the kinds the records store ----------------------------------

template <class T> Json ValueToJson(const T& value)
{
    if constexpr (std::is_same_v<T, float>)
        return RecordJson::FloatToJson(value);
    else if constexpr (std::is_same_v<T, std::optional<std::string>>)
        return Json(value.value_or(std::string()));
    else if constexpr (requires { value.begin(); } && !std::is_same_v<T, std::string>)
        return RecordJson::ListToJson(value);
    else
        return Json(value);
}

template <class> inline constexpr bool kUnsupported = false;

template <class T> void ReadValue(const Json& object, std::string_view key, T& out)
{
    namespace RJ = RecordJson;
    if constexpr (std::is_same_v<T, std::int64_t>)
        out = RJ::Int64(object, key);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        out = RJ::Int32(object, key);
    else if constexpr (std::is_same_v<T, std::int16_t>)
        out = RJ::Int16(object, key);
    else if constexpr (std::is_same_v<T, bool>)
        out = RJ::Bool(object, key);
    else if constexpr (std::is_same_v<T, float>)
        out = RJ::Float(object, key);
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>)
        out = RJ::Text(object, key);
    else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>)
        out = RJ::Int64List(object, key);
    else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>)
        out = RJ::Int32List(object, key);
    else if constexpr (std::is_same_v<T, std::vector<std::string>>)
        out = RJ::TextList(object, key);
    else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>)
        out = RJ::ByteList(object, key);
    else if constexpr (std::is_same_v<T, std::vector<std::uint16_t>>)
        out = RJ::UInt16List(object, key);
    else
        static_assert(kUnsupported<T>, "no stored form for this member kind");
}

// Scalars with the value a missing or mistyped member reads as.
template <class T>
void ReadValueOr(const Json& object, std::string_view key, T& out, std::type_identity_t<T> fallback)
{
    namespace RJ = RecordJson;
    if constexpr (std::is_same_v<T, std::int64_t>)
        out = RJ::Int64(object, key, fallback);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        out = RJ::Int32(object, key, fallback);
    else if constexpr (std::is_same_v<T, std::int16_t>)
        out = RJ::Int16(object, key, fallback);
    else if constexpr (std::is_same_v<T, bool>)
        out = RJ::Bool(object, key, fallback);
    else if constexpr (std::is_same_v<T, float>)
        out = RJ::Float(object, key, fallback);
    else
        static_assert(kUnsupported<T>, "no fallback for this member kind");
}

// ---- rows ---------------------------------------------------------------------

// A field kept in `Member`, copied through the setter `Set`.
template <class Record, auto Member, auto Set> constexpr Field<Record> Stored(const char* key)
{
    return {key, [](const Record& record) { return ValueToJson(record.*Member); },
            [](Record& record, const Json& object, std::string_view name)
            { ReadValue(object, name, record.*Member); },
            [](Record& to, const Record& stored) { (to.*Set)(stored.*Member); }};
}

// A field kept in `Member`, copied as the setter `Set` takes the getter
// `Get`'s value (a date kept as ticks, set and got as a date).
template <class Record, auto Member, auto Get, auto Set> constexpr Field<Record> StoredVia(const char* key)
{
    return {key, [](const Record& record) { return ValueToJson(record.*Member); },
            [](Record& record, const Json& object, std::string_view name)
            { ReadValue(object, name, record.*Member); },
            [](Record& to, const Record& stored) { (to.*Set)((stored.*Get)()); }};
}

// A field kept in `Member` in a form of its own: `Write(value)` gives its
// JSON value, `Read(object, key)` the value read back; copied through `Set`.
template <class Record, auto Member, auto Set, auto Write, auto Read>
constexpr Field<Record> Converted(const char* key)
{
    return {key, [](const Record& record) { return Write(record.*Member); },
            [](Record& record, const Json& object, std::string_view name)
            { record.*Member = Read(object, name); },
            [](Record& to, const Record& stored) { (to.*Set)(stored.*Member); }};
}

// A field kept in `Member`, written and read but not copied by the walk (a
// nested block's field, or one the cached instance keeps as it is).
template <class Record, auto Member> constexpr Field<Record> Plain(const char* key)
{
    return {key, [](const Record& record) { return ValueToJson(record.*Member); },
            [](Record& record, const Json& object, std::string_view name)
            { ReadValue(object, name, record.*Member); },
            nullptr};
}

// The same with the value a missing or mistyped member reads as.
template <class Record, auto Member, auto Fallback> constexpr Field<Record> PlainOr(const char* key)
{
    return {key, [](const Record& record) { return ValueToJson(record.*Member); },
            [](Record& record, const Json& object, std::string_view name)
            { ReadValueOr(object, name, record.*Member, Fallback); },
            nullptr};
}

// A text that a file without the member leaves at the record's default
// (a game's "NEW", a lock's "0"), copied through `Set` (none: not copied).
template <class Record, auto Member, auto Set = nullptr>
constexpr Field<Record> TextIfPresent(const char* key)
{
    using Copy = void (*)(Record&, const Record&);
    Copy copy = nullptr;
    if constexpr (!std::is_null_pointer_v<decltype(Set)>)
        copy = [](Record& to, const Record& stored) { (to.*Set)(stored.*Member); };
    return {key, [](const Record& record) { return Json(record.*Member); },
            [](Record& record, const Json& object, std::string_view name)
            {
                if (Platform::JsonFind(object, name))
                    record.*Member = RecordJson::Text(object, name);
            },
            copy};
}

// An enumeration stored as its 32-bit number.
template <class Record, auto Member> constexpr Field<Record> Enum32(const char* key)
{
    return {key, [](const Record& record) { return Json(static_cast<std::int32_t>(record.*Member)); },
            [](Record& record, const Json& object, std::string_view name)
            {
                using Enum = std::remove_reference_t<decltype(record.*Member)>;
                record.*Member = static_cast<Enum>(RecordJson::Int32(object, name));
            },
            nullptr};
}

// A list of numbers read back at least `Size` long (missing places 0).
template <class Record, auto Member, std::size_t Size> constexpr Field<Record> PaddedList(const char* key)
{
    return {key, [](const Record& record) { return ValueToJson(record.*Member); },
            [](Record& record, const Json& object, std::string_view name)
            {
                auto& list = record.*Member;
                ReadValue(object, name, list);
                if (list.size() < Size)
                    list.resize(Size, 0);
            },
            nullptr};
}

// ---- walks --------------------------------------------------------------------

template <class Record> Json WriteAll(std::span<const Field<Record>> fields, const Record& record)
{
    Json out = Json::object();
    for (const auto& field : fields)
        out[field.key] = field.write(record);
    return out;
}

template <class Record>
void ReadAll(std::span<const Field<Record>> fields, Record& record, const Json& object)
{
    for (const auto& field : fields)
        field.read(record, object, field.key);
}

template <class Record> void CopyAll(std::span<const Field<Record>> fields, Record& to, const Record& stored)
{
    for (const auto& field : fields)
        if (field.copy)
            field.copy(to, stored);
}

// A shared record read through its table; nullptr for anything but an
// object.
template <class Record>
std::shared_ptr<Record> ReadShared(std::span<const Field<Record>> fields, const Json& object)
{
    if (!object.is_object())
        return nullptr;
    auto record = std::make_shared<Record>();
    ReadAll(fields, *record, object);
    return record;
}

// Whether `object` has the record's shape: it holds at least one member of
// the table, and each member of the table it holds is of the JSON kind the
// table writes for it (any number for a number; null reads as absent). A
// file that parses but fails this is damage, not a record of defaults.
template <class Record> bool HasShape(std::span<const Field<Record>> fields, const Json& object)
{
    if (!object.is_object())
        return false;
    static const Json kDefaults = WriteAll<Record>(fields, Record{});
    bool any = false;
    for (const auto& field : fields)
    {
        const Json* value = Platform::JsonFind(object, field.key);
        if (!value)
            continue;
        any = true;
        const Json* wanted = Platform::JsonFind(kDefaults, field.key);
        if (value->is_null() || !wanted || wanted->is_null())
            continue;
        if (wanted->is_number() ? !value->is_number() : wanted->type() != value->type())
            return false;
    }
    return any;
}

// A record's file text read back through Record::FromJson; nullptr when
// the text is not a JSON object of the record's shape.
template <class Record>
std::shared_ptr<Record> FromText(std::span<const Field<Record>> fields, std::string_view text)
{
    const auto json = Platform::TryParseJson(text);
    if (!json || !HasShape<Record>(fields, *json))
        return nullptr;
    return Record::FromJson(*json);
}

// A nested block (a plain struct inside a record) written and read through
// its own table: WriteBlock<Block, kFields> and ReadBlock<Block, kFields>
// are the block's JSON writer and reader.
template <class Block, const auto& Fields> Json WriteBlock(const Block& block)
{
    return WriteAll<Block>(Fields, block);
}

template <class Block, const auto& Fields> Block ReadBlock(const Json& object)
{
    Block block;
    ReadAll<Block>(Fields, block, object);
    return block;
}

// ---- copying through setters ------------------------------------------------

// Clears `original` while the setters run, so none of them writes the
// record through the store; restores it afterwards.
template <class Record> class QuietRecord
{
  public:
    explicit QuietRecord(Record& record) : m_Record(record), m_Original(record.original())
    {
        m_Record.SetOriginal(false);
    }
    ~QuietRecord() { m_Record.SetOriginal(m_Original); }
    QuietRecord(const QuietRecord&) = delete;
    QuietRecord& operator=(const QuietRecord&) = delete;

  private:
    Record& m_Record;
    bool m_Original;
};

// Copies the stored form of `from` (its JSON form read back, so memory-only
// fields are at their defaults) onto `to` through the table's setters, with
// `to` quiet; then `after(to, stored)` for what depends on several fields.
// A record's instantSave, which a setter may switch, stays as it was.
template <class Record, class After = std::nullptr_t>
void CopyStoredForm(std::span<const Field<Record>> fields, Record& to, const Record& from,
                    After after = nullptr)
{
    const auto stored = Record::FromJson(from.ToJson());
    if (!stored)
        return;
    bool instantSave = false;
    if constexpr (requires { to.instantSave(); })
        instantSave = to.instantSave();
    {
        QuietRecord<Record> quiet(to);
        CopyAll(fields, to, *stored);
        if constexpr (!std::is_null_pointer_v<After>)
            after(to, *stored);
    }
    if constexpr (requires { to.SetInstantSave(instantSave); })
        to.SetInstantSave(instantSave);
}

// Epoch milliseconds that a date can carry without overflowing its ticks
// (years 1 to 9999).
constexpr bool InDateRange(std::int64_t millis)
{
    return millis >= -62'135'596'800'000LL && millis <= 253'402'300'799'999LL;
}

} // namespace Sudoku::RecordFields
