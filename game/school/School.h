#pragma once
// The Sudoku school: one page per human solving strategy (a title, a type
// line and a column of paragraphs and grid pictures), reached from its own
// screen (SudokuSchoolScreen, screen id SCHOOL) and from the help's strategy
// popup inside the game screen (InGameSchool).
//
// SchoolBase (one per scene; a second one destroys its object) holds the
// page list, loaded from the resource "school/pages" (assets/school/
// pages.json):
//   {"pages":[{"id":10,"title":"SchoolHelp/Title/XWing",
//              "type":"SchoolHelp/Type/Fish","isSinglePage":false,
//              "pageObjects":[{"text":"SchoolHelp/Text/XWing/1"},
//                             {"sprite":"Art/School/XWing"}, ...]}, ...]}
// Page ids are the solver's strategy ids (0 HiddenSingles ... 14 XYZWing).
// GetStrategy(id): a negative id gives the empty entry (id -1); an id not in
// the list logs "ERROR: Strategy {id} not found!" on "SchoolBase" and gives
// the empty entry with id -2. The empty entry has no title, no type, is a
// single page and has no objects.
//
// SchoolPage.Show(entry, close): title and type from their terms; a single
// page lays its objects out in "Body/Column", any other in the scroll view
// "Body/Scroll" (objects in "Body/Scroll/Viewport/Content"); a text object
// becomes a paragraph (the term's text, every backslash + "n" a line break),
// a picture object a SchoolGrid showing its sprite; an object with neither
// or both is logged on "SchoolPage" and skipped. The close button
// ("Header/Close") plays SoundButtonPress, runs the close action, destroys
// the page.
//
// Object paths of the template "SchoolPage": Header/Title, Header/Type,
// Header/Close, Body/Column, Body/Scroll/Viewport/Content. Of
// "SudokuSchoolScreen": Panel/Title, Panel/Back, Panel/List/Viewport/Content/
// Strategy[<id>] (one button per page, labelled with its title), PageParent.

#include "platform/core/Object.h"
#include "platform/services/JsonFwd.h"
#include "shell/navigation/Screens.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform
{
class Button;
class Image;
class Text;
class ScrollRect;
class VerticalLayoutGroup;
} // namespace Platform

namespace Sudoku
{

class InGameSchool;

// A picture of a school page.
class SchoolGrid : public Platform::Component
{
  public:
    Platform::Ref<Platform::Image> image;
};

class SchoolBase : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "SchoolBase";
    static constexpr const char* kPagesResource = "school/pages";
    static constexpr const char* kPageTemplate = "SchoolPage";
    static constexpr int kNoStrategy = -1;
    static constexpr int kStrategyNotFound = -2;

    struct SPageObject
    {
        std::string text;
        std::string sprite;
    };
    struct SPageStrategy
    {
        int id = kNoStrategy;
        std::string title;
        std::string type;
        bool isSinglePage = true;
        std::vector<SPageObject> pageObjects;
    };

    static SchoolBase* Instance() { return s_Instance.get(); }

    void Awake() override;
    void OnDestroy() override;

    // Reads the page list from the resource (false, logged, and an empty
    // list when it is missing or malformed); Parse reads a parsed document.
    bool LoadPages(const std::string& resource = kPagesResource);
    static std::vector<SPageStrategy> ParsePages(const Platform::Json& doc);

    const std::vector<SPageStrategy>& pages() const { return m_Pages; }
    void SetPages(std::vector<SPageStrategy> pages) { m_Pages = std::move(pages); }
    void SetGameScreen(InGameSchool* school);
    void SetPageTemplate(std::string name) { m_SchoolPageTemplate = std::move(name); }

    SPageStrategy GetStrategy(int id) const;
    // Instantiates the page template under parent and shows it; nullptr when
    // the template is missing (logged).
    class SchoolPage* BuildPage(const SPageStrategy& entry, Platform::GameObject* parent,
                                std::function<void()> onClose);
    class SchoolPage* BuildPage(int id, Platform::GameObject* parent, std::function<void()> onClose);
    // Opens the strategy's page inside the game screen.
    void ShowInGameSchool(int id);

  private:
    static inline Platform::Ref<SchoolBase> s_Instance;
    Platform::Ref<InGameSchool> m_GameScreen;
    std::string m_SchoolPageTemplate = kPageTemplate;
    std::vector<SPageStrategy> m_Pages;
};

class SchoolPage : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "SchoolPage";
    static constexpr const char* kParagraphTemplate = "SchoolParagraph";
    static constexpr const char* kGridTemplate = "SchoolGrid";

    void Show(const SchoolBase::SPageStrategy& entry, std::function<void()> onClose);
    void Hide();

    // Template data.
    void SetParts(Platform::Button* close, Platform::Text* title, Platform::Text* type,
                  Platform::GameObject* column, Platform::ScrollRect* scroll);
    Platform::GameObject* objectsParent() const { return m_ObjectsParent.get(); }

    // The term's text with every backslash + "n" turned into a line break.
    static std::string ParagraphText(std::string text);

  private:
    void OnClose();
    Platform::Ref<Platform::Button> m_CloseBtn;
    Platform::Ref<Platform::Text> m_StratTitle;
    Platform::Ref<Platform::Text> m_StratType;
    Platform::Ref<Platform::GameObject> m_VerticalLayoutGroup;
    Platform::Ref<Platform::ScrollRect> m_ScrollView;
    Platform::Ref<Platform::GameObject> m_ObjectsParent;
    std::function<void()> m_OnCloseCallback;
};

class SudokuSchoolScreen : public BaseScreen
{
  public:
    static constexpr const char* kTemplate = "SudokuSchoolScreen";

    void SpecificShow(const ScreenArgsPtr& args) override;
    void Hide() override;
    void BackButtonCallback(const std::any& arg) override;
    void CloseMenu();

    Platform::GameObject* PageParent() const { return m_PageParent.get(); }
    void SetPageParent(Platform::GameObject* parent) { m_PageParent = parent; }

  private:
    Platform::Ref<Platform::GameObject> m_PageParent;
};

// One strategy button of the school screen.
class SudokuSchoolScreenBtn : public Platform::Component
{
  public:
    void Start() override;
    int stratID() const { return m_StratID; }
    void SetStratID(int id) { m_StratID = id; }
    void OpenPage();

  private:
    int m_StratID = SchoolBase::kStrategyNotFound;
};

// The in-game school area of the game screen: an overlay with a page
// parent. ShowInGameSchoolStrat activates it and builds the page with a
// close action that hides it again; Hide (also on a new game) destroys the
// pages and deactivates it, so no page survives into the next game.
// Object paths of the template "InGameSchool": <root>, Scrim, PageParent.
class InGameSchool : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "InGameSchool";

    void ShowInGameSchoolStrat(int id);
    void Hide();
    bool shown() const;
    Platform::GameObject* PageParent() const { return m_PageParent.get(); }
    void SetPageParent(Platform::GameObject* parent) { m_PageParent = parent; }

  private:
    Platform::Ref<Platform::GameObject> m_PageParent;
};

// Destroys every child of parent (pages under a page parent).
void DestroyChildren(Platform::GameObject* parent);

} // namespace Sudoku
