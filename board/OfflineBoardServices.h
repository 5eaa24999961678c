#pragma once
// The board services the app runs with until the board meta-game is
// installed from app/. They answer as services with no data, never as a
// success:
//   progression   level 1 with nothing left over for any experience (the
//                 player's own: level 1, 0/40), spans and starts of 0; no
//                 experience is added, no level rises and no event is
//                 raised;
//   rewards       an empty catalogue: no unlockable is found, unlocking logs
//                 and stores nothing, a random unlock answers "" and no
//                 sync is pending;
//   board         a board update check is always due, there is no
//                 configuration; a remote reply is logged and ignored.

#include "board/ILandoraBoardManager.h"
#include "board/IProgressionSystem.h"
#include "board/IRewardSystem.h"

namespace Sudoku
{

class OfflineProgressionSystem final : public IProgressionSystem
{
  public:
    // The span of level 1, which the progression header shows for nothing.
    static constexpr int kLevelOneSpan = 40;

    void Init() override {}
    int PlayerLevel() override { return 1; }
    int GetPlayerLevelFromTotalExperience(std::int64_t experience, std::int64_t& remain) override;
    bool AddExperienceForGame(const std::shared_ptr<Game>&) override { return false; }
    bool AddExperienceForWonGame(const std::shared_ptr<Game>&) override { return false; }
    bool UpdateAvailableExperience(bool = true) override { return false; }
    void AddLocallyUnclaimedGame(const std::shared_ptr<Game>&) override {}
    // Level 1 of zero experience.
    SPlayerProgression PlayerProgression() override;
    int GetExperienceNeededForLevelup(int) override { return 0; }
    SPlayerProgression GetPlayerProgressionFromExperience(std::int64_t experience) override;
    std::int64_t GetTotalExperienceNeededForLevel(int) override { return 0; }
};

class OfflineRewardSystem final : public IRewardSystem
{
  public:
    void Init() override {}
    const Unlockable* GetUnlockable(const std::string& id) const override;
    void Unlock(const std::shared_ptr<User>& user, const std::string& id) override;
    const std::vector<Unlockable>& Unlockables() const override { return m_Catalogue; }
    std::string UnlockRandomAvatar() override { return ""; }
    std::string UnlockRandomToken() override { return ""; }
    bool SyncPending() const override { return false; }

  private:
    std::vector<Unlockable> m_Catalogue;
};

class OfflineBoardManager final : public ILandoraBoardManager
{
  public:
    void Init() override {}
    bool NeedsBoardUpdateCheck() const override { return true; }
    void HandleRemoteConfig(int code, const std::optional<Platform::Json>& config) override;
    const std::optional<Platform::Json>& Configuration() const override { return m_None; }
    LandoraBoardConfig* BoardConfig() override { return nullptr; }

  private:
    std::optional<Platform::Json> m_None;
};

} // namespace Sudoku
