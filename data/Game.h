#pragma once
// Game: one puzzle as the local player plays it: a practice game, or the
// local player's game of a match. It carries the grid and notes as the player
// left them and the last copy that broke no rule, the playing time, state,
// score and counters, the dates, the hint allowances and the list flags.
//
// The store creates every game, keeps one file per game named by its id and
// hands out one shared instance per id. A game writes itself (through the
// store) only when it is the store's instance (`original`) and `instantSave`
// is on; callers that change several fields switch `instantSave` off, call
// the setters, switch it on and call Save once.
//
// The match and the puzzle are found through the store on first use and
// kept; a lookup that finds nothing is repeated on the next read. They are
// never written; the ids beside them are.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/AvatarPicture.h"
#include "data/Cachable.h"
#include "data/HintList.h"
#include "data/MatchKinds.h"
#include "data/RecordEvent.h"
#include "platform/services/DateTime.h"
#include "platform/services/JsonFwd.h"
#include "sudoku/Data/Hint.h"
#include "sudoku/Data/Puzzle.h"

namespace Sudoku
{
namespace RecordFields
{
template <class Record> struct Field;
}

class Challenge;

class Game : public ICachable, public std::enable_shared_from_this<Game>
{
  public:
    enum class Status : std::int32_t
    {
        NEW = 0,
        PAUSED = 1,
        PLAYING = 2,
        FINISHED = 3
    };

    // How the lists show a game; computed, never stored.
    enum class VisualStatus : std::int32_t
    {
        NEW = 0,
        RESUME = 1,
        WAITING = 2,
        COMPLETE_UNSEEN = 3,
        COMPLETE_SEEN = 4,
        HIDDEN = 5
    };

    // Kind of hint introduction the in-game hint animation plays.
    enum class SlotType : std::int32_t
    {
        NONE = 0,
        HINT_FOCUS = 1,
        HINT_CHEAT = 2,
        HINT_VALIDATE = 3,
        HINT_AUTO_NOTES = 4,
        NUM = 5
    };

    static constexpr const char* kLogChannel = "GameData";

    // "NEW", "PAUSED", "PLAYING", "FINISHED".
    static const char* StatusName(Status status);
    // The status of an exact name, else std::nullopt.
    static std::optional<Status> StatusFromName(std::string_view name);

    // A new id: the local clock's ticks, strictly increasing within the run.
    static std::int64_t NewGameId();

    using ModifiedDelegate = RecordEvent<Game&>::Handler;
    // Raised at the end of a Save that wrote the game.
    RecordEvent<Game&> OnModified;

    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- ICachable ----
    bool original() const override { return m_Original; }
    void SetOriginal(bool value) override { m_Original = value; }
    // Writes through the store when original and instantSave, then raises
    // OnModified. The sync type is not used.
    void Save(SyncType type) override;

    bool instantSave() const { return m_InstantSave; }
    void SetInstantSave(bool value) { m_InstantSave = value; }

    // ---- stored fields (setters save) ----
    std::int64_t id() const { return m_Id; }
    void SetId(std::int64_t value);
    // "" for a practice game; std::nullopt for a game made outside the store.
    const std::optional<std::string>& challengeId() const { return m_ChallengeId; }
    void SetChallengeId(std::optional<std::string> value);
    std::int64_t puzzleId() const { return m_PuzzleId; }
    void SetPuzzleId(std::int64_t value);
    // Playing time in milliseconds.
    std::int64_t gameTime() const { return m_GameTime; }
    void SetGameTime(std::int64_t value);
    // A Status name ("NEW" on creation).
    const std::string& gameState() const { return m_GameState; }
    void SetGameState(std::string value);
    std::int64_t score() const { return m_Score; }
    void SetScore(std::int64_t value);
    std::int32_t helpUsed() const { return m_HelpUsed; }
    void SetHelpUsed(std::int32_t value);
    std::int32_t resetUsed() const { return m_ResetUsed; }
    void SetResetUsed(std::int32_t value);
    std::int16_t undoCount() const { return m_UndoCounter; }
    // Stored as 16 bits.
    void SetUndoCount(int value);
    // The hint list (shared with the match's rules for a match game).
    const SharedHintList& gameHints() const { return m_GameHints; }
    void SetGameHints(SharedHintList value);

    // Digits as unsigned bytes (a saved signed byte -n is stored as 256 - n).
    const std::vector<std::uint8_t>& grid() const { return m_Grid; }
    void SetGrid(std::vector<std::uint8_t> value);
    const std::vector<std::uint16_t>& notes() const { return m_GridNotes; }
    void SetNotes(std::vector<std::uint16_t> value);
    // Store without saving.
    const std::vector<std::uint8_t>& lastValidGrid() const { return m_LastValidGrid; }
    void SetLastValidGrid(std::vector<std::uint8_t> value) { m_LastValidGrid = std::move(value); }
    const std::vector<std::uint16_t>& lastValidGridNotes() const { return m_LastValidGridNotes; }
    void SetLastValidGridNotes(std::vector<std::uint16_t> value) { m_LastValidGridNotes = std::move(value); }

    // The saved grid arrays of the grid model as the game stores them.
    static std::vector<std::uint8_t> ToStoredGrid(std::span<const std::int8_t> savedGrid);
    static std::vector<std::int8_t> ToSavedGrid(std::span<const std::uint8_t> storedGrid);

