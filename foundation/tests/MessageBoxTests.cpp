#include "foundation/MessageBox.h"

#include "foundation/UILabels.h"
#include "platform/motion/Easing.h"
#include "platform/services/Localisation.h"
#include "testing/EngineFixture.h"

#include <cmath>

using namespace Platform;
using Zel::UI::MessageBox;
using Zel::UI::MessageBoxButton;
using Zel::UI::MessageBoxController;
namespace Labels = Zel::UI::Labels;

namespace
{

class MessageBoxes : public Platform::Testing::EngineTest<MessageBoxController>
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Localisation::SetCurrentLanguage("en-GB", false);
        m_Controller = MessageBoxController::Instance();
        ASSERT_NE(m_Controller, nullptr);
    }

    static float Scale(MessageBox* mb) { return mb->Popup()->transform()->localScale().x; }

    MessageBoxController* m_Controller = nullptr;
};

} // namespace

TEST_F(MessageBoxes, TemplatesAreRegisteredWithTranslatedButtonsAndTheGivenTexts)
{
    MessageBox* generic = m_Controller->ShowMessageBox("Generic", "The text", "The title");
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->gameObject()->name(), "MessageBox");
    EXPECT_EQ(generic->gameObject()->parent(), m_Controller->gameObject());
    EXPECT_EQ(generic->GetName(), "Generic");
    EXPECT_EQ(Labels::GetText(generic->textLabel()), "The text");
    EXPECT_EQ(Labels::GetText(generic->titleLabel()), "The title");
    MessageBoxButton* ok = generic->GetButtonByName("OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->ClosesMessageBox());
    EXPECT_EQ(Labels::GetText(ok->gameObject()->FindChild("Label")->GetComponent<Graphic>()),
              Localisation::Translate(Zel::UI::kTermButtonOK));
    EXPECT_EQ(Localisation::Translate(Zel::UI::kTermButtonOK), "OK");

    MessageBox* two = m_Controller->ShowMessageBox<MessageBox>("TwoButton", "Sure?", "");
    ASSERT_NE(two, nullptr);
    for (const char* name : {"YES", "NO"})
    {
        ASSERT_NE(two->GetButtonByName(name), nullptr) << name;
        EXPECT_TRUE(two->GetButtonByName(name)->ClosesMessageBox()) << name;
    }
    EXPECT_EQ(Labels::GetText(
                  two->GetButtonByName("NO")->gameObject()->FindChild("Label")->GetComponent<Graphic>()),
              "No");
    EXPECT_EQ(two->GetButtonByName("MAYBE"), nullptr);

    m_Log.Clear();
    EXPECT_EQ(m_Controller->ShowMessageBox("Missing", "x"), nullptr);
    EXPECT_EQ((m_Controller->ShowMessageBox<MessageBox>("Missing", "x", "")), nullptr);
    EXPECT_TRUE(m_Log.Lines().empty()) << "a missing template is neither shown nor logged";
    EXPECT_EQ(m_Controller->GetActiveMessageBox(), two);
}

TEST_F(MessageBoxes, NewestBoxIsActiveAndAClosingClickReportsBeforeTheBoxCloses)
{
    MessageBox* first = m_Controller->ShowMessageBox("Generic", "one");
    MessageBox* second = m_Controller->ShowMessageBox("Generic", "two");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(m_Controller->GetActiveMessageBox(), second);
    Frame(); // the boxes start and take their buttons

    std::vector<std::string> seen;
    Ref<MessageBox> secondRef(second);
    second->OnButtonClicked().AddListener(
        [&](MessageBox* box, std::string name)
        {
            seen.push_back(name);
            // The box is still the open, active one while subscribers run.
            EXPECT_EQ(box, second);
            EXPECT_EQ(MessageBoxController::Instance()->GetActiveMessageBox(), second);
            EXPECT_TRUE(box->gameObject()->activeSelf());
        });
    m_Log.Clear();
    second->GetButtonByName("OK")->Press();
    EXPECT_EQ(seen, std::vector<std::string>{"OK"});
    EXPECT_TRUE(m_Log.Contains("[MessageBox] Button OK was clicked"));
    EXPECT_EQ(m_Controller->GetActiveMessageBox(), first);
    EXPECT_FALSE(second->gameObject()->activeSelf());
    Frame();
    EXPECT_FALSE(secondRef) << "a closed box is destroyed";
    EXPECT_EQ(m_Controller->OpenMessageBoxes(), std::vector<MessageBox*>{first});

    m_Controller->DestroyMessageBox(first);
    EXPECT_EQ(m_Controller->GetActiveMessageBox(), nullptr);
}

