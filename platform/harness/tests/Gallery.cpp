#include "Gallery.h"

#include "platform/motion/ParticleEmitter.h"
#include "platform/motion/Tween.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/ui/UI.h"

#include <cmath>
#include <string>

using namespace Platform;

namespace GalleryScene
{

namespace
{
GameObject* Place(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                  Vec2 pos, Vec2 size)
{
    return CreateUIObject(name, parent, {anchorMin, anchorMax, pivot, pos, size});
}

// Placed from the top centre of the parent.
GameObject* Top(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size)
{
    return Place(name, parent, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, pos, size);
}

GameObject* Fill(const std::string& name, GameObject* parent)
{
    GameObject* g = CreateUIObject(name, parent);
    RectOf(g)->Stretch();
    return g;
}

// A white rounded box with a nine-slice border, drawn in code.
std::shared_ptr<Sprite> RoundBox()
{
    constexpr int n = 48, radius = 16;
    auto tex = std::make_shared<Texture>("", n, n);
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            float cx = std::clamp(static_cast<float>(x) + 0.5f, static_cast<float>(radius),
                                  static_cast<float>(n - radius));
            float cy = std::clamp(static_cast<float>(y) + 0.5f, static_cast<float>(radius),
                                  static_cast<float>(n - radius));
            float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            float a = Clamp01(static_cast<float>(radius) - d + 0.5f);
            // A darker rim one pixel inside the edge.
            float shade = d > radius - 3 ? 0.8f : 1.0f;
            uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(255 * shade);
            p[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    tex->SetPixels(std::move(px));
    return Sprite::Create(tex, Rect(0, 0, n, n), {0.5f, 0.5f}, 100, Vec4{20, 20, 20, 20});
}

Image* Box(GameObject* g, const std::shared_ptr<Sprite>& sprite, Color color)
{
    auto* img = g->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetType(Image::Type::Sliced);
    img->SetColor(color);
    return img;
}

const Color kInk{0.13f, 0.15f, 0.2f, 1};
const Color kAccent{0.18f, 0.45f, 0.85f, 1};

// Back key and digit keys show in the status label.
class GalleryKeys : public Component
{
  public:
    explicit GalleryKeys(Text* status) : m_Status(status) {}
    void Update() override
    {
        Text* status = m_Status.get();
        if (!status)
            return;
        if (Input::backKeyDown())
            status->SetText("Back");
        for (int d = 0; d <= 9; ++d)
            if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + d)))
                status->SetText("Key " + std::to_string(d));
    }

  private:
    Ref<Text> m_Status;
};

