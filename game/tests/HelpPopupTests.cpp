// The help popups: the strategy popup's two contents, its guarded confirm
// and its bad arguments; the confirm popup's guarded show; the validate
// popup.

#include "game/school/HelpPopups.h"
#include "game/school/School.h"
#include "game/school/SchoolTemplates.h"
#include "game/tests/GameTestKit.h"
#include "platform/motion/Tween.h"
#include "platform/services/Localisation.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/widgets/TaveloBtn.h"
#include "shell/widgets/WidgetTemplates.h"

using namespace Platform;

namespace Sudoku::Tests
{
namespace
{
// Stands in for the game behind the help popups. The constructor makes it the global instance the
// popups call, and the destructor takes it out again so that no later test reaches a dead object.
// The calls are kept as words in the order they came.
class RecordingOps : public IHelpOperations
{
  public:
    RecordingOps() { SetInstance(this); }
    ~RecordingOps() override { SetInstance(nullptr); }
    std::vector<std::string> calls;
    // The word tells whether the caller asked for the popup as well, so a test can check the
    // argument and not just the call.
    void PerformHintHelp(bool showPopup) override { calls.push_back(showPopup ? "help popup" : "help"); }
    bool ReloadLastValidGrid() override
    {
        calls.push_back("reload");
        return true;
    }
};

// Builds the school and an in-game area on one canvas, so that a popup's button can lead to a real
// school page. The member ops is constructed before the constructor's body runs, so the help
// operations are in place before a popup exists.
class HelpPopupTest : public GameTest
{
  protected:
    HelpPopupTest()
    {
        // The templates are registered before BuildSchool and Make, which create objects from
        // them.
        Kit::RegisterKitTemplates(engine);
        RegisterWidgetTemplates(engine);
        SchoolTemplates::Register(engine);
        EventSystem::Ensure();
        canvas = CreateCanvas("MainCanvas");
        gameArea = CreateUIObject("Game", canvas);
        SchoolTemplates::BuildSchool(canvas, gameArea);
    }
    // Creates a popup in its hidden state and lets one frame pass, so that the test's own Show is
    // what opens it. The name has to be a registered template.
    template <class T> T* Make(const char* name)
    {
        GameObject* g = engine.Instantiate(name, canvas);
        g->SetActive(false);
        Frames(1);
        return g->GetComponent<T>();
    }
    static TaveloBtn* Button(BasePopup* popup, const char* name)
    {
        return popup->gameObject()->Find(std::string("Panel/Buttons/") + name)->GetComponent<TaveloBtn>();
    }
    // Searches the parent's children from the front and gives the position, or -1 if the object
    // isn't among them. The object must have a parent.
    static int SiblingIndex(GameObject* g)
    {
        GameObject* parent = g->parent();
        for (size_t i = 0; i < parent->childCount(); ++i)
            if (parent->GetChild(i) == g)
                return static_cast<int>(i);
        return -1;
    }
    // Fires the button's click signal directly, past pointer and hit testing. A click that is
    // ignored was therefore turned down by the popup itself.
    void Click(BasePopup* popup, const char* name) { Button(popup, name)->button()->onClick().Invoke(); }

    RecordingOps ops;
    GameObject* canvas = nullptr;
    GameObject* gameArea = nullptr;
};

TEST_F(HelpPopupTest, WrongDigitsOfferTheLastValidGridWithARedYesFirst)
{
    auto* popup = Make<HelpStrategyNamePopup>(HelpStrategyNamePopup::kTemplate);
    // The first integer picks the content: -1 brings up the wrong-digits text, while 10 in the
    // next test names a strategy.
    popup->Show({std::any(-1), std::any(3)});
    EXPECT_TRUE(popup->IsActive());
    EXPECT_TRUE(popup->gameObject()->Find("Panel/Content/WrongDigits")->activeSelf());
    EXPECT_FALSE(popup->gameObject()->Find("Panel/Content/Strategy")->activeSelf());
    TaveloBtn* yes = Button(popup, "Confirm");
    EXPECT_EQ(yes->chosenColor(), TaveloBtn::ETaveloBtn::RED);
    EXPECT_EQ(Button(popup, "Cancel")->chosenColor(), TaveloBtn::ETaveloBtn::BLACK);
    // For wrong digits the confirm button comes first in the row. For a strategy, the next test
    // expects it last, at childCount - 1, so Show has to reorder the buttons for its content.
    EXPECT_EQ(SiblingIndex(yes->gameObject()), 0);
    EXPECT_EQ(yes->text()->text(), Localisation::Translate("Popups/Button/Yes"));

    Frames(60); // 1.0 s: the entry still runs, the tap is ignored
    Click(popup, "Confirm");
    EXPECT_TRUE(ops.calls.empty());
    EXPECT_TRUE(popup->IsActive());
    // 80 frames are about 1.33 s, by which time the entry is over and the same click counts.
    Frames(20);
    Click(popup, "Confirm");
    // A single "reload" also shows that the ignored click was dropped and not saved up for later.
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"reload"}));
    EXPECT_FALSE(popup->IsActive());
    EXPECT_TRUE(log.Contains("Incorrect numbers, revert puzzle to last correct state"));
}

