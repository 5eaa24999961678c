/*
 * Turns resource paths into cached sprites and textures, and font files into font objects. A
 * sprite request looks in the shared store first, then asks the installed loader, then searches
 * the assets folder for a PNG, a vector file and finally a sheet whose description names the
 * sprite. One lock guards the store's caches, callbacks and the set of paths already warned about.
 * A failed search gives null and leaves nothing in the cache under that path, so a later request
 * searches again. Fonts keep their own cache and lock, which clearing the sprite caches does not
 * touch.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace Platform
{
namespace fs = std::filesystem;

uint64_t Texture::NextId()
{
    // Atomic, so textures created on different threads get different ids. Counting starts at 1, so
    // 0 is not the id of a fresh texture.
    static std::atomic<uint64_t> s_Next{1};
    return s_Next++;
}

// ---- Sprite ----

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit, Vec4 border)
{
    auto s = std::make_shared<Sprite>();
    s->m_Texture = std::move(texture);
    s->m_Rect = rect;
    s->m_Pivot = pivot;
    // Zero, negative and NaN scales all fail the comparison and become 100, so the stored value is
    // positive.
    s->m_PixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->m_Border = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture)
{
    // The size must be read before the texture is moved from in the call below. A null texture
    // gives an empty rect.
    Rect r(0, 0, texture ? static_cast<float>(texture->width()) : 0,
           texture ? static_cast<float>(texture->height()) : 0);
    return Create(std::move(texture), r);
}

Vec4 Sprite::uvRect() const
{
    // A missing or zero-sized texture divides by 1 instead of 0. On a 128x64 texture, a rect at
    // (32, 16) of size 32x32 gives (0.25, 0.25, 0.5, 0.75).
    float w = m_Texture && m_Texture->width() > 0 ? static_cast<float>(m_Texture->width()) : 1;
    float h = m_Texture && m_Texture->height() > 0 ? static_cast<float>(m_Texture->height()) : 1;
    if (!m_Texture)
        return {0, 0, 1, 1};
    return {m_Rect.xMin() / w, m_Rect.yMin() / h, m_Rect.xMax() / w, m_Rect.yMax() / h};
}

std::array<Vec2, 4> Sprite::uv() const
{
    Vec4 r = uvRect();
    // v grows upwards here, so the top corners take r.w (v1) and the bottom ones r.y (v0).
    return {Vec2(r.x, r.w), Vec2(r.z, r.w), Vec2(r.x, r.y), Vec2(r.z, r.y)};
}

// ---- Sprites ----

namespace
{
struct SpriteStore
{
    // Recursive because the loader and decoder callbacks run while it is held, and may call back
    // into Sprites on the same thread.
    std::recursive_mutex mutex;
    std::optional<fs::path> root;
    // Holds loaded, registered and sheet sprites alike. A sheet sprite sits here under both its
    // "/" and its "#" spelling.
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    // Keys that have already produced a warning. Emptied with the sprite cache, so a problem that
    // persists is reported again.
    std::set<std::string> warned;
    Sprites::Loader loader;
    Sprites::PixelDecoder decoder;
    Sprites::VectorLoader vectorLoader;
};

SpriteStore& Store()
{
    // Built on first use, so static initialisers in other source files can already register
    // sprites or loaders.
    static SpriteStore s;
    return s;
}

uint32_t ReadBE32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Resource paths are relative names inside the assets folder: no absolute
// paths, no "..", no NUL.
bool IsSafeResourcePath(const std::string& p)
{
    if (p.empty() || p.find('\0') != std::string::npos || p.front() == '/' || p.front() == '\\')
        return false;
    // Compares whole path components: "a/../b" is refused, while "a..b" passes.
    fs::path rel(p);
    for (auto& part : rel)
        if (part == "..")
            return false;
    return true;
}

void WarnOnce(SpriteStore& s, const std::string& path, const std::string& text)
{
    // insert reports false for a key already present, so only the first text for a key is logged,
    // even if a later one differs.
    if (s.warned.insert(path).second)
        Log::Warning(text);
}

std::shared_ptr<Texture> LoadTextureFile(SpriteStore& s, const std::string& resourcePath,
                                         const fs::path& file)
{
    // Keyed by resource path, so a sheet and a plain request for the same PNG share one texture.
    // Failures are not stored. The caller must hold the store's lock.
    auto it = s.textures.find(resourcePath);
    if (it != s.textures.end())
        return it->second;
    auto info = Sprites::ReadPngInfo(file);
    if (!info)
        return nullptr;
    auto tex = std::make_shared<Texture>(file.string(), info->width, info->height);
    // The decoder is optional. Without it, or when it returns nothing, the texture still has its
    // size and file path but no pixels.
    if (s.decoder)
        if (auto px = s.decoder(file, info->width, info->height))
            tex->SetPixels(std::move(*px));
    s.textures[resourcePath] = tex;
    return tex;
}

// Sprites of a sheet, from <sheet>.sprites.json.
bool LoadSheet(SpriteStore& s, const std::string& sheetPath, const fs::path& root)
{
    fs::path json = root / (sheetPath + ".sprites.json");
    fs::path png = root / (sheetPath + ".png");
    std::error_code ec;
    if (!fs::is_regular_file(json, ec) || !fs::is_regular_file(png, ec))
        return false;
    auto tex = LoadTextureFile(s, sheetPath, png);
    if (!tex)
    {
        WarnOnce(s, sheetPath, "Sprites: not a PNG image: " + png.string());
        return false;
    }
    std::ifstream in(json);
    // The final false turns off parse exceptions; bad JSON comes back as a discarded value, tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array())
    {
        // The key differs from the one used for a bad PNG, so neither warning hides the other.
        WarnOnce(s, sheetPath + ".sprites.json",
                 "Sprites: unreadable sprite sheet description " + json.string());
        return false;
    }
    for (auto& e : doc["sprites"])
    {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
            continue;
        // Missing or non-numeric fields take the default. Width and height default to 0, so an
        // entry without them is rejected by the check below.
        auto num = [&](const char* key, float def)
        { return e.contains(key) && e[key].is_number() ? e[key].get<float>() : def; };
        float x = num("x", 0), y = num("y", 0), w = num("w", 0), h = num("h", 0);
        // Touching the edge is allowed: on a 64-pixel-wide sheet, x 32 with w 32 fits but w 33
        // does not. Only the bad entry is skipped; the rest of the sheet still loads.
        if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > tex->width() || y + h > tex->height())
        {
            Log::Warning("Sprites: sprite '" + e["name"].get<std::string>() + "' lies outside its sheet " +
                         png.string());
            continue;
        }
        Vec2 pivot{0.5f, 0.5f};
        if (e.contains("pivot") && e["pivot"].is_array() && e["pivot"].size() == 2 &&
            e["pivot"][0].is_number() && e["pivot"][1].is_number())
            pivot = {e["pivot"][0].get<float>(), e["pivot"][1].get<float>()};
        Vec4 border;
        if (e.contains("border") && e["border"].is_array() && e["border"].size() == 4)
        {
            float b[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < 4; ++i)
                b[i] = e["border"][i].is_number() ? e["border"][i].get<float>() : 0;
            border = {b[0], b[1], b[2], b[3]};
        }
        // The description measures y from the top; sprites from the bottom.
        Rect r(x, static_cast<float>(tex->height()) - y - h, w, h);
        auto sp = Sprite::Create(tex, r, pivot, num("pixelsPerUnit", 100), border);
        std::string name = e["name"].get<std::string>();
        sp->SetName(name);
        sp->SetPath(sheetPath + "/" + name);
        // Both spellings point to the same object, and the whole sheet is cached in one go, so its
        // other sprites are later found without reading the files again.
        s.sprites[sheetPath + "/" + name] = sp;
        s.sprites[sheetPath + "#" + name] = sp;
    }
    return true;
}

std::shared_ptr<Sprite> DefaultLoad(SpriteStore& s, const std::string& path, const fs::path& root)
{
    fs::path file = root / (path + ".png");
    // The error-code overload makes a path that cannot be examined count as "no file" instead of
    // throwing.
    std::error_code ec;
    if (fs::is_regular_file(file, ec))
    {
        auto tex = LoadTextureFile(s, path, file);
        if (!tex)
        {
            // Uses the same key as the "not found" warning in Load, so this more exact message is
            // the one logged.
            WarnOnce(s, path, "Sprites: not a PNG image: " + file.string());
            return nullptr;
        }
        auto sp = Sprite::Create(tex);
        sp->SetName(fs::path(path).filename().string());
        sp->SetPath(path);
        return sp;
    }
    if (s.vectorLoader)
    {
        fs::path svg = root / (path + ".svg");
        if (fs::is_regular_file(svg, ec))
        {
            auto sp = s.vectorLoader(svg, path);
            if (sp)
            {
                sp->SetName(fs::path(path).filename().string());
                sp->SetPath(path);
            }
            return sp;
        }
    }
    // A sprite of a sheet: "Sheet/name" or "Sheet#name".
    size_t cut = path.find('#');
    // '#' wins over '/': "UI/Sheet#star" and "UI/Sheet/star" both give the sheet "UI/Sheet". With
    // neither mark, or nothing before it, no sheet can be meant.
    if (cut == std::string::npos)
        cut = path.rfind('/');
    if (cut == std::string::npos || cut == 0)
        return nullptr;
    std::string sheet = path.substr(0, cut);
    if (LoadSheet(s, sheet, root))
    {
        // LoadSheet has stored its sprites under full paths, so the original request is looked up
        // as it stands. A sheet that lacks the name falls through to null.
        auto it = s.sprites.find(path);
        if (it != s.sprites.end())
            return it->second;
    }
    return nullptr;
}
} // namespace

fs::path Sprites::AssetsRoot()
{
    auto& s = Store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.root)
        return *s.root;
    // An empty variable counts as unset. Without an explicit root, this is worked out on each call
    // and can follow a change of working directory, though cached sprites do not.
    if (const char* env = std::getenv("LANDORA_ASSETS_DIR"); env && *env)
        return fs::path(env);
    return fs::current_path() / "assets";
}

void Sprites::SetAssetsRoot(fs::path root)
{
    auto& s = Store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (root.empty())
        s.root.reset();
    else
        s.root = std::move(root);
    // Cache keys are relative to the root, so old entries would answer for files of the previous
    // folder. Sprites added through Register go too and must be registered again.
    s.sprites.clear();
    s.textures.clear();
    s.warned.clear();
}

std::shared_ptr<Sprite> Sprites::Load(const std::string& resourcePath)
{
    if (resourcePath.empty())
        return nullptr;
    fs::path root = AssetsRoot();
    auto& s = Store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // Looked up before the path check, so registered sprites take precedence over files and may
    // use names the check would refuse.
    auto it = s.sprites.find(resourcePath);
    if (it != s.sprites.end())
        return it->second;
    if (!IsSafeResourcePath(resourcePath))
    {
        WarnOnce(s, resourcePath, "Sprites: refused resource path outside the assets: " + resourcePath);
        return nullptr;
    }
    std::shared_ptr<Sprite> sp;
    try
    {
        // A null from the custom loader is not final: the default search still runs.
        if (s.loader)
            sp = s.loader(resourcePath);
        if (!sp)
            sp = DefaultLoad(s, resourcePath, root);
    }
    catch (const std::exception& e)
    {
        // Exceptions from callbacks or file handling end here as a warning and null, provided they
        // derive from std::exception.
        WarnOnce(s, resourcePath, std::string("Sprites: failed to load ") + resourcePath + ": " + e.what());
        return nullptr;
    }
    if (!sp)
    {
        WarnOnce(s, resourcePath, "Sprites: sprite not found: " + resourcePath);
        return nullptr;
    }
    // A path the loader already set is kept; the cache key is the requested path either way.
    if (sp->path().empty())
        sp->SetPath(resourcePath);
    s.sprites[resourcePath] = sp;
    return sp;
}

std::shared_ptr<Texture> Sprites::LoadTexture(const std::string& resourcePath)
{
    fs::path root = AssetsRoot();
    auto& s = Store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (!IsSafeResourcePath(resourcePath))
    {
        WarnOnce(s, resourcePath, "Sprites: refused resource path outside the assets: " + resourcePath);
        return nullptr;
    }
    fs::path file = root / (resourcePath + ".png");
    std::error_code ec;
    std::shared_ptr<Texture> tex;
    if (fs::is_regular_file(file, ec))
        tex = LoadTextureFile(s, resourcePath, file);
    // Also reached when the file exists but its PNG header is rejected.
    if (!tex)
        WarnOnce(s, resourcePath, "Sprites: texture not found: " + resourcePath);
    return tex;
}

void Sprites::Register(const std::string& resourcePath, std::shared_ptr<Sprite> sprite)
{
    auto& s = Store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (sprite && sprite->path().empty())
        sprite->SetPath(resourcePath);
    // Replaces an earlier entry under this path; holders of the old sprite keep it alive through
    // their own pointers.
    s.sprites[resourcePath] = std::move(sprite);
}

void Sprites::ClearCache()
{
    auto& s = Store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // Removes registered sprites as well as loaded ones. Loaders, decoder and root stay set.
    s.sprites.clear();
    s.textures.clear();
    s.warned.clear();
}

void Sprites::SetLoader(Loader loader)
{
    auto& s = Store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // The caches are left alone, so paths already loaded keep their sprites until the cache is
    // cleared.
    s.loader = std::move(loader);
}

void Sprites::SetVectorLoader(VectorLoader loader)
{
    auto& s = Store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.vectorLoader = std::move(loader);
    // Clearing lets paths be resolved afresh with the new loader and warned about again if they
    // still fail. Registered sprites are dropped too, so set the loader before registering.
    s.sprites.clear();
    s.warned.clear();
}

void Sprites::SetPixelDecoder(PixelDecoder decoder)
{
    auto& s = Store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // Applies to textures loaded from now on; those already cached are not decoded again.
    s.decoder = std::move(decoder);
}

std::optional<PngInfo> Sprites::ReadPngInfo(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Enough for the 8-byte signature, the first chunk's length and type, then width at byte 16
    // and height at byte 20. A shorter file is rejected.
    unsigned char head[24];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != static_cast<std::streamsize>(sizeof head))
        return std::nullopt;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, sig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    uint32_t w = ReadBE32(head + 16), h = ReadBE32(head + 20);
    // Sizes from 1 to 65535 are accepted, which also keeps the conversion to int below in range.
    if (w == 0 || h == 0 || w > 65535 || h > 65535)
        return std::nullopt;
    return PngInfo{static_cast<int>(w), static_cast<int>(h)};
}

// ---- Font ----

Font::Font(std::string name, std::string regularPath, std::string boldPath, std::string italicPath,
           std::string boldItalicPath)
    : m_Name(std::move(name)), m_Regular(std::move(regularPath)), m_Bold(std::move(boldPath)),
      m_Italic(std::move(italicPath)), m_BoldItalic(std::move(boldItalicPath))
{
}

const std::string& Font::PathFor(Style style) const
{
    switch (style)
    {
    case Style::Bold:
        return m_Bold.empty() ? m_Regular : m_Bold;
    case Style::Italic:
        return m_Italic.empty() ? m_Regular : m_Italic;
    case Style::BoldAndItalic:
        // Falls back to bold, then regular; the italic face is not tried.
        return !m_BoldItalic.empty() ? m_BoldItalic : (!m_Bold.empty() ? m_Bold : m_Regular);
    default:
        return m_Regular;
    }
}

std::shared_ptr<Font> Font::Default()
{
    static std::shared_ptr<Font> s_Default = []
    {
        const std::string dir = "/usr/share/fonts/truetype/dejavu/";
        auto pick = [&](const char* f)
        {
            std::error_code ec;
            std::string p = dir + f;
            // An absent face becomes an empty path, which PathFor replaces with a fallback.
            return fs::is_regular_file(p, ec) ? p : std::string();
        };
        std::string regular = dir + "DejaVuSans.ttf";
        std::error_code ec;
        // A missing regular file is only warned about: the font is still returned, with a path
        // that does not exist.
        if (!fs::is_regular_file(regular, ec))
            Log::Warning("Font: DejaVu Sans not found at " + regular + " (install fonts-dejavu-core)");
        return std::make_shared<Font>("DejaVu Sans", regular, pick("DejaVuSans-Bold.ttf"),
                                      pick("DejaVuSans-Oblique.ttf"), pick("DejaVuSans-BoldOblique.ttf"));
    }();
    return s_Default;
}

std::shared_ptr<Font> Font::Load(const std::string& path)
{
    static std::mutex s_Mutex;
    static std::map<std::string, std::shared_ptr<Font>> s_Fonts;
    std::lock_guard lock(s_Mutex);
    // The key is the path text as given, so two spellings of one file make two fonts. Missing
    // files are not remembered and warn on each call.
    auto it = s_Fonts.find(path);
    if (it != s_Fonts.end())
        return it->second;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
    {
        Log::Warning("Font: file not found: " + path);
        return nullptr;
    }
    // Only the regular face is set, so PathFor returns this file for each style.
    auto f = std::make_shared<Font>(fs::path(path).stem().string(), path);
    s_Fonts[path] = f;
    return f;
}

} // namespace Platform
