/*
 * Builds the school's object trees in code and registers them under the names that the school
 * classes later instantiate. Each builder creates the child nodes, adds the behaviour component
 * and hands it the parts it needs. Register must run before BuildSchool, which instantiates the
 * list screen and the in-game area by name. The page list is parsed separately for the gallery
 * samples, the list buttons and SchoolBase, so these three agree as long as they read the same
 * resource.
 */
#include "game/school/SchoolTemplates.h"

#include "game/school/HelpPopups.h"
#include "game/school/HintAnimator.h"
#include "game/school/School.h"
#include "platform/services/Json.h"
#include "platform/services/Resources.h"
#include "platform/ui/UI.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

#include <string>
#include <vector>

using namespace Platform;

namespace Sudoku::SchoolTemplates
{

namespace
{
// Sets both the header strip and the top inset of the body, which keeps the two from overlapping.
constexpr float kHeaderHeight = 420;
constexpr float kPictureHeight = 760;

// Stacks children from the top at full width, each with the height its own content asks for.
// Column has to come first, as the layout group fetched below is used without a null check.
VerticalLayoutGroup* StackColumn(Kit::Node& node)
{
    node.Column(Theme::Space::M, 0);
    auto* column = node.Get<VerticalLayoutGroup>();
    column->SetChildControlWidth(true);
    column->SetChildControlHeight(true);
    column->SetChildForceExpandWidth(true);
    // With this on, spare height would be shared out and short pages would have their paragraphs
    // spread apart.
    column->SetChildForceExpandHeight(false);
    return column;
}

// A scroll view with a content column growing downwards.
Kit::Node ScrollColumn(Kit::Node& parent, const std::string& name, ScrollRect*& scroll)
{
    // Returns the content node, where callers add their items, and gives the scroll view back
    // through the reference.
    Kit::Node view = parent.Child(name);
    view.Fill();
    scroll = view.GetOrAdd<ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Kit::Node viewport = view.Child("Viewport");
    viewport.Fill();
    viewport.GetOrAdd<RectMask2D>();
    viewport.Block(Color(1, 1, 1, 0));
    Kit::Node content = viewport.Child("Content");
    // Anchored to the viewport's top edge with the pivot there too, so added height extends
    // downwards and the first item stays at the top. A size delta of 0 across keeps the content as
    // wide as the viewport.
    content.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1});
    content.rect()->SetSizeDelta({0, 0});
    content.rect()->SetAnchoredPosition({0, 0});
    StackColumn(content);
    // Takes the height from the stacked children. Without it the content would keep the zero
    // height set above and there would be nothing to scroll.
    content.GetOrAdd<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetViewport(viewport.rect());
    // SchoolPage::Show finds the parent for its objects through this reference on scrolling pages.
    scroll->SetContent(content.rect());
    return content;
}

void BuildSchoolPage(GameObject& root)
{
    Kit::Node page = Kit::Node::Screen(root);
    Kit::Node header = page.Child("Header");
    header.Strip(Kit::Edge::Top, kHeaderHeight);
    // Created before the title, type and close button, so it is drawn behind them.
    header.Child("Band").Fill(Theme::Space::M, Theme::Space::M, Theme::Space::M, Theme::Space::M).Card();
    // The title and type start blank; SchoolPage::Show writes them from the entry.
    header.Child("Title")
        .Place(Kit::Place::Top, {700, 150}, {-60, -90})
        .Literal("", Theme::Type::Title)
        .BestFit();
    header.Child("Type")
        .Place(Kit::Place::Top, {700, 90}, {-60, -250})
        .Literal("", Theme::Type::Heading)
        .Colour(Theme::Palette::AccentDark)
        .BestFit();
    Kit::Node close = header.Child("Close");
    // The tap does nothing yet. Show removes the listeners and adds the page's own close handler.
    close.Place(Kit::Place::TopRight, Theme::Size::IconButton, {-70, -110}).Icon("Close").OnTap([] {});
    close.image()->SetRaycastTarget(true);

    Kit::Node body = page.Child("Body");
    // The last inset is the header height plus one gap, so the body starts just below the header.
    body.Fill(Theme::Space::ScreenMargin, Theme::Space::ScreenMargin, Theme::Space::ScreenMargin,
              kHeaderHeight + Theme::Space::M);
    // Both layouts are built into the one template, and Show activates the one that fits the
    // entry.
    Kit::Node column = body.Child("Column");
    column.Fill();
    StackColumn(column);
    ScrollRect* scroll = nullptr;
    ScrollColumn(body, "Scroll", scroll);

    auto* behaviour = root.AddComponent<SchoolPage>();
    behaviour->SetParts(close.Get<Button>(), header.Find("Title").label(), header.Find("Type").label(),
                        column.object(), scroll);
}

