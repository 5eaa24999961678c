/*
 * Works the debug settings menu and the UI event tracker through their widgets, by pressing,
 * typing and selecting, and checks the rows, colours, log lines and calls that follow. The menu
 * tests fill the channel list, then instantiate the menu template and run a frame before they
 * touch it. The tracker tests build a small canvas and gather the reported texts; an object has to
 * be selected and the tracker updated before its events are followed. Debug functions are plain
 * functions, so their results go through static variables.
 */
#include "diagnostics/tests/DiagnosticsTestKit.h"

#include "diagnostics/DebugSettings.h"
#include "diagnostics/DebugTemplates.h"
#include "diagnostics/DebugUIEventTracker.h"
#include "foundation/M.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace Zel::Debugging::Testing
{
namespace
{

using namespace Platform;

// Channel colours come from float arithmetic in steps of 0.2, so an exact comparison could fail on
// rounding.
bool Near(Color a, Color b)
{
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
           std::abs(a.a - b.a) < 1e-5f;
}

int s_Calls = 0;
std::string s_LastText;
// Joins the text before the number, so a call with "y" and 3 leaves "y3" and shows that both
// arguments arrived in their places.
void Record(int n, std::string text)
{
    ++s_Calls;
    s_LastText = text + std::to_string(n);
}
void Fail(int)
{
    throw std::runtime_error("no board");
}
// The values start at 1 so that a position in the dropdown differs from the value of the member
// found there.
enum class Spaced
{
    A = 1,
    B = 2
};
Spaced s_Spaced = Spaced::A;
void Pick(Spaced s)
{
    s_Spaced = s;
}

class DebugMenuTest : public DiagnosticsTest
{
  protected:
    void SetUp() override
    {
        DiagnosticsTest::SetUp();
        // The menu's template has to be registered before OpenMenu can instantiate it.
        Sudoku::Diagnostics::RegisterDebugTemplates(*m_Engine);
        s_Calls = 0;
    }

    // Replaces the whole channel list, including what Init put there, so the rows depend on the
    // argument alone. The frame lets the new object start up before its parts are used. The menu
    // belongs to its game object, and the pointer must not be used once that is destroyed.
    DebugSettings* OpenMenu(const std::string& channels)
    {
        DebugSystemCore::GetDebugChannels() = ChannelsWithPrefixes(channels);
        GameObject* menu = m_Engine->Instantiate(DebugSystemCore::kSettingsTemplate);
        Frame();
        return menu->GetComponent<DebugSettings>();
    }

    // Reads the names in child order, which is the order of the rows on screen.
    std::vector<std::string> Rows(DebugSettings& menu)
    {
        std::vector<std::string> rows;
        GameObject* parent = menu.parts().debugChannelsParent;
        for (size_t i = 0; i < parent->childCount(); ++i)
            rows.push_back(parent->GetChild(i)->name());
        return rows;
    }
};

TEST(DebugMenuText, FunctionLabelsAndSessionNames)
{
    DebugFunction f;
    f.name = "Spawn";
    f.parameters = {{"count", ParameterKind::Int, "int", {}, {}},
                    {"label", ParameterKind::String, "string", {}, {}}};
    EXPECT_EQ(DebugSettings::FunctionLabel(f), "Spawn( (int) count, (string) label)");
    f.parameters.clear();
    EXPECT_EQ(DebugSettings::FunctionLabel(f), "Spawn()");
    // The date is turned round to day/month/year and the random part after the underscore is left
    // out. A name that does not have this form is shown unchanged.
    EXPECT_EQ(DebugSettings::SessionOption("2026-12-18-01-49-28_0123456789abcdef"), "18/12/2026 (01:49:28)");
    EXPECT_EQ(DebugSettings::SessionOption("old-backup"), "old-backup");
}

// The bright component is 0.8 less 0.2 for each dot, green for on and red for off: "b.c.d" has two
// dots and gives 0.4. Four dots reach 0, and a fifth must stay there instead of going negative.
TEST_F(DebugMenuTest, ChannelColoursDarkenWithDepth)
{
    M::EnableChannel("a", true);
    M::EnableChannel("b", false);
    EXPECT_TRUE(Near(DebugSettings::ChannelColour("a"), Color(0, 0.8f, 0, 1)));
    EXPECT_TRUE(Near(DebugSettings::ChannelColour("b.c.d"), Color(0.4f, 0, 0, 1)));
    EXPECT_TRUE(Near(DebugSettings::ChannelColour("a.b.c.d.e"), Color(0, 0, 0, 1)));
    EXPECT_TRUE(Near(DebugSettings::ChannelColour("a.b.c.d.e.f"), Color(0, 0, 0, 1)));
}

TEST_F(DebugMenuTest, ExpandingInsertsDirectChildrenBelowAndCollapsingRemovesTheirRowsToo)
{
    // The missing parents "a" and "a.x" are added to the list by ChannelsWithPrefixes. Rows are
    // sorted by name, not kept in the order given here.
    DebugSettings* menu = OpenMenu("b,a.z,a.x.q,a.y");
    EXPECT_EQ(Rows(*menu), (std::vector<std::string>{"Channel a", "Channel b"}));
    menu->ToggleExpanded("a");
    EXPECT_EQ(Rows(*menu), (std::vector<std::string>{"Channel a", "Channel a.x", "Channel a.y", "Channel a.z",
                                                     "Channel b"}));
    menu->ToggleExpanded("a.x");
    EXPECT_EQ(Rows(*menu)[2], "Channel a.x.q");
    // "a.x" is still expanded at this point, so collapsing "a" has to take the grandchild "a.x.q"
    // away too.
    menu->ToggleExpanded("a");
    EXPECT_EQ(Rows(*menu), (std::vector<std::string>{"Channel a", "Channel b"}));
    EXPECT_EQ(menu->shownChannels(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DebugMenuTest, ToggleAllFlipsEveryShownChannel)
{
    DebugSettings* menu = OpenMenu("a,a.b,c");
    menu->ToggleExpanded("a");
    for (const char* c : {"a", "a.b", "c"})
        M::EnableChannel(c, true);
    menu->ToggleAll();
    for (const char* c : {"a", "a.b", "c"})
        EXPECT_FALSE(M::ChannelIsEnabled(c, false)) << c;
    // One dot gives 0.8 - 0.2 = 0.6, and red shows the channel is off. The pressed colour is
    // checked as well, since a button keeps a separate colour for each of its states.
    EXPECT_TRUE(Near(menu->channelButton("a.b")->colors().normalColor, Color(0.6f, 0, 0, 1)));
    EXPECT_TRUE(Near(menu->channelButton("c")->colors().pressedColor, Color(0.8f, 0, 0, 1)));
    menu->ToggleAll();
    for (const char* c : {"a", "a.b", "c"})
        EXPECT_TRUE(M::ChannelIsEnabled(c, false)) << c;
    // A row's tap switches its channel and recolours its children.
    menu->channelButton("a")->Press();
    EXPECT_FALSE(M::ChannelIsEnabled("a", false));
    // "a.b" was on after the second ToggleAll and was not tapped itself, so its red comes from the
    // parent being switched off.
    EXPECT_TRUE(Near(menu->channelButton("a.b")->colors().normalColor, Color(0.6f, 0, 0, 1)));
}

TEST_F(DebugMenuTest, AFunctionIsCalledWithTheValuesTypedAndLogged)
{
    DebugFunctionRegistry::Register("MenuTest", "Record", "Records a call", {{"n"}, {"text", "x"}}, &Record);
    DebugFunctionRegistry::Register("MenuTest", "Fail", "Throws", {{"n", "1"}}, &Fail);
    Core().FindDebugFunctions("MenuTest");
    DebugSettings* menu = OpenMenu("a");
    const std::vector<DebugFunction> functions = Core().GetDebugFunctions();
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_TRUE(menu->parts().debugFunctionsPanel->activeSelf());

    // The functions come back in the order they were registered, so index 0 is Record and index 1
    // is Fail.
    menu->ShowFunctionPopup(DebugSettings::FunctionLabel(functions[0]), functions[0]);
    ASSERT_EQ(menu->parameterInputs().size(), 2u);
    Frame();
    EXPECT_EQ(menu->parts().debugFunctionDescription->text(), "Records a call");
    // The first parameter has no default, so its empty field keeps the button disabled. The
    // button's state is refreshed by a frame, not by SetText.
    EXPECT_FALSE(menu->parts().executeDebugFunctionButton->interactable());
    InputField* n = menu->parameterInputs()[0]->inputField();
    n->SetText("nope");
    Frame();
    EXPECT_FALSE(menu->parts().executeDebugFunctionButton->interactable());
    // The number is well formed but above 2147483647, the largest 32-bit int, so it must give no
    // value instead of wrapping round.
    n->SetText("3000000000");
    EXPECT_FALSE(menu->parameterInputs()[0]->GetValue().has_value());
    n->SetText("3");
    menu->parameterInputs()[1]->inputField()->SetText("y");
    Frame();
    EXPECT_TRUE(menu->parts().executeDebugFunctionButton->interactable());
    menu->OnExecuteDebugFunction();
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(s_LastText, "y3");
    EXPECT_TRUE(m_Log.Contains("[DebugSettings] Invoking debug function 'Record' with parameters: 3, y"));
    EXPECT_FALSE(menu->parts().debugFunctionPopup->activeSelf());

    menu->ShowFunctionPopup(DebugSettings::FunctionLabel(functions[1]), functions[1]);
    menu->parameterInputs()[0]->inputField()->SetText("2");
    // Fail throws, and the exception must not leave the menu. The popup stays open with its input,
    // whereas a successful call closes it.
    menu->OnExecuteDebugFunction();
    EXPECT_TRUE(menu->parts().debugFunctionPopup->activeSelf());
    EXPECT_EQ(menu->parameterInputs().size(), 1u);
}

TEST_F(DebugMenuTest, AnEnumChoiceIsTheMemberAtThatPosition)
{
    // The members are registered with B first, but the dropdown lists them by value, so A is at
    // position 0.
    DebugFunctionRegistry::RegisterEnum<Spaced>("Tests.Spaced", {{"B", 2}, {"A", 1}});
    DebugFunctionRegistry::Register("MenuEnum", "Pick", "", {{"s"}}, &Pick);
    Core().FindDebugFunctions("MenuEnum");
    DebugSettings* menu = OpenMenu("a");
    const DebugFunction f = Core().GetDebugFunctions().at(0);
    EXPECT_EQ(DebugSettings::FunctionLabel(f), "Pick( (Tests.Spaced) s)");
    menu->ShowFunctionPopup("Pick", f);
    Dropdown* dropdown = menu->parameterInputs()[0]->dropdown();
    ASSERT_TRUE(dropdown->gameObject()->activeSelf());
    EXPECT_EQ(dropdown->options()[0].text, "A");
    // Position 1 is B, whose value is 2. Casting the position straight to the enum would give A
    // instead.
    dropdown->SetValue(1);
    menu->OnExecuteDebugFunction();
    EXPECT_EQ(s_Spaced, Spaced::B);
}

TEST_F(DebugMenuTest, TheReportNeedsARecipientTicked)
{
    DebugSettings* menu = OpenMenu("a");
    menu->OpenReport();
    menu->parts().addRecipientField->SetText("not an address");
    EXPECT_FALSE(menu->parts().addRecipientButton->interactable());
    menu->parts().addRecipientField->SetText("qa@landora.example");
    EXPECT_TRUE(menu->parts().addRecipientButton->interactable());
    menu->AddRecipientPressed();
    EXPECT_EQ(menu->recipientRows(), (std::vector<std::string>{"qa@landora.example"}));
    EXPECT_EQ(menu->parts().addRecipientField->text(), "");

    // No recipient is ticked yet, so this attempt has to leave the form open; adding an address
    // does not tick it.
    menu->SendReport();
    Frame();
    ASSERT_TRUE(menu->parts().reportForm->activeSelf());
    EXPECT_TRUE(m_Log.Contains("[DebugSettings] Time since startup: "));
    menu->recipientToggle("qa@landora.example")->SetIsOn(true);
    menu->parts().reportText->SetText("It broke.");
    GameObject* root = menu->gameObject();
    // The reference turns false once the object is destroyed, which a raw pointer cannot show. It
    // is taken before sending because a successful report closes the whole menu.
    Ref<GameObject> alive(root);
    menu->SendReport();
    Frame();
    EXPECT_FALSE(alive);
    EXPECT_TRUE(m_Log.Contains("Bug report saved as 'BugReport_"));
}

// ---- UI event tracking -------------------------------------------------------------------

class TrackerTest : public DiagnosticsTest
{
  protected:
    void SetUp() override
    {
        DiagnosticsTest::SetUp();
        canvas = CreateCanvas("Canvas");
        panel = CreateUIObject("Panel", canvas, UIPlacement{});
        tracker.Subscribe([this](const std::string& text) { lines.push_back(text); });
    }
    // The tracker notices a new selection in Update, so setting it alone would not attach any
    // listener.
    void Select(GameObject* g)
    {
        EventSystem::Ensure().SetSelectedGameObject(g);
        tracker.Update();
    }

    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    DebugUIEventTracker tracker;
    std::vector<std::string> lines;
};

TEST_F(TrackerTest, ButtonsAreNamedByTheirOnlyLabel)
{
    GameObject* play = CreateUIObject("Button", panel, UIPlacement{});
    auto* button = play->AddComponent<Button>();
    AddLabel(CreateUIObject("Label", play, UIPlacement{}), "Play", 40, Color::white());
    GameObject* two = CreateUIObject("TwoChildren", panel, UIPlacement{});
    auto* other = two->AddComponent<Button>();
    // With two labels there is no single text to use, so the report falls back to the object's
    // name.
    AddLabel(CreateUIObject("A", two, UIPlacement{}), "a", 40, Color::white());
    AddLabel(CreateUIObject("B", two, UIPlacement{}), "b", 40, Color::white());

    Select(play);
    button->Press();
    Select(two);
    // The selection has moved on, so this press must add no line; the listener count of 0 below
    // confirms that the tracker let go of the button.
    button->Press(); // no longer followed
    other->Press();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Button 'Play' was pressed.\nCanvas -> Panel -> Button",
                         "Button 'TwoChildren' was pressed.\nCanvas -> Panel -> TwoChildren"}));
    EXPECT_EQ(button->onClick().listenerCount(), 0u);
    EXPECT_EQ(other->onClick().listenerCount(), 1u);
    Select(nullptr);
    EXPECT_EQ(other->onClick().listenerCount(), 0u);
    EXPECT_FALSE(tracker.subscribed());
}

TEST_F(TrackerTest, TogglesAndDropdowns)
{
    GameObject* sound = CreateUIObject("Sound", panel, UIPlacement{});
    auto* toggle = sound->AddComponent<Toggle>();
    AddLabel(CreateUIObject("Label", sound, UIPlacement{}), "Music", 40, Color::white());
    Select(sound);
    toggle->SetIsOn(!toggle->isOn());
    toggle->SetIsOn(!toggle->isOn());
    ASSERT_EQ(lines.size(), 2u);
    // After two flips the toggle is back in its first state, so the first line describes the
    // opposite of what isOn answers now.
    EXPECT_EQ(lines[0].substr(0, lines[0].find('\n')),
              std::string("Toggle 'Music' was ") + (toggle->isOn() ? "unchecked" : "checked"));
    EXPECT_NE(lines[1].find("\nCanvas -> Panel -> Sound"), std::string::npos);

    lines.clear();
    GameObject* level = CreateUIObject("Level", panel, UIPlacement{});
    level->AddComponent<Image>();
    auto* dropdown = level->AddComponent<Dropdown>();
    dropdown->AddOptions(std::vector<std::string>{"Easy", "Hard"});
    // The value changes without an event, so the line expected below comes from selecting the
    // dropdown, not from the change.
    dropdown->SetValueWithoutNotify(1);
    Select(level);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Dropdown 'Level' was set to 'Hard'\nCanvas -> Panel -> Level"}));
    dropdown->Show();
    ASSERT_NE(dropdown->list(), nullptr);
    auto* item = dropdown->list()->GetComponentInChildren<Button>();
    ASSERT_NE(item, nullptr);
    // The entries of an open list are buttons too. Selecting and pressing one must not be reported
    // as a button press, so the count stays at 1.
    Select(item->gameObject());
    item->Press();
    EXPECT_EQ(lines.size(), 1u);
}

} // namespace
} // namespace Zel::Debugging::Testing
