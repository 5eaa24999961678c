#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/ParticleEmitter.h"
#include "platform/render/KeyMap.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/TextEngine.h"
#include "platform/services/Device.h"
#include "platform/services/DeviceSpecs.h"
#include "platform/services/Files.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace Platform
{

namespace
{
constexpr int kAtlasSize = 512;
constexpr size_t kMaxAtlasPages = 8;
constexpr int kMaxTargetSide = 8192;
// One wheel notch scrolls this many screen pixels.
constexpr float kWheelPixels = 40;

uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(Clamp01(std::isfinite(v) ? v : 0) * 255.0f));
}

SDL_Color ToSdl(Color c)
{
    return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Rows of an RGBA image in the opposite order (bottom-first <-> top-first).
std::vector<uint8_t> FlipRows(const uint8_t* data, int w, int h, int pitch)
{
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(h - 1 - y) * row,
                    data + static_cast<size_t>(y) * static_cast<size_t>(pitch), row);
    return out;
}

// Pixels of a PNG or JPEG file, bottom row first, when the size matches.
std::optional<std::vector<uint8_t>> DecodeBottomFirst(const std::filesystem::path& file, int w, int h)
{
    auto bytes = Files::ReadBytes(file);
    if (!bytes)
        return std::nullopt;
    auto img = Images::Decode(*bytes);
    if (!img || !img->Valid() || (w > 0 && img->width != w) || (h > 0 && img->height != h))
        return std::nullopt;
    return FlipRows(img->rgba.data(), img->width, img->height, img->width * 4);
}
} // namespace

struct Renderer::Impl
{
    RendererOptions options;
    bool ok = false;
    bool videoStarted = false;
    std::string error;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    int width = 0, height = 0;
    int targetHeight = 0; // of the target being drawn
    bool minimised = false;
    // The window needs a full frame (shown again, resized); the fingerprint
    // of the frame it shows otherwise.
    bool exposed = true;
    std::optional<uint64_t> shownFingerprint;
    bool software = false; // SDL's software renderer (headless, or a window without GPU)
    RenderStats stats;
    uint64_t frame = 0;
    TextEngine text;

    // ---- input state ----
    Vec2 mouse;
    bool mouseDown = false;
    std::map<SDL_FingerID, int> fingers;

    // ---- textures ----
    struct TexEntry
    {
        SDL_Texture* texture = nullptr;
        std::weak_ptr<Texture> source;
        uint64_t version = ~0ull;
        int w = 0, h = 0;
        bool failed = false;
    };
    std::unordered_map<uint64_t, TexEntry> textures;
    std::set<uint64_t> warnedTextures;
    TexEntry dot; // the default particle

    // ---- glyphs ----
    struct AtlasPage
    {
        SDL_Texture* texture = nullptr;
        int w = kAtlasSize, h = kAtlasSize;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    struct GlyphSlot
    {
        int page = -1; // -1: nothing to draw (a space)
        SDL_Rect src{};
        int offsetX = 0; // bitmap left relative to the pen
        // How far the bitmap's top row lies above the baseline: the face's
        // ascent, or the glyph's own top where a mark rises above it
        // (SDL2_ttf then grows the bitmap upwards).
        int top = 0;
    };
    std::vector<AtlasPage> pages;
    std::map<std::pair<int, char32_t>, GlyphSlot> glyphs;
    uint64_t glyphGeneration = 0;
    uint64_t atlasFlushes = 0;

    // ---- text layouts ----
    struct LayoutEntry
    {
        std::string text;
        bool rich = true;
        const Font* font = nullptr;
        int fontSize = 0;
        Font::Style style = Font::Style::Normal;
        float lineSpacing = 1;
        bool wrap = true;
        bool bestFit = false;
        int bestMin = 0, bestMax = 0;
        Vec2 size;
        float scale = 0;
        uint64_t generation = 0;
        TextLayout layout;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<int, LayoutEntry> layouts;

    // ---- the screen's cache (off-screen surface only) ----
    // What the surface holds: one print per screen item (see ItemPrint) and
    // one for the particles, under a key of the background, the size and
    // the fonts. A frame that would draw the same prints is not drawn. The
    // layer is the surface as it was after the first layerPrints.size()
    // items of an earlier frame: a frame whose first items are those starts
    // from a copy of it and draws only the rest. Both give exactly the
    // pixels of a whole frame, since every item is drawn over the same
    // pixels as it would be then.
    struct ScreenCache
    {
        bool valid = false;
        uint64_t key = 0;
        std::vector<uint64_t> prints;
        RenderStats stats;
        SDL_Surface* layer = nullptr;
        bool layerValid = false;
        uint64_t layerKey = 0;
        std::vector<uint64_t> layerPrints;
        RenderStats layerStats;
    };
    ScreenCache screenCache;

    ~Impl() { Destroy(); }

    // The renderer with every texture made by it.
    void DropRenderer()
    {
        for (auto& [id, e] : textures)
            if (e.texture)
                SDL_DestroyTexture(e.texture);
        textures.clear();
        FlushAtlas();
        if (dot.texture)
            SDL_DestroyTexture(dot.texture);
        dot.texture = nullptr;
        if (renderer)
            SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }

    void Destroy()
    {
        DropRenderer();
        DropScreenCache();
        if (surface)
            SDL_FreeSurface(surface);
        surface = nullptr;
        if (window)
            SDL_DestroyWindow(window);
        window = nullptr;
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted = false;
    }

    bool Fail(const std::string& what)
    {
        error = what + ": " + SDL_GetError();
        Log::Error("Renderer: " + error);
        return false;
    }

    bool Create()
    {
        width = std::clamp(options.width, 1, kMaxTargetSide);
        height = std::clamp(options.height, 1, kMaxTargetSide);
        if (options.headless)
        {
            if (!MakeSurface(width, height))
                return false;
        }
        else
        {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
                return Fail("no display (SDL video could not start)");
            videoStarted = true;
            // Without a display SDL falls back to drivers that show nothing;
            // a window nobody can see is no window, unless asked for by name.
            const char* driver = SDL_GetCurrentVideoDriver();
            const char* asked = SDL_getenv("SDL_VIDEODRIVER");
            if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
                !(asked && std::strcmp(asked, driver) == 0))
            {
                SDL_SetError("only the %s video driver is available", driver);
                return Fail("no display");
            }
            Uint32 flags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
            window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, flags);
            if (!window)
                return Fail("cannot open the window");
            SDL_SetWindowMinimumSize(window, 180, 320);
            Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                            (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            renderer = SDL_CreateRenderer(window, -1, rflags);
            if (!renderer)
                renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
            if (!renderer)
                return Fail("cannot create a renderer for the window");
            SDL_StartTextInput();
            UpdateSize();
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info;
        const bool named = SDL_GetRendererInfo(renderer, &info) == 0 && info.name;
        software = named && std::strcmp(info.name, "software") == 0;
        Device::SetGraphicsDeviceName(named ? std::string("SDL ") + info.name : std::string());
        text.Install();
        MakeDot();
        return true;
    }

