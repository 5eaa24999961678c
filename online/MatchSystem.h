#pragma once
// The match client: creates head-to-head matches (random or against a
// friend), joins, re-reads and fetches matches, uploads the local player's
// game state and visual state, restores a saved game from the backend,
// lists the player's matches, and keeps the two active-match counts that
// cap how many matches a player runs. Every match document it receives goes
// through UpdateChallenge, the one place a document enters the local store.
//
// Made and owned by the backend facade, which calls Initialize with itself.
// Every request goes through the facade's client; script replies are
// unwrapped by the facade (HandleRunCloudScriptResult). Every request with a
// callback answers it once, on a later frame: script requests with 1 on a
// failure, the library's match calls with -1. A random match asked for while
// another is being made answers (1, none) at once (on a later frame)
// without sending anything.
//
// The document parser (UpdateChallenge) treats the document as outside
// input: an id that cannot name a record (match, players, bots), more than
// kMaxDocumentPlayers players or bots, or a new match's puzzle that cannot
// be read rejects the whole document (logged, nothing changed); a member of
// the wrong type counts as absent. A document without game data removes the
// local game, unless the local player still owes the backend an upload.
//
// The daily challenges, the championship rules with the season window and
// the leaderboard reads are its parts (DailyChallenges, ChampionshipSeason,
// LeaderboardRequests), made with it; a lost connection marks the dailies
// not loaded and empties the rules, so both are fetched again.

