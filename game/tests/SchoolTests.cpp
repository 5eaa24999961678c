// The Sudoku school: the page list and its lookups, building pages, the
// school screen's strategy buttons and close paths, the in-game school area,
// and the content (ids, terms in every language, pictures).

#include "game/school/School.h"
#include "game/school/SchoolTemplates.h"
#include "game/tests/GameTestKit.h"
#include "platform/services/Json.h"
#include "platform/services/Localisation.h"
#include "platform/services/Resources.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/navigation/MenuController.h"
#include "sudoku/libsud/PuzzleSolver.h"

#include <set>

using namespace Platform;

namespace Sudoku::Tests
{
namespace
{
// Stands in for the main menu and counts how often it is shown, so a test can tell whether closing
// the school led back to it.
class RecordingScreen : public BaseScreen
{
  public:
    int shows = 0;
    void SpecificShow(const ScreenArgsPtr&) override { ++shows; }
    void Hide() override
    {
        gameObject()->SetActive(false);
        BaseScreen::Hide();
    }
    void BackButtonCallback(const std::any&) override {}
};

// Keeps the calls in the order they came, so one comparison checks both their order and the flag
// given to Show.
class RecordingPause : public IPauseScreen
{
  public:
    std::vector<std::string> calls;
    void Show(bool fromGame) override { calls.push_back(fromGame ? "show from game" : "show"); }
    void Hide() override { calls.push_back("hide"); }
};

// Lets a test choose the game state directly, which decides where closing the school leads. The
// other overrides do nothing, and there is no current game.
class StateController : public IGameController
{
  public:
    GameState state = GameState::CHALLENGES_MENU;
    GameState gameState() const override { return state; }
    void EnterGameMode(GamePtr) override {}
    void LeaveGameModeSaveData(bool) override {}
    void RegisterBackButton(bool) override {}
    void SwitchInputMode(InputMode) override {}
    GamePtr currentGame() const override { return nullptr; }
};

class SchoolTest : public GameTest
{
  protected:
    SchoolTest()
    {
        Kit::RegisterKitTemplates(engine);
        SchoolTemplates::Register(engine);
        EventSystem::Ensure();
        canvas = CreateCanvas("MainCanvas");
        // Canvas and game object come before BuildSchool, which takes both. The school itself is
        // then fetched through Instance, since the call returns only the object it built.
        game = CreateUIObject("Game", canvas);
        schoolObject = SchoolTemplates::BuildSchool(canvas, game);
        school = SchoolBase::Instance();
    }
    // A test may have installed a controller that lives in its own body and is gone by now.
    // Clearing the pointer keeps the next test from reading it.
    ~SchoolTest() override { IGameController::SetInstance(nullptr); }

    // Searches from the last child back, so the newest page wins when several are open. Pages
    // already marked for destruction are skipped, because they stay among the children until a
    // later frame removes them. Gives null when no page is left.
    SchoolPage* PageUnder(GameObject* parent) const
    {
        for (size_t i = parent->childCount(); i-- > 0;)
            if (GameObject* child = parent->GetChild(i); child && !child->IsDestroyRequested())
                if (auto* page = child->GetComponent<SchoolPage>())
                    return page;
        return nullptr;
    }
    // A missing object or text gives "<missing>" rather than an empty string, so a check for an
    // empty title cannot pass just because the path is wrong.
    static std::string TextOf(GameObject* root, std::string_view path)
    {
        GameObject* g = root->Find(path);
        Text* t = g ? g->GetComponent<Text>() : nullptr;
        return t ? t->text() : "<missing>";
    }
    // Takes the first text of each child, inactive ones included. Children without a text, such as
    // pictures, are left out, so the result can be shorter than ObjectCount.
    static std::vector<std::string> Paragraphs(SchoolPage* page)
    {
        std::vector<std::string> texts;
        GameObject* parent = page->objectsParent();
        for (size_t i = 0; parent && i < parent->childCount(); ++i)
            if (Text* t = parent->GetChild(i)->GetComponentInChildren<Text>(true))
                texts.push_back(t->text());
        return texts;
    }
    size_t ObjectCount(SchoolPage* page) const
    {
        return page->objectsParent() ? page->objectsParent()->childCount() : 0;
    }

