/*
 * Builds the object trees of the consent popups in code and registers each builder under its
 * popup's name. The builders work in the same order: a full-size root with a centred panel, then
 * the texts and buttons, and last the popup component on the root, which is handed pointers to the
 * parts just made. Layout is by fixed heights, so the sizes of a panel's parts have to add up to
 * no more than its own height. A separate function makes the canvas that carries the popup
 * controller and its blocker.
 */
#include "shell/consent/ConsentTemplates.h"

#include "platform/ui/UI.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/consent/Keypad.h"
#include "shell/consent/Popups.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

namespace Zel::GDPR
{

using namespace Platform;
namespace Kit = ::Sudoku::Kit;
namespace Theme = ::Sudoku::Theme;

namespace
{

constexpr float kPanelWidth = 940;
// The width left between the panel's side paddings; titles, bodies and button rows share it so
// that their edges line up.
constexpr float kInnerWidth = kPanelWidth - 2 * Theme::Space::CardPadding;
// Two of these side by side take 760 of the inner width, so CardPadding can be 90 at most before
// the pair overlaps.
constexpr Vec2 kWideButton = {380, 140};

// Kept as a pair because the popup component goes on the root, while SetPopupTransform is given
// the panel.
struct Frame
{
    Kit::Node root;
    Kit::Node panel;
};

// The popup's root fills its canvas; the panel is centred.
Frame PopupFrame(GameObject& root, float height)
{
    Kit::Node r = Kit::Node::Of(root);
    r.Fill();
    Kit::Node panel = r.Child("Panel");
    panel.Place(Kit::Place::Centre, {kPanelWidth, height}).PopupFrame();
    return {r, panel};
}

// Negative offsets go down from the panel's top edge. Best fit keeps a long translation inside the
// fixed 110 high box.
Text* Title(Kit::Node& panel, const char* term)
{
    Kit::Node t = panel.Child("Title");
    t.Place(Kit::Place::Top, {kInnerWidth, 110}, {0, -Theme::Space::CardPadding})
        .Term(term, Theme::Type::Heading)
        .BestFit();
    return t.label();
}

// top is measured from the panel's top edge. The default of 180 clears the title as long as
// CardPadding plus its height of 110 stays below that.
Text* Body(Kit::Node& panel, const char* term, float height, float top = 180)
{
    Kit::Node b = panel.Child("Body");
    b.Place(Kit::Place::Top, {kInnerWidth, height}, {0, -top}).Term(term, Theme::Type::Body).Wrap();
    return b.label();
}

// The bottom row: confirm on the right (or alone in the middle), cancel on
// the left.
struct Buttons
{
    Button* confirm = nullptr;
    Button* cancel = nullptr;
};
// A null cancelTerm means a single button: confirm moves to the middle and the returned cancel is
// null, which callers pass on to SetButtons as it is.
Buttons ButtonRow(Kit::Node& panel, const char* confirmTerm, const char* cancelTerm)
{
    Kit::Node row = panel.Child("Buttons");
    row.Place(Kit::Place::Bottom, {kInnerWidth, kWideButton.y}, {0, Theme::Space::CardPadding});
    Buttons out;
    // Puts each button's outer edge on the row's edge: the centre lies half a button, 190, inside
    // half the inner width. Cancel uses the same distance with the sign turned.
    const float x = cancelTerm ? (kInnerWidth - kWideButton.x) / 2 : 0;
    Kit::Node confirm = row.Child("Confirm");
    confirm.Place(Kit::Place::Centre, kWideButton, {x, 0})
        .ColourButton(Theme::ButtonColour::Red, confirmTerm);
    if (Kit::Node label = confirm.Find("Label"); label.valid())
        label.BestFit();
    out.confirm = confirm.Get<Button>();
    if (cancelTerm)
    {
        Kit::Node cancel = row.Child("Cancel");
        cancel.Place(Kit::Place::Centre, kWideButton, {-x, 0})
            .ColourButton(Theme::ButtonColour::Black, cancelTerm);
        if (Kit::Node label = cancel.Find("Label"); label.valid())
            label.BestFit();
        out.cancel = cancel.Get<Button>();
    }
    return out;
}

// Shared by the popups that have just a title, a body and one or two buttons. The height has to
// hold 180 above the body, the body, the 140 button row and CardPadding: the consent popup uses
// 180 + 400 + 140 = 720 of 820, which leaves 100 for the padding and the gap. T has to offer
// SetLabels, SetButtons and SetPopupTransform.
template <class T>
T* Simple(GameObject& root, float height, const char* title, const char* body, float bodyHeight,
          const char* confirm, const char* cancel)
{
    Frame f = PopupFrame(root, height);
    Text* t = Title(f.panel, title);
    Text* b = Body(f.panel, body, bodyHeight);
    Buttons buttons = ButtonRow(f.panel, confirm, cancel);
    T* popup = root.AddComponent<T>();
    popup->SetLabels(t, b);
    popup->SetButtons(buttons.confirm, buttons.cancel);
    popup->SetPopupTransform(f.panel.object()->transform());
    return popup;
}

void BuildConsentPopup(GameObject& root)
{
    Simple<ConsentPopup>(root, 820, "GDPR/Text/ConsentTitle", "GDPR/Text/ConsentBody", 400,
                         "GDPR/Button/Review", "GDPR/Button/NotNow");
}

void BuildDeclinedConsentPopup(GameObject& root)
{
    Simple<DeclinedConsentPopup>(root, 900, "GDPR/Text/DeclinedTitle", "GDPR/Text/DeclinedBody", 480,
                                 "GDPR/Button/PlayOffline", "GDPR/Button/GoBack");
}

void BuildParentalConsentPopup(GameObject& root)
{
    Simple<ParentalConsentPopup>(root, 820, "GDPR/Text/ParentalTitle", "GDPR/Text/ParentalBody", 400,
                                 "GDPR/Button/IAmParent", "GDPR/Button/Cancel");
}

void BuildGenericGDPRPopup(GameObject& root)
{
    // The null cancel term leaves this popup with one centred button.
    Simple<GenericGDPRPopup>(root, 760, "GDPR/Text/GenericTitle", "GDPR/Text/GenericBody", 340,
                             "GDPR/Button/OK", nullptr);
}

void BuildPrivacyPolicyPopup(GameObject& root)
{
    Frame f = PopupFrame(root, 1380);
    Text* t = Title(f.panel, "GDPR/Text/PrivacyTitle");
    Text* b = Body(f.panel, "GDPR/Text/PrivacyBody", 720);
    Kit::Node links = f.panel.Child("Links");
    // Stacked on top of the button row: the offset from the bottom is the padding, the row's
    // height and a gap. Title space, body, links and buttons take 180 + 720 + 130 + 140 = 1170 of
    // 1380, so 210 remain for the padding and the gaps.
    links.Place(Kit::Place::Bottom, {kInnerWidth, 130},
                {0, Theme::Space::CardPadding + kWideButton.y + Theme::Space::L});
    // The same edge alignment as in ButtonRow, so the links stand exactly above the two buttons.
    const float lx = (kInnerWidth - kWideButton.x) / 2;
    Kit::Node policy = links.Child("PrivacyPolicy");
    policy.Place(Kit::Place::Centre, {kWideButton.x, 120}, {-lx, 0})
        .ColourButton(Theme::ButtonColour::Blue, "GDPR/Button/PrivacyPolicy");
    Kit::Node statement = links.Child("PersonalDataStatement");
    statement.Place(Kit::Place::Centre, {kWideButton.x, 120}, {lx, 0})
        .ColourButton(Theme::ButtonColour::Blue, "GDPR/Button/PersonalData");
    for (Kit::Node* n : {&policy, &statement})
        if (Kit::Node label = n->Find("Label"); label.valid())
            label.BestFit();
    Buttons buttons = ButtonRow(f.panel, "GDPR/Button/Accept", "GDPR/Button/Decline");
    auto* popup = root.AddComponent<PrivacyPolicyPopup>();
    popup->SetLabels(t, b);
    popup->SetButtons(buttons.confirm, buttons.cancel);
    // Handed over apart from confirm and cancel, as these two open reading matter and do not
    // answer the popup.
    popup->SetLinkButtons(policy.Get<Button>(), statement.Get<Button>());
    popup->SetPopupTransform(f.panel.object()->transform());
}

void BuildTermsAndConditionsPopup(GameObject& root)
{
    constexpr float kHeight = 1500;
    Frame f = PopupFrame(root, kHeight);
    Text* t = Title(f.panel, "GDPR/Text/TCHeader");
    // A scroll view over the long text: viewport (clipping), content that
    // grows with its text.
    const float viewHeight = kHeight - 180 - Theme::Space::CardPadding - kWideButton.y - Theme::Space::L;
    Kit::Node scroll = f.panel.Child("Scroll");
    // Starts where a plain body would, and its height is what remains down to one gap above the
    // button row, so the text cannot run under the button.
    scroll.Place(Kit::Place::Top, {kInnerWidth, viewHeight}, {0, -180});
    auto* sr = scroll.GetOrAdd<ScrollRect>();
    sr->SetHorizontal(false);
    // Clamped stops the text at its first and last line instead of letting it be pulled past them.
    sr->SetMovementType(ScrollRect::MovementType::Clamped);
    Kit::Node viewport = scroll.Child("Viewport");
    viewport.Fill();
    viewport.GetOrAdd<RectMask2D>();
    Kit::Node content = viewport.Child("Content");
    // Anchored along the viewport's top edge with the pivot at the top, so added height extends
    // downwards and the first line stays in place.
    content.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1});
    // With stretched anchors a width of 0 means exactly the viewport's width. The height is just a
    // starting value, which the fitter replaces.
    content.rect()->SetSizeDelta({0, viewHeight});
    content.rect()->SetAnchoredPosition({0, 0});
    // The column gives the text its width, the wrapped text then reports the height it needs, and
    // the fitter sets the content to that height. Without this chain the scroll range would not
    // follow the length of the text.
    auto* column = content.GetOrAdd<VerticalLayoutGroup>();
    column->SetChildControlWidth(true);
    column->SetChildControlHeight(true);
    // Keeps the text at its own height when it is shorter than the content.
    column->SetChildForceExpandHeight(false);
    auto* fitter = content.GetOrAdd<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Kit::Node body = content.Child("Body");
    body.Term(TermsAndConditionsPopup::kTermsBody, Theme::Type::Body, TextAnchor::UpperLeft).Wrap();
    sr->SetViewport(viewport.rect());
    sr->SetContent(content.rect());
    Buttons buttons = ButtonRow(f.panel, "GDPR/Button/Continue", nullptr);
    auto* popup = root.AddComponent<TermsAndConditionsPopup>();
    popup->SetLabels(t, body.label());
    popup->SetButtons(buttons.confirm, buttons.cancel);
    popup->SetScrollRect(sr);
    popup->SetPopupTransform(f.panel.object()->transform());
}

