/*
 * Turns loosely typed values into table rows and fills the head-to-head statistics panel.
 * StatsController packs an entry into a vector of std::any, Table::InsertRow instantiates a row
 * and passes the vector on, and the row's SetData picks its layout by the number of values.
 * ScoreValue is the one place where a score of unknown type becomes a number; ScoreText and the
 * row code build on it both for display and for finding the winner.
 */
#include "challenges/ScoreTables.h"

#include "data/User.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "platform/core/Engine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
// The whole text must be one decimal integer that fits 64 bits. "-5" gives -5, while "12a", " 12",
// "+12", "1.5" and an empty text give nullopt, as does a number that overflows.
std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// The channel names the row kind in the log, so a bad score can be traced to its table.
std::string ShownScore(const std::any& value, std::string_view channel)
{
    if (auto text = ScoreText(value))
        return *text;
    M::LogWarning(channel, "Score is not a number; shown as \"-\"");
    return "-";
}

// Text is tried before numbers so that names and dates pass through unchanged; ScoreText alone
// would refuse them. A number becomes decimal text, and a null character pointer or an unknown
// type becomes an empty string.
std::string TextOf(const std::any& value)
{
    if (const auto* s = std::any_cast<std::string>(&value))
        return *s;
    if (const auto* c = std::any_cast<const char*>(&value))
        return *c ? *c : "";
    if (auto text = ScoreText(value))
        return *text;
    return {};
}

// A row may lack some of its labels; a null label is skipped, so callers need no check of their
// own.
void Write(Text* label, std::string text)
{
    if (label)
        label->SetText(std::move(text));
}

void Paint(Text* label, Color colour)
{
    if (label)
        label->SetColor(colour);
}
} // namespace