TEST_F(HelpPopupTest, AStrategyIsNamedAndLearnMoreOpensItsPageInTheGame)
{
    auto* popup = Make<HelpStrategyNamePopup>(HelpStrategyNamePopup::kTemplate);
    // Strategy 10 is the X-Wing. The same translated title is expected in the popup and later on
    // the school page, so both must find the strategy by the same number.
    popup->Show({std::any(10), std::any(0)});
    EXPECT_TRUE(popup->gameObject()->Find("Panel/Content/Strategy")->activeSelf());
    EXPECT_FALSE(popup->gameObject()->Find("Panel/Content/WrongDigits")->activeSelf());
    EXPECT_EQ(popup->gameObject()->Find("Panel/Content/Strategy/Name")->GetComponent<Text>()->text(),
              Localisation::Translate("SchoolHelp/Title/XWing"));
    TaveloBtn* more = Button(popup, "Confirm");
    EXPECT_EQ(more->chosenColor(), TaveloBtn::ETaveloBtn::YELLOW);
    EXPECT_EQ(SiblingIndex(more->gameObject()),
              static_cast<int>(more->gameObject()->parent()->childCount()) - 1);
    // The confirm click is guarded here too, so the test waits past the entry before it clicks.
    Frames(80);
    Click(popup, "Confirm");
    EXPECT_FALSE(popup->IsActive());
    auto* area = gameArea->GetComponentInChildren<InGameSchool>(true);
    ASSERT_TRUE(area->shown());
    EXPECT_TRUE(log.Contains("show school for strategy: 10"));
    EXPECT_EQ(area->PageParent()->Find("SchoolPage/Header/Title")->GetComponent<Text>()->text(),
              Localisation::Translate("SchoolHelp/Title/XWing"));
}

TEST_F(HelpPopupTest, ArgumentsThatAreNotTwoIntegersAreLoggedAndThePopupDismissed)
{
    auto* popup = Make<HelpStrategyNamePopup>(HelpStrategyNamePopup::kTemplate);
    // The four cases are no arguments, one too few, a string and a float. A std::any keeps the
    // exact type it was given, so 1.5f is not taken as an integer even though C++ would convert it
    // elsewhere.
    for (auto args : {std::vector<std::any>{}, std::vector<std::any>{std::any(1)},
                      std::vector<std::any>{std::any(std::string("x")), std::any(0)},
                      std::vector<std::any>{std::any(1.5f), std::any(2)}})
    {
        popup->Show(args);
        EXPECT_FALSE(popup->IsActive());
    }
    EXPECT_TRUE(log.Contains("the strategy popup needs two integers"));

    // Nothing found: the empty name.
    popup->Show({std::any(-2), std::any(0)});
    // With -2 both arguments are integers, so the check passes. The popup stays open and leaves
    // the name empty.
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->gameObject()->Find("Panel/Content/Strategy/Name")->GetComponent<Text>()->text(), "");
}

TEST_F(HelpPopupTest, TheConfirmPopupIgnoresAShowDuringItsEntryAndConfirmAsksForHelp)
{
    auto* popup = Make<HelpHintConfirmPopup>(HelpHintConfirmPopup::kTemplate);
    popup->Show({std::any(1)});
    // 30 frames are 0.5 s, still inside the entry. The second Show is dropped whole: the arguments
    // kept are those of the first.
    Frames(30);
    EXPECT_TRUE(popup->animating());
    popup->Show({std::any(2)});
    EXPECT_EQ(std::any_cast<int>(popup->args().at(0)), 1);
    // 65 frames in total, about 1.08 s, see the entry finished.
    Frames(35);
    EXPECT_FALSE(popup->animating());
    Click(popup, "Confirm");
    EXPECT_FALSE(popup->IsActive());
    // Confirm asks for the help together with its popup, which is PerformHintHelp(true).
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"help popup"}));
}

TEST_F(HelpPopupTest, TheValidatePopupReloadsTheLastValidGrid)
{
    auto* popup = Make<ValidateConfirmPopup>(ValidateConfirmPopup::kTemplate);
    popup->Show({});
    // No frames pass between Show and the click: unlike the strategy popup, this one takes a
    // confirm at once.
    Click(popup, "Confirm");
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"reload"}));
    EXPECT_FALSE(popup->IsActive());
    // With no help operations registered, confirm must log and return and not call through a null
    // instance.
    IHelpOperations::SetInstance(nullptr);
    popup->Show({});
    Click(popup, "Confirm");
    EXPECT_TRUE(log.Contains("no game to perform the help on"));
}

} // namespace
} // namespace Sudoku::Tests
