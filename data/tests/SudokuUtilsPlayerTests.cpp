/*
 * Checks the static player helpers: board names, multipliers, levels, avatar requests, the daily
 * completion estimate and the Gaussian draw. The helpers reach their services through static
 * setters, so the fixture installs small fakes before each test and clears them afterwards. Each
 * fake answers with values that show which route was taken, such as a board name inside a
 * challenge name. The last two tests repeat the random draws themselves, so the seed and the order
 * of draws are part of what they check.
 */
#include "data/SudokuUtilsPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "data/ServerTime.h"
#include "data/User.h"
#include "data/tests/DataTestSupport.h"
#include "platform/services/Clock.h"
#include "platform/services/Random.h"
#include "platform/services/Resources.h"
#include "sudoku/libsud/Puzzle.h"

namespace Sudoku::Testing
{
namespace
{

using Platform::DateTime;
using Platform::TimeSpan;

// Every name carries its board and index, so an expected string proves both. There are eight
// championships (0 to 7) and four dailies (0 to 3), which sets the limits the name test probes.
struct FakeBoards : IRegionalBoards
{
    std::string LastBoard() override { return "RegionalBoard.America"; }
    std::vector<std::string> GetChampNames(const std::string& board) override
    {
        std::vector<std::string> names;
        for (int i = 0; i < 8; ++i)
            names.push_back(board + "/champ" + std::to_string(i));
        return names;
    }
    std::vector<std::string> GetChallengeNames(const std::string& board) override
    {
        return {board + "/daily0", board + "/daily1", board + "/daily2", board + "/daily3"};
    }
};

struct FakeProgression : IProgression
{
    // A fixed level that the formula below would not give for the tested player: 5000 points would
    // make 51.
    int PlayerLevel() override { return 12; }
    int GetPlayerLevelFromTotalExperience(std::int64_t exp, std::int64_t& remain) override
    {
        // One level per 100 points, starting at 1: 250 points give level 3 with 50 left over.
        remain = exp % 100;
        return static_cast<int>(exp / 100) + 1;
    }
};

struct FakeRewards : IRewardCatalog
{
    std::optional<std::string> GetUnlockableName(const std::string& id) override
    {
        // The three outcomes the avatar test needs: a name with a packaged picture, a name without
        // one, and no name at all.
        if (id == "avatar-1")
            return std::string("Cat");
        if (id == "avatar-2")
            return std::string("Missing");
        return std::nullopt;
    }
};

struct FakeSocial : ISocialPictures
{
    std::vector<std::string> asked;
    void GetFBPicture(const std::string& id, std::function<void(AvatarPicturePtr)>) override
    {
        // Only notes the id and never calls back, so these requests cannot add to the pictures a
        // test has received.
        asked.push_back(id);
    }
};

// The FromRules helpers are templates, so these types carry just the field that is read: Index for
// a daily, Id for a championship.
struct DailyRules
{
    int Index = 0;
};
struct ChampRules
{
    int Id = 0;
};

class PlayerHelpers : public DataTest
{
  protected:
    void SetUp() override
    {
        DataTest::SetUp();
        SudokuUtilsPlayer::SetRegionalBoards(std::make_shared<FakeBoards>());
        SudokuUtilsPlayer::SetProgression(std::make_shared<FakeProgression>());
        SudokuUtilsPlayer::SetRewardCatalog(std::make_shared<FakeRewards>());
        SudokuUtilsPlayer::SetSocialPictures(m_Social);
    }
    void TearDown() override
    {
        // The setters are static; a fake left in place would reach the next test.
        SudokuUtilsPlayer::SetRegionalBoards(nullptr);
        SudokuUtilsPlayer::SetProgression(nullptr);
        SudokuUtilsPlayer::SetRewardCatalog(nullptr);
        SudokuUtilsPlayer::SetSocialPictures(nullptr);
        ServerTime::SetProvider(nullptr);
        DataTest::TearDown();
    }

