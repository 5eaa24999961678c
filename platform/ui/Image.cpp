/*
 * Turns sprites and plain textures into UI meshes. For an Image, OnPopulateMesh fits the drawing
 * rect to the sprite's aspect where asked, then picks a single quad, a bordered grid of up to nine
 * quads, or a partial fill made of a quad or a triangle fan. The alpha hit test uses the same
 * drawing rect, so it samples the sprite where it is drawn. RawImage instead cuts its UV rectangle
 * at whole coordinates to repeat a texture.
 */
#include "platform/ui/Image.h"

#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Platform
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;

// The result holds the lower corner in x, y and the upper corner in z, w. Without a sprite it
// spans the whole texture.
Vec4 UvOf(const std::shared_ptr<Sprite>& s)
{
    return s ? s->uvRect() : Vec4{0, 0, 1, 1};
}

// Finds how far p lies across r and takes the same fraction of the uv range: a quarter across with
// u from 0.5 to 1 gives 0.625. A side of zero length counts as fraction 0, which avoids a division
// by zero.
Vec2 UvAt(Vec2 p, const Rect& r, const Vec4& uv)
{
    float fx = r.width != 0 ? (p.x - r.xMin()) / r.width : 0;
    float fy = r.height != 0 ? (p.y - r.yMin()) / r.height : 0;
    return {uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy};
}

// p0 and p1 are opposite corners and each takes the uv of the same number, so swapped uv values
// mirror the picture.
void AddQuad(VertexHelper& vh, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color c)
{
    UIVertex q[4] = {
        {Vec3(p0.x, p0.y, 0), c, Vec2(uv0.x, uv0.y)},
        {Vec3(p0.x, p1.y, 0), c, Vec2(uv0.x, uv1.y)},
        {Vec3(p1.x, p1.y, 0), c, Vec2(uv1.x, uv1.y)},
        {Vec3(p1.x, p0.y, 0), c, Vec2(uv1.x, uv0.y)},
    };
    vh.AddUIVertexQuad(q);
}

// Where a ray from c at angle (radians) leaves the rectangle.
Vec2 RayExit(Vec2 c, float angle, const Rect& r)
{
    // Follows the ray to the vertical and the horizontal side it heads for and keeps the nearer
    // hit. From the lower-left corner of a 100 by 50 rect at 45 degrees the distances are about
    // 141.4 and 70.7, so the ray leaves at (50, 50) from that corner.
    float dx = std::cos(angle), dy = std::sin(angle);
    const float eps = 1e-6f;
    float t = -1;
    auto consider = [&](float v)
    {
        if (v > eps && (t < 0 || v < t))
            t = v;
    };
    // The cosine of 90 degrees is not exactly zero in floats; the threshold treats such a ray as
    // vertical instead of dividing by a tiny number.
    if (dx > eps)
        consider((r.xMax() - c.x) / dx);
    else if (dx < -eps)
        consider((r.xMin() - c.x) / dx);
    if (dy > eps)
        consider((r.yMax() - c.y) / dy);
    else if (dy < -eps)
        consider((r.yMin() - c.y) / dy);
    // No side lies ahead, as when c is on an edge and the ray points straight out.
    if (t < 0)
        return c;
    Vec2 p(c.x + dx * t, c.y + dy * t);
    // Rounding can put the point slightly outside, so it is pulled back onto the rect.
    p.x = std::clamp(p.x, r.xMin(), r.xMax());
    p.y = std::clamp(p.y, r.yMin(), r.yMax());
    return p;
}

float Wrap360(float deg)
{
    // fmod keeps the sign, so -90 stays -90 and needs the added turn to become 270.
    float d = std::fmod(deg, 360.0f);
    return d < 0 ? d + 360.0f : d;
}
} // namespace

// ---- properties ----

void Image::SetSprite(std::shared_ptr<Sprite> s)
{
    if (m_Sprite == s)
        return;
    m_Sprite = std::move(s);
    m_RequestedPath = m_Sprite ? m_Sprite->path() : std::string();
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> s)
{
    if (m_OverrideSprite == s)
        return;
    m_OverrideSprite = std::move(s);
    SetAllDirty();
}

