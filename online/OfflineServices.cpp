/*
 * Answers the game's online requests when there is no backend: nothing is sent, and a request that
 * has a callback mostly gets a failure code with an empty result. Those answers go through
 * LaterAnswers::Post, which runs them from a frame hook, so a callback does not run inside the
 * call that made the request. A few requests give no answer at all, and callers must not wait for
 * one there. The sync manager also registers itself as the shared instance in Init and withdraws
 * in its destructor.
 */
#include "online/OfflineServices.h"

#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Json.h"

namespace Sudoku
{

using Zel::Debugging::M;

// Turns one answer into a one-shot frame hook. The answer is dropped if its owner goes away before
// the hook runs.
void LaterAnswers::Post(std::function<void()> answer)
{
    // Without an engine there is no frame to wait for. The answer is dropped rather than run at
    // once, which would call back inside the request.
    if (!Platform::Engine::HasCurrent())
    {
        M::LogWarning("OfflineServices", "No frame loop: an offline answer can never be given");
        return;
    }
    // A hook added now runs from the next frame's start on, even when the
    // request came from another hook of this frame; it removes itself first.
    Platform::Engine& engine = Platform::Engine::Current();
    // The hook must know its own id to remove itself, but the id exists only once AddFrameHook
    // returns. Both sides share this integer: the lambda copies the pointer, and the id written
    // afterwards is what it reads when it runs. Capturing a plain int would keep the 0.
    auto hook = std::make_shared<int>(0);
    *hook = engine.AddFrameHook(Platform::FramePhase::BeforeUpdate,
                                [hook, alive = std::weak_ptr<char>(m_Alive), answer = std::move(answer)]
                                {
                                    // Removal comes before the owner check, so the hook goes away
                                    // even when the answer is dropped. An answer that posts again
                                    // gets a separate hook for a later frame.
                                    Platform::Engine::Current().RemoveFrameHook(*hook);
                                    // The weak pointer expires when the last owner of m_Alive is
                                    // gone. Answers that capture a raw this, as in
                                    // OfflineServiceProvider::Init, depend on this test.
                                    if (!alive.expired())
                                        answer();
                                });
}

// ---- account ----

void OfflineAccountSystem::PlayerProfileByIDRequest(const std::string& /*playerId*/, UserCallback callback)
{
    // A null callback posts nothing, so no hook is added. The lambda holds its own copy of the
    // callback because the parameter is gone by the time the hook runs.
    if (callback)
        m_Answers.Post([callback] { callback(-1, nullptr); });
}

void OfflineAccountSystem::UpdateDisplayNameRequest(const std::string& /*name*/, Done /*onSuccess*/,
                                                    Done /*onFailure*/, bool /*checkBadWords*/)
{
    // Not authenticated: nothing is sent and neither callback runs.
}

void OfflineAccountSystem::UpdateEquippedAvatarAndTokenRequest(const std::string& /*avatarId*/,
                                                               const std::string& /*tokenId*/,
                                                               std::function<void(int code)> /*callback*/)
{
    // The connection guard: no request and no callback.
    M::LogWarning("ChilliConnectService/AccountSystem", "Not connected.");
}

// ---- matches ----

void OfflineMatchSystem::DailyChallengeListRequest(DailyListCallback callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(1, {}, {}); });
}

void OfflineMatchSystem::DailyChallengeClaimRewardRequest(const std::string& /*matchId*/,
                                                          ClaimRewardCallback callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(1, 0); });
}

// The callback is ignored even when one is given, so the empty list is the only result a caller
// gets.
std::vector<std::string> OfflineMatchSystem::DailyChallengesGenerateAndSetPuzzleDataRequest(
    const std::vector<ChallengePtr>& /*challenges*/, DailyPuzzleCallback /*callback*/)
{
    return {}; // no puzzle written, so no answer is owed
}

void OfflineMatchSystem::GetFullPlayerMatchRequest(const std::string& /*matchId*/, FullMatchCallback callback)
{
    // The match requests here fail with either 1 or -1, the two failure codes MatchSystem.h
    // describes for the online client. Callers should treat both as failure.
    if (callback)
        m_Answers.Post([callback] { callback(-1, nullptr); });
}

void OfflineMatchSystem::ChampionshipRulesListRequest(RulesCallback callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(1); });
}

void OfflineMatchSystem::CreateRandomMatch(const PuzzleData& /*puzzle*/, const MatchmakingParams& /*params*/,
                                           MatchCallback callback)
{
    // MatchSystem gives the same pair, 1 and no match, when another random match is still being
    // made, so a caller cannot tell the two cases apart from the answer.
    if (callback)
        m_Answers.Post([callback] { callback(1, nullptr); });
}

void OfflineMatchSystem::CreatePrivateMatch(const PuzzleData& /*puzzle*/,
                                            const PrivateMatchParams& /*params*/, MatchCallback callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(1, nullptr); });
}

void OfflineMatchSystem::CreateOrFindChampionshipMatch(const FindChampionshipParams& /*params*/,
                                                       MatchCallback callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(1, nullptr); });
}