#include "online/ChampionshipSeason.h"
#include "online/DailyChallenges.h"
#include "online/IServiceProvider.h"
#include "online/LeaderboardRequests.h"
#include "online/OfflineServices.h"
#include "online/SyncManager.h"
#include "platform/backend/Client.h"
#include "platform/services/Json.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Sudoku
{

class ChilliConnectService;
class Challenge;
class Database;
enum class ChallengeType : std::int32_t;

class MatchSystem final : public IMatchSystem
{
  public:
    static constexpr const char* H2H_CHALLENGE_KEY = "H2HCHALLENGE";
    static constexpr const char* CHAMPIONSHIP_CHALLENGE_KEY = "CHAMPIONSHIPCHALLENGE";
    static constexpr const char* DAILY_CHALLENGE_KEY = "DAILYCHALLENGE";
    static constexpr int MAX_ACTIVE_PLAYER_MATCHES = 20;
    static constexpr int MAX_ACTIVE_H2H_MATCHES = 10;
    static constexpr int SEASON_CHAMPIONSHIP_OPEN_INTERVAL = 1800;
    static constexpr int SEASON_CHAMPIONSHIP_CLOSE_INTERVAL = 7200;

    static constexpr const char* kChannel = "MatchSystem";
    static constexpr const char* kRequestChannel = "ChilliConnect";
    // The most players (or bots) a document may list.
    static constexpr std::size_t kMaxDocumentPlayers = 64;
    // The longest puzzle text read from a document.
    static constexpr std::size_t kMaxPuzzleText = 16 * 1024;

    using ChallengeSaveGameRequestCallback = MatchCallback;

    MatchSystem() = default;
    ~MatchSystem() override;
    MatchSystem(const MatchSystem&) = delete;
    MatchSystem& operator=(const MatchSystem&) = delete;

    // Keeps the facade, counts the local active head-to-head matches and
    // follows the store's match changes (once).
    void Initialize(ChilliConnectService* service);

    // ---- requests ----
    void CreateRandomMatch(const PuzzleData& puzzle, const MatchmakingParams& params,
                           MatchCallback callback) override;
    void CreatePrivateMatch(const PuzzleData& puzzle, const PrivateMatchParams& params,
                            MatchCallback callback) override;
    void JoinH2HMatchRequest(const std::string& matchId, MatchCallback callback) override;
    void GetFullPlayerMatchRequest(const std::string& matchId, FullMatchCallback callback) override;
    int ChallengeInfoRequest(const ChallengePtr& challenge, MatchCallback callback, int unused) override;
    int ChallengeUpdateVisualStatus(const ChallengePtr& challenge, MatchCallback callback) override;
    // Uploads the game state; the reply's document is parsed and the server
    // data stamp moves to the request's stamp (the corrected server time
    // when the request was built), so a change saved meanwhile is sent again.
    int ChallengeUpdateGameState(const ChallengePtr& challenge,
                                 const SyncManager::ChallengeUpdateGameStateParams& params,
                                 MatchCallback callback);
    int ChallengeSaveGameRequest(const std::string& matchId,
                                 ChallengeSaveGameRequestCallback callback) override;
    void GetPlayerMatchesRequest(const std::vector<std::string>& states, MatchListCallback callback) override;
    void GetPlayerAvailableMatchesRequest(const std::string& matchTypeKey, const std::string& query,
                                          const Platform::Json& queryParams,
                                          MatchListCallback callback) override;

    // ---- counts ----
    void CheckActiveH2HMatchUpdate(const ChallengePtr& challenge);
    void OnConnectionStatusChanged(bool connected);
    bool ReachedActiveH2HMatchLimit() const override
    {
        return static_cast<int>(m_CurrentActiveH2HList.size()) >= MAX_ACTIVE_H2H_MATCHES;
    }
    int CurrentActiveH2HMatches() const override { return static_cast<int>(m_CurrentActiveH2HList.size()); }
    bool ReachedActivePlayerMatchLimit() const override
    {
        return m_CurrentPlayerActiveMatchCount >= MAX_ACTIVE_PLAYER_MATCHES;
    }
    int CurrentPlayerActiveMatchCount() const override { return m_CurrentPlayerActiveMatchCount; }
    bool isMatchmaking() const { return m_Matchmaking; }

    // ---- the document parser ----
    ChallengePtr UpdateChallenge(const Platform::Json& match) override;
    ChallengePtr UpdateChallenge(const Platform::Json& match, std::vector<std::string>* uniquePlayers,
                                 std::vector<std::string>* saveGameRequests) override;
    static ChallengeType ParseChallengeType(std::string_view key);
    static void AddUnique(std::vector<std::string>& list, const std::string& text);
    static void ParseOutcomeData(const Platform::Json& match, Challenge& challenge);
    static void ParseShortProfileData(const Platform::Json& stateData, Challenge& challenge);

    // Enters a championship round ("CREATEORFINDCHAMPIONSHIP"): the
    // player's open round, a seat in another, or a new round with the
    // puzzle; (0, round) or (1, none).
    void CreateOrFindChampionshipMatch(const FindChampionshipParams& params, MatchCallback callback) override;

    // ---- daily challenges ----
    void DailyChallengeListRequest(DailyListCallback callback) override
    {
        m_DailyChallenges.DailyChallengeListRequest(std::move(callback));
    }
    void DailyChallengeClaimRewardRequest(const std::string& matchId, ClaimRewardCallback callback) override
    {
        m_DailyChallenges.DailyChallengeClaimRewardRequest(matchId, std::move(callback));
    }
    std::vector<std::string>
    DailyChallengesGenerateAndSetPuzzleDataRequest(const std::vector<ChallengePtr>& challenges,
                                                   DailyPuzzleCallback callback) override
    {
        return m_DailyChallenges.DailyChallengesGenerateAndSetPuzzleDataRequest(challenges,
                                                                                std::move(callback));
    }
    void InvalidateCurrentDailyChallenges() override { m_DailyChallenges.InvalidateCurrentDailyChallenges(); }
    bool DailyChallengesLoaded() const override { return m_DailyChallenges.DailyChallengesLoaded(); }
    bool DailyChallengesExpired() const override { return m_DailyChallenges.DailyChallengesExpired(); }
    Platform::DateTime DailyChallengeExpiryDate() const
    {
        return m_DailyChallenges.DailyChallengeExpiryDate();
    }
    Platform::TimeSpan DailyChallengeResetTime() const override
    {
        return m_DailyChallenges.DailyChallengeResetTime();
    }

    // ---- championship rules and the season ----
    void ChampionshipRulesListRequest(RulesCallback callback) override;
    std::vector<ChampionshipTypeRules> ChampionshipRules() const override
    {
        return m_Season.ChampionshipRules();
    }
    int ChampionshipRulesCount() const override
    {
        return static_cast<int>(m_Season.ChampionshipRules().size());
    }
    bool ChampionshipsLoaded() const override { return m_Season.ChampionshipsLoaded(); }
    bool ChampionshipRulesExpired() const override { return m_Season.ChampionshipRulesExpired(); }
    Platform::DateTime ChampionshipRulesExpiryDate() const { return m_Season.ChampionshipRulesExpiryDate(); }
    void ClearChampRules() override { m_Season.ClearChampRules(); }
    Platform::DateTime SeasonStartDate() const override { return m_Season.SeasonStartDate; }
    Platform::DateTime SeasonEndDate() const override { return m_Season.SeasonEndDate; }
    int SeasonDay() const override { return m_Season.SeasonDay; }
    int SeasonTotalDays() const override { return m_Season.SeasonTotalDays; }
    int SeasonCounter() const override { return m_Season.SeasonCounter; }
    bool IsSeasonExpired() const override { return m_Season.IsSeasonExpired(); }
    bool SeasonClosed() const override { return m_Season.SeasonClosed(); }
    ChampionshipSeason& season() { return m_Season; }
    DailyChallenges& dailyChallenges() { return m_DailyChallenges; }

    // ---- leaderboards ----
    void LeaderboardGetScoresRequest(LeaderboardCallback callback, const std::string& key,
                                     const std::string& partition, int page,
                                     std::optional<Platform::DateTime> period) override
    {
        m_Leaderboards.LeaderboardGetScoresRequest(std::move(callback), key, partition, page, period);
    }
    void LeaderboardGetContextScoresRequest(LeaderboardCallback callback, const std::string& key,
                                            const std::string& partition,
                                            std::optional<Platform::DateTime> period) override
    {
        m_Leaderboards.LeaderboardGetContextScoresRequest(std::move(callback), key, partition, period);
    }
    void LeaderboardGetPlayerScoreRequest(LeaderboardCallback callback, const std::string& key,
                                          const std::string& partition) override
    {
        m_Leaderboards.LeaderboardGetPlayerScoreRequest(std::move(callback), key, partition);
    }

  private:
    using ReplyHandler = std::function<void(const Platform::Json* response)>;
    // Runs a script; `onReply` gets the unwrapped "Response" (null for a
    // script failure), `onError` the transport error (after its log line).
    void RunScript(const std::string& key, const Platform::Json& params, ReplyHandler onReply,
                   std::function<void()> onError);
    using LibraryCall =
        std::function<void(Platform::Backend::Client& client, Platform::Backend::ResultCallback ok,
                           Platform::Backend::ErrorCallback err)>;
    // Sends one of the library's match calls: `onResult` gets the reply; a
    // transport error is logged ("<name> error. code - description - data")
    // and gives `onError`, as does a facade without a client (later).
    void CallLibrary(const std::string& name, const LibraryCall& send,
                     std::function<void(const Platform::Json&)> onResult, std::function<void()> onError);
    // Posts the answer for a later frame (a refusal made inside the call).
    void Later(std::function<void()> answer) { m_Answers.Post(std::move(answer)); }
    ChallengePtr Parse(const Platform::Json& match, std::vector<std::string>* uniquePlayers,
                       std::vector<std::string>* saveGameRequests);
    void CheckLocalActiveH2HMatches();
    static Platform::Json HintNames(const std::vector<Data::Hint::EHintType>& hints);
    static std::string PuzzleJson(const PuzzleData& puzzle);

    ChilliConnectService* m_ChilliConnectService = nullptr;
    int m_CurrentPlayerActiveMatchCount = -1;
    std::vector<std::string> m_CurrentActiveH2HList;
    bool m_Matchmaking = false;
    int m_ChallengeUpdatedSubscription = 0;
    Database* m_SubscribedStore = nullptr;
    DailyChallenges m_DailyChallenges;
    ChampionshipSeason m_Season;
    LeaderboardRequests m_Leaderboards;
    LaterAnswers m_Answers;
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

} // namespace Sudoku
