/*
 * Turns plain values into the texts, pictures and on/off marks of one player's panel. Public
 * setters build a caption from a translated term and pass it with the value to SetCompletion,
 * SetBestScore or SetBestTime, which decide between a placeholder, a direct write and an animated
 * count. The small helpers at the top take null parts, so most setters need no checks of their
 * own. Panels are reused for different players and states, so ToggleUI and SetWinStatus first
 * switch marks off, and callers set the marks they want afterwards.
 */
#include "challenges/Results.h"

#include "foundation/GameTime.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/Format.h"
#include "platform/services/Localisation.h"
#include "platform/services/Unicode.h"
#include "shell/boot/BootScripts.h"
#include "shell/widgets/Counters.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace Sudoku
{

using namespace Platform;

namespace
{
void ShowObject(GameObject* g, bool on)
{
    if (g)
        g->SetActive(on);
}
// Acts on the label's parent, so the caption and frame around a value disappear with it. A label
// without a parent is left as it is.
void ShowContainer(Component* label, bool on)
{
    if (label)
        if (Transform* parent = label->transform()->parent())
            parent->gameObject()->SetActive(on);
}
void Write(Text* label, std::string text)
{
    if (label)
        label->SetText(std::move(text));
}
std::string Upper(std::string_view term)
{
    return Strings::ToUpper(Localisation::Translate(term));
}
// The text, blanks removed, as a 64-bit integer (nothing for other text).
std::optional<std::int64_t> ReadInteger(const std::string& text)
{
    // Blanks are dropped first, so "1 234" reads as 1234. The whole rest must then parse: "-" and
    // "50%" both give nothing, the latter because parsing stops before the percent sign.
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            digits += c;
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}
} // namespace

std::string Results::FloatText(float value)
{
    // to_chars writes the shortest text that reads back as the same float and adds no terminator,
    // so the string is built from the buffer start up to the returned pointer. 12.0f gives "12",
    // without decimals.
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

// Name, level and difficulty are not touched here; a caller that reuses the panel for someone else
// has to reset them itself.
void Results::Clear(const Sprite& sprite)
{
    SetAvatar(sprite);
    for (Text* label : {m_Completion.get(), m_Score.get(), m_Time.get(), m_ScoreLabel.get(),
                        m_TimeLabel.get(), m_HelpUsed.get(), m_WinStreak.get()})
        Write(label, "-");
    ToggleMrLAndCompliment(false);
    ToggleCompletionCheckOn(false);
    HideBestTrophy();
}

void Results::ToggleUI(bool results, bool loadingIcon, bool /*instructionText*/)
{
    for (Text* label : {m_Score.get(), m_Time.get(), m_Completion.get(), m_WinStreak.get(), m_HelpUsed.get()})
        ShowContainer(label, results);
    // Both marks go off even when results is true. Code that wants the check or the compliment
    // must therefore set it after this call.
    ToggleMrLAndCompliment(false);
    ToggleCompletionCheckOn(false);
    if (m_LoadingIcon)
    {
        if (loadingIcon)
            m_LoadingIcon->Show();
        else
            m_LoadingIcon->Hide();
    }
}

void Results::SetCompletion(float completion, bool isPercentage)
{
    if (!m_Completion)
        return;
    // A plain count, such as a number of games, shares the completion label but leaves the check
    // and the compliment as they were.
    if (!isPercentage)
    {
        m_Completion->SetText(FloatText(completion));
        return;
    }
    // Single precision on purpose: 0.7f * 100 is exactly 70 in float.
    const float product = completion * 100.0f;
    // Truncation keeps an unfinished grid from reading 100%: 0.999f gives about 99.9 and shows
    // "99%".
    const int percent = static_cast<int>(std::trunc(product));
    const bool full = completion == 1.0f;
    ToggleMrLAndCompliment(full);
    ToggleCompletionCheckOn(full);
    // The final text is in place before any count begins, so the label is right even when the
    // full-grid path returns early or there is no animator.
    m_Completion->SetText(std::to_string(percent) + "%");
    // A count started for an earlier value may still run on this label; a
    // newer count ends after it, so a full grid then counts up to 100 too.
    if (full && !(m_NumberAnimator && m_NumberAnimator->count() > 0))
        return;
    if (m_NumberAnimator)
        m_NumberAnimator->AnimateToValue(m_Completion.get(), static_cast<float>(percent), true, -1);
    else
        m_Completion->SetText(std::to_string(percent) + "%");
}

void Results::SetBestScore(const std::string& caption, std::int64_t score, bool animate)
{
    Write(m_ScoreLabel.get(), caption);
    if (!m_Score)
        return;
    // Zero and negative scores both mean that there is nothing to show.
    if (score <= 0)
    {
        m_Score->SetText("-");
        return;
    }
    // The label's present text decides whether a count is worth running. Refilling a label that
    // already reads 1234 with 1234 writes it directly, so repeated refreshes do not restart the
    // count; a "-" reads as no number and does start one.
    const std::optional<std::int64_t> shown = ReadInteger(m_Score->text());
    if (animate && m_NumberAnimator && (!shown || *shown != score))
    {
        m_NumberAnimator->AnimateToValue(m_Score.get(), static_cast<float>(score), false, -1);
        return;
    }
    m_Score->SetText(std::to_string(score));
}

void Results::SetLabelChallengeScore(std::int64_t score)
{
    SetBestScore(Upper("Leaderboards/Text/Score"), score, true);
}

void Results::SetLabelBestScore(const std::string& difficultyName, std::int64_t score)
{
    SetBestScore(Strings::Format(Upper("H2HPractice/Text/BestModeScore"), Strings::ToUpper(difficultyName)),
                 score, false);
}

// Shared by the three captioned time setters. SetTimeString writes the same label without touching
// the caption.
void Results::SetBestTime(const std::string& caption, std::int64_t timeMs)
{
    Write(m_TimeLabel.get(), caption);
    // No time yet: zero or below, or the stores' "none" (the largest value).
    const bool none = timeMs <= 0 || timeMs == std::numeric_limits<std::int64_t>::max();
    Write(m_Time.get(), none ? std::string("-:--") : GameTime::FromValue(timeMs).FormatPretty());
}

void Results::SetLabelChallengeTime(std::int64_t timeMs)
{
    SetBestTime(Upper("H2HPractice/Text/Results/Time"), timeMs);
}

void Results::SetLabelCompletionTime(std::int64_t timeMs)
{
    SetBestTime(Upper("H2HPractice/Text/CompletionTime"), timeMs);
}

void Results::SetLabelBestTime(const std::string& difficultyName, std::int64_t timeMs)
{
    SetBestTime(Strings::Format(Upper("H2HPractice/Text/BestModeTime"), Strings::ToUpper(difficultyName)),
                timeMs);
}

void Results::SetTimeString(const std::string& text)
{
    Write(m_Time.get(), text);
}

void Results::SetPlayerName(const std::string& name)
{
    SudokuUtils::SetPlayerLabel(name, m_PlayerName.get());
}

// A negative level empties the label instead of showing a number; level 0 is shown.
void Results::SetPlayerLevel(int level)
{
    Write(m_PlayerLevel.get(),
          level < 0 ? std::string()
                    : Strings::Format(Localisation::Translate("Match/Text/Level"), std::to_string(level)));
}

void Results::SetDifficulty(const std::string& text)
{
    Write(m_DifficultyLabel.get(), text);
}

void Results::SetAvatar(const Sprite& sprite)
{
    if (m_Avatar)
        m_Avatar->SetSprite(sprite);
}

void Results::SetWinStreak(int streak)
{
    Write(m_WinStreakLabel.get(), Localisation::Translate("H2HPractice/Text/WinStreak"));
    Write(m_WinStreak.get(), std::to_string(streak));
}

void Results::SetHelpUsed(int count)
{
    Write(m_HelpUsed.get(), std::to_string(count));
}

void Results::SetWinStatus(int status)
{
    // Everything is switched off before one mark goes on, so a panel going from won (1) to tie (0)
    // keeps neither the won mark nor the decorations. An unlisted status simply leaves all of them
    // off.
    ToggleWinnerObjects(false);
    DisableAllStatusContainers();
    switch (status)
    {
    case 1:
        ShowObject(m_WonParent.get(), true);
        ToggleWinnerObjects(true);
        break;
    case 0:
        ShowObject(m_TieParent.get(), true);
        break;
    case -1:
        ShowObject(m_LostParent.get(), true);
        break;
    case -2:
        ShowObject(m_WaitParent.get(), true);
        break;
    default:
        break;
    }
}

void Results::HideWinStatus()
{
    DisableAllStatusContainers();
    ToggleWinnerObjects(false);
}

void Results::SetAutonotes(bool on)
{
    // The two objects are opposites, so nothing changes unless both exist; otherwise a single mark
    // could be shown without its counterpart.
    if (!m_AutonotesOn || !m_AutonotesOff)
        return;
    m_AutonotesOn->SetActive(on);
    m_AutonotesOff->SetActive(!on);
}

void Results::SetSecondChance(bool on)
{
    if (!m_2ndChanceOn || !m_2ndChanceOff)
        return;
    m_2ndChanceOn->SetActive(on);
    m_2ndChanceOff->SetActive(!on);
}

void Results::SetBestTrophy(const Sprite& sprite)
{
    if (!m_BestTrophy)
        return;
    m_BestTrophy->gameObject()->SetActive(true);
    m_BestTrophy->SetSprite(sprite);
    m_BestTrophy->SetNativeSize();
}

void Results::HideBestTrophy()
{
    if (m_BestTrophy)
        m_BestTrophy->gameObject()->SetActive(false);
}

// Switches the image component and not the object, so the object's active state stays as the
// layout set it.
void Results::ToggleCompletionCheckOn(bool on)
{
    if (m_CompletionCheck)
        if (auto* image = m_CompletionCheck->GetComponent<Image>())
            image->SetEnabled(on);
}

void Results::ToggleMrLAndCompliment(bool on)
{
    if (m_ComplimentText)
        m_ComplimentText->gameObject()->SetActive(on);
    if (m_ThumbsUpMrL)
        m_ThumbsUpMrL->gameObject()->SetActive(on);
}

void Results::ToggleWinnerObjects(bool on)
{
    for (auto& g : m_WinnerObjects)
        ShowObject(g.get(), on);
}

void Results::DisableAllStatusContainers()
{
    for (GameObject* g : {m_WonParent.get(), m_LostParent.get(), m_TieParent.get(), m_WaitParent.get()})
        ShowObject(g, false);
}

void Results::SetRadialProgress(float fill)
{
    if (m_Avatar)
        m_Avatar->SetFillAmount(fill);
}

bool Results::isMatching() const
{
    // All three must hold: a spinner that counts as shown but sits under an inactive parent does
    // not count as matching.
    return m_LoadingIcon && m_LoadingIcon->gameObject()->activeInHierarchy() && m_LoadingIcon->active();
}

} // namespace Sudoku