void Image::SetType(Type t)
{
    m_Type = t;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool v)
{
    m_PreserveAspect = v;
    SetVerticesDirty();
}
void Image::SetFillCenter(bool v)
{
    m_FillCenter = v;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m)
{
    m_FillMethod = m;
    // The meaning of an origin number depends on the method, so the old one is dropped. Set the
    // method before the origin, or the origin is lost.
    m_FillOrigin = 0;
    SetVerticesDirty();
}
void Image::SetFillAmount(float v)
{
    // Clamping before the comparison means that setting 1.2 on a full image causes no rebuild.
    v = Clamp01(v);
    if (m_FillAmount == v)
        return;
    m_FillAmount = v;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool v)
{
    m_FillClockwise = v;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int o)
{
    // Stored unchecked. The radial methods use only the lowest two bits, so 5 acts as 1, while the
    // straight ones treat anything but Right or Top as the opposite side.
    m_FillOrigin = o;
    SetVerticesDirty();
}

// Sprite pixels per canvas unit. A sprite with 200 on a canvas with 100 gives 2, so 64 pixels take
// up 32 units. The callers divide by this value.
float Image::pixelsPerUnit() const
{
    float spritePpu = activeSprite() ? activeSprite()->pixelsPerUnit() : 100;
    Canvas* c = canvas();
    float ref = c ? c->referencePixelsPerUnit() : 100;
    return ref > 0 ? spritePpu / ref : 1;
}

float Image::preferredWidth() const
{
    auto& s = activeSprite();
    return s ? s->rect().width / pixelsPerUnit() : 0;
}

float Image::preferredHeight() const
{
    auto& s = activeSprite();
    return s ? s->rect().height / pixelsPerUnit() : 0;
}

void Image::SetNativeSize()
{
    auto& s = activeSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt)
        return;
    Vec2 size(s->rect().width / pixelsPerUnit(), s->rect().height / pixelsPerUnit());
    // Joining the anchors first makes the size delta the full size instead of an addition to a
    // stretched span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(size);
    SetAllDirty();
}

void Image::SetSpriteByPath(const std::string& path)
{
    if (path.empty())
    {
        SetSprite(nullptr);
        return;
    }
    auto s = Sprites::Load(path); // a missing sprite was logged there
    SetSprite(s);
    // Has to follow SetSprite, which overwrites the requested path with the sprite's own. This way
    // the path asked for is kept even when loading gave no sprite.
    m_RequestedPath = path;
}

std::string Image::GetSpritePath() const
{
    // Reports the sprite actually set, so after a failed load it is empty although the requested
    // path is not.
    return m_Sprite ? m_Sprite->path() : std::string();
}

std::shared_ptr<Texture> Image::mainTexture() const
{
    if (auto& s = activeSprite())
        return s->texture();
    return Graphic::mainTexture();
}

// ---- mesh ----

Rect Image::GetDrawingRect() const
{
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    auto& s = activeSprite();
    // Aspect fitting applies to simple and filled images only. The size checks also protect the
    // divisions below.
    if (!m_PreserveAspect || !s || (m_Type != Type::Simple && m_Type != Type::Filled) ||
        s->rect().height <= 0 || r.height <= 0 || r.width <= 0)
        return r;
    float spriteRatio = s->rect().width / s->rect().height;
    float rectRatio = r.width / r.height;
    Vec2 pivot = rt->pivot();
    if (spriteRatio > rectRatio)
    {
        // The sprite is too wide for the rect, so the height shrinks and the pivot shares out the
        // spare space. A 200 by 100 sprite in a 100 by 100 rect becomes 50 high, and with pivot.y
        // 0.5 it moves up by 25.
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    else
    {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh)
{
    vh.Clear();
    if (!rectTransform())
        return;
    Rect r = GetDrawingRect();
    switch (m_Type)
    {
    case Type::Sliced:
    case Type::Tiled:
        // GenerateSliced uses the sprite without a null check and relies on this test.
        if (activeSprite() && activeSprite()->hasBorder())
            GenerateSliced(vh, r);
        else
            GenerateSimple(vh, r);
        break;
    case Type::Filled:
        GenerateFilled(vh, r);
        break;
    default:
        GenerateSimple(vh, r);
        break;
    }
}

void Image::GenerateSimple(VertexHelper& vh, Rect r) const
{
    Vec4 uv = UvOf(activeSprite());
    AddQuad(vh, r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, m_Color);
}

void Image::GenerateSliced(VertexHelper& vh, Rect r) const
{
    auto& s = activeSprite();
    Vec4 uv = UvOf(s);
    Vec4 b = s->border();
    float ppu = pixelsPerUnit();
    // Borders come in sprite pixels, ordered left, bottom, right, top. Positions need them in
    // canvas units, while the uv cuts below need them as fractions of the texture.
    float bl = b.x / ppu, bb = b.y / ppu, br = b.z / ppu, bt = b.w / ppu;
    // Borders larger than the rect shrink proportionally.
    if (bl + br > r.width && bl + br > 0)
    {
        // With borders of 20 and 40 on a width of 30, k is 0.5 and they become 10 and 20, which
        // leaves the middle column no width.
        float k = r.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > r.height && bb + bt > 0)
    {
        float k = r.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    // At least 1, so the uv cuts never divide by zero.
    float tw = static_cast<float>(std::max(1, s->texture() ? s->texture()->width() : 1));
    float th = static_cast<float>(std::max(1, s->texture() ? s->texture()->height() : 1));
    float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    // Uses the original borders, not the shrunken ones, so a squeezed corner still shows its whole
    // part of the sprite.
    float us[4] = {uv.x, uv.x + b.x / tw, uv.z - b.z / tw, uv.z};
    float vs[4] = {uv.y, uv.y + b.y / th, uv.w - b.w / th, uv.w};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            // Leaving out the middle cell draws only the frame.
            if (x == 1 && y == 1 && !m_FillCenter)
                continue;
            // A missing border or a used-up middle gives cells without area, which are skipped.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0)
                continue;
            AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]},
                    m_Color);
        }
}