    float playerCompletion() const { return m_PlayerCompletion; }
    void SetPlayerCompletion(float value);

    // Dates from epoch milliseconds (UTC).
    Platform::DateTime startDate() const;
    void SetStartDate(const Platform::DateTime& value);
    Platform::DateTime endDate() const;
    void SetEndDate(const Platform::DateTime& value);
    std::int64_t startDateEpoch() const { return m_StartDate; }
    std::int64_t endDateEpoch() const { return m_EndDate; }

    bool shownInvalidUndoPopup() const { return m_ShownInvalidUndoPopup; }
    void SetShownInvalidUndoPopup(bool value) { m_ShownInvalidUndoPopup = value; }

    // The match's result reward (a win's or a tie's) was credited: a later
    // showing of the result popup credits nothing.
    bool resultRewardClaimed() const { return m_ResultRewardClaimed; }
    // Stores the flag only (no save).
    void SetResultRewardClaimedFlag(bool value) { m_ResultRewardClaimed = value; }

    // The player has seen the results. Setting a new value writes the game
    // at once whatever instantSave was, and leaves instantSave off; setting
    // the same value saves as usual.
    bool seenResults() const { return m_SeenResults; }
    void SetSeenResults(bool value);

    // Hidden from the lists. A game whose held match is finished and unseen
    // stays visible.
    bool hidden() const { return m_Hidden; }
    void SetHidden(bool value);
    // Stores the flag only (no rule, no save).
    void SetHiddenFlag(bool value) { m_Hidden = value; }
    // Clears the hidden flag (without saving) of a game whose results wait
    // to be seen.
    void CheckData();

    // ---- references ----

    // The match: the held one, else looked up by the match id.
    std::shared_ptr<Challenge> challenge();
    // Holds the match; a match also sets the match id and saves. nullptr
    // only drops the held reference.
    void SetChallenge(std::shared_ptr<Challenge> match);
    // True while a match is held (without looking it up).
    bool hasHeldChallenge() const { return !m_Challenge.expired(); }

    std::shared_ptr<Data::Puzzle> puzzle();
    // Holds the puzzle; a puzzle also sets the puzzle id and saves.
    void SetPuzzle(std::shared_ptr<Data::Puzzle> puzzle);

    // ---- derived ----

    // The kind of the held match; NONE when none is held (practice, or not
    // looked up yet).
    ChallengeType challengeType() const;
    // The kind of the match, looking it up when needed (use this to route a
    // game: a match game read back from its file holds no match yet).
    ChallengeType lookedUpChallengeType();
    // The match id is none or "".
    bool isPracticeGame() const;
    bool isDailyChallengeGame();
    bool isChampionshipGame();
    VisualStatus visualStatus();

    // The first hint whose type is the kind's name; nullptr when the list is
    // absent or holds none.
    Data::Hint* FindHintOfType(Data::Hint::EHintType type);

    // The local player's avatar, the default picture when there is none.
    AvatarPicturePtr GetUserAvatar();
    // The first opponent id of the match; none without match or opponents.
    std::optional<std::string> GetOpponentId();
    // The avatar of that opponent; nullptr when the store does not know him.
    AvatarPicturePtr GetOpponentAvatar();

    // ---- JSON form ----
    Platform::Json ToJson() const;
    std::string ToJsonText() const;
    // Never fails for an object; memory-only fields keep their defaults.
    static std::shared_ptr<Game> FromJson(const Platform::Json& json);
    // nullptr when the text is not a JSON object.
    static std::shared_ptr<Game> FromJsonText(std::string_view text);
    // Takes the stored fields of `from` through the setters, writing
    // nothing: the store's cached instance taking a written copy's values.
    // The shared hint list object is kept (it takes the written hints), a
    // date beyond what a date can hold is not copied, and instantSave and
    // original stay as they were.
    void CopyStoredFieldsFrom(const Game& from);

  private:
    // The stored fields in the order of the file's keys (see RecordFields.h).
    static std::span<const RecordFields::Field<Game>> FieldTable();
    void SaveWrite();

    bool m_Original = false;
    bool m_InstantSave = false;

    std::int64_t m_Id = 0;
    std::optional<std::string> m_ChallengeId;
    std::int64_t m_PuzzleId = 0;
    std::int64_t m_GameTime = 0;
    std::string m_GameState = "NEW";
    std::int64_t m_Score = 0;
    std::int32_t m_HelpUsed = 0;
    std::int32_t m_ResetUsed = 0;
    std::vector<std::uint8_t> m_Grid;
    std::vector<std::uint16_t> m_GridNotes;
    std::vector<std::uint8_t> m_LastValidGrid;
    std::vector<std::uint16_t> m_LastValidGridNotes;
    float m_PlayerCompletion = 0.0f;
    bool m_SeenResults = false;
    bool m_Hidden = false;
    std::int64_t m_StartDate = 0;
    std::int64_t m_EndDate = 0;
    // Non-owning: the store owns the match (and the match its game).
    std::weak_ptr<Challenge> m_Challenge;
    std::int16_t m_UndoCounter = 0;
    SharedHintList m_GameHints;
    bool m_ShownInvalidUndoPopup = false;
    std::shared_ptr<Data::Puzzle> m_Puzzle;
    bool m_ResultRewardClaimed = false;
};

} // namespace Sudoku
