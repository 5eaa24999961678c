#include "shell/kit/Gallery.h"

#include "platform/core/Log.h"
#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "platform/services/Image.h"
#include "platform/services/Localisation.h"
#include "platform/ui/UI.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace Sudoku::Kit
{

using namespace Platform;
namespace fs = std::filesystem;

namespace
{
constexpr int kGalleryScene = 900;
constexpr int kSheetScene = 901;
constexpr int kPerSheet = 12;

std::string PathOf(const GameObject* g)
{
    std::string path;
    for (const Transform* t = g->transform(); t; t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

struct Entry
{
    const TemplateInfo* info;
    const TemplateSample* sample; // null: the template as built
    std::string name;
};

std::vector<Entry> Entries()
{
    std::vector<Entry> out;
    for (const TemplateInfo& t : RegisteredTemplates())
    {
        if (t.samples.empty())
            out.push_back({&t, nullptr, t.name});
        for (const TemplateSample& s : t.samples)
            out.push_back({&t, &s, t.name + "." + s.name});
    }
    return out;
}

GameObject* MakeCamera()
{
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Theme::Palette::Background);
    return cam;
}

// Builds one entry on a fresh canvas.
GameObject* BuildEntry(const Entry& e)
{
    MakeCamera();
    GameObject* canvas = CreateCanvas("MainCanvas");
    Node(canvas).Child("Page").Fill().Block(Theme::Palette::Background);
    GameObject* parent = canvas;
    if (e.info->kind == TemplateKind::Row || e.info->kind == TemplateKind::Widget)
        parent = Node(canvas).Child("Holder").Place(Place::Centre, e.info->size).object();
    GameObject* root = Engine::Current().Instantiate(e.info->name, parent);
    if (!root)
        return nullptr;
    Node(root).Fill();
    if (e.sample && e.sample->apply)
        e.sample->apply(*root);
    return root;
}

// The part of the picture inside rect (pixels from the top-left), grown by
// margin and kept inside the picture.
Bitmap Crop(const Bitmap& src, Rect rect, float margin)
{
    const int x0 = std::clamp(static_cast<int>(std::floor(rect.x - margin)), 0, src.width - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(rect.y - margin)), 0, src.height - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil(rect.x + rect.width + margin)), x0 + 1, src.width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(rect.y + rect.height + margin)), y0 + 1, src.height);
    Bitmap out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        std::copy_n(src.rgba.data() + (static_cast<size_t>(y0 + y) * src.width + x0) * 4,
                    static_cast<size_t>(out.width) * 4,
                    out.rgba.data() + static_cast<size_t>(y) * out.width * 4);
    return out;
}

// A box-filtered copy, rows bottom first (for a texture).
std::vector<uint8_t> Thumbnail(const Bitmap& src, int w, int h)
{
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
    {
        const int y0 = y * src.height / h, y1 = std::max(y0 + 1, (y + 1) * src.height / h);
        for (int x = 0; x < w; ++x)
        {
            const int x0 = x * src.width / w, x1 = std::max(x0 + 1, (x + 1) * src.width / w);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4 + c];
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            uint8_t* d = out.data() + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<uint8_t>(sum[c] / n);
        }
    }
    return out;
}

bool WritePng(const fs::path& file, const Bitmap& image)
{
    std::string why;
    auto png = Images::EncodePng(image, &why);
    // Plain writes: the pictures are for review, so no flush to disk each
    // (hundreds of them).
    bool written = false;
    if (png && Files::MakeFolders(file.parent_path()))
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        written = static_cast<bool>(out);
    }
    if (!written)
    {
        Log::Warning("gallery: cannot write " + file.string() + (why.empty() ? "" : ": " + why));
        return false;
    }
    return true;
}

struct Shot
{
    std::string name;
    Bitmap image;
    size_t faults = 0;
};

