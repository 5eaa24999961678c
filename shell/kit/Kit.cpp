/*
 * Builds interface trees through a chain of calls on a node, a thin handle over one game object:
 * each call changes that object's components at once and hands the node back. Label calls put
 * their text on the node itself, or on a child called "Label" when the node already shows an
 * image, and the later label setters look it up in those same two places. Order therefore matters:
 * set the picture before the label, and the label before its wrapping or best-fit. The last
 * function measures a finished label against its rectangle and describes a misfit.
 */
#include "shell/kit/Kit.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "shell/kit/LocalisedText.h"

#include <algorithm>
#include <cmath>

namespace Sudoku::Kit
{

using namespace Platform;

namespace
{
// The point is a fraction of the parent, with x running right and y running up, so {1, 1} is the
// top right corner. A value outside the list falls back to the centre.
Vec2 PointOf(Kit::Place at)
{
    switch (at)
    {
    case Kit::Place::Top:
        return {0.5f, 1};
    case Kit::Place::Bottom:
        return {0.5f, 0};
    case Kit::Place::Left:
        return {0, 0.5f};
    case Kit::Place::Right:
        return {1, 0.5f};
    case Kit::Place::TopLeft:
        return {0, 1};
    case Kit::Place::TopRight:
        return {1, 1};
    case Kit::Place::BottomLeft:
        return {0, 0};
    case Kit::Place::BottomRight:
        return {1, 0};
    case Kit::Place::Centre:
    default:
        return {0.5f, 0.5f};
    }
}

// Headings, titles and buttons keep to one line and shrink to fit; body
// text and captions wrap.
bool WrapsByDefault(const Theme::TextStyle& style)
{
    return style.face == Theme::Face::Reading;
}
} // namespace

// Overwrites font, size, weight and colour together, so a colour of its own must be set after the
// style is applied.
void ApplyStyle(Text& text, const Theme::TextStyle& style)
{
    text.SetFont(Theme::FontOf(style.face));
    text.SetFontSize(style.size);
    text.SetFontStyle(style.bold ? Font::Style::Bold : Font::Style::Normal);
    text.SetColor(style.colour);
}

// A null object is accepted and gives a node that holds nothing, which is how a failed Find
// reports itself. Callers check valid() before using such a node.
Node::Node(GameObject* object) : m_Object(object)
{
    // Template roots start with a plain transform; the kit places rects.
    if (m_Object && !RectOf(m_Object))
        m_Object->ReplaceTransform<RectTransform>();
}

Node Node::Screen(GameObject& root)
{
    Node n(&root);
    n.Fill().Block(Theme::Palette::Background);
    return n;
}

Node Node::Child(std::string name) const
{
    return Node(CreateUIObject(std::move(name), m_Object));
}

Node Node::Find(std::string_view path) const
{
    if (!m_Object)
        return Node(nullptr);
    Transform* t = m_Object->transform()->Find(path);
    return Node(t ? t->gameObject() : nullptr);
}

RectTransform* Node::rect() const
{
    return RectOf(m_Object);
}

// One point serves as both anchors and as the pivot, so the offset is measured between matching
// corners: TopRight with offset {-20, -30} puts the node's top right corner 20 left of and 30
// below its parent's.
Node& Node::Place(Kit::Place at, Vec2 size, Vec2 offset)
{
    Vec2 p = PointOf(at);
    Platform::Place(m_Object, {p, p, p, offset, size});
    return *this;
}

// This is the true size only while the anchors coincide, as after Place. On a stretched axis it is
// added to the span between the anchors.
Node& Node::Size(Vec2 size)
{
    rect()->SetSizeDelta(size);
    return *this;
}

Node& Node::Offset(Vec2 offset)
{
    rect()->SetAnchoredPosition(offset);
    return *this;
}

Node& Node::Fill(float inset)
{
    return Fill(inset, inset, inset, inset);
}

// The right and top insets are negated because the maximum offset is measured from the parent's
// top right corner, where inward is negative. In a 400 x 300 parent, Fill(10, 20, 30, 40) leaves
// 360 x 240.
Node& Node::Fill(float left, float bottom, float right, float top)
{
    RectTransform* rt = rect();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetOffsetMin({left, bottom});
    rt->SetOffsetMax({-right, -top});
    return *this;
}

// The anchors span the whole edge, so a size delta of 0 along it means full length. The pivot lies
// on that edge, and the sign of the inset always moves the strip inward: Top with thickness 100
// and inset 20 covers from 20 to 120 below the parent's top.
Node& Node::Strip(Edge edge, float thickness, float inset)
{
    RectTransform* rt = rect();
    switch (edge)
    {
    case Edge::Top:
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetSizeDelta({0, thickness});
        rt->SetAnchoredPosition({0, -inset});
        break;
    case Edge::Bottom:
        rt->SetAnchors({0, 0}, {1, 0});
        rt->SetPivot({0.5f, 0});
        rt->SetSizeDelta({0, thickness});
        rt->SetAnchoredPosition({0, inset});
        break;
    case Edge::Left:
        rt->SetAnchors({0, 0}, {0, 1});
        rt->SetPivot({0, 0.5f});
        rt->SetSizeDelta({thickness, 0});
        rt->SetAnchoredPosition({inset, 0});
        break;
    case Edge::Right:
        rt->SetAnchors({1, 0}, {1, 1});
        rt->SetPivot({1, 0.5f});
        rt->SetSizeDelta({thickness, 0});
        rt->SetAnchoredPosition({-inset, 0});
        break;
    }
    return *this;
}

Node& Node::Anchors(Vec2 min, Vec2 max)
{
    rect()->SetAnchors(min, max);
    return *this;
}

Node& Node::Pivot(Vec2 pivot)
{
    rect()->SetPivot(pivot);
    return *this;
}

Node& Node::Sprite(const std::string& path)
{
    auto* img = GetOrAdd<Image>();
    img->SetSpriteByPath(path);
    // Art with a border is stretched by its middle, so its corners keep their shape at any size.
    // The image's colour is not touched, so an earlier Block or Colour goes on tinting the sprite.
    if (img->sprite() && img->sprite()->hasBorder())
        img->SetType(Image::Type::Sliced);
    return *this;
}

Node& Node::Block(Color colour)
{
    auto* img = GetOrAdd<Image>();
    img->SetSprite(nullptr);
    img->SetColor(colour);
    return *this;
}

// A text on this very object takes the colour first. A label on a child is not reached: on a
// button with a picture this tints the picture.
Node& Node::Colour(Color colour)
{
    if (auto* t = Get<Text>())
        t->SetColor(colour);
    else
        GetOrAdd<Image>()->SetColor(colour);
    return *this;
}

Node& Node::PreserveAspect(bool on)
{
    GetOrAdd<Image>()->SetPreserveAspect(on);
    return *this;
}

// Icon and OnTap work in either order: called first, Icon turns hits off and OnTap turns them on
// again; called second, it finds the button already there.
Node& Node::Icon(const std::string& name, Color tint)
{
    Sprite("UI/Icons/" + name);
    auto* img = image();
    img->SetPreserveAspect(true);
    img->SetColor(tint);
    // A decorative icon lets taps through to the button under it; on a node
    // that is itself a button the icon is the graphic its taps hit.
    img->SetRaycastTarget(Get<Selectable>() != nullptr);
    return *this;
}

Node& Node::Card()
{
    return Sprite("UI/Frames/Card");
}

Node& Node::PopupFrame()
{
    return Sprite("UI/Frames/Popup");
}

Text* Node::MakeLabel(const Theme::TextStyle& style, TextAnchor align)
{
    GameObject* target = m_Object;
    // One graphic per object: a node that already shows an image gets its
    // label on a child covering it.
    if (Get<Image>() && !Get<Text>())
    {
        Node label = Child("Label");
        label.Fill();
        target = label.object();
    }
    auto* t = target->GetComponent<Text>();
    if (!t)
        t = target->AddComponent<Text>();
    ApplyStyle(*t, style);
    t->SetAlignment(align);
    // Taps pass through to whatever lies under the label. OnTap turns this back on when the text
    // itself is the button.
    t->SetRaycastTarget(false);
    if (WrapsByDefault(style))
    {
        t->SetHorizontalOverflow(Text::HorizontalWrapMode::Wrap);
        t->SetResizeTextForBestFit(false);
    }
    else
    {
        t->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
        t->SetResizeTextForBestFit(true);
        t->SetResizeTextMaxSize(style.size);
        // The lower bound never exceeds the upper one: were the minimum 24, a style of 40 could
        // shrink to 24, while a style of 20 would stay at 20.
        t->SetResizeTextMinSize(std::min(style.size, Theme::Type::MinimumSize));
    }
    return t;
}

Node& Node::Term(std::string term, const Theme::TextStyle& style, TextAnchor align)
{
    Text* t = MakeLabel(style, align);
    // The term must sit beside the text it fills, which may be on the label child and not on this
    // node.
    GameObject* owner = t->gameObject();
    auto* loc = owner->GetComponent<LocalisedText>();
    if (!loc)
        loc = owner->AddComponent<LocalisedText>();
    loc->SetTerm(std::move(term));
    return *this;
}

Node& Node::Literal(std::string text, const Theme::TextStyle& style, TextAnchor align)
{
    Text* t = MakeLabel(style, align);
    // The term is changed before the text is set, so the literal is written last and is what the
    // label holds.
    if (auto* loc = t->gameObject()->GetComponent<LocalisedText>())
        loc->SetTerm("");
    t->SetText(std::move(text));
    return *this;
}

namespace
{
// Mirrors where MakeLabel puts a text: the node itself, then its "Label" child. Null when there is
// neither, in which case Wrap and BestFit do nothing.
Text* LabelOf(const Node& n)
{
    if (auto* t = n.Get<Text>())
        return t;
    Node child = n.Find("Label");
    return child.valid() ? child.Get<Text>() : nullptr;
}
} // namespace

// Turning wrapping on ends best-fit, but turning it off does not bring best-fit back; call BestFit
// afterwards for a single line that shrinks.
Node& Node::Wrap(bool on)
{
    if (Text* t = LabelOf(*this))
    {
        t->SetHorizontalOverflow(on ? Text::HorizontalWrapMode::Wrap : Text::HorizontalWrapMode::Overflow);
        if (on)
            t->SetResizeTextForBestFit(false);
    }
    return *this;
}

Node& Node::BestFit()
{
    if (Text* t = LabelOf(*this))
    {
        // The current size becomes the upper limit, so the text can shrink but not grow. The
        // wrapping mode stays as it was.
        t->SetResizeTextMaxSize(t->fontSize());
        t->SetResizeTextMinSize(std::min(t->fontSize(), Theme::Type::MinimumSize));
        t->SetResizeTextForBestFit(true);
    }
    return *this;
}

Node& Node::OnTap(std::function<void()> handler)
{
    // A button needs a graphic that takes the pointer: an invisible one when
    // there is none, and its own graphic (an icon or a label, which are off
    // by default) made a hit target.
    if (auto* g = Get<Graphic>())
        g->SetRaycastTarget(true);
    else
        GetOrAdd<Image>()->SetColor(Color::clear());
    auto* b = GetOrAdd<Button>();
    // Handlers add up: a second OnTap on the same node runs its handler as well as the first one.
    // An empty handler still leaves a working button.
    if (handler)
        b->onClick().AddListener(std::move(handler));
    return *this;
}

Node& Node::ColourButton(Theme::ButtonColour colour, std::string term, std::function<void()> handler)
{
    const Theme::ButtonColours& c = Theme::ColoursOf(colour);
    Sprite(Theme::ButtonSprite(colour, Theme::ButtonState::Off));
    auto* img = image();
    img->SetType(Image::Type::Sliced);
    // Without its art the button still reads as a button of its colour.
    img->SetColor(img->sprite() ? Color::white() : c.fill);
    auto* b = GetOrAdd<Button>();
    b->SetTargetGraphic(img);
    // Sprites are swapped by state only when the resting art was found; otherwise the flat fill
    // stays and the button's transition is left alone.
    if (img->sprite())
    {
        SpriteState s;
        s.highlightedSprite = Sprites::Load(Theme::ButtonSprite(colour, Theme::ButtonState::Pressed));
        s.pressedSprite = s.highlightedSprite;
        s.disabledSprite = Sprites::Load(Theme::ButtonSprite(colour, Theme::ButtonState::Disabled));
        b->SetSpriteState(s);
        b->SetTransition(Selectable::Transition::SpriteSwap);
    }
    if (handler)
        b->onClick().AddListener(std::move(handler));
    // Remembers the colour, so that Interactable can give the label its proper colour back when
    // the button is enabled again.
    GetOrAdd<ColourButtonLook>()->colour = colour;
    Theme::TextStyle style = Theme::Type::Button;
    style.colour = c.label;
    Term(std::move(term), style);
    // Keep the label clear of the rounded ends.
    if (Node label = Find("Label"); label.valid())
        label.Fill(Theme::Space::L, Theme::Space::S, Theme::Space::L, Theme::Space::S);
    return *this;
}

Node& Node::Interactable(bool on)
{
    if (auto* b = Get<Selectable>())
    {
        b->SetInteractable(on);
        // Only buttons made by ColourButton carry this look; others change state without their
        // label being recoloured.
        if (auto* look = Get<ColourButtonLook>(); look && LabelOf(*this))
            LabelOf(*this)->SetColor(on ? Theme::ColoursOf(look->colour).label
                                        : Theme::Buttons::DisabledLabel);
    }
    else
        Log::Warning("Kit: Interactable on " + m_Object->name() + ", which has no button");
    return *this;
}

Node& Node::Active(bool on)
{
    m_Object->SetActive(on);
    return *this;
}

Node& Node::Column(float spacing, float padding)
{
    auto* g = GetOrAdd<VerticalLayoutGroup>();
    g->SetSpacing(spacing);
    // Padding is cut to whole units, so 12.7 becomes 12; spacing keeps its fraction.
    int p = static_cast<int>(padding);
    g->SetPadding(RectOffset{p, p, p, p});
    g->SetChildAlignment(TextAnchor::UpperCenter);
    // Without forced expansion, spare room is not shared out among the children.
    g->SetChildForceExpandWidth(false);
    g->SetChildForceExpandHeight(false);
    return *this;
}

Node& Node::Row(float spacing, float padding)
{
    auto* g = GetOrAdd<HorizontalLayoutGroup>();
    g->SetSpacing(spacing);
    int p = static_cast<int>(padding);
    g->SetPadding(RectOffset{p, p, p, p});
    g->SetChildAlignment(TextAnchor::MiddleCenter);
    g->SetChildForceExpandWidth(false);
    g->SetChildForceExpandHeight(false);
    return *this;
}

// The column count is fixed and rows follow from the number of children: 7 children in 3 columns
// make 3 rows, the last holding one. The cell size applies to every child, whatever its own size.
Node& Node::Grid(int columns, Vec2 cell, Vec2 spacing, float padding, TextAnchor align)
{
    auto* g = GetOrAdd<GridLayoutGroup>();
    g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(columns);
    g->SetCellSize(cell);
    g->SetSpacing(spacing);
    int p = static_cast<int>(padding);
    g->SetPadding(RectOffset{p, p, p, p});
    g->SetChildAlignment(align);
    return *this;
}

// Runs the function at once on this node, so children can be built in the middle of a chain. The
// function must not be empty, since calling an empty one throws.
Node& Node::With(const std::function<void(Node&)>& fn)
{
    fn(*this);
    return *this;
}

Node WideButton(Node& parent, std::string name, Theme::ButtonColour colour, std::string term,
                std::function<void()> tap)
{
    Node b = parent.Child(std::move(name));
    b.Size({720, 130}).ColourButton(colour, std::move(term), std::move(tap));
    b.Find("Label").BestFit();
    // The size is given twice: the rectangle serves when the button is placed by hand, the
    // preferred size when a layout group arranges it.
    auto* e = b.GetOrAdd<LayoutElement>();
    e->SetPreferredHeight(130);
    e->SetPreferredWidth(720);
    return b;
}

ScrollList VerticalScrollList(Node& view, float spacing, std::string contentName)
{
    auto* scroll = view.GetOrAdd<ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Node viewport = view.Child("Viewport");
    viewport.Fill();
    viewport.GetOrAdd<RectMask2D>();
    // The fully transparent image gives the viewport a graphic of its own, so drags that start in
    // the gaps between rows can still be picked up.
    viewport.Block(Color(1, 1, 1, 0));
    Node content = viewport.Child(std::move(contentName));
    // Anchored and pivoted at the top, the content takes the viewport's width and grows downward
    // as the fitter sets its height from the column's rows.
    content.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1});
    content.rect()->SetSizeDelta({0, 0});
    content.rect()->SetAnchoredPosition({0, 0});
    content.Column(spacing, 0);
    content.GetOrAdd<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetViewport(viewport.rect());
    scroll->SetContent(content.rect());
    return {scroll, content};
}

