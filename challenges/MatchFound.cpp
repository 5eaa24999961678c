/*
 * Fills the match-found panel from a match and animates a bar split between the player and the
 * opponent. Setup derives everything it shows from the match's puzzle and its local game's hint
 * list, so both must be in place before it is called. The bar is driven from the summary:
 * UpdateMatches writes the total, then SetValue sets the targets, and Update grows both sides
 * frame by frame until Settle ends the run. The bar takes its total from label text, not from an
 * argument, so that text must be current before SetValue runs.
 */
#include "challenges/MatchFound.h"

#include "data/Challenge.h"
#include "data/Game.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "platform/core/Engine.h"
#include "platform/services/Unicode.h"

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
// A match's hint setting as the player reads it.
std::string OnOff(bool on)
{
    return Strings::ToUpper(SudokuUtils::GetLocalization(on ? "Match/Text/On" : "Match/Text/Off"));
}
} // namespace

// ---- MatchFoundController ----

bool MatchFoundController::HasHint(const std::shared_ptr<Challenge>& challenge, Data::Hint::EHintType type)
{
    // A null match, a match without a local game and a game without a hint list all count as "no
    // hint", so Setup can ask without checking first.
    if (!challenge)
        return false;
    const std::shared_ptr<Game> game = challenge->game();
    if (!game || !game->gameHints())
        return false;
    for (const Data::Hint& hint : *game->gameHints())
        if (hint.IsType(type))
            return true;
    return false;
}

void MatchFoundController::Setup(const std::shared_ptr<Challenge>& challenge)
{
    // Emptied first, because a second Setup would otherwise append the same images again and shift
    // the indices used below.
    m_CounterList.clear();
    // Children without an Image are skipped, so an index in the list counts images, not children.
    if (m_Counters)
        for (std::size_t i = 0; i < m_Counters->childCount(); ++i)
            if (auto* image = m_Counters->GetChild(i)->GetComponent<Image>())
                m_CounterList.emplace_back(image);

    const std::shared_ptr<Data::Puzzle> puzzle = challenge ? challenge->puzzle() : nullptr;
    if (!puzzle)
        M::LogWarning("MatchFoundController", "Match without its puzzle; nothing to show");
    // With -1, no index passes the i <= current test below, so every counter gets the disabled
    // sprite.
    m_CurrentCounter = puzzle ? puzzle->difficulty() : -1;
    if (m_Label)
        m_Label->SetText(puzzle ? Global::GetDifficultyName(m_CurrentCounter, true) : std::string());

    const bool autoNotes = HasHint(challenge, Data::Hint::EHintType::AutoNotes);
    const bool secondChance = HasHint(challenge, Data::Hint::EHintType::SecondChance);
    if (m_AutonotesLabel)
        m_AutonotesLabel->SetText(OnOff(autoNotes));
    if (m_SecondChanceLabel)
        m_SecondChanceLabel->SetText(OnOff(secondChance));
    auto pair = [](GameObject* on, GameObject* off, bool value)
    {
        if (on)
            on->SetActive(value);
        if (off)
            off->SetActive(!value);
    };
    pair(m_AutonotesOn.get(), m_AutonotesOff.get(), autoNotes);
    pair(m_SecondChanceOn.get(), m_SecondChanceOff.get(), secondChance);

    // Indices start at 0, so a difficulty of 2 lights three counters: 0, 1 and 2.
    for (int i = 0; i < static_cast<int>(m_CounterList.size()); ++i)
        if (Image* image = m_CounterList[static_cast<std::size_t>(i)].get())
            image->SetSprite(i <= m_CurrentCounter ? m_EnabledCounter : m_DisabledCounter);
}

// ---- MatchBar ----