void Image::GenerateFilled(VertexHelper& vh, Rect r) const
{
    if (m_FillAmount <= 0 || r.width <= 0 || r.height <= 0)
        return;
    Vec4 uv = UvOf(activeSprite());
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        Rect f = r;
        if (m_FillMethod == FillMethod::Horizontal)
        {
            f.width = r.width * m_FillAmount;
            // Filling from the right moves the start: half of a 100 wide rect starts 50 in. The uv
            // values are taken against the full rect, so the picture is cropped rather than
            // squeezed.
            if (m_FillOrigin == static_cast<int>(OriginHorizontal::Right))
                f.x = r.xMax() - f.width;
        }
        else
        {
            f.height = r.height * m_FillAmount;
            if (m_FillOrigin == static_cast<int>(OriginVertical::Top))
                f.y = r.yMax() - f.height;
        }
        AddQuad(vh, f.min(), f.max(), UvAt(f.min(), r, uv), UvAt(f.max(), r, uv), m_Color);
        return;
    }
    // A full turn starts and ends on the same ray, so the plain quad replaces the fan.
    if (m_FillAmount >= 1 && m_FillMethod == FillMethod::Radial360)
    {
        GenerateSimple(vh, r);
        return;
    }

    // Radial: the rect cut by a sector from centre c, from angle a0 sweeping
    // by `sweep` degrees (negative = clockwise).
    Vec2 c;
    // For quarter and half fills, inward is the middle direction of the range, pointing from c
    // into the rect. For a full circle it is the starting direction.
    float inward = 0, range = 360;
    switch (m_FillMethod)
    {
    case FillMethod::Radial90:
    {
        range = 90;
        // The mask keeps the value within 0 to 3 whatever was stored.
        switch (static_cast<Origin90>(m_FillOrigin & 3))
        {
        case Origin90::BottomLeft:
            c = {r.xMin(), r.yMin()};
            inward = 45;
            break;
        case Origin90::TopLeft:
            c = {r.xMin(), r.yMax()};
            inward = -45;
            break;
        case Origin90::TopRight:
            c = {r.xMax(), r.yMax()};
            inward = -135;
            break;
        case Origin90::BottomRight:
            c = {r.xMax(), r.yMin()};
            inward = 135;
            break;
        }
        break;
    }
    case FillMethod::Radial180:
    {
        range = 180;
        switch (static_cast<Origin180>(m_FillOrigin & 3))
        {
        case Origin180::Bottom:
            c = {r.center().x, r.yMin()};
            inward = 90;
            break;
        case Origin180::Left:
            c = {r.xMin(), r.center().y};
            inward = 0;
            break;
        case Origin180::Top:
            c = {r.center().x, r.yMax()};
            inward = -90;
            break;
        case Origin180::Right:
            c = {r.xMax(), r.center().y};
            inward = 180;
            break;
        }
        break;
    }
    default:
    {
        range = 360;
        c = r.center();
        static const float starts[4] = {-90, 0, 90, 180}; // bottom, right, top, left
        inward = starts[m_FillOrigin & 3];
        break;
    }
    }
    float half = range / 2;
    // The partial ranges begin half a range to one side of the middle. From the bottom left,
    // clockwise starts at 45 + 45 = 90, straight up; a fill of 0.5 then sweeps by -45 and ends at
    // 45 degrees.
    float a0 = range >= 360 ? inward : (m_FillClockwise ? inward + half : inward - half);
    float sweep = range * m_FillAmount * (m_FillClockwise ? -1.0f : 1.0f);
    float total = std::fabs(sweep);

    struct Pt
    {
        // Degrees travelled from a0 in the direction of the sweep, so it grows along the outline
        // whichever way the fill turns.
        float offset;
        Vec2 p;
    };
    std::vector<Pt> pts;
    pts.push_back({0, RayExit(c, a0 * kPi / 180, r)});
    Vec2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    // Corners inside the sector become outline points; without them the fan would cut straight
    // across and lose the area near the corner.
    for (auto& k : corners)
    {
        Vec2 d = k - c;
        // A quarter fill has its centre on a corner, and that corner has no direction from itself.
        if (d.Length() < 1e-4f)
            continue;
        float ang = std::atan2(d.y, d.x) * 180 / kPi;
        // The sign flip measures clockwise sweeps as positive too. With a0 = 90 and a corner at 45
        // degrees, a clockwise sweep reaches it after 45, so a fill of 0.75, which is 67.5
        // degrees, includes it.
        float off = Wrap360((ang - a0) * (sweep < 0 ? -1.0f : 1.0f));
        // The small margins leave out corners lying on the first or last ray, which are outline
        // points already.
        if (off > 1e-4f && off < total - 1e-4f)
            pts.push_back({off, k});
    }
    pts.push_back({total, RayExit(c, (a0 + sweep) * kPi / 180, r)});
    // The corners were added in a fixed order and the end ray last, so the outline is put in sweep
    // order before neighbours are joined.
    std::sort(pts.begin(), pts.end(), [](const Pt& a, const Pt& b) { return a.offset < b.offset; });

    // Index of the shared hub vertex. Outline point i follows at centre + 1 + i, which the
    // triangles below depend on.
    int centre = vh.currentVertCount();
    vh.AddVert(Vec3(c.x, c.y, 0), m_Color, UvAt(c, r, uv));
    for (auto& p : pts)
        vh.AddVert(Vec3(p.p.x, p.p.y, 0), m_Color, UvAt(p.p, r, uv));
    for (size_t i = 0; i + 1 < pts.size(); ++i)
    {
        int a = centre + 1 + static_cast<int>(i);
        // Keep a consistent (counter-clockwise) winding.
        if (sweep < 0)
            vh.AddTriangle(centre, a + 1, a);
        else
            vh.AddTriangle(centre, a, a + 1);
    }
}

