#pragma once
// The screen-building kit: a thin fluent layer over the UI toolkit, so that a
// template reads like a description of its layout.
//
//   void BuildExample(GameObject& root)
//   {
//       Kit::Node screen = Kit::Node::Screen(root);          // fills the canvas, page colour
//       screen.Child("Title").Place(Kit::Place::Top, {960, 160}, {0, -200})
//             .Term("Kit/Text/ExampleTitle", Theme::Type::Title);
//       screen.Child("Play").Place(Kit::Place::Centre, Theme::Size::Button)
//             .ColourButton(Theme::ButtonColour::Red, "Kit/Button/Play", [] { ... });
//   }
//
// Every call returns the node, so calls chain; Child() returns the new child.
// Nothing here is magic: a node is a GameObject with a RectTransform, and
// object(), rect() and Get<T>() reach the toolkit directly for anything the
// kit does not cover.
//
// Placement (reference pixels of the 1080 x 1920 canvas, y up):
//   Place(p, size, offset)  anchors and pivot at the point p of the parent,
//                           the given size, moved by offset
//   Fill(inset...)          stretched over the parent, inset from its edges
//   Strip(edge, thickness)  a full-width (or full-height) band along an edge
// Look:
//   Sprite(path)            an image by resource path ("UI/Frames/Card");
//                           sprites with a nine-slice border are drawn sliced
//   Colour(c)               the image's tint or the label's colour
//   Term(term, style)       a label showing the term's text in the current
//                           language; it re-reads the term on "LanguageChanged"
//   Literal(text, style)    a label with a fixed text (numbers, names)
// Layout of runs of like children (button sheets, footers, lists):
//   Column(spacing)         stacked top to bottom
//   Row(spacing)            side by side, left to right
//   Grid(columns, cell)     rows of `columns` cells of one size
// Behaviour:
//   OnTap(fn)               a button calling fn on each click
//   ColourButton(c, term, fn) the themed text button: art of colour c with
//                           pressed and disabled states, child "Label"

#include "platform/ui/UI.h"
#include "shell/kit/Theme.h"

#include <functional>
#include <string>
#include <string_view>

namespace Sudoku::Kit
{

class LocalisedText;

// Points of the parent rectangle.
enum class Place
{
    Centre,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

enum class Edge
{
    Top,
    Bottom,
    Left,
    Right
};

// Marks a part of a screen that the player brings into view before using it
// (a footer that slides out from behind the bar when the list nears its
// end): while it is put away its controls lie under others on purpose, and
// the gallery does not count them as covered.
class RevealedPart : public Platform::Component
{
};

// Remembers the colour of a themed text button (its label colour follows
// the enabled state).
class ColourButtonLook : public Platform::Component
{
  public:
    Theme::ButtonColour colour = Theme::ButtonColour::Red;
};

class Node
{
  public:
    explicit Node(Platform::GameObject* object);
    // The root of a template, left as its parent placed it.
    static Node Of(Platform::GameObject& root) { return Node(&root); }
    // The root of a full-screen template: stretched over the canvas with the
    // page background.
    static Node Screen(Platform::GameObject& root);

    // A new child with a rect transform (centred, 100 x 100 until placed).
    Node Child(std::string name) const;
    // An existing descendant by slash path (an empty node when missing).
    Node Find(std::string_view path) const;
    bool valid() const { return m_Object != nullptr; }

    // ---- placement ----
    Node& Place(Kit::Place at, Platform::Vec2 size, Platform::Vec2 offset = {});
    Node& Size(Platform::Vec2 size);
    Node& Offset(Platform::Vec2 offset);
    Node& Fill(float inset = 0);
    Node& Fill(float left, float bottom, float right, float top);
    Node& Strip(Edge edge, float thickness, float inset = 0);
    Node& Anchors(Platform::Vec2 min, Platform::Vec2 max);
    Node& Pivot(Platform::Vec2 pivot);

    // ---- look ----
    Node& Sprite(const std::string& path);
    // A plain rectangle of colour (an image without a sprite).
    Node& Block(Platform::Color colour);
    Node& Colour(Platform::Color colour);
    Node& PreserveAspect(bool on = true);
    // Icon art "UI/Icons/<name>", aspect kept (the art's own colours unless
    // a tint is given). Decorative: it takes no taps, unless the node is a
    // button (OnTap before or after), where the icon is what taps hit.
    Node& Icon(const std::string& name, Platform::Color tint = Platform::Color::white());
    // The card frame (nine-slice, soft shadow) or the popup frame.
    Node& Card();
    Node& PopupFrame();

