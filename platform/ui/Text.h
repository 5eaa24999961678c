#pragma once
// Text labels. The toolkit keeps the text and its settings and reports sizes
// for layout; the renderer measures and draws the glyphs. Measuring goes
// through TextMetrics: a headless estimate by default, which the renderer
// replaces with real glyph metrics (SetMeasurer).
//
// Rich text (on by default) understands <b>, <i>, <color=#RRGGBB>,
// <color=#RRGGBBAA>, <color=name> and <size=N> with their closing tags; any
// other text in angle brackets is shown as written.

#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

#include <functional>
#include <optional>

namespace Platform
{

struct TextRun
{
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;
    std::optional<int> size;
    bool operator==(const TextRun&) const = default;
};

struct TextMeasureRequest
{
    std::vector<TextRun> runs;
    const Font* font = nullptr;
    int fontSize = 14;
    Font::Style style = Font::Style::Normal;
    float lineSpacing = 1;
    // Wrap at this width; 0 or less: no wrapping (explicit line breaks only).
    float wrapWidth = 0;
};

struct TextMetrics
{
    using Measurer = std::function<Vec2(const TextMeasureRequest&)>;
    // Width and height the text takes.
    static Vec2 Measure(const TextMeasureRequest& request);
    // Replaces the estimate (null restores it).
    static void SetMeasurer(Measurer m);
    // Bumped whenever the measurer changes (labels re-measure).
    static uint64_t generation();
    // The estimate: each character 0.55 x size wide, lines 1.17 x size high,
    // greedy word wrapping.
    static Vec2 Estimate(const TextMeasureRequest& request);
};

class Text : public Graphic, public ILayoutElement
{
  public:
    enum class HorizontalWrapMode
    {
        Wrap,
        Overflow
    };
    enum class VerticalWrapMode
    {
        Truncate,
        Overflow
    };

    Text() { m_Color = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1); }

    const std::string& text() const { return m_Text; }
    void SetText(std::string t);
    const std::shared_ptr<Font>& font() const { return m_Font; }
    void SetFont(std::shared_ptr<Font> f);
    int fontSize() const { return m_FontSize; }
    void SetFontSize(int s);
    Font::Style fontStyle() const { return m_FontStyle; }
    void SetFontStyle(Font::Style s);
    TextAnchor alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor a);
    float lineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float s);
    bool supportRichText() const { return m_RichText; }
    void SetSupportRichText(bool on);
    HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    // Best fit: the renderer shrinks the size between the two bounds to fit.
    bool resizeTextForBestFit() const { return m_BestFit; }
    void SetResizeTextForBestFit(bool on);
    int resizeTextMinSize() const { return m_BestFitMin; }
    int resizeTextMaxSize() const { return m_BestFitMax; }
    void SetResizeTextMinSize(int s) { m_BestFitMin = s; }
    void SetResizeTextMaxSize(int s) { m_BestFitMax = s; }

    // The text split into styled runs (one plain run without rich text).
    std::vector<TextRun> runs() const;
    // The text without markup.
    std::string plainText() const;
    static std::vector<TextRun> ParseRichText(const std::string& text);

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }
    float flexibleWidth() const override { return -1; }
    float flexibleHeight() const override { return -1; }

    // Labels draw no mesh of their own: the renderer draws the runs.
    void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }

  private:
    void Changed();
    TextMeasureRequest Request(float wrapWidth) const;
    Vec2 MeasureCached(float wrapWidth) const;
    struct MeasureCache
    {
        uint64_t version = 0;
        uint64_t generation = 0;
        float wrap = -1;
        Vec2 size;
    };
    mutable MeasureCache m_Cache[2]; // unwrapped, wrapped
    std::string m_Text;
    std::shared_ptr<Font> m_Font = Font::Default();
    int m_FontSize = 14;
    Font::Style m_FontStyle = Font::Style::Normal;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    float m_LineSpacing = 1;
    bool m_RichText = true;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    bool m_BestFit = false;
    int m_BestFitMin = 10;
    int m_BestFitMax = 40;
};

// Adds a text to g: the string at a font size and colour, aligned.
Text* AddLabel(GameObject* g, const std::string& text, int fontSize, Color color,
               TextAnchor alignment = TextAnchor::MiddleCenter);

} // namespace Platform