// The text sits in a column with room below it and may draw into that room:
// a wrapped label measured at the reference size can need one line more
// when drawn at a smaller window scale, and must not lose that line.
void BuildParagraph(GameObject& root)
{
    Kit::Node paragraph = Kit::Node::Of(root);
    auto* column = StackColumn(paragraph);
    // Just the bottom padding is set. The cast is there because RectOffset holds whole numbers.
    column->SetPadding(RectOffset{0, 0, 0, static_cast<int>(Theme::Space::XL)});
    Kit::Node text = paragraph.Child("Text");
    text.Literal("", Theme::Type::Body, TextAnchor::UpperLeft).Wrap();
    text.label()->SetVerticalOverflow(Text::VerticalWrapMode::Overflow);
}

void BuildPicture(GameObject& root)
{
    Kit::Node picture = Kit::Node::Of(root);
    // Preferred and minimum height are equal, so the column gives a picture the same height
    // whatever sprite it shows and can't squeeze it on a full page.
    picture.GetOrAdd<LayoutElement>()->SetPreferredHeight(kPictureHeight);
    picture.GetOrAdd<LayoutElement>()->SetMinHeight(kPictureHeight);
    Kit::Node art = picture.Child("Image");
    // This sprite is a default that Show replaces. Keeping the aspect fits other pictures into the
    // same box without stretching.
    art.Fill().Sprite("art/school/HiddenSingles").PreserveAspect();
    art.image()->SetRaycastTarget(false);
    // Show sets the sprite through this field, and leaves the picture alone when the field is
    // empty.
    root.AddComponent<SchoolGrid>()->image = art.image();
}

void BuildSchoolScreen(GameObject& root)
{
    Kit::Node screen = Kit::Node::Screen(root);
    Kit::Node panel = screen.Child("Panel");
    panel.Fill();
    panel.Child("Title")
        .Place(Kit::Place::Top, {700, 150}, {0, -90})
        .Term("SchoolHelp/Text/Screen/Title", Theme::Type::Title)
        .BestFit();
    panel.Child("Subtitle")
        .Place(Kit::Place::Top, {900, 110}, {0, -250})
        .Term("SchoolHelp/Text/Screen/Subtitle", Theme::Type::Caption)
        .BestFit();
    Kit::Node back = panel.Child("Back");
    back.Place(Kit::Place::TopLeft, Theme::Size::IconButton, {60, -95}).Icon("Back").OnTap([] {});
    back.image()->SetRaycastTarget(true);

    Kit::Node list = panel.Child("List");
    list.Fill(Theme::Space::ScreenMargin + 60, Theme::Space::ScreenMargin, Theme::Space::ScreenMargin + 60,
              400);
    ScrollRect* scroll = nullptr;
    Kit::Node content = ScrollColumn(list, "Scroll", scroll);
    content.Get<VerticalLayoutGroup>()->SetSpacing(Theme::Space::M);
    // Re-home the scroll view under List so its paths read List/Viewport/...
    Kit::Node viewport = list.Find("Scroll/Viewport");

    // The strategy buttons, in the solver's order, labelled with the titles.
    std::vector<SchoolBase::SPageStrategy> pages;
    // If the list can't be read, the screen is still built, but without strategy buttons.
    if (auto doc = Resources::LoadJson(SchoolBase::kPagesResource))
        pages = SchoolBase::ParsePages(*doc);
    for (const auto& entry : pages)
    {
        Kit::Node item = content.Child("Strategy[" + std::to_string(entry.id) + "]");
        item.GetOrAdd<LayoutElement>()->SetPreferredHeight(150);
        // The colour follows the id and not the position: 10 is even and gives yellow, 7 is odd
        // and gives blue. Neighbours therefore alternate only while the ids do.
        item.ColourButton(entry.id % 2 == 0 ? Theme::ButtonColour::Yellow : Theme::ButtonColour::Blue,
                          entry.title);
        if (Text* label = item.Find("Label").label())
            label->SetResizeTextForBestFit(true);
        // The id is the link from the button to its page: OpenPage passes it to
        // SchoolBase::BuildPage. It must be set, since the default is kStrategyNotFound.
        item.object()->AddComponent<SudokuSchoolScreenBtn>()->SetStratID(entry.id);
    }
    (void)viewport;

    // A sibling created after the panel, so an opened page is drawn over the list. Hide empties
    // this node, so nothing permanent should be placed in it.
    Kit::Node pageParent = screen.Child("PageParent");
    pageParent.Fill();
    auto* behaviour = root.AddComponent<SudokuSchoolScreen>();
    behaviour->SetPanel(panel.object());
    behaviour->SetPageParent(pageParent.object());
    back.Get<Button>()->onClick().RemoveAllListeners();
    // Holds a Ref, so a press after the screen is gone does nothing.
    back.Get<Button>()->onClick().AddListener(
        [behaviour = Ref<SudokuSchoolScreen>(behaviour)]
        {
            if (behaviour)
                behaviour->CloseMenu();
        });
}

