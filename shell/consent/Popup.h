#pragma once
// The consent popups' common parts: their argument records, the base Popup
// (title, body, confirm and cancel buttons, either button may be absent) and
// PopupOf<T>, which keeps one live instance per popup kind and opens and
// closes it through the consent-popup controller's queue.
//
// Opening a kind (T::Show(args)):
//   1. no live instance: the controller makes one from its template of that
//      kind, as its own child (still none: error "INSTANCE NULL!!!!" on
//      "Popup");
//   2. the controller's OpenPopup (queue; the kind's hideCurrent closes the
//      queue's head first);
//   3. the arguments are kept and Setup runs.
// A popup whose destruction has been requested is gone: Instance() never
// hands it out, and the next Show makes a new one.
//
// Clicks log "Popup confirm" / "Popup cancel" on "Popup", then run
// OnConfirmCallback / OnCancelCallback when set.

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace Platform
{
class Button;
class Text;
} // namespace Platform

namespace Zel::GDPR
{

// Every consent popup's arguments: texts that replace the template's
// (empty keeps it).
struct PoupupArgs
{
    virtual ~PoupupArgs() = default;
    std::string Title;
    std::string Body;
};

struct AgeGateArgs : PoupupArgs
{
};
struct ConsentArgs : PoupupArgs
{
};
struct DeclinedConsentArgs : PoupupArgs
{
};
struct GenericGDPRPopupArgs : PoupupArgs
{
    std::function<void()> callback;
};
struct ParentNeededArgs : PoupupArgs
{
    int tries = -1;
};
struct ParentalConsentArgs : PoupupArgs
{
};
struct PrivacyPolicyArgs : PoupupArgs
{
};
struct TermsAndConditionsArgs : PoupupArgs
{
};

class Popup : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "Popup";

    std::function<void()> OnConfirmCallback;
    std::function<void()> OnCancelCallback;

    // The template's parts (set by the builder before the popup wakes).
    void SetLabels(Platform::Text* title, Platform::Text* body);
    void SetButtons(Platform::Button* confirm, Platform::Button* cancel);
    void SetPopupTransform(Platform::Transform* panel)
    {
        m_PopupTransform = Platform::Ref<Platform::Transform>(panel);
    }

    Platform::Text* titleLabel() const { return m_TitleLabel.get(); }
    Platform::Text* bodyLabel() const { return m_BodyLabel.get(); }
    Platform::Button* confirmButton() const { return m_ConfirmButton.get(); }
    Platform::Button* cancelButton() const { return m_CancelButton.get(); }
    const std::shared_ptr<PoupupArgs>& args() const { return m_Args; }

    // Keeps the arguments and fills the popup from them.
    void ApplyArgs(std::shared_ptr<PoupupArgs> args);
    // True once the popup's destruction was asked for (it is gone for the
    // queue and for Instance()).
    bool IsGone() const;

    void Awake() override;

  protected:
    // Non-empty Title and Body replace the template's texts. Concrete popups
    // run this first.
    virtual void Setup();
    void OnConfirmClicked();
    void OnCancelClicked();

    Platform::Ref<Platform::Text> m_TitleLabel;
    Platform::Ref<Platform::Text> m_BodyLabel;
    Platform::Ref<Platform::Button> m_ConfirmButton;
    Platform::Ref<Platform::Button> m_CancelButton;
    Platform::Ref<Platform::Transform> m_PopupTransform;
    std::shared_ptr<PoupupArgs> m_Args;
};

// Sets a label's text to a term's text in the current language, kept in
// step with language changes.
void SetTermText(Platform::Text* label, const std::string& term);
// Sets a label to a fixed text (no term).
void SetPlainText(Platform::Text* label, const std::string& text);

// Made by the controller (defined in GDPRPopupController.cpp).
Popup* CreatePopupInstance(std::type_index kind);
void OpenPopupInQueue(Popup* popup, bool hideCurrent);
void ClosePopupInQueue(Popup* popup);
// An error on the "Popup" channel.
void LogPopupError(const std::string& message);

template <class T> class PopupOf : public Popup
{
  public:
    // The live popup of kind T, or nullptr.
    static T* Instance()
    {
        T* p = s_Instance.get();
        return p && !p->IsGone() ? p : nullptr;
    }

    static T* Open(std::shared_ptr<PoupupArgs> args, bool hideCurrent);
    static void Close();

    void Awake() override
    {
        Popup::Awake();
        s_Instance = Platform::Ref<T>(static_cast<T*>(this));
    }
    void OnDestroy() override
    {
        if (s_Instance.raw() == static_cast<const void*>(static_cast<T*>(this)))
            s_Instance = nullptr;
    }

  private:
    static inline Platform::Ref<T> s_Instance;
};

template <class T> T* PopupOf<T>::Open(std::shared_ptr<PoupupArgs> args, bool hideCurrent)
{
    T* instance = Instance();
    if (!instance)
        instance = dynamic_cast<T*>(CreatePopupInstance(std::type_index(typeid(T))));
    if (!instance)
    {
        LogPopupError("INSTANCE NULL!!!!");
        return nullptr;
    }
    OpenPopupInQueue(instance, hideCurrent);
    instance->ApplyArgs(std::move(args));
    return instance;
}

template <class T> void PopupOf<T>::Close()
{
    T* instance = Instance();
    if (!instance)
    {
        LogPopupError("Popup instance is null, failed to close!");
        return;
    }
    ClosePopupInQueue(instance);
}

} // namespace Zel::GDPR
