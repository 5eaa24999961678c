/*
 * Builds screens and the navigation bar from templates, places them under a parent and hands them
 * to the menus. When a template gives no object, both mount functions return null before touching
 * the menus.
 */
#include "shell/navigation/ScreenMount.h"

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/kit/Kit.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NewNavBar.h"

#include <string>

namespace Sudoku
{

using namespace Platform;

void DropScreenBackground(GameObject& screen)
{
    // Only the image component is switched off, so the root object and its children can still be
    // active.
    if (auto* image = screen.GetComponent<Image>())
        image->SetEnabled(false);
}

GameObject* MountScreenObject(GameObject& parent, MenuController& menus, GameScreenID id,
                              std::string_view templateName, const ScreenMount& how)
{
    GameObject* object = Engine::Current().Instantiate(std::string(templateName), &parent);
    if (!object)
        return nullptr;
    object->SetName(std::string(how.name.empty() ? templateName : how.name));
    Kit::Node(object).Fill(0, how.bottomInset, 0, 0);
    if (how.hidden)
    {
        DropScreenBackground(*object);
        object->SetActive(false);
    }
    // An object without a BaseScreen is still returned, but the menus get no entry for its id.
    if (auto* screen = object->GetComponent<BaseScreen>())
        menus.SetScreen(id, screen);
    return object;
}

GameObject* MountNavBar(GameObject& parent, MenuController* menus)
{
    GameObject* bar = Engine::Current().Instantiate("NewNavBar", &parent);
    if (!bar)
        return nullptr;
    auto* rt = static_cast<RectTransform*>(bar->transform());
    // Both anchors and the pivot sit at (0.5, 0), so position (0, 0) puts the bar's bottom centre
    // on the parent's. Because the anchors coincide, the bar keeps its own size when the parent is
    // resized.
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetAnchoredPosition({0, 0});
    if (menus)
        menus->SetNavbar(bar->GetComponent<NewNavBar>());
    return bar;
}

} // namespace Sudoku
