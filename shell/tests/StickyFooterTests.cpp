// The footer under the tabs: closed on a new tab, sliding open near the
// bottom of a scroll, remembered per tab, closed on any other screen.
#include "platform/ui/Screen.h"
#include "shell/profile/StickyFooter.h"
#include "shell/tests/NavigationTestSupport.h"

#include <gtest/gtest.h>

using namespace Sudoku;
using namespace Sudoku::Testing;

namespace
{

class Footer : public NavigationTest
{
  protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        Platform::Screen::SetSize(1080, 1920);
        m_Object = Platform::CreateUIObject("StickyFooter", m_Canvas);
        auto* rt = static_cast<Platform::RectTransform*>(m_Object->transform());
        rt->SetSizeDelta({1080, m_Height});
        rt->SetAnchoredPosition({0, -400});
        m_Footer = m_Object->AddComponent<StickyFooter>();
        m_Footer->SetScrollThreshold(192); // a tenth of the screen
        Frame();                           // Start: Init
    }
    float Y() const { return m_Object->transform()->localPosition().y; }
    void Go(GameScreenID id) { m_Menus->GoToGameScreen(id, nullptr, true); }

    float m_Height = 200;
    Platform::GameObject* m_Object = nullptr;
    StickyFooter* m_Footer = nullptr;
};

TEST_F(Footer, OpensWithASlideNearTheBottomAndRemembersEachTab)
{
    const float closed = m_Footer->closedPosition().y;
    EXPECT_FLOAT_EQ(m_Footer->openPosition().y, closed + 200);
    EXPECT_FLOAT_EQ(m_Footer->thresholdFraction(), 0.1f);

    Go(GameScreenID::PROFILE); // a new tab: closed at once
    EXPECT_FALSE(m_Footer->showing());
    EXPECT_FLOAT_EQ(Y(), closed);

    m_Footer->OnScroll(0, 0.5f);
    EXPECT_FALSE(m_Footer->showing());
    m_Footer->OnScroll(0, 0.05f); // below the threshold: slides open
    EXPECT_TRUE(m_Footer->showing());
    EXPECT_TRUE(m_Footer->sliding());
    Frames(5);
    EXPECT_GT(Y(), closed);
    EXPECT_LT(Y(), closed + 200);
    Frames(30); // 0.3 s for the whole height
    EXPECT_FLOAT_EQ(Y(), closed + 200);

    Go(GameScreenID::SETTINGS); // not a tab: closed at once
    EXPECT_FALSE(m_Footer->showing());
    EXPECT_FLOAT_EQ(Y(), closed);

    Go(GameScreenID::PROFILE); // left at the bottom: open at once
    EXPECT_TRUE(m_Footer->showing());
    EXPECT_FALSE(m_Footer->sliding());
    EXPECT_FLOAT_EQ(Y(), closed + 200);

    Go(GameScreenID::TOP_RIGHT); // another new tab
    EXPECT_FALSE(m_Footer->showing());
    m_Footer->OnScroll(0, 1); // the first scroll after a change, at the top
    EXPECT_FLOAT_EQ(Y(), closed);
}

class FlatFooter : public Footer
{
  protected:
    void SetUp() override
    {
        m_Height = 0;
        Footer::SetUp();
    }
};

TEST_F(FlatFooter, AFooterOfNoHeightIsPlacedWithoutSliding)
{
    Go(GameScreenID::PROFILE);
    m_Footer->OnScroll(0, 0);
    EXPECT_TRUE(m_Footer->showing());
    EXPECT_FALSE(m_Footer->sliding());
    EXPECT_FLOAT_EQ(Y(), m_Footer->openPosition().y);
}

} // namespace
