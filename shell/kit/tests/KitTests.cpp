// The screen-building kit: placement, labels bound to terms, the themed
// button, missing art, template registration.
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Localisation.h"
#include "platform/ui/UI.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Platform;
using namespace Sudoku;
using Kit::Node;

namespace
{
// Builds small node trees under a parent of known size and checks the resulting rectangles, label
// texts, colours and tap targets. The fixture gives each of its tests a fresh engine and log
// capture, while the language, the assets root and the template list live outside it, so whatever
// changes them has to put them back. Label tests follow a term from the localisation to the text
// shown, including what happens when the label is switched off and on.
class KitTest : public ::testing::Test
{
  protected:
    KitTest()
    {
        // The members are built before this body runs, so the engine already exists when the
        // parent is created.
        Localisation::SetCurrentLanguage("en-GB", false);
        // A parent 1000 x 2000 with its lower-left corner at the origin.
        parent = CreateUIObject("Parent");
        RectTransform* rt = RectOf(parent);
        // With the pivot in the lower-left corner, the anchored position is that corner, and the
        // expected rectangles below can be read as distances from 0, 0.
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({1000, 2000});
        rt->SetAnchoredPosition({0, 0});
    }
    // Tests here switch to German and Spanish, and the setting would otherwise carry over into the
    // next suite.
    ~KitTest() override { Localisation::SetCurrentLanguage("en-GB", false); }

    Rect WorldRect(const Node& n) { return n.rect()->GetWorldRect(); }

    // Declared before the engine, so it is built first and destroyed last and is there for the
    // engine's whole life.
    LogCapture log;
    Engine engine;
    GameObject* parent = nullptr;
};

void ExpectRect(Rect r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}
} // namespace

TEST_F(KitTest, PlaceAnchorsAtThePointAndOffsetsFromIt)
{
    struct Case
    {
        Kit::Place at;
        Vec2 offset;
        float x, y; // expected lower-left corner of a 100 x 50 rect
    };
    // The child's own matching point lands on the parent's, and y grows upwards. For Top with
    // offset -20, x is 500 - 50 = 450 and y is 2000 - 50 - 20 = 1930.
    const Case cases[] = {
        {Kit::Place::Centre, {0, 0}, 450, 975},     {Kit::Place::Top, {0, -20}, 450, 1930},
        {Kit::Place::Bottom, {0, 30}, 450, 30},     {Kit::Place::Left, {10, 0}, 10, 975},
        {Kit::Place::Right, {-10, 0}, 890, 975},    {Kit::Place::TopLeft, {10, -20}, 10, 1930},
        {Kit::Place::TopRight, {0, 0}, 900, 1950},  {Kit::Place::BottomLeft, {0, 0}, 0, 0},
        {Kit::Place::BottomRight, {-5, 5}, 895, 5},
    };
    for (const Case& c : cases)
    {
        // The children all stay under the parent with the same name, so each is checked through
        // its own node and not looked up by name.
        Node n = Node(parent).Child("N");
        n.Place(c.at, {100, 50}, c.offset);
        SCOPED_TRACE(static_cast<int>(c.at));
        ExpectRect(WorldRect(n), c.x, c.y, 100, 50);
    }
}

TEST_F(KitTest, FillAndStripFollowTheParentsEdges)
{
    Node p(parent);
    // The insets run left, bottom, right, top: the width is 1000 - 10 - 30 = 960 and the height
    // 2000 - 20 - 40 = 1940.
    ExpectRect(WorldRect(p.Child("A").Fill(10, 20, 30, 40)), 10, 20, 960, 1940);
    // A single value insets all four sides, so each dimension loses 100.
    ExpectRect(WorldRect(p.Child("B").Fill(50)), 50, 50, 900, 1900);
    ExpectRect(WorldRect(p.Child("Top").Strip(Kit::Edge::Top, 200)), 0, 1800, 1000, 200);
    ExpectRect(WorldRect(p.Child("Bottom").Strip(Kit::Edge::Bottom, 200, 10)), 0, 10, 1000, 200);
    ExpectRect(WorldRect(p.Child("Left").Strip(Kit::Edge::Left, 80)), 0, 0, 80, 2000);
    // The last argument moves the strip inwards from its edge: 1000 - 20 - 80 = 900. The Bottom
    // strip above rises to y = 10 in the same way.
    ExpectRect(WorldRect(p.Child("Right").Strip(Kit::Edge::Right, 80, 20)), 900, 0, 80, 2000);
}

