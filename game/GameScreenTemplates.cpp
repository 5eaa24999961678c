/*
 * Builds the object trees of the in-game screen, its celebrations, its progress bar and several
 * popups from Kit nodes, and registers each builder under a template name. Instantiating the
 * screen runs BuildScreenTemplate, which instantiates further templates by name, gathers pointers
 * to the pieces in one Parts record and hands it to GameScreen. BuildGameScreen adds the grid and
 * its canvas and then calls Init, so Register has to run before it. The sample functions fill
 * gallery instances with made-up games kept in one static store. Object names matter throughout,
 * because headers and animation clips find their targets by name.
 */
#include "game/GameScreenTemplates.h"

#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Game.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "game/AnnouncementTemplates.h"
#include "game/AnnouncementView.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GameScreen.h"
#include "game/GridFeedback.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/InGamePopups.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/PadToggles.h"
#include "game/school/HintAnimator.h"
#include "game/school/School.h"
#include "platform/motion/AnimationClip.h"
#include "platform/motion/ParticleEmitter.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/services/Unicode.h"
#include "platform/ui/UI.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"
#include "shell/kit/Theme.h"
#include "shell/widgets/Button.h"
#include "shell/widgets/SnapableSlider.h"
#include "shell/widgets/WidgetTemplates.h"
#include "sudoku/Data/Puzzle.h"

using namespace Platform;
using Zel::Debugging::M;