    bool MakeSurface(int w, int h)
    {
        if (renderer)
            DropRenderer();
        DropScreenCache();
        if (surface)
            SDL_FreeSurface(surface);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface)
            return Fail("cannot make an off-screen surface");
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer)
            return Fail("cannot make the software renderer");
        software = true;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        width = w;
        height = h;
        Screen::SetSize(w, h);
        Device::SetScreenSize(w, h);
        MakeDot();
        return true;
    }

    void UpdateSize()
    {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0)
            return;
        width = w;
        height = h;
        Screen::SetSize(w, h);
        Device::SetScreenSize(w, h);
    }

    void MakeDot()
    {
        if (dot.texture || !renderer)
            return;
        constexpr int n = 32;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float r = std::sqrt(dx * dx + dy * dy);
                float a = Clamp01((1 - r) * 3);
                uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = ToByte(a);
            }
        dot.w = dot.h = n;
        dot.texture = NewTexture(SDL_TEXTUREACCESS_STATIC, n, n);
        if (dot.texture)
            Upload(dot.texture, px.data(), n, n);
    }

    // ---- textures ----

    // A texture with the part of it the uvs 0..1 cover. For the software
    // renderer every texture has one spare transparent column and row (see
    // SoftwareGeometry), so the content is a little smaller than the texture.
    struct TexRef
    {
        SDL_Texture* texture = nullptr;
        float su = 1, sv = 1; // content size / texture size
        explicit operator bool() const { return texture != nullptr; }
    };

    int Pad() const { return software ? 1 : 0; }

    TexRef Ref(const TexEntry& e) const
    {
        TexRef r;
        r.texture = e.texture;
        r.su = static_cast<float>(e.w) / static_cast<float>(e.w + Pad());
        r.sv = static_cast<float>(e.h) / static_cast<float>(e.h + Pad());
        return r;
    }

    SDL_Texture* NewTexture(int access, int w, int h)
    {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, w + Pad(), h + Pad());
        if (t)
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    // The entry's texture at w x h: kept when it has that size, else made
    // anew with `access` (made tells so); nullptr when SDL cannot make one.
    SDL_Texture* SizedTexture(TexEntry& e, int access, int w, int h, bool& made)
    {
        made = false;
        if (e.texture && (e.w != w || e.h != h))
        {
            SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
        }
        if (!e.texture)
        {
            e.texture = NewTexture(access, w, h);
            if (!e.texture)
                return nullptr;
            e.w = w;
            e.h = h;
            made = true;
        }
        return e.texture;
    }

    // Uploads top-first pixels into the content part of a texture.
    void Upload(SDL_Texture* t, const uint8_t* top, int w, int h)
    {
        if (!Pad())
        {
            SDL_UpdateTexture(t, nullptr, top, w * 4);
            return;
        }
        const int W = w + 1;
        std::vector<uint8_t> padded(static_cast<size_t>(W) * static_cast<size_t>(h + 1) * 4, 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(&padded[static_cast<size_t>(y) * static_cast<size_t>(W) * 4],
                        top + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                        static_cast<size_t>(w) * 4);
        SDL_UpdateTexture(t, nullptr, padded.data(), W * 4);
    }

    TexRef TargetFor(const std::shared_ptr<Texture>& t)
    {
        int w = std::clamp(t->width(), 1, kMaxTargetSide), h = std::clamp(t->height(), 1, kMaxTargetSide);
        TexEntry& e = textures[t->id()];
        bool made = false;
        if (!SizedTexture(e, SDL_TEXTUREACCESS_TARGET, w, h, made))
        {
            if (warnedTextures.insert(t->id()).second)
                Log::Warning(std::string("Renderer: cannot make a render texture: ") + SDL_GetError());
            return {};
        }
        if (made)
        {
            e.source = t;
            // A target starts transparent.
            SDL_Texture* previous = SDL_GetRenderTarget(renderer);
            SDL_SetRenderTarget(renderer, e.texture);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            SDL_SetRenderTarget(renderer, previous);
        }
        return Ref(e);
    }

    TexRef TextureFor(const std::shared_ptr<Texture>& t)
    {
        if (!t)
            return {};
        if (t->isRenderTexture())
            return TargetFor(t);
        TexEntry& e = textures[t->id()];
        if (e.texture && e.version == t->version())
            return Ref(e);
        if (e.failed && e.version == t->version())
            return {};
        e.version = t->version();
        e.source = t;
        int w = t->width(), h = t->height();
        std::optional<std::vector<uint8_t>> decoded;
        const std::vector<uint8_t>* pixels = nullptr;
        if (t->hasPixels())
            pixels = &t->pixels();
        else if (!t->path().empty() && (decoded = DecodeBottomFirst(t->path(), w, h)))
            pixels = &*decoded;
        if (!pixels || w <= 0 || h <= 0 || w > Images::kMaxSide || h > Images::kMaxSide ||
            pixels->size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        {
            e.failed = true;
            if (warnedTextures.insert(t->id()).second)
                Log::Warning("Renderer: texture " +
                             (t->path().empty() ? std::string("(generated)") : t->path()) +
                             " has no usable pixels; drawn plain");
            return {};
        }
        bool made = false;
        if (!SizedTexture(e, SDL_TEXTUREACCESS_STATIC, w, h, made))
        {
            e.failed = true;
            Log::Warning(std::string("Renderer: cannot make a texture: ") + SDL_GetError());
            return {};
        }
        e.failed = false;
        auto top = FlipRows(pixels->data(), w, h, w * 4);
        Upload(e.texture, top.data(), w, h);
        return Ref(e);
    }

    void SweepTextures()
    {
        for (auto it = textures.begin(); it != textures.end();)
        {
            if (it->second.source.expired())
            {
                if (it->second.texture)
                    SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            }
            else
                ++it;
        }
        for (auto it = layouts.begin(); it != layouts.end();)
            it = it->second.lastFrame + 2 < frame ? layouts.erase(it) : std::next(it);
    }

    // ---- glyph atlas ----

    void FlushAtlas()
    {
        for (auto& p : pages)
            if (p.texture)
                SDL_DestroyTexture(p.texture);
        pages.clear();
        glyphs.clear();
        ++atlasFlushes;
    }

    const GlyphSlot& Glyph(int face, char32_t ch)
    {
        if (glyphGeneration != text.generation())
        {
            FlushAtlas();
            glyphGeneration = text.generation();
        }
        auto key = std::make_pair(face, ch);
        auto it = glyphs.find(key);
        if (it != glyphs.end())
            return it->second;
        GlyphSlot slot;
        auto* font = static_cast<TTF_Font*>(text.Face(face));
        if (font && ch != ' ' && ch != '\t' && ch != 0x3000 && ch != 0xA0)
        {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
            TTF_GlyphMetrics32(font, ch, &minx, &maxx, &miny, &maxy, &adv);
            SDL_Surface* g = TTF_RenderGlyph32_Blended(font, ch, SDL_Color{255, 255, 255, 255});
            if (g && g->w > 0 && g->h > 0)
            {
                SDL_Surface* rgba = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_RGBA32, 0);
                if (rgba)
                {
                    int page = Place(rgba->w, rgba->h, slot.src);
                    if (page >= 0)
                    {
                        SDL_UpdateTexture(pages[static_cast<size_t>(page)].texture, &slot.src, rgba->pixels,
                                          rgba->pitch);
                        slot.page = page;
                        // SDL2_ttf widens the bitmap to the left for glyphs
                        // reaching before their origin.
                        slot.offsetX = std::min(0, minx);
                        slot.top = std::max(TTF_FontAscent(font), maxy);
                    }
                    SDL_FreeSurface(rgba);
                }
            }
            if (g)
                SDL_FreeSurface(g);
        }
        return glyphs.emplace(key, slot).first->second;
    }

    // A place for a w x h bitmap in the atlas; -1 when none can be made.
    int Place(int w, int h, SDL_Rect& out)
    {
        auto tryPage = [&](AtlasPage& p)
        {
            if (p.shelfX + w + 1 > p.w)
            {
                p.shelfY += p.shelfH + 1;
                p.shelfX = 0;
                p.shelfH = 0;
            }
            if (p.shelfY + h + 1 > p.h || w + 1 > p.w)
                return false;
            out = SDL_Rect{p.shelfX, p.shelfY, w, h};
            p.shelfX += w + 1;
            p.shelfH = std::max(p.shelfH, h);
            return true;
        };
        if (!pages.empty() && tryPage(pages.back()))
            return static_cast<int>(pages.size()) - 1;
        if (pages.size() >= kMaxAtlasPages)
            FlushAtlas();
        AtlasPage p;
        p.w = std::max(kAtlasSize, w + 1);
        p.h = std::max(kAtlasSize, h + 1);
        p.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
        if (!p.texture)
            return -1;
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        std::vector<uint8_t> clear(static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4, 0);
        SDL_UpdateTexture(p.texture, nullptr, clear.data(), p.w * 4);
        pages.push_back(p);
        if (!tryPage(pages.back()))
            return -1;
        return static_cast<int>(pages.size()) - 1;
    }

    // ---- drawing ----

    SDL_FPoint ToSdl(const Affine2D& m, Vec3 local) const
    {
        Vec3 p = m.MultiplyPoint(local);
        return SDL_FPoint{p.x, static_cast<float>(targetHeight) - p.y};
    }

    // Applies the clip (target pixels, y up); false when nothing is visible.
    bool SetClip(const std::optional<Rect>& clip)
    {
        if (!clip)
        {
            SDL_RenderSetClipRect(renderer, nullptr);
            return true;
        }
        long x0 = std::lround(clip->xMin()), x1 = std::lround(clip->xMax());
        long y0 = std::lround(clip->yMin()), y1 = std::lround(clip->yMax());
        if (x1 <= x0 || y1 <= y0)
            return false;
        SDL_Rect r{static_cast<int>(x0), static_cast<int>(targetHeight - y1), static_cast<int>(x1 - x0),
                   static_cast<int>(y1 - y0)};
        SDL_RenderSetClipRect(renderer, &r);
        return true;
    }

    void Geometry(SDL_Texture* tex, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx)
    {
        if (v.empty() || idx.empty())
            return;
        if (software)
        {
            SoftwareGeometry(tex, v, idx);
            return;
        }
        SDL_RenderGeometry(renderer, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
        ++stats.drawCalls;
    }

    // A vertex of the software path: its texture coordinates in texels.
    struct SoftVertex
    {
        float x = 0, y = 0;
        float tx = 0, ty = 0;
        float r = 0, g = 0, b = 0, a = 0;
    };

    // SDL's software rasteriser multiplies a triangle's doubled area (in
    // half pixels) by its texel coordinates and its colour channels in 32-bit
    // integers; past about 2^31 the products wrap, and the texels it reads
    // (from the second vertex on) are garbage or out of the texture. This
    // is how many times the triangle must be halved along each side so that
    // every piece stays well inside that range.
    static int SoftwareSplits(const SoftVertex (&t)[3], float texelLimit)
    {
        const double cross =
            std::fabs(static_cast<double>(t[1].x - t[0].x) * static_cast<double>(t[2].y - t[0].y) -
                      static_cast<double>(t[2].x - t[0].x) * static_cast<double>(t[1].y - t[0].y));
        const double factor = std::max(256.0, static_cast<double>(texelLimit) + 2.0);
        double area = cross * 4.0; // SDL keeps one bit of sub-pixel precision
        int splits = 0;
        while (area * factor > static_cast<double>(1 << 30) && splits < 8)
        {
            area /= 4.0;
            ++splits;
        }
        return splits;
    }

    // The point halfway along an edge. Textured, it moves to the nearest
    // whole texel (along the triangle's own texel mapping, given as the
    // position change per texel), since SDL truncates each vertex's texel
    // coordinate: the pieces then map texels exactly as the whole would.
    static SoftVertex Halfway(const SoftVertex& p, const SoftVertex& q, const float (*perTexel)[2])
    {
        SoftVertex m{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.tx + q.tx) / 2, (p.ty + q.ty) / 2,
                     (p.r + q.r) / 2, (p.g + q.g) / 2, (p.b + q.b) / 2,   (p.a + q.a) / 2};
        if (perTexel)
        {
            const float du = std::round(m.tx) - m.tx, dv = std::round(m.ty) - m.ty;
            m.x += perTexel[0][0] * du + perTexel[0][1] * dv;
            m.y += perTexel[1][0] * du + perTexel[1][1] * dv;
            m.tx += du;
            m.ty += dv;
        }
        return m;
    }

    void EmitSoftware(const SoftVertex (&t)[3], int splits, const float (*perTexel)[2], float fw, float fh,
                      bool textured, std::vector<SDL_Vertex>& out)
    {
        if (splits > 0)
        {
            const SoftVertex a = Halfway(t[0], t[1], perTexel), b = Halfway(t[1], t[2], perTexel),
                             c = Halfway(t[2], t[0], perTexel);
            const SoftVertex pieces[4][3] = {{t[0], a, c}, {a, t[1], b}, {c, b, t[2]}, {a, b, c}};
            for (const auto& piece : pieces)
                EmitSoftware(piece, splits - 1, perTexel, fw, fh, textured, out);
            return;
        }
        // A coordinate at the texture's far edge is given as exactly 1 (SDL
        // refuses anything beyond); the spare column and row make room for
        // that edge.
        auto coord = [](float texel, float size)
        {
            const float whole = std::round(texel);
            return whole >= size ? 1.0f : std::clamp((whole + 0.5f) / size, 0.0f, 1.0f);
        };
        auto channel = [](float c) { return static_cast<Uint8>(std::clamp(std::lround(c), 0L, 255L)); };
        for (const SoftVertex& p : t)
        {
            SDL_Vertex d;
            d.position = SDL_FPoint{p.x, p.y};
            d.color = SDL_Color{channel(p.r), channel(p.g), channel(p.b), channel(p.a)};
            d.tex_coord = textured ? SDL_FPoint{coord(p.tx, fw), coord(p.ty, fh)} : SDL_FPoint{0, 0};
            out.push_back(d);
        }
    }

    // SDL's software renderer turns texture coordinates into whole texels
    // (truncating) and spreads a triangle's texels from its first to its
    // last pixel with the largest one left out, so a texture drawn much
    // larger than it is shows one texel too few (a 2 x 2 texture shows only
    // its first row and column). Each triangle gets its own vertices with
    // coordinates rounded to the intended texel; where the triangle is at
    // least twice as large as its texels along an axis, the largest
    // coordinate moves out by one so that last texel shows too. (Drawn at
    // about its own size, as glyphs are, the plain coordinates are exact.)
    // Large triangles are drawn in pieces (see SoftwareSplits).
    void SoftwareGeometry(SDL_Texture* tex, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx)
    {
        int w = 1, h = 1;
        if (tex && (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0))
            return;
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        std::vector<SDL_Vertex> out;
        out.reserve(idx.size());
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
        {
            const SDL_Vertex* tri[3] = {&v[static_cast<size_t>(idx[i])], &v[static_cast<size_t>(idx[i + 1])],
                                        &v[static_cast<size_t>(idx[i + 2])]};
            SoftVertex t[3];
            for (int k = 0; k < 3; ++k)
                t[k] = SoftVertex{tri[k]->position.x,
                                  tri[k]->position.y,
                                  tex ? static_cast<float>(std::lround(tri[k]->tex_coord.x * fw)) : 0.0f,
                                  tex ? static_cast<float>(std::lround(tri[k]->tex_coord.y * fh)) : 0.0f,
                                  static_cast<float>(tri[k]->color.r),
                                  static_cast<float>(tri[k]->color.g),
                                  static_cast<float>(tri[k]->color.b),
                                  static_cast<float>(tri[k]->color.a)};
            float texelLimit = 0;
            float perTexel[2][2] = {{0, 0}, {0, 0}};
            bool mapped = false;
            if (tex)
            {
                const float maxX = std::max({t[0].tx, t[1].tx, t[2].tx}),
                            minX = std::min({t[0].tx, t[1].tx, t[2].tx});
                const float maxY = std::max({t[0].ty, t[1].ty, t[2].ty}),
                            minY = std::min({t[0].ty, t[1].ty, t[2].ty});
                const float dw = std::max({t[0].x, t[1].x, t[2].x}) - std::min({t[0].x, t[1].x, t[2].x});
                const float dh = std::max({t[0].y, t[1].y, t[2].y}) - std::min({t[0].y, t[1].y, t[2].y});
                // Rotated triangles mix the axes; the larger extent stands for both.
                const float extent = std::max(dw, dh);
                const bool bumpX = maxX > minX && extent >= 2.0f * (maxX - minX);
                const bool bumpY = maxY > minY && extent >= 2.0f * (maxY - minY);
                for (SoftVertex& p : t)
                {
                    p.tx += bumpX && p.tx == maxX ? 1.0f : 0.0f;
                    p.ty += bumpY && p.ty == maxY ? 1.0f : 0.0f;
                }
                texelLimit = std::max(fw, fh);
                // Position change per texel: the inverse of the texel change
                // along the triangle's two sides.
                const float a = t[1].tx - t[0].tx, b = t[2].tx - t[0].tx;
                const float c = t[1].ty - t[0].ty, d = t[2].ty - t[0].ty;
                const float det = a * d - b * c;
                if (std::fabs(det) > 1e-3f)
                {
                    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
                    const float px1 = t[1].x - t[0].x, px2 = t[2].x - t[0].x;
                    const float py1 = t[1].y - t[0].y, py2 = t[2].y - t[0].y;
                    perTexel[0][0] = px1 * ia + px2 * ic;
                    perTexel[0][1] = px1 * ib + px2 * id;
                    perTexel[1][0] = py1 * ia + py2 * ic;
                    perTexel[1][1] = py1 * ib + py2 * id;
                    mapped = true;
                }
            }
            EmitSoftware(t, SoftwareSplits(t, texelLimit), mapped ? perTexel : nullptr, fw, fh,
                         tex != nullptr, out);
        }
        SDL_RenderGeometry(renderer, tex, out.data(), static_cast<int>(out.size()), nullptr, 0);
        ++stats.drawCalls;
    }

    void DrawMesh(const DrawItem& item, const Affine2D& pre)
    {
        const UIMesh& mesh = item.graphic->GetMesh();
        if (mesh.vertices.empty() || mesh.indices.empty())
            return;
        if (!SetClip(item.clip))
            return;
        TexRef tex = TextureFor(item.texture);
        Affine2D m = pre * item.localToTarget;
        std::vector<SDL_Vertex> v;
        v.reserve(mesh.vertices.size());
        for (const auto& src : mesh.vertices)
        {
            SDL_Vertex d;
            d.position = ToSdl(m, src.position);
            d.color = Platform::ToSdl(src.color * item.tint);
            d.tex_coord = SDL_FPoint{src.uv.x * tex.su, (1 - src.uv.y) * tex.sv};
            v.push_back(d);
        }
        std::vector<int> idx;
        idx.reserve(mesh.indices.size());
        const size_t n = mesh.vertices.size();
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        {
            if (mesh.indices[i] >= n || mesh.indices[i + 1] >= n || mesh.indices[i + 2] >= n)
                continue; // a broken triangle of a custom mesh is skipped
            idx.push_back(static_cast<int>(mesh.indices[i]));
            idx.push_back(static_cast<int>(mesh.indices[i + 1]));
            idx.push_back(static_cast<int>(mesh.indices[i + 2]));
        }
        Geometry(tex.texture, v, idx);
        ++stats.meshes;
    }

    const TextLayout& LayoutFor(Text* t, Rect rect, float scale)
    {
        LayoutEntry& e = layouts[t->GetInstanceID()];
        e.lastFrame = frame;
        const bool wrap = t->horizontalOverflow() == Text::HorizontalWrapMode::Wrap;
        bool same = e.generation == text.generation() && e.text == t->text() &&
                    e.rich == t->supportRichText() && e.font == t->font().get() &&
                    e.fontSize == t->fontSize() && e.style == t->fontStyle() &&
                    e.lineSpacing == t->lineSpacing() && e.wrap == wrap &&
                    e.bestFit == t->resizeTextForBestFit() && e.bestMin == t->resizeTextMinSize() &&
                    e.bestMax == t->resizeTextMaxSize() && e.size == rect.size() && e.scale == scale;
        if (same)
            return e.layout;
        e.text = t->text();
        e.rich = t->supportRichText();
        e.font = t->font().get();
        e.fontSize = t->fontSize();
        e.style = t->fontStyle();
        e.lineSpacing = t->lineSpacing();
        e.wrap = wrap;
        e.bestFit = t->resizeTextForBestFit();
        e.bestMin = t->resizeTextMinSize();
        e.bestMax = t->resizeTextMaxSize();
        e.size = rect.size();
        e.scale = scale;

        TextMeasureRequest req;
        req.runs = t->runs();
        req.font = t->font().get();
        req.fontSize = t->fontSize();
        req.style = t->fontStyle();
        req.lineSpacing = t->lineSpacing();
        req.wrapWidth = wrap ? std::max(rect.width, 0.001f) : 0;
        if (e.bestFit)
        {
            // The largest size between the bounds at which the text fits,
            // measured at the pixel size it is drawn at (glyphs at small
            // pixel sizes are relatively wider and taller).
            int lo = std::max(1, std::min(e.bestMin, e.bestMax)),
                hi = std::max(1, std::max(e.bestMin, e.bestMax));
            int best = lo;
            while (lo <= hi)
            {
                int mid = (lo + hi) / 2;
                req.fontSize = mid;
                TextLayout l = text.Layout(req, scale);
                if (l.width <= rect.width * scale + 0.5f && l.height <= rect.height * scale + 0.5f)
                {
                    best = mid;
                    lo = mid + 1;
                }
                else
                    hi = mid - 1;
            }
            req.fontSize = best;
        }
        e.layout = text.Layout(req, scale);
        e.generation = text.generation();
        return e.layout;
    }

    void DrawText(const DrawItem& item, const Affine2D& pre)
    {
        Text* t = item.text;
        if (t->text().empty())
            return;
        Affine2D m = pre * item.localToTarget;
        float det = m.a * m.d - m.b * m.c;
        float scale = std::sqrt(std::fabs(det));
        if (!(scale > 1e-4f) || !std::isfinite(scale))
            return;
        if (!SetClip(item.clip))
            return;
        Rect rect = item.rect;
        // Laying out may close faces; look the glyphs up afterwards.
        const TextLayout& layout = LayoutFor(t, rect, scale);
        if (layout.lines.empty())
            return;
        const float W = rect.width * scale, H = rect.height * scale;
        const int anchor = static_cast<int>(t->alignment());
        const float hAlign = (anchor % 3) * 0.5f, vAlign = (anchor / 3) * 0.5f;
        size_t shown = layout.lines.size();
        float total = layout.height;
        if (t->verticalOverflow() == Text::VerticalWrapMode::Truncate)
        {
            // Lines that do not fit are left out (the first line always shows).
            float y = 0;
            shown = 0;
            for (auto& l : layout.lines)
            {
                if (shown > 0 && y + l.height > H + 0.5f)
                    break;
                y += l.height;
                ++shown;
            }
            total = y;
        }
        const Color base = t->color();
        const bool snap = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0 && m.d > 0 &&
                          std::fabs(m.a - m.d) < 1e-4f;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            uint64_t flushes = atlasFlushes;
            std::map<int, std::pair<std::vector<SDL_Vertex>, std::vector<int>>> byPage;
            float y = vAlign * (H - total);
            int count = 0;
            for (size_t li = 0; li < shown; ++li)
            {
                const LaidLine& line = layout.lines[li];
                float x0 = hAlign * (W - line.width);
                float top = y;
                for (size_t gi = line.first; gi < line.first + line.count; ++gi)
                {
                    const LaidGlyph& g = layout.glyphs[gi];
                    if (g.face < 0)
                        continue;
                    const GlyphSlot& slot = Glyph(g.face, g.ch);
                    if (slot.page < 0)
                        continue;
                    // The bitmap's top row lies slot.top above the baseline.
                    float px = x0 + g.x + static_cast<float>(slot.offsetX);
                    float py = top + line.ascent - static_cast<float>(slot.top);
                    float gw = static_cast<float>(slot.src.w), gh = static_cast<float>(slot.src.h);
                    Color c = (g.color ? *g.color : base) * item.tint;
                    SDL_Color sc = Platform::ToSdl(c);
                    SDL_FPoint q[4];
                    auto local = [&](float lx, float ly)
                    { return Vec3(rect.xMin() + lx / scale, rect.yMax() - ly / scale, 0); };
                    if (snap)
                    {
                        SDL_FPoint p0 = ToSdl(m, local(px, py));
                        float X = std::round(p0.x), Y = std::round(p0.y);
                        q[0] = {X, Y};
                        q[1] = {X + gw, Y};
                        q[2] = {X + gw, Y + gh};
                        q[3] = {X, Y + gh};
                    }
                    else
                    {
                        q[0] = ToSdl(m, local(px, py));
                        q[1] = ToSdl(m, local(px + gw, py));
                        q[2] = ToSdl(m, local(px + gw, py + gh));
                        q[3] = ToSdl(m, local(px, py + gh));
                    }
                    const AtlasPage& page = pages[static_cast<size_t>(slot.page)];
                    float u0 = static_cast<float>(slot.src.x) / static_cast<float>(page.w);
                    float v0 = static_cast<float>(slot.src.y) / static_cast<float>(page.h);
                    float u1 = static_cast<float>(slot.src.x + slot.src.w) / static_cast<float>(page.w);
                    float v1 = static_cast<float>(slot.src.y + slot.src.h) / static_cast<float>(page.h);
                    auto& [verts, idx] = byPage[slot.page];
                    int b = static_cast<int>(verts.size());
                    verts.push_back({q[0], sc, {u0, v0}});
                    verts.push_back({q[1], sc, {u1, v0}});
                    verts.push_back({q[2], sc, {u1, v1}});
                    verts.push_back({q[3], sc, {u0, v1}});
                    for (int k : {0, 1, 2, 2, 3, 0})
                        idx.push_back(b + k);
                    ++count;
                }
                y += line.height;
            }
            if (flushes != atlasFlushes)
                continue; // the atlas was emptied on the way: place the glyphs again
            for (auto& [page, geo] : byPage)
                Geometry(pages[static_cast<size_t>(page)].texture, geo.first, geo.second);
            stats.glyphs += count;
            break;
        }
        ++stats.texts;
    }

    // Emitters whose particles go to this camera's target (null: the screen).
    void DrawParticles(const Camera* target, const Affine2D& pre)
    {
        if (!Engine::HasCurrent())
            return;
        SDL_RenderSetClipRect(renderer, nullptr);
        for (auto* em : Engine::Current().FindObjectsOfType<ParticleEmitter>())
        {
            if (!em->isActiveAndEnabled() || em->particleCount() == 0)
                continue;
            const Camera* cam = nullptr;
            if (auto* canvas = em->GetComponentInParent<Canvas>())
                cam = canvas->rootCanvas() ? canvas->rootCanvas()->eventCamera() : canvas->eventCamera();
            else
                cam = Camera::main();
            bool toScreen = !cam || !cam->targetTexture();
            if (target ? cam != target : !toScreen)
                continue;
            Affine2D m = pre * WorldToTarget(cam);
            TexRef tex = Ref(dot);
            Vec4 uv{0, 0, 1, 1};
            if (auto* pr = em->GetComponent<ParticleRenderer>())
                if (pr->sprite() && pr->sprite()->texture())
                    if (TexRef st = TextureFor(pr->sprite()->texture()))
                    {
                        tex = st;
                        uv = pr->sprite()->uvRect();
                    }
            std::vector<SDL_Vertex> v;
            std::vector<int> idx;
            v.reserve(static_cast<size_t>(em->particleCount()) * 4);
            for (const Particle& p : em->particles())
            {
                float h = p.size / 2;
                float rad = p.rotation * kDeg2Rad;
                float cs = std::cos(rad) * h, sn = std::sin(rad) * h;
                Vec3 corners[4] = {
                    {-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {cs - sn, sn + cs}, {-cs - sn, -sn + cs}};
                Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
                SDL_Color c = Platform::ToSdl(p.color);
                int b = static_cast<int>(v.size());
                for (int k = 0; k < 4; ++k)
                    v.push_back(
                        {ToSdl(m, p.position + corners[k]), c, {uvs[k].x * tex.su, (1 - uvs[k].y) * tex.sv}});
                for (int k : {0, 1, 2, 2, 3, 0})
                    idx.push_back(b + k);
                ++stats.particles;
            }
            Geometry(tex.texture, v, idx);
        }
    }

    void DrawItemOnce(const DrawItem& item, const Affine2D& pre)
    {
        if (!item.graphic)
            return;
        if (item.kind == DrawItem::Kind::Text && item.text)
            DrawText(item, pre);
        else
            DrawMesh(item, pre);
    }

    void DrawList(const std::vector<DrawItem>& items, const Affine2D& pre)
    {
        for (const auto& item : items)
            DrawItemOnce(item, pre);
        SDL_RenderSetClipRect(renderer, nullptr);
    }

    void Clear(Color c)
    {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_Color s = Platform::ToSdl(c);
        SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
        SDL_RenderClear(renderer);
    }

    void DrawCameraTargets()
    {
        for (Camera* cam : Camera::allCameras())
        {
            auto rt = cam->targetTexture();
            if (!rt)
                continue;
            TexRef target = TargetFor(rt);
            if (!target)
                continue;
            SDL_SetRenderTarget(renderer, target.texture);
            targetHeight = std::clamp(rt->height(), 1, kMaxTargetSide);
            if (cam->clearFlags() == Camera::ClearFlags::SolidColor)
                Clear(cam->backgroundColor());
            Affine2D none;
            DrawList(BuildDrawList(cam), none);
            DrawParticles(cam, none);
        }
        SDL_SetRenderTarget(renderer, nullptr);
        targetHeight = height;
    }

    // A fingerprint of what the screen shows: every item's graphic, its
    // visual version, placement, tint, texture (and its pixels' version)
    // and clip, with the background and the size.
    struct Fingerprint
    {
        uint64_t h = 1469598103934665603ull;
        void Add(const void* data, size_t n)
        {
            const auto* p = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < n; ++i)
                h = (h ^ p[i]) * 1099511628211ull;
        }
        template <class T> void Add(const T& v) { Add(&v, sizeof v); }
    };

    static void AddItem(Fingerprint& f, const DrawItem& item)
    {
        f.Add(item.kind);
        f.Add(item.graphic);
        f.Add(item.graphic ? item.graphic->version() : 0);
        const Affine2D& m = item.localToTarget;
        for (float x : {m.a, m.b, m.c, m.d, m.tx, m.ty})
            f.Add(x);
        f.Add(item.tint);
        f.Add(item.texture ? item.texture->id() : 0);
        f.Add(item.texture ? item.texture->version() : 0);
        f.Add(item.rect);
        f.Add(item.clip.has_value());
        if (item.clip)
            f.Add(*item.clip);
    }

    static uint64_t ItemPrint(const DrawItem& item)
    {
        Fingerprint f;
        AddItem(f, item);
        return f.h;
    }

    static uint64_t ScreenFingerprint(const std::vector<DrawItem>& items, Color bg, int w, int h)
    {
        Fingerprint f;
        f.Add(bg);
        f.Add(w);
        f.Add(h);
        for (const DrawItem& item : items)
            AddItem(f, item);
        return f.h;
    }

    // Whether anything beyond the screen's items moves on its own: camera
    // targets, particles, capture requests.
    bool SomethingElseDraws() const
    {
        for (Camera* cam : Camera::allCameras())
            if (cam->targetTexture())
                return true;
        if (Camera::PendingRenderRequestCount() > 0)
            return true;
        if (Engine::HasCurrent())
            for (auto* em : Engine::Current().FindObjectsOfType<ParticleEmitter>())
                if (em->isActiveAndEnabled() && em->particleCount() > 0)
                    return true;
        return false;
    }

    Color ScreenBackground() const
    {
        Color bg = Color::black();
        for (Camera* cam : Camera::allCameras())
            if (!cam->targetTexture())
            {
                if (cam->clearFlags() == Camera::ClearFlags::SolidColor)
                    bg = cam->backgroundColor().WithAlpha(1);
                break;
            }
        return bg.WithAlpha(1);
    }

    // Draws the frame unless it would show exactly what the window shows
    // already; true when it drew.
    bool DrawFrameIfChanged()
    {
        if (!ok)
            return false;
        if (SomethingElseDraws())
        {
            exposed = false;
            shownFingerprint.reset();
            DrawFrame();
            return true;
        }
        std::vector<DrawItem> items = BuildDrawList(nullptr);
        const uint64_t print = ScreenFingerprint(items, ScreenBackground(), width, height);
        if (!exposed && shownFingerprint && *shownFingerprint == print)
            return false;
        exposed = false;
        shownFingerprint = print;
        DrawFrame(&items);
        return true;
    }

    void DropScreenCache()
    {
        if (screenCache.layer)
            SDL_FreeSurface(screenCache.layer);
        screenCache = ScreenCache{};
    }

    // Whether particles are drawn to the screen this frame.
    bool ScreenParticles() const
    {
        if (!Engine::HasCurrent())
            return false;
        for (auto* em : Engine::Current().FindObjectsOfType<ParticleEmitter>())
            if (em->isActiveAndEnabled() && em->particleCount() > 0)
                return true;
        return false;
    }

    // The screen's items may be taken from what the surface holds: only
    // off-screen (a window's pixels are not kept between frames) and with
    // no camera drawing into a texture (the screen may show it, and it is
    // drawn anew every frame).
    bool ScreenCacheUsable() const
    {
        if (!surface || window)
            return false;
        for (Camera* cam : Camera::allCameras())
            if (cam->targetTexture())
                return false;
        return true;
    }

    // The surface's pixels into the layer, or the layer's back.
    bool CopyPixels(SDL_Surface* from, SDL_Surface* to)
    {
        if (!from || !to || from->h != to->h || from->pitch != to->pitch)
            return false;
        SDL_RenderFlush(renderer);
        std::memcpy(to->pixels, from->pixels,
                    static_cast<size_t>(from->pitch) * static_cast<size_t>(from->h));
        return true;
    }

    void KeepLayer(uint64_t key, const std::vector<uint64_t>& prints, size_t count)
    {
        ScreenCache& c = screenCache;
        if (!c.layer)
            c.layer = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGBA32);
        c.layerValid = c.layer && CopyPixels(surface, c.layer);
        c.layerKey = key;
        c.layerPrints.assign(prints.begin(), prints.begin() + static_cast<std::ptrdiff_t>(count));
        c.layerStats = stats;
    }

    // Texts the frame shows without drawing them keep their layouts.
    void TouchLayouts(const std::vector<DrawItem>& items, size_t count)
    {
        for (size_t i = 0; i < count && i < items.size(); ++i)
            if (items[i].kind == DrawItem::Kind::Text && items[i].text)
            {
                auto it = layouts.find(items[i].text->GetInstanceID());
                if (it != layouts.end())
                    it->second.lastFrame = frame;
            }
    }

    void DrawScreen(const std::vector<DrawItem>* prebuilt = nullptr)
    {
        SDL_SetRenderTarget(renderer, nullptr);
        targetHeight = height;
        std::vector<DrawItem> built;
        if (!prebuilt)
            built = BuildDrawList(nullptr);
        const std::vector<DrawItem>& items = prebuilt ? *prebuilt : built;
        const Color bg = ScreenBackground();
        Affine2D none;
        if (!ScreenCacheUsable())
        {
            screenCache.valid = false;
            screenCache.layerValid = false;
            Clear(bg);
            DrawList(items, none);
            DrawParticles(nullptr, none);
            return;
        }
        ScreenCache& c = screenCache;
        Fingerprint k;
        k.Add(bg);
        k.Add(width);
        k.Add(height);
        k.Add(text.generation());
        const uint64_t key = k.h;
        // One print per item, and one for the particles: those move every
        // frame they live.
        std::vector<uint64_t> prints;
        prints.reserve(items.size() + 1);
        for (const DrawItem& item : items)
            prints.push_back(ItemPrint(item));
        prints.push_back(ScreenParticles() ? frame : 0);
        if (c.valid && c.key == key && c.prints == prints && prints.back() == 0)
        {
            stats = c.stats;
            stats.reused = static_cast<int>(items.size());
            TouchLayouts(items, items.size());
            return;
        }
        // The items the last frame shares with this one.
        size_t same = 0;
        if (c.valid && c.key == key)
            while (same < prints.size() && same < c.prints.size() && prints[same] == c.prints[same])
                ++same;
        c.valid = false;
        size_t start = 0;
        const size_t kept = c.layerPrints.size();
        if (c.layerValid && c.layerKey == key && kept <= prints.size() &&
            std::equal(c.layerPrints.begin(), c.layerPrints.end(), prints.begin()) &&
            CopyPixels(c.layer, surface))
        {
            start = kept;
            stats = c.layerStats;
            stats.reused = static_cast<int>(std::min(start, items.size()));
            TouchLayouts(items, start);
        }
        else
            Clear(bg);
        // What lies under the first item that changed is kept as the layer
        // for the frames after this one.
        const size_t keepAt = same > start ? same : 0;
        for (size_t i = start; i < prints.size(); ++i)
        {
            if (i == keepAt && keepAt > 0)
                KeepLayer(key, prints, keepAt);
            if (i < items.size())
                DrawItemOnce(items[i], none);
            else
                DrawParticles(nullptr, none);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        c.valid = true;
        c.key = key;
        c.prints = std::move(prints);
        c.stats = stats;
    }

    void FulfilRequests()
    {
        for (auto& req : Camera::TakeRenderRequests())
        {
            Camera* cam = req->camera.get();
            int w = req->width, h = req->height;
            if (!cam || w <= 0 || h <= 0 || w > kMaxTargetSide || h > kMaxTargetSide)
            {
                req->Fail();
                continue;
            }
            SDL_Texture* tex =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!tex)
            {
                Log::Warning(std::string("Renderer: cannot make a capture target: ") + SDL_GetError());
                req->Fail();
                continue;
            }
            SDL_SetRenderTarget(renderer, tex);
            targetHeight = h;
            Color bg =
                cam->clearFlags() == Camera::ClearFlags::SolidColor ? cam->backgroundColor() : Color::clear();
            Clear(bg);
            // The camera's view is laid out for its own target; scale it to the request.
            Affine2D pre;
            pre.a = static_cast<float>(w) / static_cast<float>(std::max(1, cam->targetWidth()));
            pre.d = static_cast<float>(h) / static_cast<float>(std::max(1, cam->targetHeight()));
            DrawList(BuildDrawList(cam), pre);
            DrawParticles(cam, pre);
            std::vector<uint8_t> top(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            bool read =
                SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, top.data(), w * 4) == 0;
            SDL_SetRenderTarget(renderer, nullptr);
            targetHeight = height;
            SDL_DestroyTexture(tex);
            if (!read)
            {
                req->Fail();
                continue;
            }
            req->Complete(FlipRows(top.data(), w, h, w * 4));
        }
    }

    void DrawFrame(const std::vector<DrawItem>* screenItems = nullptr)
    {
        if (!ok)
            return;
        ++frame;
        stats = RenderStats{};
        if (frame % 120 == 0)
            SweepTextures();
        DrawCameraTargets();
        DrawScreen(screenItems);
        FulfilRequests();
        SDL_SetRenderTarget(renderer, nullptr);
    }

    // ---- events ----

    Vec2 WindowToScreen(int x, int y) const
    {
        int ww = 1, wh = 1;
        if (window)
            SDL_GetWindowSize(window, &ww, &wh);
        float sx = static_cast<float>(width) / static_cast<float>(std::max(1, ww));
        float sy = static_cast<float>(height) / static_cast<float>(std::max(1, wh));
        return {static_cast<float>(x) * sx, static_cast<float>(height) - static_cast<float>(y) * sy};
    }

    int FingerPointer(SDL_FingerID id, bool create)
    {
        auto it = fingers.find(id);
        if (it != fingers.end())
            return it->second;
        if (!create)
            return -1;
        int next = 1;
        std::set<int> used;
        for (auto& [f, p] : fingers)
            used.insert(p);
        while (used.count(next))
            ++next;
        fingers[id] = next;
        return next;
    }

    bool Pump()
    {
        if (!window)
            return true;
        bool open = true;
        InputQueue& q = Input::queue();
        Engine* engine = Engine::HasCurrent() ? &Engine::Current() : nullptr;
        SDL_Event e;
        while (SDL_PollEvent(&e))
        {
            switch (e.type)
            {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event)
                {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateSize();
                    exposed = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    exposed = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (engine)
                        engine->SetApplicationFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (engine)
                        engine->SetApplicationFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised = true;
                    if (engine)
                        engine->SetApplicationPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimised)
                    {
                        minimised = false;
                        if (engine)
                            engine->SetApplicationPause(false);
                    }
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    if (!mouseDown)
                        q.PointerLeave(0);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    open = false;
                    break;
                default:
                    break;
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID)
                    break;
                mouse = WindowToScreen(e.motion.x, e.motion.y);
                q.PointerMove(mouse, 0);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouse = WindowToScreen(e.button.x, e.button.y);
                mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
                if (mouseDown)
                    q.PointerDown(mouse, 0);
                else
                    q.PointerUp(mouse, 0);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID)
                    break;
                {
                    float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    q.Scroll(mouse, Vec2(e.wheel.preciseX * dir, e.wheel.preciseY * dir) * kWheelPixels);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
            {
                Vec2 p(e.tfinger.x * static_cast<float>(width),
                       (1 - e.tfinger.y) * static_cast<float>(height));
                int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0)
                    break;
                if (e.type == SDL_FINGERDOWN)
                    q.PointerDown(p, id);
                else if (e.type == SDL_FINGERMOTION)
                    q.PointerMove(p, id);
                else
                {
                    q.PointerUp(p, id);
                    q.PointerLeave(id);
                    fingers.erase(e.tfinger.fingerId);
                }
                break;
            }
            case SDL_KEYDOWN:
            {
                KeyCode k = KeyFromSdl(e.key.keysym.sym);
                if (k == KeyCode::None || (e.key.repeat && !RepeatsWhileHeld(k)))
                    break;
                q.KeyDown(k);
                break;
            }
            case SDL_KEYUP:
            {
                KeyCode k = KeyFromSdl(e.key.keysym.sym);
                if (k != KeyCode::None)
                    q.KeyUp(k);
                break;
            }
            case SDL_TEXTINPUT:
                q.Text(e.text.text);
                break;
            default:
                break;
            }
        }
        return open;
    }

    std::optional<Bitmap> Capture()
    {
        if (!ok)
            return std::nullopt;
        DrawFrame();
        Bitmap img;
        img.width = width;
        img.height = height;
        img.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width * 4) != 0)
        {
            Log::Warning(std::string("Renderer: cannot read the frame back: ") + SDL_GetError());
            return std::nullopt;
        }
        for (size_t i = 3; i < img.rgba.size(); i += 4)
            img.rgba[i] = 255;
        return img;
    }
};

