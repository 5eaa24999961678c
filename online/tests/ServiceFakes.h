/*
 * Replaces the online services with in-memory objects that record what was asked and answer from
 * values the test has filled in. The provider owns the four sub-system fakes and hands out
 * pointers to them; each of the five has its own reply mode and queue, so changing one leaves the
 * others alone. A request records its arguments, then passes a success and a failure closure to a
 * shared responder that runs one of them or queues the success. Answers run inside the request
 * call itself, with no thread or frame in between, so code under test must be ready for its
 * callback before the request returns.
 */
#pragma once
// Fakes of the backend facade and its sub-systems for tests. Every request
// is recorded with its callback and answered as the fake's `reply` says:
//   Reply::Answer  at once, with the success values the test put in the fake
//   Reply::Fail    at once, with the failure code a real client gives
//   Reply::Never   not at all: the callback stays recorded for the test to
//                  call with any values, and `pending` keeps the answer
//                  Answer would have given (AnswerPending() runs them)
//
//   Testing::FakeServiceProvider backend;
//   backend.matches.reply = Testing::Reply::Never;
//   ... screen->OnClickFindMatchButton();
//   backend.matches.random.back().second(0, match);

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/User.h"
#include "online/IServiceProvider.h"
#include "platform/services/Clock.h"
#include "platform/services/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Sudoku::Testing
{

enum class Reply
{
    Answer,
    Fail,
    Never
};

// How a fake answers: the reply mode and the answers left pending.
class FakeReplies
{
  public:
    // Read when a request is made. Changing it later has no effect on answers that are already
    // queued.
    Reply reply = Reply::Answer;
    // Holds success answers only. Calling a recorded callback by hand does not remove its entry
    // here, so AnswerPending() afterwards would call that callback a second time; clear this first
    // if that is not wanted.
    std::vector<std::function<void()>> pending;

    // Runs the answers kept under Reply::Never, oldest first.
    void AnswerPending()
    {
        // The queue is moved out before anything runs, because an answer may send another request
        // that adds to pending while this loop is going. Such a new entry waits for the next call.
        // The clear() is needed since a moved-from vector has no guaranteed contents.
        auto answers = std::move(pending);
        pending.clear();
        for (auto& answer : answers)
            answer();
    }

  protected:
    // A request whose callback (may be empty) takes only a code: 0 or -1.
    void RespondWithCode(const std::function<void(int)>& callback)
    {
        // The closures copy the callback, because a queued answer outlives the request that made
        // it.
        Respond(
            [callback]
            {
                if (callback)
                    callback(0);
            },
            [callback]
            {
                if (callback)
                    callback(-1);
            });
    }
    // The answer is taken by value so that it can be moved into the queue. The failure is either
    // run at once or dropped, so a reference will do.
    void Respond(std::function<void()> answer, const std::function<void()>& failure)
    {
        switch (reply)
        {
        case Reply::Answer:
            answer();
            break;
        case Reply::Fail:
            failure();
            break;
        case Reply::Never:
            pending.push_back(std::move(answer));
            break;
        }
    }
};

class FakeAccountSystem : public IAccountSystem, public FakeReplies
{
  public:
    // Separate from the provider's flag of the same name. A test for a logged-out player may have
    // to set both.
    bool authenticated = true;
    std::vector<std::string> asked;    // profile requests, by player id
    std::vector<std::string> names;    // display names asked for
    std::vector<std::string> equipped; // "avatar/token" uploads

    bool IsAuthenticated() const override { return authenticated; }
    // Answer: (0, the stored user of that id), (-1, none) when none is stored.
    void PlayerProfileByIDRequest(const std::string& id, UserCallback callback) override
    {
        asked.push_back(id);
        Respond(
            [callback, id]
            {
                // The user is looked up when the answer runs, so under Never a test can still
                // store the user before AnswerPending(). A missing database counts as an unknown
                // user, which means that even Answer can give -1.
                Database* db = Database::Instance();
                auto user = db ? db->FindUser(id) : nullptr;
                if (callback)
                    callback(user ? 0 : -1, user);
            },
            [callback]
            {
                if (callback)
                    callback(-1, nullptr);
            });
    }
    // There is no code here: success and failure have a callback each, and either may be empty.
    // The name is recorded but no user is changed.
    void UpdateDisplayNameRequest(const std::string& name, Done onSuccess, Done onFailure, bool) override
    {
        names.push_back(name);
        Respond(
            [onSuccess]
            {
                if (onSuccess)
                    onSuccess();
            },
            [onFailure]
            {
                if (onFailure)
                    onFailure();
            });
    }
    void UpdateEquippedAvatarAndTokenRequest(const std::string& avatar, const std::string& token,
                                             std::function<void(int)> callback) override
    {
        equipped.push_back(avatar + "/" + token);
        RespondWithCode(callback);
    }
};

class FakeMatchSystem : public IMatchSystem, public FakeReplies
{
  public:
    // Success values.
    ChallengePtr match;                      // created or joined
    std::vector<ChallengePtr> dailies;       // the daily list
    std::vector<std::string> claimed;        // its claimed ids
    int claimScore = 0;                      // a claimed reward's score
    std::vector<std::string> generating;     // ids a puzzle write lists
    std::optional<Platform::Json> fullMatch; // a full match read
    // State.
    bool loaded = false, expired = true, atLimit = false, rulesExpired = true;
    // These values are fixed by the test and returned as they stand. Nothing counts them down or
    // derives them from the clock.
    Platform::TimeSpan resetLeft{};
    int rulesCount = 0, invalidations = 0;
    Platform::DateTime seasonStart{}, seasonEnd{};
    ChallengePtr readBack; // what UpdateChallenge returns
    // The requests with their callbacks.
    std::vector<std::pair<MatchmakingParams, MatchCallback>> random;
    std::vector<std::pair<PrivateMatchParams, MatchCallback>> privates;
    std::vector<std::pair<std::string, MatchCallback>> joins;
    std::vector<DailyListCallback> dailyLists;
    std::vector<std::pair<std::string, ClaimRewardCallback>> claims;
    std::vector<std::pair<std::vector<ChallengePtr>, DailyPuzzleCallback>> puzzleWrites;
    std::vector<std::pair<std::string, FullMatchCallback>> fullReads;
    std::vector<RulesCallback> rulesLists;

    // The callback is called unchecked, so it must not be empty. A successful answer does not
    // change loaded or expired; a test that needs them to follow the list sets them itself.
    void DailyChallengeListRequest(DailyListCallback callback) override
    {
        dailyLists.push_back(callback);
        Respond([this, callback] { callback(0, dailies, claimed); }, [callback] { callback(1, {}, {}); });
    }
    void DailyChallengeClaimRewardRequest(const std::string& id, ClaimRewardCallback callback) override
    {
        claims.emplace_back(id, callback);
        Respond([this, callback] { callback(0, claimScore); }, [callback] { callback(1, 0); });
    }
    // Answer: (0, the daily) for each listed id; Fail: (-1, the daily).
    std::vector<std::string>
    DailyChallengesGenerateAndSetPuzzleDataRequest(const std::vector<ChallengePtr>& list,
                                                   DailyPuzzleCallback callback) override
    {
        puzzleWrites.emplace_back(list, callback);
        // The test's generating list decides which answers are given, not the puzzles in the
        // passed list. With generating {"a", "b"} and a list holding just "a", the callback gets
        // (0, a) and then (0, null). An empty generating list means no callback at all.
        for (const std::string& id : generating)
        {
            ChallengePtr daily;
            for (const ChallengePtr& c : list)
                if (c && c->id() == id)
                    daily = c;
            // Under Answer these callbacks run before the ids are returned, so the caller hears
            // the results before it knows which ids to expect. Under Never each id queues an
            // answer of its own.
            Respond([callback, daily] { callback(0, daily); }, [callback, daily] { callback(-1, daily); });
        }
        return generating;
    }
    void GetFullPlayerMatchRequest(const std::string& id, FullMatchCallback callback) override
    {
        fullReads.emplace_back(id, callback);
        // A success without a stored match passes code 0 and a null pointer. Otherwise the pointer
        // leads into this fake, so it is good only while fullMatch is left unchanged.
        Respond([this, callback] { callback(0, fullMatch ? &*fullMatch : nullptr); },
                [callback] { callback(-1, nullptr); });
    }
    // The answer carries a code and no rules. What the caller reads next comes from rulesCount and
    // rulesExpired, which stay as the test set them.
    void ChampionshipRulesListRequest(RulesCallback callback) override
    {
        rulesLists.push_back(callback);
        Respond([callback] { callback(0); }, [callback] { callback(1); });
    }
    void CreateRandomMatch(const PuzzleData&, const MatchmakingParams& params,
                           MatchCallback callback) override
    {
        random.emplace_back(params, callback);
        // The match is read when the answer runs and is null until the test sets it, so an
        // unprepared fake reports success with no match.
        Respond([this, callback] { callback(0, match); }, [callback] { callback(1, nullptr); });
    }
    void CreatePrivateMatch(const PuzzleData&, const PrivateMatchParams& params,
                            MatchCallback callback) override
    {
        privates.emplace_back(params, callback);
        Respond([this, callback] { callback(0, match); }, [callback] { callback(1, nullptr); });
    }
    std::vector<std::string> championshipEntries; // the rules texts
    // Only the rules text is kept, not the callback. Under Never the one way to answer through
    // this fake is the pending queue.
    void CreateOrFindChampionshipMatch(const FindChampionshipParams& params, MatchCallback callback) override
    {
        championshipEntries.push_back(params.Rules);
        Respond([this, callback] { callback(0, match); }, [callback] { callback(1, nullptr); });
    }
    void JoinH2HMatchRequest(const std::string& id, MatchCallback callback) override
    {
        joins.emplace_back(id, callback);
        // A failed join gives -1, while the three requests above that create or find a match give
        // 1.
        Respond([this, callback] { callback(0, match); }, [callback] { callback(-1, nullptr); });
    }

    // The match scripts: Answer (0, match) or Fail (1, none); the lists
    // Answer (0, {"Matches": []}) or Fail (-1, none).
    std::vector<std::string> scriptRequests; // "GETMATCH <id>", ...
    int ChallengeInfoRequest(const ChallengePtr& c, MatchCallback callback, int) override
    {
        // A null challenge is accepted and recorded as "GETMATCH " with nothing after the space.
        return Script("GETMATCH " + (c ? c->id() : std::string()), callback);
    }
    int ChallengeUpdateVisualStatus(const ChallengePtr& c, MatchCallback callback) override
    {
        return Script("UPDATEMATCHVISUALSTATE " + (c ? c->id() : std::string()), callback);
    }
    int ChallengeSaveGameRequest(const std::string& id, MatchCallback callback) override
    {
        return Script("SAVEGAMESTATE " + id, callback);
    }
    // Records the request's name without the ids asked for, so a test can count these reads but
    // not tell them apart.
    void GetPlayerMatchesRequest(const std::vector<std::string>&, MatchListCallback callback) override
    {
        List("GetPlayerMatches", callback);
    }
    void GetPlayerAvailableMatchesRequest(const std::string&, const std::string&, const Platform::Json&,
                                          MatchListCallback callback) override
    {
        List("QueryAvailableMatches", callback);
    }

    // Leaderboard reads: Answer (0, none, key, partition); Fail -1.
    std::vector<std::string> boardReads;
    // The page and the period are dropped, so the record does not show which page or season was
    // asked for.
    void LeaderboardGetScoresRequest(LeaderboardCallback callback, const std::string& key,
                                     const std::string& partition, int,
                                     std::optional<Platform::DateTime>) override
    {
        AnswerBoard(std::move(callback), key, partition);
    }
    void LeaderboardGetContextScoresRequest(LeaderboardCallback callback, const std::string& key,
                                            const std::string& partition,
                                            std::optional<Platform::DateTime>) override
    {
        AnswerBoard(std::move(callback), key, partition);
    }
    void LeaderboardGetPlayerScoreRequest(LeaderboardCallback callback, const std::string& key,
                                          const std::string& partition) override
    {
        AnswerBoard(std::move(callback), key, partition);
    }
    // Shared by the three reads, which therefore look alike in boardReads, for example
    // "SEASON_LEADERBOARD/DARK_BLUE". Success passes a null reply, so callers must check the
    // pointer even when the code is 0. The key and partition are copied into the closure because a
    // queued answer outlives the references.
    void AnswerBoard(LeaderboardCallback callback, const std::string& key, const std::string& partition)
    {
        boardReads.push_back(key + "/" + partition);
        Respond([callback, key, partition] { callback(0, nullptr, key, partition); },
                [callback] { callback(-1, nullptr, std::nullopt, std::nullopt); });
    }

    // The document passed in is ignored; the caller gets whatever the test put in readBack, which
    // is null by default.
    ChallengePtr UpdateChallenge(const Platform::Json&) override { return readBack; }
    // Clears loaded as well as counting, so code that checks it afterwards sees no dailies. The
    // daily list itself, its claimed ids and expired are left alone.
    void InvalidateCurrentDailyChallenges() override
    {
        ++invalidations;
        loaded = false;
    }
    Platform::TimeSpan DailyChallengeResetTime() const override { return resetLeft; }
    bool DailyChallengesExpired() const override { return expired; }
    bool DailyChallengesLoaded() const override { return loaded; }
    int ChampionshipRulesCount() const override { return rulesCount; }
    bool ChampionshipRulesExpired() const override { return rulesExpired; }
    Platform::DateTime SeasonStartDate() const override { return seasonStart; }
    Platform::DateTime SeasonEndDate() const override { return seasonEnd; }
    bool ReachedActiveH2HMatchLimit() const override { return atLimit; }

  private:
    // An empty callback is allowed: the request is recorded, but nothing is run or queued. The
    // return value is 0 in every mode, so a failure shows up in the callback alone.
    int Script(std::string request, const MatchCallback& callback)
    {
        scriptRequests.push_back(std::move(request));
        if (callback)
            Respond([this, callback] { callback(0, match); }, [callback] { callback(1, nullptr); });
        return 0;
    }
    void List(std::string request, const MatchListCallback& callback)
    {
        scriptRequests.push_back(std::move(request));
        Respond(
            [callback]
            {
                // Built inside the closure, so the pointer is good only while the callback runs. A
                // test that keeps the list must copy it.
                const Platform::Json empty = {{"Matches", Platform::Json::array()}};
                callback(0, &empty);
            },
            [callback] { callback(-1, nullptr); });
    }
};

class FakeCatalogSystem : public ICatalogSystem, public FakeReplies
{
  public:
    // Left empty, it makes a successful answer that carries no configuration, which differs from a
    // failure in the code alone: 0 against 1.
    std::optional<Platform::Json> config; // Answer: (0, config)
    std::vector<BoardMetadataCallback> requests;
    void LandoraBoardMetadataRequest(BoardMetadataCallback callback) override
    {
        requests.push_back(callback);
        Respond([this, callback] { callback(0, config); }, [callback] { callback(1, std::nullopt); });
    }
};

class FakePushNotificationSystem : public IPushNotificationSystem, public FakeReplies
{
  public:
    // Filled in step with callbacks, so the same index in both belongs to one request.
    std::vector<PushNotificationParams> sent;
    std::vector<std::function<void(int)>> callbacks;
    void SendPushNotificationRequest(const PushNotificationParams& params,
                                     std::function<void(int)> callback) override
    {
        sent.push_back(params);
        callbacks.push_back(callback);
        RespondWithCode(callback);
    }
};

// The facade: initialised and authenticated unless told otherwise, with the
// four fakes as its sub-systems. Init answers (facade, 0) or, failing,
// (facade, -1).
class FakeServiceProvider : public IServiceProvider, public FakeReplies
{
  public:
    // Held by value, so the pointers handed out stay good for as long as the provider lives.
    FakeAccountSystem accounts;
    FakeMatchSystem matches;
    FakeCatalogSystem catalog;
    FakePushNotificationSystem push;
    bool initialised = true, authenticated = true, requesting = false;
    // Clearing one makes the matching accessor return null, as if that sub-system did not exist.
    // The fake and its records remain.
    bool hasAccounts = true, hasMatches = true, hasCatalog = true, hasPush = true;
    // Not tied to lastServerTime: a test that needs the two to agree sets both.
    Platform::DateTime now{};
    bool followClock = false; // the corrected time is the clock's, not `now`
    std::optional<Platform::DateTime> lastServerTime;
    int inits = 0, startInits = 0, listUpdates = 0;

    // Counts and answers but leaves initialised as it was, so a test of a failed start must clear
    // that flag itself. The provider's own reply mode governs this request and not those of the
    // sub-systems. A failure still passes the provider along with -1.
    void Init(InitCallback callback) override
    {
        ++inits;
        Respond(
            [this, callback]
            {
                if (callback)
                    callback(this, 0);
            },
            [this, callback]
            {
                if (callback)
                    callback(this, -1);
            });
    }
    bool IsInitialized() const override { return initialised; }
    bool IsAuthenticated() const override { return authenticated; }
    Platform::DateTime GetCorrectedServerTime() const override
    {
        return followClock ? Platform::Clock::UtcNow() : now;
    }
    std::optional<Platform::DateTime> serverTimeUTC() const override { return lastServerTime; }
    void CheckRemoteChallengeListUpdate() override { ++listUpdates; }
    bool IsRequestingRemoteChallengeList() const override { return requesting; }
    IAccountSystem* AccountSystem() const override { return hasAccounts ? Mut(accounts) : nullptr; }
    IMatchSystem* MatchSystem() const override { return hasMatches ? Mut(matches) : nullptr; }
    ICatalogSystem* CatalogSystem() const override { return hasCatalog ? Mut(catalog) : nullptr; }
    IPushNotificationSystem* PushNotificationSystem() const override { return hasPush ? Mut(push) : nullptr; }
    // Only counts. It runs no Init callback and does not look at the stored dependencies.
    void StartInit() override { ++startInits; }
    void SetDependencies(std::vector<IInitDependency*> dependencies) override
    {
        // The pointers are kept without ownership and are not called from here; they are there to
        // be read back.
        m_Dependencies = std::move(dependencies);
    }
    std::vector<IInitDependency*> GetDependencies() const override { return m_Dependencies; }

  private:
    // The accessors are const but must return pointers that can be written through. Casting const
    // away is legal as long as the provider itself was not declared const, so create it as a
    // non-const object.
    template <class T> static T* Mut(const T& part) { return const_cast<T*>(&part); }
    std::vector<IInitDependency*> m_Dependencies;
};

} // namespace Sudoku::Testing