void BuildInGameSchool(GameObject& root)
{
    Kit::Node area = Kit::Node::Of(root);
    area.Fill();
    // The scrim comes before the page parent, which puts it behind the page and over the game.
    area.Child("Scrim").Fill().Block(Theme::Palette::Scrim);
    Kit::Node pageParent = area.Child("PageParent");
    pageParent.Fill();
    root.AddComponent<InGameSchool>()->SetPageParent(pageParent.object());
}

std::vector<Kit::TemplateSample> PageSamples()
{
    std::vector<Kit::TemplateSample> samples;
    std::vector<SchoolBase::SPageStrategy> pages;
    if (auto doc = Resources::LoadJson(SchoolBase::kPagesResource))
        pages = SchoolBase::ParsePages(*doc);
    for (const auto& entry : pages)
    {
        // Takes the part after the last slash: in "SchoolHelp/Title/XWing" that slash is at index
        // 16, so the name starts at 17 and is "XWing". Without a slash, npos + 1 wraps to 0 and
        // the whole title is used.
        std::string name = entry.title.substr(entry.title.rfind('/') + 1);
        // The entry is captured by copy, because the local page list is gone by the time a sample
        // runs.
        samples.push_back({name, [entry](GameObject& instance)
                           {
                               if (auto* page = instance.GetComponent<SchoolPage>())
                                   page->Show(entry, nullptr);
                           }});
    }
    return samples;
}
} // namespace

void Register(Engine& engine)
{
    // PageSamples reads the page list during this call, so the resource must be loadable at
    // registration. If it isn't, the template is registered without samples.
    Kit::RegisterTemplate(engine,
                          {SchoolBase::kPageTemplate, Kit::TemplateKind::Screen, {1080, 1920}, PageSamples()},
                          BuildSchoolPage);
    Kit::RegisterTemplate(engine, {SchoolPage::kParagraphTemplate, Kit::TemplateKind::Row, {960, 300}},
                          BuildParagraph);
    Kit::RegisterTemplate(
        engine, {SchoolPage::kGridTemplate, Kit::TemplateKind::Widget, {960, kPictureHeight}}, BuildPicture);
    Kit::RegisterTemplate(engine, {SudokuSchoolScreen::kTemplate, Kit::TemplateKind::Screen},
                          BuildSchoolScreen);
    Kit::RegisterTemplate(engine, {InGameSchool::kTemplate, Kit::TemplateKind::Popup}, BuildInGameSchool);
    HelpPopupTemplates::Register(engine);
    HintTemplates::Register(engine);
}

GameObject* BuildSchool(GameObject* parent, GameObject* gameParent)
{
    // A second call builds nothing and ignores both parents, which keeps one school, one list
    // screen and one in-game area.
    if (SchoolBase* existing = SchoolBase::Instance())
        return existing->gameObject();
    GameObject* school = GameObject::Create("SchoolBase", parent);
    auto* base = school->AddComponent<SchoolBase>();
    // The result isn't checked: with no pages the school still exists, and lookups then log the
    // missing id.
    base->LoadPages();
    if (GameObject* screen = Engine::Current().Instantiate(SudokuSchoolScreen::kTemplate, parent))
        screen->SetActive(false);
    // Without a game parent no area is linked, and ShowInGameSchool logs an error and does nothing
    // else.
    if (gameParent)
        if (GameObject* area = Engine::Current().Instantiate(InGameSchool::kTemplate, gameParent))
        {
            base->SetGameScreen(area->GetComponent<InGameSchool>());
            // Stays off until ShowInGameSchoolStrat activates it for a page.
            area->SetActive(false);
        }
    return school;
}

} // namespace Sudoku::SchoolTemplates
