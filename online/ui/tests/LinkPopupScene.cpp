/*
 * Builds a scene in which the link prompt opens by itself and its answer can be read from a label.
 * RegisterLinkPopupScene registers the templates, then the scene that uses them; the builder
 * places the label and a hidden popup and hands both to a component. On Start that component sets
 * the two answers and the message, and only then shows the prompt. The popup's template has to be
 * known before the scene is built, as the popup is made from it by name.
 */
#include "online/ui/tests/LinkPopupScene.h"

#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "online/ui/FacebookLinkPopup.h"
#include "platform/ui/Text.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/widgets/WidgetTemplates.h"

namespace Sudoku::Tests
{

using namespace Platform;

namespace
{

// Shows the prompt on its first frame; the answer goes to the label.
class ShowLinkPrompt final : public Component
{
  public:
    Ref<FacebookLinkPopup> popup;
    Ref<Text> answer;
    void Start() override
    {
        if (!popup)
            return;
        // The answers keep their own reference to the label and check it when used, so they do not
        // depend on this component.
        Ref<Text> label = answer;
        popup->ConfirmAction = [label]
        {
            if (label)
                label->SetText("confirmed");
        };
        popup->DeclineAction = [label]
        {
            if (label)
                label->SetText("declined");
        };
        popup->SetMessage(SudokuUtils::GetLocalization("Facebook/Text/FacebookDevice"));
        popup->Show({});
    }
};

void BuildLinkPopupScene(GameObject& root)
{
    Kit::Node scene = Kit::Node::Screen(root);
    auto* show = root.AddComponent<ShowLinkPrompt>();
    show->answer = scene.Child("Answer")
                       .Place(Kit::Place::Top, {600, 100}, {0, -40})
                       .Literal("none", Theme::Type::Body)
                       .label();
    if (GameObject* g = Engine::Current().Instantiate(FacebookLinkPopup::kTemplate, &root))
    {
        g->SetName(FacebookLinkPopup::kTemplate);
        Kit::Node(g).Fill();
        // Stays hidden until Start has given it its answers and message.
        g->SetActive(false);
        show->popup = g->GetComponent<FacebookLinkPopup>();
    }
}

} // namespace

void RegisterLinkPopupScene(Engine& engine)
{
    Zel::Debugging::M::Init("");
    Kit::RegisterKitTemplates(engine);
    RegisterWidgetTemplates(engine);
    FacebookLinkPopup::Register(engine);
    Kit::RegisterTemplate(engine, {"LinkPopupScene", Kit::TemplateKind::Screen}, BuildLinkPopupScene);
    Kit::RegisterTemplateScene(engine, 0, "LinkPopupScene");
}

} // namespace Sudoku::Tests
