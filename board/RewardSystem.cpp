/*
 * Loads the catalogue of unlockable items, grants them to the local player and keeps offering the
 * player's unlocked list to the backend until it is accepted. Init has to run before a random
 * unlock can find anything, because the picks read the loaded catalogue. Direct and random unlocks
 * both end in Unlock, which saves the player record, raises the unlock stamp and then tries to
 * sync. The authentication event reaches the same sync function, and the two stamps in the
 * settings profile decide whether it has anything to send.
 */
#include "board/RewardSystem.h"

#include "board/BoardRandom.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/Clock.h"
#include "platform/services/Json.h"
#include "platform/services/Resources.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Sudoku
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace
{

// Names are compared exactly, case included, so "avatar" counts as an unknown type and its asset
// is skipped.
constexpr std::array<std::pair<std::string_view, Unlockable::EType>, 3> kTypeNames = {{
    {"None", Unlockable::EType::None},
    {"Avatar", Unlockable::EType::Avatar},
    {"Token", Unlockable::EType::Token},
}};

// Used for both registering and unregistering. The destructor passes an empty function, so the
// owner and the method name are what identify the registration and must be the same in both uses.
EventListener AuthenticatedListener(RewardSystem* self, std::function<void()> run)
{
    return EventListener::Plain(self, "OnServiceProviderAuthenticated",
                                [run = std::move(run)](const std::any&) { run(); });
}

// A string member: absent gives the fallback; false when present and not a
// string.
bool ReadString(const Platform::Json& asset, std::string_view key, std::string& out)
{
    const Platform::Json* member = Platform::JsonFind(asset, key);
    // out is left untouched here, so the fallback is whatever the caller put there beforehand.
    if (!member)
        return true;
    if (!member->is_string())
        return false;
    out = member->get<std::string>();
    return true;
}

Database::UserPtr LocalPlayer()
{
    Database* db = Database::Instance();
    return db ? db->GetUser() : nullptr;
}

// Without a profile both stamps read as 0, which SyncPending takes as nothing to send.
std::int64_t StoredStamp(const char* key)
{
    const GamePlayerProfile* profile = GamePlayerProfile::Instance();
    return profile ? profile->GetLong(key, 0) : 0;
}

} // namespace

RewardSystem::RewardSystem() = default;

RewardSystem::~RewardSystem()
{
    // The registered function holds a raw this, so it has to leave the bus before the object does.
    // The HasInstance test covers a bus that is already gone at shutdown.
    if (m_Listening && EventManager::HasInstance())
        EventManager::Instance().UnregisterListener(EventNames::ServiceProviderAuthenticated,
                                                    AuthenticatedListener(this, {}));
}

void RewardSystem::SetSyncSender(SyncSender sender)
{
    m_Sender = std::move(sender);
}

void RewardSystem::SetConsentQuery(ConsentQuery consent)
{
    m_Consent = std::move(consent);
}

void RewardSystem::Init()
{
    // A second Init does not register twice. If there is no bus yet the flag stays false, so a
    // later call can still register.
    if (!m_Listening && EventManager::HasInstance())
    {
        EventManager::Instance().RegisterListener(
            EventNames::ServiceProviderAuthenticated,
            AuthenticatedListener(this, [this] { OnServiceProviderAuthenticated(); }));
        m_Listening = true;
    }
    // Replaces the whole vector, so pointers obtained earlier from GetUnlockable do not survive
    // another Init.
    m_Unlockables = LoadCatalogue();
    if (m_Unlockables.empty())
        M::LogError(kLogChannel, "Error loading unlockables");
    else
        M::LogF(kLogChannel, "Loaded {0} unlockable rewards", m_Unlockables.size());
}