    // A user is the local player when its id equals localUserId and the store lists it, so both
    // are set. The store shares the returned object, and later changes to it are seen by the
    // helpers.
    std::shared_ptr<User> LocalPlayer()
    {
        auto user = std::make_shared<User>();
        user->SetId("me");
        m_Store.localUserId = "me";
        m_Store.users["me"] = user;
        return user;
    }

    std::shared_ptr<FakeSocial> m_Social = std::make_shared<FakeSocial>();
};

TEST_F(PlayerHelpers, ChampionshipAndDailyNames)
{
    // The fallback text is looked up the same way the helper does it, so the test does not depend
    // on its wording.
    const std::string unavailable = SudokuUtils::GetLocalization("Championship Menu/Text/Unavailable");
    EXPECT_EQ(SudokuUtilsPlayer::GetChampionshipNameFromIndex(8, ""), unavailable);
    EXPECT_EQ(SudokuUtilsPlayer::GetChampionshipNameFromIndex(-1), unavailable);
    EXPECT_EQ(SudokuUtilsPlayer::GetChampionshipNameFromIndex(0, ""), "RegionalBoard.America/champ0");
    // A board name of blanks counts as none given, and the last board is used.
    EXPECT_EQ(SudokuUtilsPlayer::GetChampionshipNameFromIndex(7, "  "), "RegionalBoard.America/champ7");
    EXPECT_EQ(SudokuUtilsPlayer::GetChampionshipNameFromIndex(3, "RegionalBoard.UK"),
              "RegionalBoard.UK/champ3");
    EXPECT_EQ(SudokuUtilsPlayer::GetDailyChallengeNameFromIndex(2), "RegionalBoard.America/daily2");
    EXPECT_EQ(SudokuUtilsPlayer::GetDailyChallengeNameFromIndex(4), unavailable);

    const ChampRules champ{5};
    const DailyRules daily{1};
    EXPECT_EQ(SudokuUtilsPlayer::GetChampionshipNameFromRules(&champ), "RegionalBoard.America/champ5");
    EXPECT_EQ(SudokuUtilsPlayer::GetChampionshipNameFromRules<ChampRules>(nullptr), unavailable);
    EXPECT_EQ(SudokuUtilsPlayer::GetDailyChallengeNameFromRules(&daily), "RegionalBoard.America/daily1");
    EXPECT_EQ(SudokuUtilsPlayer::GetDailyChallengeNameFromRules<DailyRules>(nullptr), unavailable);

    // Without a board service even a valid index gives the fallback.
    SudokuUtilsPlayer::SetRegionalBoards(nullptr);
    EXPECT_EQ(SudokuUtilsPlayer::GetChampionshipNameFromIndex(0), unavailable);
}

TEST_F(PlayerHelpers, BoardMultipliersOfTheLocalPlayer)
{
    EXPECT_EQ(SudokuUtilsPlayer::GetChallengeMultiplier(2), 0); // no player
    auto me = LocalPlayer();
    EXPECT_EQ(SudokuUtilsPlayer::GetChallengeMultiplier(2), 0); // no board state
    User::LandoraBoardData board;
    board.SetDailyMultipliers({0, 0, 3, 0});
    board.SetChampionshipMultipliers({0, 0, 0, 0, 0, 0, 0, 6});
    me->SetLandoraBoardData(board);
    // The result is the stored value plus one: 3 becomes 4 and 0 becomes 1. A result of 0 is thus
    // left for "no multiplier": no player, no board state or an index outside the list.
    EXPECT_EQ(SudokuUtilsPlayer::GetChallengeMultiplier(2), 4);
    EXPECT_EQ(SudokuUtilsPlayer::GetChallengeMultiplier(0), 1);
    EXPECT_EQ(SudokuUtilsPlayer::GetChallengeMultiplier(4), 0);
    EXPECT_EQ(SudokuUtilsPlayer::GetChallengeMultiplier(-1), 0);
    EXPECT_EQ(SudokuUtilsPlayer::GetChampionshipMultiplier(7), 7);
    EXPECT_EQ(SudokuUtilsPlayer::GetChampionshipMultiplier(8), 0);
    // The index that gave 4 above is now outside an empty list.
    board.SetDailyMultipliers({});
    me->SetLandoraBoardData(board);
    EXPECT_EQ(SudokuUtilsPlayer::GetChallengeMultiplier(2), 0);
}

TEST_F(PlayerHelpers, LevelsOfPlayers)
{
    auto me = LocalPlayer();
    me->SetExperience(5000);
    auto other = std::make_shared<User>();
    other->SetId("other");
    other->SetExperience(250);
    EXPECT_EQ(SudokuUtilsPlayer::GetLevelForUser(nullptr), 1);
    // The local player's level comes from PlayerLevel(), not from experience; another user's is
    // computed from experience, here 250 points.
    EXPECT_EQ(SudokuUtilsPlayer::GetLevelForUser(me.get()), 12);
    EXPECT_EQ(SudokuUtilsPlayer::GetLevelForUser(other.get()), 3);
    EXPECT_EQ(SudokuUtilsPlayer::GetLevelForUserExp(0), 1);
    // With no progression service the level falls back to 1, whatever the experience.
    SudokuUtilsPlayer::SetProgression(nullptr);
    EXPECT_EQ(SudokuUtilsPlayer::GetLevelForUser(other.get()), 1);
}

TEST_F(PlayerHelpers, AvatarRequestsById)
{
    // A packaged picture for the unlockable "Cat".
    const auto assets = m_Temp.Path() / "assets";
    std::filesystem::create_directories(assets / "UI" / "Avatars");
    // Four bytes per pixel, 24 in all. The width of 3 identifies this picture when it arrives.
    Platform::Bitmap image{3, 2, Platform::Bytes(3 * 2 * 4, 0x80)};
    ASSERT_TRUE(Platform::Files::WriteBytes(assets / "UI" / "Avatars" / "Cat.png",
                                            *Platform::Images::EncodePng(image)));
    Platform::Resources::SetRoot(assets);

    std::vector<AvatarPicturePtr> got;
    auto callback = [&](AvatarPicturePtr p) { got.push_back(std::move(p)); };
    SudokuUtilsPlayer::RequestAvatarSpriteById("avatar-1", callback);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->image.width, 3);
    // A request that finds nothing makes no callback at all, not even with an empty picture, so
    // the count stays at 1.
    SudokuUtilsPlayer::RequestAvatarSpriteById("avatar-2", callback); // picture missing
    SudokuUtilsPlayer::RequestAvatarSpriteById("nobody", callback);
    SudokuUtilsPlayer::RequestAvatarSpriteById("", callback);
    EXPECT_EQ(got.size(), 1u);
    Platform::Resources::SetRoot({});