// One page of the contact sheet: the shots in a 4 x 3 grid with their names.
void BuildSheet(const std::vector<Shot>& shots, size_t first, const std::string& title)
{
    MakeCamera();
    Node canvas(CreateCanvas("Sheet"));
    canvas.Child("Title")
        .Place(Place::Top, {1000, 100}, {0, -20})
        .Literal(title, Theme::Type::Heading, TextAnchor::MiddleLeft);
    const float scale = Screen::width() / Theme::kReferenceResolution.x;
    const int tw = std::max(1, static_cast<int>(240 * scale)),
              th = std::max(1, static_cast<int>(240 * 16 / 9.0f * scale));
    for (size_t i = first; i < shots.size() && i < first + kPerSheet; ++i)
    {
        const int k = static_cast<int>(i - first), col = k % 4, row = k / 4;
        Node cell = canvas.Child("Cell" + std::to_string(k));
        cell.Place(Place::TopLeft, {250, 500}, {20.0f + 262.0f * col, -140.0f - 590.0f * row});
        Node frame =
            cell.Child("Frame").Place(Place::Top, {246, 434}, {0, 0}).Block(Theme::Palette::SurfaceAlt);
        // The picture fitted into the frame, its aspect kept.
        const Bitmap& img = shots[i].image;
        const float fit = std::min(240.0f / img.width, 428.0f / img.height);
        const Vec2 size{img.width * fit, img.height * fit};
        const int w = std::max(1, std::min(tw, static_cast<int>(size.x * scale))),
                  h = std::max(1, std::min(th, static_cast<int>(size.y * scale)));
        auto tex = std::make_shared<Texture>("", w, h);
        tex->SetPixels(Thumbnail(img, w, h));
        frame.Child("Shot").Place(Place::Centre, size).object()->AddComponent<RawImage>()->SetTexture(tex);
        cell.Child("Name")
            .Place(Place::Bottom, {250, 60}, {0, 0})
            .Literal(shots[i].name, Theme::Type::Caption)
            .Wrap(false)
            .BestFit()
            .Colour(shots[i].faults ? Theme::Palette::Negative : Theme::Palette::MutedText);
        cell.Find("Name").label()->SetResizeTextMinSize(14);
    }
}
// Term keys name their kind of text as the second or a later segment
// ("Popups/Text/InternetRequired", "In Game/Button/Resume"); no sentence a
// player reads has that shape.
bool LooksLikeTermKey(const std::string& text)
{
    if (text.find('\n') != std::string::npos)
        return false;
    for (const char* kind : {"/Text/", "/Button/", "/Title/", "/Label/"})
        if (text.find(kind) != std::string::npos)
            return true;
    return false;
}

} // namespace

std::vector<GalleryFault> CheckTemplate(GameObject& root, const std::string& language,
                                        const std::string& entry)
{
    std::vector<GalleryFault> faults;
    auto add = [&](std::string what) { faults.push_back({language, entry, std::move(what)}); };
    std::vector<GameObject*> stack{&root};
    while (!stack.empty())
    {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!g->activeSelf())
            continue;
        for (size_t i = g->transform()->childCount(); i-- > 0;)
            stack.push_back(g->transform()->GetChild(i)->gameObject());
        if (auto* img = g->GetComponent<Image>(); img && img->enabled())
            if (!img->requestedSpritePath().empty() && !img->sprite())
                add("missing sprite " + img->requestedSpritePath() + " at " + PathOf(g));
        bool termMissing = false;
        if (auto* loc = g->GetComponent<LocalisedText>(); loc && loc->enabled() && !loc->term().empty())
            if (!Localisation::Find(loc->term(), language))
            {
                add("missing term " + loc->term() + " at " + PathOf(g));
                termMissing = true;
            }
        auto* text = g->GetComponent<Text>();
        if (!text || !text->enabled() || text->plainText().empty())
            continue;
        // A text filled by code from a term that has no text comes back as
        // the term's own key ("Area/Text/Name"): the player would read it.
        if (!termMissing && LooksLikeTermKey(text->plainText()))
            add("untranslated text \"" + text->plainText() + "\" at " + PathOf(g));
        if (const std::string why = TextOverflow(*text); !why.empty())
            add("overflow at " + PathOf(g) + ": \"" + text->plainText() + "\" " + why);
    }
    return faults;
}