TEST_F(MessageBoxes, ButtonThatDoesNotCloseReportsItsNameAndLeavesTheBoxOpen)
{
    MessageBox* box = m_Controller->ShowMessageBox("TwoButton", "?");
    box->GetButtonByName("NO")->SetClosesMessageBox(false);
    Frame();
    std::vector<std::string> seen;
    box->OnButtonClicked().AddListener([&](MessageBox*, std::string name) { seen.push_back(name); });
    box->GetButtonByName("NO")->Press();
    Frame();
    EXPECT_EQ(seen, std::vector<std::string>{"NO"});
    EXPECT_EQ(m_Controller->GetActiveMessageBox(), box);
    EXPECT_TRUE(box->gameObject()->activeInHierarchy());

    box->Show(false);
    EXPECT_EQ(m_Controller->GetActiveMessageBox(), nullptr) << "hiding a box destroys it";
}

TEST_F(MessageBoxes, IntroScalesThePopupWithEaseOutBackOver033Seconds)
{
    MessageBox* still = m_Controller->ShowMessageBox("Generic", "x", "", false);
    EXPECT_EQ(Scale(still), 1.0f) << "without the intro the popup keeps its template scale";
    EXPECT_FALSE(still->TweenId());

    MessageBox* box = m_Controller->ShowMessageBox("Generic", "x");
    ASSERT_TRUE(box->TweenId());
    EXPECT_EQ(Scale(box), 0.0f);
    // Frames of 0.11 s: the tween is a third, two thirds and all the way.
    std::vector<float> scales;
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.11);
        scales.push_back(Scale(box));
    }
    EXPECT_NEAR(scales[0], Easing::Evaluate(Ease::OutBack, 1.0f / 3), 1e-4);
    EXPECT_NEAR(scales[1], Easing::Evaluate(Ease::OutBack, 2.0f / 3), 1e-4);
    EXPECT_GT(scales[1], 1.0f) << "ease-out-back overshoots before it settles";
    EXPECT_EQ(scales[2], 1.0f);
    EXPECT_FALSE(Tween::IsTweening(*box->TweenId()));

    // Playing the intro again cancels the running one and starts afresh.
    m_Controller->PlayMessageBoxIntro(box);
    const int firstId = *box->TweenId();
    Frame(0.11);
    m_Controller->PlayMessageBoxIntro(box);
    EXPECT_FALSE(Tween::IsTweening(firstId));
    EXPECT_EQ(Scale(box), 0.0f);
    Frames(3, 0.11);
    EXPECT_EQ(Scale(box), 1.0f);
}

TEST_F(MessageBoxes, TappingTheTopBoxButtonOnScreenClosesOnlyThatBox)
{
    EventSystem::Ensure();
    MessageBox* below = m_Controller->ShowMessageBox("Generic", "below");
    MessageBox* top = m_Controller->ShowMessageBox("TwoButton", "top");
    int belowClicks = 0;
    std::string topClicked;
    Frames(30); // the intro is over
    below->OnButtonClicked().AddListener([&](MessageBox*, std::string) { ++belowClicks; });
    top->OnButtonClicked().AddListener([&](MessageBox*, std::string name) { topClicked = name; });

    // "NO" sits right of the centre, 190 units below it, on a 1080 x 1920
    // reference screen.
    const Vec2 centre(Screen::width() / 2.0f, Screen::height() / 2.0f);
    const float unit = Screen::width() / 1080.0f;
    Input::queue().Tap(centre + Vec2(180 * unit, -190 * unit));
    Frame();
    EXPECT_EQ(topClicked, "NO");
    EXPECT_EQ(belowClicks, 0);
    EXPECT_EQ(m_Controller->GetActiveMessageBox(), below);
}
