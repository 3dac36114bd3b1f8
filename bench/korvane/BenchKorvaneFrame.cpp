// bench-korvane-frame: Korvane's frame as the program's loop runs it
// (messages, frame move, render with the GUI, present), against the lit pass
// alone presented the same way and against the ambient pass (the frame's
// depth pre-pass) plus the lit pass presented the same way, in the same
// window with the GPU work finished each time. ratio = frame / lit pass,
// prepass_ratio = frame / (pre-pass + lit pass), in wall time; cpu_ratio the
// first in CPU time of all the renderer's threads. present_share: the part
// of the presented frame not spent in the frame without present. Then the
// program's own loop per frame (two runs of different lengths, one minus the
// other), and the time from starting the program to its first frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "korvane/Korvane.h"
#include "platform/d3d10/GLDevice.h"
#include "platform/win/CommandLine.h"
#include "tests/support/ChildProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double ProcessCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void ClearBackBuffer(ID3D10Device* pd3dDevice) {
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    pd3dDevice->ClearRenderTargetView(DXUTGetD3D10RenderTargetView(), black);
    pd3dDevice->ClearDepthStencilView(DXUTGetD3D10DepthStencilView(), D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL, 1.0f, 0);
    pd3dDevice->IASetInputLayout(g_pInputLayout);
}

// As the framework's loop presents.
void Present() {
    int         width = 0, height = 0;
    GLFWwindow* window = reinterpret_cast<GLFWwindow*>(DXUTGetHWND());
    glfwGetFramebufferSize(window, &width, &height);
    D3D10PresentSwapChain(DXUTGetD3D10Device(), DXUTGetDXGISwapChain(), width, height);
    glfwSwapBuffers(window);
}

struct STimed {
    double wall = 0.0, cpu = 0.0;
};

template <class F>
void Time(STimed* total, F&& work) {
    Clock::time_point start = Clock::now();
    double            cpu   = ProcessCpuSeconds();
    work();
    glFinish();
    total->wall += Seconds(start);
    total->cpu += ProcessCpuSeconds() - cpu;
}

void BM_PresentedFrameAgainstLitPass(benchmark::State& state) {
    ID3D10Device* pd3dDevice = DXUTGetD3D10Device();
    if (!pd3dDevice || !g_pEffect10) {
        state.SkipWithError("no device or no effect (run in the media folder)");
        return;
    }
    // The frame leaves every effect variable set for the passes alone.
    OnFrameRender(pd3dDevice, 0.0, 0.0f, nullptr);
    glFinish();
    STimed frame, unpresented, lit, prepassLit;
    for (auto _ : state) {
        STimed before = frame;
        Time(&frame, [] {
            glfwPollEvents();
            DXUTRender3DEnvironment();
        });
        state.SetIterationTime(frame.wall - before.wall);
        Time(&unpresented, [pd3dDevice] { OnFrameRender(pd3dDevice, DXUTGetTime(), 0.0f, nullptr); });
        Time(&lit, [pd3dDevice] {
            ClearBackBuffer(pd3dDevice);
            DrawScene(pd3dDevice, g_pTechniqueLit, false);
            Present();
        });
        Time(&prepassLit, [pd3dDevice] {
            ClearBackBuffer(pd3dDevice);
            DrawScene(pd3dDevice, g_pTechniqueAmbient, false);
            DrawScene(pd3dDevice, g_pTechniqueLit, false);
            Present();
        });
    }
    double n                         = static_cast<double>(state.iterations());
    state.counters["frame_ms"]       = 1000.0 * frame.wall / n;
    state.counters["unpresented_ms"] = 1000.0 * unpresented.wall / n;
    state.counters["lit_pass_ms"]    = 1000.0 * lit.wall / n;
    state.counters["prepass_lit_ms"] = 1000.0 * prepassLit.wall / n;
    state.counters["ratio"]          = frame.wall / lit.wall;
    state.counters["prepass_ratio"]  = frame.wall / prepassLit.wall;
    state.counters["cpu_ratio"]      = frame.cpu / lit.cpu;
    state.counters["present_share"]  = 1.0 - unpresented.wall / frame.wall;
}
BENCHMARK(BM_PresentedFrameAgainstLitPass)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The program in the media folder, as its user starts it.
SChildResult RunKorvane(const std::vector<std::string>& arguments) {
    return CChildProcess(KORVANE_PROGRAM, arguments).WorkingFolder(KORVANE_MEDIA_DIR).Run();
}

double RunProgram(const char* frames) {
    Clock::time_point  start = Clock::now();
    const SChildResult run =
        RunKorvane({std::string("-quitafterframe:") + frames, "-noerrormsgboxes", "-width:1024", "-height:768"});
    return run.Exited(0) ? Seconds(start) : -1.0;
}

// The program's own main loop per frame: start-up and exit cancel out.
void BM_ProgramLoopPerFrame(benchmark::State& state) {
    for (auto _ : state) {
        double shortRun = RunProgram("20"), longRun = RunProgram("220");
        if (shortRun < 0 || longRun < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime((longRun - shortRun) / 200.0);
    }
}
BENCHMARK(BM_ProgramLoopPerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The program from exec to its first presented frame and exit.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Clock::time_point  start = Clock::now();
        const SChildResult run   = RunKorvane({"-quitafterframe:1", "-noerrormsgboxes"});
        state.SetIterationTime(Seconds(start));
        if (!run.Exited(0)) state.SkipWithError("the program failed");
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
