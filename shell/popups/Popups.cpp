/*
 * Shows two kinds of popup: lasting scene popups run by PopupManager, and message popups cloned on
 * demand by GenericPopup. A scene popup's Show activates it and passes it to the manager, whose
 * routine waits for the object to be active and then tweens its panel's scale. The popup's
 * dismissal count ties the two together, telling a waiting routine that its popup has been closed
 * since. GenericPopup bypasses the manager: its Show variants all lead to Make, which finds the
 * parts by path, wires the buttons and stores the callbacks.
 */
#include "shell/popups/Popups.h"

#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "shell/navigation/MenuController.h"

namespace Sudoku
{

using Zel::Debugging::M;
using namespace Platform;

namespace
{
constexpr const char* kChannel = "PopupManager";

void SetScale(GameObject* g, float v)
{
    if (g)
        g->transform()->SetLocalScale({v, v, v});
}
} // namespace

// ---- BasePopup ----

void BasePopup::Awake()
{
    // The flag keeps a repeated Awake from adding a second listener, which would count two
    // dismissals per click. Without a button it stays unset, so a button assigned later can still
    // be hooked by another Awake.
    if (m_Hooked || !m_DismissButton)
        return;
    m_Hooked = true;
    Ref<BasePopup> self(this);
    m_DismissButton->onClick().AddListener(
        [self]
        {
            if (BasePopup* p = self.get())
                p->Dismiss();
        });
}

GameObject* BasePopup::Popup() const
{
    return gameObject()->GetChild(1);
}

void BasePopup::Show(std::vector<std::any> args)
{
    // Stored before activation, so code that runs as the object becomes active already sees the
    // new arguments.
    m_Args = std::move(args);
    gameObject()->SetActive(true);
    Audio::Play(m_SoundEffect);
    if (m_PopupType != PopupType::DEFAULT_DIFFICULTY)
        if (PopupManager* manager = PopupManager::Instance())
            manager->PlayEntry(this);
}

void BasePopup::Dismiss()
{
    // A count rather than a flag, so closing and reopening during a wait still shows: a routine
    // started at 2 finds 3 even though the popup is active again.
    ++m_Dismissals;
    gameObject()->SetActive(false);
}

bool BasePopup::IsActive() const
{
    // The popup's own flag, not its parents': a popup under an inactive parent still counts as
    // active.
    return gameObject()->activeSelf();
}

void GenericInfoPopup::Awake()
{
    BasePopup::Awake();
    // Confirm does the same as the dismiss button, but CanDismiss ignores it: with only a confirm
    // button, the back key does not close the popup.
    if (Button* confirm = m_ConfirmButton.get())
    {
        Ref<BasePopup> self(this);
        confirm->onClick().AddListener(
            [self]
            {
                if (BasePopup* p = self.get())
                    p->Dismiss();
            });
    }
}

// ---- PopupManager ----

void PopupManager::Awake()
{
    s_Instance = this;
    // The search includes inactive children, since popups normally rest inactive. The list is a
    // snapshot: a popup added under the manager later is not found until Awake runs again.
    m_PopupList.clear();
    for (BasePopup* p : gameObject()->GetComponentsInChildren<BasePopup>(true))
        m_PopupList.emplace_back(p);
}

void PopupManager::Start()
{
    // Needs the list Awake fills. A LEVEL_UP popup that does not implement IManagedPopup is
    // skipped.
    if (BasePopup* levelUp = FindPopup(BasePopup::PopupType::LEVEL_UP))
        if (auto* managed = dynamic_cast<IManagedPopup*>(levelUp))
            managed->Init();
}

BasePopup* PopupManager::FindPopup(BasePopup::PopupType type) const
{
    // The first match in list order wins. A popup whose type was never set answers to
    // OUT_OF_COINS, the default.
    for (auto& p : m_PopupList)
        if (p && p->popupType() == type)
            return p.get();
    return nullptr;
}

BasePopup* PopupManager::GetActivePopup() const
{
    for (auto& p : m_PopupList)
        if (p && p->IsActive())
            return p.get();
    return nullptr;
}

void PopupManager::DismissAllActivePopups()
{
    for (auto& p : m_PopupList)
        if (BasePopup* popup = p.get(); popup && popup->gameObject()->activeSelf())
            popup->Dismiss();
}

void PopupManager::PlayEntry(BasePopup* popup)
{
    // This must return before the panel is touched: a panel shrunk to zero with no routine to grow
    // it back would stay invisible.
    if (!popup || m_WaitForGameObjectActiveRoutine.IsRunning())
        return;
    GameObject* panel = popup->Popup();
    if (!panel)
    {
        M::LogWarning(kChannel, "Popup " + popup->gameObject()->name() + " has no panel (child 1): no intro");
        return;
    }
    // Width and height go to zero now, so the panel does not flash at full size while the routine
    // waits.
    panel->transform()->SetLocalScale({0, 0, 1});
    m_WaitForGameObjectActiveRoutine = StartRoutine(WaitForGameObjectActive(popup, popup->dismissals()));
}

// The Ref is taken by value, so it lives in the coroutine's frame across the wait; that is what
// makes capturing it by reference in the predicate valid.
Routine PopupManager::WaitForGameObjectActive(Ref<BasePopup> popup, int dismissals)
{
    // Waits on the popup's own flag (active-self), so an inactive parent
    // cannot hold the one intro forever; a dismissal ends it.
    co_await WaitUntil(
        [&popup, dismissals]
        {
            BasePopup* p = popup.get();
            return !p || p->gameObject()->activeSelf() || p->dismissals() != dismissals;
        });
    BasePopup* p = popup.get();
    if (!p)
        co_return;
    GameObject* panel = p->Popup();
    if (p->dismissals() != dismissals)
    {
        // Undoes the zero scale set by PlayEntry, so the panel is not left shrunken.
        SetScale(panel, 1);
        co_return;
    }
    // An earlier intro may still be running after a quick reopen; two tweens would write the same
    // scale in turn.
    if (std::optional<int> running = p->TweenId())
        Tween::Cancel(*running);
    SetScale(panel, 0);
    Ref<GameObject> target(panel);
    // The ease-out-back curve rises above 1 before settling, so the completion step sets 1
    // outright instead of relying on the last update.
    TweenHandle h = Tween::Value(p->gameObject(), 0.f, 1.f, kIntroSeconds)
                        .SetEase(Ease::OutBack)
                        .SetOnUpdate(
                            [target](float v)
                            {
                                if (GameObject* g = target.get())
                                    SetScale(g, v);
                            })
                        .SetOnComplete(
                            [target]
                            {
                                if (GameObject* g = target.get())
                                    SetScale(g, 1);
                            });
    p->SetTweenId(h.id());
}

// ---- GenericPopup ----

GenericPopup* GenericPopup::Make(const std::string& title, const std::string& message,
                                 const std::string& leftText, ButtonClickedCallback leftCallback,
                                 const std::string& rightText, ButtonClickedCallback rightCallback)
{
    // Without a menu controller the clone comes from the template name "GenericPopup" and has no
    // parent canvas.
    MenuController* menus = MenuController::Instance();
    GameObject* clone = Engine::Current().Instantiate(menus ? menus->genericPopupTemplate() : "GenericPopup",
                                                      menus ? menus->canvas() : nullptr);
    GenericPopup* popup = clone ? clone->GetComponent<GenericPopup>() : nullptr;
    if (!popup)
    {
        M::LogWarning("GenericPopup", "The generic popup template is missing");
        // A clone lacking the component is of no use to the caller, so it is removed rather than
        // left in the scene.
        if (clone)
            Platform::Destroy(clone);
        return nullptr;
    }
    // Both lookups give nullptr when the path or component is absent, so every later use of a part
    // tests it first.
    auto text = [clone](const char* path) -> Text*
    {
        GameObject* g = clone->Find(path);
        return g ? g->GetComponent<Text>() : nullptr;
    };
    auto button = [clone](const char* path) -> Button*
    {
        GameObject* g = clone->Find(path);
        return g ? g->GetComponent<Button>() : nullptr;
    };
    popup->m_Title = text("Panel/Title/Text");
    popup->m_LeftButton = button("Panel/ButtonContainer/LeftButtonContainer/LeftButton");
    popup->m_RightButton = button("Panel/ButtonContainer/RightButtonContainer/RightButton");
    popup->m_Message = text("Panel/MessageContainer/Message");

    // The parent is hidden, so the title's surrounding box goes with the text; the message below
    // hides only itself.
    if (Text* t = popup->m_Title.get())
        t->gameObject()->parent()->SetActive(!title.empty());
    // A side is shown for its callback, not its label: text passed without a callback leaves that
    // button hidden.
    if (Button* b = popup->m_LeftButton.get())
        b->gameObject()->parent()->SetActive(static_cast<bool>(leftCallback));
    if (Button* b = popup->m_RightButton.get())
        b->gameObject()->parent()->SetActive(static_cast<bool>(rightCallback));
    if (Text* m = popup->m_Message.get())
        m->gameObject()->SetActive(!message.empty());

    Ref<GenericPopup> self(popup);
    for (auto [b, fn] : {std::pair{popup->m_LeftButton.get(), &GenericPopup::OnLeft},
                         std::pair{popup->m_RightButton.get(), &GenericPopup::OnRight}})
        if (b)
        {
            // Listeners already on the cloned button are dropped, leaving this popup's handler as
            // the only one.
            b->onClick().RemoveAllListeners();
            b->onClick().AddListener(
                [self, fn]
                {
                    if (GenericPopup* p = self.get())
                        (p->*fn)();
                });
        }
    popup->SetMessage(message);
    auto label = [](Button* b, const std::string& s)
    {
        if (!b || b->gameObject()->childCount() == 0)
            return;
        if (Text* t = b->gameObject()->GetChild(0)->GetComponentInChildren<Text>(true))
            t->SetText(s);
    };
    label(popup->m_LeftButton.get(), leftText);
    label(popup->m_RightButton.get(), rightText);
    if (Text* t = popup->m_Title.get())
        t->SetText(title);
    // Moved only now because the visibility checks above test these parameters, and a moved-from
    // function has no dependable state.
    popup->m_LeftCallback = std::move(leftCallback);
    popup->m_RightCallback = std::move(rightCallback);
    if (!clone->activeSelf())
        clone->SetActive(true);
    return popup;
}

GenericPopup* GenericPopup::Show(const std::string& title, const std::string& message,
                                 const std::string& buttonText, ButtonClickedCallback callback)
{
    // The null right callback is what hides the second button.
    return Make(title, message, buttonText, std::move(callback), {}, nullptr);
}

GenericPopup* GenericPopup::Show(const std::string& title, const std::string& message,
                                 const std::string& leftText, ButtonClickedCallback leftCallback,
                                 const std::string& rightText, ButtonClickedCallback rightCallback)
{
    return Make(title, message, leftText, std::move(leftCallback), rightText, std::move(rightCallback));
}

GenericPopup* GenericPopup::ShowNoTitle(const std::string& message, const std::string& buttonText,
                                        ButtonClickedCallback callback)
{
    return Make({}, message, buttonText, std::move(callback), {}, nullptr);
}

GenericPopup* GenericPopup::ShowNoTitle(const std::string& message, const std::string& leftText,
                                        ButtonClickedCallback leftCallback, const std::string& rightText,
                                        ButtonClickedCallback rightCallback)
{
    return Make({}, message, leftText, std::move(leftCallback), rightText, std::move(rightCallback));
}

void GenericPopup::SetMessage(const std::string& text)
{
    // Changes the text only. Make decided visibility, so a message empty at creation stays hidden
    // after a later text is set.
    if (Text* m = m_Message.get())
        m->SetText(text);
}

void GenericPopup::OnLeft()
{
    Audio::Play(EAudioFile::SoundButtonPress);
    if (m_LeftCallback)
        m_LeftCallback(this);
}

void GenericPopup::OnRight()
{
    Audio::Play(EAudioFile::SoundButtonPress);
    if (m_RightCallback)
        m_RightCallback(this);
}

void GenericPopup::Destroy()
{
    // Deactivated first, so the popup leaves the screen whenever the removal itself takes effect.
    gameObject()->SetActive(false);
    Platform::Destroy(gameObject());
}

} // namespace Sudoku