void Build()
{
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->SetBackgroundColor(Color(0.93f, 0.92f, 0.88f, 1));

    GameObject* root = CreateCanvas("Gallery");
    auto box = RoundBox();

    AddLabel(Top("Title", root, {0, -50}, {1000, 100}), "Widget gallery", 64, kInk)
        ->SetFontStyle(Font::Style::Bold);
    Text* status = AddLabel(Top("Status", root, {0, -160}, {1000, 70}), "Ready", 44, kAccent);
    root->AddComponent<GalleryKeys>(status);

    // Buttons.
    GameObject* buttons = Top("Buttons", root, {0, -260}, {940, 130});
    {
        GameObject* b = Place("Primary", buttons, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {450, 130});
        Box(b, box, kAccent);
        auto* button = b->AddComponent<Button>();
        AddLabel(Fill("Label", b), "Press me", 48, Color::white());
        auto clicks = std::make_shared<int>(0);
        Ref<Text> s(status);
        button->onClick().AddListener(
            [clicks, s]
            {
                if (Text* t = s.get())
                    t->SetText("Clicks: " + std::to_string(++*clicks));
            });

        GameObject* d = Place("Disabled", buttons, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {450, 130});
        Box(d, box, kAccent);
        d->AddComponent<Button>()->SetInteractable(false);
        AddLabel(Fill("Label", d), "Disabled", 48, Color::white());
    }

    // A toggle with its state in its label.
    {
        GameObject* tg = Top("Toggle", root, {0, -430}, {940, 100});
        auto* toggle = tg->AddComponent<Toggle>();
        GameObject* bg = Place("Background", tg, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {90, 90});
        Box(bg, box, Color(0.8f, 0.82f, 0.86f, 1));
        toggle->SetTargetGraphic(bg->GetComponent<Image>());
        GameObject* check =
            Place("Checkmark", bg, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {56, 56});
        Box(check, box, kAccent);
        toggle->SetGraphic(check->GetComponent<Image>());
        GameObject* labelObject = Place("Label", tg, {0, 0}, {1, 1}, {0, 0.5f}, {120, 0}, {-120, 0});
        Text* label = AddLabel(labelObject, "Sound: off", 44, kInk, TextAnchor::MiddleLeft);
        toggle->SetIsOnWithoutNotify(false);
        // A note that shows only while the toggle is on.
        GameObject* note = Place("Note", tg, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {360, 90});
        AddLabel(note, "(sound is on)", 36, kAccent, TextAnchor::MiddleRight);
        note->SetActive(false);
        Ref<Text> l(label);
        Ref<GameObject> n(note);
        toggle->onValueChanged().AddListener(
            [l, n](bool on)
            {
                if (Text* t = l.get())
                    t->SetText(on ? "Sound: on" : "Sound: off");
                if (GameObject* g = n.get())
                    g->SetActive(on);
            });
    }

    // An input field and the label that echoes it.
    {
        GameObject* in = Top("Input", root, {0, -560}, {940, 120});
        Box(in, box, Color::white());
        auto* field = in->AddComponent<InputField>();
        GameObject* textObject = Place("Text", in, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0});
        Text* text = AddLabel(textObject, "", 44, kInk, TextAnchor::MiddleLeft);
        text->SetSupportRichText(false);
        GameObject* placeholderObject =
            Place("Placeholder", in, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0});
        Text* placeholder = AddLabel(placeholderObject, "Type your name", 44, Color(0.55f, 0.57f, 0.6f, 1),
                                     TextAnchor::MiddleLeft);
        placeholder->SetFontStyle(Font::Style::Italic);
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        field->SetCharacterLimit(24);
        Text* echo = AddLabel(Top("Echo", root, {0, -690}, {1000, 70}), "", 44, kInk);
        Ref<Text> e(echo);
        field->onValueChanged().AddListener(
            [e](const std::string& v)
            {
                if (Text* t = e.get())
                    t->SetText(v.empty() ? "" : "Hello, " + v);
            });
    }

    // A scroll list of twenty rows.
    {
        GameObject* list = Top("List", root, {0, -780}, {940, 560});
        Box(list, box, Color(0.85f, 0.87f, 0.9f, 1));
        list->AddComponent<RectMask2D>()->SetPadding(Vec4{8, 8, 8, 8});
        auto* scroll = list->AddComponent<ScrollRect>();
        scroll->SetHorizontal(false);
        // No inertia: a drag moves the list by exactly its length.
        scroll->SetInertia(false);
        GameObject* content = Place("Content", list, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
        auto* layout = content->AddComponent<VerticalLayoutGroup>();
        layout->SetPadding(RectOffset{16, 16, 16, 16});
        layout->SetSpacing(12);
        layout->SetChildControlHeight(true);
        layout->SetChildControlWidth(true);
        layout->SetChildForceExpandHeight(false);
        content->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        scroll->SetContent(RectOf(content));
        Ref<Text> s(status);
        for (int i = 1; i <= 20; ++i)
        {
            std::string name = "Row " + std::to_string(i);
            GameObject* row = CreateUIObject(name, content);
            row->AddComponent<LayoutElement>()->SetPreferredHeight(100);
            Box(row, box, i % 2 ? Color::white() : Color(0.95f, 0.96f, 0.98f, 1));
            row->AddComponent<Button>()->onClick().AddListener(
                [s, name]
                {
                    if (Text* t = s.get())
                        t->SetText(name);
                });
            GameObject* lo = Place("Label", row, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0});
            AddLabel(lo, name, 40, kInk, TextAnchor::MiddleLeft);
        }
    }

    // Rich text.
    AddLabel(Top("Rich", root, {0, -1380}, {1000, 90}),
             "<b>Bold</b>, <i>italic</i>, <color=#d0402bff>red</color> and <size=60>big</size>", 44, kInk);

    // A half-faded group.
    {
        GameObject* faded = Place("Faded", root, {0, 0}, {0, 0}, {0, 0}, {70, 140}, {430, 230});
        faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
        Box(faded, box, kAccent);
        AddLabel(Fill("Label", faded), "Half faded", 44, Color::white());
    }

    // A filled image that spins and one that pulses.
    {
        GameObject* spinner = Place("Spinner", root, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-170, 260}, {200, 200});
        auto* img = spinner->AddComponent<Image>();
        img->SetSprite(box);
        img->SetType(Image::Type::Filled);
        img->SetFillMethod(Image::FillMethod::Radial360);
        img->SetFillAmount(0.75f);
        img->SetColor(Color(0.9f, 0.55f, 0.15f, 1));
        Tween::RotateAroundZ(spinner, -360, 2).SetLoopClamp(-1);

        GameObject* pulse = Place("Pulse", root, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-420, 260}, {150, 150});
        Box(pulse, box, Color(0.3f, 0.7f, 0.4f, 1));
        Tween::Scale(pulse, Vec3(1.3f, 1.3f, 1), 0.6f).SetEase(Ease::InOutSine).SetLoopPingPong(-1);
    }

    // A zigzag line.
    {
        GameObject* line = Place("Line", root, {0, 0}, {0, 0}, {0, 0}, {70, 40}, {0, 0});
        auto* lr = line->AddComponent<UILineRenderer>();
        lr->SetPoints({{0, 0}, {120, 70}, {240, 0}, {360, 70}, {480, 0}, {600, 70}});
        lr->SetLineThickness(10);
        lr->SetColor(Color(0.55f, 0.25f, 0.7f, 1));
    }

    // Sparkles above the spinner.
    {
        GameObject* sparkles = Place("Sparkles", root, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-170, 420}, {10, 10});
        auto* em = sparkles->AddComponent<ParticleEmitter>();
        auto& s = em->settings();
        s.playOnAwake = true;
        s.seed = 7;
        s.rateOverTime = 30;
        s.startLifetime = FloatRange(0.8f, 1.2f);
        s.startSpeed = FloatRange(60, 120);
        s.startSize = FloatRange(10, 18);
        s.spreadDegrees = 70;
        s.gravity = Vec3(0, -80, 0);
        s.startColorMin = Color(1, 0.8f, 0.2f, 1);
        s.startColorMax = Color(1, 0.5f, 0.1f, 1);
        s.useColorOverLifetime = true;
        s.colorOverLifetime = ColorGradient::Between(Color::white(), Color(1, 1, 1, 0));
        sparkles->AddComponent<ParticleRenderer>();
    }
}
} // namespace

void Register(Engine& engine, int buildIndex)
{
    engine.RegisterScene(buildIndex, "Gallery", [](Scene&) { Build(); });
}

} // namespace GalleryScene
