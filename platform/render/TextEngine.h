#pragma once
// Text through SDL2_ttf: font faces opened per file, pixel size and style,
// and the line layout both the UI's measuring and the renderer's drawing use,
// so what layout reserves is what is drawn.
//
// Layout works in pixels. Sizes are the label's font size (or a run's
// <size=N>) times the pixel scale, rounded; lines break at explicit line
// breaks and, with a wrap width, greedily at spaces (a word longer than the
// line breaks between characters). A line is as high as the largest face's
// line skip on it times the line spacing (the first line taller by as much
// as a mark on it rises above the face's top, an accented capital, its
// baseline lowered alike); its width leaves out trailing spaces.
//
// While an engine exists it answers TextMetrics (Install), replacing the
// toolkit's estimate with real glyph metrics; a font file that cannot be
// opened falls back to the default face, and without any face the estimate
// stays.

#include "platform/core/Math.h"
#include "platform/ui/Text.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{

struct LaidGlyph
{
    char32_t ch = 0;
    int face = -1;
    // Pen position of the glyph's origin within its line, in pixels.
    float x = 0;
    std::optional<Color> color; // a rich-text colour, else the label's
    // The ink's highest and lowest rows against the baseline, in pixels (up
    // positive; a descender's lowest is negative).
    int inkTop = 0, inkBottom = 0;
};

struct LaidLine
{
    float width = 0;  // without trailing spaces
    float ascent = 0; // baseline below the line's top
    float height = 0; // line skip times line spacing
    size_t first = 0; // index of its first glyph
    size_t count = 0;
};

struct TextLayout
{
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidLine> lines;
    float width = 0;
    float height = 0;
};

class TextEngine
{
  public:
    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // False when SDL2_ttf could not start or no face opens at all.
    bool ok() const;

    // Lays the request out at pixelScale pixels per text unit; the wrap
    // width is in text units too.
    TextLayout Layout(const TextMeasureRequest& request, float pixelScale);
    // Width and height in text units (pixel scale 1).
    Vec2 Measure(const TextMeasureRequest& request);

    // Makes this engine answer TextMetrics (until it is destroyed).
    void Install();

    // The opened face behind a LaidGlyph::face (a TTF_Font*), and the
    // counter that changes whenever faces are closed (layouts made before
    // then are stale).
    void* Face(int face) const;
    uint64_t generation() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace Platform
