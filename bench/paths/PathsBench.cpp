// The curve maths on long curves: arc length, the pruned closest-point
// search against the full one, and walking a curve in equal arcs.

#include "Fixtures.h"
#include "paths/Bezier.h"

#include <benchmark/benchmark.h>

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
