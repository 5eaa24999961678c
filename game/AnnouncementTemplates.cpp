/*
 * Builds the two announcement popups from one shared layout and registers them with the engine as
 * templates. They differ in view class, mascot, icon and texts, which the two small builders pass
 * to Build. The child names are a contract: the view's Bind and the "shown" state both look the
 * parts up by them.
 */
#include "game/AnnouncementTemplates.h"

#include "game/AnnouncementView.h"
#include "platform/ui/Canvas.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

namespace Sudoku::AnnouncementTemplates
{

using Platform::GameObject;

namespace
{

// mascot is only the end of a sprite path, so "Wave" becomes "UI/Mascot/Wave", while icon is a
// full path. View must offer Bind().
template <class View>
void Build(GameObject& root, const char* mascot, const char* icon, const char* title, const char* text)
{
    Kit::Node screen = Kit::Node::Of(root);
    screen.Fill();
    // The view fades this part through its canvas group; without the group the fade would be
    // replaced by a bare delay.
    screen.Child("Background")
        .Fill()
        .Block(Theme::Palette::Scrim)
        .With([](Kit::Node& n) { n.object()->AddComponent<Platform::CanvasGroup>(); });
    screen.Child("Rays")
        .Place(Kit::Place::Centre, {1000, 1000}, {0, 180})
        .Sprite("UI/Effects/Rays")
        .PreserveAspect();
    screen.Child("Mascot")
        .Place(Kit::Place::Centre, {520, 520}, {0, 200})
        .Sprite(std::string("UI/Mascot/") + mascot)
        .PreserveAspect();
    screen.Child("Icon").Place(Kit::Place::Centre, {200, 200}, {300, 400}).Sprite(icon).PreserveAspect();
    Kit::Node header = screen.Child("Header").Place(Kit::Place::Centre, {960, 420}, {-0, -300}).Card();
    // Lets the whole card, with title and text, fade as one.
    header.object()->AddComponent<Platform::CanvasGroup>();
    // The title is drawn at half scale while shown: its box is twice the
    // room it takes.
    header.Child("Title")
        .Place(Kit::Place::Top, {1800, 240}, {0, -40})
        .Term(title, Theme::TextStyle{176, Theme::Face::Rounded, true, Theme::Palette::Accent})
        .BestFit();
    header.Child("Text")
        .Place(Kit::Place::Bottom, {860, 220}, {0, 40})
        .Term(text, Theme::Type::Body)
        .Wrap()
        .BestFit();

    // Bind comes last because it looks up the children made above, and the root is inactive by
    // then, so the view is added to a hidden object.
    root.SetActive(false);
    root.AddComponent<View>()->Bind();
}

void BuildAutoNotes(GameObject& root)
{
    Build<AutoNotesView>(root, "Wave", "UI/Icons/Notes", "In Game/Text/AutoNotesTitle",
                         "In Game/Text/AutoNotesText");
}

void BuildSecondChance(GameObject& root)
{
    // The second chance's own heart (a check mark would contradict "That digit
    // is wrong").
    Build<SecondChanceView>(root, "Think", "UI/Game/SecondChance", "In Game/Text/SecondChanceTitle",
                            "In Game/Text/SecondChanceText");
}

// The gallery shows the view as it stands once its entry has ended.
void Shown(GameObject& root)
{
    root.SetActive(true);
    // Parts that are not found are skipped.
    for (const char* part : {"Rays", "Mascot", "Icon"})
        if (GameObject* o = root.FindChild(part))
            o->transform()->SetLocalScale({1, 1, 1});
    // 0.5 is the title's resting scale, the same value the view's Show sets; at that scale its
    // 1800 x 240 box covers 900 x 120.
    if (GameObject* t = root.FindChild("Header") ? root.FindChild("Header")->FindChild("Title") : nullptr)
        t->transform()->SetLocalScale({0.5f, 0.5f, 1});
}

} // namespace

void Register(Platform::Engine& engine)
{
    using Kit::TemplateKind;
    // The "shown" state is registered next to the builder, so a preview can pose the popup without
    // playing its tweens.
    Kit::RegisterTemplate(engine, {kAutoNotesTemplate, TemplateKind::Popup, {1080, 1920}, {{"shown", Shown}}},
                          BuildAutoNotes);
    Kit::RegisterTemplate(engine,
                          {kSecondChanceTemplate, TemplateKind::Popup, {1080, 1920}, {{"shown", Shown}}},
                          BuildSecondChance);
}

} // namespace Sudoku::AnnouncementTemplates
