#include "board/OfflineBoardServices.h"

#include "data/User.h"
#include "testing/FoundationFixture.h"

using namespace Sudoku;

namespace
{
class OfflineBoard : public Platform::Testing::FoundationTest
{
};
} // namespace

TEST_F(OfflineBoard, ServicesAnswerAsServicesWithoutData)
{
    OfflineProgressionSystem progression;
    progression.Init();
    int raised = 0;
    progression.OnPlayerPlayerProgressionUpdated().AddListener(
        [&](const IProgressionSystem::SPlayerProgression&) { ++raised; });
    EXPECT_EQ(progression.PlayerLevel(), 1);
    for (std::int64_t exp : {0LL, 1LL, 1'000'000LL, -5LL})
    {
        // Starts at 99 so that the check for 0 proves the call wrote it. Even -5 gives 0 here,
        // whereas the real level curve hands a negative value back.
        std::int64_t remain = 99;
        EXPECT_EQ(progression.GetPlayerLevelFromTotalExperience(exp, remain), 1) << exp;
        EXPECT_EQ(remain, 0) << exp;
    }
    EXPECT_FALSE(progression.UpdateAvailableExperience());
    EXPECT_FALSE(progression.AddExperienceForGame(nullptr));
    EXPECT_EQ(progression.PlayerProgression().Level, 1);
    // 40 is the span of level 1 on the real curve.
    EXPECT_EQ(progression.PlayerProgression().ExperienceToNextLevel, 40);
    EXPECT_EQ(raised, 0);

    OfflineRewardSystem rewards;
    rewards.Init();
    auto user = std::make_shared<User>();
    EXPECT_TRUE(rewards.Unlockables().empty());
    EXPECT_EQ(rewards.GetUnlockable("26"), nullptr);
    EXPECT_FALSE(rewards.GetUnlockableName("26").has_value());
    rewards.Unlock(user, "26");
    EXPECT_TRUE(m_Log.Contains("[RewardSystem] No reward catalogue: 26 was not unlocked"));
    EXPECT_FALSE(user->HasUnlockedReward("26"));
    EXPECT_EQ(rewards.UnlockRandomAvatar(), "");
    EXPECT_EQ(rewards.UnlockRandomToken(), "");
    EXPECT_FALSE(rewards.SyncPending());

    OfflineBoardManager board;
    board.Init();
    EXPECT_TRUE(board.NeedsBoardUpdateCheck());
    EXPECT_FALSE(board.Configuration().has_value());
    EXPECT_EQ(board.BoardConfig(), nullptr);
    // A remote configuration is not kept, so the manager goes on asking for an update check.
    board.HandleRemoteConfig(0, Platform::Json::object());
    EXPECT_TRUE(board.NeedsBoardUpdateCheck());
    EXPECT_FALSE(board.Configuration().has_value());
}
