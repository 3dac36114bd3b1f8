// bench-korvane-frame: the frame Korvane draws (ambient pass, shadow volume,
// lit pass, GUI) against the lit pass alone, timed in the same window with
// the GPU work finished each time; ratio = frame / lit pass in wall time,
// cpu_ratio the same in CPU time of all the renderer's threads, which other
// load on the machine disturbs less. And the time from starting the program
// to its first frame, process exit included.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "korvane/Korvane.h"
#include "platform/win/CommandLine.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double ProcessCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void LitPassAlone(ID3D10Device* pd3dDevice) {
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    pd3dDevice->ClearRenderTargetView(DXUTGetD3D10RenderTargetView(), black);
    pd3dDevice->ClearDepthStencilView(DXUTGetD3D10DepthStencilView(), D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 1.0f,
                                      0);
    pd3dDevice->IASetInputLayout(g_pInputLayout);
    DrawScene(pd3dDevice, g_pTechniqueLit, false);
}

void BM_FrameAgainstLitPass(benchmark::State& state) {
    ID3D10Device* pd3dDevice = DXUTGetD3D10Device();
    if (!pd3dDevice || !g_pEffect10) {
        state.SkipWithError("no device or no effect (run in the media folder)");
        return;
    }
    // The frame leaves every effect variable set for the lit pass alone.
    OnFrameRender(pd3dDevice, 0.0, 0.0f, nullptr);
    glFinish();
    double frame = 0.0, lit = 0.0, frameCpu = 0.0, litCpu = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        double cpu = ProcessCpuSeconds();
        OnFrameRender(pd3dDevice, 0.0, 0.0f, nullptr);
        glFinish();
        const double f = Seconds(start);
        frameCpu += ProcessCpuSeconds() - cpu;
        start = Clock::now();
        cpu = ProcessCpuSeconds();
        LitPassAlone(pd3dDevice);
        glFinish();
        lit += Seconds(start);
        litCpu += ProcessCpuSeconds() - cpu;
        frame += f;
        state.SetIterationTime(f);
    }
    state.counters["frame_ms"] = 1000.0 * frame / state.iterations();
    state.counters["lit_pass_ms"] = 1000.0 * lit / state.iterations();
    state.counters["ratio"] = frame / lit;
    state.counters["cpu_ratio"] = frameCpu / litCpu;
}
BENCHMARK(BM_FrameAgainstLitPass)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The program from exec to its first presented frame and exit.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(KORVANE_MEDIA_DIR) != 0) _exit(127);
            execl(KORVANE_PROGRAM, KORVANE_PROGRAM, "-quitafterframe:1", "-noerrormsgboxes", (char*)nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        state.SetIterationTime(Seconds(start));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the program failed");
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The program's own start, without its main loop: the window and device
    // stay up for the frame benchmark.
    SetCommandLineW(L"-noerrormsgboxes");
    RegisterHandlers();
    InitInterface();
    DXUTInit(true, true, nullptr, false);
    DXUTCreateWindow(L"An Interactive Environment");
    DXUTCreateDevice(true, 1024, 768);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DXUTShutdown();
    return 0;
}
