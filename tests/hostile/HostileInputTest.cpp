// Hostile media and options, one table: each case copies the program out of
// the build tree (so its media search cannot reach the real files) beside a
// copy of the media, damages what the case names, and runs the program as a
// child under a memory limit and a time limit. A case names its exit code
// and a text its output must hold; Brelmont's cases also compare the frame
// with a reference run, where a damaged texture must draw as a white one.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const rlim_t kMemoryLimit      = rlim_t(3) << 30;  // memory of one child
const int    kTimeLimitSeconds = 90;

const char* const kTextures[] = {"floor.tga",   "pool.tga",      "pillars.tga",     "walls.tga",
                                 "windows.tga", "poolsteps.tga", "rails.tga",       "support.tga",
                                 "cloth2.tga",  "water.tga",     "default_pool.tga"};

using Bytes = std::vector<unsigned char>;

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) { WriteFile(path, Bytes(text.begin(), text.end())); }

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An 18-byte TGA header.
Bytes TgaHeader(int colorMapType, int imageType, int width, int height, int bits) {
    Bytes h(18, 0);
    h[1] = static_cast<unsigned char>(colorMapType);
    h[2] = static_cast<unsigned char>(imageType);
    if (colorMapType == 1) {
        h[5] = 0;  // 256 entries of 24 bits
        h[6] = 1;
        h[7] = 24;
    }
    h[12] = static_cast<unsigned char>(width);
    h[13] = static_cast<unsigned char>(width >> 8);
    h[14] = static_cast<unsigned char>(height);
    h[15] = static_cast<unsigned char>(height >> 8);
    h[16] = static_cast<unsigned char>(bits);
    return h;
}

// Rows of 12 bytes: GL's 4-byte row alignment reads nothing past them.
Bytes WhiteTga() {
    Bytes file = TgaHeader(0, 2, 4, 4, 24);
    file.resize(file.size() + 48, 255);
    return file;
}

// What a case does to its copied media folder before the run.
using Damage = std::function<void(const std::string& media)>;

Damage Remove(const std::string& name) {
    return [name](const std::string& media) { std::remove((media + "/" + name).c_str()); };
}

Damage Replace(const std::string& name, const Bytes& bytes) {
    return [name, bytes](const std::string& media) { WriteFile(media + "/" + name, bytes); };
}

Damage ReplaceText(const std::string& name, const std::string& text) {
    return [name, text](const std::string& media) { WriteText(media + "/" + name, text); };
}

Damage MakeDirectory(const std::string& name) {
    return [name](const std::string& media) {
        std::remove((media + "/" + name).c_str());
        mkdir((media + "/" + name).c_str(), 0755);
    };
}

Damage Truncate(const std::string& name, size_t keep) {
    return [name, keep](const std::string& media) {
        Bytes bytes = ReadFile(media + "/" + name);
        bytes.resize(std::min(keep, bytes.size()));
        WriteFile(media + "/" + name, bytes);
    };
}

struct SCase {
    std::string              m_Name;
    std::string              m_Program;  // path of the built program
    std::vector<std::string> m_Arguments;
    Damage                   m_Damage;
    int                      m_ExitCode;
    std::string              m_Message;  // text the output holds ("" for none)
    // Brelmont: the frame must equal the one drawn with these textures
    // replaced by white ones (empty: no comparison).
    std::vector<std::string> m_WhiteReference;
};

std::ostream& operator<<(std::ostream& out, const SCase& c) { return out << c.m_Name; }

const std::string kCaptureSize = "160x120";

SCase Capture(const std::string& name, Damage damage, std::vector<std::string> white,
              std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"--frames", "3", "--size", kCaptureSize};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back("frame.png");
    return {name, BRELMONT_CAPTURE, arguments, damage, 0, "", white};
}