void BuildParentNeededPopup(GameObject& root)
{
    Frame f = PopupFrame(root, 900);
    Text* t = Title(f.panel, "GDPR/Text/ParentNeededTitle");
    Text* b = Body(f.panel, "GDPR/Text/ParentNeededBody", 120);
    Kit::Node challenge = f.panel.Child("Challenge");
    // The short body ends at 180 + 120 = 300, so the sum begins 30 below it.
    challenge.Place(Kit::Place::Top, {kInnerWidth, 150}, {0, -330})
        .Literal("120 - 85 = ?", Theme::Type::Title);
    SetPlainText(challenge.label(), "120 - 85 = ?");
    // The option buttons sit in a row; the question moves one of them first.
    Kit::Node options = f.panel.Child("Options");
    options.Place(Kit::Place::Bottom, {kInnerWidth, kWideButton.y}, {0, Theme::Space::CardPadding})
        .Row(Theme::Space::L);
    auto* row = options.Get<HorizontalLayoutGroup>();
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    // Makes one answer button. Both start out showing 35, the result of 120 - 85, so the built
    // tree does not tell right from wrong; the labels go to SetQuestionParts, through which they
    // can be given other numbers.
    auto option = [&](const char* name)
    {
        Kit::Node n = options.Child(name);
        n.Size({360, kWideButton.y}).ColourButton(Theme::ButtonColour::Blue, "");
        if (Kit::Node label = n.Find("Label"); label.valid())
        {
            label.Literal("35", Theme::Type::Button);
            label.label()->SetColor(Theme::Buttons::Blue.label);
            SetPlainText(label.label(), "35");
        }
        // Tells the row the same size as the rectangle has, so the layout group has a preferred
        // size to work with and does not depend on the caption's width.
        auto* element = n.GetOrAdd<LayoutElement>();
        element->SetPreferredWidth(360);
        element->SetPreferredHeight(kWideButton.y);
        return n;
    };
    Kit::Node a = option("OptionA");
    Kit::Node c = option("OptionB");
    auto* popup = root.AddComponent<ParentNeededPopup>();
    popup->SetLabels(t, b);
    // There is no confirm or cancel here: the answer buttons stand in the place of the usual row.
    popup->SetButtons(nullptr, nullptr);
    popup->SetQuestionParts(challenge.label(), a.Find("Label").label(), c.Find("Label").label(),
                            options.object());
    popup->SetPopupTransform(f.panel.object()->transform());
}

