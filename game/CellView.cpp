/*
 * Draws one grid square with its pencil marks and turns state flags into colours, sprites and
 * visibility. A flag change on the cell runs through Refresh, which copies the model's digit into
 * the label, lets the marks recompute whether they show, and ends in ApplyStyle, where the highest
 * flag picks a style entry. Init has to come first, since it finds the children and gives the
 * marks their owner; LinkCellData then supplies the model cell and the style. A mark reads its
 * owner for the notes, the selection and the grid's style.
 */
#include "game/CellView.h"

#include "game/GameTypes.h"
#include "game/GridView.h"
#include "game/PlayerSettings.h"
#include "platform/motion/Tween.h"
#include "platform/services/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/audio/EAudioFile.h"
#include "sudoku/CellData.h"

#include <cmath>
#include <string>

namespace Sudoku
{

using Platform::Color;
using Platform::Vec2;

namespace
{
// Flag 31 maps to bit 30, so the sign bit stays clear and a real flag word can never equal -1, the
// value that asks for an immediate change.
constexpr int kMaxFlag = 31;

bool ValidFlag(int flag)
{
    return flag >= 1 && flag <= kMaxFlag;
}

std::int32_t Bit(int flag)
{
    // Flag 1 gives 1 and flag 8 gives 128. Flag 0 would shift by a negative count, so flags from
    // outside pass ValidFlag first.
    return static_cast<std::int32_t>(1u << (flag - 1));
}

void PinToLowerLeft(Platform::RectTransform* rt, Vec2 min, Vec2 max)
{
    if (!rt)
        return;
    // With both anchors on the parent's lower-left corner, min and max are plain distances from it
    // and the size does not follow the parent's.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetOffsetMin(min);
    rt->SetOffsetMax(max);
}

// current x (1 - t) + target x t: exactly the target at t = 1.
Color Mix(Color current, Color target, float t)
{
    // The fades pass in the colour on screen, not the one they began with, so steps compound: from
    // 0 towards 1, two steps at t = 0.5 give 0.5 and then 0.75. An interrupted fade can thus go on
    // from any half-way colour.
    const float u = 1 - t;
    return Color(current.r * u + target.r * t, current.g * u + target.g * t, current.b * u + target.b * t,
                 current.a * u + target.a * t);
}

using Platform::RectOf;
} // namespace

// ---- CellNoteView -----------------------------------------------------------

const StyleEntry& CellNoteView::Style::Get(int flag) const
{
    switch (flag)
    {
    case CellNoteView::HIGHLIGHTED:
        return HIGHLIGHTED;
    case CellNoteView::SELECTED:
        return SELECTED;
    case CellNoteView::INVALID:
        return INVALID;
    case CellNoteView::HIGHLIGHT_STRATEGY_USED:
        return HIGHLIGHT_STRATEGY_USED;
    case CellNoteView::HIGHLIGHT_STRATEGY_REMOVE:
        return HIGHLIGHT_STRATEGY_REMOVE;
    case CellNoteView::DISABLED:
        return DISABLED;
    default:
        return NORMAL;
    }
}

void CellNoteView::Init(CellView* owner, int value)
{
    m_Cell = owner;
    m_Value = value;
    m_Background = GetComponent<Platform::Image>();
    m_Label = gameObject()->GetComponentInChildren<Platform::Text>(true);
}

const CellNoteView::Style* CellNoteView::style() const
{
    // Without an owner or a grid there is no style; StateChange then still switches the mark on or
    // off but leaves its colours.
    if (!m_Cell || !m_Cell->grid())
        return nullptr;
    return &m_Cell->grid()->Style().CellNoteStyle;
}

int CellNoteView::GetDominantState(std::int32_t flags)
{
    if (flags == -1)
        return DISABLED;
    for (int f = DISABLED; f >= HIGHLIGHTED; --f)
        if (flags & Bit(f))
            return f;
    return NORMAL;
}

bool CellNoteView::HasFlag(int flag) const
{
    return ValidFlag(flag) && (m_StateFlags & Bit(flag)) != 0;
}

void CellNoteView::SetBit(int flag, bool on)
{
    if (!ValidFlag(flag))
        return;
    if (on)
        m_StateFlags |= Bit(flag);
    else
        m_StateFlags &= ~Bit(flag);
}

void CellNoteView::AddFlag(int flag, bool immediate)
{
    if (!ValidFlag(flag))
        return;
    // -1 cannot match the stored flags, so an immediate call reaches StateChange even when the bit
    // was already set, while a repeated ordinary call stops here.
    const std::int32_t old = immediate ? -1 : m_StateFlags;
    SetBit(flag, true);
    if (m_StateFlags != old)
        StateChange(old);
}

void CellNoteView::RemoveFlag(int flag, bool immediate)
{
    if (!ValidFlag(flag))
        return;
    const std::int32_t old = immediate ? -1 : m_StateFlags;
    SetBit(flag, false);
    if (m_StateFlags != old)
        StateChange(old);
}

void CellNoteView::Refresh(int old)
{
    if (m_Background)
        m_Background->SetEnabled(
            (PlayerSettings::PlayModifiers() & GamePlayModifiers::HIGHLIGHT_ENTIRE_CELL_FOR_NOTES) == 0);
    if (!m_Cell || !m_Cell->cellData())
        return;

    std::int32_t previous = m_StateFlags;
    // DISABLED is derived from the model on each refresh: a mark shows only while the cell has no
    // digit and the note is set. This overwrites whatever AddFlag(DISABLED) did before.
    const bool shown = m_Cell->IsEmpty() && m_Cell->cellData()->ValueIsNote(m_Value);
    SetBit(DISABLED, !shown);
    if (old == -1)
        StateChange(-1);
    else if (m_StateFlags != previous)
        StateChange(previous);

    // Read again so that the second comparison sees just the SELECTED change and does not report
    // the DISABLED one twice.
    previous = m_StateFlags;
    SetBit(SELECTED, m_Cell->HasFlag(CellView::SELECTED));
    if (old == -1)
        StateChange(-1);
    else if (m_StateFlags != previous)
        StateChange(previous);
}

void CellNoteView::StateChange(std::int32_t old)
{
    const int state = GetDominantState();
    // Activity is settled before the early return below, because -1 counts as DISABLED there: the
    // immediate AddFlag in CellView::Init deactivates a mark and then leaves without colouring it.
    if (gameObject()->activeSelf() != (state != DISABLED))
        gameObject()->SetActive(state != DISABLED);
    // Dropping HIGHLIGHTED (1) from a mark that is also SELECTED (2) takes the flags from 3 to 2,
    // but both words give state 2, so no fade starts.
    if (GetDominantState(old) == state)
        return;
    const Style* s = style();
    if (!s)
        return;
    const StyleEntry& entry = s->Get(state);
    const Color text = entry.TextColour;
    const Color tint = entry.Tint;
    auto step = [this, text, tint](float t)
    {
        if (m_Label)
            m_Label->SetColor(Mix(m_Label->color(), text, t));
        if (m_Background && m_Background->enabled())
            m_Background->SetColor(Mix(m_Background->color(), tint, t));
    };
    // Two fades on one mark would pull its colours towards different targets, so the running one
    // ends first.
    Platform::Tween::Cancel(m_Transition);
    m_Transition = 0;
    // A hidden mark (and an immediate change) takes its look at once: nobody
    // sees the fade, and a full refresh would otherwise start up to 729 note
    // fades from the shared tween pool.
    if (old == -1 || state == DISABLED)
    {
        step(1);
        return;
    }
    const float duration = m_Cell ? m_Cell->transitionDuration() : CellView::kDefaultTransitionDuration;
    m_Transition = Platform::Tween::Value(gameObject(), 0.f, 1.f, duration)
                       .SetEase(Platform::Ease::InOutBounce)
                       .SetOnUpdate(step)
                       .id();
}

void CellNoteView::AdjustToSize(float size)
{
    // size is about a third of the cell's width, and the font is 25 for a width of 80: a mark of
    // 26 gives 26 x 3 / 80 x 25 = 24.375, rounded to 24.
    if (m_Label)
        m_Label->SetFontSize(static_cast<int>(std::lround(size * 3.0f / 80.0f * 25.0f)));
}

// ---- CellView ---------------------------------------------------------------

const StyleEntry& CellView::CellStyle::Get(int flag) const
{
    switch (flag)
    {
    case CellView::DISABLED:
        return DISABLED;
    case CellView::HIGHLIGHTED_HINT_REVEALED:
        return HIGHLIGHTED_HINT_REVEALED;
    case CellView::HIGHLIGHTED_HINT_FOCUS_USED:
        return HIGHLIGHTED_HINT_FOCUS_USED;
    case CellView::HIGHLIGHTED_HINT_FOCUS_MODIFY:
        return HIGHLIGHTED_HINT_FOCUS_MODIFY;
    case CellView::HIGHLIGHTED_REGION:
        return HIGHLIGHTED_REGION;
    case CellView::HIGHLIGHTED_NUMBER:
        return HIGHLIGHTED_NUMBER;
    case CellView::INVALID_REGION:
        return INVALID_REGION;
    case CellView::SELECTED:
        return SELECTED;
    case CellView::OVER:
        return OVER;
    case CellView::PRESSED:
        return PRESSED;
    default:
        return NORMAL;
    }
}

void CellView::Init(GridView* grid, int row, int col)
{
    m_Grid = grid;
    m_Row = row;
    m_Col = col;
    m_Background = GetComponent<Platform::Image>();
    if (auto* h = gameObject()->FindChild("Highlight"))
    {
        m_Overlay = h->GetComponent<Platform::Image>();
        if (m_Overlay)
            m_Overlay->SetEnabled(false);
    }
    if (auto* l = gameObject()->FindChild("Label"))
        m_Label = l->GetComponent<Platform::Text>();
    m_NotesContainer = gameObject()->FindChild("Notes");
    for (int d = 1; d <= 9; ++d)
    {
        CellNoteView* mark = nullptr;
        if (m_NotesContainer)
            if (auto* g = m_NotesContainer->FindChild(std::to_string(d)))
            {
                mark = g->GetComponent<CellNoteView>();
                if (!mark)
                    mark = g->AddComponent<CellNoteView>();
            }
        // Slot d - 1 belongs to digit d and stays null when the template lacks that child, which
        // is why the loops over the marks test for null.
        m_Notes[static_cast<std::size_t>(d - 1)] = mark;
        if (mark)
            mark->Init(this, d);
    }
    for (auto* mark : m_Notes)
        if (mark)
            mark->AddFlag(CellNoteView::DISABLED, true);
}

void CellView::LinkCellData(CellData* data)
{
    m_CellData = data;
    if (data)
    {
        m_Type = data->dynamic() ? Type::TYPE_DYNAMIC : Type::TYPE_STATIC;
        // The pointer leads into the grid's own style. Without a grid it keeps its value, and
        // while it is null ApplyStyle does nothing.
        if (m_Grid)
            m_CellStyle =
                m_Type == Type::TYPE_DYNAMIC ? &m_Grid->Style().DynamicCell : &m_Grid->Style().StaticCell;
        // Cleared before the refresh so that the new model cell does not inherit the selection or
        // highlights of the former one.
        const std::int32_t previous = m_StateFlags;
        m_StateFlags = 0;
        Refresh(previous);
        for (auto* mark : m_Notes)
            if (mark)
                mark->AddFlag(CellNoteView::DISABLED, false);
    }
    // The marks were just disabled whatever their notes, and this pass shows those the model
    // holds. With null data only ApplyStyle has an effect here, and the label keeps its text.
    Refresh(0);
}

int CellView::number() const
{
    // No model cell reads as 0, so IsEmpty is true without one too; code that goes on to the notes
    // must test m_CellData itself, as MarkNumber does.
    return m_CellData ? m_CellData->number() : 0;
}

std::uint32_t CellView::notes() const
{
    return m_CellData ? m_CellData->notes() : 0;
}

bool CellView::IsEmpty() const
{
    return number() == 0;
}

void CellView::SetNumber(int digit)
{
    if (m_CellData)
        m_CellData->SetNumber(digit);
}

void CellView::SetNotes(std::uint32_t notes)
{
    if (m_CellData)
        m_CellData->SetNotes(notes);
}

bool CellView::HasFlag(int flag) const
{
    return ValidFlag(flag) && (m_StateFlags & Bit(flag)) != 0;
}

void CellView::SetBit(int flag, bool on)
{
    if (on)
        m_StateFlags |= Bit(flag);
    else
        m_StateFlags &= ~Bit(flag);
}

void CellView::AddFlag(int flag)
{
    if (!ValidFlag(flag))
        return;
    // Selection goes to all the marks, whereas HIGHLIGHTED and INVALID concern a single digit and
    // are set by MarkNumber.
    if (flag == SELECTED)
        for (auto* mark : m_Notes)
            if (mark)
                mark->AddFlag(CellNoteView::SELECTED, false);
    const std::int32_t previous = m_StateFlags;
    SetBit(flag, true);
    Refresh(previous);
}

void CellView::RemoveFlag(int flag)
{
    if (!ValidFlag(flag))
        return;
    // Cell and mark flags are numbered differently and must be translated: HIGHLIGHTED_NUMBER is 6
    // here, but 6 on a mark is DISABLED.
    for (auto* mark : m_Notes)
    {
        if (!mark)
            continue;
        if (flag == HIGHLIGHTED_NUMBER)
            mark->RemoveFlag(CellNoteView::HIGHLIGHTED, false);
        else if (flag == SELECTED)
            mark->RemoveFlag(CellNoteView::SELECTED, false);
        else if (flag == INVALID_REGION)
            mark->RemoveFlag(CellNoteView::INVALID, false);
    }
    const std::int32_t previous = m_StateFlags;
    SetBit(flag, false);
    Refresh(previous);
}

void CellView::ClearFlags()
{
    // Refresh brings the marks' SELECTED bit in line with the emptied flags. Their HIGHLIGHTED and
    // INVALID bits are not touched on this path; RemoveFlag clears those.
    const std::int32_t previous = m_StateFlags;
    m_StateFlags = 0;
    Refresh(previous);
}

void CellView::ClearModifiers()
{
    ClearFlags();
}

int CellView::GetDominantState(std::int32_t flags)
{
    // The scan starts below OVER and PRESSED, so they cannot win. INVALID_REGION with
    // HIGHLIGHTED_REGION is 64 + 16 = 80, and it stops at 7.
    for (int f = SELECTED; f >= DISABLED; --f)
        if (flags & Bit(f))
            return f;
    return NORMAL;
}

int CellView::GetDominantModifier(std::int32_t flags)
{
    if (flags & Bit(PRESSED))
        return PRESSED;
    if (flags & Bit(OVER))
        return OVER;
    return 0;
}

void CellView::Refresh(int old)
{
    if (m_CellData)
    {
        const int n = m_CellData->number();
        if (m_Label)
            m_Label->SetText(n > 0 ? Platform::Strings::Format("{0}", n) : std::string());
        // The marks only look at whether old is -1; other values make no difference to them.
        for (auto* mark : m_Notes)
            if (mark)
                mark->Refresh(old);
    }
    ApplyStyle(old == -1);
}

void CellView::ApplyStyle(bool immediate)
{
    if (!m_CellStyle)
        return;
    const StyleEntry& entry = m_CellStyle->Get(GetDominantState());
    const Color tint = entry.Tint;
    const Color text = entry.TextColour;
    auto step = [this, tint, text](float t)
    {
        if (m_Background)
            m_Background->SetColor(Mix(m_Background->color(), tint, t));
        if (m_Label)
            m_Label->SetColor(Mix(m_Label->color(), text, t));
    };
    // Already in these colours with nothing under way: a transition would
    // change nothing.
    const bool settled = m_Transition == 0 || !Platform::Tween::IsTweening(m_Transition);
    if (settled && (!m_Background || m_Background->color() == tint) && (!m_Label || m_Label->color() == text))
    {
        m_Transition = 0;
        // Equal colours do not mean equal sprites, so the sprite is set on this path too. It takes
        // no part in the fade.
        if (HasSprite(entry) && m_Background)
            m_Background->SetSprite(entry.Sprite);
        return;
    }
    // A running fade is replaced even when its target is the same, so repeated refreshes restart
    // the duration from the colours reached so far.
    Platform::Tween::Cancel(m_Transition);
    m_Transition = 0;
    if (immediate)
        step(1);
    else
        m_Transition = Platform::Tween::Value(gameObject(), 0.f, 1.f, m_TransitionDuration)
                           .SetEase(Platform::Ease::InOutBounce)
                           .SetOnUpdate(step)
                           .id();
    if (HasSprite(entry) && m_Background)
        m_Background->SetSprite(entry.Sprite);
}

void CellView::ClearNotes(bool immediate)
{
    // Hides the marks only. The model keeps its notes, so the next Refresh shows them again unless
    // they are cleared there as well.
    for (auto* mark : m_Notes)
        if (mark)
            mark->AddFlag(CellNoteView::DISABLED, immediate);
}

void CellView::Reveal()
{
    m_Type = Type::TYPE_STATIC;
    if (m_CellData)
    {
        const int solution = m_CellData->solution();
        m_CellData->SetSolution(solution);
        m_CellData->SetNumber(solution);
        // The style follows the model's own dynamic(), read after both writes, while IsEditable
        // follows m_Type.
        if (m_Grid)
            m_CellStyle = m_CellData->dynamic() ? &m_Grid->Style().DynamicCell : &m_Grid->Style().StaticCell;
    }
    ApplyStyle(false);
    // Puts the digit into the label and hides the marks. The -1 also ends a fade begun just above,
    // so the new look appears at once.
    Refresh(-1);
}

void CellView::MarkNumber(int digit, int cellFlag, int noteFlag)
{
    // An empty cell's number is 0, so without the first test digit 0 would flag every empty cell.
    if (digit != 0 && number() == digit)
    {
        AddFlag(cellFlag);
        return;
    }
    // A cell with another digit or without this note leaves here unchanged, including mark flags
    // from an earlier call.
    if (!IsEmpty() || !m_CellData || !m_CellData->ValueIsNote(digit))
        return;
    const std::int64_t modifiers = PlayerSettings::PlayModifiers();
    if ((modifiers & GamePlayModifiers::HIGHLIGHT_NOTES) == 0)
        return;
    // In this mode Refresh switches the marks' backgrounds off, so the cell's tint carries the
    // highlight and the mark adds its text colour.
    if (modifiers & GamePlayModifiers::HIGHLIGHT_ENTIRE_CELL_FOR_NOTES)
        AddFlag(cellFlag);
    for (auto* mark : m_Notes)
    {
        if (!mark)
            continue;
        // For digit 5 the mark in slot 4 gains the flag and the others lose it, which undoes an
        // earlier call for a different digit.
        if (mark->value() == digit)
            mark->AddFlag(noteFlag, false);
        else
            mark->RemoveFlag(noteFlag, false);
    }
}

void CellView::HighlightNumber(int digit)
{
    // RemoveFlag(HIGHLIGHTED_NUMBER) takes back both halves, so this pair of flags must match the
    // translation there.
    MarkNumber(digit, HIGHLIGHTED_NUMBER, CellNoteView::HIGHLIGHTED);
}

void CellView::InvalidNumber(int digit)
{
    MarkNumber(digit, INVALID_REGION, CellNoteView::INVALID);
}

void CellView::Adjust(const Platform::Rect& rect)
{
    const float right = rect.x + rect.width;
    const float bottom = rect.y + rect.height;
    if (auto* rt = rectTransform())
    {
        rt->SetAnchors({0, 1}, {0, 1});
        // rect counts y downwards and the transform upwards, hence the signs: x 80, y 160 and size
        // 80 x 80 give offsets (80, -240) and (160, -160).
        rt->SetOffsetMin({rect.x, -bottom});
        rt->SetOffsetMax({right, -rect.y});
    }
    PinToLowerLeft(RectOf(m_Overlay), {0, 0}, {rect.width, rect.height});
    PinToLowerLeft(RectOf(gameObject()->FindChild("Flash")), {0, 0}, {rect.width, rect.height});
    if (m_Label)
    {
        m_Label->SetFontSize(static_cast<int>(rect.height / 80.0f * 56.0f));
        // The label keeps the cell's full height but sits one unit lower.
        PinToLowerLeft(RectOf(m_Label), {0, -1}, {rect.width, rect.height - 1});
    }
    // Rounded down so that three marks fit: a width of 80 gives 26 each, 78 in all, with 2 units
    // left over at the right.
    const float q = std::floor(rect.width / 3.0f);
    for (int k = 0; k < 9; ++k)
    {
        CellNoteView* mark = m_Notes[static_cast<std::size_t>(k)];
        if (!mark)
            continue;
        if (auto* rt = RectOf(mark))
        {
            rt->SetAnchors({0, 1}, {0, 1});
            rt->SetPivot({0, 1});
            rt->SetSizeDelta({q, q});
            // Digit 6 is k = 5, column 2 and row 1, so with q = 26 it sits at (52, -26).
            rt->SetAnchoredPosition({q * static_cast<float>(k % 3), -q * static_cast<float>(k / 3)});
        }
        mark->AdjustToSize(q);
    }
}

void CellView::OnPointerEnter()
{
    if (m_Grid)
        m_Grid->OnPointerEnterCell(this);
}

void CellView::OnPointerExit()
{
    if (m_Grid)
        m_Grid->OnPointerExitCell(this);
}

void CellView::OnPointerDown()
{
    Audio::Play(EAudioFile::SoundButtonPress);
}

void CellView::OnPointerClick()
{
    m_Clicked.Emit(this);
}

void CellView::OnPointerDrag()
{
    if (m_Grid)
        m_Grid->OnPointerDragCell(this);
}

void CellView::OnPointerDrop()
{
    if (m_Grid)
        m_Grid->OnPointerDropCell(this);
}

void CellView::Update()
{
    if (m_Refresh)
    {
        m_Refresh = false;
        Refresh(0);
    }
}

} // namespace Sudoku
