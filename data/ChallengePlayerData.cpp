/*
 * Keeps one player's progress in a match and converts it to and from JSON through field tables
 * that serve both directions. The setters here change a member and then call Save, which reaches
 * the match through a weak reference; the match does the stamping and writing. An entry must
 * therefore be attached to a live match before a setter can save anything, otherwise the change
 * stays in memory. LoadFromJSON takes a backend document past the setters, straight into the
 * members, and saves the match once at the end.
 */
#include "data/ChallengePlayerData.h"

#include <algorithm>
#include <cctype>

#include "data/Challenge.h"
#include "data/RecordFields.h"
#include "data/RecordJson.h"
#include "foundation/M.h"

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;
namespace RJ = RecordJson;

// ---- ChallengePlayerDataEntry -------------------------------------------------------

namespace
{
namespace RF = RecordFields;
using Entry = ChallengePlayerDataEntry;
using Result = ChallengePlayerResult;

// One table drives both WriteAll and ReadAll, so a field added here is written and read under the
// same key.
constexpr RF::Field<Entry> kEntryFields[] = {
    RF::Plain<Entry, &Entry::timeStamp>("timeStamp"),
    RF::Plain<Entry, &Entry::cellsFilled>("cellsFilled"),
};

// A result without its place has none yet (-1).
constexpr RF::Field<Result> kResultFields[] = {
    RF::PlainOr<Result, &Result::m_Place, -1>("m_Place"),
    RF::Plain<Result, &Result::m_Score>("m_Score"),
    RF::Plain<Result, &Result::m_HelpUsed>("m_HelpUsed"),
    RF::Plain<Result, &Result::m_Completion>("m_Completion"),
    RF::Plain<Result, &Result::m_CellsRemaining>("m_CellsRemaining"),
    RF::Plain<Result, &Result::m_RoundPoints>("m_RoundPoints"),
};
} // namespace

Json ChallengePlayerDataEntry::ToJson() const
{
    return RF::WriteAll<Entry>(kEntryFields, *this);
}

ChallengePlayerDataEntry ChallengePlayerDataEntry::FromJson(const Json& j)
{
    ChallengePlayerDataEntry e;
    // Anything but an object yields the default entry, stamp 0 with 0 cells, rather than an error.
    if (j.is_object())
        RF::ReadAll<Entry>(kEntryFields, e, j);
    return e;
}

int ChallengePlayerDataEntryComparer::Compare(const ChallengePlayerDataEntry& x,
                                              const ChallengePlayerDataEntry& y)
{
    // Compares instead of subtracting: the difference of two 64-bit stamps can overflow and would
    // not fit the int result.
    return x.timeStamp < y.timeStamp ? -1 : (x.timeStamp > y.timeStamp ? 1 : 0);
}

// ---- ChallengePlayerResult -----------------------------------------------------------

Json ChallengePlayerResult::ToJson() const
{
    return RF::WriteAll<Result>(kResultFields, *this);
}

ChallengePlayerResult ChallengePlayerResult::FromJson(const Json& j)
{
    ChallengePlayerResult r;
    if (j.is_object())
        RF::ReadAll<Result>(kResultFields, r, j);
    return r;
}

// ---- ChallengePlayerData ---------------------------------------------------------------

bool ChallengePlayerData::isBot() const
{
    // The lock keeps the match alive for the call. The lookup goes by m_PlayerId, so the id must
    // be set first.
    const auto match = challenge();
    return match && match->PlayerIsBot(m_PlayerId);
}

std::optional<Game::Status> ChallengePlayerData::GetGameStatus() const
{
    for (const auto status :
         {Game::Status::NEW, Game::Status::PAUSED, Game::Status::PLAYING, Game::Status::FINISHED})
        if (RJ::SameNameIgnoringCase(m_GameStatus, Game::StatusName(status)))
            return status;
    return std::nullopt;
}

std::optional<Game::Status> ChallengePlayerData::FindGameStatus(std::int64_t timeStamp) const
{
    // With a time of 5000, stamp 3000 gives PLAYING even for a finished player, while stamp 5000
    // gives the stored status. kNoTimeStamp is the smallest 64-bit value, so without the first
    // test it would count as earlier than the player's time.
    if (timeStamp != kNoTimeStamp && timeStamp < m_Time)
        return Game::Status::PLAYING;
    return GetGameStatus();
}

