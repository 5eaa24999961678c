#include "ChampionshipScene.h"

#include "championships/ChampionshipListView.h"
#include "championships/ChampionshipTemplates.h"
#include "foundation/EventManager.h"
#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

namespace Sudoku
{

using namespace Platform;

namespace
{
// Opens the tab on its first frame, as the home screen does.
class OpenTab : public Component
{
  public:
    ChampionshipListView* list = nullptr;
    void Start() override
    {
        if (list)
            list->Show("");
    }
};
} // namespace

void RegisterChampionshipScene(Engine& engine)
{
    Zel::Debugging::M::Init("");
    Kit::RegisterKitTemplates(engine);
    ChampionshipTemplates::Register(engine);
    Kit::RegisterTemplate(
        engine, {"ChampionshipScene", Kit::TemplateKind::Screen},
        [](GameObject& root)
        {
            Kit::Node screen = Kit::Node::Screen(root);
            root.AddComponent<Zel::Core::EventManager>()->Init();
            Kit::Node section = screen.Child("Championships");
            section.Place(Kit::Place::Top,
                          {ChampionshipTemplates::kTabWidth, ChampionshipTemplates::kTabHeight}, {0, -200});
            root.AddComponent<OpenTab>()->list = ChampionshipTemplates::BuildTab(*section.object());
        });
    Kit::RegisterTemplateScene(engine, 0, "ChampionshipScene");
}

} // namespace Sudoku
