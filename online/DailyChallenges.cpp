/*
 * Fetches the day's matches, gives those without a puzzle a freshly drawn one, and claims rewards,
 * all through the facade. A list reply is checked before its content is kept; the raw match
 * documents then stay in memory, because the puzzle step looks up a daily's state data there and
 * sends it back with the puzzle added. The list therefore has to be fetched before puzzles are
 * generated. Expiry is judged by the facade's corrected clock. Callbacks get 0 for success and a
 * non-zero code for failure.
 */
#include "online/DailyChallenges.h"

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/User.h"
#include "foundation/M.h"
#include "online/ChilliConnectHelper.h"
#include "online/ChilliConnectService.h"
#include "online/CloudScriptCall.h"
#include "platform/services/Clock.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleGenerator.h"

#include <algorithm>
#include <limits>

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;

Platform::DateTime DailyChallenges::Now() const
{
    return m_ChilliConnectService ? m_ChilliConnectService->GetCorrectedServerTime()
                                  : Platform::Clock::UtcNow();
}

bool DailyChallenges::DailyChallengesExpired() const
{
    // The expiry moment itself already counts as expired.
    return Now() >= m_DailyChallengeExpiryDate;
}

Platform::TimeSpan DailyChallenges::DailyChallengeResetTime() const
{
    // Without a loaded list the answer is a default span. With one, the result goes negative once
    // the expiry has passed: five minutes after it, the span is minus five minutes.
    if (!m_DailyChallengesLoaded)
        return {};
    return m_DailyChallengeExpiryDate - Now();
}

int DailyChallenges::TakeListReply(const Json& response, std::vector<ChallengePtr>& challenges,
                                   std::vector<std::string>& claimed)
{
    // Has to precede the expiry test below, which reads the corrected clock; otherwise a fresh
    // list would be judged by an older server time or by the device's clock.
    if (m_ChilliConnectService)
        m_ChilliConnectService->SetServerTime(response);
    // A reply with no "ExpiryDate" is not stopped here: it yields a date just before 1970, which
    // the next test finds expired, so the answer is -1 and not 1.
    const std::optional<Platform::DateTime> expiry = ReplyEpochDate(response, "ExpiryDate");
    if (!expiry)
        return 1;
    m_DailyChallengeExpiryDate = *expiry;
    if (DailyChallengesExpired())
    {
        M::LogWarning(kMatchChannel, "Retrieved expired daily challenges, ignoring");
        return -1;
    }
    const Json* matches = Platform::JsonFind(response, "Matches");
    const Json* claimedList = Platform::JsonFind(response, "Claimed");
    if (!matches || !claimedList || matches->is_null() || claimedList->is_null())
    {
        M::LogWarning(kChannel, "Matches list or claimed list null");
        return 1;
    }
    if (!matches->is_array() || !claimedList->is_array())
    {
        M::LogError(kChannel, "Matches list or claimed list is not a list");
        return 1;
    }
    // All ids are checked before anything from the lists is stored, so one bad entry leaves the
    // raw list, the user and the output vectors untouched, and the string reads further down
    // cannot throw.
    for (const Json& id : *claimedList)
        if (!id.is_string())
        {
            M::LogError(kChannel, "Claimed list holds an entry that is not a match id");
            return 1;
        }
    M::Log(kChannel, "Got daily challenges: " + Platform::ToJsonText(*matches));
    // Kept as received, including documents the parser may turn down, since the puzzle step needs
    // the original state data and not the parsed challenge.
    m_RawDailyChallenges = *matches;
    for (const Json& id : *claimedList)
        claimed.push_back(id.get<std::string>());
    Database* db = Database::Instance();
    if (std::shared_ptr<User> user = db ? db->FindUser(db->GetLocalUserId()) : nullptr)
    {
        // Claims known to the backend but not to the local user, made on another device for
        // instance, are merged in. The user is written once after the loop, and not at all when
        // nothing was new.
        bool added = false;
        for (const std::string& id : claimed)
            if (!user->HasCompletedDailyChallenge(id))
            {
                user->AddClaimedDailyChallengeId(id);
                added = true;
            }
        if (added)
            db->UpdateUser(user);
    }
    // Entries that are not objects or that the parser refuses are dropped silently and the answer
    // is still 0, so the result can be shorter than "Matches".
    for (const Json& match : *matches)
        if (match.is_object() && m_Parse)
            if (ChallengePtr challenge = m_Parse(match))
                challenges.push_back(std::move(challenge));
    m_DailyChallengesLoaded = true;
    return 0;
}

void DailyChallenges::DailyChallengeListRequest(IMatchSystem::DailyListCallback callback)
{
    // Without a facade the callback is never run, so a caller must not wait for it.
    if (!m_ChilliConnectService)
        return;
    // Capturing the bare object pointer is allowed because the helper drops the reply once the
    // token passed here has expired.
    RunCloudScript(
        *m_ChilliConnectService, m_Alive, ChilliConnectHelper::CloudScript::GET_DAILY_CHALLENGE_REQUEST_KEY,
        Json::object(),
        [this, callback](const Json* response)
        {
            std::vector<ChallengePtr> challenges;
            std::vector<std::string> claimed;
            const int code = response ? TakeListReply(*response, challenges, claimed) : 1;
            if (!callback)
                return;
            if (code == 0)
                callback(0, challenges, claimed);
            else
                callback(code, {}, {});
        },
        [callback]
        {
            if (callback)
                callback(1, {}, {});
        });
}

