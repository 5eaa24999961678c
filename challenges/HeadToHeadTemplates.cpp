/*
 * Builds the node trees of the head-to-head result popups and of the user-name challenge screen,
 * and registers them with the engine under the names in the header. A builder adds the component
 * to the root, creates the children and hands the nodes the component works with to its public
 * members; after that the component drives them and the builder's local nodes are gone. The popups
 * share helpers for rays, title, message and mascot, which place their nodes by offsets from the
 * panel's top. The sample fills write made-up values through the popups' common base, so a popup
 * can be drawn at rest without a match.
 */
#include "challenges/HeadToHeadTemplates.h"

#include "challenges/HeadToHeadPopups.h"
#include "challenges/NewChallengeScreen.h"
#include "challenges/RewardPopupParts.h"
#include "game/InGamePopups.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/kit/Theme.h"
#include "shell/widgets/Effects.h"
#include "shell/widgets/SnapableSlider.h"

#include <string>

namespace Sudoku::HeadToHeadTemplates
{

using namespace Platform;
using Kit::Node;
using RewardPopupParts::ConfirmButton;
using RewardPopupParts::ExperienceBlock;
using RewardPopupParts::Path;
using RewardPopupParts::PopupPanel;

namespace
{
// The turning rays behind a panel, on the scrim.
void Rays(GameObject& root, HeadToHeadPopup& p, Vec2 offset)
{
    // The root must already have its "Blocker" child, so the panel or the scrim is built before
    // this is called.
    Node blocker(root.FindChild("Blocker"));
    Node rays = blocker.Child("Rays");
    rays.Place(Kit::Place::Centre, {1500, 1500}, offset);
    Node image = rays.Child("Image");
    image.Fill().Sprite(std::string(Art::Rays)).PreserveAspect();
    // Two nodes, so that fade and turn stay apart: the outer one carries the group whose alpha
    // covers the rays as a whole, the inner image is the object that turns. Turning the outer node
    // would also swing anything placed beside the image later.
    p.m_RaysParent = rays.object()->AddComponent<CanvasGroup>();
    p.m_Rays = image.object();
}

// The offset runs from the parent's top centre and negative y goes down. The text shrinks to its
// box, so a long translation stays inside the 860 x 110 area instead of running into the next
// node.
Node Title(Node& parent, const std::string& term, Vec2 offset)
{
    Node title = parent.Child("Title");
    title.Place(Kit::Place::Top, {860, 110}, offset).Term(term, Theme::Type::Title).BestFit();
    return title;
}

// Unlike the title, the text wraps first and shrinks only when the wrapped lines no longer fit the
// 130 high box.
Node Message(Node& parent, const std::string& term, Vec2 offset)
{
    Node message = parent.Child("Message");
    message.Place(Kit::Place::Top, {840, 130}, offset).Term(term, Theme::Type::Body).Wrap().BestFit();
    return message;
}

// The size is a bounding box: the art keeps its proportions inside it. Callers store the returned
// node's object in m_MrLandora, and since the reveal lowers the mascot by its own height, changing
// the size also changes how far it travels.
Node Mascot(Node& parent, std::string_view pose, Vec2 size, Vec2 offset)
{
    Node mascot = parent.Child("Mascot");
    mascot.Place(Kit::Place::Top, size, offset).Sprite(Art::MascotPath(pose)).PreserveAspect();
    return mascot;
}

// The confetti is a template of its own. When it cannot be instantiated the popup is still built,
// with m_Confettis left as it was.
void Confetti(GameObject& root, HeadToHeadPopup& p)
{
    if (GameObject* confetti = Engine::Current().Instantiate("ConfettiCelebration", &root))
    {
        // Shown by the entrance only (at rest its mask still shows one piece).
        p.m_Confettis = confetti->GetComponent<ConfettiCelebration>();
        confetti->SetActive(false);
    }
}

// The children stack downwards without overlap: the mascot covers 40 to 380, the title 390 to 500,
// the message 510 to 640, and the experience block starts at 680. Making one taller means moving
// those below it. HookConfirm comes last, once m_ConfirmButton is set.
void BuildCompletedPopup(GameObject& root)
{
    Node panel = PopupPanel(root, {980, 1400});
    auto* p = root.AddComponent<HeadToHeadCompletedPopup>();
    p->SetPopupType(BasePopup::PopupType::H2H_COMPLETED);
    Rays(root, *p, {0, 300});
    p->m_MrLandora = Mascot(panel, "Happy", {340, 340}, {0, -40}).object();
    Title(panel, "H2H Completed Popup/Text/Title", {0, -390});
    Message(panel, "H2H Completed Popup/Text/Waiting", {0, -510});
    ExperienceBlock(panel, *p, {0, -680});
    p->m_ConfirmButton = ConfirmButton(panel, "H2H Completed Popup/Button/Continue");
    p->HookConfirm();
}

// Laid out by hand instead of with PopupPanel, because the entrance needs parts that move
// separately: a backdrop that fades, an outer frame for the popup manager's scaling and an inner
// content node for the popup's own.
void BuildWonPopup(GameObject& root)
{
    Node popup = Node::Of(root);
    popup.Fill();
    Node blocker = popup.Child("Blocker");
    blocker.Fill().Block(Theme::Palette::Scrim);
    Node backdrop = blocker.Child("Backdrop");
    backdrop.Fill().Sprite(Path("WonBackdrop"));
    auto* p = root.AddComponent<HeadToHeadWonPopup>();
    p->SetPopupType(BasePopup::PopupType::H2H_WON);
    // The group sits on the backdrop, not on the blocker, so fading it leaves the scrim and the
    // rays as they are.
    p->m_Bg = backdrop.object()->AddComponent<CanvasGroup>();
    Rays(root, *p, {0, 380});
    // The part the popup manager's intro scales; the content scales in it.
    Node frame = popup.Child("Panel");
    frame.Fill();
    Node content = frame.Child("Content");
    content.Place(Kit::Place::Centre, {980, 1420}, {0, -80}).PopupFrame();
    p->m_ContentParent = content.object();
    Node title = content.Child("Title");
    // The positive offset lifts the title art out over the frame: of its 220 units, 120 stand
    // above the content's top edge and 100 hang below it, just clear of the mascot that starts at
    // 110.
    title.Place(Kit::Place::Top, {900, 220}, {0, 120}).Sprite(Path("WonTitle")).PreserveAspect();
    title.Child("Label")
        .Place(Kit::Place::Centre, {600, 110}, {0, -4})
        .Term("H2H Won Popup/Text/Title", Theme::Type::Title)
        .BestFit()
        .label()
        ->SetColor(Theme::Palette::TextOnDark);
    p->m_TitleObj = title.object();
    p->m_MrLandora = Mascot(content, "Happy", {360, 360}, {0, -110}).object();
    Node points = content.Child("SeasonPoints");
    points.Place(Kit::Place::Top, {520, 160}, {0, -480}).Sprite(Path("SeasonPoints")).PreserveAspect();
    points.Child("Label")
        .Place(Kit::Place::Right, {330, 90}, {-30, 0})
        .Term("H2H Won Popup/Text/WinBonus", Theme::Type::Heading)
        .BestFit();
    p->m_SeasonPoints = points.object();
    Node exp = ExperienceBlock(content, *p, {0, -680});
    // Season points, experience and buttons are separate nodes so that the entrance can bring them
    // in at different times. The experience block and the button row get groups because they are
    // faded.
    p->m_ExpCanvasGroup = exp.object()->AddComponent<CanvasGroup>();
    Node buttons = content.Child("Buttons");
    buttons.Place(Kit::Place::Bottom, {900, 220});
    p->m_ButtonsParent = buttons.object()->AddComponent<CanvasGroup>();
    p->m_ConfirmButton = ConfirmButton(buttons, "H2H Won Popup/Button/Continue");
    p->HookConfirm();
    // Added to the root after the panel, so the pieces fall in front of the content.
    Confetti(root, *p);
}

// The tie and lost popups differ in component, type, term prefix and mascot pose. The prefix is
// joined to fixed endings: "H2H Tie Popup" gives "H2H Tie Popup/Text/Title", so a new family needs
// terms with the same endings. No rays are made here, and m_Rays and m_RaysParent stay unset.
template <class Popup>
void BuildRevealPopup(GameObject& root, BasePopup::PopupType type, const std::string& family,
                      std::string_view pose)
{
    Node panel = PopupPanel(root, {980, 1400});
    auto* p = root.AddComponent<Popup>();
    p->SetPopupType(type);
    Title(panel, family + "/Text/Title", {0, -50});
    Node line = panel.Child("Line");
    line.Place(Kit::Place::Top, {600, 24}, {0, -175}).Sprite(Path("Line"));
    p->m_Line = line.object();
    p->m_MrLandora = Mascot(panel, pose, {320, 320}, {0, -210}).object();
    Message(panel, family + "/Text/Message", {0, -540});
    ExperienceBlock(panel, *p, {0, -690});
    p->m_ConfirmButton = ConfirmButton(panel, family + "/Button/Continue");
    p->HookConfirm();
}

// The component is added before the widgets, because the button calls and the slider listener are
// bound to it as they are created.
void BuildNewChallengeScreen(GameObject& root)
{
    Node screen = Node::Screen(root);
    auto* s = root.AddComponent<NewChallengeScreen>();
    Node header = screen.Child("Header");
    header.Strip(Kit::Edge::Top, 200);
    Node back = header.Child("Back");
    back.Place(Kit::Place::Left, Theme::Size::IconButton, {Theme::Space::M, 0})
        .OnTap(Kit::Call(s, &NewChallengeScreen::OnBackClicked))
        .Icon("Back");
    s->m_BackButton = back.Get<Button>();
    header.Child("Title")
        .Place(Kit::Place::Centre, {700, 130})
        .Term("New Challenge/Text/Title", Theme::Type::Title)
        .BestFit();

    Node body = screen.Child("Body");
    body.Place(Kit::Place::Top, {960, 1500}, {0, -240}).Card();
    body.Child("Mascot")
        .Place(Kit::Place::Top, {300, 300}, {0, -40})
        .Sprite(Art::MascotPath("Wave"))
        .PreserveAspect();
    body.Child("UserNameLabel")
        .Place(Kit::Place::Top, {860, 80}, {0, -370})
        .Term("New Challenge/Text/UserName", Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
    Node field = body.Child("Input");
    field.Place(Kit::Place::Top, {860, 130}, {0, -470}).Sprite("UI/Friends/InputField");
    // Sliced, so the border art keeps its corners when stretched to 860 x 130.
    if (Image* image = field.image())
        image->SetType(Image::Type::Sliced);
    Node text = field.Child("Text");
    text.Fill(Theme::Space::L, 0, Theme::Space::L, 0)
        .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
        .BestFit();
    // The input field edits the label it is given, so the text node has to exist first.
    auto* input = field.object()->AddComponent<InputField>();
    input->SetTextComponent(text.label());
    input->SetCharacterLimit(NewChallengeScreen::kMaxUserNameLength);
    input->SetTargetGraphic(field.image());
    s->m_PlayerInputField = input;

    body.Child("DifficultyTitle")
        .Place(Kit::Place::Top, {860, 80}, {0, -660})
        .Term("New Challenge/Text/Difficulty", Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
    Node difficulty = body.Child("Difficulty");
    // Starts on the first difficulty's label, so the screen has a text to show before the slider
    // reports a change.
    difficulty.Place(Kit::Place::Top, {860, 110}, {0, -750})
        .Literal(PopupPuzzleDifficulty::LABELS[0], Theme::Type::Title)
        .BestFit();
    difficulty.label()->SetColor(Theme::Palette::AccentDark);
    s->m_DifficultyLabel = difficulty.label();
    if (GameObject* slider = Engine::Current().Instantiate("SnapableSlider", body.object()))
    {
        slider->SetName("Slider");
        Node(slider).Place(Kit::Place::Top, {760, 120}, {0, -880});
        s->m_DifficultySlider = slider->GetComponent<SnapableSlider>();
        // The listener holds a Ref instead of the raw pointer: once the screen is destroyed, get()
        // yields null and a late slider change is ignored.
        Ref<NewChallengeScreen> self(s);
        if (s->m_DifficultySlider)
            s->m_DifficultySlider->onValueChanged().AddListener(
                [self](float value)
                {
                    if (NewChallengeScreen* screen = self.get())
                        screen->OnSliderChanged(value);
                });
    }
    Node play = body.Child("Play");
    play.Place(Kit::Place::Bottom, Theme::Size::Button, {0, 230})
        .ColourButton(Theme::ButtonColour::Red, "New Challenge/Button/Play",
                      Kit::Call(s, &NewChallengeScreen::OnPlayClicked));
    s->m_PlayButton = play.Get<Button>();
    Node random = body.Child("Random");
    random.Place(Kit::Place::Bottom, Theme::Size::Button, {0, 70})
        .ColourButton(Theme::ButtonColour::Blue, "New Challenge/Button/Random",
                      Kit::Call(s, &NewChallengeScreen::OnRandomClicked));
    for (Node b : {play, random})
        if (Node label = b.Find("Label"); label.valid())
            label.BestFit();
}

// Sample fills: the popups as a player finds them at rest.
void FillExperience(GameObject& root, const char* reward, float fraction, const char* level, const char* exp)
{
    // Looks the component up by its base class, so one function serves the four popups. The texts
    // are written directly: no reward is credited.
    auto* p = root.GetComponent<HeadToHeadPopup>();
    if (!p)
        return;
    if (p->m_ChallengeReward)
        p->m_ChallengeReward->SetText(reward);
    if (p->m_PlayerLevel)
        p->m_PlayerLevel->SetText(level);
    if (p->m_PlayerExp)
        p->m_PlayerExp->SetText(exp);
    if (p->m_ExpBar)
    {
        // The bar is filled by its x scale, so y and z are kept. The fraction has to agree with
        // the text: "120/400" goes with 0.3.
        Vec3 s = p->m_ExpBar->localScale();
        p->m_ExpBar->SetLocalScale({fraction, s.y, s.z});
    }
}
} // namespace

void Register(Engine& engine)
{
    using Kit::RegisterTemplate;
    using Kit::TemplateKind;
    using PT = BasePopup::PopupType;
    RegisterTemplate(engine, {std::string(kNewChallengeScreen), TemplateKind::Screen},
                     BuildNewChallengeScreen);
    // Shown before the claim: the 50 on offer are not yet in the 120/400.
    RegisterTemplate(
        engine,
        {std::string(kCompletedPopup),
         TemplateKind::Popup,
         {1080, 1920},
         {{"before the claim", [](GameObject& g) { FillExperience(g, "+50", 0.3f, "4", "120/400"); }}}},
        BuildCompletedPopup);
    // Shown after the claim: 120 + 100 = 220, and 220/400 fills 0.55 of the bar.
    RegisterTemplate(
        engine,
        {std::string(kWonPopup),
         TemplateKind::Popup,
         {1080, 1920},
         {{"after its buttons", [](GameObject& g) { FillExperience(g, "+100", 0.55f, "4", "220/400"); }}}},
        BuildWonPopup);
    // The shared builder takes more than the root, so a lambda supplies the type, prefix and pose.
    RegisterTemplate(engine,
                     {std::string(kTiePopup),
                      TemplateKind::Popup,
                      {1080, 1920},
                      {{"revealed", [](GameObject& g) { FillExperience(g, "+50", 0.3f, "4", "120/400"); }}}},
                     [](GameObject& root)
                     { BuildRevealPopup<HeadToHeadTiePopup>(root, PT::H2H_TIE, "H2H Tie Popup", "Wave"); });
    RegisterTemplate(engine,
                     {std::string(kLostPopup),
                      TemplateKind::Popup,
                      {1080, 1920},
                      {{"revealed", [](GameObject& g) { FillExperience(g, "+50", 0.3f, "4", "120/400"); }}}},
                     [](GameObject& root) {
                         BuildRevealPopup<HeadToHeadLosePopup>(root, PT::H2H_LOST, "H2H Lost Popup", "Think");
                     });
}

} // namespace Sudoku::HeadToHeadTemplates
