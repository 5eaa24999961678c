#include "data/ChallengePlayerData.h"

#include <algorithm>
#include <cctype>

#include "data/Challenge.h"
#include "data/RecordJson.h"
#include "foundation/M.h"

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;
namespace RJ = RecordJson;

namespace
{
bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

// ---- ChallengePlayerDataEntry -------------------------------------------------------

Json ChallengePlayerDataEntry::ToJson() const
{
    Json j = Json::object();
    j["timeStamp"] = timeStamp;
    j["cellsFilled"] = cellsFilled;
    return j;
}

ChallengePlayerDataEntry ChallengePlayerDataEntry::FromJson(const Json& j)
{
    ChallengePlayerDataEntry e;
    if (!j.is_object())
        return e;
    e.timeStamp = RJ::Int64(j, "timeStamp");
    e.cellsFilled = RJ::Int32(j, "cellsFilled");
    return e;
}

int ChallengePlayerDataEntryComparer::Compare(const ChallengePlayerDataEntry& x,
                                              const ChallengePlayerDataEntry& y)
{
    return x.timeStamp < y.timeStamp ? -1 : (x.timeStamp > y.timeStamp ? 1 : 0);
}

// ---- ChallengePlayerResult -----------------------------------------------------------

Json ChallengePlayerResult::ToJson() const
{
    Json j = Json::object();
    j["m_Place"] = m_Place;
    j["m_Score"] = m_Score;
    j["m_HelpUsed"] = m_HelpUsed;
    j["m_Completion"] = RJ::FloatToJson(m_Completion);
    j["m_CellsRemaining"] = m_CellsRemaining;
    j["m_RoundPoints"] = m_RoundPoints;
    return j;
}

ChallengePlayerResult ChallengePlayerResult::FromJson(const Json& j)
{
    ChallengePlayerResult r;
    if (!j.is_object())
        return r;
    r.m_Place = RJ::Int32(j, "m_Place", -1);
    r.m_Score = RJ::Int64(j, "m_Score");
    r.m_HelpUsed = RJ::Int32(j, "m_HelpUsed");
    r.m_Completion = RJ::Float(j, "m_Completion");
    r.m_CellsRemaining = RJ::Int32(j, "m_CellsRemaining");
    r.m_RoundPoints = RJ::Int32(j, "m_RoundPoints");
    return r;
}

// ---- ChallengePlayerData ---------------------------------------------------------------

bool ChallengePlayerData::isBot() const
{
    const auto match = challenge();
    return match && match->PlayerIsBot(m_PlayerId);
}

std::optional<Game::Status> ChallengePlayerData::GetGameStatus() const
{
    for (const auto status :
         {Game::Status::NEW, Game::Status::PAUSED, Game::Status::PLAYING, Game::Status::FINISHED})
        if (EqualsIgnoreCase(m_GameStatus, Game::StatusName(status)))
            return status;
    return std::nullopt;
}

std::optional<Game::Status> ChallengePlayerData::FindGameStatus(std::int64_t timeStamp) const
{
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
    return Platform::DateTime::FromEpochMillis(m_StartDate + milliseconds);
}

void ChallengePlayerData::InsertOrUpdateEntry(std::int64_t timeStamp, std::int32_t cellsFilled)
{
    if (m_History)
        for (auto& entry : *m_History)
            if (entry.timeStamp == timeStamp)
            {
                entry.cellsFilled = cellsFilled;
                Save(SyncType::NONE);
                return;
            }
    if (!m_History)
        m_History.emplace();
    m_History->push_back({timeStamp, cellsFilled});
    Save(SyncType::DATA);
}

std::optional<ChallengePlayerDataEntry> ChallengePlayerData::FindEntry(std::int64_t timeStamp)
{
    if (!m_History || m_History->empty())
        return std::nullopt;
    std::sort(m_History->begin(), m_History->end(), ChallengePlayerDataEntryComparer{});
    if (timeStamp == kNoTimeStamp)
        return m_History->back();
    std::optional<ChallengePlayerDataEntry> found;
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
        match->StampLocalUpdate(SyncType::DATA);
        match->Save(SyncType::NONE, true);
    }
    if (HasSyncFlag(type, SyncType::META))
    {
        match->StampLocalUpdate(SyncType::META);
        match->Save(SyncType::NONE, true);
    }
    if (m_InstantSave)
        match->Save(type, true);
}

std::shared_ptr<ChallengePlayerData>
ChallengePlayerData::LoadFromJSON(std::string_view json, const std::string& playerId,
                                  const std::shared_ptr<Challenge>& match)
{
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
        entry = std::make_shared<ChallengePlayerData>();
        if (match)
            match->InsertPlayerData(playerId, entry);
    }

    const Json& d = *document;
    entry->SetChallenge(match);
    entry->m_PlayerId = playerId;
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

Json ChallengePlayerData::ToJson() const
{
    Json j = Json::object();
    j["m_PlayerId"] = m_PlayerId;
    j["m_GameStatus"] = m_GameStatus;
    j["m_Time"] = m_Time;
    j["m_Score"] = m_Score;
    j["m_HelpUsed"] = m_HelpUsed;
    j["m_ResetUsed"] = m_ResetUsed;
    j["m_StartDate"] = m_StartDate;
    j["m_EndDate"] = m_EndDate;
    j["m_CellsFilled"] = m_CellsFilled;
    j["m_History"] = m_History ? RJ::RecordListToJson(*m_History, [](const auto& e) { return e.ToJson(); })
                               : Json::array();
    j["m_SuperHintsEnabled"] = RJ::ListToJson(m_SuperHintsEnabled);
    j["m_Result"] = m_Result ? m_Result->ToJson() : Json(nullptr);
    return j;
}

std::shared_ptr<ChallengePlayerData> ChallengePlayerData::FromJson(const Json& j)
{
    auto e = std::make_shared<ChallengePlayerData>();
    if (!j.is_object())
        return e;
    e->m_PlayerId = RJ::Text(j, "m_PlayerId");
    if (Platform::JsonFind(j, "m_GameStatus"))
        e->m_GameStatus = RJ::Text(j, "m_GameStatus");
    e->m_Time = RJ::Int64(j, "m_Time");
    e->m_Score = RJ::Int64(j, "m_Score");
    e->m_HelpUsed = RJ::Int32(j, "m_HelpUsed");
    e->m_ResetUsed = RJ::Int32(j, "m_ResetUsed");
    e->m_StartDate = RJ::Int64(j, "m_StartDate");
    e->m_EndDate = RJ::Int64(j, "m_EndDate");
    e->m_CellsFilled = RJ::Int32(j, "m_CellsFilled");
    e->m_History = RJ::RecordList<ChallengePlayerDataEntry>(
        j, "m_History", [](const Json& h) { return ChallengePlayerDataEntry::FromJson(h); });
    e->m_SuperHintsEnabled = RJ::TextList(j, "m_SuperHintsEnabled");
    const Json* result = RJ::Object(j, "m_Result");
    e->m_Result = result ? ChallengePlayerResult::FromJson(*result) : ChallengePlayerResult{};
    return e;
}

} // namespace Sudoku