bool Image::IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const
{
    auto& s = activeSprite();
    // With no threshold or no readable pixels there is nothing to test, so the hit inside the rect
    // stands.
    if (m_AlphaHitThreshold <= 0 || !s || !s->texture() || !s->texture()->hasPixels())
        return true;
    RectTransform* rt = rectTransform();
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera, local))
        return false;
    Rect r = GetDrawingRect();
    if (r.width <= 0 || r.height <= 0)
        return false;
    const Texture& t = *s->texture();
    Rect sr = s->rect();
    float fx = Clamp01((local.x - r.xMin()) / r.width), fy = Clamp01((local.y - r.yMin()) / r.height);
    // The fraction across the drawing rect is applied to the sprite's area in the texture. The
    // clamp is needed because a fraction of 1 can point one past the last column.
    int px = std::clamp(static_cast<int>(sr.xMin() + fx * sr.width), 0, t.width() - 1);
    int py = std::clamp(static_cast<int>(sr.yMin() + fy * sr.height), 0, t.height() - 1);
    // Four bytes per pixel with alpha last: column 3 of row 2 in an 8 wide texture is (2 * 8 + 3)
    // * 4 + 3 = 79.
    size_t idx = (static_cast<size_t>(py) * static_cast<size_t>(t.width()) + static_cast<size_t>(px)) * 4 + 3;
    // A pixel buffer too short for this index counts as a hit instead of being read past its end.
    if (idx >= t.pixels().size())
        return true;
    // Bytes are scaled to 0..1 first: at a threshold of 0.5, alpha 128 is a hit and 127 is not.
    return t.pixels()[idx] / 255.0f >= m_AlphaHitThreshold;
}

