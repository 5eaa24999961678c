/*
 * Builds bare UI trees in code and registers them with the engine by template name, so a popup
 * made from a template has the child objects and wired parts it works on. Small node, label and
 * button builders feed TestPopupBase, which makes the panel, texts and buttons the popups share;
 * where a popup needs more, its registration lambda adds those parts and hands them over through
 * the popup's setters. MakeTestPopupController registers the templates first and only then creates
 * the controller and tells it to use them.
 */
#pragma once
// Bare consent-popup templates for the logic tests: the object paths and
// parts of the real ones without their art, so the tests do not depend on
// the look.

#include "shell/consent/GDPRPopupController.h"
#include "shell/consent/Keypad.h"
#include "shell/consent/Popups.h"

#include "platform/core/Engine.h"
#include "platform/services/Localisation.h"
#include "platform/ui/UI.h"

namespace Sudoku::Testing
{

using namespace Platform;
using namespace Zel::GDPR;

// Relies on CreateUIObject giving the object a RectTransform, since the cast result is used
// directly. The label and button builders pass no size, so their objects are 200 by 100.
inline GameObject* TestNode(const std::string& name, GameObject* parent, Vec2 size = {200, 100})
{
    GameObject* g = CreateUIObject(name, parent);
    dynamic_cast<RectTransform*>(g->transform())->SetSizeDelta(size);
    return g;
}

// The text sits on an object of its own, so a button's caption is a child of the button and not a
// second component on it.
inline Text* TestLabel(const std::string& name, GameObject* parent, const std::string& text = "")
{
    Text* t = TestNode(name, parent)->AddComponent<Text>();
    t->SetText(text);
    return t;
}

// An empty label falls back to the object's name: TestButton("Confirm", buttons) reads "Confirm",
// while the keypad passes "?" and gets just that.
inline Button* TestButton(const std::string& name, GameObject* parent, const std::string& label = "")
{
    GameObject* g = TestNode(name, parent);
    g->AddComponent<Image>();
    Button* b = g->AddComponent<Button>();
    TestLabel("Label", g, label.empty() ? name : label);
    return b;
}

// Panel/Title, Panel/Body, Panel/Buttons/Confirm and Cancel.
template <class T> T* TestPopupBase(GameObject& root, bool cancel = true)
{
    // The root arrives already made, so its transform is swapped before a child is attached; the
    // panel then has a RectTransform as its parent.
    dynamic_cast<RectTransform*>(root.ReplaceTransform<RectTransform>())->Stretch();
    GameObject* panel = TestNode("Panel", &root, {800, 1000});
    // typeid(T).name() differs between compilers, so the title tells popup types apart but is no
    // fixed text to compare with.
    Text* title = TestLabel("Title", panel, std::string(typeid(T).name()) + " title");
    Text* body = TestLabel("Body", panel, "template body");
    GameObject* buttons = TestNode("Buttons", panel);
    Button* confirm = TestButton("Confirm", buttons);
    // Without cancel there is no Cancel object at all, and the popup gets a null second button
    // rather than a hidden one.
    Button* cancelButton = cancel ? TestButton("Cancel", buttons) : nullptr;
    // The component is added before the setters run, so whatever the popup does while being added
    // happens without its labels, buttons and panel.
    T* popup = root.AddComponent<T>();
    popup->SetLabels(title, body);
    popup->SetButtons(confirm, cancelButton);
    popup->SetPopupTransform(panel->transform());
    return popup;
}

// The lambdas capture nothing, so they stay valid for as long as the engine keeps them. The names
// must match the ones the controller asks for.
inline void RegisterTestConsentTemplates(Engine& engine)
{
    engine.RegisterTemplate("ConsentPopup", [](GameObject& r) { TestPopupBase<ConsentPopup>(r); });
    engine.RegisterTemplate("DeclinedConsentPopup",
                            [](GameObject& r) { TestPopupBase<DeclinedConsentPopup>(r); });
    engine.RegisterTemplate("ParentalConsentPopup",
                            [](GameObject& r) { TestPopupBase<ParentalConsentPopup>(r); });
    engine.RegisterTemplate("GenericGDPRPopup",
                            [](GameObject& r) { TestPopupBase<GenericGDPRPopup>(r, false); });
    engine.RegisterTemplate("PrivacyPolicyPopup",
                            [](GameObject& r)
                            {
                                auto* p = TestPopupBase<PrivacyPolicyPopup>(r);
                                // The links go into a group of their own under the panel, beside
                                // Buttons, so the paths of Confirm and Cancel stay as in the other
                                // popups.
                                GameObject* links = TestNode("Links", r.FindChild("Panel"));
                                p->SetLinkButtons(TestButton("PrivacyPolicy", links),
                                                  TestButton("PersonalDataStatement", links));
                            });
    engine.RegisterTemplate("TermsAndConditionsPopup",
                            [](GameObject& r)
                            {
                                auto* p = TestPopupBase<TermsAndConditionsPopup>(r);
                                GameObject* scroll = TestNode("Scroll", r.FindChild("Panel"), {700, 400});
                                auto* sr = scroll->AddComponent<ScrollRect>();
                                GameObject* content = TestNode("Content", scroll, {700, 2000});
                                auto* crt = dynamic_cast<RectTransform*>(content->transform());
                                // Anchored along the parent's top edge with the pivot at its own
                                // top, the content grows downwards. Its width now follows the
                                // parent, so the size delta's x has to go from 700 to 0; the
                                // height of 2000 in a view of 400 leaves 1600 to scroll.
                                crt->SetAnchors({0, 1}, {1, 1});
                                crt->SetPivot({0.5f, 1});
                                crt->SetSizeDelta({0, 2000});
                                sr->SetContent(crt);
                                sr->SetHorizontal(false);
                                // The body lives in the scrolled content.
                                GameObject* body = r.Find("Panel/Body");
                                // The lookup by path has to come before this move, since
                                // Panel/Body no longer exists after it. The popup keeps its body
                                // label all the same, because TestPopupBase handed over the
                                // component and not the path.
                                body->SetParent(content, false);
                                p->SetScrollRect(sr);
                            });
    engine.RegisterTemplate("ParentNeededPopup",
                            [](GameObject& r)
                            {
                                auto* p = TestPopupBase<ParentNeededPopup>(r, false);
                                GameObject* panel = r.FindChild("Panel");
                                Text* challenge = TestLabel("Challenge", panel);
                                GameObject* options = TestNode("Options", panel);
                                Button* a = TestButton("OptionA", options);
                                Button* b = TestButton("OptionB", options);
                                // The captions are found through the buttons, so the popup can
                                // write the two answers without knowing the child name "Label".
                                // The argument true lets the search include inactive objects.
                                p->SetQuestionParts(challenge, a->GetComponentInChildren<Text>(true),
                                                    b->GetComponentInChildren<Text>(true), options);
                            });
    engine.RegisterTemplate("AgeGatePopup",
                            [](GameObject& r)
                            {
                                auto* p = TestPopupBase<AgeGatePopup>(r);
                                GameObject* pad = TestNode("Keypad", r.FindChild("Panel"), {600, 800});
                                GameObject* input = TestNode("Input", pad);
                                Text* placeholder = TestLabel("Placeholder", input, "Age");
                                Text* text = TestLabel("Text", input);
                                GameObject* keys = TestNode("Keys", pad, {600, 700});
                                auto* grid = keys->AddComponent<GridLayoutGroup>();
                                grid->SetSpacing({10, 10});
                                // Twelve children in key order. Key10 is a plain node without a
                                // Button, so it still takes a grid cell and keys 11 and 12 keep
                                // their places.
                                for (int i = 1; i <= 12; ++i)
                                {
                                    if (i == 10)
                                        TestNode("Key10", keys); // the empty cell
                                    else
                                        TestButton("Key" + std::to_string(i), keys, "?");
                                }
                                auto* keypad = pad->AddComponent<Keypad>();
                                keypad->SetParts(placeholder, text, grid);
                                p->SetKeypad(keypad);
                            });
}

// A consent-popup controller on a root object with the test templates.
inline GDPRPopupController* MakeTestPopupController(Engine& engine)
{
    RegisterTestConsentTemplates(engine);
    GameObject* root = GameObject::Create(GDPRPopupController::kObjectName);
    // The transform is replaced before the controller is added, so the controller finds a
    // RectTransform on its object from the start.
    root->ReplaceTransform<RectTransform>();
    auto* controller = root->AddComponent<GDPRPopupController>();
    controller->UseStandardTemplates();
    return controller;
}

} // namespace Sudoku::Testing