Renderer::Renderer(const RendererOptions& options) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->options = options;
    // Decoded pixels for every texture the toolkit loads (drawing and alpha hits).
    Sprites::SetPixelDecoder([](const std::filesystem::path& file, int w, int h)
                             { return DecodeBottomFirst(file, w, h); });
    m_Impl->ok = m_Impl->Create();
    if (!m_Impl->ok)
        m_Impl->Destroy();
}

Renderer::~Renderer() = default;

bool Renderer::ok() const
{
    return m_Impl->ok;
}
const std::string& Renderer::error() const
{
    return m_Impl->error;
}
bool Renderer::headless() const
{
    return m_Impl->options.headless;
}
int Renderer::width() const
{
    return m_Impl->width;
}
int Renderer::height() const
{
    return m_Impl->height;
}

void Renderer::Resize(int width, int height)
{
    width = std::clamp(width, 1, kMaxTargetSide);
    height = std::clamp(height, 1, kMaxTargetSide);
    if (!m_Impl->ok)
        return;
    if (m_Impl->window)
    {
        SDL_SetWindowSize(m_Impl->window, width, height);
        m_Impl->UpdateSize();
    }
    else
        m_Impl->ok = m_Impl->MakeSurface(width, height);
}

bool Renderer::PumpEvents()
{
    return m_Impl->Pump();
}
void Renderer::DrawFrame()
{
    m_Impl->DrawFrame();
}

bool Renderer::DrawFrameIfChanged()
{
    return m_Impl->DrawFrameIfChanged();
}

void Renderer::Present()
{
    if (m_Impl->ok && m_Impl->window)
        SDL_RenderPresent(m_Impl->renderer);
}

const RenderStats& Renderer::stats() const
{
    return m_Impl->stats;
}

std::optional<Bitmap> Renderer::Capture()
{
    return m_Impl->Capture();
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file)
{
    auto img = Capture();
    if (!img)
        return false;
    std::string reason;
    auto png = Images::EncodePng(*img, &reason);
    if (!png)
    {
        Log::Warning("Renderer: cannot encode the screenshot: " + reason);
        return false;
    }
    if (file.has_parent_path())
        Files::MakeFolders(file.parent_path());
    return Files::WriteBytes(file, *png);
}

TextEngine& Renderer::text()
{
    return m_Impl->text;
}

} // namespace Platform