// ---- RawImage ----

void RawImage::SetTexture(std::shared_ptr<Texture> t)
{
    if (m_Texture == t)
        return;
    m_Texture = std::move(t);
    SetAllDirty();
}

void RawImage::SetUVRect(Rect r)
{
    m_UVRect = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize()
{
    RectTransform* rt = rectTransform();
    if (!m_Texture || !rt)
        return;
    rt->SetAnchorMax(rt->anchorMin());
    // Repeats count towards the size: a 64 wide texture with a UV width of 2 becomes 128 wide.
    rt->SetSizeDelta({static_cast<float>(m_Texture->width()) * m_UVRect.width,
                      static_cast<float>(m_Texture->height()) * m_UVRect.height});
}

std::shared_ptr<Texture> RawImage::mainTexture() const
{
    // Without its own texture the image uses the one of its material, which may be null.
    return m_Texture ? m_Texture : Graphic::mainTexture();
}

void RawImage::OnPopulateMesh(VertexHelper& vh)
{
    vh.Clear();
    RectTransform* rt = rectTransform();
    if (!rt)
        return;
    const Rect r = rt->rect();
    // The renderer clamps texture coordinates to the texture: a rectangle
    // reaching past a whole coordinate (a scrolled, repeating backdrop) is
    // drawn as one quad per whole texture, each mapped into 0..1.
    auto pieces = [](float from, float to)
    {
        std::vector<std::pair<float, float>> cuts;
        // An empty range would give no piece at all, an infinite one would never end, and the
        // limit of 64 bounds the number of quads. Such ranges stay in one piece.
        if (!(std::isfinite(from) && std::isfinite(to)) || from == to || std::abs(to - from) > 64)
        {
            cuts.emplace_back(from, to);
            return cuts;
        }
        const bool up = to > from;
        float at = from;
        while (up ? at < to : at > to)
        {
            // Steps to the next whole coordinate or the end, whichever is nearer. From 0.5 to 2.25
            // the pieces are 0.5 to 1, 1 to 2 and 2 to 2.25. A falling range, which mirrors the
            // picture, steps down the same way.
            const float next = up ? std::min(std::floor(at) + 1, to) : std::max(std::ceil(at) - 1, to);
            cuts.emplace_back(at, next);
            at = next;
        }
        return cuts;
    };
    const float u0 = m_UVRect.xMin(), u1 = m_UVRect.xMax(), v0 = m_UVRect.yMin(), v1 = m_UVRect.yMax();
    auto positionOf = [](float t, float from, float to, float p0, float p1)
    { return from == to ? p0 : p0 + (p1 - p0) * (t - from) / (to - from); };
    auto inTexture = [](float a, float b, float t)
    {
        // The middle of the piece decides which repeat it belongs to. For 1 to 2 that is 1.5, so 1
        // is subtracted and the piece maps to 0..1; rounding each end down separately would turn
        // the 2 into 0.
        const float whole = std::floor((a + b) / 2);
        return t - whole;
    };
    for (const auto& [ua, ub] : pieces(u0, u1))
        for (const auto& [va, vb] : pieces(v0, v1))
        {
            // Each piece covers its share of the rect: with u from 0 to 2 on a width of 100, the
            // pieces take 0 to 50 and 50 to 100.
            const Vec2 p0{positionOf(ua, u0, u1, r.xMin(), r.xMax()),
                          positionOf(va, v0, v1, r.yMin(), r.yMax())};
            const Vec2 p1{positionOf(ub, u0, u1, r.xMin(), r.xMax()),
                          positionOf(vb, v0, v1, r.yMin(), r.yMax())};
            // Pieces already within the texture keep their coordinates unchanged.
            const bool whole =
                ua >= 0 && ub >= 0 && ua <= 1 && ub <= 1 && va >= 0 && vb >= 0 && va <= 1 && vb <= 1;
            if (whole)
                AddQuad(vh, p0, p1, {ua, va}, {ub, vb}, m_Color);
            else
                AddQuad(vh, p0, p1, {inTexture(ua, ub, ua), inTexture(va, vb, va)},
                        {inTexture(ua, ub, ub), inTexture(va, vb, vb)}, m_Color);
        }
}

} // namespace Platform