void MatchBar::UpdateLabels(int percent)
{
    if (!m_NumMatches)
        return;
    const std::string& text = m_NumMatches->text();
    std::int64_t total = 0;
    const char* end = text.data() + text.size();
    // The whole text must be one plain integer: "1,200" stops at the comma, so ptr != end rejects
    // it. The 64-bit parse lets the range check catch values beyond 32 bits.
    auto [ptr, ec] = std::from_chars(text.data(), end, total);
    if (text.empty() || ec != std::errc() || ptr != end || total < std::numeric_limits<std::int32_t>::min() ||
        total > std::numeric_limits<std::int32_t>::max())
    {
        M::LogWarning("MatchBar", "The number of matches \"" + text + "\" is not a number; labels kept");
        return;
    }
    // Halves go to the player: 50 percent of 7 is 3.5, giving 4 won and 7 - 4 = 3 lost.
    // Subtracting keeps the two labels adding up to the total.
    const auto won = static_cast<std::int64_t>(
        std::ceil(static_cast<float>(percent) / 100.0f * static_cast<float>(total)));
    if (m_PlayerMatchWon)
        m_PlayerMatchWon->SetText(std::to_string(won));
    if (m_OpponentMatchWon)
        m_OpponentMatchWon->SetText(std::to_string(total - won));
}

void MatchBar::Reset()
{
    if (m_PlayerBar)
        m_PlayerBar->SetLocalScale({0, 1, 1});
    if (m_OpponentBar)
        m_OpponentBar->SetLocalScale({0, 1, 1});
}

// The labels change at once while the bars grow. Reset must come before the growth, since Update
// adds to the current scale; 60 percent gives targets of 0.6 and 0.4.
void MatchBar::SetValue(int percent)
{
    UpdateLabels(percent);
    Reset();
    m_TargetPlayerScale = static_cast<float>(percent) / 100.0f;
    m_TargetOpponentScale = 1.0f - static_cast<float>(percent) / 100.0f;
    m_Playing = true;
    // No (or a negative) duration: nothing to grow through.
    if (!(m_DurationScale > 0))
        Settle();
}

void MatchBar::Settle()
{
    if (m_PlayerBar)
        m_PlayerBar->SetLocalScale({m_TargetPlayerScale, 1, 1});
    if (m_OpponentBar)
        m_OpponentBar->SetLocalScale({m_TargetOpponentScale, 1, 1});
    m_Playing = false;
}

void MatchBar::Update()
{
    if (!m_Playing)
        return;
    // The duration is a public field and may change during a run, so it is tested again before the
    // divisions below.
    if (!(m_DurationScale > 0))
    {
        Settle();
        return;
    }
    const float dt = static_cast<float>(Time::deltaTime());
    // Starting from the targets makes a missing bar count as finished, so it cannot keep the
    // animation running.
    float player = m_TargetPlayerScale, opponent = m_TargetOpponentScale;
    if (m_PlayerBar)
    {
        Vec3 s = m_PlayerBar->localScale();
        // Each step is proportional to the bar's own target, so both arrive together: target 0.6,
        // duration 2 and dt 0.5 add 0.15 per frame, about four frames in all.
        s.x += m_TargetPlayerScale * dt / m_DurationScale;
        m_PlayerBar->SetLocalScale(s);
        player = s.x;
    }
    if (m_OpponentBar)
    {
        Vec3 s = m_OpponentBar->localScale();
        s.x += m_TargetOpponentScale * dt / m_DurationScale;
        m_OpponentBar->SetLocalScale(s);
        opponent = s.x;
    }
    // The last step may overshoot; Settle replaces it with the exact targets and stops further
    // updates.
    if (player >= m_TargetPlayerScale && opponent >= m_TargetOpponentScale)
        Settle();
}

// ---- MatchSummary ----

void MatchSummary::UpdateMatches(int total, int winRate)
{
    // Written before SetValue, which reads the total back from the bar's own text reference.
    if (m_NumMatches)
        m_NumMatches->SetText(std::to_string(total));
    if (m_MatchBar)
        m_MatchBar->SetValue(winRate);
}

} // namespace Sudoku