namespace Sudoku::GameScreenTemplates
{

namespace
{
namespace P = Theme::Palette;

// Heights in canvas units. With a content 1920 high, the bottom block takes 30 + 370 + 150 = 550
// and the header 400, which leaves 970 for the grid area. Raising the header, pad or tools height
// shrinks the grid by the same amount.
constexpr float kHeaderHeight = 400;
constexpr float kSpacerHeight = 200;
constexpr float kPadBottom = 30;
// The keyboard placed in this area is 350 high and centred, so 10 stay free above and below it.
constexpr float kPadHeight = 370;
constexpr float kToolsHeight = 150;
constexpr const char* kPauseArt = "UI/Game/Pause";
constexpr const char* kSecondChanceArt = "UI/Game/SecondChance";
// The "off" hint icons use the same artwork as the "on" ones and differ only by this dim,
// half-transparent tint.
const Color kOffTint = Color(0.55f, 0.58f, 0.66f, 0.55f);
// A head-to-head player's name: from the avatar's inner edge to 8 short of
// the "VS" box.
constexpr float kNameWidth = 141;

// Touches only this node's own Graphic, not its children, and leaves a node without one as it is.
// A decoration that stayed a raycast target would take taps meant for the button under it.
void NoRaycast(Kit::Node& n)
{
    if (auto* g = n.Get<Graphic>())
        g->SetRaycastTarget(false);
}

// A finished node that lets taps through to what lies under it.
Kit::Node Passive(Kit::Node& n)
{
    // Runs at the end of a chain, when the text or sprite component it has to switch off exists.
    // The returned node still refers to the same object, so a caller can go on with .Colour or
    // .Wrap.
    NoRaycast(n);
    return n;
}

// For text that is shown as given, mostly placeholders that are overwritten at run time. Best fit
// shrinks a long value into the box, so the size passed here is a hard limit for later texts too.
Kit::Node Label(Kit::Node parent, const char* name, Kit::Place at, Vec2 size, Vec2 offset,
                const std::string& text, const Theme::TextStyle& style,
                TextAnchor align = TextAnchor::MiddleCenter)
{
    return Passive(parent.Child(name).Place(at, size, offset).Literal(text, style, align).BestFit());
}

// The counterpart of Label for fixed captions: it takes a localisation key, not the words to show.
Kit::Node TermLabel(Kit::Node parent, const char* name, Kit::Place at, Vec2 size, Vec2 offset,
                    const char* term, const Theme::TextStyle& style,
                    TextAnchor align = TextAnchor::MiddleCenter)
{
    return Passive(parent.Child(name).Place(at, size, offset).Term(term, style, align).BestFit());
}

Kit::Node Picture(Kit::Node parent, const char* name, Kit::Place at, Vec2 size, Vec2 offset,
                  const std::string& art, Color tint = Color::white())
{
    return Passive(parent.Child(name).Place(at, size, offset).Sprite(art).PreserveAspect().Colour(tint));
}

// The four hint icons (auto-notes and second chance, on and off).
void HintIcons(Kit::Node header, Vec2 offset)
{
    // The on and off picture of a hint lie at the same spot, so exactly one of each pair may be
    // active. GameScreenHeader looks these four up by name.
    Kit::Node hints = header.Child("Hints");
    hints.Place(Kit::Place::Top, {260, 110}, offset);
    Picture(hints, "AutonotesOn", Kit::Place::Left, {100, 100}, {10, 0}, Art::IconPath("Notes"));
    Picture(hints, "AutonotesOff", Kit::Place::Left, {100, 100}, {10, 0}, Art::IconPath("Notes"), kOffTint);
    Picture(hints, "SecondChanceOn", Kit::Place::Right, {100, 100}, {-10, 0}, kSecondChanceArt);
    Picture(hints, "SecondChanceOff", Kit::Place::Right, {100, 100}, {-10, 0}, kSecondChanceArt, kOffTint);
    // Starts in the state UpdateHintIcons also resets to, with both hints shown as off until a
    // game enables them. FindChild cannot miss here, since the pictures were made just above.
    for (const char* on : {"AutonotesOn", "SecondChanceOn"})
        hints.object()->FindChild(on)->SetActive(false);
}

// The played time (clock and value) at an offset of the header's top.
void TimerBlock(Kit::Node header, Vec2 offset)
{
    // The clock takes 76 from the left and the value 240 from the right of a 330 wide block, which
    // leaves a gap of 14 between them.
    Kit::Node block = header.Child("TimerBlock");
    block.Place(Kit::Place::Top, {330, 100}, offset);
    Picture(block, "Clock", Kit::Place::Left, {76, 76}, {0, 0}, Art::IconPath("Clock"));
    Kit::Node timer = Label(block, "Timer", Kit::Place::Right, {240, 96}, {0, 0}, "00:00",
                            Theme::Type::Heading, TextAnchor::MiddleLeft);
    // GameTimer writes to the label on its own object, so it has to sit on the Timer node and not
    // on the block around it.
    timer.object()->AddComponent<GameTimer>();
}

// The time left (caption over the value).
void CountdownBlock(Kit::Node header, Vec2 offset)
{
    // The caption's 44 and the value's 76 add up to the block's 120, so a change to one height
    // needs the other or the block changed with it.
    Kit::Node block = header.Child("CountdownBlock");
    block.Place(Kit::Place::Top, {330, 120}, offset);
    TermLabel(block, "Caption", Kit::Place::Top, {330, 44}, {0, 0}, "In Game/Text/TimeLeft",
              Theme::Type::Caption);
    Label(block, "Countdown", Kit::Place::Bottom, {330, 76}, {0, 0}, GameScreen::kCountdownPlaceholder,
          Theme::Type::Heading)
        .Colour(P::AccentDark);
}

// Makes a header that fills the header area, with a card behind the lower part only: 400 - 180 -
// 10 leaves it 210 high. The title or the players stand above it. The card is the first child, so
// what the callers add afterwards lies over it.
Kit::Node HeaderCard(Kit::Node parent, const char* name)
{
    Kit::Node header = parent.Child(name);
    header.Fill();
    Kit::Node card = header.Child("Card");
    card.Fill(20, 10, 20, 180).Card();
    NoRaycast(card);
    return header;
}

// Blank until a game is set. The name is fixed here because the header finds the label by it,
// whichever header it is in.
void Difficulty(Kit::Node header, Kit::Place at, Vec2 size, Vec2 offset, const Theme::TextStyle& style)
{
    Label(header, "Difficulty", at, size, offset, "", style);
}

// The roomiest header: no countdown, so the timer spans -365 to -35 and the hints, at full size,
// 100 to 360. GameScreenHeader is added last, when the parts it looks for by name exist; the other
// three builders do the same.
void BuildPracticeHeader(Kit::Node parent)
{
    Kit::Node h = HeaderCard(parent, "PracticeHeader");
    TermLabel(h, "Title", Kit::Place::Top, {620, 100}, {0, -30}, "In Game/Text/Practice",
              Theme::Type::Heading);
    Difficulty(h, Kit::Place::Top, {620, 70}, {0, -125}, Theme::Type::Body);
    TimerBlock(h, {-200, -250});
    HintIcons(h, {230, -245});
    h.GetOrAdd<GameScreenHeader>();
}

// Here the title is a fixed term and the colour bar keeps the accent colour it is built with. The
// difficulty sits left below the bar, with timer, countdown and hints in one row under it.
void BuildChallengeHeader(Kit::Node parent)
{
    Kit::Node h = HeaderCard(parent, "ChallengeHeader");
    Kit::Node bar = h.Child("ChampionshipColor");
    bar.Place(Kit::Place::Top, {620, 12}, {0, -150}).Block(P::Accent);
    NoRaycast(bar);
    TermLabel(h, "Title", Kit::Place::Top, {620, 100}, {0, -30}, "In Game/Text/DailyChallenge",
              Theme::Type::Heading);
    Difficulty(h, Kit::Place::Top, {300, 56}, {-330, -192}, Theme::Type::Caption);
    TimerBlock(h, {-270, -262});
    CountdownBlock(h, {90, -245});
    HintIcons(h, {400, -265});
    // At full size the hints would span 270 to 530 from the centre and stick out of the card,
    // whose edge is at 520 on a 1080 wide screen. Scaled to 0.8 they span 296 to 504, clear of the
    // countdown that ends at 255.
    h.object()->FindChild("Hints")->transform()->SetLocalScale({0.8f, 0.8f, 1});
    h.GetOrAdd<GameScreenHeader>();
}

// Laid out like the challenge header, but the name is an empty label and the bar is white, both to
// be filled per championship. ScreenSample shows the pairing: GetChallengeName for the label and
// GetChallengeColor for the bar.
void BuildChampionshipHeader(Kit::Node parent)
{
    Kit::Node h = HeaderCard(parent, "ChampionshipHeader");
    Kit::Node bar = h.Child("ChampionshipColor");
    bar.Place(Kit::Place::Top, {620, 12}, {0, -150}).Block(Color::white());
    NoRaycast(bar);
    Label(h, "Championship", Kit::Place::Top, {620, 100}, {0, -30}, "", Theme::Type::Heading);
    Difficulty(h, Kit::Place::Top, {300, 56}, {-330, -192}, Theme::Type::Caption);
    TimerBlock(h, {-270, -262});
    CountdownBlock(h, {90, -245});
    HintIcons(h, {400, -265});
    h.object()->FindChild("Hints")->transform()->SetLocalScale({0.8f, 0.8f, 1});
    h.GetOrAdd<GameScreenHeader>();
}

// Lays out one player, mirrored by the sign of x, so that name and badge always lie on the side
// towards the centre. For x = -250 the avatar ends at -195, the name runs from -189 to -48 and the
// "VS" box starts at -40. A wider name box needs kNameWidth changed, as the offset is derived from
// it.
void Player(Kit::Node h, const char* avatar, const char* name, const char* level, float x, TextAnchor align)
{
    Kit::Node pic = h.Child(avatar);
    pic.Place(Kit::Place::Top, {110, 110}, {x, -35}).Sprite(std::string(Art::DefaultAvatar)).PreserveAspect();
    NoRaycast(pic);
    const float side = x < 0 ? 1.0f : -1.0f;
    // The name between the avatar and the "VS", clear of both; one line.
    Label(h, name, Kit::Place::Top, {kNameWidth, 60}, {x + side * (55 + 6 + kNameWidth / 2), -40}, "",
          Theme::Type::Body, align)
        .Wrap(false);
    // The level label is a child of its badge, not of the header, so it moves with the star. The
    // header still finds it, because the lookup goes by name.
    Kit::Node badge = h.Child(std::string(level) + "Badge");
    badge.Place(Kit::Place::Top, {64, 64}, {x + side * 80, -110})
        .Sprite(Art::IconPath("Star"))
        .PreserveAspect();
    NoRaycast(badge);
    Label(badge, level, Kit::Place::Centre, {56, 40}, {0, -2}, "1", Theme::Type::Caption).Colour(P::Text);
}

// The two players are placed at mirrored positions, 250 either side of the centre, with names
// aligned to their own avatar. Below them the row matches the other countdown headers, with the
// progress bar on the right at the height of the difficulty.
void BuildHeadToHeadHeader(Kit::Node parent)
{
    Kit::Node h = HeaderCard(parent, "HeadToHeadHeader");
    Player(h, "PlayerAvatar", "PlayerName", "PlayerLevel", -250, TextAnchor::MiddleLeft);
    Player(h, "OpponentAvatar", "OpponentName", "OpponentLevel", 250, TextAnchor::MiddleRight);
    TermLabel(h, "Versus", Kit::Place::Top, {80, 70}, {0, -55}, "In Game/Text/Versus", Theme::Type::Heading)
        .Colour(P::Accent);
    Difficulty(h, Kit::Place::Top, {300, 56}, {-330, -192}, Theme::Type::Caption);
    // Comes from its own template, which Register adds. Without it the header is still complete
    // enough to use, so code that wants the bar has to look for it and allow for null.
    if (GameObject* bar = Engine::Current().Instantiate("OpponentProgress", h.object()))
        Kit::Node(bar).Place(Kit::Place::Top, {300, 60}, {330, -190});
    TimerBlock(h, {-270, -262});
    CountdownBlock(h, {90, -245});
    HintIcons(h, {400, -265});
    h.object()->FindChild("Hints")->transform()->SetLocalScale({0.8f, 0.8f, 1});
    h.GetOrAdd<GameScreenHeader>();
}

// Instantiates the shared icon button and refits its parts for the tools row. Returns null when
// the template is missing, or when it carries no ButtonWithIcon, so callers test the result before
// they use it.
ButtonWithIcon* ToolButton(Kit::Node tools, const char* name, const char* icon, const char* term, float x)
{
    GameObject* g = Engine::Current().Instantiate("ButtonWithIcon", tools.object());
    if (!g)
    {
        M::LogError(GameScreen::kLogChannel, "the icon button template is missing");
        return nullptr;
    }
    g->SetName(name);
    Kit::Node b(g);
    b.Place(Kit::Place::Centre, {280, 140}, {x, 0});
    // The button has one picture per state; both get the same icon and place, so it does not jump
    // when the button is enabled or disabled.
    for (const char* part : {"On", "Off"})
        if (GameObject* icon_ = g->FindChild(part))
        {
            Kit::Node(icon_).Place(Kit::Place::Left, {80, 80}, {20, 0}).Icon(icon);
        }
    if (GameObject* caption = g->FindChild("Caption"))
    {
        Kit::Node(caption).Place(Kit::Place::Right, {170, 64}, {-12, 0});
        if (auto* term_ = caption->GetComponent<Kit::LocalisedText>())
            term_->SetTerm(term);
    }
    return g->GetComponent<ButtonWithIcon>();
}

// Builds the screen from back to front: spacer, content, then feedback, school, announcements and
// celebrations, each later child lying over the earlier ones. Moving a block therefore changes
// what covers what. The grid is not made here; only its placeholder is, and BuildGameScreen
// supplies the view.
void BuildScreenTemplate(GameObject& root)
{
    Kit::Node screen = Kit::Node::Of(root);
    screen.Fill();
    // Filled in as the pieces are made and passed on once, near the end. A piece whose template is
    // missing leaves its pointer null or its list shorter.
    GameScreen::Parts parts;

    Kit::Node spacer = screen.Child("TopSpacer");
    spacer.Strip(Kit::Edge::Top, kSpacerHeight).Block(P::SurfaceAlt);
    NoRaycast(spacer);
    // Hidden until the screen's shape calls for it. At 1080 x 2640 the ratio is 0.409, below 3 :
    // 7, and the spacer shows; at 1080 x 2400 it is 0.45 and the spacer stays away.
    spacer.Active(false);
    parts.ultraWideTopSpacer = spacer.object();

    Kit::Node content = screen.Child("Content");
    content.Fill();
    parts.content = content.object();

    // Header: pause and help in the corners, the four headers between.
    Kit::Node header = content.Child("Header");
    header.Strip(Kit::Edge::Top, kHeaderHeight);
    // Gives the header and everything in it one common alpha, which the clip of StartAnimation
    // fades. Layout0 has a group for the same reason.
    header.GetOrAdd<CanvasGroup>();
    BuildPracticeHeader(header);
    BuildChallengeHeader(header);
    BuildChampionshipHeader(header);
    BuildHeadToHeadHeader(header);
    parts.practiceHeader = header.Find("PracticeHeader").Get<GameScreenHeader>();
    parts.challengeHeader = header.Find("ChallengeHeader").Get<GameScreenHeader>();
    parts.championshipHeader = header.Find("ChampionshipHeader").Get<GameScreenHeader>();
    parts.headToHeadHeader = header.Find("HeadToHeadHeader").Get<GameScreenHeader>();

    // The grid area between the header and the tools.
    Kit::Node area = content.Child("GridArea");
    // The insets are the heights of the neighbours, so the three areas meet without overlap. On a
    // 1080 x 1920 content the area is 1040 x 970, and the placeholder, inset by 10 on each side,
    // is 1020 x 950.
    area.Fill(20, kPadBottom + kPadHeight + kToolsHeight, 20, kHeaderHeight);
    Kit::Node placeholder = area.Child("GridPlaceholder");
    placeholder.Fill(10);
    placeholder.GetOrAdd<GridPlaceholder>();
    parts.gridPlaceholder = placeholder.object();

    // One layout: the tools row and the pad.
    Kit::Node layout = content.Child("Layout0");
    layout.Strip(Kit::Edge::Bottom, kPadBottom + kPadHeight + kToolsHeight);
    layout.GetOrAdd<CanvasGroup>();
    // The only layout, at index 0. Its name is also a path in StartAnimation, so a further layout
    // would need a curve of its own to fade in with the rest.
    parts.layouts.push_back(layout.object());
    Kit::Node tools = layout.Child("Tools");
    tools.Place(Kit::Place::Top, {1000, kToolsHeight}, {0, 0});
    // At -160 and 160 with a width of 280, the buttons span -300 to -20 and 20 to 300, which
    // leaves 40 between them.
    parts.undo = ToolButton(tools, "Undo", "Undo", "In Game/Button/Undo", -160);
    parts.redo = ToolButton(tools, "Redo", "Redo", "In Game/Button/Redo", 160);
    // Bound to the controller's undo and redo (the controller decides what
    // is allowed; the buttons only follow CanUndo and CanRedo).
    const std::pair<ButtonWithIcon*, void (GameController::*)()> bindings[] = {
        {parts.undo, &GameController::Undo}, {parts.redo, &GameController::Redo}};
    // The array is local to this builder, but each listener copies the member pointer, so nothing
    // refers to the array after the loop. A button that could not be made is skipped.
    for (const auto& [button, action] : bindings)
        if (button)
            button->onClick().AddListener(
                [action]
                {
                    // Looked up at each tap and not captured, because the buttons are built
                    // independently of any controller. With none present the tap does nothing.
                    if (GameController* c = GameController::Instance())
                        (c->*action)();
                });
    // Veils the undo button and therefore repeats its place and size, {280, 140} at -160; change
    // them together. It is made after the button so that it lies over it.
    Kit::Node invalid = tools.Child("InvalidUndo");
    invalid.Place(Kit::Place::Centre, {280, 140}, {-160, 0}).Block(P::Background.WithAlpha(0.55f));
    Picture(invalid, "Lock", Kit::Place::TopRight, {56, 56}, {6, 6}, Art::IconPath("Lock"));
    parts.invalidUndo = invalid.object();
    Kit::Node padArea = layout.Child("Pad");
    padArea.Place(Kit::Place::Bottom, {1000, kPadHeight}, {0, kPadBottom});
    if (GameObject* pad = Engine::Current().Instantiate(PadTemplates::kKeyboardTemplate, padArea.object()))
    {
        Kit::Node(pad).Place(Kit::Place::Centre, {1000, 350});
        // One entry per list for this pad, so the same index in the four lists means the same pad.
        // The toggles are searched for among inactive children too, and a pad lacking one adds a
        // null entry.
        parts.numPads.push_back(pad->GetComponent<NumPad>());
        parts.eraserToggles.push_back(pad->GetComponentInChildren<EraserToggle>(true));
        parts.fillModeToggles.push_back(pad->GetComponentInChildren<FillModeToggle>(true));
        parts.inputModeToggles.push_back(pad->GetComponentInChildren<InputModeToggle>(true));
    }

    // Corner buttons.
    GameScreen* behaviour = root.AddComponent<GameScreen>();
    // A reference that tests false once the screen is gone. The tap handlers below copy it and
    // check it first, so a late tap cannot reach a destroyed component.
    Ref<GameScreen> self(behaviour);
    content.Child("PauseButton")
        .Place(Kit::Place::TopLeft, Theme::Size::IconButton, {36, -36})
        .Sprite(kPauseArt)
        .PreserveAspect()
        .OnTap(
            [self]
            {
                if (self)
                    self->OnPauseClicked();
            });
    content.Child("HelpButton")
        .Place(Kit::Place::TopRight, Theme::Size::IconButton, {-36, -36})
        .Icon("Help")
        .OnTap(
            [self]
            {
                if (self)
                    self->OnHelpClicked();
            });
    // This button is drawn by its icon, so that image has to take touches or taps would pass
    // through it to whatever lies beneath.
    if (auto* help = content.Find("HelpButton").image())
        help->SetRaycastTarget(true);

    // The click shield over pads and grid (transparent, takes the touches;
    // in the content, so it moves down with it below the spacer).
    Kit::Node shield = content.Child("ClickShield");
    // Fully transparent yet still a raycast target, which is its whole use; do not make it passive
    // like the decorations. The header's 400 at the top are left out, so pause and help stay
    // reachable while pads and grid are blocked.
    shield.Fill(0, 0, 0, kHeaderHeight).Block(Color(1, 1, 1, 0));
    shield.Active(false);
    parts.clickShield = shield.object();

    // Feedback, school, announcements and celebrations on top.
    if (GameObject* feedback =
            Engine::Current().Instantiate(PadTemplates::kFeedbackTemplate, screen.object()))
    {
        Kit::Node(feedback).Place(Kit::Place::Centre, {600, 600}, {0, 180});
        parts.gridValidFeedback = feedback->GetComponent<GridValidFeedback>();
    }
    // The help's animations (it plays on this screen's grid and check mark).
    Kit::Node animator = screen.Child("HintAnimator");
    animator.Fill();
    animator.object()->AddComponent<HintAnimator>();
    Kit::Node school = screen.Child("SchoolOverlay");
    school.Fill();
    if (GameObject* area_ = Engine::Current().Instantiate(InGameSchool::kTemplate, school.object()))
    {
        Kit::Node(area_).Fill();
        // Only the area inside is switched off. SchoolOverlay itself stays active, so activating
        // the area is enough to show the help.
        area_->SetActive(false);
        parts.schoolInGame = area_->GetComponent<InGameSchool>();
    }
    for (const char* name :
         {AnnouncementTemplates::kAutoNotesTemplate, AnnouncementTemplates::kSecondChanceTemplate})
        if (GameObject* view = Engine::Current().Instantiate(name, screen.object()))
        {
            Kit::Node(view).Fill();
            view->SetActive(false);
            auto* announcement = view->GetComponent<AnnouncementView>();
            // Wrapped in a string_view to compare the characters; name is a plain pointer, and ==
            // on two of those would compare addresses.
            if (std::string_view(name) == AnnouncementTemplates::kAutoNotesTemplate)
            {
                parts.autonotesView = announcement;
                parts.autonotesObject = view;
            }
            else
            {
                parts.secondChanceView = announcement;
                parts.secondChanceObject = view;
            }
        }
    Kit::Node celebrations = screen.Child("Celebrations");
    celebrations.Fill();
    // The order fixes the indices in gameFinishedFeedback: 0 is the one with coins, 1 the one
    // without. Both come from the same template and get their own names, which the lookup below
    // relies on.
    for (const char* name : {"WithCoins", "WithoutCoins"})
        if (GameObject* c = Engine::Current().Instantiate("FinishedCelebration", celebrations.object()))
        {
            c->SetName(name);
            Kit::Node(c).Fill();
            c->SetActive(false);
            parts.gameFinishedFeedback.push_back(c->GetComponent<FinishedCelebrationScript>());
            Kit::Node(c).OnTap(
                [self]
                {
                    if (self)
                        self->GameFinishedFeedbackClicked();
                });
        }
    // The shared template always has a coins row, so the variant without a reward hides it. The
    // path has to follow the names used in BuildCelebration.
    if (GameObject* coins = celebrations.object()->FindChild("WithoutCoins"))
        if (GameObject* row = coins->Find("Panel/Coins"))
            row->SetActive(false);

    // Comes after the last piece has been recorded, since this call is how the screen learns of
    // them.
    behaviour->SetParts(parts);
    root.AddComponent<GameScreenScaler>();
    // Sits on the root because the clip's paths, such as "Content/Header", start there, and
    // because GameScreen on the same object receives the clip's end event.
    root.AddComponent<Animator>()->SetController(StartAnimation());
}

// ---- panels ----

void BuildOpponentProgress(GameObject& root)
{
    Kit::Node widget = Kit::Node::Of(root);
    widget.Size({300, 60});
    // The pins and bars measure from the bar's left edge (its pivot), however
    // the widget itself is placed.
    Kit::Node bar = widget.Child("Bar");
    // Anchored and pivoted at the left, so x = 0 is the bar's left end and x = 300 its right end
    // for everything placed inside.
    bar.Place(Kit::Place::Left, {300, 60}).Pivot({0, 0.5f});
    Kit::Node track = bar.Child("Track");
    track.Place(Kit::Place::Left, {300, 20}, {0, 0}).Pivot({0, 0.5f}).Block(P::SurfaceAlt);
    NoRaycast(track);
    // Strips start with no width. Their left pivot makes x the edge that stays put, so when
    // widened they grow to the right: Progress1 from 0 and Progress2 from 150, where the first pin
    // stands.
    auto strip = [&](const char* name, Color colour, float x)
    {
        Kit::Node n = bar.Child(name);
        n.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Size({0, 20}).Offset({x, 0}).Block(colour);
        NoRaycast(n);
        return n.rect();
    };
    RectTransform* bar1 = strip("Progress1", P::Accent, 0);
    RectTransform* bar2 = strip("Progress2", P::Positive, 150);
    auto pin = [&](const char* name, float x)
    {
        Kit::Node n = bar.Child(name);
        n.Anchors({0, 0.5f}, {0, 0.5f}).Size({16, 44}).Offset({x, 0}).Block(P::Text);
        NoRaycast(n);
        return n.rect();
    };
    // The pins mark the middle and the right end of the 300 wide track.
    RectTransform* pin1 = pin("Pin1", 150);
    RectTransform* pin2 = pin("Pin2", 300);
    auto* progress = root.AddComponent<OpponentProgress>();
    // All four are RectTransform pointers, so the compiler does not notice a swap. The order is
    // pin, bar, pin, bar.
    progress->SetParts({pin1, bar1, pin2, bar2});
}

// The popup's root filled and its framed "Panel" of `size` in the centre,
// titled by `term` ("Title", 100 narrower than the panel, `top` down).
Kit::Node TitledPanel(GameObject& root, Vec2 size, float titleHeight, float top, const char* term)
{
    Kit::Node popup = Kit::Node::Of(root);
    popup.Fill();
    Kit::Node panel = popup.Child("Panel");
    panel.Place(Kit::Place::Centre, size).PopupFrame();
    TermLabel(panel, "Title", Kit::Place::Top, {size.x - 100, titleHeight}, {0, -top}, term,
              Theme::Type::Title);
    return panel;
}

// The star ends at 330, the time row spans 360 to 450 and the score row 460 to 550, within a panel
// 620 high. A third row would need a taller panel.
void BuildGameCompleted(GameObject& root)
{
    Kit::Node panel = TitledPanel(root, {860, 620}, 120, 60, "In Game/Text/GameCompletedTitle");
    Picture(panel, "Star", Kit::Place::Top, {140, 140}, {0, -190}, Art::IconPath("Star"));
    // Makes a caption and value side by side and returns only the value's text, which is what
    // PopupGameCompleted writes to later.
    auto row = [&](const char* name, const char* term, float y)
    {
        Kit::Node r = panel.Child(name);
        r.Place(Kit::Place::Top, {700, 90}, {0, y});
        TermLabel(r, "Caption", Kit::Place::Left, {340, 90}, {0, 0}, term, Theme::Type::Body,
                  TextAnchor::MiddleLeft);
        return Label(r, "Value", Kit::Place::Right, {340, 90}, {0, 0}, "00:00", Theme::Type::Heading,
                     TextAnchor::MiddleRight)
            .label();
    };
    Text* time = row("Time", "In Game/Text/TimeCaption", -360);
    Text* score = row("Score", "In Game/Text/ScoreCaption", -460);
    auto* panelComponent = root.AddComponent<PopupGameCompleted>();
    panelComponent->SetParts({time, score});
}

// Builds the pop-in shared by the celebration and the win reward. The object at path, relative to
// the animator, grows from 0.6 to 1.06 in 0.2 s and settles at 1 by 0.3 s. The clip runs on
// entering Shown, and lowering "Show" leads back to Hidden, from where it can play again. Hidden
// has no clip, so nothing shrinks on the way out.
std::shared_ptr<const AnimatorController> ShowController(const char* path)
{
    auto appear = std::make_shared<AnimationClip>("Appear");
    appear->SetLength(0.3f);
    appear->AddUniformScale(path, AnimationCurve({{0, 0.6f}, {0.2f, 1.06f}, {0.3f, 1}}));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Show", AnimatorParameterType::Bool);
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Hidden", nullptr);
    layer.AddState("Shown", appear);
    layer.FindState("Hidden")->AddTransition("Shown").If("Show");
    layer.FindState("Shown")->AddTransition("Hidden").IfNot("Show");
    return controller;
}

// One template for both finishes, which BuildScreenTemplate instantiates twice. Its root gets the
// tap handler there; rays, pictures and labels let touches through, while the scrim over the whole
// area is left to take them. The names "Panel" and "Coins" are used as paths elsewhere, by the
// animation and by the variant without coins.
void BuildCelebration(GameObject& root)
{
    Kit::Node popup = Kit::Node::Of(root);
    popup.Fill();
    popup.Child("Scrim").Fill().Block(P::Scrim);
    Kit::Node rays = popup.Child("Rays");
    rays.Place(Kit::Place::Centre, {1000, 1000}, {0, 200}).Sprite(std::string(Art::Rays)).PreserveAspect();
    NoRaycast(rays);
    Kit::Node panel = popup.Child("Panel");
    panel.Place(Kit::Place::Centre, {860, 700}).PopupFrame();
    Picture(panel, "Mascot", Kit::Place::Top, {300, 300}, {0, -30}, Art::MascotPath("Happy"));
    TermLabel(panel, "Title", Kit::Place::Top, {760, 110}, {0, -340}, "In Game/Text/YouFinished",
              Theme::Type::Title);
    Text* time =
        Label(panel, "Time", Kit::Place::Top, {500, 80}, {0, -450}, "00:00", Theme::Type::Heading).label();
    Kit::Node coins = panel.Child("Coins");
    coins.Place(Kit::Place::Top, {400, 80}, {0, -540});
    Picture(coins, "Coin", Kit::Place::Left, {70, 70}, {60, 0}, Art::IconPath("Coin"));
    Text* amount = Label(coins, "Amount", Kit::Place::Left, {220, 80}, {150, 0}, "0", Theme::Type::Heading,
                         TextAnchor::MiddleLeft)
                       .label();
    TermLabel(panel, "Continue", Kit::Place::Bottom, {760, 60}, {0, 30}, "In Game/Text/TapToContinue",
              Theme::Type::Caption);
    auto* c = root.AddComponent<FinishedCelebrationScript>();
    c->SetParts({time, amount});
    root.AddComponent<Animator>()->SetController(ShowController("Panel"));
}

// The coin spans -195 to -45 and the amount begins at -40, so picture and number read as one group
// around the centre. The confetti object is built inactive and handed to WinReward along with the
// two texts.
void BuildWinReward(GameObject& root)
{
    Kit::Node panel = TitledPanel(root, {760, 520}, 110, 50, "In Game/Text/WinRewardTitle");
    Kit::Node popup = Kit::Node::Of(root);
    Picture(panel, "Coin", Kit::Place::Centre, {150, 150}, {-120, -20}, Art::IconPath("Coin"));
    Text* coins = Label(panel, "Coins", Kit::Place::Centre, {260, 120}, {90, -20}, "0", Theme::Type::Title,
                        TextAnchor::MiddleLeft)
                      .label();
    Kit::Node counter = popup.Child("CurrencyCounter");
    counter.Place(Kit::Place::Centre, {660, 80}, {0, -200});
    Text* place =
        Label(counter, "Place", Kit::Place::Centre, {660, 80}, {0, 0}, "", Theme::Type::Body).label();
    Kit::Node confetti = popup.Child("Confetti");
    confetti.Place(Kit::Place::Top, {1080, 40}, {0, 0});
    auto* emitter = confetti.object()->AddComponent<ParticleEmitter>();
    ParticleSettings& s = emitter->settings();
    // Sets the general falling motion first. The colours and the emitter's shape below adjust it
    // for this popup, so they have to stay after this call.
    SetConfettiFall(s);
    s.startColorMin = P::Negative;
    s.startColorMax = Theme::Buttons::Yellow.fill;
    // As wide as the 1080 reference screen and only 10 high, so the pieces start along a thin line
    // at the top.
    s.shapeSize = {1080, 10};
    confetti.object()->AddComponent<ParticleRenderer>()->SetSprite(Sprites::Load(std::string(Art::Confetti)));
    confetti.Active(false);
    auto* reward = root.AddComponent<WinReward>();
    reward->SetParts({coins, place, confetti.object()});
    root.AddComponent<Animator>()->SetController(ShowController("Panel"));
}

// The slider is optional: the popup gets its label and Play button even when the slider template
// cannot be instantiated.
void BuildPuzzleDifficulty(GameObject& root)
{
    Kit::Node popup = Kit::Node::Of(root);
    popup.Fill();
    popup.Child("Blocker").Fill().Block(P::Scrim);
    Kit::Node container = popup.Child("Container");
    container.Place(Kit::Place::Centre, {900, 700}).PopupFrame();
    TermLabel(container, "Title", Kit::Place::Top, {780, 110}, {0, -50}, "In Game/Text/PuzzleDifficultyTitle",
              Theme::Type::Heading);
    Kit::Node content = container.Child("Content");
    content.Place(Kit::Place::Centre, {800, 360}, {0, 0});
    Text* difficulty =
        Label(content, "Difficulty", Kit::Place::Top, {700, 100}, {0, 0},
              Platform::Strings::ToUpper(Global::GetDifficultyName(0, true)), Theme::Type::Title)
            .Colour(P::AccentDark)
            .label();
    auto* popupComponent = root.AddComponent<PopupPuzzleDifficulty>();
    // A first record without a slider, for the case that none can be made. The call further down
    // replaces it when there is one.
    popupComponent->SetParts({nullptr, difficulty});
    if (GameObject* s = Engine::Current().Instantiate("SnapableSlider", content.object()))
    {
        s->SetName("Slider");
        Kit::Node(s).Place(Kit::Place::Bottom, {720, 120}, {0, 40});
        auto* slider = s->GetComponent<SnapableSlider>();
        popupComponent->SetParts({slider, difficulty});
        Ref<PopupPuzzleDifficulty> self(popupComponent);
        if (slider)
            slider->onValueChanged().AddListener(
                [self](float)
                {
                    if (self)
                        self->SliderChanged();
                });
    }
    // A second reference, since the one above ends with its block and the Play button is needed
    // without a slider as well.
    Ref<PopupPuzzleDifficulty> self(popupComponent);
    container.Child("Play")
        .Place(Kit::Place::Bottom, Theme::Size::SmallButton, {0, 50})
        .ColourButton(Theme::ButtonColour::Red, "In Game/Button/Play",
                      [self]
                      {
                          if (self)
                              self->PlayClicked();
                      });
}

void BuildPuzzleDifficultyView(GameObject& root)
{
    // The word is looked up when the object is built and joined with a starting number, so the
    // result is set as literal text and not as a term.
    Kit::Node::Of(root).Size({500, 80}).Literal(
        SudokuUtils::GetLocalization("In Game/Text/DifficultyNumber") + " 0", Theme::Type::Body);
    root.AddComponent<PuzzleDifficultyView>();
}

// ---- gallery samples ----

// Sample records that outlive the gallery's instances (a game holds its
// match weakly).
struct SampleRecords
{
    std::vector<std::shared_ptr<Challenge>> matches;
    std::vector<std::shared_ptr<Game>> games;
};
// Created on first use and kept until the program ends. Each sample adds a game and, except for
// practice, a match, and nothing here removes them.
SampleRecords& Samples()
{
    static SampleRecords s_Records;
    return s_Records;
}

// Makes just enough of a game for the header to show: a difficulty, two hint allowances and, for a
// kind other than NONE, a match. Both allowances are always in the list; the flags only decide
// whether they are enabled, and so which icon of each pair appears.
std::shared_ptr<Game> SampleGame(ChallengeType kind, bool autoNotes, bool secondChance)
{
    auto game = std::make_shared<Game>();
    auto puzzle = std::make_shared<Data::Puzzle>();
    puzzle->SetDifficulty(2);
    game->SetPuzzle(puzzle);
    auto hints = std::make_shared<std::vector<Data::Hint>>();
    hints->push_back(Data::Hint(Data::Hint::EHintType::AutoNotes, autoNotes, 1));
    hints->push_back(Data::Hint(Data::Hint::EHintType::SecondChance, secondChance, 1));
    game->SetGameHints(hints);
    if (kind != ChallengeType::NONE)
    {
        auto match = std::make_shared<Challenge>();
        match->SetChallengeType(kind);
        if (kind == ChallengeType::CHAMPIONSHIP)
        {
            ChampionshipTypeRules rules;
            // The same number that ScreenSample passes as "4" for the championship's name and
            // colour, so the rules and the header agree.
            rules.Id = 4;
            rules.Type = "RED";
            rules.TimeLimit = 30;
            match->SetChampionshipRules(rules);
        }
        // This holds the match alive. The game keeps only a weak link, so without it the match
        // would be gone at the end of this block.
        Samples().matches.push_back(match);
        game->SetChallenge(match);
    }
    Samples().games.push_back(game);
    return game;
}

// Returns a sample whose function runs later on a gallery instance, hence the captures by value.
// It goes through the same steps as a real game, SetGrid, Init, SetGame and LayoutGridCanvas, and
// then writes by hand what a controller would otherwise supply.
Kit::TemplateSample ScreenSample(const char* name, ChallengeType kind, bool autoNotes, bool secondChance)
{
    return {name, [kind, autoNotes, secondChance](GameObject& g)
            {
                auto* screen = g.GetComponent<GameScreen>();
                if (!screen)
                    return;
                GameObject* placeholder = screen->parts().gridPlaceholder;
                GameObject* gridObject =
                    Engine::Current().Instantiate(GridTemplates::kGridTemplate, placeholder);
                GridView* grid = gridObject ? gridObject->GetComponent<GridView>() : nullptr;
                // The gallery has no separate grid canvas, so the placeholder acts as both the
                // grid's parent and its canvas.
                screen->SetGrid(placeholder, grid);
                screen->Init();
                if (grid)
                    grid->ApplyGridData(GridTemplates::SampleGrid());
                GamePtr game = SampleGame(kind, autoNotes, secondChance);
                screen->SetGame(game);
                GameScreenHeader* header = screen->currentHeader();
                // Must come after SetGame, which puts the "--:--" placeholder back. The practice
                // header has no countdown label and is skipped by the null test.
                if (header && header->Countdown())
                    header->Countdown()->SetText(kind == ChallengeType::DAILY ? "05:42:17" : "24:09");
                if (kind == ChallengeType::CHAMPIONSHIP && header)
                {
                    if (header->Championship())
                        header->Championship()->SetText(GameScreen::GetChallengeName("4"));
                    if (header->ChampionshipColor())
                        header->ChampionshipColor()->SetColor(GameScreen::GetChallengeColor("4"));
                }
                // REGULAR is the head-to-head kind. Long names are used, which shows how they fit
                // into the narrow boxes beside the avatars.
                if (kind == ChallengeType::REGULAR && header)
                {
                    HeaderPlayersInfo info;
                    info.playerLevel = "7";
                    info.playerName = "Alexandrine";
                    info.opponentName = "Maximiliano";
                    info.opponentLevel = "12";
                    screen->SetPlayersInfo(info);
                    if (auto* bar = header->gameObject()->GetComponentInChildren<OpponentProgress>(true))
                    {
                        bar->MeasurePins();
                        bar->SetValue(40);
                    }
                }
                screen->LayoutGridCanvas();
                if (grid)
                    GridTemplates::DecorateSample(*grid);
                // The sample grid in the placeholder: the shield stays down.
                screen->SetClickShieldState(false);
                // Without a controller UpdateUI is not called, so this sets what it would for a
                // game with nothing to undo or redo: overlay shown, both buttons disabled.
                if (screen->parts().invalidUndo)
                    screen->parts().invalidUndo->SetActive(true);
                if (screen->parts().undo)
                    screen->parts().undo->SetInteractable(false);
                if (screen->parts().redo)
                    screen->parts().redo->SetInteractable(false);
            }};
}
} // namespace

std::shared_ptr<const AnimatorController> StartAnimation()
{
    static const std::shared_ptr<const AnimatorController> s_Controller = []
    {
        auto clip = std::make_shared<AnimationClip>("GameScreenStart");
        clip->SetLength(kStartClipSeconds);
        // Paths are matched by name from the animator's object. Renaming a node in
        // BuildScreenTemplate means changing it here too.
        clip->AddCurve("Content/Header", AnimatedProperty::Alpha,
                       AnimationCurve::Linear(0, 0.4f, kStartClipSeconds, 1));
        clip->AddCurve("Content/Layout0", AnimatedProperty::Alpha,
                       AnimationCurve::Linear(0, 0.4f, kStartClipSeconds, 1));
        // Fires at the very end of the clip and lets the game begin. The clip has to finish well
        // inside kStartWatchdogSeconds, or the watchdog ends the start chain before this event
        // does.
        clip->AddEvent(kStartClipSeconds, GameScreen::kStartEvent);
        return GridTemplates::PlayOnceController(std::move(clip));
    }();
    return s_Controller;
}

// Assembles a working screen and returns it initialised but inactive, to be shown later. Returns
// null when the screen template is missing; a missing grid template only leaves the screen with a
// null grid. A caller may pass its own grid canvas, which is then used with the sorting order it
// has. The result must not be given a second Init.
GameScreen* BuildGameScreen(GameObject* mainCanvas, GameObject* gridCanvas)
{
    Engine& engine = Engine::Current();
    GameObject* screenObject = engine.Instantiate(GameScreen::kTemplate, mainCanvas);
    if (!screenObject)
    {
        M::LogError(GameScreen::kLogChannel, "the game screen template is missing");
        return nullptr;
    }
    Kit::Node(screenObject).Fill();
    auto* screen = screenObject->GetComponent<GameScreen>();
    if (!gridCanvas)
    {
        // Below the main canvas: the screen's pads and popups lie over it,
        // and the click shield takes touches before the grid.
        const int order = mainCanvas && mainCanvas->GetComponent<Canvas>()
                              ? mainCanvas->GetComponent<Canvas>()->sortingOrder() - 1
                              : -1;
        // With the main canvas at order 10 the new one gets 9; without a main canvas it gets -1.
        gridCanvas = CreateCanvas(kGridCanvas, order);
    }
    GameObject* gridObject = engine.Instantiate(GridTemplates::kGridTemplate, gridCanvas);
    GridView* grid = gridObject ? gridObject->GetComponent<GridView>() : nullptr;
    screen->SetGrid(gridCanvas, grid);
    std::vector<CanvasScaler*> scalers;
    // Runs after the grid canvas may have been created above, so a new canvas is included. Both
    // have to be scaled alike for the grid to match its placeholder in the other canvas.
    for (GameObject* canvas : {mainCanvas, gridCanvas})
        if (canvas)
            if (auto* scaler = canvas->GetComponent<CanvasScaler>())
                scalers.push_back(scaler);
    // Has to precede Init, which is where the scalers are fitted to the screen's shape.
    screen->SetAdjustableCanvasScalers(scalers);
    screen->Init();
    screenObject->SetActive(false);
    return screen;
}

// The names given here are the ones passed to Instantiate elsewhere, so they have to match
// exactly. The screen pulls in "OpponentProgress" and "FinishedCelebration" while it is being
// built, so these must be registered before a first screen is instantiated.
void Register(Engine& engine)
{
    using Kit::TemplateKind;
    Kit::RegisterTemplate(engine, {"OpponentProgress", TemplateKind::Widget, {300, 60}},
                          BuildOpponentProgress);
    Kit::RegisterTemplate(engine, {"FinishedCelebration", TemplateKind::Popup}, BuildCelebration);
    // The four samples show one header each, and their flags run through all four on and off
    // combinations of the two hints.
    Kit::RegisterTemplate(engine,
                          {GameScreen::kTemplate,
                           TemplateKind::Screen,
                           {1080, 1920},
                           {ScreenSample("practice", ChallengeType::NONE, true, false),
                            ScreenSample("daily", ChallengeType::DAILY, false, true),
                            ScreenSample("championship", ChallengeType::CHAMPIONSHIP, true, true),
                            ScreenSample("headToHead", ChallengeType::REGULAR, false, false)}},
                          BuildScreenTemplate);
    Kit::RegisterTemplate(engine, {"PopupGameCompleted", TemplateKind::Popup}, BuildGameCompleted);
    Kit::RegisterTemplate(engine, {"WinReward", TemplateKind::Popup}, BuildWinReward);
    Kit::RegisterTemplate(engine, {"PopupPuzzleDifficulty", TemplateKind::Popup}, BuildPuzzleDifficulty);
    Kit::RegisterTemplate(engine, {"PuzzleDifficultyView", TemplateKind::Widget, {500, 80}},
                          BuildPuzzleDifficultyView);
    InGamePopupTemplates::Register(engine);
}

} // namespace Sudoku::GameScreenTemplates