std::vector<SCase> Cases() {
    std::vector<SCase> cases;
    // Every texture missing, one at a time: the pieces that bind it draw as
    // with a white texture, that is as with texturing off for them.
    for (const char* texture : kTextures) {
        std::string name = std::string("brelmont_missing_") + texture;
        name             = name.substr(0, name.size() - 4);
        cases.push_back(Capture(name, Remove(texture), {texture}));
    }
    // The floor in every way a file can be unusable.
    Bytes mapped = TgaHeader(1, 1, 4, 4, 8);
    mapped.resize(mapped.size() + 768 + 16, 7);
    Bytes rgb16 = TgaHeader(0, 2, 4, 4, 16);
    rgb16.resize(rgb16.size() + 32, 0x7F);
    Bytes huge = TgaHeader(0, 10, 32767, 1, 24);  // wider than any driver takes, RLE
    for (int run = 0; run < 32767 / 128 + 1; ++run) huge.insert(huge.end(), {0xFF, 40, 80, 120});
    // 16384 x 16384 x 32 bits, 10 MB of RLE: a gigabyte decoded, as much again
    // in the driver. Within the memory limit or not, the frame comes.
    Bytes square = TgaHeader(0, 10, 16384, 16384, 32);
    for (int run = 0; run < 16384 * 16384 / 128; ++run) square.insert(square.end(), {0xFF, 40, 80, 120, 255});
    cases.push_back(Capture("brelmont_floor_gigabyte", Replace("floor.tga", square), {}));
    cases.push_back(Capture("brelmont_floor_empty", Replace("floor.tga", {}), {"floor.tga"}));
    cases.push_back(Capture("brelmont_floor_truncated", Truncate("floor.tga", 1000), {"floor.tga"}));
    cases.push_back(Capture("brelmont_floor_header_only", Truncate("floor.tga", 18), {"floor.tga"}));
    cases.push_back(Capture("brelmont_floor_colour_mapped", Replace("floor.tga", mapped), {"floor.tga"}));
    cases.push_back(Capture("brelmont_floor_16_bit", Replace("floor.tga", rgb16), {"floor.tga"}));
    cases.push_back(Capture("brelmont_floor_huge", Replace("floor.tga", huge), {"floor.tga"}));
    cases.push_back(Capture("brelmont_floor_directory", MakeDirectory("floor.tga"), {"floor.tga"}));
    cases.push_back(
        Capture("brelmont_cloth_missing_textures_off", Remove("cloth2.tga"), {"cloth2.tga"}, {"--mode", "6"}));
    // Every texture missing at once.
    cases.push_back(Capture(
        "brelmont_all_missing",
        [](const std::string& media) {
            for (const char* texture : kTextures) Remove(texture)(media);
        },
        std::vector<std::string>(std::begin(kTextures), std::end(kTextures))));

    // Window sizes the display cannot draw, and those GLUT cannot show.
    cases.push_back({"capture_side_of_one",
                     BRELMONT_CAPTURE,
                     {"--size", "1x100", "frame.png"},
                     nullptr,
                     2,
                     "each side must be at least 2 pixels",
                     {}});
    cases.push_back({"capture_huge",
                     BRELMONT_CAPTURE,
                     {"--size", "100000x100000", "frame.png"},
                     nullptr,
                     2,
                     "this display draws windows of at most",
                     {}});

    // Korvane: back buffers no device can make fail as device creation does.
    const std::string failedDevice = "An Interactive Environment: Failed creating the Direct3D device.";
    cases.push_back({"korvane_width_int_max", KORVANE, {"-width:2147483647"}, nullptr, 6, failedDevice, {}});
    cases.push_back({"korvane_height_int_max", KORVANE, {"-height:2147483647"}, nullptr, 6, failedDevice, {}});
    cases.push_back({"korvane_65536_square", KORVANE, {"-width:65536", "-height:65536"}, nullptr, 6, failedDevice, {}});
    cases.push_back({"korvane_runs", KORVANE, {"-quitafterframe:3"}, nullptr, 0, "", {}});
    // A failed effect: the device-created handler fails, exit 8.
    cases.push_back({"korvane_effect_garbage",
                     KORVANE,
                     {"-quitafterframe:3"},
                     ReplaceText("MainFX10.fx", "technique10 {{\n"),
                     8,
                     "An error occurred in the device create callback function.",
                     {}});
    // Effects that would exhaust memory or the compiler's stack fail as compile errors.
    cases.push_back({"korvane_effect_includes_itself",
                     KORVANE,
                     {"-quitafterframe:3"},
                     ReplaceText("MainFX10.fx", "#include \"MainFX10.fx\"\n"),
                     8,
                     "MainFX10.fx:1: error: '#include' : 'MainFX10.fx' includes itself",
                     {}});
    cases.push_back({"korvane_effect_deep_parentheses",
                     KORVANE,
                     {"-quitafterframe:3"},
                     ReplaceText("MainFX10.fx", "float4 f() { return " + std::string(5000, '(') + "1" +
                                                    std::string(5000, ')') + "; }\n"),
                     8,
                     "MainFX10.fx:1: error: brackets nested deeper than",
                     {}});
    cases.push_back({"korvane_effect_directory",
                     KORVANE,
                     {"-quitafterframe:3"},
                     MakeDirectory("MainFX10.fx"),
                     8,
                     "cannot open the effect file",
                     {}});

    // The inspectors.
    cases.push_back({"sdkmesh_directory",
                     SDKMESH_INSPECT,
                     {"room.sdkmesh"},
                     MakeDirectory("room.sdkmesh"),
                     1,
                     "DXUTERR_MEDIANOTFOUND",
                     {}});
    cases.push_back({"tga_directory", TGA_INSPECT, {"floor.tga"}, MakeDirectory("floor.tga"), 1, "kTgaCannotOpen", {}});
    Bytes fourBit = TgaHeader(0, 2, 2, 2, 4);
    cases.push_back({"tga_png_of_4_bit",
                     TGA_INSPECT,
                     {"four.tga", "--png", "four.png"},
                     Replace("four.tga", fourBit),
                     1,
                     "four.tga has 4 bits per pixel, less than one byte; four.png not written",
                     {}});
    return cases;
}

