#include "platform/svg/Svg.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace Platform::Svg
{

namespace fs = std::filesystem;

namespace
{
struct Cache
{
    std::mutex mutex;
    std::map<std::pair<std::string, int>, std::shared_ptr<Sprite>> sprites;
    float scale = 1;
    // The scales last in use, newest first; sprites of older scales are
    // dropped (a window dragged to many sizes must not keep them all).
    std::vector<int> recentScales{1000};
};

constexpr size_t kKeptScales = 3;

Cache& TheCache()
{
    static Cache c;
    return c;
}

// Scales are cached in thousandths, so 0.5 and 0.5000001 share an entry.
int ScaleKey(float scale)
{
    return static_cast<int>(std::lround(scale * 1000));
}

void SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// Cairo's premultiplied native-endian ARGB to straight RGBA.
Bitmap ToRgba(cairo_surface_t* surface, int w, int h)
{
    Bitmap out;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
    {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* dst = out.rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x)
        {
            uint32_t p = row[x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a != 0 && a != 255)
            {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            dst[x * 4 + 0] = static_cast<uint8_t>(std::min<uint32_t>(r, 255));
            dst[x * 4 + 1] = static_cast<uint8_t>(std::min<uint32_t>(g, 255));
            dst[x * 4 + 2] = static_cast<uint8_t>(std::min<uint32_t>(b, 255));
            dst[x * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

std::optional<Bitmap> Draw(RsvgHandle* handle, float scale, std::string* error)
{
    gdouble iw = 0, ih = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &iw, &ih) || iw <= 0 || ih <= 0)
    {
        // No width and height of its own: fall back to the view box.
        gboolean hasW, hasH, hasViewBox;
        RsvgLength lw, lh;
        RsvgRectangle vb;
        rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
        if (!hasViewBox || vb.width <= 0 || vb.height <= 0)
        {
            SetError(error, "the SVG has no size (no width and height, no viewBox)");
            return std::nullopt;
        }
        iw = vb.width;
        ih = vb.height;
    }
    if (!(scale > 0) || !std::isfinite(scale))
    {
        SetError(error, "bad scale " + std::to_string(scale));
        return std::nullopt;
    }
    const double fw = std::ceil(iw * scale - 1e-6), fh = std::ceil(ih * scale - 1e-6);
    if (fw > kMaxSide || fh > kMaxSide)
    {
        SetError(error, "drawn size " + std::to_string(static_cast<long long>(fw)) + " x " +
                            std::to_string(static_cast<long long>(fh)) + " exceeds " +
                            std::to_string(kMaxSide));
        return std::nullopt;
    }
    const int w = std::max(1, static_cast<int>(fw)), h = std::max(1, static_cast<int>(fh));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        SetError(error, "cannot make a drawing surface");
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, iw * scale, ih * scale};
    GError* gerr = nullptr;
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::optional<Bitmap> out;
    if (ok)
        out = ToRgba(surface, w, h);
    else
    {
        SetError(error, std::string("cannot draw: ") + (gerr ? gerr->message : "unknown error"));
        if (gerr)
            g_error_free(gerr);
    }
    cairo_surface_destroy(surface);
    return out;
}

float ReadNumber(const nlohmann::json& j, float fallback)
{
    return j.is_number() ? j.get<float>() : fallback;
}
} // namespace

std::optional<Bitmap> RasteriseData(std::string_view svg, float scale, std::string* error)
{
    GError* gerr = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerr);
    if (!handle)
    {
        SetError(error, std::string("not an SVG: ") + (gerr ? gerr->message : "unknown error"));
        if (gerr)
            g_error_free(gerr);
        return std::nullopt;
    }
    auto out = Draw(handle, scale, error);
    g_object_unref(handle);
    return out;
}

std::optional<Bitmap> Rasterise(const fs::path& file, float scale, std::string* error)
{
    auto bytes = Files::ReadBytes(file);
    if (!bytes)
    {
        SetError(error, "cannot read " + file.string());
        return std::nullopt;
    }
    return RasteriseData(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), scale,
                         error);
}

SpriteInfo ReadSidecar(const fs::path& svgFile)
{
    SpriteInfo info;
    fs::path sidecar = svgFile;
    sidecar.replace_extension(".sprite.json");
    std::error_code ec;
    if (!fs::is_regular_file(sidecar, ec))
        return info;
    auto text = Files::ReadText(sidecar);
    nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!j.is_object())
    {
        Log::Warning("Svg: ignoring the malformed sidecar " + sidecar.string());
        return info;
    }
    if (auto p = j.find("pivot"); p != j.end())
    {
        if (p->is_array() && p->size() == 2)
            info.pivot = {ReadNumber((*p)[0], 0.5f), ReadNumber((*p)[1], 0.5f)};
        else
            Log::Warning("Svg: " + sidecar.string() + ": \"pivot\" needs [x, y]");
    }
    if (auto b = j.find("border"); b != j.end())
    {
        if (b->is_array() && b->size() == 4)
        {
            Vec4 v{std::max(0.0f, ReadNumber((*b)[0], 0)), std::max(0.0f, ReadNumber((*b)[1], 0)),
                   std::max(0.0f, ReadNumber((*b)[2], 0)), std::max(0.0f, ReadNumber((*b)[3], 0))};
            info.border = v;
        }
        else
            Log::Warning("Svg: " + sidecar.string() + ": \"border\" needs [left, bottom, right, top]");
    }
    return info;
}

