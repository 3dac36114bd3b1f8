// bench-effect: creating Korvane's shipped effect (three techniques, one
// with a geometry shader): parse, HLSL to SPIR-V, the device's shader
// objects and their programs linked, against the driver's own share,
// compiling and linking the same generated GLSL directly. ratio = creation / driver share in wall time, cpu_ratio the
// same in CPU time of all the process's threads and of its children (the
// HLSL compiler runs in a child process), both timed in each iteration of
// one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>

#include "platform/d3d10/GLDevice.h"
#include "platform/d3d10/GLInterop.h"
#include "platform/d3dx10/D3DX10Effect.h"
#include "platform/d3dx10/EffectCompiler.h"
#include "tests/support/GLTestContext.h"

namespace {

using CClock = std::chrono::steady_clock;

double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec * 1e-3; }

// CPU time of the process's children: those that have ended and been
// waited for, and those still running (the effect compiler keeps one).
double ChildrenCpuMs() {
    rusage children;
    getrusage(RUSAGE_CHILDREN, &children);
    double ms    = Ms(children.ru_utime) + Ms(children.ru_stime);
    DIR*   tasks = opendir("/proc/self/task");
    for (dirent* task = tasks ? readdir(tasks) : nullptr; task; task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        std::ifstream list(std::string("/proc/self/task/") + task->d_name + "/children");
        for (pid_t child = 0; list >> child;) {
            clockid_t clock;
            timespec  t;
            if (clock_getcpuclockid(child, &clock) == 0 && clock_gettime(clock, &t) == 0) {
                ms += t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
            }
        }
    }
    if (tasks) closedir(tasks);
    return ms;
}

// The process's CPU time so far, its threads' and its ended children's.
double ProcessCpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6 + ChildrenCpuMs();
}

// The GLSL of every distinct program the effect links, as the device makes
// it of the effect's compiled shaders.
std::vector<std::vector<std::pair<GLenum, std::string>>> GeneratedPrograms(const std::string& path) {
    std::ifstream     file(path);
    std::stringstream text;
    text << file.rdbuf();
    CEffectCompiler                                          compiler(path);
    std::string                                              preprocessed, errors;
    SFxEffectSource                                          source;
    std::vector<std::vector<std::pair<GLenum, std::string>>> programs;
    if (!compiler.Preprocess(text.str(), nullptr, &preprocessed, &errors) ||
        !ParseEffectSource(preprocessed, path, true, &source, &errors)) {
        return programs;
    }
    const GLenum                              kTypes[] = {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER};
    std::set<std::vector<const SShaderBlob*>> seen;
    for (const SFxTechnique& t : source.m_Techniques) {
        for (const SFxPass& p : t.m_Passes) {
            std::vector<const SShaderBlob*>   stages;
            std::vector<std::vector<uint8_t>> bytes;
            std::vector<const char*>          previous;
            std::vector<GLenum>               types;
            for (int s = 0; s < 3; ++s) {
                if (p.m_Shaders[s].m_Null) continue;
                const SShaderBlob* blob =
                    compiler.Compile(source.m_Hlsl, CompiledStage(p.m_Shaders[s], s), p.m_Shaders[s], &errors);
                if (!blob) return {};
                previous.push_back(s == 2 && !types.empty() && types.back() == GL_GEOMETRY_SHADER ? "gs" : "vs");
                stages.push_back(blob);
                bytes.push_back(EncodeShaderBlob(*blob));
                types.push_back(kTypes[s]);
            }
            std::vector<std::pair<GLenum, std::string>> program;
            for (size_t i = 0; i < stages.size(); ++i) {
                const bool  last = i + 1 == stages.size();
                std::string glsl =
                    GLSourceOfShaderBlob(bytes[i].data(), bytes[i].size(), previous[i],
                                         last ? nullptr : bytes[i + 1].data(), last ? 0 : bytes[i + 1].size(), &errors);
                if (glsl.empty()) return {};
                program.emplace_back(types[i], glsl);
            }
            if (seen.insert(stages).second) programs.push_back(program);
        }
    }
    return programs;
}

