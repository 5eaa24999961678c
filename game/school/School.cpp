/*
 * Turns a JSON page list into strategy pages on screen and closes them again. SchoolBase keeps the
 * parsed entries and a static reference to itself, through which the list buttons and the in-game
 * area reach it. Either one passes a strategy id to BuildPage, which looks up the entry,
 * instantiates the page template and lets SchoolPage fill itself. The page list must be set before
 * an id is looked up, and the game screen before ShowInGameSchool is called. A closing page runs
 * its stored action first and then destroys itself.
 */
#include "game/school/School.h"

#include "foundation/Analytics.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "platform/core/Engine.h"
#include "platform/services/Json.h"
#include "platform/services/Resources.h"
#include "platform/ui/UI.h"
#include "shell/audio/EAudioFile.h"
#include "shell/consent/GDPRController.h"
#include "shell/navigation/MenuController.h"
#include "shell/seams/IGameController.h"
#include "shell/widgets/TaveloBtn.h"

using namespace Platform;
using Zel::Debugging::M;

namespace Sudoku
{

namespace
{
std::string Localised(const std::string& term)
{
    return SudokuUtils::GetLocalization(term);
}
} // namespace

void DestroyChildren(GameObject* parent)
{
    // A null parent is accepted, so the Hide methods can call this when no page parent was set.
    if (!parent)
        return;
    // A child that already has a destroy request, such as a page that was just closed, is passed
    // over and not destroyed twice.
    for (size_t i = 0; i < parent->childCount(); ++i)
        if (GameObject* child = parent->GetChild(i); child && !child->IsDestroyRequested())
        {
            child->SetActive(false);
            Platform::Destroy(child);
        }
}

// ---------------------------------------------------------------- SchoolBase

void SchoolBase::Awake()
{
    // The first school keeps the static reference. A later one destroys its whole object and
    // returns before the assignment, so the callers of Instance() go on using the first one and
    // its page list.
    if (s_Instance && s_Instance.get() != this)
    {
        M::LogWarning(kLogChannel, "a second school in the scene; destroying it");
        Platform::Destroy(gameObject());
        return;
    }
    s_Instance = this;
}

void SchoolBase::OnDestroy()
{
    // A duplicate destroyed by Awake also comes through here, and it must not clear the reference
    // to the school that stays.
    if (s_Instance.get() == this)
        s_Instance = nullptr;
}

void SchoolBase::SetGameScreen(InGameSchool* school)
{
    m_GameScreen = school;
}

// Static, so the template builders can read the list without a SchoolBase in the scene. A bad
// document gives an empty list, while a bad page costs just that page. Duplicate ids are kept
// here, and GetStrategy then finds the first.
std::vector<SchoolBase::SPageStrategy> SchoolBase::ParsePages(const Json& doc)
{
    std::vector<SPageStrategy> pages;
    if (!doc.is_object() || !doc.contains("pages") || !doc["pages"].is_array())
    {
        M::LogError(kLogChannel, "the page list has no \"pages\" array");
        return pages;
    }
    for (const Json& p : doc["pages"])
    {
        // The id must be a JSON integer: 10 passes, while "10" in quotes is reported and skipped.
        if (!p.is_object() || !p.contains("id") || !p["id"].is_number_integer())
        {
            M::LogError(kLogChannel, "a page without an integer id; skipped");
            continue;
        }
        SPageStrategy page;
        page.id = p["id"].get<int>();
        page.title = p.value("title", std::string());
        page.type = p.value("type", std::string());
        // A page that doesn't state the flag uses the fixed column, not the scroll view.
        page.isSinglePage = p.value("isSinglePage", true);
        if (p.contains("pageObjects") && p["pageObjects"].is_array())
            for (const Json& o : p["pageObjects"])
            {
                SPageObject object;
                if (o.is_object())
                {
                    object.text = o.value("text", std::string());
                    object.sprite = o.value("sprite", std::string());
                }
                // Kept as it is: a malformed object is reported and skipped
                // when its page is shown.
                page.pageObjects.push_back(std::move(object));
            }
        pages.push_back(std::move(page));
    }
    return pages;
}

bool SchoolBase::LoadPages(const std::string& resource)
{
    // Cleared before reading, so a failed load leaves an empty list and not the previous pages.
    m_Pages.clear();
    auto doc = Resources::LoadJson(resource);
    if (!doc)
    {
        M::LogError(kLogChannel, "no page list at " + resource);
        return false;
    }
    m_Pages = ParsePages(*doc);
    // A document that was read but gave no usable page also counts as a failure, though this line
    // logs nothing itself.
    return !m_Pages.empty();
}

SchoolBase::SPageStrategy SchoolBase::GetStrategy(int id) const
{
    // Negative ids mean "no strategy", so they return quietly. That includes kStrategyNotFound:
    // asking for -2 gives an entry with id -1.
    if (id < 0)
        return SPageStrategy{};
    for (const SPageStrategy& page : m_Pages)
        if (page.id == id)
            return page;
    M::LogErrorF(kLogChannel, "ERROR: Strategy {0} not found!", id);
    SPageStrategy missing;
    missing.id = kStrategyNotFound;
    return missing;
}

// Returns a page that is already filled and wired to its close button. The close action is moved
// into the page, which runs it when the button is pressed.
SchoolPage* SchoolBase::BuildPage(const SPageStrategy& entry, GameObject* parent,
                                  std::function<void()> onClose)
{
    GameObject* object = Engine::Current().Instantiate(m_SchoolPageTemplate, parent);
    SchoolPage* page = object ? object->GetComponent<SchoolPage>() : nullptr;
    if (!page)
    {
        M::LogError(kLogChannel, "the page template " + m_SchoolPageTemplate + " is missing");
        // The template exists but carries no SchoolPage, so the instance is removed and doesn't
        // stay under the parent.
        if (object)
            Platform::Destroy(object);
        return nullptr;
    }
    page->Show(entry, std::move(onClose));
    return page;
}

// An unknown id doesn't stop the build: GetStrategy returns an entry without objects, and the page
// still opens with a working close button.
SchoolPage* SchoolBase::BuildPage(int id, GameObject* parent, std::function<void()> onClose)
{
    return BuildPage(GetStrategy(id), parent, std::move(onClose));
}

void SchoolBase::ShowInGameSchool(int id)
{
    // The reference is unset when the school was built without a game parent.
    if (!m_GameScreen)
    {
        M::LogError(kLogChannel, "no in-game school to show the strategy in");
        return;
    }
    m_GameScreen->ShowInGameSchoolStrat(id);
}

// ---------------------------------------------------------------- SchoolPage

void SchoolPage::SetParts(Button* close, Text* title, Text* type, GameObject* column, ScrollRect* scroll)
{
    m_CloseBtn = close;
    m_StratTitle = title;
    m_StratType = type;
    m_VerticalLayoutGroup = column;
    m_ScrollView = scroll;
}

// Copies the text character by character and joins each backslash and "n" pair into one line
// break. "a", backslash, "n", "b" becomes three characters. A backslash at the very end, or before
// another character, is copied unchanged.
std::string SchoolPage::ParagraphText(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            out.push_back('\n');
            // Steps over the "n", which would otherwise be copied after the line break.
            ++i;
        }
        else
            out.push_back(text[i]);
    }
    return out;
}