std::shared_ptr<Sprite> LoadSprite(const fs::path& svgFile, const std::string& resourcePath, float scale)
{
    Cache& c = TheCache();
    const auto key = std::make_pair(resourcePath, ScaleKey(scale));
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.sprites.find(key); it != c.sprites.end())
            return it->second;
    }
    std::string error;
    auto image = Rasterise(svgFile, scale, &error);
    if (!image)
    {
        Log::Warning("Svg: " + resourcePath + " (" + svgFile.string() + "): " + error);
        return nullptr;
    }
    // The toolkit's textures run bottom row first.
    const size_t rowBytes = static_cast<size_t>(image->width) * 4;
    std::vector<uint8_t> flipped(image->rgba.size());
    for (int y = 0; y < image->height; ++y)
        std::copy_n(image->rgba.data() + static_cast<size_t>(y) * rowBytes, rowBytes,
                    flipped.data() + static_cast<size_t>(image->height - 1 - y) * rowBytes);
    auto texture = std::make_shared<Texture>(svgFile.string(), image->width, image->height);
    texture->SetPixels(std::move(flipped));

    SpriteInfo info = ReadSidecar(svgFile);
    const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    Vec4 border{std::min(info.border.x * scale, w), std::min(info.border.y * scale, h),
                std::min(info.border.z * scale, w), std::min(info.border.w * scale, h)};
    auto sprite = Sprite::Create(texture, Rect{0, 0, w, h}, info.pivot, 100 * scale, border);
    sprite->SetPath(resourcePath);
    std::lock_guard lock(c.mutex);
    c.sprites[key] = sprite;
    return sprite;
}

void Install()
{
    Sprites::SetVectorLoader([](const fs::path& file, const std::string& resourcePath)
                             { return LoadSprite(file, resourcePath, rasterScale()); });
}

float rasterScale()
{
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    return c.scale;
}

bool SetRasterScale(float scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return false;
    Cache& c = TheCache();
    {
        std::lock_guard lock(c.mutex);
        const int key = ScaleKey(scale);
        if (ScaleKey(c.scale) == key)
            return false;
        c.scale = scale;
        auto& recent = c.recentScales;
        recent.erase(std::remove(recent.begin(), recent.end(), key), recent.end());
        recent.insert(recent.begin(), key);
        if (recent.size() > kKeptScales)
            recent.resize(kKeptScales);
        for (auto it = c.sprites.begin(); it != c.sprites.end();)
            if (std::find(recent.begin(), recent.end(), it->first.second) == recent.end())
                it = c.sprites.erase(it);
            else
                ++it;
    }
    // Sprites already loaded keep their scale (until RedrawSprites); the
    // next loads get the new one.
    Sprites::ClearCache();
    return true;
}

namespace
{
bool IsVector(const std::shared_ptr<Sprite>& s)
{
    return s && s->texture() && !s->path().empty() && fs::path(s->texture()->path()).extension() == ".svg";
}

void Redraw(std::shared_ptr<Sprite>& s)
{
    if (IsVector(s))
        if (auto fresh = Sprites::Load(s->path()))
            s = std::move(fresh);
}
} // namespace

void RedrawSprites(Engine& engine)
{
    for (Image* img : engine.FindObjectsOfType<Image>(true))
    {
        std::shared_ptr<Sprite> s = img->sprite();
        Redraw(s);
        if (s != img->sprite())
            img->SetSprite(s);
    }
    for (Selectable* b : engine.FindObjectsOfType<Selectable>(true))
    {
        SpriteState st = b->spriteState();
        Redraw(st.highlightedSprite);
        Redraw(st.pressedSprite);
        Redraw(st.selectedSprite);
        Redraw(st.disabledSprite);
        b->SetSpriteState(st);
    }
}

float ScaleForScreen(int width, int /*height*/)
{
    return width > 0 ? static_cast<float>(width) / 1080.0f : 1.0f;
}

size_t cacheSize()
{
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    return c.sprites.size();
}

void ClearCache()
{
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    c.sprites.clear();
}

} // namespace Platform::Svg
