#include "platform/ui/Text.h"

#include "platform/ui/HtmlColour.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

namespace Platform
{
namespace
{
std::mutex s_MeasurerMutex;
TextMetrics::Measurer s_Measurer;
uint64_t s_Generation = 1;

std::optional<Color> ParseColor(std::string v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return ParseHtmlColour(v);
}
} // namespace

// ---- rich text ----

std::vector<TextRun> Text::ParseRichText(const std::string& text)
{
    struct Style
    {
        int bold = 0, italic = 0;
        std::vector<Color> colors;
        std::vector<int> sizes;
    } st;
    std::vector<TextRun> runs;
    std::string current;
    auto flush = [&]
    {
        if (current.empty())
            return;
        TextRun r;
        r.text = current;
        r.bold = st.bold > 0;
        r.italic = st.italic > 0;
        if (!st.colors.empty())
            r.color = st.colors.back();
        if (!st.sizes.empty())
            r.size = st.sizes.back();
        if (!runs.empty() && runs.back().bold == r.bold && runs.back().italic == r.italic &&
            runs.back().color == r.color && runs.back().size == r.size)
            runs.back().text += r.text;
        else
            runs.push_back(std::move(r));
        current.clear();
    };
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == '<')
        {
            size_t close = text.find('>', i + 1);
            if (close != std::string::npos)
            {
                std::string tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag == "b" || tag == "i")
                {
                    flush();
                    (tag == "b" ? st.bold : st.italic)++;
                }
                else if (tag == "/b" && st.bold > 0)
                {
                    flush();
                    --st.bold;
                }
                else if (tag == "/i" && st.italic > 0)
                {
                    flush();
                    --st.italic;
                }
                else if (tag.rfind("color=", 0) == 0)
                {
                    auto c = ParseColor(tag.substr(6));
                    if (c)
                    {
                        flush();
                        st.colors.push_back(*c);
                    }
                    else
                        handled = false;
                }
                else if (tag == "/color" && !st.colors.empty())
                {
                    flush();
                    st.colors.pop_back();
                }
                else if (tag.rfind("size=", 0) == 0)
                {
                    std::string v = tag.substr(5);
                    bool digits =
                        !v.empty() && v.size() < 5 &&
                        std::all_of(v.begin(), v.end(),
                                    [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
                    if (digits)
                    {
                        flush();
                        st.sizes.push_back(std::stoi(v));
                    }
                    else
                        handled = false;
                }
                else if (tag == "/size" && !st.sizes.empty())
                {
                    flush();
                    st.sizes.pop_back();
                }
                else
                    handled = false;
                if (handled)
                {
                    i = close + 1;
                    continue;
                }
            }
        }
        current.push_back(text[i]);
        ++i;
    }
    flush();
    return runs;
}

std::vector<TextRun> Text::runs() const
{
    if (m_RichText)
        return ParseRichText(m_Text);
    if (m_Text.empty())
        return {};
    TextRun r;
    r.text = m_Text;
    return {r};
}

std::string Text::plainText() const
{
    std::string out;
    for (auto& r : runs())
        out += r.text;
    return out;
}

// ---- measuring ----

Vec2 TextMetrics::Estimate(const TextMeasureRequest& req)
{
    const float advance = 0.55f, lineHeight = 1.17f;
    float maxWidth = 0, y = 0;
    float lineWidth = 0, lineSize = 0;
    float wordWidth = 0;
    bool any = false;
    auto endLine = [&]
    {
        maxWidth = std::max(maxWidth, lineWidth);
        float size = lineSize > 0 ? lineSize : static_cast<float>(req.fontSize);
        y += size * lineHeight * req.lineSpacing;
        lineWidth = 0;
        lineSize = 0;
    };
    for (auto& run : req.runs)
    {
        float size = static_cast<float>(run.size.value_or(req.fontSize));
        float w =
            size * advance *
            ((run.bold || req.style == Font::Style::Bold || req.style == Font::Style::BoldAndItalic) ? 1.08f
                                                                                                     : 1.0f);
        for (char32_t ch : Utf8ToU32(run.text))
        {
            any = true;
            if (ch == '\n')
            {
                endLine();
                wordWidth = 0;
                continue;
            }
            lineSize = std::max(lineSize, size);
            bool space = ch == ' ';
            if (req.wrapWidth > 0 && !space && lineWidth + w > req.wrapWidth && lineWidth > 0)
            {
                // Move the current word to a new line when it fits there.
                float carry = wordWidth <= req.wrapWidth - w ? wordWidth : 0;
                lineWidth -= carry;
                endLine();
                lineWidth = carry;
                lineSize = size;
            }
            lineWidth += w;
            wordWidth = space ? 0 : wordWidth + w;
        }
    }
    if (!any)
        return {0, 0};
    endLine();
    return {maxWidth, y};
}

