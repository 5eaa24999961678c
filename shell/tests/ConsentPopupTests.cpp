// The consent popups on their own: one live instance per kind, the parental
// question, the keypad and the age gate, the terms popup's scroll view.
#include "shell/audio/EAudioFile.h"
#include "shell/tests/ConsentTestSupport.h"
#include "shell/tests/ConsentTestTemplates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace Platform;
using namespace Zel::GDPR;

namespace
{

// Gives each test a popup controller in the base fixture's engine, because the static Show calls
// take their host and templates from the live controller. The helpers below work on the parental
// question, whose numbers are random unless a seed is set.
class ConsentPopups : public Sudoku::Testing::ConsentTest
{
  protected:
    // The base must run first, since the controller is built in the engine it sets up. The extra
    // frame lets the new controller go through one update before a test shows a popup.
    void SetUp() override
    {
        ConsentTest::SetUp();
        m_Controller = Sudoku::Testing::MakeTestPopupController(*m_Engine);
        Frame();
    }
    // Show draws a question before the test can seed the popup, so that one is thrown away and a
    // second is drawn from the seeded source. With tries at 3 the popup gets 4: one spent on the
    // discarded question and three left for the test to answer.
    ParentNeededPopup* ShowQuestion(int tries, std::int64_t seed)
    {
        auto args = std::make_shared<ParentNeededArgs>();
        args->tries = tries + 1; // Setup's first question uses one
        ParentNeededPopup* popup = ParentNeededPopup::Show(args);
        popup->RandomSource().Seed(seed);
        popup->SetupQuestion();
        return popup;
    }
    // Finds the button by comparing label texts, since the two options can stand in either order.
    // A wrong press puts up a new question, so call this again before each press and don't keep
    // the button.
    Button* WrongOption(ParentNeededPopup* popup)
    {
        for (auto& b : popup->optionButtons())
            if (b->GetComponentInChildren<Text>(true)->text() != popup->correctOptionLabel()->text())
                return b.get();
        return nullptr;
    }
    Button* RightOption(ParentNeededPopup* popup)
    {
        for (auto& b : popup->optionButtons())
            if (b->GetComponentInChildren<Text>(true)->text() == popup->correctOptionLabel()->text())
                return b.get();
        return nullptr;
    }
    // A plain pointer to a component, not owned here. SetUp assigns it for each test.
    GDPRPopupController* m_Controller = nullptr;
};

} // namespace

TEST_F(ConsentPopups, ShowReusesTheLiveInstanceAndADestroyRequestedOneIsGone)
{
    ConsentPopup* first = ConsentPopup::Show();
    ASSERT_NE(first, nullptr);
    auto args = std::make_shared<ConsentArgs>();
    args->Title = "Second title";
    // The second Show must return the same pointer and apply the new title to it, and the queue
    // must still hold one entry.
    EXPECT_EQ(ConsentPopup::Show(args), first);
    EXPECT_EQ(first->titleLabel()->text(), "Second title");
    EXPECT_NE(first->bodyLabel()->text(), "") << "an empty body keeps the template's";
    EXPECT_EQ(m_Controller->Queue().size(), 1u);

    Destroy(first->gameObject());
    EXPECT_EQ(ConsentPopup::Instance(), nullptr) << "destruction asked for: gone at once";
    ConsentPopup* second = ConsentPopup::Show();
    EXPECT_NE(second, first);
    // The frame gives the requested destruction time to finish. The old popup's teardown must then
    // leave its successor alone, both as the live instance and as the only queue entry.
    Frame();
    EXPECT_EQ(ConsentPopup::Instance(), second);
    EXPECT_EQ(m_Controller->Queue(), std::vector<Popup*>{second});

    // Arguments of another kind are not kept as the popup's own.
    auto other = std::make_shared<PrivacyPolicyArgs>();
    other->Body = "Body text";
    ConsentPopup::Show(other);
    EXPECT_EQ(second->bodyLabel()->text(), "Body text");
}

TEST_F(ConsentPopups, MissingTemplateLogsAndShowsNothing)
{
    // This template builds an object with no components, so instantiating it works but there is no
    // ConsentPopup on it to find.
    m_Engine->RegisterTemplate("Empty", [](GameObject&) {});
    auto* bare = GameObject::Create("Other")->AddComponent<GDPRPopupController>(); // becomes the instance
    // Only ConsentPopup gets a template on this controller. The two Show calls therefore fail at
    // different steps, the first for want of the component and the second for want of a template,
    // and each logs its own message.
    bare->SetTemplate<ConsentPopup>("Empty");
    m_Log.Clear();
    EXPECT_EQ(ConsentPopup::Show(), nullptr);
    EXPECT_TRUE(m_Log.Contains("[Popup] INSTANCE NULL!!!!"));
    EXPECT_EQ(PrivacyPolicyPopup::Show(), nullptr);
    EXPECT_TRUE(m_Log.Contains("Missing popup template"));
}

