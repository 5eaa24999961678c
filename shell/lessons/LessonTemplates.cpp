/*
 * Builds the object trees of the lesson screens, the older tutorial, three rating popups and a
 * sample scene, and registers a builder for each under a template name. A builder creates named
 * children first, then adds the behaviour component and hands it the parts it drives, so object
 * names and text terms act as contracts between builders, samples and screens. Buttons come from
 * the "TaveloBtn" template and the sample scene instantiates the other templates by name, so those
 * names must be known to the engine when the builders run. Lessons and tutorial pages are left
 * inactive; the sample callbacks switch one on by name.
 */
#include "shell/lessons/LessonTemplates.h"

#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/UI.h"
#include "shell/feedback/AppFeedbackManager.h"
#include "shell/feedback/FeedbackPopups.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/lessons/FTUE.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/Screens.h"
#include "shell/widgets/TaveloBtn.h"

#include <string>

namespace Sudoku
{

using namespace Platform;

namespace
{

constexpr float kCardWidth = 940;
// The padding comes off both sides, so children of this width line up with the card's left and
// right margins.
constexpr float kInner = kCardWidth - 2 * Theme::Space::CardPadding;

// The art of each lesson's card, by lesson value.
constexpr std::array<const char*, FTUE::kLessonCount> kLessonIcons = {
    "Star",  "Pencil",   "Check", "Notes",  "TrophyGold", "Dice",
    "Clock", "Settings", "Coin",  "Eraser", "Help",       "House"};

// A full-screen dim layer that catches every touch under the lesson.
void Dim(Kit::Node& parent, const char* name = "Dim")
{
    Kit::Node dim = parent.Child(name);
    dim.Fill().Block(Theme::Palette::Scrim);
    if (Image* i = dim.image())
        i->SetRaycastTarget(true);
}

// Makes a button from the "TaveloBtn" template at the standard size. Returns null when the
// template cannot be instantiated, so callers must either test the result or pass it to something
// that takes null. The offset counts from the chosen anchor; with the default bottom anchor a
// positive y moves the button up.
TaveloBtn* PlaceTavelo(Kit::Node& parent, const char* name, const std::string& term,
                       TaveloBtn::ETaveloBtn type, Vec2 offset, Kit::Place at = Kit::Place::Bottom)
{
    GameObject* g = Engine::Current().Instantiate("TaveloBtn", parent.object());
    if (!g)
        return nullptr;
    g->SetName(name);
    Kit::Node(g).Place(at, Theme::Size::Button, offset);
    auto* b = g->GetComponent<TaveloBtn>();
    b->SetType(type);
    b->SetTerm(term);
    return b;
}

// The lesson's name drives both the object and its texts: a name of "Houses" gives the object
// "Lesson_Houses" and the terms "FTUE/Text/HousesTitle" and "FTUE/Text/HousesBody". Renaming a
// lesson therefore needs new terms as well.
void BuildLesson(Kit::Node& ftue, ELesson lesson)
{
    const std::string name = LessonName(lesson);
    Kit::Node root = ftue.Child("Lesson_" + name);
    root.Fill();
    Dim(root);
    Kit::Node card = root.Child("Content");
    card.Place(Kit::Place::Centre, {kCardWidth, 980}, {0, -60}).PopupFrame();
    // The positive y lifts the mascot past the card's top edge, so that it looks out over the
    // frame.
    card.Child("Mascot")
        .Place(Kit::Place::Top, {300, 300}, {0, 170})
        .Sprite(Art::MascotPath("Wave"))
        .PreserveAspect();
    // The lesson's value indexes the icon table directly, so it must be below kLessonCount, which
    // the loop in BuildFTUE guarantees. Both offsets are negative to pull the icon inwards from
    // the corner.
    card.Child("Icon")
        .Place(Kit::Place::TopRight, {Theme::Size::Icon, Theme::Size::Icon},
               {-Theme::Space::CardPadding, -Theme::Space::CardPadding})
        .Icon(kLessonIcons[static_cast<size_t>(lesson)]);
    // One icon width stays free on each side, not just on the right, so the centred title clears
    // the corner icon without shifting off centre.
    card.Child("Title")
        .Place(Kit::Place::Top, {kInner - 2 * Theme::Size::Icon, 120}, {0, -150})
        .Term("FTUE/Text/" + name + "Title", Theme::Type::Heading)
        .BestFit();
    card.Child("Body")
        .Place(Kit::Place::Top, {kInner, 440}, {0, -300})
        .Term("FTUE/Text/" + name + "Body", Theme::Type::Body, TextAnchor::UpperCenter)
        .Wrap()
        .BestFit();
    TaveloBtn* ok =
        PlaceTavelo(card, "OK", "FTUE/Button/OK", TaveloBtn::ETaveloBtn::RED, {0, Theme::Space::CardPadding});
    FTUEScreen* screen = AddLessonScreen(*root.object(), lesson);
    // The screen gets the dim layer, the card and the button as separate parts; the button is null
    // if its template was not there.
    screen->SetParts(root.Find("Dim").object(), card.rect(), ok);
    // Switched off only after the parts are handed over. LessonSamples switches a lesson back on
    // to show it.
    root.Active(false);
}

// The first lesson has its own layout and its own component, FTUELetsStart, which takes the common
// parts through SetParts and the mascot, rays, panel and message through a second call.
void BuildLetsStart(Kit::Node& ftue)
{
    Kit::Node root = ftue.Child("Lesson_LetsStart");
    root.Fill();
    Dim(root);
    Kit::Node content = root.Child("Content");
    content.Fill();
    // Rays behind the panel, the mascot in front; the message is white on
    // the dark panel (its entrance fades it in from clear white).
    Kit::Node rays = content.Child("Rays");
    rays.Place(Kit::Place::TopLeft, {560, 560}, {-60, -160}).Sprite(std::string(Art::Rays)).PreserveAspect();
    // Created after the rays and before the mascot: the order of creation is the back-to-front
    // order of the three.
    Kit::Node panel = content.Child("Background");
    panel.Place(Kit::Place::Top, {kCardWidth, 420}, {0, -260}).Card().Colour(Theme::Palette::Text);
    // A copy of the body style, so that the change of colour stays with this message and does not
    // reach other body text.
    Theme::TextStyle light = Theme::Type::Body;
    light.colour = Theme::Palette::TextOnDark;
    // At 940 - 400 = 540 units wide and anchored to the right, the message leaves the left part of
    // the panel to the mascot.
    panel.Child("Message")
        .Place(Kit::Place::Right, {kCardWidth - 400, 340}, {-Theme::Space::CardPadding, 0})
        .Term("FTUE/Text/LetsStartBody", light)
        .Wrap()
        .BestFit();
    Kit::Node mascot = content.Child("Mascot");
    mascot.Place(Kit::Place::TopLeft, {360, 360}, {40, -290})
        .Sprite(Art::MascotPath("Happy"))
        .PreserveAspect();
    // The button hangs under the lesson's root, not under Content as in the other lessons.
    // LessonSamples looks it up from the root.
    TaveloBtn* ok = PlaceTavelo(root, "OK", "FTUE/Button/OK", TaveloBtn::ETaveloBtn::RED, {0, 300});
    auto* screen = root.object()->AddComponent<FTUELetsStart>();
    screen->SetParts(root.Find("Dim").object(), content.rect(), ok);
    screen->SetLetsStartParts(mascot.object(), rays.object(), panel.object(), panel.Find("Message").label());
    root.Active(false);
}

void BuildFTUE(GameObject& root)
{
    Kit::Node ftue = Kit::Node::Of(root);
    ftue.Fill();
    BuildLetsStart(ftue);
    // Starts at 1 because BuildLetsStart has already built the lesson with value 0.
    for (size_t i = 1; i < FTUE::kLessonCount; ++i)
        BuildLesson(ftue, static_cast<ELesson>(i));
    // The controller is added last, when the lesson screens already exist below it.
    root.AddComponent<FTUE>();
}

// Gives one sample per lesson, each with a callback that activates that lesson in a freshly built
// FTUE tree. The lookup uses the same "Lesson_" prefix as the builders, so the two must change
// together.
std::vector<Kit::TemplateSample> LessonSamples()
{
    std::vector<Kit::TemplateSample> out;
    for (size_t i = 0; i < FTUE::kLessonCount; ++i)
    {
        const std::string name = LessonName(static_cast<ELesson>(i));
        // The name is captured by value: the callback outlives this loop pass, and a reference
        // would dangle.
        out.push_back({name, [name](GameObject& g)
                       {
                           if (GameObject* lesson = g.FindChild("Lesson_" + name))
                           {
                               lesson->SetActive(true);
                               // The spotlight shows no OK (its Show hides it).
                               if (name == "LetsStart")
                                   if (GameObject* ok = lesson->FindChild("OK"))
                                       ok->SetActive(false);
                           }
                       }});
    }
    return out;
}

// ---- the older tutorial ----

void BuildTutorialPopup(GameObject& root)
{
    // The pages lie on top of each other at the same place, and the component receives them as an
    // ordered list of steps that the Next button walks through.
    Kit::Node popup = Kit::Node::Of(root);
    popup.Fill();
    Dim(popup);
    // Pairs a page's name with its icon. The name is also part of the text terms: "Page1" leads to
    // "FTUE/Text/TutorialPage1Title" and "FTUE/Text/TutorialPage1Body".
    const std::array<std::pair<const char*, const char*>, 3> pages = {
        {{"Page1", "Pencil"}, {"Page2", "Notes"}, {"Page3", "Help"}}};
    std::vector<Transform*> steps;
    for (auto [page, icon] : pages)
    {
        Kit::Node p = popup.Child(page);
        p.Place(Kit::Place::Centre, {kCardWidth, 1000}, {0, 40}).PopupFrame();
        p.Child("Icon").Place(Kit::Place::Top, {200, 200}, {0, -Theme::Space::CardPadding}).Icon(icon);
        p.Child("Title")
            .Place(Kit::Place::Top, {kInner, 120}, {0, -280})
            .Term(std::string("FTUE/Text/Tutorial") + page + "Title", Theme::Type::Heading)
            .BestFit();
        p.Child("Body")
            .Place(Kit::Place::Top, {kInner, 500}, {0, -420})
            .Term(std::string("FTUE/Text/Tutorial") + page + "Body", Theme::Type::Body)
            .Wrap()
            .BestFit();
        // No page is active when building ends; the order of the pushes below is the order of the
        // steps.
        p.Active(false);
        steps.push_back(p.object()->transform());
    }
    auto* tutorial = root.AddComponent<TutorialPopup>();
    // A child of the popup and not of a page, so one button serves all three pages and stays while
    // they change.
    TaveloBtn* next = PlaceTavelo(popup, "Next", "FTUE/Button/Next", TaveloBtn::ETaveloBtn::BLUE, {0, 260});
    if (next)
    {
        // The listener holds a Ref instead of the raw pointer and checks it on each tap, so a tap
        // after the component has gone does nothing.
        Ref<TutorialPopup> self(tutorial);
        next->button()->onClick().AddListener(
            [self]
            {
                if (auto* t = self.get())
                    t->NextStep();
            });
    }
    tutorial->SetSteps(steps);
    // Must match the name of the icon child that each page was given above.
    tutorial->SetScaleTransforms({"Icon"});
}

std::vector<Kit::TemplateSample> TutorialSamples()
{
    std::vector<Kit::TemplateSample> out;
    // Capturing the bare pointer is enough here, unlike in LessonSamples, because string literals
    // live as long as the program.
    for (const char* page : {"Page1", "Page2", "Page3"})
        out.push_back({page, [page](GameObject& g)
                       {
                           if (GameObject* p = g.FindChild(page))
                               p->SetActive(true);
                       }});
    return out;
}

// ---- the rating question popups ----

struct Frame
{
    Kit::Node root;
    Kit::Node panel;
    // Each of the three popup builders passes this to its component's SetDismissButton.
    Button* close = nullptr;
};

// Shared base of the rating popups: a full-screen blocker, a centred panel of the given height and
// a close button in its corner. The caller fills the panel and connects the button.
Frame PopupFrame(GameObject& root, float height)
{
    Kit::Node r = Kit::Node::Of(root);
    r.Fill();
    Dim(r, "Blocker");
    Kit::Node panel = r.Child("Panel");
    panel.Place(Kit::Place::Centre, {kCardWidth, height}).PopupFrame();
    Kit::Node close = panel.Child("Close");
    // The tap handler is empty on purpose: the popup's component decides what closing means once
    // it receives the button returned below.
    close.Place(Kit::Place::TopRight, Theme::Size::IconButton, {-Theme::Space::M, -Theme::Space::M})
        .Icon("Close")
        .OnTap({});
    close.image()->SetRaycastTarget(true); // the icon is the button's only graphic
    return {r, panel, close.Get<Button>()};
}

// Places a popup's title; top is the distance down from the panel's upper edge, given as a
// positive number. A title less than 200 down shares its height with the close button and gives up
// a button's width on both sides, which keeps it centred. So 120 in the feedback popup gives the
// narrow title and 420 in the other two the full width.
void Heading(Kit::Node& panel, const char* term, float top)
{
    panel.Child("Title")
        .Place(Kit::Place::Top, {top < 200 ? kInner - 2 * Theme::Size::IconButton.x : kInner, 240}, {0, -top})
        .Term(term, Theme::Type::Heading)
        .Wrap()
        .BestFit();
}

void BuildEnjoyingAppPopup(GameObject& root)
{
    Frame f = PopupFrame(root, 1000);
    Kit::Node mascot = f.panel.Child("Mascot");
    mascot.Place(Kit::Place::Top, {340, 340}, {0, -Theme::Space::XL})
        .Sprite(Art::MascotPath("Think"))
        .PreserveAspect();
    Heading(f.panel, "Popups/Text/EnjoyingApp", 420);
    Kit::Node line = f.panel.Child("Line");
    line.Place(Kit::Place::Top, {kInner, 8}, {0, -680}).Block(Theme::Palette::Accent);
    // At plus or minus x the outer edges of the two buttons would touch the content margins; the
    // 60 below then moves each one inwards. With an inner width of 800 and buttons 300 wide, x is
    // 250, the centres end at -190 and 190, and the gap between the buttons is 80.
    const float x = (kInner - Theme::Size::SmallButton.x) / 2;
    TaveloBtn* no = PlaceTavelo(f.panel, "No", "Popups/Button/No", TaveloBtn::ETaveloBtn::BLACK,
                                {-x + 60, Theme::Space::CardPadding});
    TaveloBtn* yes = PlaceTavelo(f.panel, "Yes", "Popups/Button/Yes", TaveloBtn::ETaveloBtn::RED,
                                 {x - 60, Theme::Space::CardPadding});
    // PlaceTavelo gives the standard size, so the smaller one is set afterwards. A button that
    // could not be made is skipped here and passed on as null below.
    for (TaveloBtn* b : {no, yes})
        if (b)
            Kit::Node(b->gameObject()).Size(Theme::Size::SmallButton);
    auto* popup = root.AddComponent<EnjoyingAppPopup>();
    popup->SetDismissButton(f.close);
    popup->SetParts(yes ? yes->button() : nullptr, no ? no->button() : nullptr, line.rect(), mascot.rect());
}

void BuildRateThisAppPopup(GameObject& root)
{
    Frame f = PopupFrame(root, 1000);
    // Created before the mascot so that the rays lie behind it.
    Kit::Node rays = f.panel.Child("Rays");
    rays.Place(Kit::Place::Top, {520, 520}, {0, 20}).Sprite(std::string(Art::Rays)).PreserveAspect();
    f.panel.Child("Mascot")
        .Place(Kit::Place::Top, {340, 340}, {0, -Theme::Space::XL})
        .Sprite(Art::MascotPath("Happy"))
        .PreserveAspect();
    Heading(f.panel, "Popups/Text/RateThisApp", 420);
    // Five stars around the middle one: (i - 2) * 120 gives -240, -120, 0, 120 and 240, and a
    // width of 100 leaves gaps of 20. The row starts at 690, just under the title, which spans 420
    // to 660.
    f.panel.Child("Stars")
        .Place(Kit::Place::Top, {kInner, 110}, {0, -690})
        .With(
            [](Kit::Node& row)
            {
                for (int i = 0; i < 5; ++i)
                    row.Child("Star" + std::to_string(i + 1))
                        .Place(Kit::Place::Centre, {100, 100}, {(i - 2) * 120.0f, 0})
                        .Icon("Star");
            });
    TaveloBtn* rate = PlaceTavelo(f.panel, "Rate", "Popups/Button/Rate", TaveloBtn::ETaveloBtn::RED,
                                  {0, Theme::Space::CardPadding});
    auto* popup = root.AddComponent<RateThisAppPopup>();
    popup->SetDismissButton(f.close);
    popup->SetParts(rate ? rate->button() : nullptr, rays.rect());
}

void BuildFeedbackPopup(GameObject& root)
{
    Frame f = PopupFrame(root, 1240);
    Heading(f.panel, "Popups/Text/FeedbackTitle", 120);
    Kit::Node group = f.panel.Child("ButtonGroup");
    // Exactly four rows of 150 and three gaps, so the last button, which starts at 3 * (150 + M),
    // ends on the group's lower edge. A change in the number of options must change this height
    // and the loop together.
    group.Place(Kit::Place::Bottom, {kInner, 4 * 150 + 3 * Theme::Space::M}, {0, Theme::Space::CardPadding});
    for (int i = 0; i < 4; ++i)
        if (TaveloBtn* b =
                PlaceTavelo(group, ("Option" + std::to_string(i + 1)).c_str(), "Popups/Button/RateOption1",
                            TaveloBtn::ETaveloBtn::BLUE, {0, -i * (150 + Theme::Space::M)}, Kit::Place::Top))
            Kit::Node(b->gameObject()).Size({kInner, 150});
    auto* popup = root.AddComponent<FeedbackPopup>();
    popup->SetDismissButton(f.close);
    popup->SetButtonGroup(group.object());
    // Called by hand after SetButtonGroup, so that this run of Awake finds the group in place.
    popup->Awake();
}

// ---- the sample the script tests drive ----

class LessonsSampleStart : public Component
{
  public:
    void Start() override
    {
        if (auto* m = GetComponent<MenuController>())
        {
            // Init must come before the navigation: it fills the collection in which
            // GoToGameScreen looks up the screen, and it hides whatever is active.
            m->Init();
            m->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
        }
        if (FTUE* f = FTUE::Instance())
            f->CheckFTUE(ELesson::HowToPlay);
        // A qualifying moment, so that the rate action has review
        // information to launch with.
        if (AppFeedbackManager* m = AppFeedbackManager::Instance())
            m->CheckPopupShow(nullptr, true);
    }
};

// What the script reads: the three seen flags of the chain, the review
// launches since the question opened and how often a lesson handed control
// back to the sample.
class LessonsSampleStatus : public Component
{
  public:
    // A profile key with the label that displays it.
    std::vector<std::pair<std::string, Ref<Text>>> flags;
    Ref<Text> launches;
    Ref<Text> continued;
    // The launch count at the moment the rate button was tapped; the label shows only what was
    // added since.
    static inline int s_Baseline = 0;
    // Static, so that the continuation in OfferWithContinuation can count without a pointer to the
    // component.
    static inline int s_Continued = 0;
    // Rewrites the labels every frame from the current values, so no event is needed when a flag
    // changes. Labels that are gone are skipped, and without a profile the flags read as false.
    void LateUpdate() override
    {
        GamePlayerProfile* p = GamePlayerProfile::Instance();
        for (auto& [key, label] : flags)
            if (Text* t = label.get())
                t->SetText(key + " = " + GamePlayerProfile::BoolText(p && p->GetBool(key, false)));
        if (Text* t = launches.get())
            t->SetText(std::to_string(DefaultStoreReview().launches() - s_Baseline));
        if (Text* t = continued.get())
            t->SetText(std::to_string(s_Continued));
    }
};

// Offers a lesson as its openers do: the continuation waits for the lesson,
// or runs at once when the lesson is not shown.
void OfferWithContinuation(ELesson lesson)
{
    // Typed as std::function and not left as a lambda: std::any hands a value back only under its
    // exact type, and a lambda's type has no name a receiver could ask for.
    std::function<void()> next = [] { ++LessonsSampleStatus::s_Continued; };
    FTUE* f = FTUE::Instance();
    // The continuation is either handed to the lesson or run here, not both, so one tap counts
    // once.
    if (!f || !f->CheckFTUE(lesson, {std::any(next)}))
        next();
}

// A home screen with empty hooks: it gives the menu controller something to show and hide as
// MAIN_MENU.
class SampleHome : public BaseScreen
{
  public:
    void SpecificShow(const ScreenArgsPtr&) override {}
    void BackButtonCallback(const std::any&) override {}
};

void BuildLessonsSample(GameObject& root)
{
    Kit::Node sample = Kit::Node::Screen(root);
    // Needed before the scene starts, because MenuController registers its listeners and sends its
    // screen changes through this manager. One that already exists is kept.
    if (!Zel::Core::EventManager::HasInstance())
        sample.Child("EventManager").object()->AddComponent<Zel::Core::EventManager>()->Init();
    // Standing alone it has no local store: the flags live in a profile of
    // its own for the run.
    if (!GamePlayerProfile::HasInstance())
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
    Kit::Node home = sample.Child("Home");
    home.Fill();
    Kit::Node panel = home.Child("Panel");
    panel.Fill();
    panel.Child("Title")
        .Place(Kit::Place::Top, {960, 140}, {0, -120})
        .Term("FTUE/Text/SampleTitle", Theme::Type::Title)
        .BestFit();
    panel.Child("RateButton")
        .Place(Kit::Place::Centre, Theme::Size::Button)
        .ColourButton(Theme::ButtonColour::Yellow, "FTUE/Button/AskForReview",
                      []
                      {
                          // Taken before the question opens, so that a launch caused by this tap
                          // is counted.
                          LessonsSampleStatus::s_Baseline = DefaultStoreReview().launches();
                          if (AppFeedbackManager* m = AppFeedbackManager::Instance())
                              m->ShowEnjoyingPopup();
                      });
    // Distance from one button row to the next. The rate button sits at the centre, Board one row
    // above it and Houses two.
    const float lessonRow = Theme::Size::Button.y + Theme::Space::M;
    panel.Child("HousesButton")
        .Place(Kit::Place::Centre, Theme::Size::Button, {0, 2 * lessonRow})
        .ColourButton(Theme::ButtonColour::Blue, "FTUE/Button/ShowHouses",
                      [] { OfferWithContinuation(ELesson::Houses); });
    panel.Child("BoardButton")
        .Place(Kit::Place::Centre, Theme::Size::Button, {0, lessonRow})
        .ColourButton(Theme::ButtonColour::Blue, "FTUE/Button/ShowBoard",
                      [] { OfferWithContinuation(ELesson::Board); });
    Kit::Node status = panel.Child("Status");
    status.Place(Kit::Place::Bottom, {960, 480}, {0, 120});
    auto* statusBehaviour = status.object()->AddComponent<LessonsSampleStatus>();
    // The five status rows step down by 80 from here: 150, 70 and -10 for the flags, -90 for the
    // launches and -170 for the continuations.
    float y = 150;
    for (ELesson l : {ELesson::HowToPlay, ELesson::InputMode, ELesson::AutoNotes})
    {
        // The seen key serves as the object's name and as the profile key that LateUpdate reads.
        Kit::Node row = status.Child(FTUE::SeenKey(l));
        row.Place(Kit::Place::Centre, {960, 70}, {0, y}).Literal("", Theme::Type::Caption);
        statusBehaviour->flags.emplace_back(FTUE::SeenKey(l), row.label());
        y -= 80;
    }
    Kit::Node launches = status.Child("Launches");
    launches.Place(Kit::Place::Centre, {960, 70}, {0, y}).Literal("0", Theme::Type::Caption);
    statusBehaviour->launches = launches.label();
    y -= 80;
    Kit::Node continued = status.Child("Continued");
    continued.Place(Kit::Place::Centre, {960, 70}, {0, y}).Literal("0", Theme::Type::Caption);
    statusBehaviour->continued = continued.label();
    // The counter is static and would otherwise carry over from a sample built earlier in the same
    // process.
    LessonsSampleStatus::s_Continued = 0;
    auto* homeScreen = home.object()->AddComponent<SampleHome>();

    Engine& engine = Engine::Current();
    Kit::Node popups = sample.Child("Popups");
    popups.Fill();
    // The popups are put in place, inactive, before PopupManager is added to their parent. A
    // template that cannot be instantiated is left out.
    for (const char* name : {"EnjoyingAppPopup", "RateThisAppPopup", "FeedbackPopup"})
        if (GameObject* p = engine.Instantiate(name, popups.object()))
        {
            p->SetName(name);
            p->SetActive(false);
        }
    popups.object()->AddComponent<PopupManager>();
    sample.Child("AppFeedbackManager").object()->AddComponent<AppFeedbackManager>();
    if (GameObject* ftue = engine.Instantiate("FTUE", sample.object()))
        ftue->SetName("FTUE");

    // Must sit on the same object as LessonsSampleStart, which finds it with GetComponent. The
    // home screen is set here so that the later Init can pick it up.
    auto* menus = root.AddComponent<MenuController>();
    menus->SetScreen(GameScreenID::MAIN_MENU, homeScreen);
    menus->SetCanvas(root.parent());
    root.AddComponent<LessonsSampleStart>();
}

} // namespace

// The names given here are the ones BuildLessonsSample instantiates by, so a rename must be made
// in both places. The sample lists are built during registration; their callbacks act later, on
// the built object they are given.
void RegisterLessonTemplates(Engine& engine)
{
    using Kit::TemplateKind;
    Kit::RegisterTemplate(engine, {"FTUE", TemplateKind::Screen, {1080, 1920}, LessonSamples()}, BuildFTUE);
    Kit::RegisterTemplate(engine, {"TutorialPopup", TemplateKind::Popup, {1080, 1920}, TutorialSamples()},
                          BuildTutorialPopup);
    Kit::RegisterTemplate(engine, {"EnjoyingAppPopup", TemplateKind::Popup}, BuildEnjoyingAppPopup);
    Kit::RegisterTemplate(engine, {"RateThisAppPopup", TemplateKind::Popup}, BuildRateThisAppPopup);
    Kit::RegisterTemplate(engine, {"FeedbackPopup", TemplateKind::Popup}, BuildFeedbackPopup);
    Kit::RegisterTemplate(engine, {"LessonsSample", TemplateKind::Screen}, BuildLessonsSample);
}

} // namespace Sudoku