int RunGallery(AppHarness& app, const fs::path& dir)
{
    Engine& engine = app.engine();
    const std::vector<Entry> entries = Entries();
    if (entries.empty())
    {
        Log::Error("gallery: no templates are registered");
        return 1;
    }
    const Entry* current = nullptr;
    GameObject* built = nullptr;
    engine.RegisterScene(kGalleryScene, "TemplateGallery", [&](Scene&) { built = BuildEntry(*current); });

    const std::string before = Localisation::CurrentLanguageCode();
    std::vector<GalleryFault> faults;
    size_t pictures = 0;
    for (const Localisation::Language& lang : Localisation::AllLanguages())
    {
        if (!lang.enabled)
            continue;
        Localisation::SetCurrentLanguage(lang.code, false);
        std::vector<Shot> shots;
        for (const Entry& e : entries)
        {
            current = &e;
            built = nullptr;
            engine.LoadSceneNow(kGalleryScene);
            app.Step(2);
            Shot shot;
            shot.name = e.name;
            if (!built)
                faults.push_back({lang.code, e.name, "the template did not build"});
            else
            {
                auto found = CheckTemplate(*built, lang.code, e.name);
                shot.faults = found.size();
                faults.insert(faults.end(), found.begin(), found.end());
            }
            auto frame = app.Capture();
            if (!frame)
            {
                faults.push_back({lang.code, e.name, "no picture could be taken"});
                continue;
            }
            shot.image = std::move(*frame);
            // Rows and widgets: the picture is their own area (with a margin),
            // so they can be seen at contact-sheet size.
            if (e.info->kind == TemplateKind::Row || e.info->kind == TemplateKind::Widget)
                if (auto area = app.ScreenRect("MainCanvas/Holder"))
                    shot.image =
                        Crop(shot.image, *area, 20.0f * Screen::width() / Theme::kReferenceResolution.x);
            if (WritePng(dir / lang.code / (e.name + ".png"), shot.image))
                ++pictures;
            shots.push_back(std::move(shot));
        }
        for (size_t first = 0, page = 1; first < shots.size(); first += kPerSheet, ++page)
        {
            std::string title = lang.name + " (" + lang.code + ")";
            if (shots.size() > kPerSheet)
                title += " " + std::to_string(page);
            engine.RegisterScene(kSheetScene, "ContactSheet",
                                 [&](Scene&) { BuildSheet(shots, first, title); });
            engine.LoadSceneNow(kSheetScene);
            app.Step(2);
            if (auto sheet = app.Capture())
                WritePng(
                    dir / lang.code /
                        (page == 1 ? "contact-sheet.png" : "contact-sheet-" + std::to_string(page) + ".png"),
                    *sheet);
        }
    }
    Localisation::SetCurrentLanguage(before, false);

    std::ostringstream report;
    report << entries.size() << " templates, " << pictures << " pictures, " << faults.size() << " faults\n";
    for (const GalleryFault& f : faults)
        report << f.language << " " << f.entry << ": " << f.what << "\n";
    Files::MakeFolders(dir);
    Files::WriteText(dir / "report.txt", report.str());
    for (const GalleryFault& f : faults)
        Log::Error("gallery: " + f.language + " " + f.entry + ": " + f.what);
    Log::Info("gallery: " + std::to_string(entries.size()) + " templates, " + std::to_string(pictures) +
              " pictures, " + std::to_string(faults.size()) + " faults, in " + dir.string());
    return faults.empty() ? 0 : 1;
}

} // namespace Sudoku::Kit