void ChallengePlayerData::SetGameStatus(std::string value)
{
    m_GameStatus = std::move(value);
    Save(SyncType::DATA);
}
void ChallengePlayerData::SetTime(std::int64_t value)
{
    m_Time = value;
    // NONE moves no stamp, and the match is not even asked to save unless instantSave is on.
    // Score, helps and resets behave the same way.
    Save(SyncType::NONE);
}
void ChallengePlayerData::SetScore(std::int64_t value)
{
    m_Score = value;
    Save(SyncType::NONE);
}
void ChallengePlayerData::SetHelpUsed(std::int32_t value)
{
    m_HelpUsed = value;
    Save(SyncType::NONE);
}
void ChallengePlayerData::SetResetUsed(std::int32_t value)
{
    m_ResetUsed = value;
    Save(SyncType::NONE);
}

Platform::DateTime ChallengePlayerData::startDate() const
{
    return Platform::DateTime::FromEpochMillis(m_StartDate);
}
void ChallengePlayerData::SetStartDate(const Platform::DateTime& value)
{
    m_StartDate = value.EpochMillis();
    Save(SyncType::DATA);
}
Platform::DateTime ChallengePlayerData::endDate() const
{
    return Platform::DateTime::FromEpochMillis(m_EndDate);
}
void ChallengePlayerData::SetEndDate(const Platform::DateTime& value)
{
    m_EndDate = value.EpochMillis();
    Save(SyncType::DATA);
}
void ChallengePlayerData::SetCellsFilled(std::int32_t value)
{
    m_CellsFilled = value;
    Save(SyncType::DATA);
}
void ChallengePlayerData::SetHistory(std::optional<std::vector<ChallengePlayerDataEntry>> value)
{
    m_History = std::move(value);
    Save(SyncType::DATA);
}

Platform::DateTime ChallengePlayerData::GetPlayerTimeLimitUTC(std::int64_t milliseconds) const
{
    // A player who has not started has start date 0, so 60000 would give one minute past
    // 1970-01-01; check hasPlayed first.
    return Platform::DateTime::FromEpochMillis(m_StartDate + milliseconds);
}

void ChallengePlayerData::InsertOrUpdateEntry(std::int64_t timeStamp, std::int32_t cellsFilled)
{
    // The list may be in any order here, so the search runs through it until the stamp matches.
    if (m_History)
        for (auto& entry : *m_History)
            if (entry.timeStamp == timeStamp)
            {
                entry.cellsFilled = cellsFilled;
                Save(SyncType::NONE);
                return;
            }
    // The optional must hold a list before push_back may dereference it.
    if (!m_History)
        m_History.emplace();
    // Appended whatever its stamp; FindEntry does the sorting.
    m_History->push_back({timeStamp, cellsFilled});
    Save(SyncType::DATA);
}

std::optional<ChallengePlayerDataEntry> ChallengePlayerData::FindEntry(std::int64_t timeStamp)
{
    if (!m_History || m_History->empty())
        return std::nullopt;
    // Sorts the stored list itself, which is why the method is not const. The new order is not
    // saved here, but later writes of the match will contain it.
    std::sort(m_History->begin(), m_History->end(), ChallengePlayerDataEntryComparer{});
    if (timeStamp == kNoTimeStamp)
        return m_History->back();
    std::optional<ChallengePlayerDataEntry> found;
    // Relies on the ascending order to stop early. With stamps 10, 20 and 30, asking for 25
    // returns the entry of 20, and asking for 5 returns none.
    for (const auto& entry : *m_History)
    {
        if (entry.timeStamp > timeStamp)
            break;
        found = entry;
    }
    return found;
}

void ChallengePlayerData::Save(SyncType type)
{
    const auto match = challenge();
    if (!match)
        return;
    if (HasSyncFlag(type, SyncType::DATA))
    {
        // The stamp moves before the save so that the written file contains it. The save passes
        // NONE because the stamping is already done; the match's own instantSave still decides
        // whether a file is written.
        match->StampLocalUpdate(SyncType::DATA);
        match->Save(SyncType::NONE, true);
    }
    if (HasSyncFlag(type, SyncType::META))
    {
        match->StampLocalUpdate(SyncType::META);
        match->Save(SyncType::NONE, true);
    }
    // The only path by which a NONE save reaches the match.
    if (m_InstantSave)
        match->Save(type, true);
}