    // ---- text ----
    Node& Term(std::string term, const Theme::TextStyle& style = Theme::Type::Body,
               Platform::TextAnchor align = Platform::TextAnchor::MiddleCenter);
    Node& Literal(std::string text, const Theme::TextStyle& style = Theme::Type::Body,
                  Platform::TextAnchor align = Platform::TextAnchor::MiddleCenter);
    // Lets the label wrap onto several lines (on by default for Body and
    // Caption, off for the rest).
    Node& Wrap(bool on = true);
    // Shrinks the label to fit its box, down to Theme::Type::MinimumSize.
    Node& BestFit();

    // ---- behaviour ----
    // Makes the node a button: its graphic (an invisible one when it has
    // none) takes the taps; decorative children still let them through.
    Node& OnTap(std::function<void()> handler);
    Node& ColourButton(Theme::ButtonColour colour, std::string term, std::function<void()> handler = {});
    Node& Interactable(bool on);
    Node& Active(bool on);

    // ---- layout groups ----
    // Children stacked top to bottom (Row: left to right), spaced and padded.
    Node& Column(float spacing = Theme::Space::M, float padding = 0);
    Node& Row(float spacing = Theme::Space::M, float padding = 0);
    // Children in rows of `columns` cells of one size, left to right and
    // top to bottom, spaced and padded; the cells as a block at `align` of
    // the node (from its top-left corner unless told).
    Node& Grid(int columns, Platform::Vec2 cell, Platform::Vec2 spacing = {Theme::Space::M, Theme::Space::M},
               float padding = 0, Platform::TextAnchor align = Platform::TextAnchor::UpperLeft);

    // Runs fn on this node (to build a subtree inline).
    Node& With(const std::function<void(Node&)>& fn);

    // ---- the toolkit underneath ----
    Platform::GameObject* object() const { return m_Object; }
    Platform::RectTransform* rect() const;
    template <class T> T* Get() const { return m_Object ? m_Object->GetComponent<T>() : nullptr; }
    template <class T> T* GetOrAdd() const
    {
        T* c = m_Object->GetComponent<T>();
        return c ? c : m_Object->AddComponent<T>();
    }
    Platform::Text* label() const { return Get<Platform::Text>(); }
    Platform::Image* image() const { return Get<Platform::Image>(); }

  private:
    Platform::Text* MakeLabel(const Theme::TextStyle& style, Platform::TextAnchor align);
    Platform::GameObject* m_Object;
};

// The wide themed text button of a column of buttons: 720 x 130, that size
// also preferred by the column's layout group, the label fitted to it.
Node WideButton(Node& parent, std::string name, Theme::ButtonColour colour, std::string term,
                std::function<void()> tap);

// A tap handler that calls the screen's member fn while the screen exists
// (nothing once it has been destroyed).
//   .OnTap(Kit::Call(settings, &SettingsScreen::OnClickBack))
template <class Screen, class Fn> std::function<void()> Call(Screen* screen, Fn fn)
{
    Platform::Ref<Screen> self(screen);
    return [self, fn]
    {
        if (Screen* s = self.get())
            (s->*fn)();
    };
}

// A vertical scroll list over the view node's rectangle: a clamped,
// vertical-only ScrollRect on the view; its child "Viewport" filling it,
// clipped by a RectMask2D, with a clear graphic that takes the drags; and
// under that the list itself (named contentName), stretched across the top,
// a Column(spacing) that grows to its children's preferred height. The
// caller places the view first and adjusts the column (padding, which sizes
// the children) on the returned content.
//
//   auto [scroll, content] = Kit::VerticalScrollList(view, Theme::Space::L);
//   content.Get<VerticalLayoutGroup>()->SetChildControlHeight(true);
struct ScrollList
{
    Platform::ScrollRect* scroll;
    Node content;
};
ScrollList VerticalScrollList(Node& view, float spacing, std::string contentName = "Content");

// Applies a text style to a label (size, face, weight, colour).
void ApplyStyle(Platform::Text& text, const Theme::TextStyle& style);

// Why a label's text does not fit its rectangle as it is set up ("needs
// W x H, has W x H"), or "" when it fits (or has no rectangle or no text).
// Measured with the renderer's metrics: wrapping at the rectangle's width,
// best-fit labels at their smallest size. Lines below the first that do not
// fit are cut off when drawn, so several lines must fit whole; a single line
// is always drawn, and fits when its glyphs do (its height less the leading
// below the glyphs). The gallery and the screens' tests share this check.
std::string TextOverflow(const Platform::Text& text);

} // namespace Sudoku::Kit
