#include "game/school/HintAnimator.h"

#include "game/CellView.h"
#include "game/GridView.h"
#include "platform/motion/Tween.h"
#include "platform/services/Random.h"
#include "platform/ui/UI.h"
#include "shell/kit/Kit.h"

#include <algorithm>
#include <memory>

using namespace Platform;

namespace Sudoku
{

void HintAnimator::Awake()
{
    if (s_Instance && s_Instance.get() != this)
        return;
    s_Instance = this;
}

void HintAnimator::OnDestroy()
{
    if (s_Instance.get() == this)
        s_Instance = nullptr;
}

float HintAnimator::GridScanDelay(int row, int column) const
{
    const float d = m_ScanDuration / 9.0f;
    return d * static_cast<float>(row) + (d / 9.0f) * static_cast<float>(column) - 3.0f * (d / 9.0f);
}

float HintAnimator::FlashCurve(float t)
{
    // Up in the first fifth, down over the rest.
    t = std::clamp(t, 0.0f, 1.0f);
    return t < 0.2f ? t / 0.2f : 1.0f - (t - 0.2f) / 0.8f;
}

void HintAnimator::Flash(int cell, float delay, float seconds, std::function<void()> onEnd)
{
    GridView* grid = m_Grid.get();
    CellView* view = grid ? (*grid)(cell / 9, cell % 9) : nullptr;
    Image* image = nullptr;
    if (view)
    {
        GameObject* flash = view->gameObject()->FindChild("HintFlash");
        if (!flash)
        {
            Kit::Node node = Kit::Node(view->gameObject()).Child("HintFlash");
            node.Fill().Block(Theme::Palette::Accent);
            node.image()->SetRaycastTarget(false);
            flash = node.object();
        }
        image = flash->GetComponent<Image>();
        image->SetColor({image->color().r, image->color().g, image->color().b, 0});
    }
    Ref<Image> ref(image);
    Tween::Value(gameObject(), 0.f, 1.f, seconds)
        .SetDelay(delay)
        .SetOnUpdate(
            [ref](float t)
            {
                if (Image* i = ref.get())
                {
                    Color c = i->color();
                    i->SetColor({c.r, c.g, c.b, std::min(1.0f, FlashCurve(t) * kFlashBoost)});
                }
            })
        .SetOnComplete(
            [ref, onEnd]
            {
                if (Image* i = ref.get())
                {
                    Color c = i->color();
                    i->SetColor({c.r, c.g, c.b, 0});
                }
                if (onEnd)
                    onEnd();
            });
}

bool HintAnimator::PlayFocusAnimation(bool /*valid*/, bool grid, std::function<void()> cb)
{
    if (m_Playing)
        return false;
    m_Playing = true;
    auto once = std::make_shared<std::function<void()>>(std::move(cb));
    Ref<HintAnimator> self(this);
    auto finish = [self, once]
    {
        if (self)
            self->m_Playing = false;
        if (*once)
        {
            auto fn = std::move(*once);
            *once = nullptr;
            fn();
        }
    };

    struct Planned
    {
        int cell;
        float delay;
    };
    std::vector<Planned> plan;
    float seconds = kGridFlashSeconds;
    if (grid)
    {
        for (int i = 0; i < 81; ++i)
            if (float delay = GridScanDelay(i / 9, i % 9); delay >= 0)
                plan.push_back({i, delay});
    }
    else
    {
        seconds = m_FlashFadeDuration;
        std::vector<int> empty;
        if (GridView* view = m_Grid.get(); view && view->gridData())
            for (int i = 0; i < 81; ++i)
                if ((*view->gridData())[i].number() == 0)
                    empty.push_back(i);
        for (int k = 0; k < m_NumRandomScanCells && !empty.empty(); ++k)
        {
            const int pick = Uniform::Range(0, static_cast<int>(empty.size()));
            plan.push_back({empty[static_cast<size_t>(pick)], kRandomFlashStep * static_cast<float>(k)});
            empty.erase(empty.begin() + pick);
        }
    }
    if (plan.empty())
    {
        Tween::DelayedCall(gameObject(), m_ScanDuration, finish);
        return true;
    }
    // The flash that ends last carries the callback.
    size_t carrier = 0;
    for (size_t i = 1; i < plan.size(); ++i)
        if (plan[i].delay >= plan[carrier].delay)
            carrier = i;
    for (size_t i = 0; i < plan.size(); ++i)
        Flash(plan[i].cell, plan[i].delay, seconds, i == carrier ? std::function<void()>(finish) : nullptr);
    return true;
}

} // namespace Sudoku