void BuildAgeGatePopup(GameObject& root)
{
    Frame f = PopupFrame(root, 1500);
    Text* t = Title(f.panel, "GDPR/Text/AgeGateTitle");
    Text* b = Body(f.panel, "GDPR/Text/AgeGateBody", 100);
    Kit::Node pad = f.panel.Child("Keypad");
    // Runs from 300 to 1300 of the 1500 high panel. The remaining 200 hold the 140 button row, so
    // CardPadding can be 60 at most before the two meet.
    pad.Place(Kit::Place::Top, {640, 1000}, {0, -300});
    Kit::Node input = pad.Child("Input");
    input.Place(Kit::Place::Top, {640, 130}).Card();
    Kit::Node placeholder = input.Child("Placeholder");
    // The placeholder and the typed text fill the same rectangle, so they would overlap if both
    // showed text; the keypad is given both labels.
    placeholder.Fill()
        .Term("GDPR/Text/AgePlaceholder", Theme::Type::Heading)
        .Colour(Theme::Palette::MutedText);
    Kit::Node text = input.Child("Text");
    text.Fill().Literal("", Theme::Type::Heading);
    SetPlainText(text.label(), "");
    Kit::Node keys = pad.Child("Keys");
    // With the 130 high input at the top, 840 at the bottom leaves a gap of 30 in the pad's 1000.
    keys.Place(Kit::Place::Bottom, {640, 840});
    auto* grid = keys.GetOrAdd<GridLayoutGroup>();
    grid->SetSpacing({Theme::Space::S, Theme::Space::S});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    // Twelve cells in three columns make four rows, the last being cells 10, 11 and 12.
    grid->SetConstraintCount(3);
    for (int i = 1; i <= 12; ++i)
    {
        Kit::Node key = keys.Child("Key" + std::to_string(i));
        // The node has already been created at this point and holds the bottom left place in the
        // grid; without it keys 11 and 12 would each move one column to the left.
        if (i == 10)
            continue; // the empty cell
        if (i == 12)
        {
            key.ColourButton(Theme::ButtonColour::Black, "");
            // This key shows an icon, so its caption is switched off but stays in the tree.
            if (Kit::Node label = key.Find("Label"); label.valid())
                label.object()->SetActive(false);
            key.Child("Icon").Fill(Theme::Space::L).Icon("Back");
        }
        else
        {
            key.ColourButton(Theme::ButtonColour::Yellow, "");
            if (Kit::Node label = key.Find("Label"); label.valid())
            {
                label.Literal("", Theme::Type::Heading);
                label.label()->SetColor(Theme::Buttons::Yellow.label);
                SetPlainText(label.label(), "");
            }
        }
    }
    auto* keypad = pad.GetOrAdd<Keypad>();
    // Wired before the popup gets the keypad, so the popup receives it with its labels and grid in
    // place.
    keypad->SetParts(placeholder.label(), text.label(), grid);
    Buttons buttons = ButtonRow(f.panel, "GDPR/Button/Continue", nullptr);
    auto* popup = root.AddComponent<AgeGatePopup>();
    popup->SetLabels(t, b);
    popup->SetButtons(buttons.confirm, buttons.cancel);
    popup->SetKeypad(keypad);
    popup->SetPopupTransform(f.panel.object()->transform());
}

} // namespace

