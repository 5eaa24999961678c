#pragma once
// The sync service: uploads the local player's match progress and offline
// board progress to the backend. The application root makes it; it is
// reached through ISyncManager::Instance() (set by Init) and, for the
// records, through data's IChallengeSync.

#include "data/MatchStore.h"
#include "online/IInitObject.h"

#include <functional>
#include <memory>

namespace Sudoku
{

class IServiceProvider;
class User;

class ISyncManager : public IInitObject, public IChallengeSync
{
  public:
    static constexpr const char* kInitId = "SyncManager";

    // (code, user): 0 uploaded, 1 nothing to upload, -1 not done (no
    // backend).
    using UserSyncCallback = std::function<void(int code, const std::shared_ptr<User>& user)>;

    // Keeps the local store and the backend facade and makes this the
    // service's instance. Nothing else happens until its per-frame pass.
    virtual void Init(IMatchStore* store, IServiceProvider* handler) = 0;
    // Uploads the local player's experience and board block when the player
    // owes a reconcile; answers once, on a later frame. For no user nothing
    // happens and there is no callback.
    virtual void SyncUserOfflineProgress(const std::shared_ptr<User>& user, UserSyncCallback callback) = 0;

    // The per-frame pass (the game controller runs it every frame); without
    // a backend nothing is uploaded.
    virtual void Update() {}

    std::string GetInitId() const override { return kInitId; }

    // The service made by the application root; nullptr before its Init.
    static ISyncManager* Instance() { return s_Instance; }
    static void SetInstance(ISyncManager* sync) { s_Instance = sync; }

  private:
    static inline ISyncManager* s_Instance = nullptr;
};

} // namespace Sudoku
