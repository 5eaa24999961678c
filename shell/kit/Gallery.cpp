#include "shell/kit/Gallery.h"

#include "platform/core/Log.h"
#include "platform/harness/AppHarness.h"
#include "platform/render/TextEngine.h"
#include "platform/services/Files.h"
#include "platform/services/Image.h"
#include "platform/services/Json.h"
#include "platform/services/Localisation.h"
#include "platform/services/Resources.h"
#include "platform/services/Unicode.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UI.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace Sudoku::Kit
{

using namespace Platform;
namespace fs = std::filesystem;

namespace
{
constexpr int kGalleryScene = 900;
constexpr int kSheetScene = 901;
constexpr int kPerSheet = 12;
// The size comparison's thumbnails, and how far they may differ.
constexpr int kThumbWidth = 90;
constexpr int kThumbHeight = 160;
constexpr int kThumbTolerance = 48;
constexpr double kThumbMaxShare = 0.15;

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

// The English texts of the terms a language translates differently, in
// their own case and upper-cased (code shows some upper-cased), each with
// one term that has it. A term with the same text in every language (a
// name, a number) is not listed: the same words are right everywhere.
const std::unordered_map<std::string, std::string>& EnglishTexts()
{
    static std::unordered_map<std::string, std::string> s_Texts;
    static size_t s_Terms = 0;
    const std::vector<std::string> terms = Localisation::Terms();
    if (s_Terms == terms.size() && !s_Texts.empty())
        return s_Texts;
    s_Texts.clear();
    s_Terms = terms.size();
    const std::vector<Localisation::Language> languages = Localisation::AllLanguages();
    if (languages.empty())
        return s_Texts;
    for (const std::string& term : terms)
    {
        const std::optional<std::string> english = Localisation::Find(term, languages.front().code);
        if (!english || english->empty())
            continue;
        bool same = true;
        for (const Localisation::Language& l : languages)
            if (Localisation::Find(term, l.code).value_or(*english) != *english)
                same = false;
        if (same)
            continue;
        s_Texts.emplace(*english, term);
        s_Texts.emplace(Strings::ToUpper(*english), term);
    }
    return s_Texts;
}

// The words a language writes as English does (true cognates: "Total",
// "Menu", "Expert" in French), from localisation/same-as-english.json,
// {"<code>": ["<text>", ...]}: a text listed for a language is no English
// text there. Upper-cased texts match too.
const std::set<std::string>& SameAsEnglish(const std::string& language)
{
    static std::map<std::string, std::set<std::string>> s_Words;
    static bool s_Loaded = false;
    if (!s_Loaded)
    {
        s_Loaded = true;
        const fs::path file = Resources::Root() / "localisation" / "same-as-english.json";
        if (std::optional<std::string> text = Files::ReadText(file))
        {
            if (std::optional<Json> doc = ParseJson(*text, file.string()); doc && doc->is_object())
                for (const auto& [code, words] : doc->items())
                    if (words.is_array())
                        for (const Json& w : words)
                            if (w.is_string())
                            {
                                s_Words[code].insert(w.get<std::string>());
                                s_Words[code].insert(Strings::ToUpper(w.get<std::string>()));
                            }
        }
        else
            Log::Warning("gallery: no " + file.string() +
                         ": every English text in another language is a fault");
    }
    static const std::set<std::string> s_None;
    auto it = s_Words.find(language);
    return it == s_Words.end() ? s_None : it->second;
}

bool HasLetters(const std::string& text)
{
    for (unsigned char c : text)
        if (std::isalpha(c) || c >= 0x80)
            return true;
    return false;
}

// Whether a sprite's picture is empty (no pixel shows) or a flat square of
// one colour: what a missing picture falls back to, not art.
bool Placeholder(const Sprite& sprite)
{
    const std::shared_ptr<Texture>& tex = sprite.texture();
    if (!tex || !tex->hasPixels() || tex->isRenderTexture())
        return false;
    static std::unordered_map<uint64_t, std::pair<uint64_t, bool>> s_Seen;
    auto it = s_Seen.find(tex->id());
    if (it != s_Seen.end() && it->second.first == tex->version())
        return it->second.second;
    const std::vector<uint8_t>& px = tex->pixels();
    bool visible = false, flat = true;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
    {
        visible = visible || px[i + 3] > 8;
        flat = flat && std::equal(px.begin() + static_cast<std::ptrdiff_t>(i),
                                  px.begin() + static_cast<std::ptrdiff_t>(i + 4), px.begin());
    }
    // Tiny flat textures are the kit's colour blocks and 9-slices.
    const bool placeholder = !visible || (flat && tex->width() * tex->height() > 64);
    s_Seen[tex->id()] = {tex->version(), placeholder};
    return placeholder;
}

// Whether a screen point lies inside every mask above the object (a part
// scrolled out of its view cannot be tapped, by design).
bool InsideMasks(const GameObject& g, Vec2 screen, const Camera* cam)
{
    for (const GameObject* p = g.parent(); p; p = p->parent())
        if (auto* mask = p->GetComponent<RectMask2D>(); mask && mask->enabled())
            if (auto* rt = dynamic_cast<const RectTransform*>(p->transform()))
            {
                const auto c = RectTransformUtility::WorldCornersToScreen(rt, cam);
                const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
                const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
                if (screen.x < x0 || screen.x > x1 || screen.y < y0 || screen.y > y1)
                    return false;
            }
    return true;
}

// An object's rectangle on the screen.
Rect ScreenRectOf(const RectTransform& rt, const Camera* cam)
{
    const auto c = RectTransformUtility::WorldCornersToScreen(&rt, cam);
    const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
    const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Whether an object is a layer over the control: the screen's whole width,
// the control's whole rectangle (a modal card's scrim, a bar it lies under).
bool LayerOver(const GameObject& g, const RectTransform& control, const Camera* cam)
{
    auto* rt = dynamic_cast<const RectTransform*>(g.transform());
    if (!rt)
        return false;
    const Rect layer = ScreenRectOf(*rt, cam), under = ScreenRectOf(control, cam);
    return layer.xMin() <= 1 && layer.xMax() >= static_cast<float>(Screen::width()) - 1 &&
           layer.yMin() <= under.yMin() + 1 && layer.yMax() >= under.yMax() - 1;
}

// Whether the player drags the cover off the control: their nearest common
// parent takes drags of its own (a row swiped aside to reveal its Remove
// button), a scroll view aside (scrolling moves both alike).
bool RevealedByADrag(const GameObject& control, const GameObject& cover)
{
    for (const GameObject* p = control.parent(); p; p = p->parent())
        if (cover.IsChildOf(p))
        {
            for (const Component* c : p->GetComponents<Component>())
                if (dynamic_cast<const IDragHandler*>(c) && !dynamic_cast<const ScrollRect*>(c) &&
                    c->isActiveAndEnabled())
                    return true;
            return false;
        }
    return false;
}

// The other control a tap at the middle of a control reaches, as hit-testing
// follows the drawing order: the first interactable control above the
// topmost object there, when it is not this one. (A blocker that is no
// control, as a popup's scrim, covers on purpose.)
GameObject* TakesTheTapOf(const Selectable& control)
{
    EventSystem* events = EventSystem::current();
    auto* rt = dynamic_cast<const RectTransform*>(control.transform());
    if (!events || !rt)
        return nullptr;
    const Camera* cam = nullptr;
    if (auto* canvas = control.GetComponentInParent<Canvas>())
        cam = canvas->rootCanvas() ? canvas->rootCanvas()->eventCamera() : canvas->eventCamera();
    const auto corners = RectTransformUtility::WorldCornersToScreen(rt, cam);
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<float>(Screen::width()) ||
        centre.y >= static_cast<float>(Screen::height()) || !InsideMasks(*control.gameObject(), centre, cam))
        return nullptr;
    const std::vector<RaycastResult> hits = events->RaycastAll(centre);
    if (hits.empty() || !hits.front().gameObject)
        return nullptr;
    GameObject* top = hits.front().gameObject.get();
    GameObject* self = control.gameObject();
    if (top->IsChildOf(self) || self->IsChildOf(top))
        return nullptr;
    // A part the player brings into view before using it (a footer closed
    // behind the bar) is put away, not covered.
    for (const GameObject* p = self; p; p = p->parent())
        if (p->GetComponent<RevealedPart>())
            return nullptr;
    // Under a layer between the two (a welcome card's scrim across the
    // screen) the control is covered on purpose.
    for (const RaycastResult& hit : hits)
    {
        GameObject* g = hit.gameObject.get();
        if (!g || g == self || g->IsChildOf(self))
            break;
        if (!g->GetComponent<Selectable>() && LayerOver(*g, *rt, cam))
            return nullptr;
    }
    for (GameObject* g = top; g; g = g->parent())
    {
        if (g == self)
            return nullptr;
        if (auto* other = g->GetComponent<Selectable>();
            other && other->isActiveAndEnabled() && other->IsInteractable())
            return RevealedByADrag(*self, *g) ? nullptr : g;
    }
    return nullptr;
}

// How far a label's glyphs reach outside its box, or "" when none does:
// the text laid out as the renderer lays it (best fit at the size the
// renderer picks, the lines the box shows, placed by the alignment), each
// glyph's ink (a mark above a capital, a descender) against the box's top
// and bottom. A box as tall as the letters, not as the line, leaves the
// ink to a neighbour's area, and a lower line that hangs below it is cut.
std::string GlyphsOutsideBox(const Text& t, TextEngine& engine)
{
    const RectTransform* rt = t.rectTransform();
    if (!rt || t.plainText().empty())
        return {};
    const Rect rect = rt->rect();
    if (!(rect.width > 0) || !(rect.height > 0))
        return {};
    TextMeasureRequest req;
    req.runs = t.runs();
    req.font = t.font().get();
    req.fontSize = t.fontSize();
    req.style = t.fontStyle();
    req.lineSpacing = t.lineSpacing();
    req.wrapWidth = t.horizontalOverflow() == Text::HorizontalWrapMode::Wrap ? rect.width : 0;
    if (t.resizeTextForBestFit())
    {
        int lo = std::max(1, std::min(t.resizeTextMinSize(), t.resizeTextMaxSize()));
        int hi = std::max(1, std::max(t.resizeTextMinSize(), t.resizeTextMaxSize()));
        int best = lo;
        while (lo <= hi)
        {
            const int mid = (lo + hi) / 2;
            req.fontSize = mid;
            const TextLayout l = engine.Layout(req, 1);
            if (l.width <= rect.width + 0.5f && l.height <= rect.height + 0.5f)
            {
                best = mid;
                lo = mid + 1;
            }
            else
                hi = mid - 1;
        }
        req.fontSize = best;
    }
    const TextLayout layout = engine.Layout(req, 1);
    size_t shown = layout.lines.size();
    float total = layout.height;
    if (t.verticalOverflow() == Text::VerticalWrapMode::Truncate)
    {
        // The lines the renderer draws (the first always).
        float y = 0;
        shown = 0;
        for (const LaidLine& l : layout.lines)
        {
            if (shown > 0 && y + l.height > rect.height + 0.5f)
                break;
            y += l.height;
            ++shown;
        }
        total = y;
    }
    const float vAlign = static_cast<float>(static_cast<int>(t.alignment()) / 3) * 0.5f;
    float y = vAlign * (rect.height - total);
    float above = 0, below = 0;
    for (size_t li = 0; li < shown; ++li)
    {
        const LaidLine& line = layout.lines[li];
        const float baseline = y + line.ascent;
        for (size_t gi = line.first; gi < line.first + line.count && gi < layout.glyphs.size(); ++gi)
        {
            const LaidGlyph& g = layout.glyphs[gi];
            if (g.inkTop == g.inkBottom)
                continue; // no ink (a space)
            above = std::max(above, -(baseline - static_cast<float>(g.inkTop)));
            below = std::max(below, baseline - static_cast<float>(g.inkBottom) - rect.height);
        }
        y += line.height;
    }
    // A pixel or two is antialiasing, not a cut.
    const float tolerance = std::max(2.0f, 0.05f * static_cast<float>(req.fontSize));
    if (above <= tolerance && below <= tolerance)
        return {};
    std::ostringstream why;
    why << "reach " << std::lround(std::max(above, 0.0f)) << " above and "
        << std::lround(std::max(below, 0.0f)) << " below its " << std::lround(rect.height)
        << " high box at size " << req.fontSize;
    return why.str();
}

} // namespace

const std::vector<std::string>& GalleryCheckKinds()
{
    static const std::vector<std::string> s_Kinds = {
        "missing sprite", "placeholder sprite", "missing term",    "untranslated text", "english text",
        "overflow",       "glyphs outside box", "covered control", "size difference"};
    return s_Kinds;
}

std::vector<GalleryFault> CheckTemplate(GameObject& root, const std::string& language,
                                        const std::string& entry, TextEngine* engine)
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
        {
            if (!img->requestedSpritePath().empty() && !img->sprite())
                add("missing sprite " + img->requestedSpritePath() + " at " + PathOf(g));
            else if (img->sprite() && Placeholder(*img->sprite()))
                add("placeholder sprite " +
                    (img->sprite()->name().empty() ? std::string("made in code") : img->sprite()->name()) +
                    " at " + PathOf(g));
        }
        if (auto* control = g->GetComponent<Selectable>();
            control && control->isActiveAndEnabled() && control->IsInteractable())
            if (GameObject* other = TakesTheTapOf(*control))
                add("covered control " + PathOf(g) + ": its taps land on " + PathOf(other));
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
        // The English words of a term this language translates otherwise
        // (a label bound to a term: that term's text in this language).
        const std::vector<Localisation::Language> languages = Localisation::AllLanguages();
        if (!languages.empty() && language != languages.front().code && HasLetters(text->plainText()))
        {
            const auto& english = EnglishTexts();
            auto* bound = g->GetComponent<LocalisedText>();
            if (bound && bound->enabled() && !bound->term().empty())
            {
                const std::optional<std::string> mine = Localisation::Find(bound->term(), language);
                const std::optional<std::string> theirs =
                    Localisation::Find(bound->term(), languages.front().code);
                if (mine && theirs && *mine == *theirs && english.count(*theirs) &&
                    !SameAsEnglish(language).count(*mine))
                    add("english text \"" + *mine + "\" (" + bound->term() + ") at " + PathOf(g));
            }
            else if (auto it = english.find(text->plainText());
                     it != english.end() && !SameAsEnglish(language).count(text->plainText()))
                add("english text \"" + text->plainText() + "\" (" + it->second + ") at " + PathOf(g));
        }
        if (const std::string why = TextOverflow(*text); !why.empty())
            add("overflow at " + PathOf(g) + ": \"" + text->plainText() + "\" " + why);
        else if (engine)
            if (const std::string why = GlyphsOutsideBox(*text, *engine); !why.empty())
                add("glyphs outside box at " + PathOf(g) + ": \"" + text->plainText() + "\" " + why);
    }
    return faults;
}