// The name in each entry has to match the one a popup is asked for by. Two entries also carry
// named states, each a function run on a built popup; the size of 1080 by 1920 is written out
// there because the state list comes after it.
void RegisterConsentTemplates(Engine& engine)
{
    using Kit::TemplateKind;
    Kit::RegisterTemplate(engine, {"AgeGatePopup", TemplateKind::Popup}, BuildAgeGatePopup);
    Kit::RegisterTemplate(engine, {"ConsentPopup", TemplateKind::Popup}, BuildConsentPopup);
    Kit::RegisterTemplate(engine, {"DeclinedConsentPopup", TemplateKind::Popup}, BuildDeclinedConsentPopup);
    Kit::RegisterTemplate(engine, {"GenericGDPRPopup", TemplateKind::Popup}, BuildGenericGDPRPopup);
    Kit::RegisterTemplate(engine,
                          {"ParentNeededPopup",
                           TemplateKind::Popup,
                           {1080, 1920},
                           {{"question",
                             [](GameObject& popup)
                             {
                                 // Relies on the builder having put the component on the popup's
                                 // root; the result is used without a test.
                                 auto* p = popup.GetComponent<ParentNeededPopup>();
                                 // Seeded before the question is drawn, so this state shows the
                                 // same question each time.
                                 p->RandomSource().Seed(7);
                                 p->SetupQuestion();
                             }}}},
                          BuildParentNeededPopup);
    Kit::RegisterTemplate(engine, {"ParentalConsentPopup", TemplateKind::Popup}, BuildParentalConsentPopup);
    Kit::RegisterTemplate(engine, {"PrivacyPolicyPopup", TemplateKind::Popup}, BuildPrivacyPolicyPopup);
    // The terms state has nothing to do because the builder already fills in the terms text; the
    // privacy state switches the same popup over.
    Kit::RegisterTemplate(engine,
                          {"TermsAndConditionsPopup",
                           TemplateKind::Popup,
                           {1080, 1920},
                           {{"terms", [](GameObject&) {}},
                            {"privacy", [](GameObject& popup)
                             { popup.GetComponent<TermsAndConditionsPopup>()->SetPrivacyPolicy(); }}}},
                          BuildTermsAndConditionsPopup);
}

GDPRPopupController* BuildConsentPopupController()
{
    GameObject* root = CreateCanvas(GDPRPopupController::kObjectName, kConsentCanvasSortingOrder);
    Kit::Node blocker = Kit::Node::Of(*root).Child("Blocker");
    blocker.Fill().Block(Theme::Palette::Scrim);
    // Starts switched off so that it does not cover the screen; the controller receives the object
    // below and can switch it on.
    blocker.object()->SetActive(false);
    auto* controller = root->AddComponent<GDPRPopupController>();
    controller->UseStandardTemplates();
    controller->SetBlocker(blocker.object());
    // The component belongs to the canvas object made above, so the pointer is good only while
    // that object lives and is not for the caller to delete.
    return controller;
}

} // namespace Zel::GDPR
