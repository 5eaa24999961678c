/*
 * Picks the regional board for this device and loads the table of squares belonging to it. Init
 * uses the stored name if there is one; otherwise it matches region and language against a
 * comma-separated list and stores the result. Tables are read from resources on each request and
 * are either accepted whole or refused with a logged reason, in which case the default board's
 * table takes over. The name getters build on that and read fixed positions of the table.
 */
#include "board/RegionalBoardManager.h"

#include "foundation/M.h"
#include "platform/services/Device.h"
#include "platform/services/Json.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>
#include <utility>

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{
// The position in this list is the numeric value of the BoardTileType, in both directions.
// Reordering the names or the enum alone would change the type of loaded squares.
constexpr std::array<std::string_view, 10> kTypeNames = {
    "Go",  "FreeParking",    "InJail", "VisitingJail", "Property",
    "Tax", "CommunityChest", "Chance", "GoToJail",     "SuperTax"};

// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Empty parts are kept, so "a,,b" gives three parts and an empty text gives one. ParseBoardEntries
// relies on this to count columns.
std::vector<std::string> Split(std::string_view text, char sep)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t at = text.find(sep, start);
        parts.emplace_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// Squares are positions in the table, not m_Id values. A position outside it, including a negative
// one that turns huge in the cast, yields an empty name, so the result keeps count entries.
std::vector<std::string> NamesAt(const BoardTileDefinitions& defs, const int* squares, std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto at = static_cast<std::size_t>(squares[i]);
        names.push_back(at < defs.m_BoardTiles.size() ? defs.m_BoardTiles[at].m_NameFormattedForUi : "");
    }
    return names;
}
} // namespace

std::string_view ToString(BoardTileType type)
{
    const auto i = static_cast<std::size_t>(type);
    return i < kTypeNames.size() ? kTypeNames[i] : std::string_view("Unknown");
}

// The match is exact and case-sensitive; FromJson refuses the table when a name is not found.
std::optional<BoardTileType> ParseBoardTileType(std::string_view name)
{
    for (std::size_t i = 0; i < kTypeNames.size(); ++i)
        if (kTypeNames[i] == name)
            return static_cast<BoardTileType>(i);
    return std::nullopt;
}

// Removes opening size tags of the form digit, dot, digit, such as 1.5, and every closing size
// tag. Other markup stays in the name.
std::string BoardTileDefinition::SanitizeString(std::string_view name)
{
    // Static, so the pattern is compiled once and not for each name.
    static const std::regex kSizeTag(R"(<size=\d\.\d>)");
    std::string out = std::regex_replace(std::string(name), kSizeTag, "");
    // Each pass removes the 7 characters of one closing tag, so the loop ends when none is left.
    for (std::size_t at; (at = out.find("</size>")) != std::string::npos;)
        out.erase(at, 7);
    return out;
}

// ---- the table ----

std::optional<BoardTileDefinitions> BoardTileDefinitions::FromJson(const Platform::Json& json,
                                                                   std::string& reason)
{
    if (!json.is_object() || !json.contains("m_BoardTiles") || !json["m_BoardTiles"].is_array())
    {
        reason = "not a table of squares";
        return std::nullopt;
    }
    BoardTileDefinitions defs;
    // Optional: a missing or non-boolean value leaves the default, unlike the fields of a square,
    // which are required.
    if (auto it = json.find("m_Purchased"); it != json.end() && it->is_boolean())
        defs.m_Purchased = it->get<bool>();
    std::size_t index = 0;
    for (const Platform::Json& square : json["m_BoardTiles"])
    {
        // Numbered from 0, so the first square is reported as "square 0".
        const std::string at = "square " + std::to_string(index++);
        if (!square.is_object())
        {
            reason = at + " is not an object";
            return std::nullopt;
        }
        auto text = [&](const char* key) -> std::optional<std::string>
        {
            auto it = square.find(key);
            if (it == square.end() || !it->is_string())
                return std::nullopt;
            return it->get<std::string>();
        };
        // Read as 64 bits first, so a value such as 3000000000 is refused instead of wrapping into
        // a wrong id.
        auto number = [&](const char* key) -> std::optional<std::int32_t>
        {
            auto it = square.find(key);
            if (it == square.end() || !it->is_number_integer())
                return std::nullopt;
            const auto v = it->get<std::int64_t>();
            if (v < INT32_MIN || v > INT32_MAX)
                return std::nullopt;
            return static_cast<std::int32_t>(v);
        };
        BoardTileDefinition def;
        auto name = text("m_Name");
        auto formatted = text("m_NameFormattedForUi");
        auto id = number("m_Id");
        auto card = number("m_PropertyCardId");
        auto typeName = text("m_Type");
        auto type = typeName ? ParseBoardTileType(*typeName) : std::nullopt;
        // One bad square refuses the whole table. Skipping it would shift the squares after it,
        // and NamesAt finds squares by position.
        if (!name || !formatted || !id || !card || !type)
        {
            reason = at + " lacks a field or has an unknown type";
            return std::nullopt;
        }
        def.m_Name = std::move(*name);
        def.m_NameFormattedForUi = std::move(*formatted);
        def.m_Id = *id;
        def.m_PropertyCardId = *card;
        def.m_Type = *type;
        defs.m_BoardTiles.push_back(std::move(def));
    }
    // Checked after the loop, so a faulty square is reported before a short table.
    if (defs.m_BoardTiles.size() < kMinSquares)
    {
        reason = "a table must hold at least 40 squares, this one holds " +
                 std::to_string(defs.m_BoardTiles.size());
        return std::nullopt;
    }
    return defs;
}

