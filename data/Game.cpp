/*
 * Holds the in-memory state of one played game and passes changes to the record store. The setters
 * that save change a field first and then call Save, which goes on to SaveWrite only when both
 * m_Original and m_InstantSave are set; OnModified fires after a successful write. The match and
 * puzzle are resolved lazily through the store, and the kind, opponent and visual status are
 * worked out from what it answers. One field table drives writing to JSON, reading from it and
 * copying between two games, so a new stored field needs a row there.
 */
#include "data/Game.h"

#include <array>

#include "data/RecordFields.h"
#include "data/RecordJson.h"
#include "data/RecordStore.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "sudoku/Data/RecordId.h"

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;
namespace RJ = RecordJson;

namespace
{
// Indexed by the numeric value of Status, so the order must follow the enum: PAUSED is 1 and finds
// "PAUSED".
constexpr std::array<const char*, 4> kStatusNames = {"NEW", "PAUSED", "PLAYING", "FINISHED"};

// Logs when there is no store. The derived queries further down ask IRecordStore::Instance()
// directly instead, so they stay silent.
IRecordStore* Store(const char* what)
{
    IRecordStore* store = IRecordStore::Instance();
    if (!store)
        M::LogError(Game::kLogChannel, std::string("No local store to ") + what);
    return store;
}
} // namespace

const char* Game::StatusName(Status status)
{
    // The unsigned cast lets one bound check cover both ends: -1 becomes a huge index and 4 is
    // just past the table, and both give "NEW".
    const auto i = static_cast<std::size_t>(status);
    return i < kStatusNames.size() ? kStatusNames[i] : "NEW";
}

std::optional<Game::Status> Game::StatusFromName(std::string_view name)
{
    // The match is case-sensitive: "PLAYING" stops at index 2 and gives Status::PLAYING, while
    // "Playing" gives std::nullopt.
    for (std::size_t i = 0; i < kStatusNames.size(); ++i)
        if (name == kStatusNames[i])
            return static_cast<Status>(i);
    return std::nullopt;
}

std::int64_t Game::NewGameId()
{
    return Data::NewRecordId();
}

// ---- saving -----------------------------------------------------------------

void Game::Save(SyncType /*type*/)
{
    // On a copy, or during a batch with instantSave off, a setter therefore changes memory only.
    if (!m_Original || !m_InstantSave)
        return;
    SaveWrite();
}

void Game::SaveWrite()
{
    IRecordStore* store = Store("save a game");
    if (!store)
        return;
    // The store takes a shared pointer. A game on the stack or in a unique_ptr has no shared
    // owner, so lock() yields null and nothing is written.
    auto self = weak_from_this().lock();
    if (!self)
    {
        M::LogError(kLogChannel, "A game that is not shared cannot be stored: " + std::to_string(m_Id));
        return;
    }
    // Listeners hear only of games that were written. After a failed write the new value stays in
    // memory and no event is raised.
    if (store->UpdateGame(self))
        OnModified.Invoke(*this);
}

// ---- setters -----------------------------------------------------------------

void Game::SetId(std::int64_t value)
{
    m_Id = value;
    Save(SyncType::NONE);
}
void Game::SetChallengeId(std::optional<std::string> value)
{
    // The field must change before Save, because the game is written as it stands at that moment.
    // A match already held stays held.
    m_ChallengeId = std::move(value);
    Save(SyncType::NONE);
}
void Game::SetPuzzleId(std::int64_t value)
{
    m_PuzzleId = value;
    Save(SyncType::NONE);
}
void Game::SetGameTime(std::int64_t value)
{
    m_GameTime = value;
    Save(SyncType::NONE);
}
void Game::SetGameState(std::string value)
{
    m_GameState = std::move(value);
    Save(SyncType::NONE);
}
void Game::SetScore(std::int64_t value)
{
    m_Score = value;
    Save(SyncType::NONE);
}
void Game::SetHelpUsed(std::int32_t value)
{
    m_HelpUsed = value;
    Save(SyncType::NONE);
}
void Game::SetResetUsed(std::int32_t value)
{
    m_ResetUsed = value;
    Save(SyncType::NONE);
}
void Game::SetUndoCount(int value)
{
    // Keeps the low 16 bits: 32767 survives, 32768 would read back as -32768.
    m_UndoCounter = static_cast<std::int16_t>(value);
    Save(SyncType::NONE);
}
void Game::SetGameHints(SharedHintList value)
{
    m_GameHints = std::move(value);
    Save(SyncType::NONE);
}
void Game::SetGrid(std::vector<std::uint8_t> value)
{
    m_Grid = std::move(value);
    Save(SyncType::NONE);
}
void Game::SetNotes(std::vector<std::uint16_t> value)
{
    m_GridNotes = std::move(value);
    Save(SyncType::NONE);
}
void Game::SetPlayerCompletion(float value)
{
    m_PlayerCompletion = value;
    Save(SyncType::NONE);
}

