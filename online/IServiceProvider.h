#pragma once
// The backend facade as the rest of the app sees it: initialised with the
// player's consent, logged in once a connection is confirmed, the corrected
// server time and the backend's sub-systems.
//
// Every request that takes a callback is pure virtual: each implementation
// answers it explicitly, once, on a later frame (never inside the call), or
// says in its header that the request gives no callback. The offline
// implementations (online/OfflineServices.h) show what an absent backend
// answers.
//
// The application root always holds one facade (the offline one until the
// real client is installed from app/). Callers never test the facade
// pointer: they test IsInitialized(), IsAuthenticated() and whether a
// sub-system is present (nullptr while the backend has none).
//
// Events the facade sends (names in foundation/EventNames.h):
// "ServiceProviderInitialised" (the facade) after a successful Init, and
// "CheckRemoteChallengeListUpdate" (true) when it asks the backend for new
// matches.

#include "data/ChallengeRules.h"
#include "online/IInitObject.h"
#include "platform/services/DateTime.h"
#include "platform/services/JsonFwd.h"
#include "sudoku/Data/Hint.h"
#include "sudoku/PuzzleData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sudoku
{

class User;

// The account of the logged-in player.
class IAccountSystem
{
  public:
    using Done = std::function<void()>;
    // (code, user): 0 with the stored (created or updated) user; -1 without
    // one when the reply cannot be used.
    using UserCallback = std::function<void(int code, const std::shared_ptr<User>& user)>;

    // (player id, rating): the rating, or -1 when the request failed.
    using EloCallback = std::function<void(const std::string& playerId, float elo)>;
    // (code, the backend's list of the player's unlocked rewards).
    using RewardsCallback = std::function<void(int code, const std::vector<std::string>& unlocked)>;
    // (code, the name the backend answered, or why it refused it).
    using UserNameCallback = std::function<void(int code, const std::string& data)>;
    // (code, the reply of the write, or none).
    using SeasonEndSeenCallback = std::function<void(int code, const Platform::Json* response)>;

    // One social-network friend who plays.
    struct SFBFriendData
    {
        std::string ChilliConnectID;
        std::string UserName;
        std::string DisplayName; // decoded
        std::string FacebookID;
        std::string FacebookName;
        std::string FacebookProfileImage; // the picture's address
    };
    using FriendsCallback = std::function<void(int code, const std::vector<SFBFriendData>& friends)>;

    virtual ~IAccountSystem() = default;
    virtual bool IsAuthenticated() const = 0;
    // The logged-in player's identity; empty (0, no time) without a backend.
    virtual std::string ChilliConnectID() const { return {}; }
    virtual std::string ChilliConnectUserName() const { return {}; }
    virtual std::string DisplayName() const { return {}; }
    virtual float PlayerElo() const { return 0; }
    // When the last login completed; zero ticks when none did.
    virtual Platform::DateTime LoginTime() const { return {}; }

    // Asks the backend for a player's rating; the callback (may be empty)
    // gets (id, rating), or (id, -1) when the request failed, and nothing
    // when the backend knows no rating. A client without a backend sends
    // nothing and never calls back.
    virtual void FetchPlayerElo(const std::string& /*playerId*/, EloCallback /*callback*/ = {}) {}
    // Asks the backend for a player's details ("GETPLAYERDETAILS") and
    // stores them; a failed request (a transport error too) or reply
    // answers (-1, none).
    virtual void PlayerProfileByIDRequest(const std::string& playerId, UserCallback callback) = 0;

    // The requests below give no callback in a client without a backend
    // (as the guarded ones do without a connection).
    // A player's details by user name, optionally adding the player to the
    // friends: as PlayerProfileByIDRequest.
    virtual void PlayerProfileByUserNameRequest(const std::string& /*userName*/, bool /*addToFriends*/,
                                                UserCallback /*callback*/)
    {
    }
    // The social-network friends who play: (0, list), -1 on a failure.
    // Without a connection and a social login it logs "Not connected.".
    virtual void GetFBFriends(FriendsCallback /*callback*/) {}
    // Sends the player's whole unlocked list ("SYNCREWARDS"): (0, the
    // backend's merged list), -1 on a failure. Without a connection, an
    // initialised facade and a login it logs "Not connected.".
    virtual void SyncRewardsStateRequest(const std::vector<std::string>& /*unlocked*/,
                                         RewardsCallback /*callback*/)
    {
    }
    // Marks a championship's season-end results seen; -1 (and no callback)
    // when there is nothing to mark.
    virtual int SeasonEndResultsSeenRequest(const std::string& /*championshipType*/,
                                            SeasonEndSeenCallback /*callback*/)
    {
        return -1;
    }
    // Asks for a new user name ("CHANGEUSERNAME"): 0 with the name, 1 when
    // the backend refuses it (with why), -1 on a transport failure.
    virtual void ChangeUserNameRequest(const std::string& /*userName*/, UserNameCallback /*callback*/) {}
    // Asks the backend to change the player's display name (with its own
    // bad-word check when checkBadWords). A client that is not
    // authenticated sends nothing and calls neither callback.
    virtual void UpdateDisplayNameRequest(const std::string& name, Done onSuccess, Done onFailure,
                                          bool checkBadWords) = 0;
    // Asks the backend to store the player's equipped avatar and token
    // ("UPDATEAVATARANDTOKEN"); the callback (may be empty) gets the code.
    // Without a connection, an initialised facade and a login it logs
    // "Not connected.", sends nothing and never calls.
    virtual void UpdateEquippedAvatarAndTokenRequest(const std::string& avatarId, const std::string& tokenId,
                                                     std::function<void(int code)> callback) = 0;
};

class Challenge;
using ChallengePtr = std::shared_ptr<Challenge>;

// What a random match is made for: the player's rating and the hints the
// match allows.
struct MatchmakingParams
{
    std::int64_t ELO = 0;
    std::vector<Data::Hint::EHintType> EnabledHints;
};

// A private match against one player.
struct PrivateMatchParams
{
    std::string OpponentId;
    std::vector<Data::Hint::EHintType> EnabledHints;
};

// A championship round to enter: the JSON text of the championship's rules
// (only its "Id" counts on the backend) and a freshly drawn puzzle, kept
// when a new round is opened.
struct FindChampionshipParams
{
    std::string Rules;
    Sudoku::PuzzleData PuzzleData;
};

// Matches, dailies and championships. Cloud-script requests report failure
// as 1, the multiplayer calls (join, full match) as -1. The state members
// answer as a client with nothing loaded until a client overrides them:
// nothing is loaded, the reset is now.
class IMatchSystem
{
  public:
    // (code, received daily challenges, match ids the player already claimed).
    using DailyListCallback = std::function<void(int code, const std::vector<ChallengePtr>& challenges,
                                                 const std::vector<std::string>& claimedIds)>;
    // (code, the challenge whose puzzle was generated and stored, or none).
    using DailyPuzzleCallback = std::function<void(int code, const ChallengePtr& challenge)>;
    // (code, the full match document, or none).
    using FullMatchCallback = std::function<void(int code, const Platform::Json* match)>;
    // (code): the rules themselves are kept by the client.
    using RulesCallback = std::function<void(int code)>;

    virtual ~IMatchSystem() = default;

    // (code, score): 0 claimed with the player's score; anything else not
    // claimed.
    using ClaimRewardCallback = std::function<void(int code, int score)>;

    // Asks for the day's daily-challenge list: 0, 1 on an error, -1 when
    // the list received has already expired.
    virtual void DailyChallengeListRequest(DailyListCallback callback) = 0;
    // Claims the reward of a finished daily challenge: (1, 0) when the
    // request fails.
    virtual void DailyChallengeClaimRewardRequest(const std::string& matchId,
                                                  ClaimRewardCallback callback) = 0;
    // Asks the backend to generate and store the puzzles of the challenges
    // that have none; returns their match ids (the callback runs once per
    // id, so not at all for none).
    virtual std::vector<std::string>
    DailyChallengesGenerateAndSetPuzzleDataRequest(const std::vector<ChallengePtr>& challenges,
                                                   DailyPuzzleCallback callback) = 0;
    virtual void GetFullPlayerMatchRequest(const std::string& matchId, FullMatchCallback callback) = 0;
    // The challenge record of a match document (stored); none when it is not one.
    virtual ChallengePtr UpdateChallenge(const Platform::Json& /*match*/) { return nullptr; }
    // Marks the daily challenges not loaded.
    virtual void InvalidateCurrentDailyChallenges() {}
    // Time left until the daily reset while loaded; zero otherwise.
    virtual Platform::TimeSpan DailyChallengeResetTime() const { return {}; }
    virtual bool DailyChallengesExpired() const { return true; }
    virtual bool DailyChallengesLoaded() const { return false; }
    virtual void ChampionshipRulesListRequest(RulesCallback callback) = 0;
    // Number of championship rule records cached.
    virtual int ChampionshipRulesCount() const { return 0; }
    virtual bool ChampionshipRulesExpired() const { return true; }
    // The cached championship rules (none until received).
    virtual std::vector<ChampionshipTypeRules> ChampionshipRules() const { return {}; }

    // Whether exactly the eight championship rules are held.
    virtual bool ChampionshipsLoaded() const { return false; }
    // Empties the cached rules, so the home screen asks again.
    virtual void ClearChampRules() {}

    // Start and end of the current championship season; zero ticks until the
    // championship rules have been received.
    virtual Platform::DateTime SeasonStartDate() const = 0;
    virtual Platform::DateTime SeasonEndDate() const = 0;
    // The season's day (1-based, at most its total), its whole days and its
    // number; 0 until the rules have been received.
    virtual int SeasonDay() const { return 0; }
    virtual int SeasonTotalDays() const { return 0; }
    virtual int SeasonCounter() const { return 0; }
    // The corrected server time is past the season's end.
    virtual bool IsSeasonExpired() const { return true; }
    // No round can be entered: the season expired, or it is in its first
    // half hour or last two hours.
    virtual bool SeasonClosed() const { return true; }

    // (code, the library's reply or none, leaderboard key, partition): 0 with
    // the key and partition the caller gave; on failure none of the three.
    using LeaderboardCallback =
        std::function<void(int code, const Platform::Json* reply, const std::optional<std::string>& key,
                           const std::optional<std::string>& partition)>;
    // A page of a board (-1 on an error); the period (a season's start) is
    // sent only when given.
    virtual void LeaderboardGetScoresRequest(LeaderboardCallback callback, const std::string& key,
                                             const std::string& partition, int page,
                                             std::optional<Platform::DateTime> period) = 0;
    // The scores around the player (-1 on an error).
    virtual void LeaderboardGetContextScoresRequest(LeaderboardCallback callback, const std::string& key,
                                                    const std::string& partition,
                                                    std::optional<Platform::DateTime> period) = 0;
    // The player's own score: -1 when the player has none on that board, 1
    // for any other error.
    virtual void LeaderboardGetPlayerScoreRequest(LeaderboardCallback callback, const std::string& key,
                                                  const std::string& partition) = 0;
    // Whether the player has as many active head-to-head matches as allowed.
    virtual bool ReachedActiveH2HMatchLimit() const { return false; }

    // (code, the stored match or none): 0 with the match; anything else none.
    using MatchCallback = std::function<void(int code, const ChallengePtr& match)>;
    // Head-to-head creation (1 on a failure) and joining (-1). A random
    // match asked for while another is being made gives no callback.
    virtual void CreateRandomMatch(const PuzzleData& puzzle, const MatchmakingParams& params,
                                   MatchCallback callback) = 0;
    virtual void CreatePrivateMatch(const PuzzleData& puzzle, const PrivateMatchParams& params,
                                    MatchCallback callback) = 0;
    virtual void JoinH2HMatchRequest(const std::string& matchId, MatchCallback callback) = 0;
    // Enters a championship round: (0, round) or (1, none).
    virtual void CreateOrFindChampionshipMatch(const FindChampionshipParams& params,
                                               MatchCallback callback) = 0;

    // The match document into the local store, filling the players met
    // (ids, each once) and the matches whose saved game must be fetched;
    // either list may be null. None when the document is rejected.
    virtual ChallengePtr UpdateChallenge(const Platform::Json& match,
                                         std::vector<std::string>* /*uniquePlayers*/,
                                         std::vector<std::string>* /*saveGameRequests*/)
    {
        return UpdateChallenge(match);
    }
    // Re-reads a match ("GETMATCH"): (0, match) or (1, none); always 0.
    virtual int ChallengeInfoRequest(const ChallengePtr& challenge, MatchCallback callback, int unused) = 0;
    // Uploads the local player's hidden and results-seen flags: (0, match)
    // or (1, none); always 0.
    virtual int ChallengeUpdateVisualStatus(const ChallengePtr& challenge, MatchCallback callback) = 0;
    // Restores the local player's game from the last upload ("SAVEGAMESTATE"):
    // (0, match) or (1, none); always 0.
    virtual int ChallengeSaveGameRequest(const std::string& matchId, MatchCallback callback) = 0;
    // (code, the library's reply {"Matches": [...]}, or none).
    using MatchListCallback = std::function<void(int code, const Platform::Json* response)>;
    // The player's matches in those states: (0, reply) or (-1, none).
    virtual void GetPlayerMatchesRequest(const std::vector<std::string>& states,
                                         MatchListCallback callback) = 0;
    // The waiting matches of a type offered to the player, newest first:
    // (0, reply) or (-1, none).
    virtual void GetPlayerAvailableMatchesRequest(const std::string& matchTypeKey, const std::string& query,
                                                  const Platform::Json& queryParams,
                                                  MatchListCallback callback) = 0;
    // The player's matches on the backend that are still open, from the
    // last player-match query: -1 before one succeeded.
    virtual int CurrentPlayerActiveMatchCount() const { return -1; }
    virtual bool ReachedActivePlayerMatchLimit() const { return false; }
    // The local player's open joined head-to-head matches.
    virtual int CurrentActiveH2HMatches() const { return 0; }
};

// A push notification to another player about a match.
struct PushNotificationParams
{
    std::string ChilliConnectID; // the recipient's backend id
    std::string MatchID;
    std::string Title;
    std::string Message;
};

// Push notifications sent through the backend.
class IPushNotificationSystem
{
  public:
    virtual ~IPushNotificationSystem() = default;
    // Calls back once with the backend's code (0: sent, -1 not).
    virtual void SendPushNotificationRequest(const PushNotificationParams& params,
                                             std::function<void(int code)> callback) = 0;
};

// The backend's catalogue of purchasable and unlockable items.
class ICatalogSystem
{
  public:
    // (code, the remote board configuration or none).
    using BoardMetadataCallback = std::function<void(int code, const std::optional<Platform::Json>& config)>;
    virtual ~ICatalogSystem() = default;
    // Asks for the remote board configuration: (0, configuration), or
    // (1, none) when the request or its reply fails.
    virtual void LandoraBoardMetadataRequest(BoardMetadataCallback callback) = 0;
};

class IServiceProvider : public IInitObject, public IInitDependency
{
  public:
    static constexpr const char* kInitId = "ChilliConnectService";

    // (the facade, code): 0 when initialised, -1 without consent.
    using InitCallback = std::function<void(IServiceProvider* service, int code)>;

    // With consent: builds the client and its sub-systems, calls back with 0
    // and sends "ServiceProviderInitialised". Without: marks itself not
    // initialised and calls back with -1. The callback may be empty.
    virtual void Init(InitCallback callback) = 0;
    virtual bool IsInitialized() const = 0;
    // The account system exists and reports authenticated.
    virtual bool IsAuthenticated() const = 0;
    // The last server time received plus the local time elapsed since; the
    // device's UTC clock while no server time is known.
    virtual Platform::DateTime GetCorrectedServerTime() const = 0;
    // The last server time received with a backend reply (uncorrected);
    // none before the first reply.
    virtual std::optional<Platform::DateTime> serverTimeUTC() const = 0;
    // Asks the backend for new head-to-head matches when the list timer has
    // expired.
    virtual void CheckRemoteChallengeListUpdate() = 0;
    // True while that query chain runs (false without a backend).
    virtual bool IsRequestingRemoteChallengeList() const { return false; }

    // Sub-systems; nullptr until the client exists.
    virtual IAccountSystem* AccountSystem() const = 0;
    virtual IMatchSystem* MatchSystem() const = 0;
    virtual ICatalogSystem* CatalogSystem() const = 0;
    // Null until initialised, and always offline.
    virtual IPushNotificationSystem* PushNotificationSystem() const { return nullptr; }

    // As a deferred-start dependency: initialised and authenticated.
    std::string GetInitId() const override { return kInitId; }
    bool DependencyReady() const override { return IsInitialized() && IsAuthenticated(); }
};

} // namespace Sudoku