std::string MakeTempDir() {
    char name[] = "/tmp/hostile-input-XXXXXX";
    return mkdtemp(name) ? name : "";
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

struct SRun {
    int         m_ExitCode = -1;  // -1: killed by a signal or the time limit
    std::string m_Output;
    std::string m_How;
};

#if defined(__SANITIZE_ADDRESS__)
#define HOSTILE_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTILE_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

// Bounds the memory of the child about to exec: its address space, or, in a
// build under AddressSanitizer (whose shadow memory alone takes terabytes of
// address space, so such a limit stops the child before main), the
// sanitizer's own heap: an allocation beyond the limit, or made while the
// child holds more, fails as it would under the address-space limit.
void LimitChildMemory() {
#ifdef HOSTILE_UNDER_ADDRESS_SANITIZER
    const std::string megabytes = std::to_string(kMemoryLimit >> 20);
    const char*       inherited = std::getenv("ASAN_OPTIONS");
    const std::string options   = std::string(inherited ? inherited : "") + (inherited ? ":" : "") +
                                "allocator_may_return_null=1:max_allocation_size_mb=" + megabytes +
                                ":soft_rss_limit_mb=" + megabytes;
    setenv("ASAN_OPTIONS", options.c_str(), 1);
#else
    const rlimit memory = {kMemoryLimit, kMemoryLimit};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

// Runs program with arguments in dir, output to a file, under the limits.
SRun RunChild(const std::string& program, const std::vector<std::string>& arguments, const std::string& dir) {
    SRun              run;
    const std::string outputPath = dir + "/output.txt";
    const pid_t       pid        = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        LimitChildMemory();
        const rlimit cpu = {rlim_t(kTimeLimitSeconds), rlim_t(kTimeLimitSeconds)};
        setrlimit(RLIMIT_CPU, &cpu);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLimitSeconds);
    int        status   = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.m_How = "killed after " + std::to_string(kTimeLimitSeconds) + " s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (run.m_How.empty()) {
        if (WIFEXITED(status)) {
            run.m_ExitCode = WEXITSTATUS(status);
            run.m_How      = "exit " + std::to_string(run.m_ExitCode);
        } else {
            run.m_How = "signal " + std::to_string(WTERMSIG(status));
        }
    }
    const Bytes output = ReadFile(outputPath);
    run.m_Output.assign(output.begin(), output.end());
    return run;
}

