#pragma once
// Validation issues and their ordered, duplicate-free sets. Issues are
// immutable values that compare by content, so sets of them merge without
// duplicates. A unit issue's equality looks only at its cell issues while its
// hash code also mixes in the unit type and number: keep issues in GridIssues
// (ordered, compared with Equals), never in hashed containers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku
{

class GridIssues;

class GridIssue
{
  public:
    enum class Type : int
    {
        BLOCK = 0,
        ROW = 1,
        COL = 2,
        CELL = 3,
        NOTE = 4
    };

    static constexpr int kOrd = 3;
    static constexpr int kTot = 81;
    static constexpr int kDim = 9;

    explicit GridIssue(Type type) : m_Type(type) {}
    virtual ~GridIssue() = default;

    Type type() const { return m_Type; }

    virtual bool Equals(const GridIssue& other) const = 0;
    virtual int GetHashCode() const = 0;
    virtual std::string ToString() const = 0;

    friend bool operator==(const GridIssue& a, const GridIssue& b) { return a.Equals(b); }

  protected:
    Type m_Type;
};

// "BLOCK", "ROW", "COL", "CELL", "NOTE".
const char* ToString(GridIssue::Type type);

// One cell and the digit set concerned (bit d - 1 for digit d).
class GridCellIssue final : public GridIssue
{
  public:
    GridCellIssue(Type type, int index, std::uint32_t mask) : GridIssue(type), m_Mask(mask), m_Index(index) {}

    std::uint32_t mask() const { return m_Mask; }
    int index() const { return m_Index; }
    int row() const { return m_Index / kDim; }
    int col() const { return m_Index % kDim; }
    // The digit indices (digit - 1) in the set, ascending.
    std::vector<int> numbers() const;

    // Same type, mask and index.
    bool Equals(const GridIssue& other) const override;
    bool Equals(const GridCellIssue& other) const;
    // type ^ index ^ mask
    int GetHashCode() const override;
    std::string ToString() const override;

  private:
    std::uint32_t m_Mask;
    int m_Index;
};

// An ordered set of issues without duplicates (by Equals).
class GridIssues
{
  public:
    using Item = std::shared_ptr<const GridIssue>;

    GridIssues() = default;

    int Count() const { return static_cast<int>(m_List.size()); }
    bool Empty() const { return m_List.empty(); }
    const GridIssue& operator[](int i) const { return *m_List[static_cast<std::size_t>(i)]; }
    const Item& At(int i) const { return m_List[static_cast<std::size_t>(i)]; }
    // The issue at i as a cell issue, or nullptr when it is another kind.
    const GridCellIssue* CellIssueAt(int i) const;

    // Appends the issue unless an equal one is present (nullptr is ignored).
    void Add(Item issue);
    void Add(const GridCellIssue& issue) { Add(std::make_shared<GridCellIssue>(issue)); }
    // Adds each issue of the other set in order, skipping equal ones.
    void Add(const GridIssues& other);
    bool Has(const GridIssue& issue) const;
    // A cell issue (of any type) at that cell index is present.
    bool HasCellListed(int index) const;
    void Clear() { m_List.clear(); }

    std::vector<Item>::const_iterator begin() const { return m_List.begin(); }
    std::vector<Item>::const_iterator end() const { return m_List.end(); }

    // The issues of a, then those of b not already present.
    friend GridIssues operator+(const GridIssues& a, const GridIssues& b);

    std::string ToString() const;

  private:
    std::vector<Item> m_List;
};

// One unit (a block, row or column) and the cell issues found in it.
class GridUnitIssue final : public GridIssue
{
  public:
    // The unit number comes from the first cell issue's index a: a % 9 for
    // COL, a / 9 for ROW, 3 * (a / 27) + (a % 9) / 3 for BLOCK; 0 for any
    // other type or when the set does not start with a cell issue.
    GridUnitIssue(Type type, GridIssues issues);

    const GridIssues& issues() const { return m_Issues; }
    int index() const { return m_Index; }

    // The same number of issues, pairwise equal in the same order; the unit
    // type and number take no part.
    bool Equals(const GridIssue& other) const override;
    // type ^ index ^ the hash code of each cell issue
    int GetHashCode() const override;
    std::string ToString() const override;

  private:
    GridIssues m_Issues;
    int m_Index = 0;
};

} // namespace Sudoku
