/*
 * Sends the three leaderboard reads to the backend client and hands each reply to the caller's
 * callback. A request looks up the client, strips the partition for sending and passes two
 * handlers: one reports 0 with the reply, the other logs the error and reports a failure code
 * through Failed. The page and context reads share their handlers through PageCallbacks, while the
 * player's score builds its own because it tells two kinds of error apart. The handlers hold a
 * weak copy of m_Alive and do nothing once the object is gone.
 */
#include "online/LeaderboardRequests.h"

#include "foundation/M.h"
#include "online/ChilliConnectService.h"

#include <algorithm>

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{

std::optional<std::int64_t> PeriodMillis(const std::optional<Platform::DateTime>& period)
{
    // An absent period stays absent instead of becoming 0, which would read as a real time, the
    // start of the epoch.
    if (!period)
        return std::nullopt;
    return period->EpochMillis();
}

std::string ErrorLine(const Platform::Backend::Error& error)
{
    return "Error retrieving leaderboard scores: Code " + error.name + " Description " + error.description;
}

void Failed(const LeaderboardRequests::Callback& callback, int code)
{
    // Failures go through here so that the reply, key and partition are empty together; a caller
    // may test any of them or the code.
    if (callback)
        callback(code, nullptr, std::nullopt, std::nullopt);
}

} // namespace

std::string LeaderboardRequests::PartitionKey(const std::string& partition)
{
    // Works on a copy, because the callers still capture the original text for the callback. Every
    // underscore goes, so "A_B_C" becomes "ABC".
    std::string key = partition;
    std::erase(key, '_');
    return key;
}

Platform::Backend::Client* LeaderboardRequests::Client() const
{
    // Looked up for each request and not kept, so a client that appears or goes away later is
    // noticed.
    return m_ChilliConnectService ? m_ChilliConnectService->Sdk() : nullptr;
}

namespace
{

// The replies of a page or context read: the line with the caller's
// partition and the page's numbers, or the error line and -1.
struct PageReplies
{
    Platform::Backend::ResultCallback onResult;
    Platform::Backend::ErrorCallback onError;
};

// `format` is kept as a bare pointer until the reply arrives, so it must outlive the request; both
// callers pass string literals. The key and partition are captured by value because the caller's
// references may end first.
PageReplies PageCallbacks(const std::weak_ptr<char>& alive, const LeaderboardRequests::Callback& callback,
                          const std::string& key, const std::string& partition, const char* format)
{
    return {[alive, callback, key, partition, format](const Platform::Json& reply)
            {
                if (alive.expired())
                    return;
                M::LogF(LeaderboardRequests::kChannel, format, partition,
                        Platform::JsonGetInt64(reply, "Page"), Platform::JsonGetInt64(reply, "PageSize"));
                // `&reply` points at the library's object, which is not copied here; a callback
                // that needs the data later must copy it.
                if (callback)
                    callback(0, &reply, key, partition);
            },
            [alive, callback](const Platform::Backend::Error& error)
            {
                if (alive.expired())
                    return;
                M::LogError(LeaderboardRequests::kChannel, ErrorLine(error));
                Failed(callback, -1);
            }};
}

} // namespace

void LeaderboardRequests::LeaderboardGetScoresRequest(Callback callback, const std::string& key,
                                                      const std::string& partition, int page,
                                                      std::optional<Platform::DateTime> period)
{
    Platform::Backend::Client* client = Client();
    if (!client)
        return;
    auto replies = PageCallbacks(m_Alive, callback, key, partition,
                                 "Retrieved scores for leaderboard type: {0} page {1} pageSize {2}");
    client->GetScores(key, PartitionKey(partition), page, PeriodMillis(period), std::move(replies.onResult),
                      std::move(replies.onError));
}

void LeaderboardRequests::LeaderboardGetContextScoresRequest(Callback callback, const std::string& key,
                                                             const std::string& partition,
                                                             std::optional<Platform::DateTime> period)
{
    Platform::Backend::Client* client = Client();
    if (!client)
        return;
    auto replies = PageCallbacks(m_Alive, callback, key, partition,
                                 "Retrieved context scores for leaderboard type: {0} page {1} pageSize {2}");
    client->GetScoresAroundPlayer(key, PartitionKey(partition), PeriodMillis(period),
                                  std::move(replies.onResult), std::move(replies.onError));
}

void LeaderboardRequests::LeaderboardGetPlayerScoreRequest(Callback callback, const std::string& key,
                                                           const std::string& partition)
{
    Platform::Backend::Client* client = Client();
    if (!client)
        return;
    std::weak_ptr<char> alive = m_Alive;
    client->GetPlayerScore(
        key, PartitionKey(partition),
        [alive, callback, key, partition](const Platform::Json& reply)
        {
            if (alive.expired())
                return;
            M::Log(kChannel, "Retrieved player score for leaderboard " + key + " type " + partition);
            if (callback)
                callback(0, &reply, key, partition);
        },
        [alive, callback](const Platform::Backend::Error& error)
        {
            if (alive.expired())
                return;
            // Having no score yet is an ordinary answer for a new player, so it is a warning with
            // -1; any other error gives 1. The page reads make no such distinction.
            if (error.code == static_cast<int>(Platform::Backend::ErrorCode::NoScore))
            {
                M::LogWarning(kChannel, ErrorLine(error));
                Failed(callback, -1);
                return;
            }
            M::LogError(kChannel, ErrorLine(error));
            Failed(callback, 1);
        });
}

} // namespace Sudoku
