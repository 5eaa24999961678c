/*
 * Builds and runs the popup that offers to link an account, with one button to confirm and one to
 * decline. Register gives the engine a template whose build function lays out the panel and hands
 * the behaviour its parts; Awake hooks the buttons, Show plays the reveal and a click ends in
 * Answer. m_Animating is the gate they share: clicks have no effect from the start of the reveal
 * until the mascot has arrived or FinishReveal is called.
 */
#include "online/ui/FacebookLinkPopup.h"

#include "foundation/SudokuUtils.h"
#include "game/school/HelpPopups.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/ui/RectTransform.h"
#include "shell/audio/EAudioFile.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/widgets/TaveloBtn.h"

namespace Sudoku
{

using namespace Platform;

namespace
{

constexpr float kStepSeconds = 0.25f;
constexpr const char* kSampleTerm = "Facebook/Text/FacebookDevice";

void Hook(Button* button, std::function<void()> fn)
{
    if (button)
        button->onClick().AddListener(std::move(fn));
}

void BuildFacebookLinkPopup(GameObject& root)
{
    Kit::Node popup = Kit::Node::Of(root);
    popup.Fill();
    popup.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Kit::Node panel = popup.Child("Panel");
    panel.Place(Kit::Place::Centre, {940, 1000}).PopupFrame();

    FacebookLinkPopup::Parts parts;
    Kit::Node mascot = panel.Child("MrLandora");
    mascot.Place(Kit::Place::Top, {300, 300}, {0, -60}).Sprite(Art::MascotPath("Wave")).PreserveAspect();
    parts.mascot = mascot.object();
    Kit::Node line = panel.Child("Line");
    line.Place(Kit::Place::Top, {760, 8}, {0, -390}).Block(Theme::Palette::Accent);
    parts.line = line.object();
    parts.message = panel.Child("Message")
                        .Place(Kit::Place::Top, {800, 300}, {0, -430})
                        .Literal("", Theme::Type::Body)
                        .Wrap()
                        .label();
    Kit::Node row = panel.Child("Buttons");
    row.Place(Kit::Place::Bottom, {820, 160}, {0, 60}).Row(Theme::Space::L);
    parts.decline = HelpPopupTemplates::ThemedButton(row, "Decline", TaveloBtn::ETaveloBtn::BLACK,
                                                     "Facebook/Button/Keep", "FacebookLinkPopup");
    parts.confirm = HelpPopupTemplates::ThemedButton(row, "Confirm", TaveloBtn::ETaveloBtn::BLUE,
                                                     "Facebook/Button/Link", "FacebookLinkPopup");
    auto* behaviour = root.AddComponent<FacebookLinkPopup>();
    behaviour->SetPopupType(BasePopup::PopupType::FACEBOOK_LINK);
    // Awake takes the buttons from these parts and does so once, so they have to be set by the
    // time it runs.
    behaviour->SetParts(parts);
}

} // namespace

void FacebookLinkPopup::Awake()
{
    BasePopup::Awake();
    if (m_Hooked)
        return;
    // A second round of hooking would add the listeners again, and one click would then answer
    // twice.
    m_Hooked = true;
    Ref<FacebookLinkPopup> self(this);
    Hook(m_Parts.confirm,
         [self]
         {
             if (self)
                 self->OnConfirmClick();
         });
    Hook(m_Parts.decline,
         [self]
         {
             if (self)
                 self->OnDeclineClick();
         });
}

void FacebookLinkPopup::Show(std::vector<std::any> args)
{
    BasePopup::Show(std::move(args));
    RevealAnim();
}

// Plays in steps of 0.25 s: the line widens from 0.25 to 0.5 s, then the mascot rises from 0.5 to
// 0.75 s, and its arrival opens the buttons.
void FacebookLinkPopup::RevealAnim()
{
    m_Animating = true;
    if (GameObject* line = m_Parts.line)
    {
        Tween::Cancel(line);
        const Vec3 scale = line->transform()->localScale();
        line->transform()->SetLocalScale({0, scale.y, scale.z});
        Tween::ScaleX(line, 1, kStepSeconds).SetDelay(kStepSeconds).SetEase(Ease::OutQuad);
    }
    GameObject* mascot = m_Parts.mascot;
    auto* rt = mascot ? mascot->GetComponent<RectTransform>() : nullptr;
    if (!rt)
    {
        // Without a mascot no tween would ever clear the flag and the buttons would stay dead, so
        // it is cleared here.
        m_Animating = false;
        return;
    }
    Tween::Cancel(mascot);
    // The home height is read once. A Show during a running slide would otherwise take a halfway
    // position for home, and the mascot would end lower than before.
    if (!m_HomeKept)
    {
        m_MascotHomeY = rt->anchoredPosition().y;
        m_HomeKept = true;
    }
    const Vec2 home = {rt->anchoredPosition().x, m_MascotHomeY};
    // Starts its own height below home: 300 units for the 300-high mascot.
    const float low = home.y - rt->rect().height;
    rt->SetAnchoredPosition({home.x, low});
    Ref<RectTransform> ref(rt);
    Ref<FacebookLinkPopup> self(this);
    Tween::Value(mascot, low, home.y, kStepSeconds)
        .SetDelay(2 * kStepSeconds)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [ref, home](float y)
            {
                if (ref)
                    ref->SetAnchoredPosition({home.x, y});
            })
        .SetOnComplete(
            [self]
            {
                if (self)
                    self->m_Animating = false;
            });
}

