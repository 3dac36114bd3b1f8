// One cloth pair (spring pass + step) of the real cloth against the
// straightforward peer, with identical numbers checked first. Counter
// `ratio` = real time over peer time; `allocations` per real pair.
#include "bench/brelmont/cloth/AllocationCount.h"
#include "bench/brelmont/cloth/StraightCloth.h"
#include "brelmont/cloth/Cloth.h"
#include "brelmont/cloth/ClothDriving.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
const float kWinds[] = {kBaseWind, kBlowWind, kStillWind};

void StartCloth() {
    static bool started = false;
    if (started) return;
    g_Cloth->Initialize();
    g_Cloth->ComputeSpringForces();
    started = true;
}

// Both from the start state through every wind; false on the first difference.
bool SameNumbers(CStraightCloth* peer) {
    peer->CopyFrom(g_ClothParticles);
    for (int i = 0; i < 600; ++i) {
        StepCloth(kWinds[i % 3]);
        peer->StepWith(kWinds[i % 3]);
        if (!peer->SameAs(g_ClothParticles)) return false;
    }
    return true;
}

void BM_ClothPair(benchmark::State& state) {
    StartCloth();
    const long allocationsBefore = g_Allocations;
    for (auto _ : state) {
        StepCloth(kBaseWind);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] =
        static_cast<double>(g_Allocations - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClothPair);

void BM_StraightClothPair(benchmark::State& state) {
    StartCloth();
    static CStraightCloth peer;
    peer.CopyFrom(g_ClothParticles);
    for (auto _ : state) {
        peer.StepWith(kBaseWind);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StraightClothPair);

// Both in the same run, interleaved in blocks so drift in the machine's speed
// touches both alike.
void BM_ClothPairRatio(benchmark::State& state) {
    StartCloth();
    static CStraightCloth peer;
    if (!SameNumbers(&peer)) {
        state.SkipWithError("the real cloth and the peer disagree");
        return;
    }
    const int kBlock = 32;
    using Clock      = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    long            allocations = 0;
    for (auto _ : state) {
        const long before = g_Allocations;
        const auto t0     = Clock::now();
        for (int i = 0; i < kBlock; ++i) StepCloth(kBaseWind);
        const auto t1 = Clock::now();
        allocations += g_Allocations - before;
        for (int i = 0; i < kBlock; ++i) peer.StepWith(kBaseWind);
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
        benchmark::ClobberMemory();
    }
    if (allocations != 0) state.SkipWithError("the real cloth allocated during a pair");
    state.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(theirs.count());
    state.counters["ours_us"] =
        std::chrono::duration<double, std::micro>(ours).count() / (static_cast<double>(state.iterations()) * kBlock);
    state.counters["peer_us"] =
        std::chrono::duration<double, std::micro>(theirs).count() / (static_cast<double>(state.iterations()) * kBlock);
    if (!peer.SameAs(g_ClothParticles)) state.SkipWithError("the real cloth and the peer drifted apart");
}
BENCHMARK(BM_ClothPairRatio);
}  // namespace

BENCHMARK_MAIN();