Vec2 TextMetrics::Measure(const TextMeasureRequest& request)
{
    Measurer m;
    {
        std::lock_guard lock(s_MeasurerMutex);
        m = s_Measurer;
    }
    return m ? m(request) : Estimate(request);
}

void TextMetrics::SetMeasurer(Measurer m)
{
    std::lock_guard lock(s_MeasurerMutex);
    s_Measurer = std::move(m);
    ++s_Generation;
}

uint64_t TextMetrics::generation()
{
    std::lock_guard lock(s_MeasurerMutex);
    return s_Generation;
}

// ---- Text ----

void Text::Changed()
{
    SetVerticesDirty();
}

void Text::SetText(std::string t)
{
    if (m_Text == t)
        return;
    m_Text = std::move(t);
    Changed();
}
void Text::SetFont(std::shared_ptr<Font> f)
{
    m_Font = std::move(f);
    Changed();
}
void Text::SetFontSize(int s)
{
    s = std::max(0, s);
    if (m_FontSize == s)
        return;
    m_FontSize = s;
    Changed();
}
void Text::SetFontStyle(Font::Style s)
{
    m_FontStyle = s;
    Changed();
}
void Text::SetAlignment(TextAnchor a)
{
    m_Alignment = a;
    Changed();
}
void Text::SetLineSpacing(float s)
{
    m_LineSpacing = s;
    Changed();
}
void Text::SetSupportRichText(bool on)
{
    m_RichText = on;
    Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m)
{
    m_HorizontalOverflow = m;
    Changed();
}
void Text::SetVerticalOverflow(VerticalWrapMode m)
{
    m_VerticalOverflow = m;
    Changed();
}
void Text::SetResizeTextForBestFit(bool on)
{
    m_BestFit = on;
    Changed();
}

TextMeasureRequest Text::Request(float wrapWidth) const
{
    TextMeasureRequest r;
    r.runs = runs();
    r.font = m_Font.get();
    r.fontSize = m_FontSize;
    r.style = m_FontStyle;
    r.lineSpacing = m_LineSpacing;
    r.wrapWidth = wrapWidth;
    return r;
}

Vec2 Text::MeasureCached(float wrapWidth) const
{
    MeasureCache& c = m_Cache[wrapWidth > 0 ? 1 : 0];
    uint64_t gen = TextMetrics::generation();
    if (c.version != version() || c.generation != gen || c.wrap != wrapWidth)
    {
        c.size = TextMetrics::Measure(Request(wrapWidth));
        c.version = version();
        c.generation = gen;
        c.wrap = wrapWidth;
    }
    return c.size;
}

float Text::preferredWidth() const
{
    return MeasureCached(0).x;
}

float Text::preferredHeight() const
{
    RectTransform* rt = rectTransform();
    float wrap = m_HorizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->rect().width : 0;
    if (m_HorizontalOverflow == HorizontalWrapMode::Wrap && wrap <= 0)
        wrap = 0.001f;
    return MeasureCached(wrap).y;
}

Text* AddLabel(GameObject* g, const std::string& text, int fontSize, Color color, TextAnchor alignment)
{
    auto* t = g->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetColor(color);
    t->SetAlignment(alignment);
    return t;
}

} // namespace Platform
