// bench-brelmont-frame: one Brelmont frame at 1024 x 768 (HUD, camera, light,
// the fourteen pieces of the hall and the cloth, from the start view), drawn
// live in immediate mode as the display callback draws it, against the same
// frame's drawing compiled once into a display list and replayed. Each frame
// ends with glFinish, so the driver's rasterization is inside the time; the
// swap is left out on both sides. Counter `ratio` = live time over replay
// time, measured interleaved in one run.
//
// bench-brelmont-frame --profile-frames N draws N live frames after a
// warm-up inside ProfiledFrames and exits: the hook for callgrind-share.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelmont/EventPump.h"
#include "brelmont/Shell.h"

namespace {

const int kWidth = 1024, kHeight = 768;
GLuint    g_FrameList = 0;

void NoDisplay() {}

bool OpenWindow() {
    StartBrelmontWindow("bench-brelmont-frame", kWidth, kHeight);
    glutDisplayFunc(NoDisplay);  // the benchmark draws the frames itself
    if (!WaitForReshape(kWidth, kHeight, 10000)) return false;
    // Warm-up: the driver builds its shader variants for every state the frame uses.
    for (int i = 0; i < 5; ++i) {
        DrawFrame();
        glFinish();
    }
    g_FrameList = glGenLists(1);
    glNewList(g_FrameList, GL_COMPILE);
    DrawFrame();
    glEndList();
    glCallList(g_FrameList);
    glFinish();
    return glGetError() == GL_NO_ERROR;
}

void LiveFrame() {
    DrawFrame();
    glFinish();
}

void ReplayedFrame() {
    glCallList(g_FrameList);
    glFinish();
}

double Seconds(void (*frame)()) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LiveFrame(benchmark::State& state) {
    for (auto _ : state) LiveFrame();
}

void BM_DisplayListFrame(benchmark::State& state) {
    for (auto _ : state) ReplayedFrame();
}

// Both in the same iterations, alternating, so drift hits both alike.
void BM_LiveOverDisplayList(benchmark::State& state) {
    double live = 0, replayed = 0;
    for (auto _ : state) {
        live += Seconds(LiveFrame);
        replayed += Seconds(ReplayedFrame);
    }
    const double n            = static_cast<double>(state.iterations());
    state.counters["live_ms"] = live / n * 1e3;
    state.counters["list_ms"] = replayed / n * 1e3;
    state.counters["ratio"]   = live / replayed;
}

BENCHMARK(BM_LiveFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayListFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveOverDisplayList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// Kept out of line: callgrind collects exactly what runs inside it.
extern "C" __attribute__((noinline)) void ProfiledFrames(int frames) {
    for (int i = 0; i < frames; ++i) LiveFrame();
}

int main(int argc, char** argv) {
    int profileFrames = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--profile-frames") == 0) profileFrames = std::atoi(argv[i + 1]);

    if (!OpenWindow()) {
        std::fprintf(stderr, "bench-brelmont-frame: no 1024x768 window or a GL error while setting up\n");
        return 1;
    }
    if (profileFrames > 0) {
        ProfiledFrames(profileFrames);
        return glGetError() == GL_NO_ERROR ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
