/*
 * Creates, joins, lists and refreshes the player's matches on the backend and turns match
 * documents into local challenge records. Requests leave by two routes, RunScript for cloud
 * scripts and CallLibrary for the library's own match calls, and both report a missing client
 * through the request's error handler. Most replies that hold a match end in Parse, which checks
 * the document before it changes the Database, fills the record with write-through off and saves
 * it at the end. Initialize comes first: it hands the service to the helpers, and subscribes to
 * the store so that the list of active head-to-head matches follows local changes.
 */
#include "online/MatchSystem.h"

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/ServerTime.h"
#include "data/User.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "online/ChilliConnectHelper.h"
#include "online/ChilliConnectService.h"
#include "online/CloudScriptCall.h"
#include "platform/services/Clock.h"
#include "platform/services/IdText.h"
#include "sudoku/Data/Puzzle.h"

#include <algorithm>
#include <charconv>

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;

namespace
{

// The comparison is exact, and every other text counts as open, including the empty one that
// stands for a missing state.
bool IsCompletedState(std::string_view state)
{
    return state == "COMPLETED" || state == "TIMEOUT";
}

// A member of the wanted type, else null (a member of the wrong type counts
// as absent).
const Json* Member(const Json& object, std::string_view key)
{
    // The kind is tested first so that callers can pass any JSON value, such as a list entry that
    // turns out to be a number; it then simply has no members.
    return object.is_object() ? Platform::JsonFind(object, key) : nullptr;
}
const Json* ObjectMember(const Json& object, std::string_view key)
{
    const Json* v = Member(object, key);
    return v && v->is_object() ? v : nullptr;
}
const Json* ListMember(const Json& object, std::string_view key)
{
    const Json* v = Member(object, key);
    return v && v->is_array() ? v : nullptr;
}
std::optional<std::string> TextMember(const Json& object, std::string_view key)
{
    // Keeps a missing text apart from an empty one. Callers that treat both alike add
    // value_or("").
    const Json* v = Member(object, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return v->get<std::string>();
}
std::optional<bool> BoolMember(const Json& object, std::string_view key)
{
    const Json* v = Member(object, key);
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

// The gate for ids that come from outside: Parse and ChallengeSaveGameRequest use it before such
// an id reaches the store.
bool IsRecordId(const std::string& id)
{
    return Platform::IsIdText(id, 1, 64);
}

// Empty while there is no profile. Code that compares an optional id with it must rule out the
// empty text first, or two missing ids would count as the same player.
std::string LocalPlayerId()
{
    return GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance()->userId() : std::string();
}

Platform::DateTime FromEpochMs(std::int64_t ms)
{
    return SudokuUtils::DateTimeFromEpoch(ms);
}

// The answer of a request that failed: (code, none), when a callback was
// given.
template <class Callback> std::function<void()> Failure(Callback callback, int code)
{
    // The plain nullptr converts both to an empty ChallengePtr and to a null Json pointer, so one
    // template serves the match, full-match and match-list callbacks.
    return [callback = std::move(callback), code]
    {
        if (callback)
            callback(code, nullptr);
    };
}

} // namespace

// ---- set-up -------------------------------------------------------------------

MatchSystem::~MatchSystem()
{
    // Only from the store subscribed to (a later store has ids of its own).
    if (Database* db = Database::Instance();
        db && db == m_SubscribedStore && m_ChallengeUpdatedSubscription != 0)
        db->ChallengeUpdated.Remove(m_ChallengeUpdatedSubscription);
}

// Can run again, for instance after the store changed. The active list is first seeded from the
// stored games and then kept up to date by the subscription; without a store neither happens.
// Daily documents are routed into the same parser as the other matches.
void MatchSystem::Initialize(ChilliConnectService* service)
{
    m_ChilliConnectService = service;
    m_DailyChallenges.Initialize(service, [this](const Json& match) { return UpdateChallenge(match); });
    m_Season.Initialize(service);
    m_Leaderboards.Initialize(service);
    CheckLocalActiveH2HMatches();
    if (Database* db = Database::Instance())
    {
        // Drops the earlier subscription when the store is the same one, or each update would be
        // handled twice. An id from another store must not be used here, since it could name
        // someone else's subscription.
        if (m_ChallengeUpdatedSubscription != 0 && db == m_SubscribedStore)
            db->ChallengeUpdated.Remove(m_ChallengeUpdatedSubscription);
        m_SubscribedStore = db;
        std::weak_ptr<char> alive = m_Alive;
        m_ChallengeUpdatedSubscription = db->ChallengeUpdated.Add(
            [this, alive](const ChallengePtr& challenge)
            {
                if (!alive.expired())
                    CheckActiveH2HMatchUpdate(challenge);
            });
    }
}

namespace
{
// The same three conditions decide in CheckActiveH2HMatchUpdate whether a match is on the active
// list; change both together, or the seeded list and the updated one will disagree.
bool IsActiveH2H(Challenge& c)
{
    return c.challengeType() == ChallengeType::REGULAR && c.joined() && !IsCompletedState(c.internalStatus());
}
} // namespace

void MatchSystem::CheckLocalActiveH2HMatches()
{
    Database* db = Database::Instance();
    if (!db)
        return;
    std::optional<std::vector<std::shared_ptr<Game>>> daily;
    for (const auto& game : db->menus().FindAvailableGames(daily))
    {
        // A listed game may be empty or have no challenge, so both are tested. AddUnique keeps a
        // repeated Initialize from counting a match twice; ids already listed are not removed
        // here.
        auto challenge = game ? game->challenge() : nullptr;
        if (challenge && IsActiveH2H(*challenge))
            AddUnique(m_CurrentActiveH2HList, challenge->id());
    }
    M::LogWarningF(kChannel, "_CheckLocalActiveH2HMatches {0} active H2H matches",
                   m_CurrentActiveH2HList.size());
}

// Runs for each challenge the store reports as updated. An open match is added once and a
// completed one removed, so repeated updates of the same match leave the list as it is.
void MatchSystem::CheckActiveH2HMatchUpdate(const ChallengePtr& challenge)
{
    if (!challenge || challenge->challengeType() != ChallengeType::REGULAR || !challenge->joined())
        return;
    auto listed = std::find(m_CurrentActiveH2HList.begin(), m_CurrentActiveH2HList.end(), challenge->id());
    if (!IsCompletedState(challenge->internalStatus()))
    {
        if (listed == m_CurrentActiveH2HList.end())
        {
            m_CurrentActiveH2HList.push_back(challenge->id());
            M::LogWarningF(kChannel, "New active H2H match added -- {0} active H2H matches.",
                           m_CurrentActiveH2HList.size());
        }
    }
    else if (listed != m_CurrentActiveH2HList.end())
    {
        m_CurrentActiveH2HList.erase(listed);
        M::LogWarningF(kChannel, "Local outdated H2H active match removed -- {0} active H2H matches.",
                       m_CurrentActiveH2HList.size());
    }
}

// Losing the connection drops the daily challenges and the championship rules, so that they count
// as not loaded and are asked for again. Regaining it does nothing here.
void MatchSystem::OnConnectionStatusChanged(bool connected)
{
    if (!connected)
    {
        InvalidateCurrentDailyChallenges();
        ClearChampRules();
    }
}

// ---- helpers -------------------------------------------------------------------

Json MatchSystem::HintNames(const std::vector<Data::Hint::EHintType>& hints)
{
    // Starts as an explicit array so that a match without hints sends an empty list and not null.
    Json names = Json::array();
    for (auto hint : hints)
        names.push_back(Data::Hint::TypeName(hint));
    return names;
}

std::string MatchSystem::PuzzleJson(const PuzzleData& puzzle)
{
    // The puzzle travels as JSON text inside a string, not as a nested object; Parse expects the
    // same form when it reads "Puzzle" back.
    return Data::Puzzle::SaveToJSON(Data::Puzzle::LoadFromPuzzleData(puzzle));
}

// The common way out for cloud scripts. `onReply` can be given a null response, so each handler
// tests it before reading. A handler that runs can use m_ChilliConnectService, because nothing is
// sent without it.
void MatchSystem::RunScript(const std::string& key, const Json& params, ReplyHandler onReply,
                            std::function<void()> onError)
{
    Platform::Backend::Client* client = m_ChilliConnectService ? m_ChilliConnectService->Sdk() : nullptr;
    if (!client)
    {
        M::LogError(kRequestChannel, "No backend client for script: " + key);
        // Goes through Later instead of calling `onError` directly, so that a caller is not
        // answered while it is still inside its own request.
        Later([onError] { onError(); });
        return;
    }
    RunCloudScript(*m_ChilliConnectService, m_Alive, key, params, std::move(onReply), std::move(onError));
}

// ---- creating matches --------------------------------------------------------------

void MatchSystem::CreateRandomMatch(const PuzzleData& puzzle, const MatchmakingParams& params,
                                    MatchCallback callback)
{
    if (m_Matchmaking)
    {
        M::LogWarning(kChannel, "Matchmaking already in progress.");
        // Refused, not lost: the caller hears it failed.
        Later(Failure(callback, 1));
        return;
    }
    // Allows one random match at a time. Both the reply handler and the error handler end in
    // `answer`, which lowers the flag again; a new path that returned without `answer` would block
    // every later random match.
    m_Matchmaking = true;
    Json p = Json::object();
    p["ELO"] = params.ELO;
    p["Hints"] = HintNames(params.EnabledHints);
    p["Puzzle"] = PuzzleJson(puzzle);
    auto answer = [this, callback](int code, const ChallengePtr& challenge)
    {
        if (callback)
            callback(code, challenge);
        // Lowered after the callback, so a callback that asks for another random match straight
        // away is still refused with 1.
        m_Matchmaking = false;
    };
    RunScript(
        ChilliConnectHelper::CloudScript::ONLINE_MATCHMAKING_REQUEST_KEY, p,
        [this, answer](const Json* response)
        {
            if (!response)
                return answer(1, nullptr);
            M::Log(kRequestChannel,
                   "[MatchSystem] Found match with id: " + TextMember(*response, "MatchID").value_or("-"));
            // Here the reply itself is the match document; the other requests find it one or two
            // levels deeper, under "Match".
            ChallengePtr challenge = UpdateChallenge(*response);
            if (!challenge)
                return answer(1, nullptr);
            // UpdateChallenge has already saved the record and turned write-through back on. It is
            // turned off around this change so that the setter does not write by itself, and the
            // Save below writes once.
            challenge->SetInstantSave(false);
            challenge->SetIsRandomMatch(true);
            challenge->SetInstantSave(true);
            challenge->Save(SyncType::NONE, false);
            answer(0, challenge);
        },
        [answer] { answer(1, nullptr); });
}

void MatchSystem::CreatePrivateMatch(const PuzzleData& puzzle, const PrivateMatchParams& params,
                                     MatchCallback callback)
{
    Json p = Json::object();
    p["ChilliConnectID"] = params.OpponentId;
    p["Hints"] = HintNames(params.EnabledHints);
    p["Puzzle"] = PuzzleJson(puzzle);
    RunScript(
        ChilliConnectHelper::CloudScript::PRIVATE_MATCHMAKING_REQUEST_KEY, p,
        [this, callback](const Json* response)
        {
            // Stays empty for a null response as well as for a rejected document, so one test at
            // the end yields the code for both.
            ChallengePtr challenge;
            if (response)
            {
                M::Log(kRequestChannel, "[MatchSystem] Found match with id: " +
                                            TextMember(*response, "MatchID").value_or("-"));
                challenge = UpdateChallenge(*response);
            }
            if (callback)
                callback(challenge ? 0 : 1, challenge);
        },
        Failure(callback, 1));
}

// ---- the library's match calls --------------------------------------------------------

void MatchSystem::CallLibrary(const std::string& name, const LibraryCall& send,
                              std::function<void(const Json& result)> onResult, std::function<void()> onError)
{
    // The counterpart of RunScript for direct library calls. `send` receives the client and two
    // wrapped handlers, so the callers need no client check, lifetime check or error log of their
    // own.
    Platform::Backend::Client* client = m_ChilliConnectService ? m_ChilliConnectService->Sdk() : nullptr;
    if (!client)
    {
        Later(onError);
        return;
    }
    // The wrapped handlers may run after this object is destroyed. They test the weak copy before
    // they call on, because the callers' handlers use `this`.
    std::weak_ptr<char> alive = m_Alive;
    send(
        *client,
        [alive, onResult](const Json& result)
        {
            if (!alive.expired())
                onResult(result);
        },
        [alive, name, onError](const Platform::Backend::Error& error)
        {
            if (alive.expired())
                return;
            M::LogF(kChannel, name + " error. {0} - {1} - {2}", error.name, error.description,
                    error.data.is_null() ? std::string() : Platform::ToJsonText(error.data));
            onError();
        });
}

void MatchSystem::JoinH2HMatchRequest(const std::string& matchId, MatchCallback callback)
{
    M::Log(kChannel, "JoinH2HMatchRequest");
    CallLibrary(
        "JoinH2HMatchRequest",
        [matchId](Platform::Backend::Client& client, auto ok, auto err)
        { client.JoinMatch(matchId, ok, err); },
        [this, callback](const Json& result)
        {
            // A missing or wrongly typed "Match" leaves `challenge` empty and ends as -1, the same
            // code as a transport error.
            const Json* match = ObjectMember(result, "Match");
            ChallengePtr challenge;
            if (match)
            {
                M::Log(kChannel, "JoinH2HMatchRequest successful");
                challenge = UpdateChallenge(*match);
            }
            // No parsed match is no success.
            if (callback)
                callback(challenge ? 0 : -1, challenge);
        },
        Failure(callback, -1));
}

void MatchSystem::GetFullPlayerMatchRequest(const std::string& matchId, FullMatchCallback callback)
{
    M::Log(kChannel, "GetFullPlayerMatchRequest id " + matchId);
    CallLibrary(
        "GetFullPlayerMatchRequest",
        [matchId](Platform::Backend::Client& client, auto ok, auto err)
        { client.GetMatch(matchId, ok, err); },
        [callback](const Json& result)
        {
            M::Log(kChannel, "GetFullPlayerMatchRequest success");
            // The code is 0 even when the reply has no "Match" object; the pointer is null then,
            // so callers must test it too. It points into the reply, and nothing is stored
            // locally.
            if (callback)
                callback(0, ObjectMember(result, "Match"));
        },
        Failure(callback, -1));
}

void MatchSystem::GetPlayerMatchesRequest(const std::vector<std::string>& states, MatchListCallback callback)
{
    M::Log(kChannel, "GetPlayerMatchesRequest");
    CallLibrary(
        "GetPlayerMatchesRequest",
        [states](Platform::Backend::Client& client, auto ok, auto err)
        { client.GetPlayerMatches(states, ok, err); },
        [this, callback](const Json& result)
        {
            int active = 0;
            // A match without a readable state counts as active. A list with the states COMPLETED,
            // TIMEOUT, an open one and a missing one gives 2.
            if (const Json* matches = ListMember(result, "Matches"))
                for (const auto& match : *matches)
                    if (!IsCompletedState(TextMember(match, "State").value_or("")))
                        ++active;
            // Set before the callback so that the callback already sees the new number. A failed
            // request leaves the last one in place. The number covers just the matches that the
            // requested states let through.
            m_CurrentPlayerActiveMatchCount = active;
            M::LogF(kChannel, "GetPlayerMatchesRequest success. {0} active player matches", active);
            if (callback)
                callback(0, &result);
        },
        Failure(callback, -1));
}

void MatchSystem::GetPlayerAvailableMatchesRequest(const std::string& matchTypeKey, const std::string& query,
                                                   const Json& queryParams, MatchListCallback callback)
{
    M::Log(kChannel, "GetPlayerAvailableMatchesRequest");
    const Json sort = Json::array({Json{{"Field", "DateCreated"}, {"Direction", "Desc"}}});
    CallLibrary(
        "GetPlayerAvailableMatchesRequest",
        [=](Platform::Backend::Client& client, auto ok, auto err)
        { client.QueryAvailableMatches(matchTypeKey, query, queryParams, sort, ok, err); },
        [callback](const Json& result)
        {
            M::Log(kChannel, "GetPlayerAvailableMatchesRequest success");
            if (callback)
                callback(0, &result);
        },
        Failure(callback, -1));
}

// ---- match scripts ------------------------------------------------------------------

int MatchSystem::ChallengeInfoRequest(const ChallengePtr& challenge, MatchCallback callback, int /*unused*/)
{
    // A null challenge is sent on as an empty id and not refused here; the outcome then depends on
    // the reply.
    const std::string id = challenge ? challenge->id() : std::string();
    M::Log(kRequestChannel, "ChallengeInfoRequest: " + id);
    RunScript(
        ChilliConnectHelper::CloudScript::GET_MATCH_REQUEST_KEY, Json{{"MatchID", id}},
        [this, callback](const Json* response)
        {
            if (!response)
            {
                if (callback)
                    callback(1, nullptr);
                return;
            }
            // Taken from the reply before the match is looked at, so the server time is passed on
            // even when the document is missing or rejected.
            m_ChilliConnectService->SetServerTime(*response);
            // This script wraps the document twice, as {"Match": {"Match": {...}}}. Reading just
            // the outer object would give Parse something without a "MatchID", and it would be
            // rejected.
            const Json* outer = ObjectMember(*response, "Match");
            const Json* match = outer ? ObjectMember(*outer, "Match") : nullptr;
            ChallengePtr parsed = match ? UpdateChallenge(*match) : nullptr;
            if (callback)
                callback(parsed ? 0 : 1, parsed);
        },
        Failure(callback, 1));
    return 0;
}

int MatchSystem::ChallengeUpdateVisualStatus(const ChallengePtr& challenge, MatchCallback callback)
{
    if (!challenge)
    {
        Later(Failure(callback, 1));
        return 0;
    }
    auto game = challenge->game();
    Json p = Json::object();
    p["MatchID"] = challenge->id();
    // A challenge without a local game reports both flags as false.
    p["Hidden"] = game ? game->hidden() : false;
    p["SeenResults"] = game ? game->seenResults() : false;
    // Taken at sending time so that it marks what the upload carries. Sent at 10:00 and answered
    // at 10:02, it stays 10:00, and a flag changed at 10:01 is newer than the stamp.
    const Platform::DateTime stamp = ServerTime::CorrectedNow();
    RunScript(
        ChilliConnectHelper::CloudScript::UPDATE_MATCH_VISUAL_STATE_REQUEST_KEY, p,
        [challenge, stamp, callback](const Json* response)
        {
            if (!response)
            {
                if (callback)
                    callback(1, nullptr);
                return;
            }
            // Moved when a reply arrives and not at sending, so a failed upload leaves the old
            // stamp.
            challenge->SetLastServerMetaUpdate(stamp);
            if (callback)
                callback(0, challenge);
        },
        Failure(callback, 1));
    return 0;
}

int MatchSystem::ChallengeUpdateGameState(const ChallengePtr& challenge,
                                          const SyncManager::ChallengeUpdateGameStateParams& params,
                                          MatchCallback callback)
{
    if (!challenge)
    {
        Later(Failure(callback, 1));
        return 0;
    }
    Json p = Json::object();
    p["MatchID"] = challenge->id();
    // The whole state goes as one JSON text in a single field, like the puzzle in the creation
    // requests.
    p["GameState"] = params.ToJsonText();
    // The stamp of what this upload carries: a change saved after it is
    // newer and stays owed.
    const Platform::DateTime stamp = ServerTime::CorrectedNow();
    RunScript(
        ChilliConnectHelper::CloudScript::UPDATE_GAME_STATE_REQUEST_KEY, p,
        [this, challenge, stamp, callback](const Json* response)
        {
            if (!response)
            {
                if (callback)
                    callback(1, nullptr);
                return;
            }
            // Replies may come in any order: the reply of an upload older
            // than one already answered carries an older document, which
            // is not read, and the stamp never moves back.
            if (stamp < challenge->lastServerDataUpdate())
            {
                // Take uploads stamped 10:00 and 10:05 with the later one answered first: the
                // record now holds 10:05, so the 10:00 reply ends here. It still reports 0, since
                // that upload did succeed.
                if (callback)
                    callback(0, challenge);
                return;
            }
            // Read before the stamp moves, so Parse's test for an owed upload sees the record as
            // it was before this reply and can keep the local player's own data.
            ChallengePtr parsed = UpdateChallenge(*response);
            // Write-through is off just for the stamp, and the record is saved once below.
            challenge->SetInstantSave(false);
            challenge->SetLastServerDataUpdate(stamp);
            challenge->SetInstantSave(true);
            challenge->Save(SyncType::NONE, false);
            if (callback)
                callback(parsed ? 0 : 1, parsed);
        },
        Failure(callback, 1));
    return 0;
}

namespace
{
// 81 values of the list when it holds exactly 81 integers in [0, max].
template <class T>
std::optional<std::vector<T>> Cells81(const Json& object, std::string_view key, unsigned max)
{
    const Json* list = ListMember(object, key);
    // The size must match exactly; a shorter or longer list is refused whole and not padded or
    // cut, as the cells would no longer line up with the 9 by 9 board.
    if (!list || list->size() != 81)
        return std::nullopt;
    std::vector<T> out;
    out.reserve(81);
    for (const auto& v : *list)
    {
        // Checked before the cast, which would otherwise wrap: 300 cast to 8 bits becomes 44. One
        // bad value refuses the whole list, and the caller's default is used.
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > max)
            return std::nullopt;
        out.push_back(static_cast<T>(v.get<std::int64_t>()));
    }
    return out;
}
} // namespace

int MatchSystem::ChallengeSaveGameRequest(const std::string& matchId,
                                          ChallengeSaveGameRequestCallback callback)
{
    // In spite of its key this script brings a saved game back. The reply handler works on the
    // Database alone and does not touch this object.
    RunScript(
        ChilliConnectHelper::CloudScript::SAVE_GAME_STATE_REQUEST_KEY, Json{{"MatchID", matchId}},
        [callback](const Json* response)
        {
            auto fail = [&]
            {
                if (callback)
                    callback(1, nullptr);
            };
            if (!response)
            {
                M::LogError(kRequestChannel, "SaveGameRequest got null response");
                return fail();
            }
            const Json* save = ObjectMember(*response, "SaveGame");
            if (!save)
            {
                M::LogError(kRequestChannel, "SaveGameRequest null save game object");
                return fail();
            }
            // The id in the reply, not the one asked for, decides which challenge is restored.
            const std::string id = TextMember(*response, "MatchID").value_or("");
            if (id.empty())
            {
                M::LogError(kRequestChannel, "SaveGameRequest null or empty MatchID param");
                return fail();
            }
            Database* db = Database::Instance();
            // The id is checked before the lookup, and the match must already be held locally:
            // this request restores a game but makes no challenge.
            ChallengePtr challenge = db && IsRecordId(id) ? db->FindChallenge(id) : nullptr;
            if (!challenge)
                return fail();
            auto game = db->CreateChallengeGame(challenge);
            if (!game)
                return fail();
            if (!game->puzzle())
            {
                db->RemoveGame(game);
                // The match cannot be played here: nothing to restore.
                return fail();
            }
            // Keeps the setters below from writing one by one. From here on there is no early
            // return, so write-through is turned on again and the restored game saved once.
            // Status, score and time keep the game's present values when the save lacks them.
            game->SetInstantSave(false);
            if (auto status = TextMember(*save, "GameStatus"))
                game->SetGameState(*status);
            if (auto score = Platform::JsonFindInt64(*save, "Score"))
                game->SetScore(*score);
            if (auto time = Platform::JsonFindInt64(*save, "Time"))
                game->SetGameTime(*time);
            // The dates are not read from the saved game; they come from the local player's entry
            // in the challenge, which must therefore have been parsed earlier.
            if (auto player = challenge->currentPlayerData())
            {
                game->SetStartDate(player->startDate());
                game->SetEndDate(player->endDate());
            }
            // Unlike the score and time, a missing or bad grid replaces what the game holds with
            // 81 zeros, and the notes likewise. The bounds 255 and 0xffff are the largest values
            // the 8-bit and 16-bit cells can hold.
            game->SetGrid(
                Cells81<std::uint8_t>(*save, "Grid", 255).value_or(std::vector<std::uint8_t>(81, 0)));
            game->SetNotes(
                Cells81<std::uint16_t>(*save, "Notes", 0xffff).value_or(std::vector<std::uint16_t>(81, 0)));
            // The default is an empty list and not 81 zeros, so a save without a last valid grid
            // stays distinct from one whose grid is blank.
            game->SetLastValidGrid(
                Cells81<std::uint8_t>(*save, "LastValidGrid", 255).value_or(std::vector<std::uint8_t>{}));
            game->SetLastValidGridNotes(Cells81<std::uint16_t>(*save, "LastValidNotes", 0xffff)
                                            .value_or(std::vector<std::uint16_t>{}));
            game->SetInstantSave(true);
            game->Save(SyncType::NONE);
            game->CheckData();
            if (callback)
                callback(0, challenge);
        },
        Failure(callback, 1));
    return 0;
}

// ---- championships ----------------------------------------------------------------

void MatchSystem::ChampionshipRulesListRequest(RulesCallback callback)
{
    // The season helper also passes the rules, but this callback type carries the code alone, so
    // they are dropped here.
    m_Season.ChampionshipRulesListRequest(
        [callback](int code, const std::optional<std::vector<ChampionshipTypeRules>>&)
        {
            if (callback)
                callback(code);
        });
}

void MatchSystem::CreateOrFindChampionshipMatch(const FindChampionshipParams& params, MatchCallback callback)
{
    Json p = Json::object();
    p["RulesJson"] = params.Rules;
    p["Puzzle"] = PuzzleJson(params.PuzzleData);
    p["Version"] = ChampionshipSeason::kRulesVersion;
    RunScript(
        ChilliConnectHelper::CloudScript::CREATE_OR_FIND_CHAMPIONSHIP_REQUEST_KEY, p,
        [this, callback](const Json* response)
        {
            ChallengePtr challenge;
            if (response)
            {
                // As in ChallengeInfoRequest, the time is taken even if no match follows. The
                // document sits one level down here.
                m_ChilliConnectService->SetServerTime(*response);
                if (const Json* match = Platform::JsonFind(*response, "Match"); match && match->is_object())
                {
                    M::Log(kRequestChannel,
                           "Found championship with id: " + TextMember(*match, "MatchID").value_or("-"));
                    challenge = UpdateChallenge(*match);
                }
            }
            if (callback)
                callback(challenge ? 0 : 1, challenge);
        },
        [callback]
        {
            if (callback)
                callback(1, nullptr);
        });
}

// ---- the document parser ----------------------------------------------------------------

ChallengeType MatchSystem::ParseChallengeType(std::string_view key)
{
    if (key == H2H_CHALLENGE_KEY)
        return ChallengeType::REGULAR;
    if (key == CHAMPIONSHIP_CHALLENGE_KEY)
        return ChallengeType::CHAMPIONSHIP;
    if (key == DAILY_CHALLENGE_KEY)
        return ChallengeType::DAILY;
    // An unknown key is logged, while a missing one arrives as empty text and gives NONE without a
    // warning.
    if (!key.empty())
        M::LogWarning(kRequestChannel, "Error parsing unknown match type key " + std::string(key));
    return ChallengeType::NONE;
}

void MatchSystem::AddUnique(std::vector<std::string>& list, const std::string& text)
{
    // Keeps the order of first appearance: adding A, B and A again leaves A, B.
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

ChallengePtr MatchSystem::UpdateChallenge(const Json& match)
{
    return Parse(match, nullptr, nullptr);
}

ChallengePtr MatchSystem::UpdateChallenge(const Json& match, std::vector<std::string>* uniquePlayers,
                                          std::vector<std::string>* saveGameRequests)
{
    return Parse(match, uniquePlayers, saveGameRequests);
}

// The numbered steps depend on their order: first everything that can refuse the document, then
// the record, the players, their data and last the game. A null result does not always mean that
// nothing changed, because step 6 may remove the local game. The two lists are added to and not
// cleared, so a caller can collect over many documents.
ChallengePtr MatchSystem::Parse(const Json& match, std::vector<std::string>* uniquePlayers,
                                std::vector<std::string>* saveGameRequests)
{
    // 1. The id.
    const std::string id = TextMember(match, "MatchID").value_or("");
    M::Log(kRequestChannel, "_UpdateChallenge: " + id);
    auto reject = [&](const std::string& why)
    {
        M::LogError(kChannel, "Rejected match document " + (IsRecordId(id) ? id : std::string("(bad id)")) +
                                  ": " + why);
        return ChallengePtr();
    };
    if (!IsRecordId(id))
        return reject("\"MatchID\" is not a match id");
    Database* db = Database::Instance();
    if (!db)
        return reject("no local store");

    // 2. Creation time (UTC, as every date compared with the server's).
    Platform::DateTime created = Platform::Clock::UtcNow();
    std::int64_t dateCreated = 0;
    // `created` falls back to the current time when the text is missing or unreadable, while
    // `dateCreated` stays 0. The first is used to work out a daily's expiry, the second is stored
    // as the creation date.
    if (auto text = TextMember(match, "DateCreated"))
        if (auto epoch = SudokuUtils::EpochFromISODateString(*text))
        {
            created = FromEpochMs(*epoch);
            dateCreated = *epoch;
        }
    // 3. Kind and state.
    const ChallengeType type = ParseChallengeType(TextMember(match, "MatchTypeKey").value_or(""));
    const std::string state = TextMember(match, "State").value_or("");
    // 4. Defaults.
    Platform::DateTime endDate = Platform::Clock::UtcNow();
    // A document without dates thus ends and expires at the moment it is read.
    Platform::DateTime expirationDate = endDate;
    std::string challengerId, challengedId;
    const Json* block = nullptr;

    // 5. The game block.
    const Json* stateData = ObjectMember(match, "StateData");
    if (stateData)
    {
        if (type == ChallengeType::REGULAR || type == ChallengeType::CHAMPIONSHIP)
        {
            // A missing "PublicData" and one of the wrong kind end differently. Missing, the
            // document is skipped and the local game stays; present but not an object, `block`
            // stays null and step 6 may remove the game.
            const Json* pub = Member(*stateData, "PublicData");
            if (!pub)
            {
                M::LogError(kChannel, "Missing match PublicData field in match StateData for matchId: " + id);
                return nullptr;
            }
            if (pub->is_object())
            {
                block = pub;
                challengerId = TextMember(*pub, "Challenger").value_or("");
                challengedId = TextMember(*pub, "Challenged").value_or("");
                if (auto end = Platform::JsonFindInt64(*pub, "EndDate"))
                    endDate = FromEpochMs(*end);
                if (auto expiry = Platform::JsonFindInt64(*pub, "ExpiryDate"))
                    expirationDate = FromEpochMs(*expiry);
            }
        }
        else if (type == ChallengeType::DAILY)
        {
            block = stateData;
            // A daily with a nonzero end date is skipped before anything is touched; 0 or no value
            // means that it is still running.
            if (auto ended = Platform::JsonFindInt64(*stateData, "DateEnded"); ended && *ended != 0)
            {
                M::LogWarning(kRequestChannel, "Skipping potentially invalid daily challenge");
                return nullptr;
            }
            // Counted from the creation time, not from now: a daily created Monday 00:00 UTC
            // expires Tuesday 00:00 UTC, however late it is read.
            expirationDate = created + Platform::TimeSpan::FromDays(1);
        }
        else
            block = stateData;
    }

    // Outside ids become record ids and folder names: every one is checked
    // before anything changes.
    const Json* players = ListMember(match, "Players");
    // Bots are looked for in championships alone; in other kinds the list stays null, and step 12
    // stores no bots.
    const Json* bots = type == ChallengeType::CHAMPIONSHIP && block ? ListMember(*block, "Bots") : nullptr;
    // Limits how many user records one document can create. Exactly kMaxDocumentPlayers entries
    // are still accepted in either list.
    if ((players && players->size() > kMaxDocumentPlayers) || (bots && bots->size() > kMaxDocumentPlayers))
        return reject("more than " + std::to_string(kMaxDocumentPlayers) + " players or bots");
    // An empty id means that nobody was named and is allowed; an id that is present but malformed
    // refuses the document.
    if ((!challengerId.empty() && !IsRecordId(challengerId)) ||
        (!challengedId.empty() && !IsRecordId(challengedId)))
        return reject("the challenger or the challenged is not a player id");
    // An entry that is an object must have a usable id, or the whole document is refused. Entries
    // of another kind pass here and are skipped in step 9.
    if (players)
        for (const auto& entry : *players)
            if (entry.is_object() && !IsRecordId(TextMember(entry, "ChilliConnectID").value_or("")))
                return reject("a player id is not an id");
    // Milder than for players: a bot without an id is let through and skipped in step 12, while a
    // malformed id refuses the document.
    if (bots)
        for (const auto& entry : *bots)
            if (auto botId = entry.is_object() ? TextMember(entry, "id") : std::nullopt;
                botId && !IsRecordId(*botId))
                return reject("a bot id is not an id");

    // 6. No game block: the match is dropped locally, unless an upload is
    // still owed (the progress would be lost with the game).
    ChallengePtr challenge = db->FindChallenge(id);
    if (!block)
    {
        if (challenge && challenge->game())
        {
            if (challenge->serverUpdateDataRequired())
            {
                M::LogWarning(kChannel, "Match " + id +
                                            " came without game data while its progress is still to be "
                                            "uploaded; the local game is kept");
                return nullptr;
            }
            // Just the game goes; the challenge record is left in the store.
            db->RemoveGame(challenge->game());
        }
        return nullptr;
    }

    // The puzzle a new match (or a daily still without one) takes, read
    // before anything changes.
    const bool isNew = !challenge;
    // The order of the tests matters: for a new match `challenge` is null, and `isNew` stops the
    // evaluation before it is used.
    const bool dailyNeedsPuzzle =
        type == ChallengeType::DAILY && (isNew || challenge->puzzleId() == 0 || !challenge->puzzle());
    std::optional<Data::Puzzle> puzzle;
    if ((isNew && (type == ChallengeType::REGULAR || type == ChallengeType::CHAMPIONSHIP)) ||
        dailyNeedsPuzzle)
    {
        auto text = TextMember(*block, "Puzzle");
        // The length is tested before the text is parsed, so an oversized puzzle costs nothing and
        // counts as missing. A new head-to-head or championship match is then refused, while a
        // daily goes on and may get its puzzle from a later document.
        if (text && text->size() <= kMaxPuzzleText)
            puzzle = Data::Puzzle::LoadFromJSON(*text);
        if (!puzzle && type != ChallengeType::DAILY)
            return reject("the puzzle is missing or cannot be read");
    }

    // 7. Write-through off for the whole parse.
    // A known match read again unchanged (most of a refresh) is not
    // written again.
    const std::string before = isNew ? std::string() : challenge->ToJsonText();
    // The record is created here and not earlier, because every refusal lies above; a rejected
    // document thus leaves no empty record behind.
    if (isNew)
        challenge = db->CreateChallenge(id);
    // Covers the entries already held as well, since they write themselves too. Entries loaded in
    // step 15 are switched off there.
    challenge->SetInstantSave(false);
    for (const auto& entry : challenge->playerData())
        if (entry)
            entry->SetInstantSave(false);

    // 8. Kind, state, lock, challenger.
    const std::string localId = LocalPlayerId();
    challenge->SetChallengeType(type);
    challenge->SetInternalStatus(state);
    challenge->SetWriteLock(TextMember(match, "WriteLock").value_or("0"));
    challenge->SetChallengerId(challengerId);
    // The test for empty text is needed: without a logged-in player and without a challenger both
    // ids are "", and the match would count as issued by the user.
    challenge->SetIssuedByUser(!challengerId.empty() && challengerId == localId);

    // A player's record: written only when it is new or changed (each
    // write is a file of its own).
    auto storeUser = [&](const std::string& playerId, const std::optional<std::string>& name)
    {
        std::shared_ptr<User> user = db->FindUser(playerId);
        // Hides the outer `isNew` on purpose of this lambda: here it is about the user's record,
        // not the match.
        const bool isNew = !user;
        if (isNew)
        {
            user = std::make_shared<User>();
            user->SetId(playerId);
        }
        // Without a name the stored one is kept, which step 10 relies on for a player already
        // known.
        if (name && user->displayName() != *name)
            user->SetDisplayName(*name); // a stored record writes itself
        // The match is noted on the records of other players, not on the local player's own, and
        // the result of AddChallenge decides whether the record has to be written.
        const bool added = playerId != localId && user->AddChallenge(id);
        if (isNew || added)
            db->UpdateUser(user);
    };

    // 9. Joined players.
    std::vector<std::string> humans;
    std::size_t localPosition = 0;
    if (players)
        for (const auto& entry : *players)
        {
            if (!entry.is_object())
                continue;
            const std::string playerId = TextMember(entry, "ChilliConnectID").value_or("");
            const std::string name =
                ChilliConnectHelper::DecodeDisplayName(TextMember(entry, "DisplayName").value_or(""));
            // The first entry of a repeated player wins. Skipping it before the position is taken
            // keeps `localPosition` a valid index into `humans`.
            if (std::find(humans.begin(), humans.end(), playerId) != humans.end())
                continue;
            if (playerId == localId)
            {
                // The size before the push is the index the player is about to get. The joined
                // flag is raised here and not lowered anywhere in the parse.
                localPosition = humans.size();
                challenge->SetJoined(true);
            }
            humans.push_back(playerId);
            if (uniquePlayers)
                AddUnique(*uniquePlayers, playerId);
            storeUser(playerId, name);
        }
    // 10. The invited player (head-to-head).
    if (type == ChallengeType::REGULAR && !challengedId.empty() &&
        std::find(humans.begin(), humans.end(), challengedId) == humans.end())
    {
        // An invited local player gets a place but not the joined flag, so the match does not
        // count as an active head-to-head match until the player appears in "Players".
        if (challengedId == localId)
            localPosition = humans.size();
        humans.push_back(challengedId);
        if (uniquePlayers)
            AddUnique(*uniquePlayers, challengedId);
        // A record made here is named "Opponent" until the player's own
        // name arrives.
        const bool known = db->FindUser(challengedId) != nullptr;
        storeUser(challengedId, known ? std::nullopt : std::optional<std::string>("Opponent"));
    }
    // 11. The local player first.
    if (localPosition != 0)
        std::swap(humans[0], humans[localPosition]);
    // With another player A listed first and the local player L second, position 1 is swapped with
    // 0 and gives L, A. Position 0 means that L is already first or not in the match, and nothing
    // moves.
    challenge->SetHumanPlayerIds(humans);

    // 12. Bots (championship).
    std::vector<std::string> botIds;
    if (bots)
    {
        bool logged = false;
        for (const auto& entry : *bots)
        {
            if (!entry.is_object())
                continue;
            auto botId = TextMember(entry, "id");
            auto name = TextMember(entry, "name");
            // Logged once per document, however many entries lack a field. A bot without a name is
            // kept with an empty one; a bot without an id is dropped.
            if ((!botId || !name) && !logged)
            {
                M::LogError(kChannel, "Got unexpected null bot id/name");
                logged = true;
            }
            if (!botId)
                continue;
            botIds.push_back(*botId);
            if (uniquePlayers)
                AddUnique(*uniquePlayers, *botId);
            std::shared_ptr<User> user = db->FindUser(*botId);
            const bool isNew = !user;
            if (isNew)
            {
                user = std::make_shared<User>();
                user->SetId(*botId);
                user->SetDefaultAvatar();
            }
            const std::string botName = name.value_or("");
            // Bots come back with every refresh of a round, so a record is written just when it is
            // new or a name differs.
            if (isNew || user->userName() != botName || user->displayName() != botName)
            {
                user->SetUserName(botName);
                user->SetDisplayName(botName);
                db->UpdateUser(user);
            }
        }
    }
    // Also called with an empty list, so the stored bots follow the document. The player count of
    // step 13 needs both id lists set first.
    challenge->SetBotPlayerIds(botIds);
    // 13. One entry place per player.
    challenge->SetPlayerCount(challenge->totalPlayerCount());

    // 14. Was the opponent still playing?
    bool opponentWasPlaying = false;
    // Has to be read before step 15 replaces the opponent's data. Step 21 compares it with the new
    // status to see whether the opponent finished in this very document.
    if (type == ChallengeType::REGULAR)
    {
        auto mine = challenge->currentPlayerData();
        auto theirs = challenge->opponentData();
        opponentWasPlaying = mine && mine->hasPlayed() && theirs &&
                             theirs->gameStatus() != Game::StatusName(Game::Status::FINISHED);
    }

    // 15. Player data.
    const bool completedRound = type == ChallengeType::CHAMPIONSHIP && challenge->isCompleted();
    // `isCompleted` was asked after step 8 had set the new state. For a completed championship
    // round the server's copy is taken even over an upload still owed; in all other cases the
    // local player's newer progress is kept.
    for (const auto& playerId : challenge->allPlayerIds())
    {
        if (!completedRound && playerId == localId && challenge->serverUpdateDataRequired())
            continue; // an upload is still owed: the older server copy waits
        // The block holds each player's data under the player's id. A player without an entry
        // keeps the data already held.
        if (const Json* entry = playerId.empty() ? nullptr : ObjectMember(*block, playerId))
            if (auto data =
                    ChallengePlayerData::LoadFromJSON(Platform::ToJsonText(*entry), playerId, challenge))
                data->SetInstantSave(false);
    }
    // Moves the data stamp up to now, as the reply to an upload would, because the server's copy
    // has just replaced the local one.
    if (completedRound)
        challenge->SetLastServerDataUpdate(ServerTime::CorrectedNow());

    // 16. Rules.
    const Json* rulesObject = ObjectMember(*block, "Rules");
    // Missing rules are read as an empty object, so the record's rules are replaced in either case
    // and do not linger from an earlier document.
    const Json rules = rulesObject ? *rulesObject : Json::object();
    if (type == ChallengeType::REGULAR)
        challenge->SetChallengeRules(ChallengeRules::FromJson(rules));
    else if (type == ChallengeType::CHAMPIONSHIP)
        challenge->SetChampionshipRules(ChampionshipTypeRules::FromJson(rules));
    else if (type == ChallengeType::DAILY)
        challenge->SetDailyChallengeRules(DailyChallengeRules::FromJson(rules));

    // 17. Dates and flags.
    challenge->SetEndDate(endDate);
    challenge->SetExpirationDate(expirationDate);
    challenge->SetIsDailyChallenge(type == ChallengeType::DAILY);
    challenge->SetDateCreated(dateCreated);

    // 18. A game played elsewhere that this device does not hold.
    if (type != ChallengeType::DAILY && saveGameRequests)
        if (auto mine = challenge->currentPlayerData();
            mine && mine->gameStatus() != Game::StatusName(Game::Status::NEW) && !challenge->game())
            saveGameRequests->push_back(id);

    // 19. The puzzle: a head-to-head or championship puzzle never changes
    // once stored; a daily takes one when it has none.
    if (puzzle)
    {
        // Runs before step 20, so the game made there finds a challenge that already has its
        // puzzle.
        db->InsertPuzzle(*puzzle);
        auto held = std::make_shared<Data::Puzzle>(*puzzle);
        challenge->SetPuzzleId(held->id());
        challenge->SetPuzzle(held);
        if (type == ChallengeType::DAILY && !isNew)
            if (auto game = challenge->game(); game && (!game->puzzle() || game->puzzleId() == 0))
            {
                // Mends a daily game made while the puzzle was still missing. It shares `held`
                // with the challenge and is saved on its own, because the save in step 23 is the
                // challenge's.
                game->SetInstantSave(false);
                game->SetPuzzleId(held->id());
                game->SetPuzzle(held);
                game->SetInstantSave(true);
                game->Save(SyncType::NONE);
            }
    }

    // 20. The local game.
    auto game = db->CreateChallengeGame(challenge);

    // 21. Visual state.
    if (game && type == ChallengeType::REGULAR)
        if (const Json* mine = ObjectMember(*block, localId))
        {
            const bool wasInstant = game->instantSave();
            auto theirs = challenge->opponentData();
            const bool opponentFinished =
                theirs && theirs->gameStatus() == Game::StatusName(Game::Status::FINISHED);
            // A hidden match comes back into view when the opponent finishes: playing before step
            // 15 and FINISHED now. The server's flags are passed over this once, or its old
            // "IsHidden" could hide the match again.
            if (opponentWasPlaying && opponentFinished && game->hidden())
                game->SetHidden(false);
            else if (!challenge->serverUpdateMetaRequired())
            {
                // The server's flags count just while no visual change of this device is waiting
                // to be uploaded. A missing or wrongly typed flag leaves the game as it is.
                if (auto hidden = BoolMember(*mine, "IsHidden"); hidden && *hidden != game->hidden())
                    game->SetHidden(*hidden);
                if (auto seen = BoolMember(*mine, "SeenResult"); seen && *seen != game->seenResults())
                    game->SetSeenResults(*seen);
            }
            // Comes after the server's flags so that it has the last word: a completed match with
            // unseen results is shown even if the server calls it hidden.
            if (game->hidden() && game->visualStatus() == Game::VisualStatus::COMPLETE_UNSEEN)
                game->SetHidden(false);
            game->SetInstantSave(wasInstant);
        }
    if (game && type == ChallengeType::DAILY)
        if (auto local = db->FindUser(localId); local && local->HasCompletedDailyChallenge(id))
        {
            const bool wasInstant = game->instantSave();
            // The player's record remembers the completed daily, so the game is shown as finished
            // and seen even if it was only just created in step 20.
            game->SetGameState(Game::StatusName(Game::Status::FINISHED));
            game->SetSeenResults(true);
            game->SetInstantSave(wasInstant);
        }

    // 22. Results and short profiles.
    ParseOutcomeData(match, *challenge);
    // Given the whole state data and not `block`, because the profiles lie beside "PublicData".
    // Both readers need the player ids and entries from the steps above.
    if (stateData)
        ParseShortProfileData(*stateData, *challenge);

    // 23. One save.
    challenge->SetInstantSave(true);
    // Compared with the text taken before step 7. A new match is always saved, since its `before`
    // is empty.
    if (isNew || challenge->ToJsonText() != before)
        challenge->Save(SyncType::NONE, false);
    return challenge;
}

void MatchSystem::ParseOutcomeData(const Json& match, Challenge& challenge)
{
    // Reads {"OutcomeData": {"Results": [...]}}. A match without results leaves those already
    // stored untouched.
    const Json* outcome = ObjectMember(match, "OutcomeData");
    const Json* results = outcome ? ListMember(*outcome, "Results") : nullptr;
    if (!results)
        return;
    for (const auto& entry : *results)
    {
        if (!entry.is_object())
            continue;
        // Built afresh for each entry, so a field missing from the document has its default and
        // not the value of the previous player.
        ChallengePlayerResult r;
        if (auto place = Platform::JsonFindInt64(entry, "Place"))
            r.m_Place = static_cast<std::int32_t>(*place);
        if (auto score = Platform::JsonFindInt64(entry, "Score"))
            r.m_Score = *score;
        if (const Json* completion = Member(entry, "Completion"))
        {
            if (completion->is_number())
                r.m_Completion = completion->get<float>();
            else if (completion->is_string())
            {
                // The completion may come as a number or as text. The text must be a number to its
                // last character: "87.5" is taken, while "87.5%" leaves the default.
                const std::string& text = completion->get_ref<const std::string&>();
                float value = 0.0f;
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
                if (ec == std::errc() && end == text.data() + text.size())
                    r.m_Completion = value;
            }
        }
        if (auto cells = Platform::JsonFindInt64(entry, "CellsRemaining"))
            r.m_CellsRemaining = static_cast<std::int32_t>(*cells);
        if (auto help = Platform::JsonFindInt64(entry, "HelpUsed"))
            r.m_HelpUsed = static_cast<std::int32_t>(*help);
        if (auto points = Platform::JsonFindInt64(entry, "RoundPoints"))
            r.m_RoundPoints = static_cast<std::int32_t>(*points);
        // Tries "ChilliConnectID" first and then "Id". With neither the id is empty, and the
        // result is kept only if the challenge has an entry for it.
        std::string playerId =
            TextMember(entry, "ChilliConnectID").value_or(TextMember(entry, "Id").value_or(""));
        if (auto data = challenge.GetPlayerData(playerId))
            data->SetResult(r);
    }
}

void MatchSystem::ParseShortProfileData(const Json& stateData, Challenge& challenge)
{
    // Without "ProfileData" the stored profiles stay; with it the whole list is replaced below,
    // even by an empty one.
    const Json* profiles = ObjectMember(stateData, "ProfileData");
    if (!profiles)
        return;
    const std::string localId = LocalPlayerId();
    std::vector<ShortProfileData> list;
    for (const auto& playerId : challenge.humanPlayerIds())
    {
        // The list describes the other human players; bots are not in `humanPlayerIds`, and the
        // local player is left out.
        if (playerId == localId)
            continue;
        const Json* entry = ObjectMember(*profiles, playerId);
        if (!entry)
            continue;
        ShortProfileData profile;
        profile.Id = playerId;
        profile.Avatar = TextMember(*entry, "Avatar").value_or("");
        // -1 marks an unknown experience, so it is not mistaken for a player who really has 0.
        profile.Experience = Platform::JsonFindInt64(*entry, "Experience").value_or(-1);
        list.push_back(std::move(profile));
    }
    challenge.SetShortProfileData(std::move(list));
}

} // namespace Sudoku