// A folder with a copy of the media and of the program: dir/run holds both.
std::string Prepare(const std::string& root, const std::string& program, const std::string& name) {
    const std::string dir = root + "/" + name;
    EXPECT_EQ(Shell("mkdir -p '" + dir + "' && cp -R '" + MEDIA_DIR + "/.' '" + dir + "/' && cp '" + program + "' '" +
                    dir + "/'"),
              0);
    return dir;
}

std::string ProgramIn(const std::string& dir, const std::string& program) {
    return dir + program.substr(program.find_last_of('/'));
}

// A display of the case's own: GLUT does not draw a window that others
// cover, and the tests beside this one open windows on the shared display.
// Returns the server's process, or 0 when none started (the current
// display is used then).
pid_t StartPrivateDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "+extension", "GLX",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char        c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid < 0) return 0;
    if (number.empty()) {
        waitpid(pid, nullptr, 0);
        return 0;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}

class HostileInput : public testing::TestWithParam<SCase> {
protected:
    void SetUp() override {
        m_Root = MakeTempDir();
        ASSERT_FALSE(m_Root.empty());
        m_Display = StartPrivateDisplay();
    }
    void TearDown() override {
        if (m_Display > 0) {
            kill(m_Display, SIGTERM);
            waitpid(m_Display, nullptr, 0);
        }
        if (!HasFailure()) Shell("rm -rf '" + m_Root + "'");
    }
    std::string m_Root;
    pid_t       m_Display = 0;
};

TEST_P(HostileInput, EndsAsExpected) {
    const SCase&      c   = GetParam();
    const std::string dir = Prepare(m_Root, c.m_Program, "case");
    if (c.m_Damage) c.m_Damage(dir);
    const SRun run = RunChild(ProgramIn(dir, c.m_Program), c.m_Arguments, dir);
    EXPECT_EQ(run.m_ExitCode, c.m_ExitCode) << run.m_How << "\n" << run.m_Output;
    if (!c.m_Message.empty()) {
        EXPECT_NE(run.m_Output.find(c.m_Message), std::string::npos) << run.m_Output;
    }
    if (c.m_WhiteReference.empty() || run.m_ExitCode != 0) return;

    // The reference: the same run with the damaged textures painted white.
    const std::string reference = Prepare(m_Root, c.m_Program, "reference");
    for (const std::string& texture : c.m_WhiteReference) WriteFile(reference + "/" + texture, WhiteTga());
    const SRun referenceRun = RunChild(ProgramIn(reference, c.m_Program), c.m_Arguments, reference);
    ASSERT_EQ(referenceRun.m_ExitCode, 0) << referenceRun.m_How << "\n" << referenceRun.m_Output;

    int      w[2], h[2], n[2];
    stbi_uc* frame    = stbi_load((dir + "/frame.png").c_str(), &w[0], &h[0], &n[0], 4);
    stbi_uc* expected = stbi_load((reference + "/frame.png").c_str(), &w[1], &h[1], &n[1], 4);
    ASSERT_TRUE(frame && expected);
    ASSERT_EQ(w[0], w[1]);
    ASSERT_EQ(h[0], h[1]);
    // The frame-rate text may differ should one run pass a second; it sits
    // in the top rows.
    size_t differing = 0;
    for (int y = 20; y < h[0]; ++y)
        for (int x = 0; x < w[0] * 4; ++x)
            differing += frame[size_t(y) * w[0] * 4 + x] != expected[size_t(y) * w[0] * 4 + x];
    stbi_image_free(frame);
    stbi_image_free(expected);
    EXPECT_EQ(differing, 0u) << "frame differs from the white-texture reference";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SCase>& info) { return info.param.m_Name; });

}  // namespace