namespace
{
// Each entry drawn again at the other documented size and compared with its
// picture, both scaled to a thumbnail: text and edges shift by a pixel or
// so between sizes, a renderer fault changes whole areas.
void CompareAtHalfSize(AppHarness& app, const std::vector<Entry>& entries,
                       const std::vector<std::vector<uint8_t>>& full, const std::string& language,
                       const Entry*& current, std::vector<GalleryFault>& faults)
{
    // The other documented size: half of a phone-size screen, else twice
    // the screen (so 540 x 960 and 1080 x 1920 are compared either way).
    const int w = Screen::width(), h = Screen::height();
    const bool large = w >= 1080;
    const int ow = large ? w / 2 : w * 2, oh = large ? h / 2 : h * 2;
    // The share of thumbnail pixels of two pictures that differ.
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        size_t differ = 0;
        for (size_t p = 0; p + 3 < a.size() && p + 3 < b.size(); p += 4)
        {
            int worst = 0;
            for (size_t c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(static_cast<int>(a[p + c]) - static_cast<int>(b[p + c])));
            if (worst > kThumbTolerance)
                ++differ;
        }
        return static_cast<double>(differ) / (kThumbWidth * kThumbHeight);
    };
    // The entry drawn again at the given size, as a thumbnail (empty when no
    // picture could be taken).
    auto draw = [&](size_t i, int width, int height)
    {
        app.renderer().Resize(std::max(1, width), std::max(1, height));
        current = &entries[i];
        app.engine().LoadSceneNow(kGalleryScene);
        app.Step(2);
        auto frame = app.Capture();
        return frame ? Thumbnail(*frame, kThumbWidth, kThumbHeight) : std::vector<uint8_t>{};
    };
    for (size_t i = 0; i < entries.size() && i < full.size(); ++i)
    {
        if (full[i].empty())
            continue;
        const std::vector<uint8_t> half = draw(i, ow, oh);
        if (half.empty())
            continue;
        const double share = differing(half, full[i]);
        // A sample whose picture changes between two draws at the same size
        // (something on it moves with time or with what an earlier sample
        // stored) says nothing about the sizes: it is left out.
        if (share > kThumbMaxShare && differing(draw(i, w, h), full[i]) <= kThumbMaxShare)
        {
            std::ostringstream what;
            what << "size difference: " << std::lround(share * 100) << "% of the picture differs between "
                 << w << " x " << h << " and " << ow << " x " << oh;
            faults.push_back({language, entries[i].name, what.str()});
        }
    }
    app.renderer().Resize(w, h);
}
} // namespace