TEST_F(ConsentPopups, QuestionsAreSubtractionsWithAWrongOptionNearTheAnswerInEitherPlace)
{
    std::set<std::string> firstOptions;
    bool negative = false;
    // A fixed run of seeds keeps the test repeatable while giving enough questions to see negative
    // answers and both option orders, which are gathered over the loop and checked after it.
    for (int seed = 1; seed <= 200; ++seed)
    {
        ParentNeededPopup* popup = ShowQuestion(3, seed);
        int a = 0, b = 0;
        // Seven characters and the terminator, matching the %7s below. Three conversions only show
        // that the start of the text fits, so the next check rebuilds the whole string to rule out
        // anything extra.
        char tail[8] = {};
        const std::string challenge = popup->challengeLabel()->text();
        ASSERT_EQ(std::sscanf(challenge.c_str(), "%d - %d = %7s", &a, &b, tail), 3) << challenge;
        EXPECT_EQ(challenge, std::to_string(a) + " - " + std::to_string(b) + " = ?");
        EXPECT_GE(a, 50);
        EXPECT_LE(a, 399);
        EXPECT_GE(b, 50);
        EXPECT_LE(b, 399);
        const auto& q = popup->currentQuestion();
        EXPECT_EQ(q.m_Answer, a - b);
        EXPECT_EQ(popup->correctOptionLabel()->text(), std::to_string(a - b));
        EXPECT_EQ(popup->incorrectOptionLabel()->text(), std::to_string(q.m_WrongAnswer));
        // The wrong option must be close but not too close. For an answer of 70 it may lie in 51
        // to 65 or in 75 to 89.
        const int off = std::abs(q.m_WrongAnswer - q.m_Answer);
        EXPECT_TRUE(off >= 5 && off <= 19) << off;
        negative = negative || q.m_Answer < 0;
        // The button serves only to reach the container. The name of the container's first child
        // tells which option is displayed first, whatever order optionButtons uses.
        firstOptions.insert(
            popup->optionButtons().front()->transform()->parent()->GetChild(0)->gameObject()->name());
    }
    EXPECT_TRUE(negative) << "b > a happens and keeps its sign";
    EXPECT_EQ(firstOptions, (std::set<std::string>{"OptionA", "OptionB"})) << "either option comes first";

    // The same seed asks the same question.
    const std::string once = ShowQuestion(3, 77)->challengeLabel()->text();
    EXPECT_EQ(ShowQuestion(3, 77)->challengeLabel()->text(), once);
}

TEST_F(ConsentPopups, RightAnswerSucceedsOnceAndTheLastWrongOneFailsThroughTheGenericPopup)
{
    ParentNeededPopup* popup = ShowQuestion(3, 5);
    int success = 0, failure = 0;
    popup->OnSuccess = [&] { ++success; };
    popup->OnFailure = [&] { ++failure; };
    // Only the success callback may run here. The counters are not reset for the second half, so
    // its final checks also prove that the wrong answers added no success.
    RightOption(popup)->Press();
    EXPECT_EQ(success, 1);
    EXPECT_EQ(failure, 0);

    popup = ShowQuestion(3, 6);
    popup->OnSuccess = [&] { ++success; };
    popup->OnFailure = [&] { ++failure; };
    std::string before = popup->challengeLabel()->text();
    // The three presses use up the three questions: the first and second each bring a new one, and
    // the third closes this popup and opens the generic one.
    WrongOption(popup)->Press();
    EXPECT_NE(popup->challengeLabel()->text(), before) << "a new question";
    WrongOption(popup)->Press();
    EXPECT_EQ(GenericGDPRPopup::Instance(), nullptr);
    WrongOption(popup)->Press();
    EXPECT_NE(GenericGDPRPopup::Instance(), nullptr) << "three questions, then the message";
    EXPECT_EQ(ParentNeededPopup::Instance(), nullptr);
    // Failure is not reported when the questions run out. It waits until the player confirms the
    // message.
    EXPECT_EQ(failure, 0);
    Frame();
    GenericGDPRPopup::Instance()->confirmButton()->Press();
    EXPECT_EQ(failure, 1);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(GenericGDPRPopup::Instance(), nullptr);
}

TEST_F(ConsentPopups, GenericPopupConfirmPlaysTheClickClosesThenRunsItsCallback)
{
    std::vector<std::string> order;
    // The hook and the callback write to one list, so the list shows their relative order. The
    // callback also notes whether the popup is still the live instance, which proves that closing
    // comes before it.
    Sudoku::Audio::SetPlayHook(
        [&](Sudoku::EAudioFile id)
        { order.push_back(id == Sudoku::EAudioFile::SoundButtonPress ? "sound" : "other sound"); });
    auto args = std::make_shared<GenericGDPRPopupArgs>();
    args->callback = [&]
    { order.push_back(GenericGDPRPopup::Instance() ? "callback (open)" : "callback (closed)"); };
    GenericGDPRPopup* popup = GenericGDPRPopup::Show(args);
    popup->confirmButton()->Press();
    // The hook is global and refers to a local list, so it has to be removed before the test
    // returns.
    Sudoku::Audio::SetPlayHook(nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"sound", "callback (closed)"}));
}

