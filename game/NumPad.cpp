/*
 * Drives the digit pad: its items keep state bits and a completed flag, and turn them into
 * colours, scale and sprite through one of four styles. A grid's data signal updates an item's
 * count, which decides completion; the pad sets or clears the selected bit for a digit, a cell's
 * notes or nothing. Either path ends in a refresh that reads the current fill mode and starts a
 * tween. The pad must be initialised before it follows a grid, because that is when it collects
 * its items. The keyboard part separately fits square cells into the available rectangle.
 */
#include "foundation/M.h"
#include "game/CellView.h"
#include "game/GameTypes.h"
#include "game/GridView.h"
#include "game/IGridController.h"
#include "game/NumPadItem.h"
#include "game/PadToggles.h"
#include "game/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/services/Format.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "shell/audio/EAudioFile.h"
#include "shell/widgets/Button.h"
#include "sudoku/CellData.h"

#include <cmath>

namespace Sudoku
{

using Platform::Color;
using Platform::Vec3;
using Zel::Debugging::M;

namespace
{
constexpr const char* kChannel = "NumPad";

// Linear blend of the four channels, alpha included: t 0 gives a, t 1 gives b. t is not clamped.
Color Mix(Color a, Color b, float t)
{
    const float u = 1 - t;
    return Color(a.r * u + b.r * t, a.g * u + b.g * t, a.b * u + b.b * t, a.a * u + b.a * t);
}

// Gives null for a null root, an absent child or a child without the component, so callers test
// the result before use.
template <class T> T* ChildComponent(Platform::GameObject* root, const char* path)
{
    Platform::GameObject* g = root ? root->Find(path) : nullptr;
    return g ? g->GetComponent<T>() : nullptr;
}
} // namespace

const StyleEntry& NumPadStyle::Get(int flag) const
{
    switch (flag)
    {
    case NumPadItem::SELECTED:
        return SELECTED;
    case NumPadItem::OVER:
        return OVER;
    case NumPadItem::PRESSED:
        return PRESSED;
    default:
        return NORMAL;
    }
}

// ---- NumPadItem ---------------------------------------------------------------

void NumPadItem::SetStyles(std::shared_ptr<NumPadStyle> incomplete, std::shared_ptr<NumPadStyle> completed,
                           std::shared_ptr<NumPadStyle> incompletePencil,
                           std::shared_ptr<NumPadStyle> completedPencil)
{
    m_IncompleteNumPadStyle = std::move(incomplete);
    m_CompletedNumPadStyle = std::move(completed);
    m_IncompletePencilButtonStyle = std::move(incompletePencil);
    m_CompletedPencilButtonStyle = std::move(completedPencil);
}

Platform::EventTrigger* NumPadItem::HookTrigger(bool withDownUp)
{
    auto* trigger = GetComponent<Platform::EventTrigger>();
    if (!trigger)
        trigger = gameObject()->AddComponent<Platform::EventTrigger>();
    // Entries are cleared first, so hooking again does not make one click fire twice. This also
    // drops listeners that others put on the same trigger.
    trigger->ClearEntries();
    using Platform::EventTriggerType;
    trigger->AddListener(EventTriggerType::PointerEnter,
                         [this](Platform::BaseEventData&) { OnPointerEnter(); });
    trigger->AddListener(EventTriggerType::PointerExit,
                         [this](Platform::BaseEventData&) { OnPointerExit(); });
    if (withDownUp)
    {
        trigger->AddListener(EventTriggerType::PointerDown,
                             [this](Platform::BaseEventData&) { OnPointerDown(); });
        trigger->AddListener(EventTriggerType::PointerUp,
                             [this](Platform::BaseEventData&) { OnPointerUp(); });
    }
    trigger->AddListener(EventTriggerType::PointerClick,
                         [this](Platform::BaseEventData&) { OnPointerClick(); });
    return trigger;
}

void NumPadItem::Init()
{
    m_Background = GetComponent<Platform::Image>();
    m_TargetGraphic = m_Background;
    m_CounterBackground = ChildComponent<Platform::Image>(gameObject(), "Counter");
    m_Frame = ChildComponent<Platform::Image>(gameObject(), "NumFrame");
    m_Label = ChildComponent<Platform::Text>(gameObject(), "Label");
    m_CounterLabel = ChildComponent<Platform::Text>(gameObject(), "Counter/CounterLabel");
    HookTrigger(true);
}

void NumPadItem::FollowGrid(GridView& grid)
{
    // The check keeps one connection per grid, so following the same grid again does not count
    // twice for each change.
    if (!grid.DataChanged().IsConnected(*this))
        grid.DataChanged().Connect(*this, &NumPadItem::ShowCount);
}

const NumPadStyle* NumPadItem::ActiveStyle() const
{
    const bool pencil = IGridController::CurrentFillMode() == FillMode::PENCIL;
    if (pencil)
        return (m_Completed ? m_CompletedPencilButtonStyle : m_IncompletePencilButtonStyle).get();
    return (m_Completed ? m_CompletedNumPadStyle : m_IncompleteNumPadStyle).get();
}

// The old flags are ignored: the look is always rebuilt from the current state, even when no bit
// changed.
void NumPadItem::Refresh(int /*old*/)
{
    ApplyLook(IGridController::CurrentFillMode(), false);
}

void NumPadItem::ApplyLook(FillMode mode, bool immediate)
{
    const bool pencil = mode == FillMode::PENCIL;
    // Done before the style check, so the pencil frame follows the mode even for an item without
    // styles.
    if (m_Frame)
        m_Frame->gameObject()->SetActive(pencil);
    const NumPadStyle* style =
        (pencil ? (m_Completed ? m_CompletedPencilButtonStyle : m_IncompletePencilButtonStyle)
                : (m_Completed ? m_CompletedNumPadStyle : m_IncompleteNumPadStyle))
            .get();
    if (!style)
        return;
    // A copy, because the tween's step keeps using it after this call has returned.
    const StyleEntry entry = style->Get(GetDominantState());
    // Stops the running transition first; otherwise two tweens would pull the same colours and
    // scale towards different targets.
    Platform::Tween::Cancel(m_Transition);
    m_Transition = 0;
    // Each step blends from the present value, not from a saved start, so it closes in faster than
    // a plain blend. Going from scale 1 to 0.8, t 0.5 gives 0.9 and then t 0.75 gives 0.825, not
    // 0.85. At t 1 the old value has no weight, so the target is met exactly.
    auto step = [this, entry](float t)
    {
        const Vec3 s = transform()->localScale();
        const float u = 1 - t;
        transform()->SetLocalScale(
            Vec3(s.x * u + entry.Scale * t, s.y * u + entry.Scale * t, s.z * u + 1 * t));
        if (m_Background)
            m_Background->SetColor(Mix(m_Background->color(), entry.Tint, t));
        if (m_Label)
            m_Label->SetColor(Mix(m_Label->color(), entry.TextColour, t));
        // Without a counter or an extra colour there is nothing to fade.
        if (m_CounterBackground && !entry.Additional.empty())
            m_CounterBackground->SetColor(Mix(m_CounterBackground->color(), entry.Additional.front(), t));
        if (m_CounterLabel)
        {
            Color c = m_CounterLabel->color();
            c.a = c.a * u + entry.Tint.a * t;
            m_CounterLabel->SetColor(c);
        }
    };
    if (immediate)
        step(1);
    else
        m_Transition = Platform::Tween::Value(gameObject(), 0.f, 1.f, style->transitionDuration)
                           .SetEase(Platform::Ease::InOutBounce)
                           .SetOnUpdate(step)
                           .id();
    // A sprite cannot be blended, so it is swapped at once while the colours are still moving.
    if (HasSprite(entry) && m_Background)
        m_Background->SetSprite(entry.Sprite);
}

void NumPadItem::SetBit(int flag, bool on)
{
    // Flag n lives in bit n - 1, so flag 3 is mask 4. Flags outside 1 to 31 are ignored, which
    // keeps the shift valid and the sign bit unused.
    if (flag < 1 || flag > 31)
        return;
    const std::int32_t bit = static_cast<std::int32_t>(1u << (flag - 1));
    m_StateFlags = on ? (m_StateFlags | bit) : (m_StateFlags & ~bit);
}

void NumPadItem::AddFlag(int flag)
{
    const std::int32_t old = m_StateFlags;
    SetBit(flag, true);
    Refresh(old);
}

void NumPadItem::RemoveFlag(int flag)
{
    const std::int32_t old = m_StateFlags;
    SetBit(flag, false);
    Refresh(old);
}

void NumPadItem::ClearFlags()
{
    const std::int32_t old = m_StateFlags;
    m_StateFlags = 0;
    Refresh(old);
}

bool NumPadItem::HasFlag(int flag) const
{
    return flag >= 1 && flag <= 31 && (m_StateFlags & static_cast<std::int32_t>(1u << (flag - 1))) != 0;
}

int NumPadItem::GetDominantState() const
{
    // Hover and press do not count here, so they leave the style entry chosen by the look
    // unchanged.
    return HasFlag(SELECTED) ? SELECTED : NORMAL;
}

int NumPadItem::GetDominantModifier() const
{
    // Press is tested before hover because a pressed item usually has the pointer over it too.
    if (HasFlag(PRESSED))
        return PRESSED;
    if (HasFlag(OVER))
        return OVER;
    return NORMAL;
}

void NumPadItem::AdjustToSize(float size)
{
    // The digit takes two thirds of the cell and the counter one third, rounded to the nearest:
    // size 50 gives 33 and 17.
    if (m_Label)
        m_Label->SetFontSize(static_cast<int>(std::lround(size / 3.0f * 2.0f)));
    if (m_CounterLabel)
        m_CounterLabel->SetFontSize(static_cast<int>(std::lround(size / 3.0f)));
}

void NumPadItem::OnPointerEnter()
{
    AddFlag(OVER);
}

void NumPadItem::OnPointerExit()
{
    RemoveFlag(OVER);
}

void NumPadItem::OnPointerDown()
{
    AddFlag(PRESSED);
    Audio::Play(EAudioFile::SoundButtonPress);
}

void NumPadItem::OnPointerUp()
{
    RemoveFlag(PRESSED);
}

void NumPadItem::OnPointerClick()
{
    m_Clicked.Emit(this);
}

void NumPadItem::ShowCount(GridView* grid)
{
    if (!grid)
        return;
    m_NumberCount = grid->GetCountForNumber(m_Number);
    if (m_CounterLabel)
        m_CounterLabel->SetText(Platform::Strings::Format("{0}", m_NumberCount));
    // Eight placed is still incomplete; nine or more is complete. It must be set before the
    // refresh, which picks the style by it.
    m_Completed = m_NumberCount > 8;
    Refresh(m_StateFlags);
}

// ---- NumPad ---------------------------------------------------------------------

void NumPad::Init()
{
    // A second call would collect the items and hook their triggers again, so it only logs a
    // warning.
    if (m_Initialised)
    {
        M::LogWarning(kChannel, "NumPad.Init called again: the pad is already set up");
        return;
    }
    m_Initialised = true;
    m_Items = gameObject()->GetComponentsInChildren<NumPadItem>(true);
    m_FillToggles = gameObject()->GetComponentsInChildren<FillModeToggle>(true);
    for (NumPadItem* item : m_Items)
    {
        item->SetNumPad(this);
        item->Init();
    }
}

void NumPad::FollowGrid(GridView& grid)
{
    for (NumPadItem* item : m_Items)
        item->FollowGrid(grid);
}

void NumPad::ClearActiveItem()
{
    // Clears the selected bit of the active item alone; bits set on other items for a cell's notes
    // stay.
    if (m_ActiveItem)
        m_ActiveItem->RemoveFlag(NumPadItem::SELECTED);
    m_ActiveItem = nullptr;
}

void NumPad::ShowSelectedDigit(NumPadItem* selected)
{
    // With cells chosen first, the selected bits belong to the cell's notes, so a digit must not
    // overwrite them. In other modes a null item clears the whole pad.
    if (PlayerSettings::CurrentInputMode() == InputMode::CELL_FIRST)
        return;
    for (NumPadItem* item : m_Items)
    {
        if (item == selected)
            item->AddFlag(NumPadItem::SELECTED);
        else
            item->RemoveFlag(NumPadItem::SELECTED);
    }
}

void NumPad::ShowSelectedCell(CellView* cell)
{
    if (PlayerSettings::CurrentInputMode() == InputMode::NUMBER_FIRST)
        return;
    // No cell means no notes to show, so every item is cleared, whatever the fill mode.
    if (!cell)
    {
        for (NumPadItem* item : m_Items)
            item->RemoveFlag(NumPadItem::SELECTED);
        return;
    }
    if (IGridController::CurrentFillMode() != FillMode::PENCIL)
        return;
    // Digit d is bit d - 1, so notes of 5 (binary 101) light 1 and 3. The digit test below comes
    // before the shift, since an item numbered 0 would otherwise shift by a negative amount.
    const std::uint32_t notes = cell->notes();
    for (NumPadItem* item : m_Items)
    {
        // The eraser (0 or 65535) is never a note.
        const bool note = IsGridDigit(item->number()) && (notes & (1u << (item->number() - 1))) != 0;
        if (note)
            item->AddFlag(NumPadItem::SELECTED);
        else
            item->RemoveFlag(NumPadItem::SELECTED);
    }
}

void NumPad::ShowFillMode()
{
    // The flags stay as they are; refreshing is enough, as each item reads the new fill mode
    // itself.
    for (NumPadItem* item : m_Items)
        item->Refresh(item->stateFlags());
    for (FillModeToggle* toggle : m_FillToggles)
        toggle->OnFillModeChanged();
}

// ---- NumPadKeyboard ----------------------------------------------------------------

void NumPadKeyboard::OnRectTransformDimensionsChange()
{
    if (!PERFORM_LAYOUT)
        return;
    if (auto* rt = rectTransform())
        PerformLayout(rt->rect().width, rt->rect().height);
}

void NumPadKeyboard::PerformLayout(float width, float height)
{
    // A rectangle without area would give zero or negative cell sizes, so the previous layout is
    // kept.
    if (width <= 0 || height <= 0)
        return;
    auto* layout = GetComponent<Platform::GridLayoutGroup>();
    const Platform::Vec2 spacing = layout ? layout->spacing() : Platform::Vec2{0, 0};
    // Fits six columns and two rows of squares, with a gap also at the outer edges, hence 7 and 3
    // gaps. For 640 by 230 with spacing 10, the width allows 95 and the height 100, so the side is
    // 95. Rounding down keeps the row from overflowing.
    const float a =
        std::min(std::floor((width - 7 * spacing.x) / 6), std::floor((height - 3 * spacing.y) / 2));
    if (layout)
        layout->SetCellSize({a, a});
    for (Button* button : gameObject()->GetComponentsInChildren<Button>(true))
        button->AdjustToSize(a);
}

} // namespace Sudoku
