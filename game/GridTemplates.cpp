#include "game/GridTemplates.h"

#include "game/CellView.h"
#include "game/GridStyle.h"
#include "game/GridView.h"
#include "platform/motion/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/Text.h"

#include <string>

namespace Sudoku::GridTemplates
{

using namespace Platform;

namespace
{
RectTransform* Rect(GameObject& g)
{
    return g.ReplaceTransform<RectTransform>();
}

GameObject* Child(GameObject& parent, const std::string& name, bool stretch = true)
{
    GameObject* g = GameObject::Create(name, &parent);
    RectTransform* rt = Rect(*g);
    if (stretch)
    {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    return g;
}

void CentredText(Text* text)
{
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    text->SetVerticalOverflow(Text::VerticalWrapMode::Overflow);
    text->SetRaycastTarget(false);
}

void BuildCell(GameObject& root)
{
    Rect(root)->SetSizeDelta({30, 30});
    auto* background = root.AddComponent<Image>();
    background->SetRaycastTarget(true);
    auto* cell = root.AddComponent<CellView>();

    auto* highlight = Child(root, "Highlight")->AddComponent<Image>();
    highlight->SetRaycastTarget(false);
    highlight->SetColor(Color(1, 1, 1, 0));
    auto* flash = Child(root, "Flash")->AddComponent<Image>();
    flash->SetRaycastTarget(false);
    flash->SetColor(Color(1, 1, 1, 0));
    CentredText(Child(root, "Label")->AddComponent<Text>());

    GameObject* notes = Child(root, "Notes");
    for (int d = 1; d <= 9; ++d)
    {
        GameObject* mark = Child(*notes, std::to_string(d), false);
        auto* image = mark->AddComponent<Image>();
        image->SetRaycastTarget(false);
        image->SetColor(Color(1, 1, 1, 0));
        mark->AddComponent<CellNoteView>();
        auto* label = Child(*mark, "Label")->AddComponent<Text>();
        CentredText(label);
        label->SetText(std::to_string(d));
    }

    auto* trigger = root.AddComponent<EventTrigger>();
    trigger->AddListener(EventTriggerType::PointerEnter, [cell](BaseEventData&) { cell->OnPointerEnter(); });
    trigger->AddListener(EventTriggerType::PointerExit, [cell](BaseEventData&) { cell->OnPointerExit(); });
    trigger->AddListener(EventTriggerType::PointerDown, [cell](BaseEventData&) { cell->OnPointerDown(); });
    trigger->AddListener(EventTriggerType::PointerUp, [cell](BaseEventData&) { cell->OnPointerUp(); });
    trigger->AddListener(EventTriggerType::PointerClick, [cell](BaseEventData&) { cell->OnPointerClick(); });
    trigger->AddListener(EventTriggerType::Drag, [cell](BaseEventData&) { cell->OnPointerDrag(); });
    trigger->AddListener(EventTriggerType::Drop, [cell](BaseEventData&) { cell->OnPointerDrop(); });
}

void BuildOutline(GameObject& root)
{
    Rect(root)->SetSizeDelta({0, 0});
    auto* line = root.AddComponent<UILineRenderer>();
    line->SetRaycastTarget(false);
    line->SetJoinType(UILineRenderer::JoinType::Mitre);
}

void BuildValidationOutline(GameObject& root)
{
    Rect(root)->SetSizeDelta({0, 0});
    GameObject* line = Child(root, "Line");
    BuildOutline(*line);
}

void BuildGrid(GameObject& root)
{
    Rect(root)->SetSizeDelta({1000, 1000});
    // Drawing order: cells, grid lines, issue layers, hint layers, the
    // selection on top. No layer takes raycasts, so taps reach the cells.
    Child(root, "Cells")->AddComponent<CanvasGroup>();
    for (const char* name : {"GridOutline", "GridIssues", "ActionIssues", "ValidationIssues",
                             "HintOutlineContainer", "HintRevealOutlineContainer", "GridSelectionContainer"})
        Child(root, name);
    GameObject* mask = Child(root, "NotesMask");
    mask->AddComponent<RectMask2D>();
    Child(*mask, "NotesParent");
    Child(*mask, "NotesAnimParent");
    auto* grid = root.AddComponent<GridView>();
    grid->SetStyle(MakeGridStyle());
    auto* animator = root.AddComponent<Animator>();
    animator->SetController(StartAnimation());
}
} // namespace

std::shared_ptr<const AnimatorController> StartAnimation()
{
    static const std::shared_ptr<const AnimatorController> s_Controller = []
    {
        auto clip = std::make_shared<AnimationClip>("GridStart");
        clip->SetLength(kStartClipSeconds);
        clip->AddUniformScale(
            "Cells", AnimationCurve({{0, 0.85f}, {kStartClipSeconds * 0.7f, 1.03f}, {kStartClipSeconds, 1}}));
        clip->AddCurve("Cells", AnimatedProperty::Alpha,
                       AnimationCurve::Linear(0, 0, kStartClipSeconds * 0.5f, 1));
        clip->AddEvent(kStartClipSeconds, "OnAnimationFinished");
        auto controller = std::make_shared<AnimatorController>();
        controller->AddParameter("Play", AnimatorParameterType::Bool);
        auto& layer = controller->AddLayer("Base");
        layer.AddState("Init", nullptr);
        layer.AddState("Start", clip);
        layer.FindState("Init")->AddTransition("Start").If("Play");
        return controller;
    }();
    return s_Controller;
}

std::shared_ptr<GridStyle> MakeGridStyle()
{
    return std::make_shared<GridStyle>();
}

void Register(Engine& engine)
{
    engine.RegisterTemplate(GridView::kCellTemplate, BuildCell);
    engine.RegisterTemplate(GridView::kOutlineTemplate, BuildOutline);
    engine.RegisterTemplate(GridView::kValidationOutlineTemplate, BuildValidationOutline);
    engine.RegisterTemplate(kGridTemplate, BuildGrid);
}

} // namespace Sudoku::GridTemplates
