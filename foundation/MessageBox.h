#pragma once
// Modal message boxes built from named templates: a text, an optional title
// and buttons that report their name.
//
// MessageBoxController (a scene singleton) makes a box from a template,
// plays its intro (the child "Popup" scales from 0 to 1 in 0.33 s with an
// ease-out-back curve), keeps the open boxes (the newest is the active one)
// and destroys a box when it closes. A click on a box's button writes
// "[MessageBox] Button <name> was clicked" to the platform log, raises the
// box's OnButtonClicked(box, name) and then, for a closing button, hides the
// box, which destroys it: subscribers run while the box is still open.
//
// The app's templates "Generic" (a closing "OK") and "TwoButton" (closing
// "YES" and "NO") are engine templates whose button labels are localisation
// terms (MessageBoxKinds() lists them). RegisterMessageBoxTemplates()
// registers them, and the controller does so when it wakes for any that the
// app has not registered itself. They are built by the registered
// IMessageBoxBuilder (the app registers the shell's, in the game's look);
// with none registered, in a plain style.

#include "foundation/Singleton.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zel::UI
{

class MessageBox;

// A toolkit button that carries a name and whether it closes its box.
class MessageBoxButton : public Platform::Button
{
  public:
    MessageBoxButton();

    const std::string& GetButtonName() const { return m_ButtonName; }
    bool ClosesMessageBox() const { return m_ClosesMessageBox; }
    // Template data.
    void SetButtonName(std::string name) { m_ButtonName = std::move(name); }
    void SetClosesMessageBox(bool closes) { m_ClosesMessageBox = closes; }

    // Raised with this button on each toolkit click.
    Platform::UIEvent<MessageBoxButton*>& OnClick() { return m_OnClick; }

  private:
    std::string m_ButtonName;
    bool m_ClosesMessageBox = false;
    Platform::UIEvent<MessageBoxButton*> m_OnClick;
};

class MessageBox : public Platform::Component
{
  public:
    // Collects the buttons and subscribes to their clicks.
    void Start() override;

    // Shows or hides the box; hiding destroys it (a hidden box is never
    // reused).
    void Show(bool show);
    void SetText(const std::string& text);
    void SetTitle(const std::string& title);
    const std::string& GetName() const { return m_MessageBoxName; }
    // The first button with that name, or null.
    MessageBoxButton* GetButtonByName(std::string_view buttonName) const;
    // The animated part: the child named "Popup", or null.
    Platform::GameObject* Popup() const;
    std::optional<int> TweenId() const { return m_TweenId; }
    void SetTweenId(std::optional<int> id) { m_TweenId = id; }

    // (box, clicked button's name).
    Platform::UIEvent<MessageBox*, std::string>& OnButtonClicked() { return m_OnButtonClicked; }

    // Template data.
    void SetMessageBoxName(std::string name) { m_MessageBoxName = std::move(name); }
    // Text labels (see UILabels.h); either may be null.
    void SetLabels(Platform::Graphic* text, Platform::Graphic* title);
    Platform::Graphic* textLabel() const { return m_Text.get(); }
    Platform::Graphic* titleLabel() const { return m_Title.get(); }

  private:
    void OnButtonClick(MessageBoxButton* button);

    std::vector<Platform::Ref<MessageBoxButton>> m_Buttons;
    bool m_ButtonsCollected = false;
    Platform::Ref<Platform::Graphic> m_Text;
    Platform::Ref<Platform::Graphic> m_Title;
    Platform::UIEvent<MessageBox*, std::string> m_OnButtonClicked;
    std::string m_MessageBoxName;
    std::optional<int> m_TweenId;
};

class MessageBoxController : public Zel::Utils::Singleton<MessageBoxController>
{
  public:
    static constexpr float kIntroSeconds = 0.33f;

    void Awake() override;

    // A new box from the template `name` (null, with nothing shown, when
    // there is no such template), as a child of the controller named
    // "MessageBox", with its texts set, shown and (with playAnimation) its
    // intro playing. It becomes the active box.
    MessageBox* ShowMessageBox(const std::string& name, const std::string& text,
                               const std::string& title = {}, bool playAnimation = true);
    // The same with the intro, as the box's own component type.
    template <class T>
    T* ShowMessageBox(const std::string& name, const std::string& text, const std::string& title)
    {
        MessageBox* mb = ShowMessageBox(name, text, title, true);
        return mb ? mb->GetComponent<T>() : nullptr;
    }

    // The newest box still open, or null.
    MessageBox* GetActiveMessageBox();
    // Open boxes, oldest first.
    std::vector<MessageBox*> OpenMessageBoxes();
    // Removes the box from the open list and destroys its object.
    void DestroyMessageBox(MessageBox* mb);
    void PlayMessageBoxIntro(MessageBox* messageBox);

    // The engine templates boxes are made from (by box name).
    const std::vector<std::string>& templates() const { return m_MessageBoxes; }
    void SetTemplates(std::vector<std::string> names) { m_MessageBoxes = std::move(names); }

  private:
    void Prune();

    std::vector<std::string> m_MessageBoxes{"Generic", "TwoButton"};
    std::vector<Platform::Ref<MessageBox>> m_ActiveMessageBoxes;
};

// Localisation terms of the template buttons.
inline constexpr const char* kTermButtonOK = "Popups/Button/OK";
inline constexpr const char* kTermButtonYes = "Popups/Button/Yes";
inline constexpr const char* kTermButtonNo = "Popups/Button/No";

// One kind of box: its template name and its closing buttons, left to right.
struct MessageBoxKind
{
    struct Button
    {
        const char* name;
        const char* term;
        // The box's main answer (OK, YES), drawn in the strong colour.
        bool primary;
    };
    const char* name;
    std::vector<Button> buttons;
};

// "Generic" and "TwoButton".
const std::vector<MessageBoxKind>& MessageBoxKinds();

// What builds a box of a kind into a template's root: a MessageBox on the
// root (named after the kind, with its text and title labels), the animated
// part as the child "Popup", and under it one closing MessageBoxButton per
// button, named as the kind names it, whose label is its child "Label".
class IMessageBoxBuilder
{
  public:
    virtual ~IMessageBoxBuilder() = default;
    virtual void BuildMessageBox(Platform::GameObject& root, const MessageBoxKind& kind) = 0;

    // The registered builder (null: the plain one).
    static IMessageBoxBuilder* Instance();
    static void SetInstance(IMessageBoxBuilder* builder);
};

// Builds a box of the kind with the registered builder, else plainly.
void BuildMessageBox(Platform::GameObject& root, const MessageBoxKind& kind);

// Registers "Generic" and "TwoButton" with the current engine, unless a
// template of that name exists (with replace, always).
void RegisterMessageBoxTemplates(bool replace = false);

} // namespace Zel::UI
