/*
 * Opens message boxes from engine templates, reports their button clicks and destroys them on
 * closing. A toolkit click passes from MessageBoxButton to the listener added in
 * MessageBox::Start, then to OnButtonClick, which tells subscribers before Show(false) hands the
 * box to the controller for destruction. The controller's list of open boxes holds Refs, pruned
 * before each read, because a box can also be destroyed from elsewhere. The second half describes
 * the box kinds and registers a template for each, built by the installed builder or by the plain
 * one here.
 */
#include "foundation/MessageBox.h"

#include "foundation/UILabels.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/services/Format.h"
#include "platform/services/Localisation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

using namespace Platform;
namespace Labels = Zel::UI::Labels;

namespace Zel::UI
{

// ---- MessageBoxButton ---------------------------------------------------------

MessageBoxButton::MessageBoxButton()
{
    // Relays the toolkit's click as the button's own event, so that a listener learns which button
    // was pressed.
    onClick().AddListener([this] { m_OnClick.Invoke(this); });
}

// ---- MessageBox ---------------------------------------------------------------

void MessageBox::Start()
{
    // Emptied first so that the list holds just the buttons found now. Once it is filled,
    // GetButtonByName searches it instead of the children, so a button added after Start is not
    // found.
    m_Buttons.clear();
    for (MessageBoxButton* b : gameObject()->GetComponentsInChildren<MessageBoxButton>(true))
    {
        m_Buttons.emplace_back(b);
        // The listener holds a Ref rather than a bare pointer, so a click that arrives after the
        // box is gone does nothing.
        Ref<MessageBox> self(this);
        b->OnClick().AddListener(
            [self](MessageBoxButton* clicked)
            {
                if (MessageBox* box = self.get())
                    box->OnButtonClick(clicked);
            });
    }
    m_ButtonsCollected = true;
}

void MessageBox::OnButtonClick(MessageBoxButton* button)
{
    // Subscribers may destroy the box or the button while they run. The name is therefore copied
    // beforehand, and both Refs are tested again before the box is closed.
    Ref<MessageBoxButton> clicked(button);
    const std::string name = button->GetButtonName();
    Log::Info(Strings::Format("[MessageBox] Button {0} was clicked", name));
    Ref<MessageBox> self(this);
    if (m_OnButtonClicked.listenerCount() > 0)
        m_OnButtonClicked.Invoke(this, name);
    if (self && clicked && clicked->ClosesMessageBox())
        Show(false);
}

void MessageBox::Show(bool show)
{
    // A box already on its way out ignores further calls, so a subscriber that closes it itself
    // does not cause a second destruction when OnButtonClick then calls Show(false).
    if (IsDestroyRequested() || gameObject()->IsDestroyRequested())
        return;
    gameObject()->SetActive(show);
    if (show)
        return;
    // Going through the controller also takes the box off the open list; without a controller the
    // object is destroyed directly.
    if (MessageBoxController* controller = MessageBoxController::Instance())
        controller->DestroyMessageBox(this);
    else
        Platform::Destroy(gameObject());
}

void MessageBox::SetLabels(Graphic* text, Graphic* title)
{
    m_Text = Ref<Graphic>(text);
    m_Title = Ref<Graphic>(title);
}

void MessageBox::SetText(const std::string& text)
{
    Labels::SetText(m_Text.get(), text);
}

void MessageBox::SetTitle(const std::string& title)
{
    Labels::SetText(m_Title.get(), title);
}

MessageBoxButton* MessageBox::GetButtonByName(std::string_view buttonName) const
{
    if (m_ButtonsCollected)
    {
        // A button destroyed since Start leaves an empty Ref in the list, which is skipped.
        for (auto& b : m_Buttons)
            if (b && b->GetButtonName() == buttonName)
                return b.get();
        return nullptr;
    }
    // Not started yet: look among the children directly.
    for (MessageBoxButton* b : gameObject()->GetComponentsInChildren<MessageBoxButton>(true))
        if (b->GetButtonName() == buttonName)
            return b;
    return nullptr;
}

GameObject* MessageBox::Popup() const
{
    return gameObject()->FindChild("Popup");
}

// ---- MessageBoxController -------------------------------------------------------

void MessageBoxController::Awake()
{
    RegisterMessageBoxTemplates(false);
}

MessageBox* MessageBoxController::ShowMessageBox(const std::string& name, const std::string& text,
                                                 const std::string& title, bool playAnimation)
{
    // The name must be in this controller's own list and also registered with the engine. Adding a
    // new kind of box therefore needs both SetTemplates and a registered template.
    auto it = std::find(m_MessageBoxes.begin(), m_MessageBoxes.end(), name);
    if (it == m_MessageBoxes.end() || !Engine::Current().HasTemplate(name))
        return nullptr;

    GameObject* object = Engine::Current().Instantiate(name, gameObject());
    if (!object)
        return nullptr;
    MessageBox* mb = object->GetComponent<MessageBox>();
    if (!mb)
    {
        Log::Error("[MessageBox] The template '" + name + "' has no message box on its root");
        // The instance was already created under the controller, so it is removed at once rather
        // than left behind without a MessageBox to close it.
        Engine::Current().DestroyImmediate(object);
        return nullptr;
    }
    // Every box's object gets this same name, whichever template it came from; GetName() still
    // tells the kind.
    object->SetName("MessageBox");
    mb->SetText(text);
    mb->SetTitle(title);
    mb->Show(true);
    // A box without a "Popup" child is still shown, only without the intro.
    if (playAnimation && mb->Popup())
        PlayMessageBoxIntro(mb);
    // Appending keeps the list oldest first, which is why GetActiveMessageBox takes the last
    // entry.
    m_ActiveMessageBoxes.emplace_back(mb);
    return mb;
}

void MessageBoxController::Prune()
{
    // Also drops boxes whose destruction is requested but not yet carried out, so a closing box is
    // never reported as open.
    std::erase_if(m_ActiveMessageBoxes,
                  [](const Ref<MessageBox>& r) { return !r || r->IsDestroyRequested(); });
}

MessageBox* MessageBoxController::GetActiveMessageBox()
{
    Prune();
    return m_ActiveMessageBoxes.empty() ? nullptr : m_ActiveMessageBoxes.back().get();
}

std::vector<MessageBox*> MessageBoxController::OpenMessageBoxes()
{
    Prune();
    std::vector<MessageBox*> out;
    for (auto& r : m_ActiveMessageBoxes)
        out.push_back(r.get());
    return out;
}

void MessageBoxController::DestroyMessageBox(MessageBox* mb)
{
    if (!mb)
        return;
    // Taken off the list before the object is destroyed, so the next box down becomes the active
    // one at once. A box that is not in the list is still destroyed.
    std::erase_if(m_ActiveMessageBoxes, [mb](const Ref<MessageBox>& r) { return r.raw() == mb; });
    if (!mb->gameObject()->IsDestroyRequested())
        Platform::Destroy(mb->gameObject());
}

void MessageBoxController::PlayMessageBoxIntro(MessageBox* messageBox)
{
    // Replaying the intro first stops the earlier tween, or two tweens would set the popup's scale
    // in turn.
    if (std::optional<int> running = messageBox->TweenId())
        Tween::Cancel(*running);
    GameObject* popup = messageBox->Popup();
    if (!popup)
        return;
    // Set at once, so the popup does not appear at full size before the tween's first update.
    popup->transform()->SetLocalScale({0, 0, 0});
    // The popup can be destroyed while the tween runs, so both callbacks look it up through this
    // Ref. The ease-out-back curve overshoots, taking the scale briefly above 1, and the
    // completion callback sets it to exactly 1.
    Ref<GameObject> target(popup);
    TweenHandle h = Tween::Value(messageBox->gameObject(), 0.f, 1.f, kIntroSeconds)
                        .SetEase(Ease::OutBack)
                        .SetOnUpdate(
                            [target](float v)
                            {
                                if (GameObject* p = target.get())
                                    p->transform()->SetLocalScale({v, v, v});
                            })
                        .SetOnComplete(
                            [target]
                            {
                                if (GameObject* p = target.get())
                                    p->transform()->SetLocalScale({1, 1, 1});
                            });
    messageBox->SetTweenId(h.id());
}

// ---- templates ----------------------------------------------------------------

namespace
{

RectTransform* Place(GameObject* g, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size)
{
    return Platform::Place(g, {anchorMin, anchorMax, {0.5f, 0.5f}, position, size});
}

Graphic* Label(GameObject* parent, const std::string& name, Vec2 position, Vec2 size, int fontSize, bool bold,
               Color color)
{
    GameObject* g = CreateUIObject(name, parent);
    Place(g, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return Labels::Add(g, fontSize, bold, color);
}

void AddButton(GameObject* popup, const std::string& name, const char* term, float x)
{
    GameObject* g = CreateUIObject(name, popup);
    // The parent popup is 620 high, so its lower edge is at -310. A 120 high button centred at
    // -190 reaches down to -250 and leaves 60 below it.
    Place(g, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -190}, {320, 120});
    g->AddComponent<Image>()->SetColor(Color(0.20f, 0.45f, 0.80f, 1));
    auto* button = g->AddComponent<MessageBoxButton>();
    // The object and the button share one name, and this is the name that subscribers to
    // OnButtonClicked receive.
    button->SetButtonName(name);
    button->SetClosesMessageBox(true);
    Graphic* label = Label(g, "Label", {0, 0}, {300, 110}, 48, true, Color::white());
    Labels::SetText(label, Localisation::Translate(term));
}

// A full-screen box: a dimming blocker under a centred white panel "Popup"
// with a title, a text and a row of buttons.
void BuildPlainBox(GameObject& root, const MessageBoxKind& kind)
{
    // Comes first because the layout call on the next line needs a RectTransform on the root.
    root.ReplaceTransform<RectTransform>();
    // Anchors from 0 to 1 with zero size stretch the root over its whole parent; the blocker below
    // uses the same values.
    Place(&root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* canvas = root.AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(100);
    root.AddComponent<CanvasScaler>();
    root.AddComponent<GraphicRaycaster>();

    GameObject* blocker = CreateUIObject("Blocker", &root);
    Place(blocker, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    blocker->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.6f));

    GameObject* popup = CreateUIObject("Popup", &root);
    Place(popup, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 620});
    popup->AddComponent<Image>()->SetColor(Color::white());
    const Color ink(0.2f, 0.2f, 0.2f, 1);
    // Measured from the popup's centre, the title spans 175 to 265, the text -120 to 160 and the
    // buttons -250 to -130, so the three rows do not overlap.
    Graphic* title = Label(popup, "Title", {0, 220}, {820, 90}, 56, true, ink);
    Graphic* text = Label(popup, "Text", {0, 20}, {820, 280}, 44, false, ink);