std::shared_ptr<ChallengePlayerData>
ChallengePlayerData::LoadFromJSON(std::string_view json, const std::string& playerId,
                                  const std::shared_ptr<Challenge>& match)
{
    // Looked up before parsing, so that a document that cannot be read still returns the entry the
    // match already has.
    std::shared_ptr<ChallengePlayerData> entry = match ? match->GetChallengePlayerData(playerId) : nullptr;

    std::string reason;
    const auto document = Platform::TryParseJson(json, &reason);
    if (!document || !document->is_object())
    {
        M::LogError(kLogChannel, "Player data of " + playerId + " in match " +
                                     (match ? match->id() : "(none)") + " is not a JSON object: " + reason);
        return entry;
    }

    if (!entry)
    {
        // Placing the new entry already saves the match, with the fields still at their defaults;
        // the save at the end brings in the values. A player the match does not know still gets a
        // filled entry back, held only by the caller.
        entry = std::make_shared<ChallengePlayerData>();
        if (match)
            match->InsertPlayerData(playerId, entry);
    }

    const Json& d = *document;
    // Set here as well because InsertPlayerData sets the reference only for an entry it places.
    entry->SetChallenge(match);
    entry->m_PlayerId = playerId;
    // Members are assigned directly: the setters for status, dates and cells would move the local
    // data stamp, making values that came from the backend look like newer local progress that
    // needs an upload.
    entry->m_Time = RJ::Int64(d, "Time");
    entry->m_EndDate = RJ::Int64(d, "EndDate");
    entry->m_StartDate = RJ::Int64(d, "StartDate");
    entry->m_Score = RJ::Int64(d, "Score");
    entry->m_HelpUsed = RJ::Int32(d, "HelpUsed");
    entry->m_GameStatus = RJ::Text(d, "GameStatus");
    entry->m_CellsFilled = RJ::Int32(d, "CellsFilled");

    if (match)
        match->Save(SyncType::NONE, true);
    return entry;
}

std::span<const RecordFields::Field<ChallengePlayerData>> ChallengePlayerData::FieldTable()
{
    using P = ChallengePlayerData;
    using RF::Plain;
    // Static, because the returned span only points at the array and must stay valid after the
    // call.
    static constexpr RF::Field<P> kFields[] = {
        Plain<P, &P::m_PlayerId>("m_PlayerId"),
        // An entry without a status keeps the new entry's.
        RF::TextIfPresent<P, &P::m_GameStatus>("m_GameStatus"),
        Plain<P, &P::m_Time>("m_Time"),
        Plain<P, &P::m_Score>("m_Score"),
        Plain<P, &P::m_HelpUsed>("m_HelpUsed"),
        Plain<P, &P::m_ResetUsed>("m_ResetUsed"),
        Plain<P, &P::m_StartDate>("m_StartDate"),
        Plain<P, &P::m_EndDate>("m_EndDate"),
        Plain<P, &P::m_CellsFilled>("m_CellsFilled"),
        {"m_History",
         [](const P& p)
         {
             // An absent history is written as an empty array, so the file does not tell "no
             // history" from an empty one.
             return p.m_History ? RJ::RecordListToJson(*p.m_History, [](const auto& e) { return e.ToJson(); })
                                : Json::array();
         },
         [](P& p, const Json& j, std::string_view key)
         { p.m_History = RJ::RecordList<Entry>(j, key, [](const Json& h) { return Entry::FromJson(h); }); },
         nullptr},
        Plain<P, &P::m_SuperHintsEnabled>("m_SuperHintsEnabled"),
        {"m_Result", [](const P& p) { return p.m_Result ? p.m_Result->ToJson() : Json(nullptr); },
         [](P& p, const Json& j, std::string_view key)
         {
             const Json* result = RJ::Object(j, key);
             // An absent result is written as null but read back as a default result with place
             // -1. After loading, test the place rather than whether a result is present.
             p.m_Result = result ? Result::FromJson(*result) : Result{};
         },
         nullptr},
    };
    return kFields;
}

Json ChallengePlayerData::ToJson() const
{
    return RF::WriteAll(FieldTable(), *this);
}

std::shared_ptr<ChallengePlayerData> ChallengePlayerData::FromJson(const Json& j)
{
    // The new entry has no match reference yet, so its setters save nothing until the match sets
    // it, as OnLoad does.
    auto e = std::make_shared<ChallengePlayerData>();
    if (j.is_object())
        RF::ReadAll(FieldTable(), *e, j);
    return e;
}

} // namespace Sudoku
