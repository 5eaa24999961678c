#include "data/StoredFields.h"

#include <algorithm>
#include <string>

#include "data/Challenge.h"
#include "data/Game.h"
#include "data/User.h"
#include "foundation/M.h"
#include "platform/services/DateTime.h"
#include "platform/services/Json.h"

namespace Sudoku::StoredFields
{

using Zel::Debugging::M;

namespace
{
constexpr const char* kChannel = "Database";

// Epoch milliseconds that a date can carry without overflowing its ticks
// (years 1 to 9999).
bool DateRange(std::int64_t millis)
{
    return millis >= -62'135'596'800'000LL && millis <= 253'402'300'799'999LL;
}

// Clears `original` (and keeps instantSave) while the setters run, so none
// of them writes the record; restores both afterwards.
template <class Record> class QuietRecord
{
  public:
    explicit QuietRecord(Record& record) : m_Record(record), m_Original(record.original())
    {
        m_Record.SetOriginal(false);
    }
    ~QuietRecord() { m_Record.SetOriginal(m_Original); }
    QuietRecord(const QuietRecord&) = delete;
    QuietRecord& operator=(const QuietRecord&) = delete;

  private:
    Record& m_Record;
    bool m_Original;
};

// A record that can copy its own stored fields does it itself.
template <class Record> bool CopyByRecord(Record& to, const Record& from)
{
    if constexpr (requires { to.CopyStoredFieldsFrom(from); })
    {
        to.CopyStoredFieldsFrom(from);
        return true;
    }
    else
    {
        return false;
    }
}
} // namespace

void Copy(Game& to, const Game& from)
{
    if (&to == &from)
        return;
    if (CopyByRecord(to, from))
        return;
    // A copy of the stored form only (memory-only fields at their defaults).
    const auto stored = Game::FromJson(from.ToJson());
    if (!stored)
        return;
    const bool instantSave = to.instantSave();
    {
        QuietRecord<Game> quiet(to);
        to.SetId(stored->id());
        to.SetChallengeId(stored->challengeId());
        to.SetPuzzleId(stored->puzzleId());
        to.SetGameTime(stored->gameTime());
        to.SetGameState(stored->gameState());
        to.SetScore(stored->score());
        to.SetHelpUsed(stored->helpUsed());
        to.SetResetUsed(stored->resetUsed());
        to.SetGrid(stored->grid());
        to.SetNotes(stored->notes());
        to.SetLastValidGrid(stored->lastValidGrid());
        to.SetLastValidGridNotes(stored->lastValidGridNotes());
        to.SetPlayerCompletion(stored->playerCompletion());
        to.SetSeenResults(stored->seenResults());
        to.SetHiddenFlag(stored->hidden());
        if (DateRange(stored->startDateEpoch()))
            to.SetStartDate(stored->startDate());
        else
            M::LogWarning(kChannel,
                          "Start date out of range not copied for game " + std::to_string(stored->id()));
        if (DateRange(stored->endDateEpoch()))
            to.SetEndDate(stored->endDate());
        else
            M::LogWarning(kChannel,
                          "End date out of range not copied for game " + std::to_string(stored->id()));
        to.SetUndoCount(stored->undoCount());
        // A match game shares its hint list with the match's rules: keep the
        // target's list object and give it the written contents.
        if (to.gameHints() && stored->gameHints())
            *to.gameHints() = *stored->gameHints();
        else
            to.SetGameHints(stored->gameHints());
        to.SetShownInvalidUndoPopup(stored->shownInvalidUndoPopup());
    }
    to.SetInstantSave(instantSave);
}

void Copy(User& to, const User& from)
{
    if (&to == &from)
        return;
    if (CopyByRecord(to, from))
        return;
    const auto stored = User::FromJson(from.ToJson());
    if (!stored)
        return;
    QuietRecord<User> quiet(to);
    to.SetId(stored->id());
    to.SetUserName(stored->userName());
    to.SetDisplayName(stored->displayName());
    to.SetExperience(stored->experience());
    to.SetLocalExperience(stored->localExperience());
    to.SetAvgTime(stored->avgTime());
    to.SetAvgScore(stored->avgScore());
    to.SetUserNameFriends(stored->userNameFriends());
    to.SetEquippedToken(stored->equippedToken());
    to.SetEquippedAvatar(stored->equippedAvatar());
    to.SetUnlockedTokens(stored->unlockedTokens());
    to.SetWinStreak(stored->winStreak());

    // The head-to-head best lists are memory only: the target keeps its own.
    std::optional<User::H2HStats> h2h;
    if (const User::H2HStats* block = stored->h2hStats())
    {
        h2h = *block;
        if (const User::H2HStats* mine = to.h2hStats())
        {
            h2h->BestScore = mine->BestScore;
            h2h->BestTime = mine->BestTime;
        }
    }
    to.SetH2HStats(std::move(h2h));
    to.SetChampionshipStats(stored->championshipStats() ? std::optional(*stored->championshipStats())
                                                        : std::nullopt);
    to.SetDailyChallengeStats(stored->dailyChallengeStats() ? std::optional(*stored->dailyChallengeStats())
                                                            : std::nullopt);
    to.SetPracticeStats(stored->practiceStats() ? std::optional(*stored->practiceStats()) : std::nullopt);
    to.SetSeasonEndData(stored->seasonEndData());
    to.SetLandoraBoardData(stored->landoraBoardData() ? std::optional(*stored->landoraBoardData())
                                                      : std::nullopt);
    to.SetLastLocalDataUpdate(stored->lastLocalDataUpdate());
    to.SetLastServerDataUpdate(stored->lastServerDataUpdate());

    // Match ids only ever grow.
    for (const auto& matchId : stored->challenges())
        to.AddChallenge(matchId);
    const auto mine = to.challenges();
    if (mine.size() != stored->challenges().size())
        M::LogWarning(kChannel, "Player " + to.id() + " keeps match ids the written copy does not list");
    if (to.avatarBytes() != stored->avatarBytes())
        M::Log(kChannel, "Player " + to.id() + " keeps its own avatar picture; the written copy has another");
}

void Copy(Challenge& to, const Challenge& from)
{
    if (&to == &from)
        return;
    if (CopyByRecord(to, from))
        return;
    const auto stored = Challenge::FromJson(from.ToJson());
    if (!stored)
        return;
    const bool instantSave = to.instantSave();
    {
        QuietRecord<Challenge> quiet(to);
        to.SetId(stored->id());
        to.SetInternalStatus(stored->internalStatus());
        to.SetPuzzleId(stored->puzzleId());
        to.SetGameId(stored->gameId());
        to.SetIssuedByUser(stored->issuedByUser());
        to.SetEndDate(stored->endDate());
        to.SetExpirationDate(stored->expirationDate());
        to.SetChallengerId(stored->challengerId());
        to.SetLastNudge(stored->lastNudge());
        to.SetDateCreated(stored->dateCreated());
        to.SetIsDailyChallenge(stored->isDailyChallenge());
        to.SetIsRandomMatch(stored->isRandomMatch());
        to.SetHumanPlayerIds(stored->humanPlayerIds());
        to.SetBotPlayerIds(stored->botPlayerIds());
        // The written entries replace the target's, place by place.
        const auto ids = stored->allPlayerIds();
        to.SetPlayerCount(static_cast<int>(stored->playerData().size()));
        for (std::size_t i = 0; i < stored->playerData().size() && i < ids.size(); ++i)
            if (const auto& entry = stored->playerData()[i])
                to.InsertPlayerData(ids[i], entry);
        to.SetWriteLock(stored->writeLock());
        to.SetJoined(stored->joined());
        to.SetLastServerDataUpdate(stored->lastServerDataUpdate());
        to.SetLastLocalDataUpdate(stored->lastLocalDataUpdate());
        to.SetChallengeType(stored->challengeType());
        to.SetChallengeRules(stored->challengeRules());
        to.SetDailyChallengeRules(stored->dailyChallengeRules());
        to.SetShortProfileData(stored->shortProfileData());
        to.SetChampionshipRules(stored->championshipRules());
        to.SetLastServerMetaUpdate(stored->lastServerMetaUpdate());
        to.SetLastLocalMetaUpdate(stored->lastLocalMetaUpdate());
    }
    to.SetInstantSave(instantSave);
}

} // namespace Sudoku::StoredFields
