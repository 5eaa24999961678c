/*
 * Brings a game's stored record up to date with play. Save and Finish both go through Write, which
 * checks that the grid fits the puzzle, switches to the store's copy of the game, fills one edit
 * and commits it. For games with a match, the player's entry is filled from that same edit, so it
 * must come after the game's fields are set. SendState is a separate path that marks a game
 * finished and saves its match.
 */
#include "game/GameRecorder.h"

#include <vector>

#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/RecordEdit.h"
#include "data/User.h"
#include "foundation/GameTime.h"
#include "sudoku/GridData.h"
#include "sudoku/GridValidators.h"
#include "sudoku/PuzzleScore.h"

namespace Sudoku
{

namespace
{
// The local player's entry of a match. A championship round lists its
// players before their first upload: the player's own entry starts here
// (without it the game's progress would never be recorded or uploaded).
std::shared_ptr<ChallengePlayerData> OwnEntry(Challenge& match, ChallengeType kind)
{
    if (std::shared_ptr<ChallengePlayerData> player = match.currentPlayerData())
        return player;
    Database* db = Database::Instance();
    std::shared_ptr<User> me = db ? db->GetUser() : nullptr;
    // A new entry is made only for a championship, with a known user, and when the match gives
    // that user index 0. In other cases the caller gets null and skips the match data.
    if (kind != ChallengeType::CHAMPIONSHIP || !me || match.GetPlayerIndex(me->id()) != 0)
        return nullptr;
    auto entry = std::make_shared<ChallengePlayerData>();
    entry->SetPlayerId(me->id());
    entry->SetGameStatus(Game::StatusName(Game::Status::NEW));
    match.InsertPlayerData(me->id(), entry);
    // Asks the match again instead of returning entry, so the caller edits the object the match
    // itself reports as current.
    return match.currentPlayerData();
}
} // namespace

bool GameRecorder::Save(GamePtr& game, const Play& play, Game::Status status, bool requestSync)
{
    // The two null pointers tell Write that no final score or end date is supplied, so an end date
    // already in the record stays.
    return Write(game, play, status, requestSync, nullptr, nullptr);
}

bool GameRecorder::Finish(GamePtr& game, const Play& play, std::int64_t score, Platform::DateTime end)
{
    return Write(game, play, Game::Status::FINISHED, true, &score, &end);
}

bool GameRecorder::Write(GamePtr& game, const Play& play, Game::Status status, bool requestSync,
                         const std::int64_t* score, const Platform::DateTime* end)
{
    if (!game)
        return false;
    const GridData* data = play.grid;
    std::shared_ptr<Data::Puzzle> puzzle = game->puzzle();
    // The grid on screen is another puzzle's: nothing of it belongs here.
    if (data && puzzle && data->puzzleHash() != puzzle->hash())
        return false;
    if (Database* store = Database::Instance())
    {
        // The caller's pointer is replaced by the store's object, so later calls work on the same
        // record. Without a database the game passed in is written as it is.
        GamePtr fresh = store->FindGame(game->id());
        if (!fresh)
            return false;
        game = fresh;
    }
    RecordEdit<Game> edit = EditGame(game);
    const ChallengeType kind = edit->lookedUpChallengeType();
    if (score)
        edit->SetScore(*score);
    if (end)
        edit->SetEndDate(*end);
    if (data && puzzle && (edit->isPracticeGame() || kind == ChallengeType::DAILY))
    {
        // With 50 empty cells at the start and 20 remaining, completion is 1 - 20/50 = 0.6. A
        // puzzle with no empty cells counts as complete, which also avoids dividing by zero.
        const int empty = puzzle->emptyCells();
        edit->SetPlayerCompletion(
            empty > 0 ? 1.0f - static_cast<float>(play.remainingCells) / static_cast<float>(empty) : 1.0f);
    }
    // Converted once and used for both the game and the match entry, so the two times can't
    // differ.
    const std::int64_t millis = GameTime::FromSeconds(play.seconds).value();
    edit->SetGameTime(millis);
    edit->SetGameState(Game::StatusName(status));
    edit->SetHelpUsed(play.helpUsed);
    edit->SetResetUsed(play.resetUsed);
    if (data)
    {
        std::vector<std::int8_t> values;
        std::vector<std::uint16_t> notes;
        data->SaveGame(values, notes);
        edit->SetGrid(Game::ToStoredGrid(values));
        edit->SetNotes(notes);
        // A grid with issues leaves the previous valid grid and notes in the record, which gives a
        // later reload something to return to. The notes are moved only here, after SetNotes has
        // used them.
        if (GridValidators::ValidateGrid(*data, GridValidators::Level::ABSOLUTE).Empty())
        {
            edit->SetLastValidGrid(Game::ToStoredGrid(values));
            edit->SetLastValidGridNotes(std::move(notes));
        }
        if (puzzle)
            edit->SetScore(PuzzleScore::Calculate(*data, puzzle->difficulty(), play.seconds));
    }
    else if (puzzle)
        edit->SetScore(
            PuzzleScore::Calculate(*puzzle, Game::ToSavedGrid(edit->grid()), edit->notes(), millis));

    if (!edit->isPracticeGame() && kind != ChallengeType::DAILY)
        if (std::shared_ptr<Challenge> match = edit->challenge())
            if (std::shared_ptr<ChallengePlayerData> player = OwnEntry(*match, kind))
            {
                // Both edits close at the end of this block, the entry before the match because
                // locals are destroyed in reverse order. The match therefore closes with the entry
                // already filled, and the game is committed after both.
                RecordEdit<Challenge> matchEdit = EditMatch(match, requestSync);
                RecordEdit<ChallengePlayerData> entry(player, nullptr);
                entry->SetTime(millis);
                // Filled cells exclude the givens: 50 empty at the start with 20 remaining gives
                // 30.
                entry->SetCellsFilled(puzzle ? puzzle->emptyCells() - play.remainingCells : 0);
                entry->SetScore(edit->score());
                entry->SetHelpUsed(edit->helpUsed());
                entry->SetResetUsed(edit->resetUsed());
                entry->SetGameStatus(Game::StatusName(status));
                entry->SetEndDateRaw(edit->endDateEpoch());
                entry->SetStartDateRaw(edit->startDateEpoch());
            }
    edit.Commit();
    // Counted only after the commit, so the early returns above leave the number unchanged.
    ++m_Writes;
    return true;
}

void GameRecorder::SendState(const GamePtr& game, GameMode mode, Game::Status status)
{
    if (!game)
        return;
    // A game already stored FINISHED is not written again.
    if (status == Game::Status::FINISHED && game->gameState() != Game::StatusName(Game::Status::FINISHED))
    {
        RecordEdit<Game> edit(game, nullptr);
        edit->SetGameState(Game::StatusName(Game::Status::FINISHED));
        edit.Commit();
        // The edit was opened without a store target, so the changed game is handed to the
        // database explicitly, after the commit.
        if (Database* store = Database::Instance())
            store->UpdateGame(game);
    }
    // This step does not depend on the status: a challenge game that isn't a daily one saves its
    // match on each call.
    if (mode == GameMode::CHALLENGE && game->lookedUpChallengeType() != ChallengeType::DAILY)
        if (std::shared_ptr<Challenge> match = game->challenge())
            match->Save(SyncType::DATA, true);
}

} // namespace Sudoku
