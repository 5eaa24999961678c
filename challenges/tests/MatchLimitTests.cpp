// The match-limit popups under a popup manager: found by type, confirm
// ignored during the reveal, and the mascot back at its place.

#include "ChallengesTestKit.h"

#include "challenges/MatchLimitPopups.h"
#include "platform/ui/UI.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;
using Type = BasePopup::PopupType;

namespace
{
// Runs the match-limit popups under a PopupManager. The constructor makes the three popups as
// inactive children before it adds the manager, lets one frame pass and looks up the
// active-matches popup, which the reveal tests then use. RunTo steps frames up to a time since
// Show, with m_Elapsed as its clock, so a test that shows the popup again must reset m_Elapsed
// itself.
class MatchLimit : public ChallengesTest
{
  protected:
    MatchLimit()
    {
        GameObject* managerObject = CreateUIObject("PopupManager", canvas);
        for (auto name : {ChallengeTemplates::kMaxActiveMatchesPopup, ChallengeTemplates::kMaxInvitesOppPopup,
                          ChallengeTemplates::kMaxInvitesPopup})
        {
            GameObject* p = engine.Instantiate(std::string(name), managerObject);
            p->SetActive(false);
        }
        manager = managerObject->AddComponent<PopupManager>();
        Frames(1);
        popup = dynamic_cast<MatchLimitPopup*>(manager->FindPopup(Type::MAX_ACTIVE_MATCHES));
    }
    float MascotY() const { return popup->m_MrLandora->localPosition().y; }
    // Steps whole frames up to the time after Show.
    void RunTo(double seconds)
    {
        // The small tolerance absorbs the rounding of the added sixtieths, so 0.5 s takes 30
        // frames even if the sum ends just below 0.5.
        while (m_Elapsed + 1e-9 < seconds)
        {
            Frames(1);
            m_Elapsed += 1.0 / 60.0;
        }
    }
    PopupManager* manager = nullptr;
    MatchLimitPopup* popup = nullptr;
    double m_Elapsed = 0;
};
} // namespace

TEST_F(MatchLimit, EachPopupIsFoundByItsType)
{
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(dynamic_cast<MaxActiveMatchesPopup*>(manager->FindPopup(Type::MAX_ACTIVE_MATCHES)), nullptr);
    EXPECT_NE(dynamic_cast<MaxInvitesOppPopup*>(manager->FindPopup(Type::MAX_INVITES_OPP)), nullptr);
    EXPECT_NE(dynamic_cast<MaxInvitesPopup*>(manager->FindPopup(Type::MAX_INVITES)), nullptr);
}

TEST_F(MatchLimit, ConfirmIsIgnoredWhileTheRevealRuns)
{
    // Read before Show, because Show lowers the mascot at once.
    const float rest = MascotY();
    popup->Show({});
    EXPECT_TRUE(popup->animating());
    EXPECT_EQ(popup->m_Line->localScale().x, 0);
    EXPECT_LT(MascotY(), rest);
    RunTo(0.5);
    popup->m_ConfirmButton->Press();
    EXPECT_TRUE(popup->IsActive()) << "a tap at 0.5 s is ignored";
    // The clock carries on from 0.5 s, so only 18 more frames run here.
    RunTo(0.8);
    EXPECT_FALSE(popup->animating());
    EXPECT_EQ(popup->m_Line->localScale().x, 1);
    EXPECT_EQ(MascotY(), rest);
    popup->m_ConfirmButton->Press();
    EXPECT_FALSE(popup->IsActive()) << "a tap at 0.8 s dismisses";
}

TEST_F(MatchLimit, ASecondShowDuringTheRevealEndsAtTheRestPosition)
{
    const Vec3 rest = popup->m_MrLandora->localPosition();
    // At 0.3 s the mascot waits lowered; at 0.6 s it is on its way up.
    for (double again : {0.3, 0.6})
    {
        SCOPED_TRACE(again);
        m_Elapsed = 0;
        popup->Show({});
        RunTo(again);
        // This Show starts while the mascot is away from its place. Taking that position as the
        // rest would leave it too low at the end, which the exact comparison below would catch.
        popup->Show({});
        m_Elapsed = 0;
        RunTo(0.3);
        // In the second round 0.9 s have passed since the first Show, more than a whole reveal, so
        // a running one proves that it was restarted.
        EXPECT_TRUE(popup->animating());
        EXPECT_LT(popup->m_MrLandora->localPosition().y, rest.y);
        RunTo(0.8);
        EXPECT_FALSE(popup->animating());
        EXPECT_EQ(popup->m_MrLandora->localPosition(), rest);
        popup->OnConfirmClick();
        EXPECT_FALSE(popup->IsActive());
    }
}
