/*
 * Describes problems in a grid as comparable objects: a cell issue holds a type, a cell index and
 * a bit mask, and a unit issue groups a list of issues under a column, row or block. The list
 * drops duplicates as it grows, relying on the Equals of its items. Hashing and text for a unit
 * issue pass through its list down to the single issues.
 */
#include "sudoku/GridIssues.h"

#include <cstdio>

namespace Sudoku
{

const char* ToString(GridIssue::Type type)
{
    switch (type)
    {
    case GridIssue::Type::BLOCK:
        return "BLOCK";
    case GridIssue::Type::ROW:
        return "ROW";
    case GridIssue::Type::COL:
        return "COL";
    case GridIssue::Type::CELL:
        return "CELL";
    case GridIssue::Type::NOTE:
        return "NOTE";
    }
    return "?";
}

// --- GridCellIssue -----------------------------------------------------------

std::vector<int> GridCellIssue::numbers() const
{
    std::vector<int> digits;
    // Bit j stands for the number j itself, without the offset of one used by the digit sets in
    // GridGenerators: mask 0x00A gives 1 and 3.
    for (int j = 0; j < 32; ++j)
        if (m_Mask & (1u << j))
            digits.push_back(j);
    return digits;
}

bool GridCellIssue::Equals(const GridIssue& other) const
{
    // The pointer cast gives null for another kind of issue, so a mixed comparison yields false
    // instead of throwing.
    const auto* cell = dynamic_cast<const GridCellIssue*>(&other);
    return cell && Equals(*cell);
}

bool GridCellIssue::Equals(const GridCellIssue& other) const
{
    return m_Type == other.m_Type && m_Mask == other.m_Mask && m_Index == other.m_Index;
}

int GridCellIssue::GetHashCode() const
{
    // Mixes the same three fields that Equals compares, so equal issues share a hash.
    return static_cast<int>(static_cast<std::uint32_t>(m_Type) ^ static_cast<std::uint32_t>(m_Index) ^
                            m_Mask);
}

std::string GridCellIssue::ToString() const
{
    char mask[16];
    std::snprintf(mask, sizeof mask, "0x%03X", m_Mask);
    return std::string(Sudoku::ToString(m_Type)) + "[" + std::to_string(m_Index) + " (" +
           std::to_string(row()) + "," + std::to_string(col()) + ") " + mask + "]";
}

// --- GridIssues --------------------------------------------------------------

const GridCellIssue* GridIssues::CellIssueAt(int i) const
{
    // The result is null when the item is another kind of issue. i is not range checked and must
    // lie inside the list.
    return dynamic_cast<const GridCellIssue*>(m_List[static_cast<std::size_t>(i)].get());
}

void GridIssues::Add(Item issue)
{
    // Null is dropped here because Has and ToString dereference items without a test.
    if (!issue || Has(*issue))
        return;
    m_List.push_back(std::move(issue));
}

void GridIssues::Add(const GridIssues& other)
{
    if (&other == this)
        return; // every issue is already present
    for (const Item& issue : other.m_List)
        Add(issue);
}

bool GridIssues::Has(const GridIssue& issue) const
{
    for (const Item& item : m_List)
        if (item->Equals(issue))
            return true;
    return false;
}

bool GridIssues::HasCellListed(int index) const
{
    for (const Item& item : m_List)
        if (const auto* cell = dynamic_cast<const GridCellIssue*>(item.get()); cell && cell->index() == index)
            return true;
    return false;
}

GridIssues operator+(const GridIssues& a, const GridIssues& b)
{
    GridIssues sum = a;
    sum.Add(b);
    return sum;
}

std::string GridIssues::ToString() const
{
    std::string text = "{";
    for (std::size_t i = 0; i < m_List.size(); ++i)
    {
        if (i)
            text += ", ";
        text += m_List[i]->ToString();
    }
    return text + "}";
}

// --- GridUnitIssue -----------------------------------------------------------

GridUnitIssue::GridUnitIssue(Type type, GridIssues issues) : GridIssue(type), m_Issues(std::move(issues))
{
    // Reads m_Issues because the parameter has already been moved from. Without a cell issue in
    // front, the constructor sets no index.
    const GridCellIssue* first = m_Issues.Empty() ? nullptr : m_Issues.CellIssueAt(0);
    if (!first)
        return;
    const int a = first->index();
    switch (type)
    {
    case Type::COL:
        m_Index = a % kDim;
        break;
    case Type::ROW:
        m_Index = a / kDim;
        break;
    case Type::BLOCK:
        // With kOrd 3 and kDim 9, cell 41 gives 3 * (41 / 27) + 5 / 3 = 3 + 1 = 4, the middle
        // block.
        m_Index = kOrd * (a / (kOrd * kDim)) + (a % kDim) / kOrd;
        break;
    default:
        break;
    }
}

bool GridUnitIssue::Equals(const GridIssue& other) const
{
    const auto* unit = dynamic_cast<const GridUnitIssue*>(&other);
    if (!unit || unit->m_Issues.Count() != m_Issues.Count())
        return false;
    // Issues are compared position by position, so the same ones in another order do not match.
    for (int i = 0; i < m_Issues.Count(); ++i)
        if (!m_Issues[i].Equals(unit->m_Issues[i]))
            return false;
    return true;
}

int GridUnitIssue::GetHashCode() const
{
    int hash = static_cast<int>(m_Type) ^ m_Index;
    for (const GridIssues::Item& issue : m_Issues)
        hash ^= issue->GetHashCode();
    return hash;
}

std::string GridUnitIssue::ToString() const
{
    return std::string(Sudoku::ToString(m_Type)) + " " + std::to_string(m_Index) + " " + m_Issues.ToString();
}

} // namespace Sudoku
