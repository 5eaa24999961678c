#pragma once
// Compile-time tables shared by the solver: the unit index table, each
// cell's unit and position per unit type, and each cell's peer set.

#include <array>
#include <cstdint>

namespace libsud::detail
{

struct Tables
{
    // indices[t][9u + k]: cell at position k of unit u of type t
    // (t: 0 column, 1 row, 2 block).
    std::uint8_t indices[3][81]{};
    // unitOf[i][t]: the unit of type t that holds cell i.
    std::uint8_t unitOf[81][3]{};
    // posIn[i][t]: the position of cell i inside that unit.
    std::uint8_t posIn[81][3]{};
    // peers[i]: the 20 cells that share a unit with cell i, as three 27-bit
    // words (cell j is bit j % 27 of word j / 27).
    std::uint32_t peers[81][3]{};
    // unitCells[t][u]: the nine cells of unit u of type t, in the same form.
    std::uint32_t unitCells[3][9][3]{};
    // unitBits[i]: the three units holding cell i, as bits 9t + u.
    std::uint32_t unitBits[81]{};
    // peerList[i]: the 20 peers of cell i in increasing order.
    std::uint8_t peerList[81][20]{};
    // crossUnits[i][j]: the units (as 9t + u) of cell j that do not hold
    // cell i, with cell j's position in each (for a peer j, one or two; a
    // single one is given twice).
    std::uint8_t crossUnits[81][81][2]{};
    std::uint8_t crossPos[81][81][2]{};
    // lineInBlock[i]: the positions in cell i's block of the cells that
    // share its row or its column.
    std::uint16_t lineInBlock[81]{};
    // columnOrder[i]: 9c + r for cell i in column c and row r.
    std::uint8_t columnOrder[81]{};
};

constexpr Tables MakeTables()
{
    Tables tb{};
    for (int u = 0; u < 9; ++u)
    {
        for (int k = 0; k < 9; ++k)
        {
            tb.indices[0][9 * u + k] = static_cast<std::uint8_t>(9 * k + u);
            tb.indices[1][9 * u + k] = static_cast<std::uint8_t>(9 * u + k);
            tb.indices[2][9 * u + k] =
                static_cast<std::uint8_t>(27 * (u / 3) + 3 * (u % 3) + 9 * (k / 3) + k % 3);
        }
    }
    for (int i = 0; i < 81; ++i)
    {
        const int r = i / 9, c = i % 9;
        tb.unitOf[i][0] = static_cast<std::uint8_t>(c);
        tb.unitOf[i][1] = static_cast<std::uint8_t>(r);
        tb.unitOf[i][2] = static_cast<std::uint8_t>(c / 3 + 3 * (i / 27));
        tb.posIn[i][0] = static_cast<std::uint8_t>(r);
        tb.posIn[i][1] = static_cast<std::uint8_t>(c);
        tb.posIn[i][2] = static_cast<std::uint8_t>(3 * (r % 3) + c % 3);
        for (int t = 0; t < 3; ++t)
            tb.unitBits[i] |= 1u << (9 * t + tb.unitOf[i][t]);
    }
    for (int t = 0; t < 3; ++t)
        for (int u = 0; u < 9; ++u)
            for (int k = 0; k < 9; ++k)
            {
                const int c = tb.indices[t][9 * u + k];
                tb.unitCells[t][u][c / 27] |= 1u << (c % 27);
            }
    for (int i = 0; i < 81; ++i)
    {
        int count = 0;
        for (int j = 0; j < 81; ++j)
        {
            if (i == j)
                continue;
            const bool peer = tb.unitOf[i][0] == tb.unitOf[j][0] || tb.unitOf[i][1] == tb.unitOf[j][1] ||
                              tb.unitOf[i][2] == tb.unitOf[j][2];
            if (peer)
            {
                tb.peers[i][j / 27] |= 1u << (j % 27);
                int n = 0;
                for (int t = 0; t < 3; ++t)
                    if (tb.unitOf[i][t] != tb.unitOf[j][t])
                    {
                        tb.crossUnits[i][j][n] = static_cast<std::uint8_t>(9 * t + tb.unitOf[j][t]);
                        tb.crossPos[i][j][n] = tb.posIn[j][t];
                        ++n;
                    }
                if (n == 1)
                {
                    tb.crossUnits[i][j][1] = tb.crossUnits[i][j][0];
                    tb.crossPos[i][j][1] = tb.crossPos[i][j][0];
                }
                if (tb.unitOf[i][2] == tb.unitOf[j][2] &&
                    (tb.unitOf[i][0] == tb.unitOf[j][0] || tb.unitOf[i][1] == tb.unitOf[j][1]))
                    tb.lineInBlock[i] =
                        static_cast<std::uint16_t>(tb.lineInBlock[i] | (1u << tb.posIn[j][2]));
                tb.peerList[i][count++] = static_cast<std::uint8_t>(j);
            }
        }
        tb.columnOrder[i] = static_cast<std::uint8_t>(9 * (i % 9) + i / 9);
    }
    return tb;
}

inline constexpr Tables kTables = MakeTables();

inline constexpr const std::uint8_t (&kIndices)[3][81] = kTables.indices;

inline constexpr int Cell(int t, int u, int k)
{
    return kTables.indices[t][9 * u + k];
}

} // namespace libsud::detail