    GameObject* canvas = nullptr;
    GameObject* game = nullptr;
    GameObject* schoolObject = nullptr;
    SchoolBase* school = nullptr;
};

TEST_F(SchoolTest, GetStrategyFindsEveryPageAndAnswersTheEmptyEntryOtherwise)
{
    ASSERT_NE(school, nullptr);
    for (int id = 0; id < 15; ++id)
    {
        SchoolBase::SPageStrategy entry = school->GetStrategy(id);
        EXPECT_EQ(entry.id, id);
        EXPECT_FALSE(entry.title.empty());
        EXPECT_FALSE(entry.pageObjects.empty());
    }
    EXPECT_EQ(school->GetStrategy(10).title, "SchoolHelp/Title/XWing");

    struct Case
    {
        int id;
        int expected;
        bool logged;
    };
    // Negative ids share the answer -1 and log nothing, so -7 comes back as -1. Ids past the end
    // give -2 and an error; 15 is the first of these, since the pages run from 0 to 14.
    for (Case c : {Case{-1, -1, false}, Case{-7, -1, false}, Case{15, -2, true}, Case{99, -2, true}})
    {
        SchoolBase::SPageStrategy entry = school->GetStrategy(c.id);
        EXPECT_EQ(entry.id, c.expected) << c.id;
        EXPECT_TRUE(entry.title.empty() && entry.type.empty() && entry.pageObjects.empty());
        EXPECT_TRUE(entry.isSinglePage);
        // The message carries the id, so a line logged for one case cannot satisfy the check of
        // another.
        EXPECT_EQ(log.Contains("ERROR: Strategy " + std::to_string(c.id) + " not found!"), c.logged) << c.id;
    }
}

TEST_F(SchoolTest, ASecondSchoolDestroysItself)
{
    // A Ref reads as false once its object is destroyed, so it can be tested after the frame where
    // a plain pointer could not.
    Ref<GameObject> second(GameObject::Create("Second", canvas));
    second->AddComponent<SchoolBase>();
    // Destruction is carried out by the frame, so the check on the Ref has to come after it.
    Frames(1);
    EXPECT_EQ(SchoolBase::Instance(), school);
    EXPECT_FALSE(second);
}

TEST_F(SchoolTest, ParagraphsTurnBackslashNIntoLineBreaks)
{
    // In the source "\\n" is two characters, a backslash and an n. Each pair becomes one line
    // break, and a backslash followed by something else stays as it is.
    EXPECT_EQ(SchoolPage::ParagraphText("one\\ntwo\\n\\nthree"), "one\ntwo\n\nthree");
    EXPECT_EQ(SchoolPage::ParagraphText("no break \\ here"), "no break \\ here");

    // A term without translation reads back as itself, so it stands in for a
    // translation holding the sequence.
    SchoolBase::SPageStrategy entry;
    entry.id = 3;
    entry.pageObjects = {{"Test/Text/First\\nSecond", ""}};
    SchoolPage* page = school->BuildPage(entry, canvas, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Paragraphs(page), (std::vector<std::string>{"Test/Text/First\nSecond"}));
}

TEST_F(SchoolTest, MalformedObjectsAreSkippedWithTheirError)
{
    SchoolBase::SPageStrategy entry;
    entry.id = 0;
    entry.isSinglePage = true;
    // The four combinations of text and sprite, text first: neither, both, text only, sprite only.
    // The first two are refused with an error each, which leaves two objects.
    entry.pageObjects = {{"", ""},
                         {"SchoolHelp/Text/XWing/1", "Art/School/XWing"},
                         {"SchoolHelp/Text/XWing/2", ""},
                         {"", "Art/School/XWing"}};
    SchoolPage* page = school->BuildPage(entry, canvas, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(log.Contains("[SchoolPage] a page object needs either a sprite or a text!"));
    EXPECT_TRUE(log.Contains("[SchoolPage] a page object cannot have both a sprite and a text!"));
    // Stops the test if the count is off, as the next line reads the child at index 1. That child
    // is the picture because the objects keep their order.
    ASSERT_EQ(ObjectCount(page), 2u);
    GameObject* picture = page->objectsParent()->GetChild(1);
    ASSERT_NE(picture->GetComponent<SchoolGrid>(), nullptr);
    EXPECT_EQ(picture->GetComponent<SchoolGrid>()->image->requestedSpritePath(), "Art/School/XWing");
}

TEST_F(SchoolTest, ASinglePageUsesTheColumnAndALongOneTheScrollView)
{
    for (bool single : {true, false})
    {
        // A copy of the entry, so switching isSinglePage here does not change the school's own
        // list for the second round.
        SchoolBase::SPageStrategy entry = school->GetStrategy(10);
        entry.isSinglePage = single;
        SchoolPage* page = school->BuildPage(entry, canvas, nullptr);
        ASSERT_NE(page, nullptr);
        GameObject* root = page->gameObject();
        EXPECT_EQ(root->Find("Body/Column")->activeSelf(), single);
        EXPECT_EQ(root->Find("Body/Scroll")->activeSelf(), !single);
        // The parent has to be the container that was just activated, or the paragraphs would be
        // built where nobody sees them.
        EXPECT_EQ(page->objectsParent(), root->Find(single ? "Body/Column" : "Body/Scroll/Viewport/Content"));
        EXPECT_EQ(ObjectCount(page), entry.pageObjects.size());
        EXPECT_EQ(TextOf(root, "Header/Title"), Localisation::Translate("SchoolHelp/Title/XWing"));
        EXPECT_EQ(TextOf(root, "Header/Type"), Localisation::Translate("SchoolHelp/Type/Fish"));
    }
}

TEST_F(SchoolTest, TheCloseButtonRunsTheActionOnceAndDestroysThePage)
{
    int closed = 0;
    SchoolPage* page = school->BuildPage(4, canvas, [&closed] { ++closed; });
    ASSERT_NE(page, nullptr);
    GameObject* object = page->gameObject();
    // Invoking the event runs the button's listeners directly, without pointer input or a frame.
    object->Find("Header/Close")->GetComponent<Platform::Button>()->onClick().Invoke();
    EXPECT_EQ(closed, 1);
    // So far the destruction is only requested. No frame has run since the click, which is why the
    // object can still be asked.
    EXPECT_TRUE(object->IsDestroyRequested());
}

TEST_F(SchoolTest, AStrategyButtonOpensItsPageOnTheSchoolScreen)
{
    // The argument true includes inactive objects, which is needed because the screen is only
    // activated below.
    auto* screen = canvas->GetComponentInChildren<SudokuSchoolScreen>(true);
    ASSERT_NE(screen, nullptr);
    screen->gameObject()->SetActive(true);
    Frames(1);
    GameObject* content = screen->gameObject()->Find("Panel/List/Scroll/Viewport/Content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->childCount(), 15u);
    GameObject* xwing = content->FindChild("Strategy[10]");
    ASSERT_NE(xwing, nullptr);
    EXPECT_EQ(TextOf(xwing, "Label"), Localisation::Translate("SchoolHelp/Title/XWing"));
    xwing->GetComponent<Platform::Button>()->onClick().Invoke();
    // No frame runs between the click and this lookup, so the page has to be built within the
    // click itself.
    SchoolPage* page = PageUnder(screen->PageParent());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TextOf(page->gameObject(), "Header/Title"), Localisation::Translate("SchoolHelp/Title/XWing"));

    // A button whose id was never set opens the empty page.
    GameObject* blank = CreateUIObject("Blank", content);
    blank->AddComponent<Platform::Button>();
    auto* unset = blank->AddComponent<SudokuSchoolScreenBtn>();
    // -2 is what a button holds until it is given an id. GetStrategy answers a negative id with
    // the empty entry, which has no title and no objects.
    EXPECT_EQ(unset->stratID(), -2);
    Frames(1);
    blank->GetComponent<Platform::Button>()->onClick().Invoke();
    SchoolPage* empty = PageUnder(screen->PageParent());
    // PageUnder gives the newest page, so this proves that the click opened another one. The old
    // pointer is only compared, never followed, as its page may be gone.
    ASSERT_NE(empty, page);
    EXPECT_EQ(TextOf(empty->gameObject(), "Header/Title"), "");
    EXPECT_EQ(ObjectCount(empty), 0u);

    // Hiding the screen destroys its pages.
    screen->Hide();
    // Checked without a frame in between: a page that is only marked for destruction already
    // counts as gone here.
    EXPECT_EQ(PageUnder(screen->PageParent()), nullptr);
}

TEST_F(SchoolTest, ClosingTheScreenReturnsToThePauseScreenInAGameAndToTheMenuOtherwise)
{
    auto* screen = canvas->GetComponentInChildren<SudokuSchoolScreen>(true);
    GameObject* menuRoot = CreateUIObject("MenuController", canvas);
    GameObject* mainObject = CreateUIObject("MainMenu", menuRoot);
    CreateUIObject("Panel", mainObject);
    auto* mainMenu = mainObject->AddComponent<RecordingScreen>();
    auto* menus = menuRoot->AddComponent<MenuController>();
    menus->SetScreen(GameScreenID::MAIN_MENU, mainMenu);
    menus->SetScreen(GameScreenID::SCHOOL, screen);
    menus->SetCanvas(canvas);
    // Init comes after the screens and the canvas have been set, the same order the runner's scene
    // uses.
    menus->Init();
    StateController controller;
    IGameController::SetInstance(&controller);
    RecordingPause pause;

    // The paused state is what sends CloseMenu back to the pause screen instead of the main menu.
    controller.state = GameState::GAME_PAUSED;
    menus->GoToSchoolFromPause(&pause);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    screen->CloseMenu();
    // Opening the school hides the pause screen and closing it shows it again, with the fromGame
    // flag false: true would have recorded "show from game".
    EXPECT_EQ(pause.calls, (std::vector<std::string>{"hide", "show"}));
    EXPECT_FALSE(screen->panel()->activeSelf());
    EXPECT_EQ(mainMenu->shows, 0);

    controller.state = GameState::CHALLENGES_MENU;
    menus->GoToGameScreen(GameScreenID::SCHOOL, nullptr, true);
    screen->CloseMenu();
    EXPECT_EQ(menus->currentGameScreenID(), GameScreenID::MAIN_MENU);
    EXPECT_EQ(mainMenu->shows, 1);
    // Still the two calls of the first half, so the way through the menu did not touch the pause
    // screen.
    EXPECT_EQ(pause.calls.size(), 2u);
}

TEST_F(SchoolTest, TheInGameSchoolShowsThePageAndItsCloseHidesTheArea)
{
    // The area starts hidden, so the search has to include inactive objects.
    auto* area = game->GetComponentInChildren<InGameSchool>(true);
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->shown());
    school->ShowInGameSchool(10);
    EXPECT_TRUE(area->shown());
    SchoolPage* page = PageUnder(area->PageParent());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TextOf(page->gameObject(), "Header/Title"), Localisation::Translate("SchoolHelp/Title/XWing"));
    page->gameObject()->Find("Header/Close")->GetComponent<Platform::Button>()->onClick().Invoke();
    EXPECT_FALSE(area->shown());
    // Closing hides the area at once, but the page leaves its parent only when the frame has run.
    Frames(1);
    EXPECT_EQ(area->PageParent()->childCount(), 0u);

