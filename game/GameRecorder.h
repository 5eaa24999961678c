#pragma once
// GameRecorder: the one road from play to the game's record and the store.
// Each write is one edit of the record (data/RecordEdit.h): the fields are
// set with the record's instant save off and the record is written once at
// the edit's end; a head-to-head or championship game's player entry in its
// match is edited the same way and its match written once, before the game.
// It holds no game rules: the controller says when to write.

#include <cstdint>

#include "data/Game.h"
#include "game/GameTypes.h"
#include "platform/services/DateTime.h"

namespace Sudoku
{

class GridData;

class GameRecorder
{
  public:
    // What play adds to the record: the grid (none: the record's own grid
    // counts for the score), its empty cells, the time and the counters.
    struct Play
    {
        const GridData* grid = nullptr;
        int remainingCells = 0;
        float seconds = 0;
        int helpUsed = 0;
        int resetUsed = 0;
    };

    // Writes the game in that status: grid, notes, time, counters, status,
    // completion (practice and daily), the last valid grid (only while no
    // digit is wrong), score; for a head-to-head or championship game the
    // player's match data too (requestSync: the match asks for an upload).
    // The store's copy of the game is the one written, and game becomes it.
    // False, and nothing written, when the grid is another puzzle's or the
    // store no longer has the game.
    bool Save(GamePtr& game, const Play& play, Game::Status status, bool requestSync);
    // The end of a game in one write: Save's FINISHED with the score and the
    // end date; a head-to-head or championship match is written once too,
    // stamped and offered to the sync service.
    bool Finish(GamePtr& game, const Play& play, std::int64_t score, Platform::DateTime end);
    // FINISHED: the stored game marked "FINISHED"; a head-to-head or
    // championship match is stamped, stored and offered to the sync service.
    void SendState(const GamePtr& game, GameMode mode, Game::Status status);

    // The writes made (each Save or Finish that wrote the game).
    int writes() const { return m_Writes; }

  private:
    bool Write(GamePtr& game, const Play& play, Game::Status status, bool requestSync,
               const std::int64_t* score, const Platform::DateTime* end);

    int m_Writes = 0;
};

} // namespace Sudoku
