#include "online/OfflineServices.h"

#include "foundation/M.h"
#include "platform/services/Clock.h"

namespace Sudoku
{

using Zel::Debugging::M;

void OfflineServiceProvider::Init(InitCallback callback)
{
    m_Initialized = false;
    if (callback)
        callback(this, -1);
}

Platform::DateTime OfflineServiceProvider::GetCorrectedServerTime() const
{
    return Platform::Clock::UtcNow();
}

OfflineSyncManager::~OfflineSyncManager()
{
    if (ISyncManager::Instance() == this)
        ISyncManager::SetInstance(nullptr);
    if (IChallengeSync::Instance() == this)
        IChallengeSync::SetInstance(nullptr);
}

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
        return;
    M::Log("SyncManager", "No backend: offline progress stays local");
    if (callback)
        callback(-1, user);
}

} // namespace Sudoku
