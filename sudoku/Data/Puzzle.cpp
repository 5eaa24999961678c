#include "sudoku/Data/Puzzle.h"

#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "sudoku/Data/RecordId.h"
#include "sudoku/PuzzleData.h"
#include "sudoku/PuzzleText.h"
#include "sudoku/libsud/Puzzle.h"

using Zel::Debugging::M;

namespace Sudoku::Data
{

namespace
{
// order^4, for the orders a record may claim; never more than the bytes at hand.
std::size_t CellCount(int order, std::size_t available)
{
    if (order < 0)
        order = -order;
    if (order > Puzzle::kOrder)
        return available;
    std::size_t count = static_cast<std::size_t>(order) * order * order * order;
    return count < available ? count : available;
}
} // namespace

std::uint64_t Puzzle::Hash(std::span<const std::uint8_t> bytes)
{
    return SudokuUtils::Hash(Platform::ByteView(bytes.data(), bytes.size()));
}

void Puzzle::SetData(std::optional<Bytes> data)
{
    m_Data = std::move(data);
    m_EmptyCells = 0;
    m_Hash = 0;
    if (!m_Data)
        return;
    for (std::uint8_t byte : *m_Data)
        if (byte & 0x80)
            ++m_EmptyCells;
    m_Hash = Hash(*m_Data);
}

Puzzle Puzzle::LoadFromPuzzleData(const PuzzleData& puzzle)
{
    // The same bytes as writing the signed cell text and reading it back,
    // without the text's one ambiguity (a "0" cell merging with the token
    // before it).
    Puzzle record;
    record.SetId(NewRecordId());
    record.SetDifficulty(puzzle.rating());
    record.SetOrder(puzzle.order());
    Bytes bytes(kNumGridCells);
    for (int i = 0; i < kNumGridCells; ++i)
        bytes[i] = static_cast<std::uint8_t>(puzzle(i / kDim, i % kDim) & 0xFF);
    record.SetData(std::move(bytes));
    return record;
}

Puzzle Puzzle::LoadFromLibsudPuzzle(const libsud::Puzzle& puzzle)
{
    Puzzle record;
    record.SetId(NewRecordId());
    record.SetDifficulty(0);
    record.SetOrder(kOrder);
    record.SetData(Bytes(puzzle.data.begin(), puzzle.data.end()));
    return record;
}

std::string Puzzle::DataToString(int order, std::span<const std::uint8_t> bytes)
{
    std::size_t count = CellCount(order, bytes.size());
    std::string text;
    text.reserve(4 * count);
    for (std::size_t i = 0; i < count; ++i)
        text += PuzzleText::FormatSigned(bytes[i]);
    return text;
}

std::optional<Puzzle::Bytes> Puzzle::DataFromString(int order, std::string_view text)
{
    if (order != kOrder)
        return std::nullopt;
    std::optional<std::vector<int>> tokens = PuzzleText::ParseSignedTokens(text);
    if (!tokens || tokens->size() > static_cast<std::size_t>(kNumGridCells))
        return std::nullopt;
    Bytes bytes(kNumGridCells, 0);
    for (std::size_t i = 0; i < tokens->size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((*tokens)[i] & 0xFF);
    return bytes;
}

std::optional<Puzzle> Puzzle::LoadFromJSON(std::string_view json)
{
    auto reject = [](const std::string& reason) -> std::optional<Puzzle>
    {
        M::LogError(kLogChannel, "LoadFromJSON: not a valid puzzle: " + reason);
        return std::nullopt;
    };

    std::optional<Platform::Json> value = Platform::TryParseJson(json);
    if (!value)
        return reject("invalid JSON");
    if (!value->is_object())
        return reject("not a JSON object");

    const int order = Platform::JsonGetInt(*value, "order");
    if (order != kOrder)
        return reject("order " + std::to_string(order) + " is not 3");
    const Platform::Json* data = Platform::JsonFind(*value, "data");
    if (!data || !data->is_string())
        return reject("no data text");

    std::string reason;
    std::optional<std::vector<int>> tokens =
        PuzzleText::ParseSignedTokens(data->get_ref<const std::string&>(), &reason);
    if (!tokens)
        return reject(reason);
    if (tokens->size() != static_cast<std::size_t>(kNumGridCells))
        return reject(std::to_string(tokens->size()) + " cells instead of 81");
    Bytes bytes(kNumGridCells);
    for (int i = 0; i < kNumGridCells; ++i)
    {
        int token = (*tokens)[i];
        if (!PuzzleText::IsPuzzleCellToken(token))
            return reject("cell " + std::to_string(i) + " holds " + std::to_string(token));
        bytes[i] = static_cast<std::uint8_t>(token & 0xFF);
    }

    Puzzle record;
    record.SetId(NewRecordId());
    record.SetDifficulty(Platform::JsonGetInt(*value, "difficulty"));
    record.SetOrder(order);
    record.SetData(std::move(bytes));
    return record;
}

Platform::Json Puzzle::ToExchangeJson(const Puzzle& puzzle)
{
    Platform::Json json = Platform::Json::object();
    json["difficulty"] = puzzle.difficulty();
    json["order"] = puzzle.order();
    json["emptyCells"] = puzzle.emptyCells();
    json["hash"] = puzzle.hash();
    json["data"] = puzzle.data() ? DataToString(puzzle.order(), *puzzle.data()) : std::string();
    return json;
}

std::string Puzzle::SaveToJSON(const Puzzle& puzzle)
{
    return Platform::ToJsonText(ToExchangeJson(puzzle));
}

Platform::Json Puzzle::ToRecordJson() const
{
    Platform::Json json = Platform::Json::object();
    json["m_Id"] = m_Id;
    json["m_Difficulty"] = m_Difficulty;
    json["m_Order"] = m_Order;
    Platform::Json bytes = Platform::Json::array();
    if (m_Data)
        for (std::uint8_t byte : *m_Data)
            bytes.push_back(static_cast<unsigned>(byte));
    json["m_Data"] = std::move(bytes);
    json["m_EmptyCells"] = m_EmptyCells;
    json["m_Hash"] = m_Hash;
    return json;
}

std::optional<Puzzle> Puzzle::FromRecordJson(const Platform::Json& json)
{
    if (!json.is_object())
    {
        M::LogError(kLogChannel, "puzzle record is not a JSON object");
        return std::nullopt;
    }
    Puzzle record;
    record.m_Id = Platform::JsonGetInt64(json, "m_Id");
    record.m_Difficulty = Platform::JsonGetInt(json, "m_Difficulty");
    record.m_Order = Platform::JsonGetInt(json, "m_Order");
    Bytes bytes;
    if (const Platform::Json* data = Platform::JsonFind(json, "m_Data"); data && !data->is_null())
    {
        if (!data->is_array())
        {
            M::LogError(kLogChannel,
                        "puzzle record " + std::to_string(record.m_Id) + ": m_Data is not a list");
            return std::nullopt;
        }
        bytes.reserve(data->size());
        for (const Platform::Json& element : *data)
        {
            std::optional<int> byte;
            if (element.is_number_unsigned())
            {
                if (element.get<std::uint64_t>() <= 255)
                    byte = static_cast<int>(element.get<std::uint64_t>());
            }
            else if (element.is_number_integer())
            {
                std::int64_t v = element.get<std::int64_t>();
                if (v >= -128 && v <= 255)
                    byte = static_cast<int>(v);
            }
            if (!byte)
            {
                M::LogError(kLogChannel, "puzzle record " + std::to_string(record.m_Id) +
                                             ": m_Data holds a value that is not a byte");
                return std::nullopt;
            }
            bytes.push_back(static_cast<std::uint8_t>(*byte & 0xFF));
        }
    }
    record.m_Data = std::move(bytes);
    record.m_EmptyCells = Platform::JsonGetInt(json, "m_EmptyCells");
    record.m_Hash = Platform::JsonGetUInt64(json, "m_Hash");
    return record;
}

} // namespace Sudoku::Data