std::optional<Unlockable> RewardSystem::ParseUnlockable(const Platform::Json& asset, std::string& why)
{
    if (!asset.is_object())
    {
        why = "not an object";
        return std::nullopt;
    }
    Unlockable item;
    std::string type = "None";
    if (!ReadString(asset, "Id", item.id) || !ReadString(asset, "Name", item.name) ||
        !ReadString(asset, "Type", type) || !ReadString(asset, "Description", item.description))
    {
        why = "a text member holds something else";
        return std::nullopt;
    }
    // Catches an absent Id as well as an empty one, because ReadString accepts a missing member
    // and leaves the string empty.
    if (item.id.empty())
    {
        why = "no Id";
        return std::nullopt;
    }
    const auto kind = std::find_if(kTypeNames.begin(), kTypeNames.end(),
                                   [&](const auto& entry) { return entry.first == type; });
    if (kind == kTypeNames.end())
    {
        why = "unknown Type \"" + type + "\"";
        return std::nullopt;
    }
    item.type = kind->second;
    // A missing level keeps the default of Unlockable; a present one such as 2.5 or "3" refuses
    // the whole asset.
    if (const Platform::Json* level = Platform::JsonFind(asset, "UnlockLevel"))
    {
        if (!level->is_number_integer())
        {
            why = "UnlockLevel is not an integer";
            return std::nullopt;
        }
        item.unlockLevel = Platform::JsonGetInt(asset, "UnlockLevel", -1);
    }
    return item;
}

std::vector<Unlockable> RewardSystem::LoadCatalogue()
{
    std::vector<Unlockable> catalogue;
    for (const std::string& name : Platform::Resources::List(kUnlockablesFolder))
    {
        const std::string path = std::string(kUnlockablesFolder) + "/" + name;
        const auto file = Platform::Resources::Locate(path);
        if (!file || file->extension() != ".json")
            continue; // not an asset of the catalogue
        std::optional<Platform::Json> asset = Platform::Resources::LoadJson(path);
        // This text survives only when loading fails, since ParseUnlockable then never runs;
        // otherwise the parser overwrites it with its own reason.
        std::string why = "not JSON";
        std::optional<Unlockable> item = asset ? ParseUnlockable(*asset, why) : std::nullopt;
        if (!item)
        {
            M::LogWarning(kLogChannel, "Unlockable asset " + path + " skipped: " + why);
            continue;
        }
        catalogue.push_back(std::move(*item));
    }
    return catalogue;
}

const Unlockable* RewardSystem::GetUnlockable(const std::string& id) const
{
    // With a repeated id the first item in catalogue order wins.
    auto it = std::find_if(m_Unlockables.begin(), m_Unlockables.end(),
                           [&](const Unlockable& u) { return u.id == id; });
    return it == m_Unlockables.end() ? nullptr : &*it;
}

bool RewardSystem::SyncPending() const
{
    return StoredStamp(GamePlayerProfile::kLastRewardSyncKey) <
           StoredStamp(GamePlayerProfile::kLastRewardUnlockKey);
}

void RewardSystem::Unlock(const std::shared_ptr<User>& user, const std::string& id)
{
    if (!user || id.empty())
    {
        M::LogWarning(kLogChannel, "Unlock without a player or an id: nothing unlocked");
        return;
    }
    // Leaving before the stamp is raised means that a repeated unlock does not make a finished
    // sync pending again.
    if (user->HasUnlockedReward(id))
        return;
    std::vector<std::string> unlocked = user->unlockedTokens();
    unlocked.push_back(id);
    user->SetUnlockedTokens(std::move(unlocked));
    if (Database* db = Database::Instance())
        db->UpdateUser(user);
    if (GamePlayerProfile* profile = GamePlayerProfile::Instance())
    {
        // The time of this unlock in UTC, and always after every stamp
        // stored so far, so that no earlier reply can cover it.
        const std::int64_t now = SudokuUtils::EpochFromDateTime(Platform::Clock::UtcNow());
        const std::int64_t last = std::max(profile->GetLong(GamePlayerProfile::kLastRewardUnlockKey, 0),
                                           profile->GetLong(GamePlayerProfile::kLastRewardSyncKey, 0));
        // With both stored stamps at 1000 and a clock set back to 900, this stores 1001, so the
        // sync is pending; with the clock at 5000 it stores 5000.
        profile->SetLong(GamePlayerProfile::kLastRewardUnlockKey, std::max(now, last + 1));
    }
    SyncCachedUnlocks();
}

std::string RewardSystem::UnlockRandomAvatar()
{
    return UnlockRandom(Unlockable::EType::Avatar);
}