void OfflineMatchSystem::JoinH2HMatchRequest(const std::string& /*matchId*/, MatchCallback callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(-1, nullptr); });
}

int OfflineMatchSystem::ChallengeInfoRequest(const ChallengePtr& /*challenge*/, MatchCallback callback, int)
{
    if (callback)
        m_Answers.Post([callback] { callback(1, nullptr); });
    // The 0 is returned with or without a callback and does not signal success; the failure
    // arrives only through the callback. The next two requests work the same way.
    return 0;
}

int OfflineMatchSystem::ChallengeUpdateVisualStatus(const ChallengePtr& /*challenge*/, MatchCallback callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(1, nullptr); });
    return 0;
}

int OfflineMatchSystem::ChallengeSaveGameRequest(const std::string& /*matchId*/, MatchCallback callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(1, nullptr); });
    return 0;
}

void OfflineMatchSystem::GetPlayerMatchesRequest(const std::vector<std::string>& /*states*/,
                                                 MatchListCallback callback)
{
    // The list is passed as null, not as an empty list, so a callback must check it before
    // reading.
    if (callback)
        m_Answers.Post([callback] { callback(-1, nullptr); });
}

void OfflineMatchSystem::GetPlayerAvailableMatchesRequest(const std::string& /*matchTypeKey*/,
                                                          const std::string& /*query*/,
                                                          const Platform::Json& /*queryParams*/,
                                                          MatchListCallback callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(-1, nullptr); });
}

void OfflineMatchSystem::LeaderboardGetScoresRequest(LeaderboardCallback callback, const std::string& /*key*/,
                                                     const std::string& /*partition*/, int /*page*/,
                                                     std::optional<Platform::DateTime> /*period*/)
{
    // All three leaderboard requests give this same answer: -1, a null result and two empty
    // optionals, which must be tested before use.
    if (callback)
        m_Answers.Post([callback] { callback(-1, nullptr, std::nullopt, std::nullopt); });
}

void OfflineMatchSystem::LeaderboardGetContextScoresRequest(LeaderboardCallback callback,
                                                            const std::string& /*key*/,
                                                            const std::string& /*partition*/,
                                                            std::optional<Platform::DateTime> /*period*/)
{
    if (callback)
        m_Answers.Post([callback] { callback(-1, nullptr, std::nullopt, std::nullopt); });
}

void OfflineMatchSystem::LeaderboardGetPlayerScoreRequest(LeaderboardCallback callback,
                                                          const std::string& /*key*/,
                                                          const std::string& /*partition*/)
{
    if (callback)
        m_Answers.Post([callback] { callback(-1, nullptr, std::nullopt, std::nullopt); });
}

// ---- catalogue and push ----

void OfflineCatalogSystem::LandoraBoardMetadataRequest(BoardMetadataCallback callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(1, std::nullopt); });
}

void OfflinePushNotificationSystem::SendPushNotificationRequest(const PushNotificationParams& /*params*/,
                                                                std::function<void(int code)> callback)
{
    if (callback)
        m_Answers.Post([callback] { callback(-1); });
}

// ---- facade and sync ----

void OfflineServiceProvider::Init(InitCallback callback)
{
    // Init leaves the provider uninitialised and reports -1, yet still hands over this provider,
    // so the callback must judge by the code and not by the pointer.
    m_Initialized = false;
    if (callback)
        m_Answers.Post([this, callback] { callback(this, -1); });
}

Platform::DateTime OfflineServiceProvider::GetCorrectedServerTime() const
{
    // Plain UTC from the local clock, with no server offset applied.
    return Platform::Clock::UtcNow();
}

OfflineSyncManager::~OfflineSyncManager()
{
    // The slot is cleared only while it still holds this object. If another manager has registered
    // since, its pointer must survive this one's destruction.
    if (ISyncManager::Instance() == this)
        ISyncManager::SetInstance(nullptr);
    if (IChallengeSync::Instance() == this)
        IChallengeSync::SetInstance(nullptr);
}

// Both pointers are kept without taking ownership; the destructor does not delete them.
// Registering replaces whichever sync manager was set before.
void OfflineSyncManager::Init(IMatchStore* store, IServiceProvider* handler)
{
    m_Store = store;
    m_Handler = handler;
    ISyncManager::SetInstance(this);
}

void OfflineSyncManager::SyncChallenge(const std::shared_ptr<Challenge>& /*match*/, bool /*force*/)
{
    // No backend: nothing is uploaded. The match keeps its stamps, so the
    // upload is still owed when a backend arrives.
}

void OfflineSyncManager::SyncUserOfflineProgress(const std::shared_ptr<User>& user, UserSyncCallback callback)
{
    if (!user)
        return; // a reconcile for no user is dropped without an answer
    M::Log("SyncManager", "No backend: offline progress stays local");
    // The lambda holds the shared pointer, so the user stays alive until the answer is given or
    // dropped, and the callback receives the same object that was passed in.
    if (callback)
        m_Answers.Post([callback, user] { callback(-1, user); });
}

} // namespace Sudoku
