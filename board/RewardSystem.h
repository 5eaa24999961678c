#pragma once
// RewardSystem: the app-wide service for the collectable avatars and tokens.
//
// The catalogue is the packaged "Unlockables" folder: one JSON asset per
// item, read in the order the resource loader lists them (file names sorted),
// which is the order the pickers show them:
//
//   {"Id": "2", "Name": "Fox", "Type": "Avatar",
//    "Description": "-", "UnlockLevel": -1}
//
// "Id" is what the player record, the backend and the new-items list store;
// "Name" is the picture "UI/Avatars/<Name>" (an avatar) or
// "UI/Tokens/<Name>" (a token); "Type" is "None", "Avatar" or "Token".
// "Description" and "UnlockLevel" are carried and never read.
//
// Unlocks are device first. An unlock is appended to the local player's
// unlocked list, saved at once and stamped in the settings profile
// ("last_reward_unlock", UTC epoch milliseconds); the whole list is then
// sent to the backend through the sync sender. A reply with code 0 stores
// the unlock stamp read when that request was sent as "last_reward_sync",
// so a reply never covers an unlock made after its request left. While
// "last_reward_sync" < "last_reward_unlock" (missing keys: 0) the sync is
// pending: every further unlock and every "ServiceProviderAuthenticated"
// sends the list again, and the player-data fetch keeps the device's list.
// Unlock stamps strictly increase, so two unlocks in one millisecond (or
// after the clock went back) are never covered by one another's reply.
//
// The backend request and the player's consent come through two hooks that
// app/ sets (this library never reaches the online services): without a
// sender or without consent nothing is sent and the unlock stays pending; a
// sender that never calls back stamps nothing.
//
//   auto rewards = std::make_shared<RewardSystem>();
//   rewards->SetConsentQuery([] { return consentGiven; });
//   rewards->SetSyncSender([](const std::vector<std::string>& ids, RewardSystem::SyncDone done)
//                          { account.SyncRewards(ids, std::move(done)); });
//   rewards->Init(); // after the event bus and the local store
//
// Random unlocks draw from the board's random source (board/BoardRandom.h).
// Main thread only; the sender's callback is expected there too.

#include "board/IRewardSystem.h"
#include "platform/services/JsonFwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sudoku
{

class RewardSystem final : public IRewardSystem
{
  public:
    static constexpr const char* kLogChannel = "RewardSystem";
    // The resource folder of the catalogue.
    static constexpr const char* kUnlockablesFolder = "Unlockables";

    // Called once with the backend's code (0: the list was accepted).
    using SyncDone = std::function<void(int code)>;
    // Sends the player's whole unlocked list to the backend.
    using SyncSender = std::function<void(const std::vector<std::string>& unlocked, SyncDone done)>;
    // Whether the player has given consent to online features.
    using ConsentQuery = std::function<bool()>;

    RewardSystem();
    ~RewardSystem() override;
    RewardSystem(const RewardSystem&) = delete;
    RewardSystem& operator=(const RewardSystem&) = delete;

    void SetSyncSender(SyncSender sender);
    void SetConsentQuery(ConsentQuery consent);

    // Registers for "ServiceProviderAuthenticated" (which runs the sync),
    // then loads the catalogue: "Loaded {0} unlockable rewards", or the
    // error "Error loading unlockables" when the folder is missing or holds
    // no readable asset (an unreadable asset is skipped with a warning).
    void Init() override;
    const Unlockable* GetUnlockable(const std::string& id) const override;
    // Nothing happens when the player already owns the id. Otherwise the id
    // is appended and stored, the unlock stamped and the list synchronised.
    void Unlock(const std::shared_ptr<User>& user, const std::string& id) override;
    const std::vector<Unlockable>& Unlockables() const override { return m_Unlockables; }
    // A uniform pick, in catalogue order, among the catalogue's items of
    // that kind the local player does not own; unlocked and answered. ""
    // without a player, a catalogue or an item left.
    std::string UnlockRandomAvatar() override;
    std::string UnlockRandomToken() override;
    bool SyncPending() const override;

    // One catalogue asset; std::nullopt (and why) when it is not one: not an
    // object, no "Id", a member of the wrong kind or an unknown "Type".
    static std::optional<Unlockable> ParseUnlockable(const Platform::Json& asset, std::string& why);
    // The packaged catalogue, in the loader's order; each asset that cannot
    // be read is logged as a warning and left out.
    static std::vector<Unlockable> LoadCatalogue();

  private:
    void OnServiceProviderAuthenticated();
    void SyncCachedUnlocks();
    std::string UnlockRandom(Unlockable::EType kind);
    std::string GetRandomUnlockId(const User& user, Unlockable::EType kind) const;

    std::vector<Unlockable> m_Unlockables;
    SyncSender m_Sender;
    ConsentQuery m_Consent;
    bool m_Listening = false;
    // Replies that arrive after this service is gone are dropped.
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};

} // namespace Sudoku
