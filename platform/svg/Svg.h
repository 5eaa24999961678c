#pragma once
// Vector art: SVG files drawn with librsvg at the scale the screen needs.
//
// Sprites are SVG files under the assets folder by resource path
// ("UI/Icons/Star" is <assets>/UI/Icons/Star.svg), authored in reference
// pixels of the 1080 x 1920 canvas. Install() hands them to the toolkit's
// sprite loader (Sprites::Load tries "<path>.png" first, then "<path>.svg"),
// rasterised at rasterScale(): a 96 x 96 icon becomes a 48 x 48 texture in a
// 540 x 960 window and 96 x 96 at 1080 x 1920. The sprite's pixelsPerUnit is
// scaled along, so its native size and nine-slice border stay the same in
// canvas units at every scale.
//
// A sidecar "<path>.sprite.json" may give the pivot and the nine-slice
// border, in reference pixels:
//   {"pivot": [0.5, 0.5], "border": [left, bottom, right, top]}
// (a bad sidecar is a warning and the defaults: centred pivot, no border).
//
// Rasterised sprites are cached per (resource path, scale), for the last
// three scales in use; SetRasterScale with a new scale drops the toolkit's
// path cache so that the next loads use it, and switching back to a recent
// scale is a cache hit. A missing or
// broken SVG is a logged warning and no sprite, never a crash; so is one
// whose drawn size would exceed kMaxSide pixels.

#include "platform/core/Math.h"
#include "platform/services/Image.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
class Engine;
class Sprite;
} // namespace Platform

namespace Platform::Svg
{

inline constexpr int kMaxSide = 4096;

// Draws SVG text at `scale` times its intrinsic size (straight RGBA, top row
// first). nullopt with the reason in `error` when it cannot be drawn.
std::optional<Bitmap> RasteriseData(std::string_view svg, float scale, std::string* error = nullptr);
std::optional<Bitmap> Rasterise(const std::filesystem::path& file, float scale, std::string* error = nullptr);

struct SpriteInfo
{
    Vec2 pivot{0.5f, 0.5f};
    // Reference pixels: x left, y bottom, z right, w top.
    Vec4 border;
};
// The sidecar next to an SVG file ("<stem>.sprite.json"); defaults when there
// is none; defaults and a warning when it is malformed.
SpriteInfo ReadSidecar(const std::filesystem::path& svgFile);

// A sprite of the file at a scale, from the cache when it was drawn before.
std::shared_ptr<Sprite> LoadSprite(const std::filesystem::path& svgFile, const std::string& resourcePath,
                                   float scale);

// Makes the toolkit's sprite loader draw SVG files (at rasterScale()).
void Install();
float rasterScale();
// True when the scale changed (a scale that is not a positive number is
// ignored).
bool SetRasterScale(float scale);
// Draws the vector sprites that images and buttons of the loaded scenes
// show again at the current scale (after the window changed size).
void RedrawSprites(Engine& engine);
// The scale of the default canvas (1080 x 1920, matching width) on a screen.
float ScaleForScreen(int width, int height);

size_t cacheSize();
void ClearCache();

} // namespace Platform::Svg
