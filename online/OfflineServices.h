#pragma once
// The offline backend facade, its sub-systems and the sync service: what
// the app runs with until the real backend client is installed from app/,
// and what it answers without consent. None of them pretends success, and
// every request that takes a callback answers once on a later frame (at the
// start of the next one, where network replies arrive), never inside the
// call; an answer still due when its service is destroyed is dropped.
//   facade   Init marks it not initialised and answers (facade, -1); no
//            "ServiceProviderInitialised"; StartInit does nothing; never
//            authenticated or ready; no sub-systems (an uninitialised
//            facade has none); the corrected server time is the device's
//            UTC clock and there is no server time;
//            CheckRemoteChallengeListUpdate does nothing.
//   sync     Init keeps its arguments and becomes the instance; uploads are
//            never made (a user's sync answers (-1, user); for no user
//            there is no callback).
//   account  never authenticated: a profile answers (-1, none); a display
//            name calls neither callback (not authenticated); the equipped
//            avatar logs "Not connected." and gives no callback.
//   matches  every request fails as without a connection: creating a match
//            or entering a championship round (1, none), joining and
//            reading a match (-1, none), the match scripts (re-read, visual
//            state, saved game) (1, none), the match lists (-1, none), the
//            daily list (1, none, none), a reward claim (1, 0), the rules (1);
//            no daily puzzle is written, so that request lists no id and
//            never calls back; the leaderboard reads answer -1 with none.
//            Nothing is loaded, the season is zero and closed.
//   catalog  the board configuration answers (1, none).
//   push     a nudge answers -1.
// The sub-systems are handed out by no facade of the app: they are the
// null client a real one starts from, built and tested with the rest.

#include "online/IServiceProvider.h"
#include "online/ISyncManager.h"

#include <functional>
#include <memory>

namespace Sudoku
{

// The answers of one offline service, each run on a later frame and dropped
// when the service is gone by then. Without a frame loop nothing is ever
// answered (logged).
class LaterAnswers
{
  public:
    void Post(std::function<void()> answer);

  private:
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

class OfflineAccountSystem final : public IAccountSystem
{
  public:
    bool IsAuthenticated() const override { return false; }
    void PlayerProfileByIDRequest(const std::string& playerId, UserCallback callback) override;
    void UpdateDisplayNameRequest(const std::string& name, Done onSuccess, Done onFailure,
                                  bool checkBadWords) override;
    void UpdateEquippedAvatarAndTokenRequest(const std::string& avatarId, const std::string& tokenId,
                                             std::function<void(int code)> callback) override;

  private:
    LaterAnswers m_Answers;
};

class OfflineMatchSystem final : public IMatchSystem
{
  public:
    void DailyChallengeListRequest(DailyListCallback callback) override;
    void DailyChallengeClaimRewardRequest(const std::string& matchId, ClaimRewardCallback callback) override;
    std::vector<std::string>
    DailyChallengesGenerateAndSetPuzzleDataRequest(const std::vector<ChallengePtr>& challenges,
                                                   DailyPuzzleCallback callback) override;
    void GetFullPlayerMatchRequest(const std::string& matchId, FullMatchCallback callback) override;
    void ChampionshipRulesListRequest(RulesCallback callback) override;
    Platform::DateTime SeasonStartDate() const override { return {}; }
    Platform::DateTime SeasonEndDate() const override { return {}; }
    void CreateRandomMatch(const PuzzleData& puzzle, const MatchmakingParams& params,
                           MatchCallback callback) override;
    void CreatePrivateMatch(const PuzzleData& puzzle, const PrivateMatchParams& params,
                            MatchCallback callback) override;
    void JoinH2HMatchRequest(const std::string& matchId, MatchCallback callback) override;
    void CreateOrFindChampionshipMatch(const FindChampionshipParams& params, MatchCallback callback) override;
    int ChallengeInfoRequest(const ChallengePtr& challenge, MatchCallback callback, int unused) override;
    int ChallengeUpdateVisualStatus(const ChallengePtr& challenge, MatchCallback callback) override;
    int ChallengeSaveGameRequest(const std::string& matchId, MatchCallback callback) override;
    void GetPlayerMatchesRequest(const std::vector<std::string>& states, MatchListCallback callback) override;
    void GetPlayerAvailableMatchesRequest(const std::string& matchTypeKey, const std::string& query,
                                          const Platform::Json& queryParams,
                                          MatchListCallback callback) override;
    void LeaderboardGetScoresRequest(LeaderboardCallback callback, const std::string& key,
                                     const std::string& partition, int page,
                                     std::optional<Platform::DateTime> period) override;
    void LeaderboardGetContextScoresRequest(LeaderboardCallback callback, const std::string& key,
                                            const std::string& partition,
                                            std::optional<Platform::DateTime> period) override;
    void LeaderboardGetPlayerScoreRequest(LeaderboardCallback callback, const std::string& key,
                                          const std::string& partition) override;

  private:
    LaterAnswers m_Answers;
};

class OfflineCatalogSystem final : public ICatalogSystem
{
  public:
    void LandoraBoardMetadataRequest(BoardMetadataCallback callback) override;

  private:
    LaterAnswers m_Answers;
};

class OfflinePushNotificationSystem final : public IPushNotificationSystem
{
  public:
    void SendPushNotificationRequest(const PushNotificationParams& params,
                                     std::function<void(int code)> callback) override;

  private:
    LaterAnswers m_Answers;
};

class OfflineServiceProvider final : public IServiceProvider
{
  public:
    void Init(InitCallback callback) override;
    bool IsInitialized() const override { return m_Initialized; }
    bool IsAuthenticated() const override { return false; }
    Platform::DateTime GetCorrectedServerTime() const override;
    std::optional<Platform::DateTime> serverTimeUTC() const override { return std::nullopt; }
    void CheckRemoteChallengeListUpdate() override {}
    IAccountSystem* AccountSystem() const override { return nullptr; }
    IMatchSystem* MatchSystem() const override { return nullptr; }
    ICatalogSystem* CatalogSystem() const override { return nullptr; }

    void StartInit() override {}
    void SetDependencies(std::vector<IInitDependency*> dependencies) override
    {
        m_Dependencies = std::move(dependencies);
    }
    std::vector<IInitDependency*> GetDependencies() const override { return m_Dependencies; }

  private:
    bool m_Initialized = false;
    std::vector<IInitDependency*> m_Dependencies;
    LaterAnswers m_Answers;
};

class OfflineSyncManager final : public ISyncManager
{
  public:
    ~OfflineSyncManager() override;

    void Init(IMatchStore* store, IServiceProvider* handler) override;
    void SyncChallenge(const std::shared_ptr<Challenge>& match, bool force) override;
    void SyncUserOfflineProgress(const std::shared_ptr<User>& user, UserSyncCallback callback) override;

    // Re-runs the set-up with the kept store and facade.
    void StartInit() override { Init(m_Store, m_Handler); }
    void SetDependencies(std::vector<IInitDependency*> dependencies) override
    {
        m_Dependencies = std::move(dependencies);
    }
    std::vector<IInitDependency*> GetDependencies() const override { return m_Dependencies; }

    IMatchStore* store() const { return m_Store; }
    IServiceProvider* handler() const { return m_Handler; }

  private:
    IMatchStore* m_Store = nullptr;
    IServiceProvider* m_Handler = nullptr;
    std::vector<IInitDependency*> m_Dependencies;
    LaterAnswers m_Answers;
};

} // namespace Sudoku