// Adds objects without removing earlier ones, so call it once for each page instance.
void SchoolPage::Show(const SchoolBase::SPageStrategy& entry, std::function<void()> onClose)
{
    if (m_StratTitle)
        m_StratTitle->SetText(Localised(entry.title));
    if (m_StratType)
        m_StratType->SetText(Localised(entry.type));
    m_OnCloseCallback = std::move(onClose);

    // The flag switches one layout on and the other off, and the objects must go into the one that
    // is on.
    if (m_VerticalLayoutGroup)
        m_VerticalLayoutGroup->SetActive(entry.isSinglePage);
    if (m_ScrollView)
        m_ScrollView->gameObject()->SetActive(!entry.isSinglePage);
    if (entry.isSinglePage)
        m_ObjectsParent = m_VerticalLayoutGroup.get();
    else
        m_ObjectsParent =
            m_ScrollView && m_ScrollView->content() ? m_ScrollView->content()->gameObject() : nullptr;

    for (const SchoolBase::SPageObject& object : entry.pageObjects)
    {
        // Exactly one of the two must be set, since the choice picks the template below.
        const bool hasText = !object.text.empty();
        const bool hasSprite = !object.sprite.empty();
        if (!hasText && !hasSprite)
        {
            M::LogError(kLogChannel, "a page object needs either a sprite or a text!");
            continue;
        }
        if (hasText && hasSprite)
        {
            M::LogError(kLogChannel, "a page object cannot have both a sprite and a text!");
            continue;
        }
        const char* templateName = hasText ? kParagraphTemplate : kGridTemplate;
        GameObject* made = Engine::Current().Instantiate(templateName, m_ObjectsParent.get());
        if (!made)
        {
            M::LogError(kLogChannel, std::string("the template ") + templateName + " is missing");
            continue;
        }
        if (hasText)
        {
            // The text is localised first, because the line break marks stand in the translated
            // text and not in the term.
            if (Text* label = made->GetComponentInChildren<Text>(true))
                label->SetText(ParagraphText(Localised(object.text)));
        }
        else if (SchoolGrid* grid = made->GetComponent<SchoolGrid>(); grid && grid->image)
        {
            grid->image->SetSpriteByPath(object.sprite);
        }
        made->SetActive(true);
    }

    if (m_CloseBtn)
    {
        // Old listeners go first, so one press can't run the close steps twice.
        m_CloseBtn->onClick().RemoveAllListeners();
        m_CloseBtn->onClick().AddListener([this] { OnClose(); });
    }
}

