// Junction meshes: the polygon where a junction's roads meet, the connectors
// from it out to each road, and how much of each road the junction takes.

#include "paths/Geom.h"
#include "paths/ZelTiledPath.h"

#include <any>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace Zel::Path
{

using Curves::Bezier;
using Platform::Vec2;
using Platform::Vec3;

std::string ZelTiledPath::CurvePoint2D::ToString() const
{
    std::ostringstream s;
    s << "s:" << segment << " t:" << t << " p:(" << p.x << ", " << p.y << ")";
    return s.str();
}

// The first slot wins when both name the same leg. That happens in a junction with a single leg,
// whose second outline is paired with its own first.
std::optional<ZelTiledPath::CurvePoint2D>
ZelTiledPath::OutlineIntersection::GetCurvePointForPath(int pathId) const
{
    if (paths[0] == pathId)
        return curvePoints[0];
    if (paths[1] == pathId)
        return curvePoints[1];
    return std::nullopt;
}

// The result is the sign of the offset that produced the crossed outline, so it tells on which
// side of the leg the crossing lies; 0 means the leg takes no part in it.
int ZelTiledPath::OutlineIntersection::GetDirectionForPath(int pathId) const
{
    if (paths[0] == pathId)
        return direction[0];
    if (paths[1] == pathId)
        return direction[1];
    return 0;
}

// Signed angle from a to b in radians, between -pi and pi. The inputs need not be normalized,
// since atan2 uses only the ratio of cross to dot product: a (1, 0) and b (0, 1) give atan2(1, 0),
// a quarter turn.
float ZelTiledPath::Angle(Vec2 a, Vec2 b)
{
    return std::atan2(a.x * b.y - a.y * b.x, a.y * b.y + a.x * b.x);
}

void ZelTiledPath::GetPointAndNormal2D(std::span<const Vec3> curve, int segment, float distance,
                                       float tolerance, Vec2& p, Vec2& n)
{
    int s = 0;
    float t = 0;
    Bezier::Travel(curve, segment, 0, distance, s, t, tolerance);
    Vec3 at = Bezier::Evaluate(t, curve, s);
    Vec3 d = Bezier::Derivative(curve, s, t);
    // The ground plane is x/z, so z becomes the 2D y and the height is dropped.
    p = {at.x, at.z};
    n = Vec2::Perpendicular({d.x, d.z}).Normalized();
}

ZelTiledPath::CurvePoint2D ZelTiledPath::GetCurvePoint(int /*curveId*/, Vec2 point,
                                                       std::span<const Vec2> curve,
                                                       std::span<const int> /*directions*/, float tolerance)
{
    CurvePoint2D c;
    float d = 0;
    Bezier::FindClosestPoint2D(curve, point, c.segment, c.t, d, c.p, tolerance);
    return c;
}

// curvePoints must already hold a slot for curveId, otherwise at() throws. A slot with a negative
// segment counts as empty and accepts whatever point comes first.
void ZelTiledPath::CheckCurvePoint(int curveId, Vec2 point, std::span<const Vec2> curve,
                                   std::span<const int> directions, std::vector<CurvePoint2D>& curvePoints,
                                   float tolerance)
{
    CurvePoint2D c = GetCurvePoint(curveId, point, curve, directions, tolerance);
    CurvePoint2D& stored = curvePoints.at(static_cast<size_t>(curveId));
    if (static_cast<size_t>(curveId) >= directions.size())
        throw std::out_of_range("no direction for curve " + std::to_string(curveId));
    bool forward = directions[static_cast<size_t>(curveId)] >= 0;
    if (stored.segment < 0 || (forward ? c.t > stored.t : c.t < stored.t))
        stored = c;
}

void ZelTiledPath::CheckCurvePoints(int curveId, std::span<const Vec2> points, std::span<const Vec2> curve,
                                    std::span<const int> directions, std::vector<CurvePoint2D>& curvePoints,
                                    float tolerance)
{
    for (Vec2 p : points)
        CheckCurvePoint(curveId, p, curve, directions, curvePoints, tolerance);
}

std::vector<ZelTiledPath::OutlineIntersection>
ZelTiledPath::GetIntersectionsForPath(int pathId, const std::vector<OutlineIntersection>& all)
{
    std::vector<OutlineIntersection> out;
    for (const auto& x : all)
        if (x.HasPath(pathId))
            out.push_back(x);
    return out;
}

namespace
{
// Index of the crossing furthest along leg pathId, compared by (segment, t)
// as a pair: the largest for an outgoing leg, the smallest for an incoming
// one; ties keep the earlier. -1 when the leg has none.
int BiggestIndex(int pathId, const std::vector<ZelTiledPath::OutlineIntersection>& all,
                 std::span<const int> dirs)
{
    if (pathId < 0 || static_cast<size_t>(pathId) >= dirs.size())
        return -1;
    int chosen = -1;
    int s = 0;
    float x = 0;
    // Parameters grow away from the junction on an outgoing leg and towards it on an incoming one,
    // so both comparisons select the crossing farthest from the junction.
    const bool forward = dirs[static_cast<size_t>(pathId)] >= 0;
    for (size_t i = 0; i < all.size(); ++i)
    {
        auto c = all[i].GetCurvePointForPath(pathId);
        if (!c)
            continue;
        // The first crossing found is taken unconditionally, so the starting values of s and x are
        // never compared.
        bool better = chosen < 0;
        if (!better)
            better = forward ? (c->segment > s || (c->segment == s && c->t > x))
                             : (c->segment < s || (c->segment == s && c->t < x));
        if (better)
        {
            chosen = static_cast<int>(i);
            s = c->segment;
            x = c->t;
        }
    }
    return chosen;
}
} // namespace

std::optional<ZelTiledPath::OutlineIntersection>
ZelTiledPath::GetBiggestIntersection(int pathId, const std::vector<OutlineIntersection>& all,
                                     std::span<const int> directions)
{
    int i = BiggestIndex(pathId, all, directions);
    if (i < 0)
        return std::nullopt;
    return all[static_cast<size_t>(i)];
}

// The tolerance is compared with a squared distance, so 0.001 merges points closer than about
// 0.032. The order of the points is not kept: in [A, A, B] the second A is overwritten by B,
// giving [A, B], and B is then checked against A in turn.
std::vector<Vec2> ZelTiledPath::RemoveDuplicates(std::vector<Vec2> array, float tolerance)
{
    for (size_t i = 0; i < array.size(); ++i)
    {
        for (size_t j = 0; j < i;)
        {
            if ((array[i] - array[j]).sqrMagnitude() > tolerance)
            {
                ++j;
                continue;
            }
            // Point i repeats point j: the last point takes its place and is
            // compared from the start.
            array[i] = array.back();
            array.pop_back();
            // When the repeat was itself the last point, popping it leaves nothing at i to
            // compare.
            if (i >= array.size())
                break;
            j = 0;
        }
    }
    return array;
}

// Builds one junction mesh and records in roadOffsets how much of each road it takes. Sorting the
// legs by angle makes neighbours in the list neighbours on the ground, so only facing outlines
// need intersecting. The crossings become polygon corners, and each leg's farthest crossing
// decides where its road leaves the polygon. A point outside the network makes at() throw before
// anything is stored.
void ZelTiledPath::CreateJunction(int /*index*/, const RoadMap& roadMap, const Junction& junction)
{
    if (!junction.points || junction.points->empty())
        return;
    const std::vector<PointId>& points = *junction.points;
    const int n = static_cast<int>(points.size());
    auto road = [&](int r) -> const std::vector<Vec3>& { return roadMap.curves.at(static_cast<size_t>(r)); };
    auto at = [&](PointId p) { return road(p.curve).at(static_cast<size_t>(p.point)); };
    auto neighbour = [&](PointId p)
    {
        // A road ending here looks back one control point and other roads look ahead, so the
        // vector leads out of the junction in both cases.
        PointId q{p.curve, roadMap.IsLastPoint(p) ? p.point - 1 : p.point + 1};
        return at(q) - at(p);
    };

    // 1-3. Legs ordered by their angle from the first point's direction.
    Vec3 ref = neighbour(points[0]);
    std::vector<PointId> legs = points;
    std::vector<float> angles;
    for (const PointId& p : legs)
    {
        Vec3 d = neighbour(p);
        // The first point measures 0 against itself and therefore stays the first leg. Negative
        // angles gain a full turn: a quarter turn the negative way, -1.57, becomes 4.71 and sorts
        // after the positive ones.
        float a = Angle({d.x, d.z}, {ref.x, ref.z});
        if (a < 0)
            a += 6.2831855f;
        angles.push_back(a);
    }
    // Both arrays are swapped together so each angle stays with its leg. From here on a leg is
    // known by its position in this sorted list, which also indexes directions, profiles and
    // corners and is what the crossings store in paths; the road's own number is reached through
    // legs[i].curve.
    for (int i = 0; i < n; ++i)
    {
        int best = i;
        for (int j = i + 1; j < n; ++j)
            if (angles[static_cast<size_t>(j)] < angles[static_cast<size_t>(best)])
                best = j;
        std::swap(angles[static_cast<size_t>(i)], angles[static_cast<size_t>(best)]);
        std::swap(legs[static_cast<size_t>(i)], legs[static_cast<size_t>(best)]);
    }

    // 4-5. Directions, leg curves, profiles and outlines.
    std::vector<int> directions;
    std::vector<std::vector<Vec2>> profiles;
    std::vector<std::vector<Vec2>> outlines;
    for (const PointId& leg : legs)
    {
        const bool incoming = roadMap.IsLastPoint(leg);
        directions.push_back(incoming ? -1 : 1);
        const std::vector<Vec3>& r = road(leg.curve);
        std::vector<Vec2> profile;
        try
        {
            int s = 0;
            float t = 0;
            std::vector<Vec3> legCurve;
            if (!incoming)
            {
                // Only the two tile lengths nearest the junction are used, so a road that bends
                // back further away cannot add crossings.
                Bezier::Travel(r, 0, 0, 2 * m_TileLength, s, t, m_Tolerance);
                legCurve = Bezier::SubCurve(r, 0, 0.0f, s, t);
            }
            else
            {
                float len = Bezier::GetLength(r, m_ToleranceLength);
                // Travel is measured from the road's start, so the leg's beginning is found from
                // the full length: with length 30 and tile length 5 it lies at 20. The leg ends
                // with the road's last segment, which starts four points before the end, at index
                // 3 of 7.
                Bezier::Travel(r, 0, 0, len - 2 * m_TileLength, s, t, m_Tolerance);
                legCurve = Bezier::SubCurve(r, s, t, static_cast<int>(r.size()) - 4, 1.0f);
            }
            profile = Bezier::Project(legCurve);
        }
        catch (const std::exception&)
        {
            // A road too short (or too broken) for a leg: no profile.
            profile.clear();
        }
        // Fewer than four points do not make a cubic segment. Clearing them lets the code below
        // test only for an empty profile.
        if (profile.size() < 4)
            profile.clear();
        // An incoming profile runs towards the junction, which swaps its left and right. Negating
        // the width puts outline 2k of every leg k on the same hand as seen from the centre, and
        // outline 2k + 1 on the other.
        const float side = static_cast<float>(directions.back()) * m_PathWidth;
        if (profile.empty())
        {
            // The leg keeps its two outline slots, empty: it crosses nothing.
            outlines.emplace_back();
            outlines.emplace_back();
        }
        else
        {
            outlines.push_back(Bezier::OffsetCurve(profile, side, m_Tolerance));
            outlines.push_back(Bezier::OffsetCurve(profile, -side, m_Tolerance));
        }
        // Empty profiles are stored too, so that the index stays the leg's number. The move has to
        // follow both OffsetCurve calls, which still read the profile.
        profiles.push_back(std::move(profile));
    }

    // 6. Crossings of each leg's second outline with the next leg's first.
    std::vector<OutlineIntersection> crossings;
    const int outlineCount = static_cast<int>(outlines.size());
    for (int i = 1; i < outlineCount; i += 2)
    {
        // Three legs have outlines 0 to 5, paired as 1-2, 3-4 and 5-0; the remainder closes the
        // ring. Halving an outline's index gives its leg, so pair 3-4 joins legs 1 and 2.
        const int k = (i + 1) % outlineCount;
        auto found = Bezier::CurveCurveIntersection(outlines[static_cast<size_t>(i)],
                                                    outlines[static_cast<size_t>(k)], m_Tolerance);
        for (Vec2 q : RemoveDuplicates(std::move(found), 0.001f))
        {
            OutlineIntersection x;
            const int a = i / 2, b = k / 2;
            x.point = q;
            x.paths = {a, b};
            // These signs repeat the offsets used above: a is crossed on its second outline, made
            // with the negated side, and b on its first.
            x.direction = {directions[static_cast<size_t>(a)] < 0 ? 1 : -1,
                           directions[static_cast<size_t>(b)] > 0 ? 1 : -1};
            // The crossing is located on both centre lines, so that it can be ranked along either
            // leg.
            x.curvePoints = {GetCurvePoint(a, q, profiles[static_cast<size_t>(a)], directions, m_Tolerance),
                             GetCurvePoint(b, q, profiles[static_cast<size_t>(b)], directions, m_Tolerance)};
            crossings.push_back(x);
        }
    }

    // 7. The outline polygon and each leg's corners.
    std::vector<Vec2> polygon;
    std::vector<std::vector<int>> corners(static_cast<size_t>(n));
    auto mirror = [&](const OutlineIntersection& w, int leg)
    {
        // The optional is dereferenced unchecked, so w must be a crossing that involves leg. The
        // callers pass either the current crossing or one BiggestIndex picked for that same leg.
        CurvePoint2D c = *w.GetCurvePointForPath(leg);
        const auto& profile = profiles[static_cast<size_t>(leg)];
        Vec2 pos = Bezier::Evaluate(c.t, profile, c.segment);
        Vec2 normal = Vec2::Perpendicular(Bezier::Derivative(profile, c.segment, c.t)).Normalized();
        // Subtracting the recorded side steps to the other edge of the road, straight across the
        // centre line from the crossing.
        return pos - normal * static_cast<float>(w.GetDirectionForPath(leg)) * m_PathWidth;
    };
    auto onlyOne = [&](int leg) { return GetIntersectionsForPath(leg, crossings).size() == 1; };
    auto next = [&] { return static_cast<int>(polygon.size()); };
    for (size_t xi = 0; xi < crossings.size(); ++xi)
    {
        const OutlineIntersection& X = crossings[xi];
        const int a = X.paths[0], b = X.paths[1];
        auto& ca = corners[static_cast<size_t>(a)];
        auto& cb = corners[static_cast<size_t>(b)];
        // A leg crossed on one side only would have a single corner; the mirrored point supplies
        // the second one.
        if (onlyOne(a))
        {
            ca.push_back(next());
            polygon.push_back(mirror(X, a));
        }
        // The index is noted before it is known what will land there: the mirror of leg a's
        // farthest crossing, or X itself when X is the farthest. With four points already present,
        // ca receives 4; if a mirror is inserted it becomes point 4 and X becomes point 5. Using
        // the farthest crossing for both corners places them straight across from each other, so
        // the road meets the polygon squarely.
        ca.push_back(next());
        int y = BiggestIndex(a, crossings, directions);
        if (y != static_cast<int>(xi))
            polygon.push_back(mirror(crossings[static_cast<size_t>(y)], a));
        polygon.push_back(X.point);
        const int xIndex = next() - 1;
        int z = BiggestIndex(b, crossings, directions);
        // X is already in the polygon, so b can share its index instead of adding a copy.
        if (z == static_cast<int>(xi))
            cb.push_back(xIndex);
        else
        {
            cb.push_back(next());
            polygon.push_back(mirror(crossings[static_cast<size_t>(z)], b));
        }
        if (onlyOne(b))
        {
            cb.push_back(next());
            polygon.push_back(mirror(X, b));
        }
    }

    // 8. The polygon's fan at the height of the junction's centre.
    const Vec3 centre = at(legs[0]);
    JunctionMesh mesh;
    // The polygon goes into the mesh first, so polygon vertex i is mesh point i. The indices kept
    // in corners depend on this, and connector vertices may only be appended after it.
    Geom::TriangulateConvex(polygon, mesh.indices, 0);
    for (Vec2 p : polygon)
        mesh.points.push_back(Vector3(p, centre.y));

    // 9. Settings: the last data record holding "junctionSettings".
    std::optional<JunctionSettings> settings;
    std::vector<CurvePointData> data;
    roadMap.GetAttachedData(junction, data);
    for (const auto& record : data)
    {
        auto it = record.data.find("junctionSettings");
        if (it == record.data.end())
            continue;
        // The last record wins even if its value has another type or is an empty list; the
        // defaults then apply rather than an earlier record's settings.
        settings.reset();
        // The pointer form of any_cast yields null on a type mismatch instead of throwing, which
        // allows trying a list first and a single value second.
        if (auto* list = std::any_cast<std::vector<JunctionSettings>>(&it->second); list && !list->empty())
            settings = list->front();
        else if (auto* one = std::any_cast<JunctionSettings>(&it->second))
            settings = *one;
    }
    const float junctionLength = settings ? settings->size : m_TileJunctionLength;

    // 10. Each leg's share of its road, and its connector.
    Bezier::CheckDelegate ground = [](Vec3 a, Vec3 b)
    {
        // Height is ignored because the point searched for is given the centre's height, and a
        // sloping road would otherwise shift the nearest match.
        float dx = a.x - b.x, dz = a.z - b.z;
        return dx * dx + dz * dz;
    };
    for (int j = 0; j < n; ++j)
    {
        const int yi = BiggestIndex(j, crossings, directions);
        // A leg without crossings gets no road offset, no connector and no in or out point.
        if (yi < 0)
            continue;
        const PointId e = legs[static_cast<size_t>(j)];
        const std::vector<Vec3>& r = road(e.curve);
        const CurvePoint2D cp = *crossings[static_cast<size_t>(yi)].GetCurvePointForPath(j);
        int s = 0;
        float t = 0, d = 0;
        Vec3 onRoad;
        // cp's segment and t refer to the short leg profile, not to the road, so its position is
        // looked up again on the full road to get a usable s and t.
        Bezier::FindClosestPoint(r, Vec3{cp.p.x, centre.y, cp.p.y}, s, t, d, onRoad, ground, m_Tolerance);
        // The weight shifts length between road starts and road ends: size 10 with weight 0.2
        // gives 12 at a road's first point and 8 at its last.
        const float weight = settings ? (e.point == 0 ? 1 + settings->weight : 1 - settings->weight) : 1.0f;
        const float legLength = junctionLength * weight;
        const auto& cj = corners[static_cast<size_t>(j)];
        std::optional<std::vector<Vec3>> connector;
        if (directions[static_cast<size_t>(j)] > 0)
        {
            std::vector<Vec3> head = Bezier::SubCurve(r, 0, 0.0f, s, t);
            const float h = Bezier::GetLength(head, m_ToleranceLength);
            // h is the length already inside the polygon, and the junction never takes less than
            // that. With legLength 10, h 4 and spacing 1, the offset is 10 and the connector
            // covers 4 to 9, leaving the spacing free before the road resumes. With h 12 the
            // offset is 12 and there is no connector.
            roadOffsets.emplace_back(e, std::max(legLength, h));
            const float rest = legLength - h - m_TileSpacing;
            if (rest > 0)
            {
                int s2 = 0;
                float t2 = 0;
                Bezier::Travel(r, s, t, rest, s2, t2, m_Tolerance);
                std::vector<Vec3> c = Bezier::SubCurve(r, s, t, s2, t2);
                if (c.size() >= 4)
                {
                    // Levelling the first two control points makes the connector leave the polygon
                    // flat before it follows the road's slope.
                    c[0].y = c[1].y = centre.y;
                    connector = std::move(c);
                }
            }
            mesh.outPoints.push_back(connector ? connector->back() : head.back());
            if (connector && cj.size() >= 2)
            {
                // v is the index the connector's first vertex is about to get, so it must be read
                // before AddCurve appends. The two triangles fill the gap between the leg's
                // corners and that first pair of vertices.
                const int32_t v = static_cast<int32_t>(mesh.points.size());
                mesh.indices.insert(mesh.indices.end(), {cj[0], v + 1, cj[1], cj[0], v, v + 1});
                AddCurve(*connector, mesh.points, mesh.indices, m_ToleranceFlatten);
            }
            else if (connector)
                AddCurve(*connector, mesh.points, mesh.indices, m_ToleranceFlatten);
        }
        else
        {
            std::vector<Vec3> tail = Bezier::SubCurve(r, s, t, static_cast<int>(r.size()) - 4, 1.0f);
            const float h = Bezier::GetLength(tail, m_ToleranceLength);
            roadOffsets.emplace_back(e, std::max(legLength, h));
            const float rest = legLength - h - m_TileSpacing;
            if (rest > 0)
            {
                // The connector of an incoming leg lies before the crossing, so it is cut by
                // distances from the road's start: with the crossing at 96 and rest 5 it spans 91
                // to 96. A road with less than rest before the crossing gets none.
                const float upTo = Bezier::GetLength(Bezier::SubCurve(r, 0, 0.0f, s, t), m_ToleranceLength);
                if (upTo - rest >= 0)
                {
                    auto c = Bezier::SubCurve(r, upTo - rest, upTo, m_Tolerance);
                    if (c && c->size() >= 4)
                    {
                        (*c)[c->size() - 1].y = (*c)[c->size() - 2].y = centre.y;
                        connector = std::move(*c);
                    }
                }
            }
            mesh.inPoints.push_back(connector ? connector->front() : tail.front());
            if (connector)
            {
                AddCurve(*connector, mesh.points, mesh.indices, m_ToleranceFlatten);
                if (cj.size() >= 2)
                {
                    // Here the connector's far end touches the polygon, so v is read after
                    // AddCurve and the seam uses the last two vertices, v - 2 and v - 1.
                    const int32_t v = static_cast<int32_t>(mesh.points.size());
                    mesh.indices.insert(mesh.indices.end(), {cj[0], v - 2, cj[1], cj[0], v - 1, v - 2});
                }
            }
        }
    }

    // 11. The junction's mesh.
    mesh.roadTileIndex = points[0];
    mesh.center = {centre};
    mesh.originalCenter = centre;
    // m_Mesh receives the junction only once it is complete, whereas roadOffsets has been filled
    // leg by leg.
    m_Mesh.junctions.push_back(std::move(mesh));
}

} // namespace Zel::Path
