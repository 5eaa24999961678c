// The curve maths on long curves: arc length, the pruned closest-point
// search against the full one, walking a curve in equal arcs, crossings of
// two long curves, offsets; and one physics step of a rope.

#include "Fixtures.h"
#include "paths/Bezier.h"
#include "paths/ZelPath.h"
#include "paths/ZelRope.h"
#include "paths/ZelTiledPath.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using Platform::Vec3;
using Zel::Path::Curves::Bezier;

namespace
{
void BM_GetLengthSerpentine1000(benchmark::State& state)
{
    auto p = PathsBench::Serpentine(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Bezier::GetLength(p));
}
BENCHMARK(BM_GetLengthSerpentine1000)->Unit(benchmark::kMillisecond);

std::vector<Vec3> Queries(int n)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(-5, 260);
    std::vector<Vec3> q;
    for (int i = 0; i < n; ++i)
        q.push_back({u(rng), 0, u(rng)});
    return q;
}

void BM_FindClosestPointCache500(benchmark::State& state)
{
    auto p = PathsBench::Serpentine(500);
    auto cache = Bezier::GenerateCache(p);
    auto queries = Queries(64);
    size_t i = 0;
    for (auto _ : state)
    {
        int seg;
        float t, d;
        Vec3 point;
        Bezier::FindClosestPointCache(p, cache, queries[i++ % queries.size()], seg, t, d, point, 1e-4f);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_FindClosestPointCache500)->Unit(benchmark::kMicrosecond);

void BM_FindClosestPoint500(benchmark::State& state)
{
    auto p = PathsBench::Serpentine(500);
    auto queries = Queries(64);
    size_t i = 0;
    for (auto _ : state)
    {
        int seg;
        float t, d;
        Vec3 point;
        Bezier::FindClosestPoint(p, queries[i++ % queries.size()], seg, t, d, point, 1e-4f);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_FindClosestPoint500)->Unit(benchmark::kMicrosecond);

void BM_TravelSerpentineIn100Arcs(benchmark::State& state)
{
    auto p = PathsBench::Serpentine(1000);
    float step = Bezier::GetLength(p) / 100;
    for (auto _ : state)
    {
        int seg = 0;
        float t = 0;
        for (int k = 0; k < 100; ++k)
        {
            int s;
            float e;
            Bezier::Travel(p, seg, t, step, s, e);
            seg = s;
            t = e;
        }
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_TravelSerpentineIn100Arcs)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// y = f(x) on [0, 100], one segment per unit with tangent handles.
std::vector<Platform::Vec2> Graph(float (*f)(float), float (*df)(float))
{
    using Platform::Vec2;
    std::vector<Vec2> p = {{0, f(0)}};
    for (int k = 0; k < 100; ++k)
    {
        float x0 = static_cast<float>(k), x1 = x0 + 1;
        p.push_back(Vec2{x0, f(x0)} + Vec2{1, df(x0)} * (1.0f / 3));
        p.push_back(Vec2{x1, f(x1)} - Vec2{1, df(x1)} * (1.0f / 3));
        p.push_back({x1, f(x1)});
    }
    return p;
}

void BM_CurveCurveIntersectionSines(benchmark::State& state)
{
    auto a = Graph([](float x) { return std::sin(x); }, [](float x) { return std::cos(x); });
    auto b = Graph([](float x) { return 0.1f - std::sin(x); }, [](float x) { return -std::cos(x); });
    size_t found = 0;
    for (auto _ : state)
    {
        auto hits = Bezier::CurveCurveIntersection(a, b, 1e-4f);
        found = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["points"] = static_cast<double>(found);
}
BENCHMARK(BM_CurveCurveIntersectionSines)->Unit(benchmark::kMillisecond);

void BM_OffsetCurve2DSerpentine1000(benchmark::State& state)
{
    auto p = Bezier::Project(PathsBench::Serpentine(1000));
    for (auto _ : state)
    {
        auto out = Bezier::OffsetCurve(p, 0.25f);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_OffsetCurve2DSerpentine1000)->Unit(benchmark::kMillisecond);

void BM_RopePhysicsStep50(benchmark::State& state)
{
    Platform::Engine engine;
    auto* g = Platform::GameObject::Create("Rope");
    auto* rope = g->AddComponent<Zel::Path::ZelRope>();
    for (int k = 0; k < 50; ++k)
        rope->m_Points.push_back({static_cast<float>(k), 0, 0});
    for (auto _ : state)
        rope->FixedUpdate();
    benchmark::DoNotOptimize(rope->m_Masses.back().p);
}
BENCHMARK(BM_RopePhysicsStep50)->Unit(benchmark::kMicrosecond);
} // namespace

namespace
{
// 40 curves of 10 points; curves 1..30 start pinned halfway along a segment
// of the previous curve.
struct Network
{
    Platform::Engine engine;
    Zel::Path::ZelPath* path;
    Network()
    {
        auto* g = Platform::GameObject::Create("Network");
        path = g->AddComponent<Zel::Path::ZelPath>();
        for (int c = 0; c < 40; ++c)
        {
            Zel::Path::BezierCurve curve(c);
            for (int k = 0; k < 10; ++k)
            {
                curve.m_Position.push_back({10.0f * k, 0, 10.0f * c + (k % 2)});
                curve.m_Rotation.push_back(Platform::Quaternion::identity());
                curve.m_Handle.push_back(k > 0 ? Vec3{-3, 0, 1} : Vec3{});
                curve.m_Handle.push_back(k < 9 ? Vec3{3, 0, -1} : Vec3{});
            }
            path->curves.push_back(curve);
        }
        for (int c = 1; c <= 30; ++c)
            path->joints.push_back({c, 0, c - 1, c % 9, 0.5f});
    }
};

void BM_NetworkGetCurves(benchmark::State& state)
{
    Network n;
    std::vector<std::vector<Vec3>> out;
    for (auto _ : state)
    {
        n.path->GetCurves(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_NetworkGetCurves)->Unit(benchmark::kMicrosecond);

void BM_NetworkClosestToScreenPoint(benchmark::State& state)
{
    Network n;
    Bezier::WorldToScreen ortho = [](Vec3 w) { return Vec3{w.x * 5, w.z * 5, 10}; };
    Zel::Path::ClosestPoint cp;
    for (auto _ : state)
    {
        n.path->FindClosestPointToScreenPoint({230, 1000}, ortho, cp);
        benchmark::DoNotOptimize(cp.distance);
    }
}
BENCHMARK(BM_NetworkClosestToScreenPoint)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
void BM_GridBuildRoadMap(benchmark::State& state)
{
    Platform::Engine engine;
    auto* path = Platform::GameObject::Create("Grid")->AddComponent<Zel::Path::ZelPath>();
    PathsBench::FillGrid(*path);
    size_t roads = 0, junctions = 0;
    for (auto _ : state)
    {
        const auto& map = path->BuildRoadMap();
        roads = map.curves.size();
        junctions = map.junctions.size();
    }
    state.counters["roads"] = static_cast<double>(roads);
    state.counters["junctions"] = static_cast<double>(junctions);
}
BENCHMARK(BM_GridBuildRoadMap)->Unit(benchmark::kMicrosecond);
} // namespace

namespace
{
void GridJunctionMesh(benchmark::State& state, float tolerance)
{
    Platform::Engine engine;
    auto* path = Platform::GameObject::Create("Grid")->AddComponent<Zel::Path::ZelTiledPath>();
    PathsBench::FillGrid(*path);
    path->m_Tolerance = tolerance;
    size_t junctions = 0;
    for (auto _ : state)
    {
        path->CreateJunctionMesh(true);
        junctions = path->m_Mesh.junctions.size();
    }
    state.counters["junctions"] = static_cast<double>(junctions);
}
void BM_GridCreateJunctionMesh(benchmark::State& state)
{
    GridJunctionMesh(state, Zel::Path::ZelTiledPath::kDefaultTolerance);
}
void BM_GridCreateJunctionMeshFine(benchmark::State& state)
{
    GridJunctionMesh(state, 1e-4f);
}
BENCHMARK(BM_GridCreateJunctionMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridCreateJunctionMeshFine)->Unit(benchmark::kMillisecond);
} // namespace
