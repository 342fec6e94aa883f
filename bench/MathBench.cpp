// Costs of the helpers that run per object per frame: label formatting, Euler reads, curve lookups,
// random draws.
#include <benchmark/benchmark.h>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Format.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"

using namespace engine;

static void FormatN0(benchmark::State& state) {
    // The value moves on with every iteration, so the formatter does not see one constant input;
    // DoNotOptimize keeps the unused result from being dropped.
    double v = 1234567.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format::Number(v, "n0"));
        v += 1.25;
    }
}
BENCHMARK(FormatN0);

static void FormatN2(benchmark::State& state) {
    double v = 98765.4321;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format::Number(v, "N2"));
        v += 0.37;
    }
}
BENCHMARK(FormatN2);

static void EulerAnglesOfQuat(benchmark::State& state) {
    const Quat q = QuatOps::Euler(31, 47, 12);
    for (auto _ : state) benchmark::DoNotOptimize(QuatOps::EulerAngles(q));
}
BENCHMARK(EulerAnglesOfQuat);

static void LookRotation(benchmark::State& state) {
    const Vec3 d(1, 2, 3);
    for (auto _ : state) benchmark::DoNotOptimize(QuatOps::LookRotation(d));
}
BENCHMARK(LookRotation);

static void CurveEvaluate(benchmark::State& state) {
    AnimationCurve curve;
    // Keys sit at times 0, 1, 2 and so on, with values that climb from 0 to 6 and start over.
    for (int i = 0; i < state.range(0); ++i) curve.AddKey(static_cast<float>(i), static_cast<float>(i % 7));
    float t = 0.0f;
    const float end = static_cast<float>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        // Steps through the curve and returns to 0 before reaching end. With 4 keys, t climbs to
        // about 3.7 and then restarts, so lookups past the last key at 3 are included.
        t = t + 0.37f < end ? t + 0.37f : 0.0f;
    }
}
BENCHMARK(CurveEvaluate)->Arg(4)->Arg(64);

static void RandomRange(benchmark::State& state) {
    // A fixed seed gives the same sequence of draws on each run.
    Random::Seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(Random::Range(-3.0f, 3.0f));
}
BENCHMARK(RandomRange);
