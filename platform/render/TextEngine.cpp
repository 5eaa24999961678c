#include "platform/render/TextEngine.h"

#include "platform/core/Log.h"
#include "platform/ui/Input.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

namespace Platform
{

namespace
{
// Faces are kept open per (file, pixel size, synthetic style); labels come
// in a handful of sizes, so this bound is only reached by something like a
// zoom animation. Then every face is closed and reopened on demand.
constexpr size_t kMaxFaces = 64;
constexpr int kMaxPixelSize = 1024;
} // namespace

struct TextEngine::Impl
{
    struct FaceEntry
    {
        TTF_Font* font = nullptr;
        int ascent = 0;
        int lineSkip = 0;
    };
    using Key = std::tuple<std::string, int, int>; // file, pixel size, synthetic style bits

    mutable std::recursive_mutex mutex;
    bool ttfStarted = false;
    bool installed = false;
    std::map<Key, int> faceIds;
    std::vector<FaceEntry> faces;
    std::set<std::string> warned;
    uint64_t generation = 1;

    ~Impl() { CloseAll(); }

    void CloseAll()
    {
        for (auto& f : faces)
            if (f.font)
                TTF_CloseFont(f.font);
        faces.clear();
        faceIds.clear();
        ++generation;
    }

    // -1 when neither the file nor the default face opens.
    int FaceFor(const Font* font, bool bold, bool italic, int pixelSize)
    {
        pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
        std::shared_ptr<Font> fallback;
        if (!font)
        {
            fallback = Font::Default();
            font = fallback.get();
        }
        Font::Style style = bold && italic ? Font::Style::BoldAndItalic
                            : bold         ? Font::Style::Bold
                            : italic       ? Font::Style::Italic
                                           : Font::Style::Normal;
        const std::string& file = font->PathFor(style);
        // A style without a file of its own is drawn by SDL2_ttf from the
        // regular face.
        int synthetic = 0;
        if (style != Font::Style::Normal && file == font->path())
            synthetic = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
        int id = Open(file, pixelSize, synthetic);
        if (id >= 0)
            return id;
        auto def = Font::Default();
        if (def && def->path() != file)
            return Open(def->path(), pixelSize,
                        (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
        return -1;
    }

    int Open(const std::string& file, int pixelSize, int synthetic)
    {
        Key key{file, pixelSize, synthetic};
        auto it = faceIds.find(key);
        if (it != faceIds.end())
            return it->second;
        if (!ttfStarted || file.empty())
            return -1;
        TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
        if (!f)
        {
            if (warned.insert(file).second)
                Log::Warning("Text: cannot open font " + file + ": " + TTF_GetError());
            faceIds[key] = -1;
            return -1;
        }
        TTF_SetFontStyle(f, synthetic);
        TTF_SetFontKerning(f, 1);
        FaceEntry e;
        e.font = f;
        e.ascent = TTF_FontAscent(f);
        e.lineSkip = TTF_FontLineSkip(f);
        faces.push_back(e);
        int id = static_cast<int>(faces.size()) - 1;
        faceIds[key] = id;
        return id;
    }

    TextLayout Layout(const TextMeasureRequest& req, float scale)
    {
        std::lock_guard lock(mutex);
        // Only between layouts, so the face ids of one layout stay valid.
        if (faces.size() >= kMaxFaces)
            CloseAll();
        TextLayout out;
        if (!(scale > 0) || !std::isfinite(scale))
            scale = 1;
        const bool baseBold = req.style == Font::Style::Bold || req.style == Font::Style::BoldAndItalic;
        const bool baseItalic = req.style == Font::Style::Italic || req.style == Font::Style::BoldAndItalic;
        const float wrap = req.wrapWidth > 0 ? req.wrapWidth * scale : 0;
        const float spacing = req.lineSpacing;
        auto pixelSize = [&](int size) { return std::max(1, static_cast<int>(std::lround(size * scale))); };
        const int baseFace = FaceFor(req.font, baseBold, baseItalic, pixelSize(req.fontSize));

        struct Pending
        {
            LaidGlyph g;
            float advance = 0;
            bool space = false;
        };
        std::vector<Pending> line;
        bool wrapped = false; // the current line began at a wrap, not a line break
        float pen = 0;
        int prevFace = -1;
        char32_t prev = 0;

        auto finishLine = [&](std::vector<Pending>& items)
        {
            LaidLine l;
            l.first = out.glyphs.size();
            float ascent = 0, skip = 0, ink = 0;
            float width = 0;
            for (auto& p : items)
            {
                if (p.g.face >= 0)
                {
                    ascent =
                        std::max(ascent, static_cast<float>(faces[static_cast<size_t>(p.g.face)].ascent));
                    skip = std::max(skip, static_cast<float>(faces[static_cast<size_t>(p.g.face)].lineSkip));
                    ink = std::max(ink, static_cast<float>(p.g.inkTop));
                }
                if (!p.space)
                    width = p.g.x + p.advance;
                out.glyphs.push_back(p.g);
            }
            if (skip == 0 && baseFace >= 0)
            {
                ascent = static_cast<float>(faces[static_cast<size_t>(baseFace)].ascent);
                skip = static_cast<float>(faces[static_cast<size_t>(baseFace)].lineSkip);
            }
            // A mark that rises above the face's top (an accented capital)
            // on the first line lowers its baseline and makes it that much
            // taller, so the text's box holds its glyphs; a lower line's
            // marks rise into the gap of the line above.
            const float rise = out.lines.empty() ? std::max(0.0f, ink - ascent) : 0.0f;
            l.count = items.size();
            l.width = width;
            l.ascent = ascent + rise;
            l.height = skip * spacing + rise;
            out.lines.push_back(l);
            out.width = std::max(out.width, width);
            out.height += l.height;
            items.clear();
        };

        bool any = false;
        for (const auto& run : req.runs)
        {
            const bool runBold = baseBold || run.bold, runItalic = baseItalic || run.italic;
            const int runSize = pixelSize(run.size.value_or(req.fontSize));
            const int runFace = FaceFor(req.font, runBold, runItalic, runSize);
            // Glyphs the face lacks are drawn from the default face (DejaVu
            // Sans), opened the first time one is needed.
            int fallbackFace = -2;
            for (char32_t ch : Utf8ToU32(run.text))
            {
                int face = runFace;
                if (face >= 0 && ch > U' ' &&
                    !TTF_GlyphIsProvided32(faces[static_cast<size_t>(face)].font, ch))
                {
                    if (fallbackFace == -2)
                        fallbackFace = FaceFor(nullptr, runBold, runItalic, runSize);
                    if (fallbackFace >= 0)
                        face = fallbackFace;
                }
                any = true;
                if (ch == '\n')
                {
                    finishLine(line);
                    pen = 0;
                    prev = 0;
                    wrapped = false;
                    continue;
                }
                if (ch == '\r')
                    continue;
                Pending p;
                p.g.ch = ch;
                p.g.face = face;
                p.g.color = run.color;
                p.space = ch == ' ' || ch == '\t';
                int advance = 0;
                if (face >= 0)
                {
                    TTF_Font* f = faces[static_cast<size_t>(face)].font;
                    int minx, maxx, miny, maxy;
                    char32_t shown = ch == '\t' ? U' ' : ch;
                    if (TTF_GlyphMetrics32(f, shown, &minx, &maxx, &miny, &maxy, &advance) != 0)
                        advance = 0;
                    else if (!p.space)
                    {
                        p.g.inkTop = maxy;
                        p.g.inkBottom = miny;
                    }
                    if (ch == '\t')
                        advance *= 4;
                    if (prev && prevFace == face)
                        pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, prev, shown));
                }
                p.advance = static_cast<float>(advance);
                bool hasInk = false;
                for (auto& q : line)
                    if (!q.space)
                    {
                        hasInk = true;
                        break;
                    }
                if (wrap > 0 && !p.space && hasInk && pen + p.advance > wrap)
                {
                    // Break after the last space of the line, else here.
                    size_t cut = line.size();
                    for (size_t i = line.size(); i-- > 0;)
                        if (line[i].space)
                        {
                            cut = i + 1;
                            break;
                        }
                    bool inkBeforeCut = false;
                    for (size_t i = 0; i < cut && i < line.size(); ++i)
                        if (!line[i].space)
                            inkBeforeCut = true;
                    if (cut == line.size() || !inkBeforeCut)
                        cut = line.size();
                    std::vector<Pending> carried(line.begin() + static_cast<std::ptrdiff_t>(cut), line.end());
                    line.resize(cut);
                    finishLine(line);
                    float shift = carried.empty() ? 0 : carried.front().g.x;
                    for (auto& q : carried)
                        q.g.x -= shift;
                    pen -= shift;
                    if (carried.empty())
                        pen = 0;
                    line = std::move(carried);
                    wrapped = true;
                }
                // Spaces at the start of a wrapped line are dropped.
                if (p.space && line.empty() && wrapped)
                    continue;
                p.g.x = pen;
                pen += p.advance;
                line.push_back(p);
                prev = ch == '\t' ? U' ' : ch;
                prevFace = face;
            }
        }
        if (!any)
            return out;
        finishLine(line);
        return out;
    }
};

TextEngine::TextEngine() : m_Impl(std::make_unique<Impl>())
{
    if (TTF_Init() != 0)
    {
        Log::Error(std::string("Text: SDL2_ttf failed to start: ") + TTF_GetError());
        return;
    }
    m_Impl->ttfStarted = true;
}

TextEngine::~TextEngine()
{
    if (m_Impl->installed)
        TextMetrics::SetMeasurer(nullptr);
    m_Impl->CloseAll();
    if (m_Impl->ttfStarted)
        TTF_Quit();
}

bool TextEngine::ok() const
{
    std::lock_guard lock(m_Impl->mutex);
    return m_Impl->ttfStarted && m_Impl->FaceFor(nullptr, false, false, 14) >= 0;
}

TextLayout TextEngine::Layout(const TextMeasureRequest& request, float pixelScale)
{
    return m_Impl->Layout(request, pixelScale);
}

Vec2 TextEngine::Measure(const TextMeasureRequest& request)
{
    TextLayout l = Layout(request, 1);
    return {l.width, l.height};
}

void TextEngine::Install()
{
    if (!ok())
    {
        Log::Warning("Text: no font face could be opened; text sizes stay estimates");
        return;
    }
    m_Impl->installed = true;
    TextMetrics::SetMeasurer([this](const TextMeasureRequest& r) { return Measure(r); });
}

void* TextEngine::Face(int face) const
{
    std::lock_guard lock(m_Impl->mutex);
    if (face < 0 || static_cast<size_t>(face) >= m_Impl->faces.size())
        return nullptr;
    return m_Impl->faces[static_cast<size_t>(face)].font;
}

uint64_t TextEngine::generation() const
{
    std::lock_guard lock(m_Impl->mutex);
    return m_Impl->generation;
}

} // namespace Platform