namespace
{
std::string SizeText(Vec2 v)
{
    return std::to_string(std::lround(v.x)) + " x " + std::to_string(std::lround(v.y));
}
} // namespace

// An empty result means the text fits, or that there is nothing to measure: no rectangle or no
// visible text.
std::string TextOverflow(const Text& t)
{
    const RectTransform* rt = t.rectTransform();
    if (!rt || t.plainText().empty())
        return {};
    const Rect rect = rt->rect();
    const bool wrap = t.horizontalOverflow() == Text::HorizontalWrapMode::Wrap;
    TextMeasureRequest req;
    req.runs = t.runs();
    req.font = t.font().get();
    req.fontSize =
        t.resizeTextForBestFit() ? std::min(t.resizeTextMinSize(), t.resizeTextMaxSize()) : t.fontSize();
    req.style = t.fontStyle();
    req.lineSpacing = t.lineSpacing();
    // A wrap width of 0 stands for no wrapping, so a wrapping label in a rectangle of no width is
    // measured at a tiny width instead.
    req.wrapWidth = wrap ? std::max(rect.width, 0.001f) : 0;
    const Vec2 need = TextMetrics::Measure(req);
    TextMeasureRequest one = req;
    TextRun sample;
    // A capital and a descender, measured with the label's own font, size and spacing, give the
    // height of one line.
    sample.text = "Ag";
    one.runs = {sample};
    one.wrapWidth = 0;
    const float line = TextMetrics::Measure(one).y;
    const bool singleLine = line <= 0 || need.y < line * 1.5f;
    // A single line may overrun by its leading, the part of the line height beyond the font size.
    // With size 40 and a line of 46, one line passes in a box 40 high, since 46 - 6 = 40. Two
    // lines measure 92, above the limit of 69, so they get no allowance and need their full
    // height. Half a unit of slack absorbs rounding.
    const float leading = singleLine ? std::max(0.0f, line - static_cast<float>(req.fontSize)) : 0;
    if (need.x <= rect.width + 0.5f && need.y - leading <= rect.height + 0.5f)
        return {};
    // The height reported still includes the leading, so a text that is only too wide may also
    // read as taller than its box.
    return "needs " + SizeText(need) + ", has " + SizeText({rect.width, rect.height});
}

} // namespace Sudoku::Kit