TEST_F(ConsentPopups, KeypadTakesThreeDigitsAndItsDeleteKeyClearsTheWholeEntry)
{
    AgeGatePopup* gate = AgeGatePopup::Show();
    Frame(); // the gate starts and binds the keypad
    Keypad* keypad = gate->keypad();
    GameObject* keys = m_Controller->gameObject()->Find("AgeGatePopup/Panel/Keypad/Keys");
    // The argument is the child's place in the grid, not the digit: key(0) presses 1, key(10)
    // presses 0 and key(11) deletes. Place 9 has no button, so it can't be passed here.
    auto key = [&](int child)
    { keys->GetChild(static_cast<size_t>(child))->GetComponent<Button>()->Press(); };
    auto label = [&](int child)
    { return keys->GetChild(static_cast<size_t>(child))->GetComponentInChildren<Text>(true)->text(); };

    // Key texts by child place: 1-9, no key, 0, delete.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(label(i), std::to_string(i + 1));
    EXPECT_EQ(keys->GetChild(9)->GetComponent<Button>(), nullptr);
    EXPECT_EQ(label(10), "0");
    EXPECT_EQ(label(11), "-1");
    EXPECT_EQ(keypad->deleteKey(), keys->GetChild(11)->GetComponent<Button>());
    EXPECT_FALSE(keypad->deleteKey()->interactable());
    EXPECT_FALSE(gate->confirmButton()->interactable());
    EXPECT_TRUE(keypad->placeholder()->gameObject()->activeSelf());

    std::vector<std::string> pressed;
    // The gate's own handler is kept and called from the recorder. Replacing it outright would cut
    // the gate off from the keypad, and its age and confirm button would stop following the entry.
    auto bound = keypad->OnKeyPressed;
    keypad->OnKeyPressed = [&](const std::string& k)
    {
        pressed.push_back(k);
        bound(k);
    };
    key(0);
    key(1);
    key(2);
    // The entry grows from 1 to 12 to 123 and the fourth digit is dropped. The key press is still
    // reported, which is why 4 appears in the recorded list further down.
    key(3);
    EXPECT_EQ(keypad->InputValue(), "123");
    EXPECT_EQ(gate->Age(), "123");
    EXPECT_FALSE(keypad->placeholder()->gameObject()->activeSelf());
    EXPECT_TRUE(keypad->deleteKey()->interactable());
    EXPECT_TRUE(gate->confirmButton()->interactable());

    key(11);
    EXPECT_EQ(keypad->InputValue(), "");
    EXPECT_TRUE(keypad->placeholder()->gameObject()->activeSelf());
    EXPECT_FALSE(keypad->deleteKey()->interactable()) << "disabled again, so one clear is all it does";
    EXPECT_FALSE(gate->confirmButton()->interactable());
    EXPECT_EQ(gate->Age(), "123") << "the age keeps the last entry";

    key(10);
    EXPECT_EQ(keypad->InputValue(), "0");
    EXPECT_EQ(pressed, (std::vector<std::string>{"1", "2", "3", "4", "-1", "0"}));

    // The cells fill the container: (600 - 4 x 10) / 3 by (700 - 5 x 10) / 4.
    auto* grid = keys->GetComponent<GridLayoutGroup>();
    EXPECT_FLOAT_EQ(grid->cellSize().x, 560.f / 3);
    EXPECT_FLOAT_EQ(grid->cellSize().y, 650.f / 4);
}

TEST_F(ConsentPopups, TermsPopupOpensAtTheTopWithConfirmEnabledAndThePrivacyTextGoesBackToTheTop)
{
    TermsAndConditionsPopup* terms = TermsAndConditionsPopup::Show();
    Frame();
    ScrollRect* scroll = terms->scrollRect();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-4);
    EXPECT_TRUE(terms->confirmButton()->interactable());
    EXPECT_EQ(terms->bodyLabel()->text(), Localisation::Translate("GDPR/Text/TCDescriptionAll"));

    // Scrolling to the bottom first, and checking it, makes the last position check meaningful:
    // without it the view would be at the top already. Position 1 is the top and 0 the bottom.
    scroll->SetVerticalNormalizedPosition(0.f);
    Frame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-4);
    terms->SetPrivacyPolicy();
    Frame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-4);
    EXPECT_EQ(terms->titleLabel()->text(), Localisation::Translate("GDPR/Text/PPHeader"));
}