// Returns the ids of the dailies whose write was requested, not of those that succeeded; the
// outcome arrives later through the callback, once per requested daily. Dailies that are null,
// already have a puzzle or get none drawn are skipped without a callback.
std::vector<std::string>
DailyChallenges::DailyChallengesGenerateAndSetPuzzleDataRequest(const std::vector<ChallengePtr>& dailies,
                                                                IMatchSystem::DailyPuzzleCallback callback)
{
    M::Log(kMatchChannel, "DailyChallengesGenerateAndSetPuzzleDataRequest");
    std::vector<std::string> ids;
    Platform::Backend::Client* client = m_ChilliConnectService ? m_ChilliConnectService->Sdk() : nullptr;
    if (!client)
        return ids;
    for (const ChallengePtr& daily : dailies)
    {
        if (!daily)
        {
            M::LogWarning(kMatchChannel, "Got null daily challenge when checking for valid puzzle!");
            continue;
        }
        // Either sign is enough: a puzzle id with no puzzle object loaded still means one has been
        // assigned, and it must not be replaced.
        if (daily->puzzleId() != 0 || daily->puzzle())
        {
            M::Log(kMatchChannel, "Daily challenge " + daily->id() + " has valid puzzle!");
            continue;
        }
        // The daily's state data as the backend sent it.
        Json stateData = Json::object();
        // Starting from the received state data keeps its other members in the document that is
        // sent. If no raw entry matches the id, the document holds only "Puzzle" and the
        // difficulty stays 0.
        if (m_RawDailyChallenges.is_array())
            for (const Json& raw : m_RawDailyChallenges)
                if (raw.is_object() && Platform::JsonGetString(raw, "MatchID") == daily->id())
                {
                    if (const Json* data = Platform::JsonFind(raw, "StateData"); data && data->is_object())
                        stateData = *data;
                    break;
                }
        int difficulty = 0;
        if (const Json* rules = Platform::JsonFind(stateData, "Rules"); rules && rules->is_object())
            difficulty = Platform::JsonGetInt(*rules, "Difficulty", 0);
        PuzzleGenerator::PuzzlePtr drawn = PuzzleGenerator::Generate(difficulty);
        if (!drawn)
        {
            M::LogError(kMatchChannel, "Error updating puzzle for daily challenge " + daily->id());
            continue;
        }
        ids.push_back(daily->id());
        const Data::Puzzle puzzle = Data::Puzzle::LoadFromPuzzleData(*drawn);
        // Stored locally before the backend has answered, so the puzzle remains in the store even
        // if the write is refused.
        if (Database* db = Database::Instance())
            db->InsertPuzzle(puzzle);
        stateData["Puzzle"] = Data::Puzzle::SaveToJSON(puzzle);
        // This call goes straight to the client and not through the script helper, so it carries
        // its own token and both handlers test it themselves.
        std::weak_ptr<char> alive = m_Alive;
        const std::string id = daily->id();
        // The write lock sent is the one the daily held when it was parsed, which is how the
        // backend can tell that another device wrote first.
        client->UpdateMatch(
            id, daily->writeLock(), stateData, false,
            [this, alive, callback, daily, id](const Json& result)
            {
                if (alive.expired())
                    return;
                const Json* match = Platform::JsonFind(result, "Match");
                // The challenge handed on is built from the match the backend returned, not from
                // the puzzle drawn here. A reply without a usable match counts as a failure, and
                // the callback then gets the original daily.
                ChallengePtr updated = match && match->is_object() && m_Parse ? m_Parse(*match) : nullptr;
                if (!updated)
                {
                    M::LogError(kMatchChannel, "Error updating puzzle for daily challenge " + id);
                    if (callback)
                        callback(-1, daily);
                    return;
                }
                if (callback)
                    callback(0, updated);
            },
            [alive, callback, daily, id](const Platform::Backend::Error&)
            {
                if (alive.expired())
                    return;
                M::LogError(kMatchChannel, "Error updating puzzle for daily challenge " + id);
                if (callback)
                    callback(-1, daily);
            });
    }
    return ids;
}

void DailyChallenges::DailyChallengeClaimRewardRequest(const std::string& matchId,
                                                       IMatchSystem::ClaimRewardCallback callback)
{
    if (!m_ChilliConnectService)
        return;
    RunCloudScript(
        *m_ChilliConnectService, m_Alive,
        ChilliConnectHelper::CloudScript::CLAIM_DAILY_CHALLENGE_REWARD_REQUEST_KEY,
        Json{{"MatchID", matchId}},
        [callback](const Json* response)
        {
            if (!callback)
                return;
            // Null means the script itself failed, which the unwrapping has already logged.
            if (!response)
            {
                callback(1, 0);
                return;
            }
            const Json* score = Platform::JsonFind(*response, "Score");
            const int value = score && score->is_number_integer() && !score->is_number_unsigned()
                                  ? static_cast<int>(std::clamp<std::int64_t>(
                                        score->get<std::int64_t>(), std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()))
                                  : 0;
            // Success needs "Outcome" to be exactly the string "Success"; any other value, or one
            // of another type, answers 1. Nothing is recorded locally here: the claim reaches the
            // user's record with a later list reply.
            const Json* outcome = Platform::JsonFind(*response, "Outcome");
            if (!outcome)
            {
                callback(1, 0);
                return;
            }
            callback(outcome->is_string() && outcome->get<std::string>() == "Success" ? 0 : 1, value);
        },
        [callback]
        {
            if (callback)
                callback(1, 0);
        });
}

} // namespace Sudoku