// Jumps to the end state. Tweens are cancelled before the values are set, or a pending one would
// move them again. The mascot is left alone if no reveal has stored its home.
void FacebookLinkPopup::FinishReveal()
{
    if (GameObject* line = m_Parts.line)
    {
        Tween::Cancel(line);
        const Vec3 scale = line->transform()->localScale();
        line->transform()->SetLocalScale({1, scale.y, scale.z});
    }
    if (GameObject* mascot = m_Parts.mascot)
    {
        Tween::Cancel(mascot);
        if (auto* rt = mascot->GetComponent<RectTransform>(); rt && m_HomeKept)
            rt->SetAnchoredPosition({rt->anchoredPosition().x, m_MascotHomeY});
    }
    m_Animating = false;
}

void FacebookLinkPopup::SetMessage(const std::string& text)
{
    if (m_Parts.message)
        m_Parts.message->SetText(text);
}

void FacebookLinkPopup::Answer(std::function<void()>& action)
{
    // The click sounds even when the reveal is still running and the answer is ignored.
    Audio::Play(EAudioFile::SoundButtonPress);
    if (m_Animating)
        return;
    // action refers to one of the two members cleared below, so the function is moved out first.
    // It runs last, from a local, when the popup is already dismissed and no member is needed any
    // more; it may therefore set up a new question.
    std::function<void()> run = std::move(action);
    action = nullptr;
    // Both answers go: the other one must not run later.
    ConfirmAction = nullptr;
    DeclineAction = nullptr;
    Dismiss();
    if (run)
        run();
}

void FacebookLinkPopup::OnConfirmClick()
{
    Answer(ConfirmAction);
}

void FacebookLinkPopup::OnDeclineClick()
{
    Answer(DeclineAction);
}

void FacebookLinkPopup::Register(Engine& engine)
{
    Kit::RegisterTemplate(engine,
                          {kTemplate,
                           Kit::TemplateKind::Popup,
                           {1080, 1920},
                           {{"revealed",
                             [](GameObject& g)
                             {
                                 if (auto* p = g.GetComponent<FacebookLinkPopup>())
                                 {
                                     p->SetMessage(SudokuUtils::GetLocalization(kSampleTerm));
                                     // Show has to come first: it stores the mascot's home, which
                                     // FinishReveal then uses to give a still, finished picture.
                                     p->Show({});
                                     p->FinishReveal();
                                 }
                             }}}},
                          BuildFacebookLinkPopup);
}

} // namespace Sudoku