TEST_F(KitTest, ATermLabelShowsTheCurrentLanguageAndFollowsLanguageChanged)
{
    auto* bus = GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>();
    bus->Init();
    Node title = Node(parent).Child("Title").Term("Kit/Button/Play", Theme::Type::Heading);
    ASSERT_NE(title.label(), nullptr);
    EXPECT_EQ(title.label()->text(), "Play");
    EXPECT_EQ(title.label()->fontSize(), Theme::Type::Heading.size);

    ASSERT_TRUE(Localisation::SetCurrentLanguage("de", false));
    EXPECT_EQ(title.label()->text(), "Play"); // not re-read until told
    bus->SendEvent(EventNames::LanguageChanged);
    EXPECT_EQ(title.label()->text(), "Spielen");

    // A disabled label does not listen; it catches up when shown again.
    title.Active(false);
    Localisation::SetCurrentLanguage("es", false);
    bus->SendEvent(EventNames::LanguageChanged);
    EXPECT_EQ(title.label()->text(), "Spielen");
    title.Active(true);
    EXPECT_EQ(title.label()->text(), "Jugar");

    title.object()->transform(); // still alive
    // The label has been disabled and enabled once by now, so the zero count below also shows that
    // this cycle left no second registration. A listener that survived would be called on a
    // destroyed object.
    engine.DestroyImmediate(title.object());
    bus->SendEvent(EventNames::LanguageChanged); // no listener left behind
    EXPECT_EQ(bus->ListenerCount(EventNames::LanguageChanged), 0u);
}

TEST_F(KitTest, ATermWithArgumentsFillsThemInAndALiteralStaysAsWritten)
{
    Node count = Node(parent).Child("Count").Term("Kit/Text/Tapped");
    // The label shows the filled-in text at once, with no LanguageChanged event needed.
    count.Get<Kit::LocalisedText>()->SetArguments({"3"});
    EXPECT_EQ(count.label()->text(), "Tapped 3 times");

    Node name = Node(parent).Child("Name").Literal("Grace", Theme::Type::Body);
    EXPECT_EQ(name.label()->text(), "Grace");
    // With no LocalisedText on the node, a language change has nothing that could overwrite the
    // name.
    EXPECT_EQ(name.Get<Kit::LocalisedText>(), nullptr);
}

TEST_F(KitTest, ALabelWhoseTermWasClearedKeepsTheTextCodeSetWhenShownAgain)
{
    // A popup clears the term of a template's button label and sets its own text.
    Node button = Node(parent).Child("Button").Term("Kit/Text/Tapped");
    // A label with a term reads it again each time it is enabled, which would replace "Retry" with
    // the term's text. Clearing the term first is what lets the text set by code survive the off
    // and on below.
    button.Get<Kit::LocalisedText>()->SetTerm("");
    button.label()->SetText("Retry");
    button.object()->SetActive(false);
    button.object()->SetActive(true);
    EXPECT_EQ(button.label()->text(), "Retry");

    // Here the node had a term before it got its literal, so Literal has to stop the earlier term
    // from coming back when the label is shown again.
    Node name = Node(parent).Child("Name").Term("Kit/Text/Tapped").Literal("Grace", Theme::Type::Body);
    name.object()->SetActive(false);
    name.object()->SetActive(true);
    EXPECT_EQ(name.label()->text(), "Grace");
}

TEST_F(KitTest, ALabelOnAnImageGoesOnAChildCoveringIt)
{
    Node card =
        Node(parent).Child("Card").Place(Kit::Place::Centre, {400, 200}).Block(Theme::Palette::Surface);
    card.Term("Kit/Text/Card");
    EXPECT_EQ(card.Get<Text>(), nullptr);
    // The child is found by the fixed name "Label", which the colour button uses for its text too.
    Node label = card.Find("Label");
    ASSERT_TRUE(label.valid());
    ExpectRect(WorldRect(label), WorldRect(card).x, WorldRect(card).y, 400, 200);
    // Wrapping keeps a long translation within the card's width.
    EXPECT_EQ(label.label()->horizontalOverflow(), Text::HorizontalWrapMode::Wrap);
}

TEST_F(KitTest, TheColourButtonCallsItsHandlerAndColoursItsLabelPerVariant)
{
    struct Case
    {
        Theme::ButtonColour colour;
        Color label;
    };
    // The yellow variant's grey is written out and not taken from the theme, so a change to the
    // theme's constant fails here.
    const Case cases[] = {{Theme::ButtonColour::Black, Color::white()},
                          {Theme::ButtonColour::Red, Color::white()},
                          {Theme::ButtonColour::Yellow, Color(0.17f, 0.17f, 0.17f, 1)},
                          {Theme::ButtonColour::Blue, Color::white()}};
    for (const Case& c : cases)
    {
        int clicks = 0;
        Node b = Node(parent).Child("B").Place(Kit::Place::Centre, Theme::Size::Button);
        // The handler holds a reference to this pass's counter, and the button is destroyed before
        // the counter goes out of scope.
        b.ColourButton(c.colour, "Kit/Button/Play", [&] { ++clicks; });
        Text* label = b.Find("Label").label();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "Play");
        EXPECT_EQ(label->color(), c.label);
        b.Get<Button>()->Press();
        EXPECT_EQ(clicks, 1);

        // Disabling has to do two things: recolour the label, and make Press do nothing, so the
        // count stays at 1.
        b.Interactable(false);
        EXPECT_EQ(label->color(), Theme::Buttons::DisabledLabel);
        b.Get<Button>()->Press();
        EXPECT_EQ(clicks, 1);
        b.Interactable(true);
        // The variant's own colour has to come back, not one common to all buttons: yellow returns
        // to dark grey, the others to white.
        EXPECT_EQ(label->color(), c.label);
        engine.DestroyImmediate(b.object());
    }
}