std::string RewardSystem::UnlockRandomToken()
{
    return UnlockRandom(Unlockable::EType::Token);
}

// The id is returned once it is unlocked on the device, whether or not the backend has heard of
// it.
std::string RewardSystem::UnlockRandom(Unlockable::EType kind)
{
    Database::UserPtr user = LocalPlayer();
    if (!user || m_Unlockables.empty())
        return "";
    std::string id = GetRandomUnlockId(*user, kind);
    if (!id.empty())
        Unlock(user, id);
    return id;
}

std::string RewardSystem::GetRandomUnlockId(const User& user, Unlockable::EType kind) const
{
    // Owned counts the catalogue's items only: ids of items this catalogue
    // does not hold never block the ones it does.
    const std::size_t total = m_Unlockables.size();
    // Includes ids the catalogue does not hold, so it serves only the log message below and never
    // decides whether a pick is possible.
    const std::size_t listed = user.unlockedTokens().size();
    const auto owned = static_cast<std::size_t>(std::count_if(m_Unlockables.begin(), m_Unlockables.end(),
                                                              [&](const Unlockable& u)
                                                              { return user.HasUnlockedReward(u.id); }));
    if (listed > total)
        M::LogErrorF(kLogChannel, "Found user unlocked items collection bigger than expected: {0} vs {1}",
                     listed, total);
    // Counts items of every kind. A player who owns all avatars but not all tokens passes this
    // test, and an avatar pick then ends at the empty candidates list.
    if (owned >= total)
    {
        M::Log(kLogChannel, "All items unlocked, skipping.");
        return "";
    }
    std::vector<const Unlockable*> candidates;
    // EType::None as the requested kind means any kind, not just items whose own type is None.
    for (const Unlockable& u : m_Unlockables)
        if ((kind == Unlockable::EType::None || u.type == kind) && !user.HasUnlockedReward(u.id))
            candidates.push_back(&u);
    if (candidates.empty())
        return "";
    // The result is used as an index without a check, so it relies on Next leaving out its upper
    // bound: three candidates give 0, 1 or 2.
    const int pick = BoardRandom().Next(0, static_cast<int>(candidates.size()));
    const std::string& id = candidates[static_cast<std::size_t>(pick)]->id;
    M::Log(kLogChannel, "Awarding unlockable w/ id: " + id + ".");
    return id;
}

void RewardSystem::OnServiceProviderAuthenticated()
{
    SyncCachedUnlocks();
}

void RewardSystem::SyncCachedUnlocks()
{
    Database::UserPtr user = LocalPlayer();
    if (!user || !SyncPending())
        return;
    const std::vector<std::string>& unlocked = user->unlockedTokens();
    M::Log(kLogChannel, "Syncing local unlocked tokens: " + SudokuUtils::ToCommaSeperatedString(unlocked));
    // Consent is asked at each attempt, so consent given later takes effect at the next sync. The
    // log line above appears even when nothing is sent.
    if (!m_Consent || !m_Consent() || !m_Sender)
        return;
    // The reply covers the unlocks this request carries, and no later one.
    const std::int64_t covered = StoredStamp(GamePlayerProfile::kLastRewardUnlockKey);
    // Captured weakly so that a waiting reply does not keep the token alive; it expires together
    // with the service.
    std::weak_ptr<int> life = m_Life;
    m_Sender(unlocked,
             [life, covered](int code)
             {
                 if (life.expired())
                     return;
                 if (code != 0)
                 {
                     M::LogWarning(kLogChannel, "Unlocked rewards not accepted (code " +
                                                    std::to_string(code) +
                                                    "): they are sent again at the next chance");
                     return;
                 }
                 GamePlayerProfile* profile = GamePlayerProfile::Instance();
                 // The sync stamp only moves forward. If the reply for 1001 arrives before the one
                 // for 1000, the later reply changes nothing; if only 1000 is answered, 1000 <
                 // 1001 keeps the sync pending.
                 if (profile && profile->GetLong(GamePlayerProfile::kLastRewardSyncKey, 0) < covered)
                     profile->SetLong(GamePlayerProfile::kLastRewardSyncKey, covered);
             });
}

} // namespace Sudoku
