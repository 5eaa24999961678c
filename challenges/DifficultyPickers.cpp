/*
 * Keeps a difficulty as a zero-based index and shows it through a label and a row of images. In
 * the picker, a value is clamped or checked first, then stored, and the label, buttons, images and
 * the change event follow from it. Init has to collect the images before a value is set, because
 * their number limits the range. The read-only display takes its value from outside and rewrites
 * its countdown each frame while the expiry date is ahead.
 */
#include "challenges/DifficultyPickers.h"

#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"

#include <algorithm>
#include <stdexcept>

namespace Sudoku
{

namespace
{
// The caption before an expiry countdown.
constexpr const char* kExpiresInTerm = "Match/Text/ExpiresIn";
} // namespace

using namespace Platform;
using Zel::Debugging::M;

// ---- DifficultyController ----

void DifficultyController::Awake()
{
    Init();
}

void DifficultyController::Init()
{
    CollectCounters();
    // Listeners are added once, however often Init runs. With neither button assigned the flag
    // stays false, so a later call can still bind. Once one button has been found, the other is no
    // longer picked up.
    if (!m_Bound && (m_MinusButton || m_PlusButton))
    {
        m_Bound = true;
        if (m_MinusButton)
            m_MinusButton->onClick().AddListener([this] { DecrementDifficulty(); });
        if (m_PlusButton)
            m_PlusButton->onClick().AddListener([this] { IncrementDifficulty(); });
    }
}

// Runs Init again for images or buttons assigned since Awake. The reset then loads the stored
// default, replacing a value set before Start.
void DifficultyController::Start()
{
    Init();
    ResetDifficulty(true);
}

void DifficultyController::CollectCounters()
{
    // Cleared first so that repeated calls don't add duplicates. Children without an Image are
    // skipped, so positions in this list can differ from child positions.
    m_CounterList.clear();
    if (!m_Counters)
        return;
    for (std::size_t i = 0; i < m_Counters->childCount(); ++i)
        if (auto* image = m_Counters->GetChild(i)->GetComponent<Image>())
            m_CounterList.emplace_back(image);
}

int DifficultyController::MaxValue() const
{
    if (m_CounterList.empty())
        return std::max(0, m_MaxDifficultyCounter);
    // The smaller of the image count and the configured maximum wins. With a maximum of 4, five
    // images give min(5, 5) - 1 = 4 and three give min(3, 5) - 1 = 2. A negative result becomes 0.
    return std::max(0, std::min(static_cast<int>(m_CounterList.size()), m_MaxDifficultyCounter + 1) - 1);
}

int DifficultyController::Clamped(int value, std::string_view source) const
{
    const int clamped = std::clamp(value, 0, MaxValue());
    if (clamped != value)
        M::LogWarningF("DifficultyController", "{0} {1} outside 0..{2}; using {3}", source, value, MaxValue(),
                       clamped);
    return clamped;
}

void DifficultyController::ResetDifficulty(bool fromPlayerProfile)
{
    // The default stays in use when the profile isn't wanted, doesn't exist or has no stored
    // value.
    int value = m_DefaultDifficulty;
    if (fromPlayerProfile && GamePlayerProfile::HasInstance())
        if (GamePlayerProfile* profile = GamePlayerProfile::Instance())
            value = profile->GetInt("DefaultDifficulty", m_DefaultDifficulty);
    m_CurrentCounter = Clamped(value, fromPlayerProfile ? "DefaultDifficulty" : "Default difficulty");
    UpdateState();
    UpdateCounters();
}

void DifficultyController::SetDifficulty(int difficulty)
{
    m_CurrentCounter = Clamped(difficulty, "Difficulty");
    UpdateState();
    UpdateCounters();
}

std::string DifficultyController::GetDifficultyString() const
{
    return Global::GetDifficultyName(m_CurrentCounter, true);
}

void DifficultyController::IncrementDifficulty()
{
    if (m_CurrentCounter >= m_MaxDifficultyCounter || m_CurrentCounter >= MaxValue())
        return;
    ++m_CurrentCounter;
    // A step redraws only the counter that changes: going from 2 to 3 lights counter 3. It is
    // drawn before UpdateState, so listeners to the event already see it, unlike in SetDifficulty.
    ShowCounter(m_CurrentCounter, true);
    UpdateState();
}

void DifficultyController::DecrementDifficulty()
{
    if (m_CurrentCounter <= 0)
        return;
    // Runs before the decrement because the counter to switch off is the current one: from 3 to 2,
    // counter 3 goes dark.
    ShowCounter(m_CurrentCounter, false);
    --m_CurrentCounter;
    UpdateState();
}

// Lasts only until the next UpdateState, which sets both buttons from the value again when there
// are counters. Enabling both at an end of the range is harmless, as the step methods return
// there.
void DifficultyController::ToggleInput(bool on)
{
    if (m_MinusButton)
        m_MinusButton->SetInteractable(on);
    if (m_PlusButton)
        m_PlusButton->SetInteractable(on);
}

void DifficultyController::UpdateState()
{
    if (m_Label)
        m_Label->SetText(GetDifficultyString());
    if (!m_CounterList.empty())
    {
        if (m_MinusButton)
            m_MinusButton->SetInteractable(m_CurrentCounter > 0);
        if (m_PlusButton)
            m_PlusButton->SetInteractable(m_CurrentCounter < static_cast<int>(m_CounterList.size()) - 1);
    }
    Zel::Core::EventManager::Instance().SendEvent(EventNames::UpdateDifficulty);
}

void DifficultyController::UpdateCounters()
{
    // Counters up to and including the value are lit, so 2 lights three of them and 0 still lights
    // one.
    for (int i = 0; i < static_cast<int>(m_CounterList.size()); ++i)
        ShowCounter(i, i <= m_CurrentCounter);
}

void DifficultyController::ShowCounter(int index, bool enabled)
{
    // Lets the step methods work without counter images, when every index is out of range.
    if (index < 0 || index >= static_cast<int>(m_CounterList.size()))
        return;
    if (Image* image = m_CounterList[static_cast<std::size_t>(index)].get())
        image->SetSprite(enabled ? m_EnabledCounter : m_DisabledCounter);
}

// ---- DifficultyMatchController ----

void DifficultyMatchController::SetDifficulty(int d)
{
    // The value and the label are changed before the bullets, so they keep the new difficulty even
    // if SetActiveBullets throws.
    m_Difficulty = d;
    if (m_DiffLabel)
        m_DiffLabel->SetText(Global::GetDifficultyName(d, true));
    SetActiveBullets(d);
}

void DifficultyMatchController::DisableAllBullets()
{
    for (auto& bullet : m_Bullets)
        if (bullet)
            bullet->gameObject()->SetActive(false);
}

void DifficultyMatchController::SetActiveBullets(int n)
{
    // Hiding comes before the range check, so a throw leaves no bullet visible. With five bullets,
    // 4 shows them all and 5 throws; a negative n shows none.
    DisableAllBullets();
    if (n >= static_cast<int>(m_Bullets.size()))
        throw std::out_of_range("Number of bullets larger than bullets array");
    for (int i = 0; i <= n; ++i)
        if (auto& bullet = m_Bullets[static_cast<std::size_t>(i)])
            bullet->gameObject()->SetActive(true);
}

void DifficultyMatchController::SetExpiryTime(const DateTime& date)
{
    m_ExpirationDate = date;
    // The result drives both the caption and the per-frame updates: a date already past leaves the
    // caption blank and the countdown off.
    const bool ahead = SudokuUtils::UpdateTimer(m_ExpirationDate, m_ExpiryTime.get(), true);
    if (m_ExpiryTimeStaticLabel)
        m_ExpiryTimeStaticLabel->SetText(ahead ? SudokuUtils::GetLocalization(kExpiresInTerm) : "");
    m_ActiveTimer = ahead;
}

void DifficultyMatchController::SetExpiryTime(const std::string& text)
{
    if (m_ExpiryTimeStaticLabel)
        m_ExpiryTimeStaticLabel->SetText(text.empty() ? "" : SudokuUtils::GetLocalization(kExpiresInTerm));
    if (m_ExpiryTime)
        m_ExpiryTime->SetText(text);
    // Without this, the next Update would overwrite the fixed text with the old date's countdown.
    m_ActiveTimer = false;
}

void DifficultyMatchController::UpdateTimer()
{
    const bool ahead = SudokuUtils::UpdateTimer(m_ExpirationDate, m_ExpiryTime.get(), false);
    if (m_ExpiryTimeStaticLabel)
        m_ExpiryTimeStaticLabel->SetText(ahead ? SudokuUtils::GetLocalization(kExpiresInTerm) : "");
    // Once the date is reached the caption is blank and Update stops calling this until a new date
    // is set.
    if (!ahead)
        m_ActiveTimer = false;
}

void DifficultyMatchController::Update()
{
    if (m_ActiveTimer)
        UpdateTimer();
}

} // namespace Sudoku
