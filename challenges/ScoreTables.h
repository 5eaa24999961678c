#pragma once
// The score tables of the match screen: Table (a generic list of rows made
// from a row template), its three row kinds and the head-to-head statistics
// panel (StatsController: a best-scores and a latest-results table).
//
// Table::InsertRow(values): row i (0-based) is instantiated from the
// template under the table, named "t_entry_<i>", coloured m_OddRowColor
// when i is even (the 1st, 3rd, ... row) else m_EvenRowColor, then given the
// values. Clear detaches every row from the table before destroying it
// (destruction is deferred to the end of the frame), so lookups by name and
// sibling indices see only live rows.
//
// Scores arrive as numbers or text; a row never throws on them: a value in
// the 32-bit range shows as it is, a larger 64-bit number in full, anything
// else (text that is not a number) logs a warning on the row's channel and
// shows "-".

#include "data/MenuRows.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "shell/widgets/BaseTableEntry.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sudoku
{

// A score value as decimal text: int32 / int64 / unsigned / integral
// floating values and decimal text. nullopt for anything else.
std::optional<std::string> ScoreText(const std::any& value);
// The same as a signed 64-bit number (for comparing sides).
std::optional<std::int64_t> ScoreValue(const std::any& value);

class Table : public Platform::Component
{
  public:
    void InsertRow(const std::vector<std::any>& values);
    void Clear() { ClearTable(); }
    // Test fill: m_NumEntries rows of m_TestData.
    void PopulateTable();

    const std::vector<Platform::Ref<Platform::GameObject>>& entries() const { return m_EntryList; }

    std::string m_TableEntryTemplate;
    std::vector<std::string> m_TestData;
    int m_NumEntries = 0;
    Platform::Color m_OddRowColor = Platform::Color::white();
    Platform::Color m_EvenRowColor = Platform::Color::white();
    int m_EntryCount = 0; // not used

  private:
    void ClearTable();
    std::vector<Platform::Ref<Platform::GameObject>> m_EntryList;
};

class ScoreTableEntry : public BaseTableEntry
{
  public:
    // 1 value (a BestScoresTableEntry, or a shared pointer to one), 4 values
    // (score, name, difficulty, date) or 5 (position first); else nothing.
    void SetData(const std::vector<std::any>& values) override;

    Platform::Ref<Platform::Text> m_PositionText, m_ScoreText, m_NameText, m_DiffText, m_DateText;
    Platform::Color m_PlayerWinColor = Platform::Color::black();
    Platform::Color m_OppWinColor = Platform::Color::black();

  private:
    void SetBest(const BestScoresTableEntry& row);
};

class ResultsTableEntry : public BaseTableEntry
{
  public:
    // Four values: player score, opponent score, difficulty, date.
    void SetData(const std::vector<std::any>& values) override;

    Platform::Ref<Platform::Text> m_PlayerScoreText, m_OppScoreText, m_DiffText, m_DateText;
    Platform::Color m_PlayerWinColor = Platform::Color::black();
    Platform::Color m_OppWinColor = Platform::Color::black();
};

class PracticeScoreTableEntry : public BaseTableEntry
{
  public:
    // Colours the image of the row's own object, looked up at each call.
    void SetColor(Platform::Color colour) override;
    // Three values: date text, difficulty text, score.
    void SetData(const std::vector<std::any>& values) override;

    Platform::Ref<Platform::Text> m_ScoreText, m_DiffText, m_DateText;
};

class StatsController : public Platform::Component
{
  public:
    using Sprite = std::shared_ptr<Platform::Sprite>;

    void SetLabels(const std::string& playerName, const std::string& opponentName);
    void SetAvatars(const Sprite& player, const Sprite& opponent);
    void AddScoreTableEntry(const std::shared_ptr<BestScoresTableEntry>& entry);
    void AddResultsTableEntry(const std::shared_ptr<LastestScoresTableEntry>& entry);
    void ClearStats();

    Platform::Ref<Table> m_ScoreTable;
    Platform::Ref<Table> m_ResultTable;
    Platform::Ref<Platform::Image> m_PlayerAvatar, m_OpponentAvatar;
    Platform::Ref<Platform::Text> m_PlayerName, m_OpponentName;
};

} // namespace Sudoku