int RunGallery(AppHarness& app, const fs::path& dir, const std::string& language)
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

    std::vector<Localisation::Language> languages;
    for (const Localisation::Language& lang : Localisation::AllLanguages())
        if (lang.enabled && (language.empty() || lang.code == language))
            languages.push_back(lang);
    if (languages.empty())
    {
        Log::Error("gallery: no enabled language has the code \"" + language + "\"");
        return 1;
    }

    const std::string before = Localisation::CurrentLanguageCode();
    std::vector<GalleryFault> faults;
    size_t pictures = 0;
    bool firstLanguage = true;
    for (const Localisation::Language& lang : languages)
    {
        Localisation::SetCurrentLanguage(lang.code, false);
        std::vector<Shot> shots;
        std::vector<std::vector<uint8_t>> thumbs; // first language: for the size comparison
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
                auto found = CheckTemplate(*built, lang.code, e.name, &app.renderer().text());
                shot.faults = found.size();
                faults.insert(faults.end(), found.begin(), found.end());
            }
            auto frame = app.Capture();
            if (!frame)
            {
                faults.push_back({lang.code, e.name, "no picture could be taken"});
                if (firstLanguage)
                    thumbs.emplace_back();
                continue;
            }
            if (firstLanguage)
                thumbs.push_back(Thumbnail(*frame, kThumbWidth, kThumbHeight));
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
        if (firstLanguage)
            CompareAtHalfSize(app, entries, thumbs, lang.code, current, faults);
        firstLanguage = false;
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
    for (const std::string& kind : GalleryCheckKinds())
        report << "  " << kind << ": "
               << std::count_if(faults.begin(), faults.end(),
                                [&](const GalleryFault& f) { return f.what.rfind(kind, 0) == 0; })
               << "\n";
    for (const GalleryFault& f : faults)
        report << f.language << " " << f.entry << ": " << f.what << "\n";
    const fs::path reportDir = language.empty() ? dir : dir / language;
    Files::MakeFolders(reportDir);
    Files::WriteText(reportDir / "report.txt", report.str());
    for (const GalleryFault& f : faults)
        Log::Error("gallery: " + f.language + " " + f.entry + ": " + f.what);
    Log::Info("gallery: " + std::to_string(entries.size()) + " templates, " + std::to_string(pictures) +
              " pictures, " + std::to_string(faults.size()) + " faults, in " + dir.string());
    return faults.empty() ? 0 : 1;
}

} // namespace Sudoku::Kit
