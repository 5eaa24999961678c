/*
 * Builds the object trees behind the avatar and token pickers and registers them, so they come
 * into being when the engine instantiates a template by name. A cell is a stack of image layers
 * handed to AvatarElement, which shows its state by switching some of them on and off. Both
 * pickers share one builder: a grid with three filler tiles and no cells, which the picker's own
 * code or the sample pose adds later.
 */
#include "board/ui/PickerTemplates.h"

#include "board/ui/UnlockablePickers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

#include <memory>

namespace Sudoku::BoardTemplates
{

using namespace Platform;
using Kit::Node;

namespace
{
constexpr Vec2 kCell{112, 112};
constexpr const char* kArt = "UI/Board/Pickers/";

// Takes the layer out of raycasts, so that a tap reaches the cell's own hit image and not a
// picture lying over it.
Image* Layer(Node& parent, const char* name, const std::string& sprite, Vec2 size, Vec2 offset = {})
{
    Node n = parent.Child(name);
    n.Place(Kit::Place::Centre, size, offset).Sprite(sprite).PreserveAspect();
    Image* image = n.image();
    if (image)
        image->SetRaycastTarget(false);
    return image;
}

void BuildCell(GameObject& root)
{
    Node cell = Node::Of(root);
    cell.Size(kCell);
    auto* element = root.AddComponent<AvatarElement>();
    AvatarElement::Parts parts;
    parts.highlight = Layer(cell, "Highlight", std::string(kArt) + "Highlight", {130, 130});
    parts.unlockedFrame = Layer(cell, "Frame", std::string(kArt) + "Cell", kCell);
    parts.lockedFrame = Layer(cell, "LockedFrame", std::string(kArt) + "CellLocked", kCell);
    parts.avatar = Layer(cell, "Picture", std::string(Art::UnknownAvatar), {88, 88});
    // The shine sweeps across the cell only.
    Node sweep = cell.Child("ShineMask");
    // An inset of 6 leaves a 100 by 100 mask in the 112 cell, the size of the shine. HighlightGlow
    // starts the shine one full size off centre, just outside this mask, and ends it on the
    // opposite side.
    sweep.Fill(6);
    sweep.GetOrAdd<RectMask2D>();
    parts.highlightShine = Layer(sweep, "HighlightShine", std::string(kArt) + "HighlightShine", {100, 100});
    Node badge = cell.Child("New");
    badge.Place(Kit::Place::TopRight, {44, 44}, {-2, -2});
    parts.shine = Layer(badge, "Shine", std::string(Art::Shine), {80, 80});
    Layer(badge, "Badge", std::string(kArt) + "NewBadge", {44, 44});
    parts.newItem = badge.object();
    Node lock = cell.Child("Lock");
    lock.Place(Kit::Place::Centre, {70, 70}).Icon("Lock");
    parts.lock = lock.image();
    // The whole cell takes the tap.
    auto* hit = cell.GetOrAdd<Image>();
    hit->SetColor(Color(1, 1, 1, 0));
    cell.GetOrAdd<Button>()->SetTargetGraphic(hit);
    // A fresh cell must read as unlocked, not highlighted and not new, because AvatarElement takes
    // those answers from these active flags.
    for (GameObject* g : {parts.highlight->gameObject(), parts.lockedFrame->gameObject(),
                          parts.highlightShine->gameObject(), parts.newItem, parts.lock->gameObject()})
        g->SetActive(false);
    element->SetParts(parts);
}

template <class View> void BuildPicker(GameObject& root)
{
    Node view = Node::Of(root);
    // Inside the editor's picker card, under its title.
    view.Fill(40, 24, 40, 104);
    auto* picker = root.AddComponent<View>();
    UnlockableSelectionView::Parts parts;
    Node grid = view.Child("Grid");
    // Seven columns need 7 * 112 + 6 * 14 = 868, which fits the 880 left of the template's 960
    // after the side insets.
    grid.Fill().Grid(7, kCell, {14, 14}, 0, TextAnchor::UpperCenter);
    parts.contentParent = grid.object();
    GameObject* fillers[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        Node filler = grid.Child("Filler" + std::to_string(i + 1));
        filler.Size(kCell).Sprite(std::string(kArt) + "Filler");
        if (Image* image = filler.image())
            image->SetRaycastTarget(false);
        fillers[i] = filler.object();
    }
    parts.filler1 = fillers[0];
    parts.filler2 = fillers[1];
    parts.filler3 = fillers[2];
    picker->SetParts(parts);
}

// The sample cells: equipped, new, unlocked, locked.
void SampleCells(GameObject& root)
{
    Node view = Node::Of(root);
    auto* picker = root.GetComponent<UnlockableSelectionView>();
    (void)picker;
    Node grid = view.Find("Grid");
    const char* avatars[] = {"Fox",  "Owl",  "Cat",   "Bear",  "Penguin",
                             "Frog", "Lion", "Koala", "Panda", "Rabbit"};
    int i = 0;
    for (const char* name : avatars)
    {
        GameObject* object = Engine::Current().Instantiate(AvatarElement::kTemplate, grid.object());
        auto* cell = object->GetComponent<AvatarElement>();
        object->SetName(name);
        cell->Avatar()->SetSpriteByPath(std::string("UI/Avatars/") + name);
        cell->SetLocked(i >= 6);
        cell->ShowHighlight(i == 0);
        cell->ShowNewItemNotif(i == 1);
        // The fillers are already in the grid, so without an explicit index the cells would land
        // behind them.
        object->transform()->SetSiblingIndex(i);
        ++i;
    }
    // Stops the shine and badge tweens started in the loop, so that the sample stands still.
    Tween::CancelAll();
}
} // namespace

void RegisterPickerTemplates(Engine& engine)
{
    // The 140 box leaves room for the 130 highlight, which reaches past the 112 cell.
    Kit::RegisterTemplate(engine, {AvatarElement::kTemplate, Kit::TemplateKind::Widget, {140, 140}},
                          BuildCell);
    // The names of the two grids must match those that UnlockablePickerFactory::CreatePicker
    // instantiates.
    Kit::RegisterTemplate(
        engine, {"AvatarSelectionView", Kit::TemplateKind::Widget, {960, 520}, {{"cells", SampleCells}}},
        BuildPicker<AvatarSelectionView>);
    Kit::RegisterTemplate(engine, {"TokenSelectionView", Kit::TemplateKind::Widget, {960, 520}},
                          BuildPicker<TokenSelectionView>);
}

} // namespace Sudoku::BoardTemplates