    // Only the first of these four ids is passed on, without its "FB_" prefix. An empty rest, or
    // one with characters other than digits, never reaches the social service.
    SudokuUtilsPlayer::RequestAvatarSpriteById("FB_10203040", callback);
    SudokuUtilsPlayer::RequestAvatarSpriteById("FB_", callback);
    SudokuUtilsPlayer::RequestAvatarSpriteById("FB_12/../me?x=1#y", callback);
    SudokuUtilsPlayer::RequestAvatarSpriteById("FB_12%2F", callback);
    EXPECT_EQ(m_Social->asked, std::vector<std::string>{"10203040"});
    EXPECT_TRUE(m_Log.Contains("Refusing a social-network picture request"));
}

TEST_F(PlayerHelpers, DailyCompletionEstimateRisesToItsDailyBounds)
{
    Platform::Clock::ScopedManualClock clock(*Platform::TicksFromCivil(2024, 3, 5, 10, 30));
    const DateTime now = Platform::Clock::UtcNow();
    const std::int64_t midnight = SudokuUtils::EpochFromDateTime(now.Date());

    // The day's bounds, drawn the way every device draws them.
    const auto before = Platform::Uniform::GetState();
    // The seed is the low 32 bits of the epoch value of UTC midnight, so it is the same for the
    // whole day.
    Platform::Uniform::Seed(static_cast<std::int32_t>(static_cast<std::uint32_t>(midnight & 0xFFFFFFFF)));
    // The low bound must be drawn before the high one, as swapping the draws gives other numbers.
    // The upper limit of Range is exclusive, hence at most 94 for the high bound.
    const int low = Platform::Uniform::Range(10, 20);
    const int high = Platform::Uniform::Range(75, 95);
    Platform::Uniform::SetState(before);
    ASSERT_GE(low, 10);
    ASSERT_LE(high, 94);

    const float m = 0.75f; // difficulty 4
    // The estimate runs in a straight line from low at 24 hours left to high at 0, and is held at
    // those ends outside that span. With bounds of 10 and 90 and the factor 0.75 it would be 7.5
    // at 24 hours, 37.5 at 12 and 67.5 at 0.
    const struct
    {
        double hoursLeft;
        float expected;
    } cases[] = {{30, m * low},
                 {24, m * low},
                 {12, m * low + (m * high - m * low) * 0.5f},
                 {0, m * high},
                 {-5, m * high}};
    for (const auto& c : cases)
    {
        const float value = SudokuUtilsPlayer::GetEstimatedCompletionPercentForDailyChallenge(
            4, now + TimeSpan::FromHours(c.hoursLeft));
        EXPECT_FLOAT_EQ(value, c.expected) << c.hoursLeft;
        EXPECT_EQ(Platform::Uniform::GetState(), before) << "the shared generator is left as it was";
    }

    // Later the same day: the same bounds.
    clock->Advance(TimeSpan::FromHours(9));
    EXPECT_FLOAT_EQ(SudokuUtilsPlayer::GetEstimatedCompletionPercentForDailyChallenge(
                        0, Platform::Clock::UtcNow() + TimeSpan::FromHours(48)),
                    static_cast<float>(low));

    // The backend's corrected time is used when there is one.
    ServerTime::SetProvider([&] { return std::optional<DateTime>(now); });
    EXPECT_FLOAT_EQ(SudokuUtilsPlayer::GetEstimatedCompletionPercentForDailyChallenge(0, now),
                    static_cast<float>(high));

    // Through a match: its difficulty and expiry.
    auto match = m_Store.AddMatch("d-1", ChallengeType::DAILY, true);
    match->info.difficulty = 4;
    match->info.expirationDate = now;
    EXPECT_FLOAT_EQ(SudokuUtilsPlayer::GetEstimatedCompletionPercentForDailyChallenge(
                        FakeStore::AsChallenge(match).get()),
                    m * high);
}

TEST_F(PlayerHelpers, GaussianVariateFollowsTheBoxMullerForm)
{
    // The expected value uses up the same two draws as the helper, so the generator is seeded
    // again before the call. Taking 1 - u1 means a draw of 0 gives log(1) = 0 and not an infinite
    // logarithm.
    libsud::Puzzle::SeedRandom(2024);
    const double u1 = libsud::Puzzle::SharedRandom().NextDouble();
    const double u2 = libsud::Puzzle::SharedRandom().NextDouble();
    const double expected =
        10.0 + std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(2.0 * std::numbers::pi * (1.0 - u2)) * 3.0;
    libsud::Puzzle::SeedRandom(2024);
    EXPECT_DOUBLE_EQ(SudokuUtilsPlayer::GaussionRandom(10.0, 3.0), expected);
    // A spread of 0 cancels the random part, so no new seed is needed.
    EXPECT_DOUBLE_EQ(SudokuUtilsPlayer::GaussionRandom(10.0, 0.0), 10.0);
}

} // namespace
} // namespace Sudoku::Testing