// Whichever order a node is made an icon and a button, the icon takes its
// taps; an icon or label inside a bigger button leaves the taps to it.
TEST_F(KitTest, AnIconButtonTakesTapsWhileDecorativeIconsAndLabelsLetThemThrough)
{
    struct Case
    {
        const char* name;
        // Takes the placed node and returns the one to examine. Its tap target is compared with
        // buttonHit, and that of a child named "Child", if there is one, with childHit.
        std::function<Node(Node)> build;
        bool buttonHit;
        bool childHit;
    };
    const Case cases[] = {
        {"icon then tap", [](Node n) { return n.Icon("Close").OnTap({}); }, true, false},
        {"tap then icon", [](Node n) { return n.OnTap({}).Icon("Close"); }, true, false},
        {"label then tap", [](Node n) { return n.Literal("x").OnTap({}); }, true, false},
        {"icon inside a button",
         [](Node n)
         {
             n.Block(Theme::Palette::Surface).OnTap({});
             n.Child("Child").Fill(10).Icon("Close");
             return n;
         },
         true, false},
        {"label inside a button",
         [](Node n)
         {
             // No Block comes first here, so OnTap itself has to give the node a Graphic that can
             // catch taps; the ASSERT below fails if it does not.
             n.OnTap({});
             n.Child("Child").Fill().Term("Kit/Button/Play");
             return n;
         },
         true, false},
        {"icon alone", [](Node n) { return n.Icon("Close"); }, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Node b = c.build(Node(parent).Child("B").Place(Kit::Place::Centre, Theme::Size::IconButton));
        auto* graphic = b.Get<Graphic>();
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->raycastTarget(), c.buttonHit);
        // Just the two "inside a button" cases make this child; for the others childHit is not
        // looked at.
        if (Node child = b.Find("Child"); child.valid())
        {
            EXPECT_EQ(child.Get<Graphic>()->raycastTarget(), c.childHit);
        }
        engine.DestroyImmediate(b.object());
    }
}

TEST_F(KitTest, MissingArtIsAWarningAndTheButtonKeepsItsColour)
{
    Node icon = Node(parent).Child("Icon").Sprite("UI/Icons/NoSuchIcon");
    ASSERT_NE(icon.image(), nullptr);
    EXPECT_EQ(icon.image()->sprite(), nullptr);
    EXPECT_TRUE(log.Contains("UI/Icons/NoSuchIcon"));

    // With a root that does not exist no button art can be found, so the button has to fall back
    // to its variant's fill colour.
    Sprites::SetAssetsRoot("/nonexistent-assets");
    Node b = Node(parent).Child("B").ColourButton(Theme::ButtonColour::Blue, "Kit/Button/Play");
    EXPECT_EQ(b.image()->color(), Theme::Buttons::Blue.fill);
    // The root is shared with later tests, so it must not stay on the nonexistent folder.
    Sprites::SetAssetsRoot({});
}

TEST_F(KitTest, RegisteringATemplateTwiceKeepsOneCatalogueEntryAndTheLaterBuilder)
{
    // The list is shared by the whole process, and entries left by other tests would upset the
    // count of one below.
    Kit::ClearRegisteredTemplates();
    Kit::RegisterTemplate(engine, {"Row", Kit::TemplateKind::Row, {800, 200}},
                          [](GameObject& root) { Node(&root).Child("Old"); });
    // Same name, different width and builder: the size of 900 shows that the catalogue entry was
    // replaced, and the child "New" that the builder was too.
    Kit::RegisterTemplate(engine, {"Row", Kit::TemplateKind::Row, {900, 200}},
                          [](GameObject& root) { Node(&root).Child("New"); });
    ASSERT_EQ(Kit::RegisteredTemplates().size(), 1u);
    EXPECT_EQ(Kit::RegisteredTemplates()[0].size.x, 900);
    GameObject* row = engine.Instantiate("Row", parent);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->transform()->Find("New"), nullptr);
    EXPECT_EQ(row->transform()->Find("Old"), nullptr);
    // Leaves no test template behind for whatever runs next.
    Kit::ClearRegisteredTemplates();
}

TEST(Theme, EveryFaceHasAFontAndButtonArtIsNamedByColourAndState)
{
    // Needs no engine or fixture. It checks only that a font is returned, so it passes with the
    // preferred faces or with the fallback.
    EXPECT_NE(Theme::FontOf(Theme::Face::Rounded), nullptr);
    EXPECT_NE(Theme::FontOf(Theme::Face::Reading), nullptr);
    EXPECT_EQ(Theme::ButtonSprite(Theme::ButtonColour::Yellow, Theme::ButtonState::Pressed),
              "UI/Buttons/Yellow/Pressed");
    EXPECT_EQ(Theme::ButtonSprite(Theme::ButtonColour::Black, Theme::ButtonState::Off),
              "UI/Buttons/Black/Off");
}