// The first match wins if several squares share a card id. The pointer refers into m_BoardTiles,
// so it is valid only while this table lives and its list is unchanged.
const BoardTileDefinition*
BoardTileDefinitions::GetBoardTileDefinitionByPropertyCardId(std::int32_t cardId) const
{
    for (const auto& d : m_BoardTiles)
        if (d.m_PropertyCardId == cardId)
            return &d;
    return nullptr;
}

// Results follow table order and point into this table, so do not call it on a temporary and keep
// the pointers.
std::vector<const BoardTileDefinition*>
BoardTileDefinitions::GetTitleDeedCardsByType(BoardTileType type) const
{
    std::vector<const BoardTileDefinition*> out;
    for (const auto& d : m_BoardTiles)
        if (d.m_Type == type)
            out.push_back(&d);
    return out;
}

std::vector<std::int32_t> BoardTileDefinitions::GetTitleDeedIdsByType(BoardTileType type) const
{
    std::vector<std::int32_t> out;
    for (const auto* d : GetTitleDeedCardsByType(type))
        out.push_back(d->m_Id);
    return out;
}

// Returns -1 when no square has the card, so callers must test for it before using the result as
// an id.
std::int32_t BoardTileDefinitions::GetBoardTileIdByPropertyCardId(std::int32_t cardId) const
{
    const auto* d = GetBoardTileDefinitionByPropertyCardId(cardId);
    return d ? d->m_Id : -1;
}

// Cards without a square are skipped, so the result may be shorter than the input and its
// positions need not line up with cardIds. Order and repeated cards are kept.
std::vector<std::int32_t>
BoardTileDefinitions::GetBoardTileIdsFromPropertyCardIds(const std::vector<std::int32_t>& cardIds) const
{
    std::vector<std::int32_t> out;
    for (std::int32_t card : cardIds)
        if (const auto* d = GetBoardTileDefinitionByPropertyCardId(card))
            out.push_back(d->m_Id);
    return out;
}

const BoardTileDefinition* BoardTileDefinitions::GetBoardTileDefinitionById(std::int32_t id) const
{
    for (const auto& d : m_BoardTiles)
        if (d.m_Id == id)
            return &d;
    return nullptr;
}

// ---- the choice ----

void RegionalBoardManager::Init(bool hasGDPRConsent)
{
    const std::string key = std::string(kChosenRegionalBoardKey) + kTheme;
    // A stored name wins over region, language and consent.
    std::string board = Platform::Prefs::GetString(key);
    if (board.empty())
    {
        // Region and language are read only with consent. Language is put in upper case because
        // the list is compared exactly.
        board = hasGDPRConsent ? GetBoard(Platform::Device::RegionCode(),
                                          Upper(Platform::Device::LanguageCode()), kTheme)
                               : std::string(kDefaultBoard);
        // Saved before the table is tried, so the next start finds this name and does not choose
        // again.
        SaveBoard(board, kTheme);
    }
    // A stored name may have no usable table, so it is tested by loading it. The default board is
    // not tested here.
    if (board != kDefaultBoard && !LoadTileDefinitions(board))
    {
        M::LogWarning(kLogChannel,
                      "Regional board " + board + " cannot be used: using the default board instead.");
        // Only the name used in this session changes; the stored one stays and is tried again at
        // the next Init.
        board = kDefaultBoard;
    }
    m_LastBoard = board;
}

void RegionalBoardManager::SaveBoard(const std::string& regionalBoard, const std::string& theme)
{
    M::Log(kLogChannel, "Saving regional board name as: " + regionalBoard);
    Platform::Prefs::SetString(std::string(kChosenRegionalBoardKey) + theme, regionalBoard);
    Platform::Prefs::Save();
}

