#include "data/Game.h"

#include <array>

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
constexpr std::array<const char*, 4> kStatusNames = {"NEW", "PAUSED", "PLAYING", "FINISHED"};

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
    const auto i = static_cast<std::size_t>(status);
    return i < kStatusNames.size() ? kStatusNames[i] : "NEW";
}

std::optional<Game::Status> Game::StatusFromName(std::string_view name)
{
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
    if (!m_Original || !m_InstantSave)
        return;
    SaveWrite();
}

void Game::SaveWrite()
{
    IRecordStore* store = Store("save a game");
    if (!store)
        return;
    auto self = weak_from_this().lock();
    if (!self)
    {
        M::LogError(kLogChannel, "A game that is not shared cannot be stored: " + std::to_string(m_Id));
        return;
    }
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
    const bool old = m_SeenResults;
    m_SeenResults = value;
    if (old != value)
    {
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
    if (hasHeldChallenge() && visualStatus() == VisualStatus::COMPLETE_UNSEEN)
        m_Hidden = false;
    Save(SyncType::NONE);
}

void Game::CheckData()
{
    if (visualStatus() == VisualStatus::COMPLETE_UNSEEN)
        m_Hidden = false;
}

// ---- references -----------------------------------------------------------------

std::shared_ptr<Challenge> Game::challenge()
{
    if (auto held = m_Challenge.lock())
        return held;
    if (isPracticeGame())
        return nullptr;
    IRecordStore* store = Store("find a match");
    if (!store)
        return nullptr;
    auto found = store->FindChallenge(*m_ChallengeId);
    if (found)
        m_Challenge = found;
    return found;
}

void Game::SetChallenge(std::shared_ptr<Challenge> match)
{
    m_Challenge = match;
    if (!match)
        return;
    IRecordStore* store = Store("read a match");
    const auto info = store ? store->GetMatchInfo(match.get()) : std::nullopt;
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
    m_Puzzle = store->FindPuzzle(m_PuzzleId);
    return m_Puzzle;
}

void Game::SetPuzzle(std::shared_ptr<Data::Puzzle> puzzle)
{
    m_Puzzle = std::move(puzzle);
    if (!m_Puzzle)
        return;
    m_PuzzleId = m_Puzzle->id();
    Save(SyncType::NONE);
}

// ---- derived -----------------------------------------------------------------

namespace
{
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
    if (isPracticeGame())
        return false;
    const auto info = InfoOf(challenge());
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
    const std::string name = Data::Hint::TypeName(type);
    for (auto& hint : *m_GameHints)
        if (hint.Type == name)
            return &hint;
    return nullptr;
}

AvatarPicturePtr Game::GetUserAvatar()
{
    if (IRecordStore* store = IRecordStore::Instance())
        if (auto user = store->FindUser(store->GetLocalUserId()))
            return user->avatar();
    return AvatarPictures::Default();
}

std::optional<std::string> Game::GetOpponentId()
{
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

Json Game::ToJson() const
{
    Json hints = Json::array();
    if (m_GameHints)
        for (const auto& hint : *m_GameHints)
            hints.push_back(hint.ToJson());

    Json j = Json::object();
    j["m_Id"] = m_Id;
    j["m_ChallengeId"] = m_ChallengeId.value_or(std::string());
    j["m_PuzzleId"] = m_PuzzleId;
    j["m_GameTime"] = m_GameTime;
    j["m_GameState"] = m_GameState;
    j["m_Score"] = m_Score;
    j["m_HelpUsed"] = m_HelpUsed;
    j["m_ResetUsed"] = m_ResetUsed;
    j["m_Grid"] = RJ::ListToJson(m_Grid);
    j["m_GridNotes"] = RJ::ListToJson(m_GridNotes);
    j["m_LastValidGrid"] = RJ::ListToJson(m_LastValidGrid);
    j["m_LastValidGridNotes"] = RJ::ListToJson(m_LastValidGridNotes);
    j["m_PlayerCompletion"] = RJ::FloatToJson(m_PlayerCompletion);
    j["m_SeenResults"] = m_SeenResults;
    j["m_Hidden"] = m_Hidden;
    j["m_StartDate"] = m_StartDate;
    j["m_EndDate"] = m_EndDate;
    j["m_UndoCounter"] = m_UndoCounter;
    j["m_GameHints"] = std::move(hints);
    j["shownInvalidUndoPopup"] = m_ShownInvalidUndoPopup;
    return j;
}

std::string Game::ToJsonText() const
{
    return Platform::ToJsonText(ToJson());
}

std::shared_ptr<Game> Game::FromJson(const Json& j)
{
    if (!j.is_object())
        return nullptr;
    auto g = std::make_shared<Game>();
    g->m_Id = RJ::Int64(j, "m_Id");
    g->m_ChallengeId = RJ::Text(j, "m_ChallengeId");
    g->m_PuzzleId = RJ::Int64(j, "m_PuzzleId");
    g->m_GameTime = RJ::Int64(j, "m_GameTime");
    if (Platform::JsonFind(j, "m_GameState"))
        g->m_GameState = RJ::Text(j, "m_GameState");
    g->m_Score = RJ::Int64(j, "m_Score");
    g->m_HelpUsed = RJ::Int32(j, "m_HelpUsed");
    g->m_ResetUsed = RJ::Int32(j, "m_ResetUsed");
    g->m_Grid = RJ::ByteList(j, "m_Grid");
    g->m_GridNotes = RJ::UInt16List(j, "m_GridNotes");
    g->m_LastValidGrid = RJ::ByteList(j, "m_LastValidGrid");
    g->m_LastValidGridNotes = RJ::UInt16List(j, "m_LastValidGridNotes");
    g->m_PlayerCompletion = RJ::Float(j, "m_PlayerCompletion");
    g->m_SeenResults = RJ::Bool(j, "m_SeenResults");
    g->m_Hidden = RJ::Bool(j, "m_Hidden");
    g->m_StartDate = RJ::Int64(j, "m_StartDate");
    g->m_EndDate = RJ::Int64(j, "m_EndDate");
    g->m_UndoCounter = RJ::Int16(j, "m_UndoCounter");
    g->m_GameHints = std::make_shared<HintList>(
        RJ::RecordList<Data::Hint>(j, "m_GameHints", [](const Json& h) { return Data::Hint::FromJson(h); }));
    g->m_ShownInvalidUndoPopup = RJ::Bool(j, "shownInvalidUndoPopup");
    return g;
}

std::shared_ptr<Game> Game::FromJsonText(std::string_view text)
{
    std::string reason;
    const auto json = Platform::TryParseJson(text, &reason);
    if (!json || !json->is_object())
        return nullptr;
    return FromJson(*json);
}

} // namespace Sudoku