// Converts byte for byte, modulo 256: -5 is stored as 251 and 0 to 127 stay the same. ToSavedGrid
// is the exact inverse, so the two must change together.
std::vector<std::uint8_t> Game::ToStoredGrid(std::span<const std::int8_t> savedGrid)
{
    std::vector<std::uint8_t> out;
    out.reserve(savedGrid.size());
    for (std::int8_t v : savedGrid)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

std::vector<std::int8_t> Game::ToSavedGrid(std::span<const std::uint8_t> storedGrid)
{
    std::vector<std::int8_t> out;
    out.reserve(storedGrid.size());
    // 251 becomes -5 again.
    for (std::uint8_t v : storedGrid)
        out.push_back(static_cast<std::int8_t>(v));
    return out;
}

Platform::DateTime Game::startDate() const
{
    return SudokuUtils::DateTimeFromEpoch(m_StartDate);
}
void Game::SetStartDate(const Platform::DateTime& value)
{
    // Only the epoch number is kept; startDate() builds the date anew on every call.
    m_StartDate = SudokuUtils::EpochFromDateTime(value);
    Save(SyncType::NONE);
}
Platform::DateTime Game::endDate() const
{
    return SudokuUtils::DateTimeFromEpoch(m_EndDate);
}
void Game::SetEndDate(const Platform::DateTime& value)
{
    m_EndDate = SudokuUtils::EpochFromDateTime(value);
    Save(SyncType::NONE);
}

void Game::SetSeenResults(bool value)
{
    // Read before the assignment, since the comparison below needs the previous value.
    const bool old = m_SeenResults;
    m_SeenResults = value;
    if (old != value)
    {
        // Opens the instantSave gate for this one write; m_Original must still be set. Because the
        // gate is shut afterwards, a caller relying on automatic saving has to switch it on again.
        m_InstantSave = true;
        Save(SyncType::NONE);
        m_InstantSave = false;
    }
    else
    {
        Save(SyncType::NONE);
    }
}

void Game::SetHidden(bool value)
{
    m_Hidden = value;
    // Tests the held match without looking it up, so a match game just read from its file can be
    // hidden here. CheckData applies the same rule without that condition.
    if (hasHeldChallenge() && visualStatus() == VisualStatus::COMPLETE_UNSEEN)
        m_Hidden = false;
    Save(SyncType::NONE);
}

void Game::CheckData()
{
    // Without a store visualStatus() is NEW, so the flag is left alone.
    if (visualStatus() == VisualStatus::COMPLETE_UNSEEN)
        m_Hidden = false;
}

// ---- references -----------------------------------------------------------------

std::shared_ptr<Challenge> Game::challenge()
{
    // The reference is weak, so a match the store has let go is looked up again by its id.
    if (auto held = m_Challenge.lock())
        return held;
    if (isPracticeGame())
        return nullptr;
    IRecordStore* store = Store("find a match");
    if (!store)
        return nullptr;
    // The id holds a value here because isPracticeGame() has ruled out both std::nullopt and "".
    auto found = store->FindChallenge(*m_ChallengeId);
    if (found)
        m_Challenge = found;
    return found;
}

void Game::SetChallenge(std::shared_ptr<Challenge> match)
{
    // Dropping the match with nullptr leaves m_ChallengeId in place, so the next challenge() call
    // looks it up again.
    m_Challenge = match;
    if (!match)
        return;
    IRecordStore* store = Store("read a match");
    const auto info = store ? store->GetMatchInfo(match.get()) : std::nullopt;
    // Assigned directly, not through SetChallengeId, so that the change costs one save. When the
    // store has no info the former id stays.
    if (info)
        m_ChallengeId = info->id;
    Save(SyncType::NONE);
}

std::shared_ptr<Data::Puzzle> Game::puzzle()
{
    if (m_Puzzle)
        return m_Puzzle;
    IRecordStore* store = Store("find a puzzle");
    if (!store)
        return nullptr;
    // Unlike the match, the puzzle is held by an owning pointer. A failed lookup leaves it null,
    // which makes the next call try again.
    m_Puzzle = store->FindPuzzle(m_PuzzleId);
    return m_Puzzle;
}

void Game::SetPuzzle(std::shared_ptr<Data::Puzzle> puzzle)
{
    m_Puzzle = std::move(puzzle);
    if (!m_Puzzle)
        return;
    // Reads from m_Puzzle because the parameter has been moved from. A null puzzle returned
    // earlier, keeping the old id and saving nothing.
    m_PuzzleId = m_Puzzle->id();
    Save(SyncType::NONE);
}

// ---- derived -----------------------------------------------------------------

namespace
{
// A null match, a missing store and a match the store has no info for all end as std::nullopt,
// which the callers turn into NONE, false or no opponent.
std::optional<MatchInfo> InfoOf(const std::shared_ptr<Challenge>& match)
{
    if (!match)
        return std::nullopt;
    IRecordStore* store = IRecordStore::Instance();
    return store ? store->GetMatchInfo(match.get()) : std::nullopt;
}
} // namespace

ChallengeType Game::challengeType() const
{
    // Being const, this cannot call challenge(), which stores what it finds; it sees only a match
    // already held.
    const auto info = InfoOf(m_Challenge.lock());
    return info ? info->challengeType : ChallengeType::NONE;
}

ChallengeType Game::lookedUpChallengeType()
{
    const auto info = InfoOf(challenge());
    return info ? info->challengeType : ChallengeType::NONE;
}

bool Game::isPracticeGame() const
{
    return !m_ChallengeId || m_ChallengeId->empty();
}

bool Game::isDailyChallengeGame()
{
    // The id decides first: a game without one is never a daily game, even while it holds a match,
    // and no lookup is made.
    if (isPracticeGame())
        return false;
    const auto info = InfoOf(challenge());
    // Both conditions are needed; the flag alone or the DAILY kind alone does not qualify.
    return info && info->isDailyChallenge && info->challengeType == ChallengeType::DAILY;
}

bool Game::isChampionshipGame()
{
    if (isPracticeGame())
        return false;
    const auto info = InfoOf(challenge());
    return info && info->challengeType == ChallengeType::CHAMPIONSHIP;
}

Game::VisualStatus Game::visualStatus()
{
    IRecordStore* store = IRecordStore::Instance();
    return store ? store->GetVisualStatusForGame(*this) : VisualStatus::NEW;
}

Data::Hint* Game::FindHintOfType(Data::Hint::EHintType type)
{
    if (!m_GameHints)
        return nullptr;
    // Hints carry their type as text, so the kind is turned into its name once and compared
    // exactly. The returned pointer leads into the list itself: a change through it reaches
    // everyone sharing the list, and no setter runs to save it.
    const std::string name = Data::Hint::TypeName(type);
    for (auto& hint : *m_GameHints)
        if (hint.Type == name)
            return &hint;
    return nullptr;
}

AvatarPicturePtr Game::GetUserAvatar()
{
    // Falls back to the default picture when the store or the user is missing, whereas
    // GetOpponentAvatar returns nullptr.
    if (IRecordStore* store = IRecordStore::Instance())
        if (auto user = store->FindUser(store->GetLocalUserId()))
            return user->avatar();
    return AvatarPictures::Default();
}

std::optional<std::string> Game::GetOpponentId()
{
    // May look the match up in the store, since challenge() resolves it on first use.
    const auto info = InfoOf(challenge());
    if (!info || info->opponentIds.empty())
        return std::nullopt;
    return info->opponentIds.front();
}

AvatarPicturePtr Game::GetOpponentAvatar()
{
    const auto opponent = GetOpponentId();
    IRecordStore* store = IRecordStore::Instance();
    if (!opponent || !store)
        return nullptr;
    auto user = store->FindUser(*opponent);
    return user ? user->avatar() : nullptr;
}

// ---- JSON -----------------------------------------------------------------

std::span<const RecordFields::Field<Game>> Game::FieldTable()
{
    using Field = RecordFields::Field<Game>;
    using RecordFields::Stored;
    // Copies a start or end date unless it lies beyond what a date can hold.
    static constexpr auto kCopyDate = [](const char* which, std::int64_t epoch, const Game& stored, auto set)
    {
        // The setters take a date, so the number goes through a date and back. Out of range, the
        // target keeps the date it had.
        if (RecordFields::InDateRange(epoch))
            set(SudokuUtils::DateTimeFromEpoch(epoch));
        else
            M::LogWarning(kLogChannel, std::string(which) + " date out of range not copied for game " +
                                           std::to_string(stored.m_Id));
    };
    // The key texts are the file format: renaming a member must not change its key, or existing
    // files lose that value. In the rows spelled out below, the three functions write, read and
    // copy; reading fills the field directly, while copying goes through the setters.
    static constexpr Field kFields[] = {
        Stored<Game, &Game::m_Id, &Game::SetId>("m_Id"),
        Stored<Game, &Game::m_ChallengeId, &Game::SetChallengeId>("m_ChallengeId"),
        Stored<Game, &Game::m_PuzzleId, &Game::SetPuzzleId>("m_PuzzleId"),
        Stored<Game, &Game::m_GameTime, &Game::SetGameTime>("m_GameTime"),
        // A file without a state keeps the new game's "NEW".
        RecordFields::TextIfPresent<Game, &Game::m_GameState, &Game::SetGameState>("m_GameState"),
        Stored<Game, &Game::m_Score, &Game::SetScore>("m_Score"),
        Stored<Game, &Game::m_HelpUsed, &Game::SetHelpUsed>("m_HelpUsed"),
        Stored<Game, &Game::m_ResetUsed, &Game::SetResetUsed>("m_ResetUsed"),
        Stored<Game, &Game::m_Grid, &Game::SetGrid>("m_Grid"),
        Stored<Game, &Game::m_GridNotes, &Game::SetNotes>("m_GridNotes"),
        Stored<Game, &Game::m_LastValidGrid, &Game::SetLastValidGrid>("m_LastValidGrid"),
        Stored<Game, &Game::m_LastValidGridNotes, &Game::SetLastValidGridNotes>("m_LastValidGridNotes"),
        Stored<Game, &Game::m_PlayerCompletion, &Game::SetPlayerCompletion>("m_PlayerCompletion"),
        Stored<Game, &Game::m_SeenResults, &Game::SetSeenResults>("m_SeenResults"),
        // The flag only: the stored value says nothing about the index.
        Stored<Game, &Game::m_Hidden, &Game::SetHiddenFlag>("m_Hidden"),
        {"m_StartDate", [](const Game& g) { return Json(g.m_StartDate); },
         [](Game& g, const Json& j, std::string_view key) { g.m_StartDate = RJ::Int64(j, key); },
         [](Game& to, const Game& stored) {
             kCopyDate("Start", stored.m_StartDate, stored, [&](const auto& date) { to.SetStartDate(date); });
         }},
        {"m_EndDate", [](const Game& g) { return Json(g.m_EndDate); },
         [](Game& g, const Json& j, std::string_view key) { g.m_EndDate = RJ::Int64(j, key); },
         [](Game& to, const Game& stored)
         { kCopyDate("End", stored.m_EndDate, stored, [&](const auto& date) { to.SetEndDate(date); }); }},
        Stored<Game, &Game::m_UndoCounter, &Game::SetUndoCount>("m_UndoCounter"),
        {"m_GameHints",
         [](const Game& g)
         {
             // A missing list is written as [], so it reads back as an empty list, not as null.
             // FindHintOfType returns nullptr for both.
             Json hints = Json::array();
             if (g.m_GameHints)
                 for (const auto& hint : *g.m_GameHints)
                     hints.push_back(hint.ToJson());
             return hints;
         },
         [](Game& g, const Json& j, std::string_view key)
         {
             // Reading makes a new list object, so a match game shares it with the match's rules
             // only after SetGameHints gives it the common one.
             g.m_GameHints = std::make_shared<HintList>(
                 RJ::RecordList<Data::Hint>(j, key, [](const Json& h) { return Data::Hint::FromJson(h); }));
         },
         // A match game shares its hint list with the match's rules: keep the
         // target's list object and give it the written contents.
         [](Game& to, const Game& stored)
         {
             // Copying the contents keeps every holder of the list up to date. When either side
             // has no list, the pointer itself is taken, and the target then shares the stored
             // game's list or has none.
             if (to.m_GameHints && stored.m_GameHints)
                 *to.m_GameHints = *stored.m_GameHints;
             else
                 to.SetGameHints(stored.m_GameHints);
         }},
        Stored<Game, &Game::m_ShownInvalidUndoPopup, &Game::SetShownInvalidUndoPopup>(
            "shownInvalidUndoPopup"),
        // Absent in older files: read as not claimed.
        Stored<Game, &Game::m_ResultRewardClaimed, &Game::SetResultRewardClaimedFlag>(
            "m_ResultRewardClaimed"),
    };
    // The span stays valid because the array has static storage.
    return kFields;
}

Json Game::ToJson() const
{
    return RecordFields::WriteAll(FieldTable(), *this);
}

std::string Game::ToJsonText() const
{
    return Platform::ToJsonText(ToJson());
}

std::shared_ptr<Game> Game::FromJson(const Json& j)
{
    return RecordFields::ReadShared(FieldTable(), j);
}

void Game::CopyStoredFieldsFrom(const Game& from)
{
    RecordFields::CopyStoredForm(FieldTable(), *this, from);
}

std::shared_ptr<Game> Game::FromJsonText(std::string_view text)
{
    return RecordFields::FromText<Game>(FieldTable(), text);
}

} // namespace Sudoku