    // A new game hides the area and drops a page left open.
    school->ShowInGameSchool(2);
    // Hides the area directly instead of through the page's close button. The page must go this
    // way too, or it would still be there when the area is next shown.
    area->Hide();
    EXPECT_FALSE(area->shown());
    EXPECT_EQ(PageUnder(area->PageParent()), nullptr);
}

TEST(SchoolContent, EveryStrategyHasOnePageWithTermsInEveryLanguage)
{
    auto doc = Resources::LoadJson(SchoolBase::kPagesResource);
    ASSERT_TRUE(doc);
    auto pages = SchoolBase::ParsePages(*doc);
    ASSERT_EQ(pages.size(), 15u);
    std::set<int> ids;
    for (const auto& page : pages)
    {
        ids.insert(page.id);
        // Title and type go through the same language check as the paragraphs, which are added
        // below.
        std::vector<std::string> terms = {page.title, page.type};
        int pictures = 0, paragraphs = 0;
        for (const auto& object : page.pageObjects)
        {
            // Comparing the two empty() results for inequality demands exactly one of text and
            // sprite. Both set or both empty fails.
            EXPECT_NE(object.text.empty(), object.sprite.empty()) << page.title;
            if (!object.text.empty())
            {
                terms.push_back(object.text);
                ++paragraphs;
            }
            else
            {
                ++pictures;
                // Sprite paths are stored without their extension, while this lookup needs it.
                EXPECT_TRUE(Resources::Exists(object.sprite + ".png")) << object.sprite;
            }
        }
        EXPECT_GE(pictures, 1) << page.title;
        EXPECT_GE(paragraphs, 2) << page.title;
        EXPECT_LE(paragraphs, 5) << page.title;
        for (const auto& term : terms)
            for (const auto& language : Localisation::AllLanguages())
            {
                // Find is asked for one language and its result can be empty. Translate would hide
                // a gap, since an untranslated term reads back as itself.
                auto text = Localisation::Find(term, language.code);
                EXPECT_TRUE(text && !text->empty()) << term << " in " << language.code;
            }
    }
    // Together with the count of 15 pages this rules out duplicates: a repeated id would leave the
    // set one short.
    EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

// Ties each picture's data to the solver, so a picture cannot illustrate a strategy that its
// position does not offer.
TEST(SchoolContent, EveryPictureShowsAPositionWhereItsStrategyAloneFindsAStep)
{
    auto doc = Resources::LoadJson("school/pictures");
    ASSERT_TRUE(doc);
    auto pages = SchoolBase::ParsePages(*Resources::LoadJson(SchoolBase::kPagesResource));
    std::set<int> strategies;
    for (const Json& f : (*doc)["pictures"])
    {
        // Without a strategy field the value is -1, which matches no page, so the entry fails the
        // check below.
        const int strategy = f.value("strategy", -1);
        const std::string name = f.value("name", std::string());
        strategies.insert(strategy);
        // The page of that strategy shows this picture.
        bool shown = false;
        // Keeps a match once it is found, whichever page or object comes later. The page must have
        // the right id and also use this picture.
        for (const auto& page : pages)
            for (const auto& object : page.pageObjects)
                shown = shown || (page.id == strategy && object.sprite == "art/school/" + name);
        EXPECT_TRUE(shown) << name;

        libsud::Puzzle position;
        for (size_t i = 0; i < 81; ++i)
        {
            // Each of the 81 cells takes its digit and its candidate mask from the file, so the
            // position may have candidates already removed by earlier steps.
            position.data[i] = static_cast<std::uint8_t>(f["digits"][i].get<int>());
            position.mask[i] = static_cast<std::uint16_t>(f["candidates"][i].get<int>());
        }
        libsud::PuzzleSolver::Options options;
        libsud::Puzzle::StrategyMask mask;
        // The mask names the picture's own strategy, so that the step found is the one the page
        // explains and not an easier one.
        mask.SetId(strategy, true);
        options.strategyMask = mask;
        options.modify = false;
        libsud::PuzzleSolver::ResultList results;
        libsud::Puzzle::Rating rating;
        EXPECT_EQ(libsud::PuzzleSolver::SolveStep(position, rating, &results, &options), 0) << name;
        // Calling front() on an empty list is undefined, so the test stops here if no step was
        // found.
        ASSERT_FALSE(results.empty()) << name;
        EXPECT_EQ(results.front()->strategy, strategy) << name;
    }
    // A set, so several pictures may share a strategy, but each of the 15 needs at least one.
    EXPECT_EQ(strategies.size(), 15u);
}

} // namespace
} // namespace Sudoku::Tests
