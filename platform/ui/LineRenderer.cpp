#include "platform/ui/LineRenderer.h"

#include <cmath>

namespace Platform
{
namespace
{
Vec2 Normalized(Vec2 v)
{
    float l = v.Length();
    return l > 0 ? v / l : Vec2();
}
Vec2 Perp(Vec2 d)
{
    return {-d.y, d.x};
}
float Dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}

void Quad(VertexHelper& vh, Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col)
{
    // a, b on one side (start, end); d, c on the other.
    int s = vh.currentVertCount();
    vh.AddVert(Vec3(a.x, a.y, 0), col, {0, 0});
    vh.AddVert(Vec3(b.x, b.y, 0), col, {1, 0});
    vh.AddVert(Vec3(c.x, c.y, 0), col, {1, 1});
    vh.AddVert(Vec3(d.x, d.y, 0), col, {0, 1});
    vh.AddTriangle(s, s + 1, s + 2);
    vh.AddTriangle(s + 2, s + 3, s);
}
} // namespace

void UILineRenderer::SetPoints(std::vector<Vec2> pts)
{
    m_Points = std::move(pts);
    SetVerticesDirty();
}
void UILineRenderer::SetLineThickness(float t)
{
    m_Thickness = t;
    SetVerticesDirty();
}
void UILineRenderer::SetMode(Mode m)
{
    m_Mode = m;
    SetVerticesDirty();
}
void UILineRenderer::SetJoinType(JoinType j)
{
    m_Join = j;
    SetVerticesDirty();
}
void UILineRenderer::SetMitreLimit(float l)
{
    m_MitreLimit = l;
    SetVerticesDirty();
}

void UILineRenderer::OnPopulateMesh(VertexHelper& vh)
{
    vh.Clear();
    RectTransform* rt = rectTransform();
    if (!rt || m_Thickness <= 0)
        return;
    Vec2 origin = rt->rect().min();
    float h = m_Thickness / 2;

    if (m_Mode == Mode::Segments)
    {
        for (size_t i = 0; i + 1 < m_Points.size(); i += 2)
        {
            Vec2 a = m_Points[i] + origin, b = m_Points[i + 1] + origin;
            Vec2 n = Perp(Normalized(b - a)) * h;
            if (n == Vec2())
                continue;
            Quad(vh, a + n, b + n, b - n, a - n, m_Color);
        }
        return;
    }

    // Polyline: drop repeated points, then build left/right offsets per
    // point with mitred joins.
    std::vector<Vec2> pts;
    for (auto& p : m_Points)
        if (pts.empty() || !(pts.back() == p + origin))
            pts.push_back(p + origin);
    if (pts.size() < 2)
        return;
    size_t n = pts.size();
    std::vector<Vec2> normals(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        normals[i] = Perp(Normalized(pts[i + 1] - pts[i]));

    for (size_t i = 0; i + 1 < n; ++i)
    {
        Vec2 ni = normals[i];
        // Offsets at the start (shared with the previous segment's end).
        auto offsetAt = [&](size_t point, bool start, Vec2& left, Vec2& right, bool& bevel)
        {
            bevel = false;
            Vec2 p = pts[point];
            bool endpoint = start ? point == 0 : point == n - 1;
            if (endpoint)
            {
                left = p + ni * h;
                right = p - ni * h;
                return;
            }
            Vec2 n0 = start ? normals[point - 1] : ni;
            Vec2 n1 = start ? ni : normals[point];
            Vec2 m = Normalized(n0 + n1);
            float d = Dot(m, n1);
            if (m_Join == JoinType::Bevel || d <= 1e-4f || 1.0f / d > m_MitreLimit)
            {
                bevel = true;
                left = p + ni * h;
                right = p - ni * h;
                return;
            }
            float len = h / d;
            left = p + m * len;
            right = p - m * len;
        };
        Vec2 la, ra, lb, rb;
        bool bevelA, bevelB;
        offsetAt(i, true, la, ra, bevelA);
        offsetAt(i + 1, false, lb, rb, bevelB);
        Quad(vh, la, lb, rb, ra, m_Color);
        if (bevelB && i + 2 < n)
        {
            // Fill the gap at the corner on both sides.
            Vec2 p = pts[i + 1];
            Vec2 nn = normals[i + 1];
            int s = vh.currentVertCount();
            vh.AddVert(Vec3(p.x, p.y, 0), m_Color, {0.5f, 0.5f});
            vh.AddVert(Vec3(lb.x, lb.y, 0), m_Color, {0, 0});
            vh.AddVert(Vec3(p.x + nn.x * h, p.y + nn.y * h, 0), m_Color, {0, 0});
            vh.AddVert(Vec3(rb.x, rb.y, 0), m_Color, {0, 1});
            vh.AddVert(Vec3(p.x - nn.x * h, p.y - nn.y * h, 0), m_Color, {0, 1});
            vh.AddTriangle(s, s + 1, s + 2);
            vh.AddTriangle(s, s + 3, s + 4);
        }
    }
}

} // namespace Platform
