// The legacy championship card: its tier label, the tier sprites of the
// style asset, the minutes of the rules' time limit, the rewards shown as
// "-", and an enter that starts no round enabling the tab again.

#include "ChampionshipTestKit.h"

#include "championships/ChampionshipEntry.h"
#include "championships/LeaveChampionshipPopup.h"
#include "foundation/EventNames.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/seams/IGameController.h"

#include <gtest/gtest.h>

namespace Sudoku::Tests
{
namespace
{

using E = ChampionshipEntry;

// EXTRA depends on the variation alone: FRANTIC and FULL_HOUSE put it between the tier and
// CHAMPIONSHIP, while STANDARD and ELITE leave it out.
TEST(ChampionshipEntryText, TierLabel)
{
    EXPECT_EQ(E::TypeText(E::Type::GOLD, E::Variation::STANDARD), "GOLD CHAMPIONSHIP");
    EXPECT_EQ(E::TypeText(E::Type::SILVER, E::Variation::ELITE), "SILVER CHAMPIONSHIP");
    EXPECT_EQ(E::TypeText(E::Type::BRONZE, E::Variation::FRANTIC), "BRONZE EXTRA CHAMPIONSHIP");
    EXPECT_EQ(E::TypeText(E::Type::GOLD, E::Variation::FULL_HOUSE), "GOLD EXTRA CHAMPIONSHIP");
}

class ChampionshipEntryTest : public ChampionshipTest
{
  public:
    // The base set-up and StartApp run before the template is instantiated under m_Canvas. A
    // failed assertion here makes gtest skip the test body, so no test goes on without the card
    // object.
    void SetUp() override
    {
        ChampionshipTest::SetUp();
        StartApp();
        Platform::GameObject* object = Platform::Engine::Current().Instantiate(E::kTemplate, m_Canvas);
        ASSERT_NE(object, nullptr);
        m_Card = object->GetComponent<E>();
    }
    E* m_Card = nullptr;
};

TEST_F(ChampionshipEntryTest, RulesSetUpABronzeEliteCardInMinutes)
{
    m_Card->Setup(EightRules()[2]);
    EXPECT_EQ(m_Card->state(), E::State::NEW);
    EXPECT_EQ(m_Card->type(), E::Type::BRONZE);
    EXPECT_EQ(m_Card->parts().duration->text(), "30min");
    EXPECT_EQ(m_Card->parts().numPlayers->text(), "10");
    EXPECT_EQ(m_Card->parts().typeLabel->text(), "BRONZE CHAMPIONSHIP");
    for (Platform::Text* reward : m_Card->parts().koinRewards)
        EXPECT_EQ(reward->text(), "-");
    // Only a part of the path is compared, so the folder and the rest of the file name may change
    // without breaking the test.
    EXPECT_NE(m_Card->parts().bigTrophy->requestedSpritePath().find("TrophyBronze"), std::string::npos);
    EXPECT_NE(m_Card->parts().placementsIcons[1]->requestedSpritePath().find("BadgeBronze"),
              std::string::npos);

    // The same card is set up a second time, through the overload without rules: the trophy has to
    // follow the new tier and not keep the bronze sprite from above.
    m_Card->Setup(E::State::NEW, E::Variation::STANDARD, E::Type::GOLD);
    EXPECT_NE(m_Card->parts().bigTrophy->requestedSpritePath().find("TrophyGold"), std::string::npos);
}

TEST_F(ChampionshipEntryTest, EnterWithoutARoundEnablesTheTabAgain)
{
    m_Card->Setup(EightRules()[0]);
    for (E::State state : {E::State::NEW, E::State::FINISHED, E::State::LOADING})
    {
        // The recorder is emptied on each pass so that the counts belong to one tap; otherwise the
        // second state would already count 2.
        m_Events.clear();
        m_Card->Setup(state, E::Variation::ELITE, E::Type::BRONZE);
        m_Card->OnEnterClicked();
        // The tap sends one false, which disables entering, and must be matched by one true even
        // though no round starts; without it the enter buttons would stay off.
        EXPECT_EQ(EnterButtonEvents(false), 1);
        EXPECT_EQ(EnterButtonEvents(true), 1) << static_cast<int>(state);
        EXPECT_TRUE(m_Card->parts().enterButton->interactable());
    }
}

} // namespace
} // namespace Sudoku::Tests

namespace Sudoku::Tests
{
namespace
{

class FakePause : public IPauseScreen
{
  public:
    int hides = 0;
    void Show(bool) override {}
    void Hide() override { ++hides; }
};

TEST_F(ChampionshipEntryTest, TheLeavePopupHidesThePauseScreenAndCloses)
{
    Platform::GameObject* object =
        Platform::Engine::Current().Instantiate(LeaveChampionshipPopup::kTemplate, m_Canvas);
    ASSERT_NE(object, nullptr);
    auto* popup = object->GetComponent<LeaveChampionshipPopup>();
    ASSERT_NE(popup, nullptr);
    Frame();
    EXPECT_EQ(popup->popupType(), BasePopup::PopupType::LEAVE_CHAMPIONSHIP);
    FakePause pause;
    // std::any keeps the exact type it is given, so the pointer goes in as the interface pointer
    // that pauseScreen() returns; a plain &pause would be stored as a FakePause pointer.
    popup->Show({std::any(static_cast<IPauseScreen*>(&pause))});
    EXPECT_EQ(popup->pauseScreen(), &pause);
    popup->OnForfeitClick();
    // The count is read only after 30 frames, so a Hide repeated while the popup closes would show
    // up as 2 or more.
    Frames(30);
    EXPECT_EQ(pause.hides, 1);
    EXPECT_TRUE(m_Log.Contains("no game controller: nothing to forfeit"));
    // An argument of another type has to reset the pointer kept from the first Show, not leave the
    // earlier pause screen in place.
    popup->Show({std::any(42)});
    EXPECT_EQ(popup->pauseScreen(), nullptr);
}

} // namespace
} // namespace Sudoku::Tests
