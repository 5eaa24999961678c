/*
 * Builds one screen that shows the challenge widgets side by side, filled with example data, and
 * registers it as a template with its own scene. Each widget is instantiated by template name,
 * placed from the top left corner and scaled down to fit. The match limit popup sits hidden under
 * its own manager until the button at the bottom asks that manager for it. Registration has to
 * come first, since the builder finds the widgets by name.
 */
#include "WidgetSheet.h"

#include "challenges/ChallengeTemplates.h"
#include "challenges/MatchLimitPopups.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

namespace Sudoku::Tests
{

using namespace Platform;
using Kit::Node;

namespace
{
// size is given before scaling: a result panel 560 wide at 0.62 covers about 347, so steps of 358
// between panels leave a gap of about 11. The pivot is the top left corner, so scaling does not
// move it, and negative y values go down.
GameObject* Put(Node sheet, std::string_view templateName, const std::string& name, Vec2 size, Vec2 topLeft,
                float scale)
{
    GameObject* g = Engine::Current().Instantiate(std::string(templateName), sheet.object());
    g->SetName(name);
    Node(g).Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Size(size).Offset(topLeft);
    g->transform()->SetLocalScale({scale, scale, 1});
    return g;
}

void BuildSheet(GameObject& root)
{
    Node sheet = Node::Screen(root);
    sheet.Child("Title")
        .Place(Kit::Place::Top, {1000, 90}, {0, -20})
        .Term("Challenges/Text/SheetTitle", Theme::Type::Heading)
        .BestFit();
    const float s = 0.62f;
    ChallengeTemplates::FillPanelWon(
        *Put(sheet, ChallengeTemplates::kResultsPanel, "Won", {560, 1040}, {12, -120}, s));
    ChallengeTemplates::FillPanelWaiting(
        *Put(sheet, ChallengeTemplates::kResultsPanel, "Waiting", {560, 1040}, {370, -120}, s));
    ChallengeTemplates::FillPanelComplete(
        *Put(sheet, ChallengeTemplates::kResultsPanel, "Complete", {560, 1040}, {728, -120}, s));
    // At half scale the panel is 500 wide and ends at x 512, clear of the right column starting at
    // 530.
    ChallengeTemplates::FillStats(
        *Put(sheet, ChallengeTemplates::kStatsPanel, "Stats", {1000, 1400}, {12, -790}, 0.5f));
    Put(sheet, ChallengeTemplates::kDifficultyPicker, "Picker", {900, 300}, {530, -790}, 0.58f);
    ChallengeTemplates::FillMatchFound(
        *Put(sheet, ChallengeTemplates::kMatchFoundPanel, "MatchFound", {900, 520}, {530, -980}, 0.58f));

    Node managerNode = sheet.Child("PopupManager");
    managerNode.Fill();
    GameObject* popup = Engine::Current().Instantiate(std::string(ChallengeTemplates::kMaxActiveMatchesPopup),
                                                      managerNode.object());
    popup->SetName("MaxActiveMatchesPopup");
    Node(popup).Fill();
    popup->SetActive(false);
    // Added last, when the popup is already its child and inactive.
    managerNode.object()->AddComponent<PopupManager>();

    sheet.Child("ShowLimit")
        .Place(Kit::Place::Bottom, Theme::Size::Button, {240, 120})
        .ColourButton(Theme::ButtonColour::Blue, "Challenges/Button/OK",
                      []
                      {
                          // Looks up the manager and the popup at each press and captures neither,
                          // so the button does nothing if one of them is gone.
                          if (PopupManager* m = PopupManager::Instance())
                              if (BasePopup* p = m->FindPopup(BasePopup::PopupType::MAX_ACTIVE_MATCHES))
                                  p->Show({});
                      });
    // The popup draws over everything.
    managerNode.object()->transform()->SetAsLastSibling();
}
} // namespace

void RegisterWidgetSheet(Engine& engine)
{
    // The widget templates are registered before the sheet that instantiates them, and the sheet
    // before the scene that names it.
    Kit::RegisterKitTemplates(engine);
    ChallengeTemplates::Register(engine);
    Kit::RegisterTemplate(engine, {"ChallengesWidgetSheet", Kit::TemplateKind::Screen}, BuildSheet);
    Kit::RegisterTemplateScene(engine, 0, "ChallengesWidgetSheet");
}

} // namespace Sudoku::Tests
