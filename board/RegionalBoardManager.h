#pragma once
// The regional variants of the board: the same 40 squares under names that
// differ by region. The manager chooses a variant once per install, from the
// device's region and language (with consent; the default board without),
// stores the choice in the preference store, and reads the chosen variant's
// table of squares. The board strip takes its tile names from that table and
// the app names its eight championships and four daily challenges after
// squares of the same table.
//
// Resources:
//   "RegionalBoards/Theme000/RegionalBoardCodes"  the codes table: a header
//       line, then "region,language,board,city,localization" per line
//       (language upper case, empty for any language)
//   "RegionalBoards/defs/" + board               the board's squares (JSON:
//       "m_Purchased", "m_BoardTiles" [{"m_Name", "m_NameFormattedForUi",
//       "m_Id", "m_Type" by name, "m_PropertyCardId"}])
//
// A table that is missing, unreadable or shorter than 40 squares is refused
// when it is loaded (logged); the default board's table answers instead.
// Log channel "RegionalBoardManager". Main thread only.

#include "board/IRegionalBoardManager.h"
#include "data/SudokuUtilsPlayer.h"
#include "platform/services/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sudoku
{

// The kinds of square of a regional table (the board itself uses ETileType).
enum class BoardTileType : std::int32_t
{
    Go = 0,
    FreeParking = 1,
    InJail = 2,
    VisitingJail = 3,
    Property = 4,
    Tax = 5,
    CommunityChest = 6,
    Chance = 7,
    GoToJail = 8,
    SuperTax = 9
};

std::string_view ToString(BoardTileType type);
std::optional<BoardTileType> ParseBoardTileType(std::string_view name);

// One square of a regional board.
struct BoardTileDefinition
{
    // As printed on the tile; "\n" (backslash, n) where the tile breaks the line.
    std::string m_Name;
    // As shown in lists (championship and daily-challenge names).
    std::string m_NameFormattedForUi;
    std::int32_t m_Id = 0;
    BoardTileType m_Type = BoardTileType::Property;
    std::int32_t m_PropertyCardId = 0;

    const std::string& Name() const { return m_Name; }
    const std::string& NameFormattedForUi() const { return m_NameFormattedForUi; }
    std::int32_t Id() const { return m_Id; }
    BoardTileType Type() const { return m_Type; }
    std::int32_t PropertyCardId() const { return m_PropertyCardId; }

    // The name without its "</size>" and "<size=d.d>" tags.
    static std::string SanitizeString(std::string_view name);
};

// The squares of one regional board; index i is square i, Go first.
struct BoardTileDefinitions
{
    static constexpr std::size_t kMinSquares = 40;

    bool m_Purchased = false; // carried, not read
    std::vector<BoardTileDefinition> m_BoardTiles;

    const std::vector<BoardTileDefinition>& BoardTiles() const { return m_BoardTiles; }

    // The table, or the first reason it is refused (not an object, a square
    // without its fields or with an unknown type, fewer than kMinSquares).
    static std::optional<BoardTileDefinitions> FromJson(const Platform::Json& json, std::string& reason);

    // Look-ups kept with the table (the app does not call them).
    const BoardTileDefinition* GetBoardTileDefinitionByPropertyCardId(std::int32_t cardId) const;
    std::vector<const BoardTileDefinition*> GetTitleDeedCardsByType(BoardTileType type) const;
    std::vector<std::int32_t> GetTitleDeedIdsByType(BoardTileType type) const;
    std::int32_t GetBoardTileIdByPropertyCardId(std::int32_t cardId) const;
    std::vector<std::int32_t>
    GetBoardTileIdsFromPropertyCardIds(const std::vector<std::int32_t>& cardIds) const;
    const BoardTileDefinition* GetBoardTileDefinitionById(std::int32_t id) const;
};

class RegionalBoardManager final : public IRegionalBoardManager, public IRegionalBoards
{
  public:
    static constexpr const char* kLogChannel = "RegionalBoardManager";
    static constexpr const char* kChosenRegionalBoardKey = "ChosenRegionalBoard";
    static constexpr const char* kTheme = "000";
    static constexpr const char* kCodesPath = "RegionalBoards/Theme";
    static constexpr const char* kCodesName = "/RegionalBoardCodes";
    static constexpr const char* kDefsPath = "RegionalBoards/defs/";
    // The squares the championships (BROWN to DARK_BLUE) and the daily
    // challenges are named after.
    static constexpr int kChampSquares[8] = {3, 9, 14, 19, 24, 29, 34, 39};
    static constexpr int kChallengeSquares[4] = {5, 15, 25, 35};

    struct RegionalBoardEntry
    {
        std::string Region;
        std::string Language;
        std::string Board;
        std::string City;         // carried, not read
        std::string Localization; // carried, not read; carriage returns removed
    };

    // ---- IRegionalBoardManager ----
    // Chooses and stores the board once (a stored choice stays for good);
    // sets LastBoard. A stored board whose table is refused is kept in the
    // store, and this run uses the default board.
    void Init(bool hasGDPRConsent) override;
    const std::string& lastBoard() const override { return m_LastBoard; }

    // ---- IRegionalBoards ----
    std::string LastBoard() override { return m_LastBoard; }
    std::vector<std::string> GetChampNames(const std::string& boardName) override;
    std::vector<std::string> GetChallengeNames(const std::string& boardName) override;

    static void SaveBoard(const std::string& regionalBoard, const std::string& theme = kTheme);
    // The board for a device region and upper-case language: the stored one,
    // else the last matching row of the codes table, else the default.
    static std::string GetBoard(const std::string& region, const std::string& lang,
                                const std::string& theme = kTheme);
    // The rows of a codes table text (header skipped, malformed lines logged).
    static std::vector<RegionalBoardEntry> ParseBoardEntries(std::string_view text);
    static std::vector<RegionalBoardEntry> GetBoardEntries(const std::string& theme = kTheme);

    // The board's table; the default board's when that one is refused; an
    // empty table when the default is refused too.
    static BoardTileDefinitions GetTileDefinitions(const std::string& boardName);
    // The board's table, or none (logged) when it is missing or refused.
    static std::optional<BoardTileDefinitions> LoadTileDefinitions(const std::string& boardName);

  private:
    std::string m_LastBoard = kDefaultBoard;
};

} // namespace Sudoku
