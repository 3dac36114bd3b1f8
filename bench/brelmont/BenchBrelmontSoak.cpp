// bench-brelmont-soak: 20,000 frames of Brelmont's real callbacks (Idle, then
// Display) in a 160 x 120 window, after a warm-up of 1,000. Every frame
// makes and deletes 40 pillar quadrics; resident memory is sampled every
// 1,000 frames and must not grow past kAllowedGrowthKiB above its level after
// the warm-up, and no frame may leave a GL error. Counters: the resident
// size after warm-up, the largest growth seen, the GL errors, and `ratio` =
// that growth over the allowance (below 1 passes).
//
// The hall stays in the start state (mode 0): with the menu modes cycling,
// llvmpipe's cache of compiled shader variants fills and empties by tens of
// MiB, which would hide a leak rather than show one.
#include <benchmark/benchmark.h>

#include <GL/freeglut.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "brelmont/EventPump.h"
#include "brelmont/Shell.h"

namespace {

const int  kWarmUpFrames     = 1000;
const int  kSoakFrames       = 20000;
const int  kSampleEvery      = 1000;
const long kAllowedGrowthKiB = 1024;  // one leaked quadric a frame would be ~1 MiB; 40 a frame ~40 MiB
const int  kWidth = 160, kHeight = 120;

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool OpenSmallWindow() {
    StartBrelmontWindow("bench-brelmont-soak", kWidth, kHeight);
    return WaitForReshape(kWidth, kHeight, 10000);
}

// Frames as the GLUT loop runs them; its events are drained now and then.
// Returns the GL errors seen.
int RunFrames(int frames) {
    int errors = 0;
    for (int frame = 0; frame < frames; ++frame) {
        Idle();
        Display();
        if (glGetError() != GL_NO_ERROR) ++errors;
        if (frame % 100 == 0) glutMainLoopEvent();
    }
    return errors;
}

void BM_Soak(benchmark::State& state) {
    static const bool s_bOpen = OpenSmallWindow();
    if (!s_bOpen) {
        state.SkipWithError("no 160x120 window");
        return;
    }
    for (auto _ : state) {
        int        errors = RunFrames(kWarmUpFrames);
        const long warm   = ResidentKiB();
        long       growth = 0;
        for (int done = 0; done < kSoakFrames; done += kSampleEvery) {
            errors += RunFrames(kSampleEvery);
            const long now = ResidentKiB();
            if (now - warm > growth) growth = now - warm;
            std::fprintf(stderr, "soak: %5d frames, %ld KiB resident\n", done + kSampleEvery, now);
        }
        state.counters["frames"]     = kSoakFrames;
        state.counters["warm_KiB"]   = static_cast<double>(warm);
        state.counters["growth_KiB"] = static_cast<double>(growth);
        state.counters["gl_errors"]  = errors;
        state.counters["ratio"]      = static_cast<double>(growth) / kAllowedGrowthKiB;
        if (errors > 0)
            state.SkipWithError(("GL errors in " + std::to_string(errors) + " frames").c_str());
        else if (growth > kAllowedGrowthKiB)
            state.SkipWithError(("resident memory grew by " + std::to_string(growth) + " KiB").c_str());
    }
}

BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