// Only reads: storing the result is left to the caller. The stored check also covers callers other
// than Init, which gets here only when nothing is stored.
std::string RegionalBoardManager::GetBoard(const std::string& region, const std::string& lang,
                                           const std::string& theme)
{
    M::Log(kLogChannel, "Getting regional board name for region " + region + " and language " + lang +
                            " and theme " + theme);
    const std::string stored = Platform::Prefs::GetString(std::string(kChosenRegionalBoardKey) + theme);
    if (!stored.empty())
    {
        M::Log(kLogChannel, "Regional board name already set to: " + stored);
        return stored;
    }
    std::string board;
    // There is no early exit, so the last matching row wins. With a row for any language giving A
    // and then one for FR giving B, FR gets B and EN gets A; in the opposite order both get A.
    for (const RegionalBoardEntry& row : GetBoardEntries(theme))
        if (row.Region == region && (row.Language.empty() || row.Language == lang))
            board = row.Board;
    if (board.empty())
    {
        M::LogWarning(kLogChannel,
                      "No regional board for code " + region + " was found. Using default board instead.");
        return kDefaultBoard;
    }
    return board;
}

std::vector<RegionalBoardManager::RegionalBoardEntry>
RegionalBoardManager::ParseBoardEntries(std::string_view text)
{
    std::vector<RegionalBoardEntry> rows;
    const std::vector<std::string> lines = Split(text, '\n');
    for (std::size_t n = 1; n < lines.size(); ++n)
    {
        std::vector<std::string> values = Split(lines[n], ',');
        // Quoting is not supported, so a comma inside a field makes the row invalid. The empty
        // piece after a final line break has one value and is skipped with a warning too.
        if (values.size() != 5)
        {
            M::LogWarning(kLogChannel, "Invalid values length at line " + std::to_string(n));
            continue;
        }
        RegionalBoardEntry row{std::move(values[0]), std::move(values[1]), std::move(values[2]),
                               std::move(values[3]), std::move(values[4])};
        // Text with CR LF line ends keeps the CR after the split at LF, and it would otherwise
        // become part of the value.
        std::erase(row.Localization, '\r');
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<RegionalBoardManager::RegionalBoardEntry>
RegionalBoardManager::GetBoardEntries(const std::string& theme)
{
    const std::string path = std::string(kCodesPath) + theme + kCodesName;
    const auto text = Platform::Resources::LoadText(path);
    if (!text)
    {
        M::LogWarning(kLogChannel, "No regional board codes at " + path);
        // An empty list makes GetBoard fall through to the default board.
        return {};
    }
    return ParseBoardEntries(*text);
}

// ---- the tables ----

std::optional<BoardTileDefinitions> RegionalBoardManager::LoadTileDefinitions(const std::string& boardName)
{
    const std::string path = kDefsPath + boardName;
    const auto json = Platform::Resources::LoadJson(path);
    if (!json)
    {
        M::LogWarning(kLogChannel, "No regional board table " + path);
        return std::nullopt;
    }
    std::string reason;
    auto defs = BoardTileDefinitions::FromJson(*json, reason);
    if (!defs)
        M::LogWarning(kLogChannel, "Regional board table " + path + " refused: " + reason);
    return defs;
}

// May return a table of another board than the one asked for, or an empty one if the default fails
// too, so callers check m_BoardTiles before use.
BoardTileDefinitions RegionalBoardManager::GetTileDefinitions(const std::string& boardName)
{
    // The move avoids copying the list, since returning the optional's content would otherwise
    // copy it.
    if (auto defs = LoadTileDefinitions(boardName))
        return std::move(*defs);
    // When the default itself was asked for it has just failed, so it is not loaded a second time.
    if (boardName != kDefaultBoard)
    {
        M::LogWarning(kLogChannel, "Using the default board's table instead of " + boardName);
        if (auto defs = LoadTileDefinitions(kDefaultBoard))
            return std::move(*defs);
    }
    return {};
}

std::vector<std::string> RegionalBoardManager::GetChampNames(const std::string& boardName)
{
    const BoardTileDefinitions defs = GetTileDefinitions(boardName);
    // An empty result means that no table could be loaded; otherwise there is one entry for each
    // listed square, possibly an empty name.
    if (defs.m_BoardTiles.empty())
        return {};
    return NamesAt(defs, kChampSquares, std::size(kChampSquares));
}

std::vector<std::string> RegionalBoardManager::GetChallengeNames(const std::string& boardName)
{
    const BoardTileDefinitions defs = GetTileDefinitions(boardName);
    if (defs.m_BoardTiles.empty())
        return {};
    // Names come in the order of kChallengeSquares, so an index into the result is an index into
    // that list.
    return NamesAt(defs, kChallengeSquares, std::size(kChallengeSquares));
}

} // namespace Sudoku
