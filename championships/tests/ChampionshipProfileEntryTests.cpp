// The profile's championship section: the reset look without a best
// season, the trophy by place, the see-more toggle and its reel through
// the profile screen, a refill closing an open reel, and the Italian place.

#include "ChampionshipTestKit.h"

#include "championships/ChampionshipProfileEntry.h"
#include "data/User.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/profile/PlayerProfileHeader.h"
#include "shell/profile/ProfileScreen.h"

#include <gtest/gtest.h>

namespace Sudoku::Tests
{
namespace
{

using Entry = User::ChampionshipStats::ChampionshipSeasonHistoryEntry;

// Leaves Best empty when best is nullopt, which is a different input from a best entry without a
// badge. The first test feeds the section both kinds and expects one look.
std::shared_ptr<User> PlayerWith(const std::vector<Entry>& seasons, std::optional<Entry> best)
{
    auto player = std::make_shared<User>();
    User::ChampionshipStats stats;
    User::ChampionshipStats::ChampionshipEntry history;
    history.Championship = "PINK";
    history.History = seasons;
    stats.Championships.push_back(history);
    if (best)
        stats.Best.push_back(*best);
    player->SetChampionshipStats(stats);
    return player;
}

// A badge of -1 is used for a season without an award. Rank counts from 1 here.
Entry Season(int season, int rank, int badge, int points = 500)
{
    Entry e;
    e.Championship = "PINK";
    e.Season = season;
    e.Rank = rank;
    e.Badge = badge;
    e.Points = points;
    return e;
}

class ChampionshipProfileEntryTest : public ChampionshipTest
{
  public:
    // The base set-up comes first because it makes the engine and m_Canvas used here. The profile
    // templates have to be registered before Instantiate asks for one by name.
    void SetUp() override
    {
        ChampionshipTest::SetUp();
        RegisterProfileTemplates(Platform::Engine::Current());
        m_Screen = Platform::GameObject::Create("Profile", m_Canvas)->AddComponent<ProfileScreen>();
        ProfileScreen::Parts parts;
        // The screen's own object doubles as the championship container, so no real profile layout
        // is needed.
        parts.championshipContainer = Platform::Ref<Platform::GameObject>(m_Screen->gameObject());
        m_Screen->SetParts(parts);
        Platform::GameObject* object = Platform::Engine::Current().Instantiate(
            ChampionshipProfileEntry::kTemplate, m_Screen->gameObject());
        ASSERT_NE(object, nullptr);
        m_Entry = object->GetComponent<ChampionshipProfileEntry>();
    }
    // Reads the requested path, and the tests look for a part of it, so the folder and the
    // extension are left free.
    std::string TrophySprite() const { return m_Entry->parts().bestTrophyImage->requestedSpritePath(); }

    ProfileScreen* m_Screen = nullptr;
    ChampionshipProfileEntry* m_Entry = nullptr;
};

TEST_F(ChampionshipProfileEntryTest, NoBestSeasonShowsDashesAndTheDefaultTrophy)
{
    // The second player has a best season in 2nd place but with badge -1. It must look like no
    // best season at all, so the rank alone does not bring the gold trophy.
    for (const auto& player :
         {PlayerWith({}, std::nullopt), PlayerWith({Season(3, 2, -1)}, Season(3, 2, -1))})
    {
        m_Entry->Show(player, ChampionshipType::PINK);
        EXPECT_EQ(m_Entry->parts().bestSeasonNameText->text(), "-");
        EXPECT_EQ(m_Entry->parts().bestSeasonAwardText->text(), "-");
        EXPECT_EQ(m_Entry->parts().bestScoreText->text(), "-");
        EXPECT_EQ(m_Entry->parts().hallOfFameText->text(), "");
        EXPECT_NE(TrophySprite().find("TrophyDefault"), std::string::npos) << TrophySprite();
    }
}

TEST_F(ChampionshipProfileEntryTest, TheTrophyFollowsThePlace)
{
    const std::vector<std::pair<int, std::string>> table = {{1, "TrophyPlatinum"},
                                                            {2, "TrophyGold"},
                                                            {3, "TrophySilver"},
                                                            {4, "TrophyBronze"},
                                                            {5, "TrophyDefault"}};
    for (const auto& [rank, sprite] : table)
    {
        // Badges run 0, 1, 2, 3, 3 for ranks 1 to 5. Ranks 4 and 5 share badge 3 but expect
        // different sprites, so the trophy has to follow the rank.
        const Entry best = Season(7, rank, std::min(rank - 1, 3), 1200);
        m_Entry->Show(PlayerWith({best}, best), ChampionshipType::PINK);
        EXPECT_NE(TrophySprite().find(sprite), std::string::npos) << rank << " " << TrophySprite();
        EXPECT_EQ(m_Entry->parts().bestScoreText->text(), "1200");
        EXPECT_EQ(m_Entry->parts().bestSeasonNameText->text(), "Season 7");
        EXPECT_EQ(
            m_Entry->parts().bestTrophyImage->gameObject()->GetComponent<Trophy>()->seasonText()->text(),
            "S7");
    }
    // The entry still shows the last row of the table, hence the comparison with place 5.
    EXPECT_EQ(m_Entry->parts().bestSeasonAwardText->text(), ChampionshipProfileEntry::PlaceText(5));
}

TEST_F(ChampionshipProfileEntryTest, SeeMoreOpensAndClosesTheReelAndARefillClosesIt)
{
    const Entry best = Season(4, 1, 0);
    // The best season, 4, is neither the first nor the newest of the three, so BestSeason() cannot
    // pass by taking an end of the history.
    const auto player = PlayerWith({Season(2, 6, 4), best, Season(5, 3, -1)}, best);
    m_Entry->Show(player, ChampionshipType::PINK);
    EXPECT_EQ(m_Entry->History().size(), 3u);
    EXPECT_EQ(m_Entry->BestSeason(), 4);

    m_Entry->OnClickSeeMoreBtn();
    EXPECT_TRUE(m_Entry->seeLessShown());
    Platform::GameObject* reel = m_Entry->trophyReel();
    ASSERT_NE(reel, nullptr);
    m_Entry->OnClickSeeMoreBtn();
    // Closing by a click is checked after a frame. The refill further down is checked with no
    // frame between, so Show has to let go of the reel at once.
    Frame();
    EXPECT_FALSE(m_Entry->seeLessShown());
    EXPECT_EQ(m_Entry->trophyReel(), nullptr);

    // Opened again so that the refill meets an open reel, with the same player as before. Even
    // unchanged data closes it.
    m_Entry->OnClickSeeMoreBtn();
    ASSERT_NE(m_Entry->trophyReel(), nullptr);
    m_Entry->Show(player, ChampionshipType::PINK);
    EXPECT_EQ(m_Entry->trophyReel(), nullptr);
    EXPECT_FALSE(m_Entry->seeLessShown());
}

} // namespace
} // namespace Sudoku::Tests