    const float spacing = 360;
    // Centres the row: two buttons start at -360 * 1 / 2 = -180 and the second lands at 180, while
    // a single button sits at 0. Buttons are 320 wide, so a spacing of 360 leaves gaps of 40.
    float x = -spacing * static_cast<float>(kind.buttons.size() - 1) / 2;
    for (const MessageBoxKind::Button& button : kind.buttons)
    {
        AddButton(popup, button.name, button.term, x);
        x += spacing;
    }

    auto* mb = root.AddComponent<MessageBox>();
    mb->SetMessageBoxName(kind.name);
    mb->SetLabels(text, title);
}

// Not owned: whoever installs a builder must keep it alive until it is replaced or reset to null,
// which brings back the plain style.
IMessageBoxBuilder* s_Builder = nullptr;

} // namespace

const std::vector<MessageBoxKind>& MessageBoxKinds()
{
    static const std::vector<MessageBoxKind> kinds{
        {"Generic", {{"OK", kTermButtonOK, true}}},
        {"TwoButton", {{"YES", kTermButtonYes, true}, {"NO", kTermButtonNo, false}}},
    };
    return kinds;
}

IMessageBoxBuilder* IMessageBoxBuilder::Instance()
{
    return s_Builder;
}

void IMessageBoxBuilder::SetInstance(IMessageBoxBuilder* builder)
{
    s_Builder = builder;
}

void BuildMessageBox(GameObject& root, const MessageBoxKind& kind)
{
    // The builder is looked up each time a box is built, not when its template is registered, so
    // one installed later still applies to templates registered earlier.
    if (s_Builder)
        s_Builder->BuildMessageBox(root, kind);
    else
        BuildPlainBox(root, kind);
}

void RegisterMessageBoxTemplates(bool replace)
{
    Engine& engine = Engine::Current();
    for (const MessageBoxKind& kind : MessageBoxKinds())
        if (replace || !engine.HasTemplate(kind.name))
            engine.RegisterTemplate(kind.name, [&kind](GameObject& root) { BuildMessageBox(root, kind); });
}

} // namespace Zel::UI
