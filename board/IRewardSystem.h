#pragma once
// The catalogue of unlockable avatars and tokens, and unlocking one for a
// player. It answers the player helpers' picture-name lookups too (data's
// IRewardCatalog).

#include "data/SudokuUtilsPlayer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sudoku
{

class User;

struct Unlockable
{
    enum class EType
    {
        None = 0,
        Avatar = 1,
        Token = 2
    };
    std::string id;
    // Picture name under "UI/Avatars/" or "UI/Tokens/".
    std::string name;
    EType type = EType::None;
    // Carried with the asset; nothing reads them.
    std::string description = "-";
    int unlockLevel = -1;
};

class IRewardSystem : public IRewardCatalog
{
  public:
    // Registers for "ServiceProviderAuthenticated" and loads the catalogue.
    virtual void Init() = 0;
    // The unlockable with that id, or nullptr.
    virtual const Unlockable* GetUnlockable(const std::string& id) const = 0;
    // Adds the id to the player's unlocked list once, saves the player and
    // syncs the list.
    virtual void Unlock(const std::shared_ptr<User>& user, const std::string& id) = 0;
    // The catalogue.
    virtual const std::vector<Unlockable>& Unlockables() const = 0;
    // Unlocks a random avatar (token) the local player does not own yet and
    // answers its id; "" when there is none to give.
    virtual std::string UnlockRandomAvatar() = 0;
    virtual std::string UnlockRandomToken() = 0;
    // True while a local unlock has not yet been accepted by the backend:
    // the backend's unlocked list must not replace the player's then.
    virtual bool SyncPending() const = 0;

    std::optional<std::string> GetUnlockableName(const std::string& id) override
    {
        if (const Unlockable* u = GetUnlockable(id))
            return u->name;
        return std::nullopt;
    }
};

} // namespace Sudoku
