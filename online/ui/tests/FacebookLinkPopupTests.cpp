// The link prompt: its reveal on the game clock, taps during and after it,
// and the message.

#include "online/ui/FacebookLinkPopup.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "online/ui/FacebookButton.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Text.h"
#include "shell/audio/EAudioFile.h"
#include "shell/kit/Examples.h"
#include "shell/widgets/TaveloBtn.h"
#include "shell/widgets/WidgetTemplates.h"
#include "testing/UIFixture.h"

using namespace Platform;
using namespace Sudoku;

namespace
{

// Each test gets a fresh popup, built but inactive, and a count of the button press sounds played.
class LinkPopup : public Platform::Testing::UIFixture
{
  protected:
    LinkPopup()
    {
        Kit::RegisterKitTemplates(engine);
        RegisterWidgetTemplates(engine);
        FacebookLinkPopup::Register(engine);
        GameObject* g = engine.Instantiate(FacebookLinkPopup::kTemplate, canvasObject);
        g->SetActive(false);
        Frame();
        popup = g->GetComponent<FacebookLinkPopup>();
        // Other sounds pass uncounted, so presses equals the number of taps that were heard.
        Sudoku::Audio::SetPlayHook(
            [this](EAudioFile sound)
            {
                if (sound == EAudioFile::SoundButtonPress)
                    ++presses;
            });
    }
    ~LinkPopup() override
    {
        // The hook captures this fixture, so it must go before the fixture does. Tweens are
        // cancelled too, or one still running could reach into the next test.
        Sudoku::Audio::SetPlayHook(nullptr);
        Tween::CancelAll();
    }
    // Invokes the button's event directly, without a raycast, so whatever holds back a tap must be
    // in the popup's own handling. The name must be a child of Panel/Buttons.
    void Click(const char* name)
    {
        popup->gameObject()
            ->Find(std::string("Panel/Buttons/") + name)
            ->GetComponent<TaveloBtn>()
            ->button()
            ->onClick()
            .Invoke();
    }
    FacebookLinkPopup* popup = nullptr;
    int presses = 0;
};

} // namespace

TEST_F(LinkPopup, TapsDuringTheRevealOnlySoundThenOneAnswerCloses)
{
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupType(), BasePopup::PopupType::FACEBOOK_LINK);
    int confirmed = 0, declined = 0;
    popup->ConfirmAction = [&] { ++confirmed; };
    popup->DeclineAction = [&] { ++declined; };
    popup->SetMessage("Link it?");
    popup->Show({});
    EXPECT_TRUE(popup->IsActive());
    EXPECT_TRUE(popup->animating());
    EXPECT_EQ(popup->gameObject()->Find("Panel/Message")->GetComponent<Text>()->text(), "Link it?");
    // The line grows from nothing along x: 0 here, before any frame has run, and 1 once the reveal
    // is done.
    EXPECT_EQ(popup->gameObject()->Find("Panel/Line")->transform()->localScale().x, 0.0f);

    // A tap during the reveal is heard but not acted on, so the popup stays open and the same
    // button can still answer later.
    Click("Confirm");
    EXPECT_EQ(confirmed, 0) << "during the reveal";
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(popup->IsActive());

    for (int i = 0; i < 50; ++i) // 0.83 s: both tweens are done
        Frame();
    EXPECT_FALSE(popup->animating());
    EXPECT_EQ(popup->gameObject()->Find("Panel/Line")->transform()->localScale().x, 1.0f);
    // Both taps fall in the same frame, so the popup has to refuse the second one at once, without
    // waiting for a tick.
    Click("Confirm");
    Click("Decline");
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(declined, 0) << "the other answer went with the first";
    EXPECT_FALSE(popup->IsActive());

    // Shown again: the mascot rises back to the same place.
    const Vec2 home =
        popup->gameObject()->Find("Panel/MrLandora")->GetComponent<RectTransform>()->anchoredPosition();
    popup->DeclineAction = [&] { ++declined; };
    popup->Show({});
    for (int i = 0; i < 50; ++i)
        Frame();
    // Comparing with the resting place of the first show catches a reveal that starts from
    // wherever the last one left the mascot, which would shift it a little at every show.
    EXPECT_EQ(
        popup->gameObject()->Find("Panel/MrLandora")->GetComponent<RectTransform>()->anchoredPosition().y,
        home.y);
    Click("Decline");
    EXPECT_EQ(declined, 1);
}

// The social login button hides once logged in and shows again after a
// logout; destroyed, it listens no more.
TEST(FacebookButtonTest, HidesWhileLoggedIn)
{
    Platform::Engine engine;
    // The bus must exist before the tick below, in which the button gets its first frame and
    // starts to listen.
    auto* bus = GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>();
    bus->Init();
    GameObject* button = GameObject::Create("FacebookButton");
    button->AddComponent<FacebookButton>();
    engine.Tick(1.0 / 60);
    bus->SendEvent(EventNames::FBConnected);
    EXPECT_FALSE(button->activeSelf());
    // The button is inactive at this point, so its listener has to outlive being hidden; one
    // dropped on disable would never bring it back.
    bus->SendEvent(EventNames::FBLogout);
    EXPECT_TRUE(button->activeSelf());
    Platform::Destroy(button);
    // Gives the destruction a frame to complete. The event after it has no expectation: the test
    // passes if no handler of the destroyed button runs into trouble.
    engine.Tick(1.0 / 60);
    bus->SendEvent(EventNames::FBConnected); // nothing left to hide
}