void SchoolPage::OnClose()
{
    Audio::Play(EAudioFile::SoundButtonPress);
    // The action may destroy the parent; keep it before destroying the page.
    auto action = m_OnCloseCallback;
    if (action)
        action();
    Hide();
}

void SchoolPage::Hide()
{
    // The close action may already have asked for this page's destruction, for example by clearing
    // its parent, so the request is made just once.
    if (!gameObject()->IsDestroyRequested())
    {
        gameObject()->SetActive(false);
        Platform::Destroy(gameObject());
    }
}

// -------------------------------------------------------- SudokuSchoolScreen

void SudokuSchoolScreen::SpecificShow(const ScreenArgsPtr& /*args*/)
{
    // The event needs both the user's consent and a running analytics system. The screen opens
    // either way.
    if (GDPRController::HasUserConsent())
        if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
            analytics->LogEvent(
                Zel::Analytics::AnalyticsEvent("MenuOpened").AddParameter("Menu", "SudokuSchool"));
    if (panel())
        panel()->SetActive(true);
}

void SudokuSchoolScreen::Hide()
{
    BaseScreen::Hide();
    if (panel())
        panel()->SetActive(false);
    // A page still open over the list goes with the screen, so the next visit starts at the list.
    DestroyChildren(m_PageParent.get());
    // The screen's own background covers the canvas: a hidden screen is off.
    gameObject()->SetActive(false);
}

void SudokuSchoolScreen::BackButtonCallback(const std::any& /*arg*/)
{
    CloseMenu();
}

void SudokuSchoolScreen::CloseMenu()
{
    Audio::Play(EAudioFile::SoundBackButtonPress);
    MenuController* menus = MenuController::Instance();
    if (!menus)
    {
        M::LogError("SudokuSchoolScreen", "no menu controller to return to");
        return;
    }
    // The way back is worked out from the current game state, not from a remembered caller.
    if (IGameController::StateOrMenu() != GameState::CHALLENGES_MENU)
        menus->ReturnToPauseScreenFrom(GameScreenID::SCHOOL);
    else
        menus->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
}

// ----------------------------------------------------- SudokuSchoolScreenBtn

void SudokuSchoolScreenBtn::Start()
{
    Button* button = gameObject()->GetComponentInChildren<Button>(true);
    // When a TaveloBtn is present, its button replaces the one found above, even if it is null.
    // The check below covers both cases.
    if (auto* themed = gameObject()->GetComponentInChildren<TaveloBtn>(true))
        button = themed->button();
    if (!button)
    {
        M::LogError("SudokuSchoolScreenBtn", "a strategy button without a button");
        return;
    }
    button->onClick().RemoveAllListeners();
    button->onClick().AddListener([this] { OpenPage(); });
}

void SudokuSchoolScreenBtn::OpenPage()
{
    Audio::Play(EAudioFile::SoundButtonPress);
    SchoolBase* school = SchoolBase::Instance();
    // The screen is found by walking up the parents, so this button has to sit somewhere below a
    // SudokuSchoolScreen.
    SudokuSchoolScreen* screen = gameObject()->GetComponentInParent<SudokuSchoolScreen>();
    if (!school || !screen)
    {
        M::LogError("SudokuSchoolScreenBtn", "no school or no school screen to open the page in");
        return;
    }
    // No close action is needed: the page destroys itself, and the list under it was never hidden.
    school->BuildPage(m_StratID, screen->PageParent(), nullptr);
}

// ------------------------------------------------------------- InGameSchool

void InGameSchool::ShowInGameSchoolStrat(int id)
{
    SchoolBase* school = SchoolBase::Instance();
    if (!school)
    {
        M::LogError(SchoolBase::kLogChannel, "no school to build the page from");
        return;
    }
    gameObject()->SetActive(true);
    // The close action can outlive this object, so it holds a Ref and tests it before use, not a
    // plain this.
    Ref<InGameSchool> self(this);
    school->BuildPage(id, m_PageParent.get(),
                      [self]
                      {
                          // Switching the area off is enough here, because SchoolPage::OnClose
                          // destroys the page right after this action.
                          if (self)
                              self->gameObject()->SetActive(false);
                      });
}

void InGameSchool::Hide()
{
    DestroyChildren(m_PageParent.get());
    gameObject()->SetActive(false);
}

bool InGameSchool::shown() const
{
    // Reads the object's own flag, so the answer can be true while a parent is inactive.
    return gameObject()->activeSelf();
}

} // namespace Sudoku
