#pragma once
// Images the UI shows: textures (PNG files under the assets folder, or render
// targets), sprites (a rectangle of a texture with a pivot and a nine-slice
// border) and fonts.
//
// Sprites are found by resource path, without extension: "UI/Avatars/3" is
// <assets>/UI/Avatars/3.png. A sheet of several sprites is a PNG with a
// description next to it, <name>.sprites.json:
//   {"sprites": [{"name": "star", "x": 0, "y": 0, "w": 32, "h": 32,
//                 "pivot": [0.5, 0.5], "border": [l, b, r, t]}, ...]}
// (x, y measured from the image's top-left corner as image editors show it);
// its sprites are reached as "UI/Sheet/star" or "UI/Sheet#star".
// Without a PNG, "<path>.svg" is drawn through the vector loader when one is
// set (platform/svg installs it): vector art is rasterised at the scale the
// screen needs.
// A missing or unreadable file is a logged warning and a null sprite, never a
// crash. The toolkit itself reads only the PNG header (for sizes); decoding
// pixels is left to the renderer, or to a decoder set with SetPixelDecoder.

#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{

class Texture
{
  public:
    Texture(std::string path, int width, int height)
        : m_Path(std::move(path)), m_Width(width), m_Height(height)
    {
    }
    virtual ~Texture() = default;

    // File the texture comes from (empty for generated and render textures).
    const std::string& path() const { return m_Path; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    // Unique per texture object; lets the renderer cache its own copy.
    uint64_t id() const { return m_Id; }
    // RGBA pixels, bottom row first, when a decoder or code supplied them.
    const std::vector<uint8_t>& pixels() const { return m_Pixels; }
    bool hasPixels() const { return !m_Pixels.empty(); }
    void SetPixels(std::vector<uint8_t> rgba)
    {
        m_Pixels = std::move(rgba);
        ++m_Version;
    }
    // Bumped whenever the pixels change.
    uint64_t version() const { return m_Version; }
    virtual bool isRenderTexture() const { return false; }

  protected:
    void Resize(int w, int h)
    {
        m_Width = w;
        m_Height = h;
        ++m_Version;
    }

  private:
    static uint64_t NextId();
    std::string m_Path;
    int m_Width;
    int m_Height;
    uint64_t m_Id = NextId();
    uint64_t m_Version = 0;
    std::vector<uint8_t> m_Pixels;
};

// A texture a camera draws into.
class RenderTexture : public Texture
{
  public:
    RenderTexture(int width, int height) : Texture("", width, height) {}
    bool isRenderTexture() const override { return true; }
    void SetSize(int w, int h) { Resize(w, h); }
};

class Sprite
{
  public:
    // A sprite over a rectangle of the texture (pixels, from the bottom-left).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                          Vec4 border = {});
    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return m_Texture; }
    Rect rect() const { return m_Rect; }
    // Normalised pivot within the rect.
    Vec2 pivot() const { return m_Pivot; }
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    // Nine-slice border in pixels: x left, y bottom, z right, w top.
    Vec4 border() const { return m_Border; }
    bool hasBorder() const { return m_Border.x > 0 || m_Border.y > 0 || m_Border.z > 0 || m_Border.w > 0; }
    // Texture coordinates of the rect, as (u0, v0, u1, v1).
    Vec4 uvRect() const;
    // The four texture coordinates in the order top-left, top-right,
    // bottom-left, bottom-right.
    std::array<Vec2, 4> uv() const;
    const std::string& name() const { return m_Name; }
    // Resource path the sprite was loaded by (empty when made in code).
    const std::string& path() const { return m_Path; }
    void SetName(std::string n) { m_Name = std::move(n); }
    void SetPath(std::string p) { m_Path = std::move(p); }

  private:
    std::shared_ptr<Texture> m_Texture;
    Rect m_Rect;
    Vec2 m_Pivot{0.5f, 0.5f};
    float m_PixelsPerUnit = 100;
    Vec4 m_Border;
    std::string m_Name;
    std::string m_Path;
};

struct PngInfo
{
    int width = 0;
    int height = 0;
};

// Loading and caching of textures and sprites by resource path.
class Sprites
{
  public:
    // The assets folder: SetAssetsRoot, else $LANDORA_ASSETS_DIR, else
    // "assets" under the working directory.
    static std::filesystem::path AssetsRoot();
    static void SetAssetsRoot(std::filesystem::path root);

    // A sprite by resource path; null (with one warning per path) when it
    // cannot be found or read.
    static std::shared_ptr<Sprite> Load(const std::string& resourcePath);
    // A whole-file texture by resource path (no extension).
    static std::shared_ptr<Texture> LoadTexture(const std::string& resourcePath);
    // Registers a sprite under a path (tests, generated images).
    static void Register(const std::string& resourcePath, std::shared_ptr<Sprite> sprite);
    static void ClearCache();

    // Replaces the way sprites are found (e.g. an asset-pack reader). Return
    // null for "not found"; the default loader is used when none is set.
    using Loader = std::function<std::shared_ptr<Sprite>(const std::string& resourcePath)>;
    static void SetLoader(Loader loader);
    // Optional pixel decoder used for every file texture loaded.
    using PixelDecoder =
        std::function<std::optional<std::vector<uint8_t>>(const std::filesystem::path& file, int w, int h)>;
    static void SetPixelDecoder(PixelDecoder decoder);
    // Draws "<path>.svg" files (tried when no "<path>.png" exists). Return
    // null when the file cannot be drawn (the loader logs why).
    using VectorLoader = std::function<std::shared_ptr<Sprite>(const std::filesystem::path& file,
                                                               const std::string& resourcePath)>;
    static void SetVectorLoader(VectorLoader loader);

    // Width and height from a PNG file's header; nullopt when it is not a PNG.
    static std::optional<PngInfo> ReadPngInfo(const std::filesystem::path& file);
};

// A font face. The toolkit only names it; measuring and drawing text is the
// renderer's job (see TextMetrics in Text.h).
class Font
{
  public:
    enum class Style
    {
        Normal,
        Bold,
        Italic,
        BoldAndItalic
    };
    explicit Font(std::string name, std::string regularPath, std::string boldPath = "",
                  std::string italicPath = "", std::string boldItalicPath = "");
    const std::string& name() const { return m_Name; }
    // File of the face for a style (the regular file when that style has none).
    const std::string& PathFor(Style style) const;
    const std::string& path() const { return m_Regular; }

    // DejaVu Sans from the system fonts folder.
    static std::shared_ptr<Font> Default();
    // A font by file path (cached); null with a warning when the file is missing.
    static std::shared_ptr<Font> Load(const std::string& path);

  private:
    std::string m_Name;
    std::string m_Regular, m_Bold, m_Italic, m_BoldItalic;
};

} // namespace Platform
