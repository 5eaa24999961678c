/*
 * Small behaviours that the engine drives through its callbacks, plus stateless tests of how a
 * rectangle lies on the screen. The behaviours share no state with each other. Those that work on
 * other objects receive them through setters and check the reference before use, so an unset part
 * means that nothing is done. Work done in Awake or Start uses the parts present at that moment,
 * so the setters have to run first. For the screen tests, a caller first gets the camera from
 * CanvasCameraOf and passes it on to the visibility checks, as ButtonHighlight does.
 */
#include "shell/widgets/Adjusters.h"

#include "platform/core/Engine.h"
#include "platform/services/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace Sudoku
{

using namespace Platform;

void TransformAspectRatioAdjuster::SetParts(Transform* camera, Transform* nearLocator, Transform* farLocator)
{
    m_VCamera = camera;
    m_NearLocator = nearLocator;
    m_FarLocator = farLocator;
}

void TransformAspectRatioAdjuster::Start()
{
    Transform* cam = m_VCamera.get();
    Transform* nearL = m_NearLocator.get();
    Transform* farL = m_FarLocator.get();
    // The height test also guards the division below against zero.
    if (!cam || !nearL || !farL || Screen::height() <= 0)
        return;
    const float r = std::clamp(static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()),
                               kMinAspect, kMaxAspect);
    // Maps the clamped aspect to 0..1. A 1920 x 1200 screen has r = 1.6, so t = (1.6 - 1.3333) /
    // 0.4444 = 0.6, and the camera stands 60% of the way from the far to the near locator. A
    // portrait screen clamps to t = 0.
    const float t = (r - kMinAspect) / (kMaxAspect - kMinAspect);
    cam->SetPosition(Vec3::Lerp(farL->position(), nearL->position(), t));
}

void LabelFontAdjuster::Awake()
{
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt)
        return;
    // Set only together with the listener below, so OnDestroy never removes a listener that was
    // not added.
    m_RectTransform = rt;
    // The listener outlives this call, so it captures a Ref and tests it each time instead of
    // holding a bare this.
    Ref<LabelFontAdjuster> self(this);
    m_Listener = rt->AddSizeChangedListener(
        [self](RectTransform& r)
        {
            if (LabelFontAdjuster* a = self.get())
                a->OnSizeChanged(r);
        });
}

void LabelFontAdjuster::OnDestroy()
{
    if (RectTransform* rt = m_RectTransform.get())
        rt->RemoveSizeChangedListener(m_Listener);
}

void LabelFontAdjuster::OnSizeChanged(RectTransform& rt)
{
    // A height of 30 gives font size 20. A collapsed rectangle returns early and leaves the last
    // font size in place.
    const float h = rt.rect().height;
    if (h <= 0)
        return;
    if (auto* text = GetComponent<Text>())
        text->SetFontSize(static_cast<int>(std::lround(h * m_HeightPercentage)));
}

void RectTransformLockPosition::Start()
{
    startPosition = transform()->position();
}

void RectTransformLockPosition::LateUpdate()
{
    // Done in the late step so that moves made during the frame's updates are undone.
    transform()->SetPosition(startPosition);
}

void ItemStretch::Set(RectTransform* item, int direction, float speed)
{
    m_Item = item;
    m_Direction = direction;
    m_Speed = speed;
}

void ItemStretch::Update()
{
    RectTransform* item = m_Item.get();
    if (!item)
        return;
    // Direction 0 is horizontal; every other value is vertical.
    const auto axis = m_Direction == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    const float size = m_Direction == 0 ? item->rect().width : item->rect().height;
    // Speed is in size units per second: 50 over a 0.02 s frame adds 1. A negative speed shrinks
    // the item.
    item->SetSizeWithCurrentAnchors(axis, size + static_cast<float>(Time::deltaTime()) * m_Speed);
}

void SimpleGraphic::Start()
{
    // Only a material of its own: the shared default is every graphic's.
    if (const std::shared_ptr<Material>& m = material())
        m->SetColor(Color::white());
}

void CurrencyCooldown::Start()
{
    if (Component* timer = m_Timer.get())
        timer->SetEnabled(false);
}