// std::any_cast matches the exact stored type and converts nothing, so the types are tried one by
// one. A type not listed here, such as bool or short, ends in nullopt.
std::optional<std::int64_t> ScoreValue(const std::any& value)
{
    if (const auto* v = std::any_cast<std::int32_t>(&value))
        return *v;
    if (const auto* v = std::any_cast<std::int64_t>(&value))
        return *v;
    if (const auto* v = std::any_cast<std::uint32_t>(&value))
        return *v;
    // A value above the signed maximum gives nullopt, since the cast would otherwise turn it into
    // a negative score.
    if (const auto* v = std::any_cast<std::uint64_t>(&value))
        return *v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::optional<std::int64_t>(static_cast<std::int64_t>(*v))
                   : std::nullopt;
    auto fromFloating = [](double d) -> std::optional<std::int64_t>
    {
        // Converting a double outside the 64-bit range is undefined behaviour in C++, so the bound
        // lies a little under 2^63, about 9.22e18. 3.0 passes as 3, while 3.5, NaN and the
        // infinities are refused.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    };
    if (const auto* v = std::any_cast<double>(&value))
        return fromFloating(*v);
    if (const auto* v = std::any_cast<float>(&value))
        return fromFloating(*v);
    if (const auto* v = std::any_cast<std::string>(&value))
        return ParseInteger(*v);
    // The null check comes first because building a string_view from a null pointer is undefined.
    if (const auto* v = std::any_cast<const char*>(&value))
        return *v ? ParseInteger(*v) : std::nullopt;
    return std::nullopt;
}

// Going through the number also normalises text: "007" comes out as "7".
std::optional<std::string> ScoreText(const std::any& value)
{
    if (auto v = ScoreValue(value))
        return std::to_string(*v);
    return std::nullopt;
}

// ---- Table ----

void Table::InsertRow(const std::vector<std::any>& values)
{
    // The index is taken before the row is added, so it is both the row's name suffix and the
    // source of its stripe colour. A failed instantiation adds nothing and leaves the numbering
    // without a gap.
    const std::size_t i = m_EntryList.size();
    GameObject* row = Engine::Current().Instantiate(m_TableEntryTemplate, gameObject());
    if (!row)
    {
        M::LogWarning("Table", "No row template \"" + m_TableEntryTemplate + "\"");
        return;
    }
    row->SetName("t_entry_" + std::to_string(i));
    auto* entry = row->GetComponent<BaseTableEntry>();
    if (entry)
    {
        entry->SetColor(i % 2 == 0 ? m_OddRowColor : m_EvenRowColor);
        entry->SetData(values);
    }
    // A row without a BaseTableEntry component is listed too, so that ClearTable still removes it.
    m_EntryList.emplace_back(row);
}

void Table::PopulateTable()
{
    // Each std::any here holds a std::string, so a row's SetData sees the test data as text.
    std::vector<std::any> values(m_TestData.begin(), m_TestData.end());
    for (int i = 0; i < m_NumEntries; ++i)
        InsertRow(values);
}

void Table::ClearTable()
{
    // A reference that no longer yields an object is skipped, and the list is emptied after the
    // loop.
    for (auto& ref : m_EntryList)
        if (GameObject* row = ref.get())
        {
            row->SetActive(false);
            row->SetParent(nullptr, false);
            Destroy(row);
        }
    m_EntryList.clear();
}

// ---- rows ----

void ScoreTableEntry::SetBest(const BestScoresTableEntry& row)
{
    // One side is shown per row, with its own score, colour and name. At 120 to 90 that is the
    // player; at equal scores the else branch shows the opponent's side. A missing user gives an
    // empty name to shorten.
    if (row.playerScore > row.opponentScore)
    {
        Write(m_ScoreText.get(), std::to_string(row.playerScore));
        Paint(m_ScoreText.get(), m_PlayerWinColor);
        Write(m_NameText.get(), SudokuUtils::GetPlayerShortName(row.player ? row.player->displayName() : ""));
    }
    else
    {
        Write(m_ScoreText.get(), std::to_string(row.opponentScore));
        Paint(m_ScoreText.get(), m_OppWinColor);
        Write(m_NameText.get(),
              SudokuUtils::GetPlayerShortName(row.opponent ? row.opponent->displayName() : ""));
    }
    Write(m_DiffText.get(), Global::GetDifficultyName(row.difficulty, true));
    Write(m_DateText.get(), SudokuUtils::PrettifyDateTime(row.date));
}

void ScoreTableEntry::SetData(const std::vector<std::any>& values)
{
    // The number of values is the layout's only marker, so a caller must pass exactly 1, 4 or 5.
    // With one value of another type, or a null shared pointer, the labels keep what they had.
    switch (values.size())
    {
    case 1:
        if (const auto* row = std::any_cast<BestScoresTableEntry>(&values[0]))
            SetBest(*row);
        else if (const auto* ptr = std::any_cast<std::shared_ptr<BestScoresTableEntry>>(&values[0]);
                 ptr && *ptr)
            SetBest(**ptr);
        break;
    case 4:
        Write(m_ScoreText.get(), ShownScore(values[0], "ScoreTableEntry"));
        Write(m_NameText.get(), TextOf(values[1]));
        Write(m_DiffText.get(), TextOf(values[2]));
        Write(m_DateText.get(), TextOf(values[3]));
        break;
    case 5:
        Write(m_PositionText.get(), ShownScore(values[0], "ScoreTableEntry"));
        Write(m_ScoreText.get(), ShownScore(values[1], "ScoreTableEntry"));
        Write(m_NameText.get(), TextOf(values[2]));
        Write(m_DiffText.get(), TextOf(values[3]));
        Write(m_DateText.get(), TextOf(values[4]));
        break;
    default:
        break;
    }
}

void ResultsTableEntry::SetData(const std::vector<std::any>& values)
{
    if (values.size() != 4)
        return;
    Write(m_PlayerScoreText.get(), ShownScore(values[0], "ResultsTableEntry"));
    Write(m_OppScoreText.get(), ShownScore(values[1], "ResultsTableEntry"));
    Write(m_DiffText.get(), TextOf(values[2]));
    Write(m_DateText.get(), TextOf(values[3]));
    // Both scores go back to black first, so a row filled a second time loses its old winner
    // colour. A tie, or a score that is not a number, leaves both black.
    Paint(m_PlayerScoreText.get(), Color::black());
    Paint(m_OppScoreText.get(), Color::black());
    const auto player = ScoreValue(values[0]);
    const auto opponent = ScoreValue(values[1]);
    if (!player || !opponent)
        return;
    if (*player > *opponent)
        Paint(m_PlayerScoreText.get(), m_PlayerWinColor);
    else if (*opponent > *player)
        Paint(m_OppScoreText.get(), m_OppWinColor);
}

void PracticeScoreTableEntry::SetColor(Color colour)
{
    if (auto* image = gameObject()->GetComponent<Image>())
        image->SetColor(colour);
}

// The score comes last here, whereas the four-value layout of ScoreTableEntry starts with it.
void PracticeScoreTableEntry::SetData(const std::vector<std::any>& values)
{
    if (values.size() != 3)
        return;
    Write(m_DateText.get(), TextOf(values[0]));
    Write(m_DiffText.get(), TextOf(values[1]));
    Write(m_ScoreText.get(), ShownScore(values[2], "PracticeScoreTableEntry"));
}

// ---- StatsController ----

void StatsController::SetLabels(const std::string& playerName, const std::string& opponentName)
{
    // It is all or nothing: one missing name or label leaves both labels as they were.
    if (playerName.empty() || opponentName.empty() || !m_PlayerName || !m_OpponentName)
    {
        M::LogWarning("StatsController", "Missing info!");
        return;
    }
    SudokuUtils::SetPlayerLabel(playerName, m_PlayerName.get());
    SudokuUtils::SetPlayerLabel(opponentName, m_OpponentName.get());
}

void StatsController::SetAvatars(const Sprite& player, const Sprite& opponent)
{
    if (m_PlayerAvatar)
        m_PlayerAvatar->SetSprite(player);
    if (m_OpponentAvatar)
        m_OpponentAvatar->SetSprite(opponent);
}

void StatsController::AddScoreTableEntry(const std::shared_ptr<BestScoresTableEntry>& entry)
{
    // The std::any holds a copy of the entry, so later changes to the shared object do not reach
    // the row. A single value selects the SetBest path in ScoreTableEntry::SetData.
    if (entry && m_ScoreTable)
        m_ScoreTable->InsertRow({std::any(*entry)});
}

void StatsController::AddResultsTableEntry(const std::shared_ptr<LastestScoresTableEntry>& entry)
{
    if (!entry || !m_ResultTable)
        return;
    // The order must match ResultsTableEntry::SetData. The scores travel as text, and ScoreValue
    // parses them back there to compare the two sides.
    m_ResultTable->InsertRow({std::any(std::to_string(entry->playerScore)),
                              std::any(std::to_string(entry->opponentScore)),
                              std::any(Global::GetDifficultyName(entry->difficulty, true)),
                              std::any(SudokuUtils::PrettifyDateTime(entry->date))});
}

void StatsController::ClearStats()
{
    if (m_ScoreTable)
        m_ScoreTable->Clear();
    if (m_ResultTable)
        m_ResultTable->Clear();
}

} // namespace Sudoku
