#pragma once
// The sync service: decides from each match's stamps whether the local
// player's game state or visual state is owed to the backend, builds the
// upload and hands it to the backend facade (its ISyncHandler); runs a pass
// over the open championship rounds at the first Update and every 60 s
// after (on the steady clock, so a device clock set back never stalls it);
// and asks for the offline-progress reconcile of the player.
//
// Init makes it the instance the game controller (ISyncManager) and the
// match records (IChallengeSync) reach; both are cleared when it goes.
// Nothing is retried or queued: an upload that fails stays owed (the server
// stamp does not move) until the next save or pass sends it again, and
// several uploads of one match may be in flight at once.

#include "data/SyncType.h"
#include "online/ISyncManager.h"
#include "online/OfflineServices.h"
#include "sudoku/Data/Hint.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku
{

class Challenge;
class Database;
class User;

class SyncManager final : public ISyncManager
{
  public:
    static constexpr const char* kChannel = "SyncManager";
    // The code of SyncUserOfflineProgress when no reconcile is owed (the
    // callers treat it like a failure: nothing new came back).
    static constexpr int kNothingToReconcile = 1;
    static constexpr double kChampionshipUpdateIntervalSeconds = 60.0;

    using ChallengeCallback = std::function<void(int code, const std::shared_ptr<Challenge>& challenge)>;
    using PlayerProfileRequestCallback = UserSyncCallback;

    // The game-state upload: its JSON text keeps this field order.
    struct ChallengeUpdateGameStateParams
    {
        std::int64_t timeStamp = 0;
        std::string gameStatus;
        std::int32_t cellsFilled = 0;
        std::vector<std::uint8_t> grid;
        std::vector<std::uint16_t> notes;
        std::vector<std::uint8_t> lastValidGrid;
        std::vector<std::uint16_t> lastValidNotes;
        std::vector<Data::Hint> gameHints;
        std::int64_t score = 0;
        std::int32_t helpUsed = 0;
        std::int32_t resetUsed = 0;
        std::uint64_t puzzleHash = 0;
        bool issuedByUser = false;
        std::int64_t startDate = 0;
        std::int64_t endDate = 0;
        std::int16_t undoCount = 0;

        // From the match's first player entry, its game and its puzzle.
        static ChallengeUpdateGameStateParams From(Challenge& challenge);
        std::string ToJsonText() const;
    };

    // Where uploads go: the backend facade. Each slot answers -1 without
    // sending when the facade is not initialised, else 0.
    class ISyncHandler
    {
      public:
        virtual ~ISyncHandler() = default;
        virtual int UserReconcileOfflineProgress(const std::shared_ptr<User>& user,
                                                 PlayerProfileRequestCallback callback) = 0;
        virtual int ChallengeUpdateGameState(const std::shared_ptr<Challenge>& challenge,
                                             const ChallengeUpdateGameStateParams& params,
                                             ChallengeCallback callback) = 0;
        virtual int ChallengeUpdateVisualStatus(const std::shared_ptr<Challenge>& challenge,
                                                ChallengeCallback callback) = 0;
    };

    SyncManager() = default;
    ~SyncManager() override;
    SyncManager(const SyncManager&) = delete;
    SyncManager& operator=(const SyncManager&) = delete;

    // Keeps the store and the facade (as its sync handler; a facade that is
    // none gets nothing sent) and becomes the instance.
    void Init(IMatchStore* store, IServiceProvider* handler) override;
    // The uploads owed (or forced): game state, then visual state.
    void SyncChallenge(const std::shared_ptr<Challenge>& challenge, bool force) override;
    void SyncChallengeData(const std::shared_ptr<Challenge>& challenge, bool force);
    void SyncChallengeMeta(const std::shared_ptr<Challenge>& challenge, bool force);
    // The championship pass when due: every open, unexpired round's owed
    // uploads.
    void Update() override;
    // With a reconcile owed: the facade's reconcile (it answers). Without:
    // (kNothingToReconcile, user) on a later frame. No user: nothing.
    void SyncUserOfflineProgress(const std::shared_ptr<User>& user, UserSyncCallback callback) override;

    static bool F(SyncType value, SyncType flag) { return HasSyncFlag(value, flag); }

    // Init with the store's instance and the facade given before.
    void StartInit() override;
    void SetDependencies(std::vector<IInitDependency*> dependencies) override
    {
        m_InitDependencies = std::move(dependencies);
    }
    std::vector<IInitDependency*> GetDependencies() const override { return m_InitDependencies; }

    // Tests: the handler used instead of the facade's.
    void SetSyncHandlerForTests(ISyncHandler* handler) { m_SyncHandler = handler; }

  private:
    ISyncHandler* m_SyncHandler = nullptr;
    IServiceProvider* m_Service = nullptr;
    Database* m_Database = nullptr;
    std::vector<IInitDependency*> m_InitDependencies;
    // Steady seconds of the next pass; the first Update runs one.
    double m_ChampionshipNextUpdate = -std::numeric_limits<double>::infinity();
    LaterAnswers m_Answers;
};

} // namespace Sudoku