void TextAlphaPingPong::Start()
{
    m_Text = GetComponent<Text>();
    // The random whole seconds give labels started together different delays and phases. The text
    // stays untouched by Update until this time has passed.
    m_StartTime = static_cast<float>(Time::time()) + static_cast<float>(Uniform::Range(0, 3));
    if (Text* t = m_Text.get())
        t->SetText(std::to_string(Uniform::Range(1, 9)));
}

void TextAlphaPingPong::Update()
{
    Text* t = m_Text.get();
    const float now = static_cast<float>(Time::time());
    if (!t || now <= m_StartTime)
        return;
    // Triangle wave between 0 and 1 with a period of 2 s.
    const float x = std::fmod(std::fabs(now - 0.5f * m_StartTime), 2.0f);
    Color c = t->color();
    // Rises over the first second and falls over the next: x = 0.25 gives alpha 0.25, x = 1.5
    // gives 0.5.
    c.a = x <= 1 ? x : 2 - x;
    t->SetColor(c);
}

void ScrollView::SetParts(Camera* scrollCamera, GameObject* scrollCanvas, GameObject* content)
{
    m_ScrollCamera = scrollCamera;
    m_ScrollCanvas = scrollCanvas;
    m_Content = content;
}

void ScrollView::Awake()
{
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (GameObject* canvas = m_ScrollCanvas.get())
        if (auto* rt = dynamic_cast<RectTransform*>(canvas->transform()))
            rt->SetSizeDelta({w, h});
    if (Camera* cam = m_ScrollCamera.get())
    {
        cam->SetTargetTexture(std::make_shared<RenderTexture>(static_cast<int>(std::lround(w)),
                                                              static_cast<int>(std::lround(h))));
        cam->SetOrthographicSize(h / 2);
    }
}

void ScrollView::OnBeginDrag(PointerEventData& data)
{
    m_DragStartCache = data.position;
}

void ScrollView::OnDrag(PointerEventData& data)
{
    // Drag deltas add up here, and the camera is placed at the sum rather than moved from where it
    // stands.
    m_CurrentPosition = m_CurrentPosition + data.delta;
    if (Camera* cam = m_ScrollCamera.get())
        cam->transform()->SetPosition({m_CurrentPosition.x, m_CurrentPosition.y, 0});
}

const Camera* RendererExtensions::CanvasCameraOf(const RectTransform* rt)
{
    if (!rt || !rt->gameObject())
        return nullptr;
    const Canvas* canvas = rt->gameObject()->GetComponentInParent<Canvas>();
    // Asks the root canvas, so a rectangle inside a nested canvas gets the outermost one's camera.
    return canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
}

int RendererExtensions::CountCornersVisibleFrom(const RectTransform* rt, const Camera* camera)
{
    if (!rt)
        return 0;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    int visible = 0;
    // On a 1920 x 1080 screen a corner at x = 1919 counts and one at x = 1920 does not.
    for (Vec2 p : RectTransformUtility::WorldCornersToScreen(rt, camera))
        if (p.x >= 0 && p.x < w && p.y >= 0 && p.y < h)
            ++visible;
    return visible;
}

bool RendererExtensions::IsFullyVisibleFrom(const RectTransform* rt, const Camera* camera)
{
    return CountCornersVisibleFrom(rt, camera) == 4;
}

bool RendererExtensions::IsVisibleFrom(const RectTransform* rt, const Camera* camera)
{
    return CountCornersVisibleFrom(rt, camera) > 0;
}

void OnAnimOpenHold::OnStateEnter(Animator&, const AnimatorStateInfo&, int)
{
    m_TimeEntered = Time::time();
}

void OnAnimOpenHold::OnStateUpdate(Animator&, const AnimatorStateInfo&, int)
{
    // Entering the state again restarts the wait. With a delay of 1, a state entered at 10.0 fires
    // on the first update at 11.0 or later.
    if (!m_OnTimerElapsed || Time::time() - m_TimeEntered < m_DelayAfter)
        return;
    // The member is emptied before the call, so the action may assign a follow-up through
    // SetOnTimerElapsed without it being wiped afterwards.
    auto action = std::move(m_OnTimerElapsed);
    m_OnTimerElapsed = nullptr;
    action();
}

} // namespace Sudoku