// Compiles and links each program; the link status query waits for the driver.
bool CompileAndLink(const std::vector<std::vector<std::pair<GLenum, std::string>>>& programs) {
    bool ok = true;
    for (const auto& program : programs) {
        GLuint              p = glCreateProgram();
        std::vector<GLuint> shaders;
        for (const auto& stage : program) {
            GLuint      s    = glCreateShader(stage.first);
            const char* text = stage.second.c_str();
            glShaderSource(s, 1, &text, nullptr);
            glCompileShader(s);
            glAttachShader(p, s);
            shaders.push_back(s);
        }
        glLinkProgram(p);
        GLint linked = GL_FALSE;
        glGetProgramiv(p, GL_LINK_STATUS, &linked);
        ok &= linked == GL_TRUE;
        for (GLuint s : shaders) glDeleteShader(s);
        glDeleteProgram(p);
    }
    return ok;
}

void BM_EffectCreation(benchmark::State& state) {
    CGLTestContext& context = CGLTestContext::Get();
    if (!context.Ok()) {
        state.SkipWithError("no OpenGL 3.3 core context with a device");
        return;
    }
    context.Reset();
    ID3D10Device*      device = context.Device();
    const std::string  path   = EFFECT_FILE;
    const std::wstring wide(path.begin(), path.end());
    const auto         programs = GeneratedPrograms(path);
    if (programs.empty() || !CompileAndLink(programs)) {
        state.SkipWithError("the effect does not compile");
        return;
    }
    double ours = 0, driver = 0, oursCpu = 0, driverCpu = 0, childCpu = 0;
    for (auto _ : state) {
        double             childStart = ChildrenCpuMs();
        double             cpuStart   = ProcessCpuMs();
        CClock::time_point start      = CClock::now();
        ID3D10Effect*      effect     = nullptr;
        HRESULT            hr =
            D3DX10CreateEffectFromFileW(wide.c_str(), nullptr, nullptr, "fx_4_0", D3D10_SHADER_ENABLE_STRICTNESS, 0,
                                        device, nullptr, nullptr, &effect, nullptr, nullptr);
        CClock::time_point created    = CClock::now();
        double             cpuCreated = ProcessCpuMs();
        childCpu += ChildrenCpuMs() - childStart;
        if (FAILED(hr)) {
            state.SkipWithError("effect creation failed");
            break;
        }
        effect->Release();
        double             cpuReleased = ProcessCpuMs();
        CClock::time_point released    = CClock::now();
        bool               linked      = CompileAndLink(programs);
        CClock::time_point compiled    = CClock::now();
        double             cpuCompiled = ProcessCpuMs();
        oursCpu += cpuCreated - cpuStart;
        driverCpu += cpuCompiled - cpuReleased;
        benchmark::DoNotOptimize(linked);
        ours += std::chrono::duration<double, std::milli>(created - start).count();
        driver += std::chrono::duration<double, std::milli>(compiled - released).count();
    }
    double n                        = static_cast<double>(state.iterations());
    state.counters["ours_ms"]       = ours / n;
    state.counters["driver_ms"]     = driver / n;
    state.counters["ratio"]         = driver > 0 ? ours / driver : 0;
    state.counters["ours_cpu_ms"]   = oursCpu / n;
    state.counters["driver_cpu_ms"] = driverCpu / n;
    state.counters["child_cpu_ms"]  = childCpu / n;  // part of ours_cpu_ms
    state.counters["cpu_ratio"]     = driverCpu > 0 ? oursCpu / driverCpu : 0;
    state.counters["programs"]      = static_cast<double>(programs.size());
}
BENCHMARK(BM_EffectCreation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // Every compile is a real one: no shader cache on either side.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
