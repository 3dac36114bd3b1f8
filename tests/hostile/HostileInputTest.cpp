// Hostile media and options, one table: each case copies the program out of
// the build tree (so its media search cannot reach the real files) beside a
// copy of the media, damages what the case names, and runs the program as a
// child under a memory limit and a time limit. A case names its exit code
// and a text its output must hold; Brelmont's cases also compare the frame
// with a reference run, where a damaged texture must draw as a white one.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Image.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ReadFile.h"
#include "tests/support/Sanitizer.h"
#include "tests/support/SdkMeshTestFile.h"
#include "tests/support/TempFolder.h"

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

// A FIFO in the file's place: opening it for reading blocks until a writer comes.
Damage MakeFifo(const std::string& name) {
    return [name](const std::string& media) {
        std::remove((media + "/" + name).c_str());
        mkfifo((media + "/" + name).c_str(), 0644);
    };
}

// A symbolic link to target (a device) in the file's place.
Damage LinkTo(const std::string& name, const std::string& target) {
    return [name, target](const std::string& media) {
        std::remove((media + "/" + name).c_str());
        if (symlink(target.c_str(), (media + "/" + name).c_str()) != 0) std::perror("symlink");
    };
}

// A sparse file of size bytes in the file's place: nothing on disk, all of
// it there for a reader that takes the whole file.
Damage Sparse(const std::string& name, off_t size) {
    return [name, size](const std::string& media) {
        std::remove((media + "/" + name).c_str());
        const int fd = open((media + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ftruncate(fd, size) != 0) std::perror("sparse file");
        if (fd >= 0) close(fd);
    };
}

Damage Truncate(const std::string& name, size_t keep) {
    return [name, keep](const std::string& media) {
        const std::string text = ReadFile(media + "/" + name);
        Bytes             bytes(text.begin(), text.end());
        bytes.resize(std::min(keep, bytes.size()));
        WriteFile(media + "/" + name, bytes);
    };
}

// What a case's machine brings besides its media: standard streams closed,
// a locale, the folder the program lies in, a file the run must write.
struct SSystem {
    std::vector<int>         m_Closed;         // descriptors closed at the start (2>&-)
    std::vector<std::string> m_Environment;    // NAME=VALUE; "@LOCALES@" stands for the made locales' folder
    std::string              m_Folder;         // the case's folder lies under this one ("" for none)
    std::string              m_Written;        // a PNG the run writes, relative to its folder ("" for none)
    int                      m_StopAfter = 0;  // seconds after which the program is stopped (SIGTERM): it runs for good
    int                      m_MinLines  = 0;  // lines the output holds at least
    std::string              m_Stdout;         // where standard output goes instead ("" for the output file)
};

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
    SSystem                  m_System = {};  // what the user's machine brings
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
    // Values no run can use: named, with what is used instead, or the run
    // ends before a window when it cannot go on without one.
    cases.push_back({"korvane_width_zero",
                     KORVANE,
                     {"-width:0", "-quitafterframe:3"},
                     nullptr,
                     0,
                     "Invalid value for -width: 0 (a number of pixels, 1 or more); using the size the program asks for",
                     {}});
    cases.push_back({"korvane_width_negative",
                     KORVANE,
                     {"-width:-5", "-forceapi:11", "-quitafterframe:3"},
                     nullptr,
                     0,
                     "Invalid value for -forceapi: 11 (9 or 10); using 10",
                     {}});
    cases.push_back({"korvane_quit_after_letters",
                     KORVANE,
                     {"-quitafterframe:abc"},
                     nullptr,
                     1,
                     "Invalid value for -quitafterframe: abc (a number of frames, 0 or more)",
                     {}});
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

    // Outputs whose name holds something else than a file: a FIFO (or a
    // device: /dev/full) stays, the write fails and says why; a name as long
    // as a folder holds is written.
    cases.push_back({"tga_png_onto_fifo",
                     TGA_INSPECT,
                     {"floor.tga", "--png", "out.png"},
                     MakeFifo("out.png"),
                     1,
                     "cannot write out.png: Not a regular file",
                     {}});
    SCase ontoFifo      = Capture("capture_onto_fifo", MakeFifo("frame.png"), {});
    ontoFifo.m_ExitCode = 1;
    ontoFifo.m_Message  = "Not a regular file";
    cases.push_back(ontoFifo);
    const std::string longest   = std::string(251, 'l') + ".png";
    SCase             longName  = Capture("capture_longest_name", nullptr, {});
    longName.m_Arguments.back() = longest;
    longName.m_System.m_Written = longest;
    cases.push_back(longName);

    // Inputs that are no regular files: a FIFO would block the open for
    // good, a device reads without end. Every reader refuses both.
    const std::string notRegular = "not a regular file";
    for (const auto& [kind, damage] : {std::make_pair(std::string("fifo"), MakeFifo("floor.tga")),
                                       std::make_pair(std::string("zero"), LinkTo("floor.tga", "/dev/zero"))}) {
        SCase capture     = Capture("brelmont_floor_" + kind, damage, {"floor.tga"});
        capture.m_Message = "\"floor.tga\": " + notRegular;
        cases.push_back(capture);
        cases.push_back({"tga_" + kind, TGA_INSPECT, {"floor.tga"}, damage, 1, "floor.tga: " + notRegular, {}});
    }
    // Past each reader's limit, and a file that says it is empty but reads
    // on (a /proc file): refused by what was read, never taken whole.
    const off_t threeGigabytes = off_t(3) << 30;
    SCase bigFloor     = Capture("brelmont_floor_three_gigabytes", Sparse("floor.tga", threeGigabytes), {"floor.tga"});
    bigFloor.m_Message = "\"floor.tga\": larger than 1280 MB";
    cases.push_back(bigFloor);
    cases.push_back({"tga_three_gigabytes",
                     TGA_INSPECT,
                     {"floor.tga"},
                     Sparse("floor.tga", threeGigabytes),
                     1,
                     "floor.tga: larger than 1280 MB",
                     {}});
    cases.push_back({"tga_proc_maps",
                     TGA_INSPECT,
                     {"floor.tga"},
                     LinkTo("floor.tga", "/proc/self/maps"),
                     1,
                     "floor.tga: a TGA image type or depth the reader does not read",
                     {}});
    cases.push_back({"sdkmesh_three_gigabytes",
                     SDKMESH_INSPECT,
                     {"blackholeroom.sdkmesh"},
                     Sparse("blackholeroom.sdkmesh", threeGigabytes),
                     1,
                     "blackholeroom.sdkmesh: larger than 512 MB",
                     {}});
    cases.push_back({"korvane_texture_three_gigabytes",
                     KORVANE,
                     {"-quitafterframe:3"},
                     Sparse("roomwall.png", threeGigabytes),
                     0,
                     "roomwall.png\": larger than 256 MB",
                     {}});
    cases.push_back({"fx_proc_maps",
                     FX_INSPECT,
                     {"MainFX10.fx"},
                     LinkTo("MainFX10.fx", "/proc/self/maps"),
                     1,
                     "\"result\": \"E_FAIL\"",
                     {}});
    for (const auto& [kind, target] : {std::make_pair(std::string("fifo"), std::string()),
                                       std::make_pair(std::string("zero"), std::string("/dev/zero"))}) {
        auto damage = [target](const std::string& name) {
            return target.empty() ? MakeFifo(name) : LinkTo(name, target);
        };
        cases.push_back({"korvane_texture_" + kind,
                         KORVANE,
                         {"-quitafterframe:3"},
                         damage("roomwall.png"),
                         0,
                         "roomwall.png\": " + notRegular,
                         {}});
        cases.push_back({"korvane_mesh_" + kind,
                         KORVANE,
                         {"-quitafterframe:3"},
                         damage("blackholeroom.sdkmesh"),
                         0,
                         "blackholeroom.sdkmesh",
                         {}});
        cases.push_back({"sdkmesh_" + kind,
                         SDKMESH_INSPECT,
                         {"blackholeroom.sdkmesh"},
                         damage("blackholeroom.sdkmesh"),
                         1,
                         "DXUTERR_MEDIANOTFOUND",
                         {}});
        cases.push_back({"sdkmesh_texture_" + kind,
                         SDKMESH_INSPECT,
                         {"blackholeroom.sdkmesh"},
                         damage("roomwall.png"),
                         0,
                         "\"result\"",
                         {}});
    }

    // An include that is no usable file says what it is; an effect or a mesh
    // the size of a disk is refused unread, a damaged mesh says why.
    const std::string effect = "#include \"inc.fxh\"\n";
    for (const auto& [kind, damage, reason] :
         {std::make_tuple(std::string("fifo"), MakeFifo("inc.fxh"), std::string("not a regular file")),
          std::make_tuple(std::string("folder"), MakeDirectory("inc.fxh"), std::string("a folder, not a file")),
          std::make_tuple(std::string("link_loop"), LinkTo("inc.fxh", "inc.fxh"),
                          std::string("too many levels of symbolic links"))}) {
        cases.push_back({"fx_include_" + kind,
                         FX_INSPECT,
                         {"inc.fx"},
                         [damage = damage, effect](const std::string& media) {
                             WriteText(media + "/inc.fx", effect);
                             damage(media);
                         },
                         1,
                         "cannot open include file 'inc.fxh' (" + reason + ")",
                         {}});
    }
    const off_t twoGigabytes = off_t(2) << 30;
    cases.push_back({"fx_two_gigabytes",
                     FX_INSPECT,
                     {"MainFX10.fx"},
                     Sparse("MainFX10.fx", twoGigabytes),
                     1,
                     "MainFX10.fx: error: cannot open the effect file: larger than 64 MB",
                     {}});
    cases.push_back({"sdkmesh_empty",
                     SDKMESH_INSPECT,
                     {"blackholeroom.sdkmesh"},
                     Replace("blackholeroom.sdkmesh", {}),
                     1,
                     "blackholeroom.sdkmesh: damaged SDKMESH file",
                     {}});
    cases.push_back({"sdkmesh_truncated",
                     SDKMESH_INSPECT,
                     {"blackholeroom.sdkmesh"},
                     Truncate("blackholeroom.sdkmesh", 500),
                     1,
                     "blackholeroom.sdkmesh: damaged SDKMESH file",
                     {}});

    // Standard streams closed at the start: the display connection must not
    // take their numbers, or the program's messages go into it.
    const std::vector<std::string> tools[] = {{TGA_INSPECT, "floor.tga"},  {SDKMESH_INSPECT, "blackholeroom.sdkmesh"},
                                              {FX_INSPECT, "MainFX10.fx"}, {CLOTH_TRACE, "--idle", "2"},
                                              {MAKE_TEXTURES, "made"},     {MAKE_MESHES, "made"}};
    for (int fd : {1, 2}) {
        const std::string closed = fd == 1 ? "_stdout_closed" : "_stderr_closed";
        SCase korvane = {"korvane" + closed, KORVANE, {"-quitafterframe:3", "-capture:frame.png"}, nullptr, 0, "", {}};
        korvane.m_System.m_Closed  = {fd};
        korvane.m_System.m_Written = "frame.png";
        cases.push_back(korvane);
        SCase capture              = Capture("capture" + closed, nullptr, {});
        capture.m_System.m_Closed  = {fd};
        capture.m_System.m_Written = "frame.png";
        cases.push_back(capture);
        for (const std::vector<std::string>& tool : tools) {
            std::string name = tool[0].substr(tool[0].find_last_of('/') + 1);
            for (char& ch : name)
                if (ch == '-') ch = '_';
            SCase c = {
                name + closed, tool[0], std::vector<std::string>(tool.begin() + 1, tool.end()), nullptr, 0, "", {}};
            c.m_System.m_Closed = {fd};
            cases.push_back(c);
        }
    }
    // Standard output on a full device: what a tool prints is its output, and
    // when it does not arrive the tool fails.
    for (const std::vector<std::string>& tool : tools) {
        if (tool[0] == MAKE_TEXTURES || tool[0] == MAKE_MESHES) continue;
        std::string name = tool[0].substr(tool[0].find_last_of('/') + 1);
        for (char& ch : name)
            if (ch == '-') ch = '_';
        SCase c = {
            name + "_stdout_full",     tool[0], std::vector<std::string>(tool.begin() + 1, tool.end()), nullptr, 1,
            "cannot write the output", {}};
        c.m_System.m_Stdout = "/dev/full";
        cases.push_back(c);
    }
    // Brelmont runs for good: with its errors closed it goes on printing its
    // rate once a second.
    SCase brelmont                = {"brelmont_stderr_closed", BRELMONT, {}, nullptr, -1, "", {}};
    brelmont.m_System.m_Closed    = {2};
    brelmont.m_System.m_StopAfter = 5;
    brelmont.m_System.m_MinLines  = 3;
    cases.push_back(brelmont);

    // Locales whose case folding or decimal point differ from the "C" one.
    for (const std::string& locale : {std::string("tr_TR.UTF-8"), std::string("de_DE.UTF-8")}) {
        std::string tag = locale.substr(0, 5);
        for (char& ch : tag) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::vector<std::string> environment = {"LOCPATH=@LOCALES@", "LANG=" + locale, "LC_ALL=" + locale};
        std::vector<SCase>             runs        = {
                               {"korvane_" + tag,
                                KORVANE,
                                {"-QuitAfterFrame:3", "-constantframetime:0.5", "-capture:frame.png"},
                                nullptr,
                                0,
                                "",
                                {}},
                               {"fx_" + tag, FX_INSPECT, {"MainFX10.fx"}, nullptr, 0, "\"result\": \"S_OK\"", {}},
                               {"capture_" + tag,
                                BRELMONT_CAPTURE,
                                {"--frames", "2", "--size", "160x120", "--view", "0.5,1.25,-2.5,10.5", "frame.png"},
                                nullptr,
                                0,
                                "",
                                {}},
                               {"cloth_" + tag, CLOTH_TRACE, {"--idle", "3", "--mode", "9"}, nullptr, 0, "0 1 0.2", {}},
                               {"tga_" + tag, TGA_INSPECT, {"floor.tga"}, nullptr, 0, "kTgaLoaded", {}},
        };
        for (SCase& run : runs) {
            run.m_System.m_Environment = environment;
            if (run.m_Program != FX_INSPECT && run.m_Program != CLOTH_TRACE && run.m_Program != TGA_INSPECT)
                run.m_System.m_Written = "frame.png";
            cases.push_back(run);
        }
    }

    // Folders as Linux has them: longer than 260 characters (the media
    // search cut its paths there), and named in Latin-1, not UTF-8; an
    // option value with quotes and blanks keeps every character.
    // 19 folders of 200: a path of 3,818 characters, files in it near 3,900.
    const std::string component(200, 'p');
    std::string       deep = component;
    for (int level = 1; level < 19; ++level) deep += "/" + component;
    const std::string latin1 = "caf\xe9";
    struct SFolderRun {
        std::string m_Name, m_Folder, m_Capture;
    };
    for (const SFolderRun& run : {SFolderRun{"korvane_folder_241", std::string(241, 'f'), "frame.png"},
                                  SFolderRun{"korvane_folder_3900", deep, "frame.png"},
                                  SFolderRun{"korvane_folder_latin1", latin1, "\xe9t\xe9.png"},
                                  SFolderRun{"korvane_capture_quoted", "", "a \"quoted\"  name.png"}}) {
        SCase c = {run.m_Name, KORVANE, {"-quitafterframe:3", "-capture:" + run.m_Capture}, nullptr, 0, "", {}};
        c.m_System.m_Folder  = run.m_Folder;
        c.m_System.m_Written = run.m_Capture;
        cases.push_back(c);
    }
    SCase latin1Capture              = Capture("capture_folder_latin1", nullptr, {});
    latin1Capture.m_System.m_Folder  = latin1;
    latin1Capture.m_System.m_Written = "frame.png";
    cases.push_back(latin1Capture);

    // A model whose frames draw more subsets than a mesh may: the mesh is
    // refused and says so, the program runs on.
    SdkMeshTest::SFile many = SdkMeshTest::Cube();
    many.m_Meshes[0].m_Subsets.assign(257, 0);
    many.m_Frames.clear();
    for (uint32_t f = 0; f < 4096; ++f)
        many.m_Frames.push_back({0, SdkMeshTest::kNone, f + 1 < 4096 ? f + 1 : SdkMeshTest::kNone});
    cases.push_back({"korvane_mesh_too_many_draws",
                     KORVANE,
                     {"-quitafterframe:3"},
                     Replace("ZuviVazuv.sdkmesh", many.Write()),
                     0,
                     "ZuviVazuv.sdkmesh\": its frames draw 1052672 subsets, more than the 65536 a mesh may draw",
                     {}});
    return cases;
}

struct SRun {
    int         m_ExitCode = -1;  // -1: killed by a signal or the time limit
    std::string m_Output;
    std::string m_How;
};

// Bounds the memory of the child: its address space, or, in a build under
// AddressSanitizer (whose shadow memory alone takes terabytes of address
// space, so such a limit stops the child before main), the sanitizer's own
// heap: an allocation beyond the limit, or made while the child holds more,
// fails as it would under the address-space limit.
void LimitChildMemory(CChildProcess* child) {
#ifdef TEST_UNDER_ADDRESS_SANITIZER
    const std::string megabytes = std::to_string(kMemoryLimit >> 20);
    const char*       inherited = std::getenv("ASAN_OPTIONS");
    child->Set("ASAN_OPTIONS", std::string(inherited ? inherited : "") + (inherited ? ":" : "") +
                                   "allocator_may_return_null=1:max_allocation_size_mb=" + megabytes +
                                   ":soft_rss_limit_mb=" + megabytes);
#else
    child->MemoryLimit(kMemoryLimit);
#endif
}

// Runs program with arguments in dir, its output merged, under the limits.
// watch, when given, is called about every millisecond while the child runs.
SRun RunChild(const std::string& program, const std::vector<std::string>& arguments, const std::string& dir,
              const SSystem& system = {}, const std::function<void(pid_t)>& watch = nullptr) {
    CChildProcess child(program, arguments);
    child.WorkingFolder(dir).MergeOutput().CpuLimit(kTimeLimitSeconds).TimeOut(kTimeLimitSeconds);
    LimitChildMemory(&child);
    for (const std::string& variable : system.m_Environment) {
        const size_t equals = variable.find('=');
        child.Set(variable.substr(0, equals), variable.substr(equals + 1));
    }
    if (!system.m_Stdout.empty()) child.OutputTo(system.m_Stdout);
    for (int fd : system.m_Closed) child.Close(fd);
    SRun run;
    if (child.Start()) {
        const auto start = std::chrono::steady_clock::now();
        while (child.Running()) {
            const auto ran = std::chrono::steady_clock::now() - start;
            if (system.m_StopAfter > 0 && ran > std::chrono::seconds(system.m_StopAfter)) {
                child.Signal(SIGTERM);
                run.m_How = "stopped after " + std::to_string(system.m_StopAfter) + " s";
                break;
            }
            if (ran > std::chrono::seconds(kTimeLimitSeconds)) break;  // Wait() kills it
            if (watch) watch(child.Pid());
            std::this_thread::sleep_for(std::chrono::milliseconds(watch ? 1 : 20));
        }
    }
    const SChildResult result = child.Wait();
    run.m_Output              = result.m_Stdout;
    if (!run.m_How.empty()) return run;
    run.m_ExitCode = result.m_ExitCode;
    run.m_How      = result.How();
    if (!result.m_Started) run.m_Output += result.m_Stderr;
    return run;
}

// A folder with a copy of the media and of the program, with the effect
// compiler helper beside it as a program finds it.
std::string Prepare(const std::string& root, const std::string& program, const std::string& name) {
    const std::string dir = root + "/" + name;
    namespace fs          = std::filesystem;
    std::error_code error;
    fs::create_directories(dir, error);
    if (!error)
        fs::copy(MEDIA_DIR, dir,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing,
                 error);
    if (!error)
        fs::copy_file(program, fs::path(dir) / fs::path(program).filename(), fs::copy_options::overwrite_existing,
                      error);
    if (!error)
        fs::copy_file(FX_COMPILER, fs::path(dir) / fs::path(FX_COMPILER).filename(),
                      fs::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << dir << ": " << error.message();
    return dir;
}

std::string ProgramIn(const std::string& dir, const std::string& program) {
    return dir + program.substr(program.find_last_of('/'));
}

// Locales made for the tests with localedef in a folder of their own, for
// LOCPATH: no change to the system. Empty when they cannot be made.
const std::string& LocalesFolder() {
    static const std::string folder = [] {
        const std::string dir = ProcessTempDir() + "locales";
        std::filesystem::create_directories(dir);
        for (const char* locale : {"tr_TR", "de_DE"})
            if (!RunShell(std::string("localedef -i ") + locale + " -f UTF-8 '" + dir + "/" + locale + ".UTF-8'")
                     .Exited(0))
                return std::string();
        return dir;
    }();
    return folder;
}

// A PNG the run wrote: it decodes; Korvane's shows the room (its floor,
// at the lower left, is lit).
void ExpectFrame(const std::string& path, bool room) {
    const STestImage frame = LoadImage(path, 3);
    ASSERT_FALSE(frame.Empty()) << path << " was not written whole";
    if (room) {
        const uint8_t* p = frame.At(frame.m_Width / 8, frame.m_Height * 7 / 8);
        EXPECT_GT(p[0] + p[1] + p[2], 30) << path << ": no room drawn";
    }
}

// Each case in a scratch folder of its own, on a display of its own.
template <class Param>
class CHostileRun : public testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        m_Folder  = std::make_unique<CTempFolder>("hostile-input");
        m_Root    = m_Folder->Path();
        m_Display = std::make_unique<CPrivateDisplay>();
    }
    void TearDown() override {
        m_Display.reset();
        if (this->HasFailure()) m_Folder->Keep();  // to look at what the case left
    }
    std::unique_ptr<CTempFolder>     m_Folder;
    std::string                      m_Root;
    std::unique_ptr<CPrivateDisplay> m_Display;
};

class HostileInput : public CHostileRun<SCase> {};

TEST_P(HostileInput, EndsAsExpected) {
    const SCase& c      = GetParam();
    SSystem      system = c.m_System;
    for (std::string& variable : system.m_Environment) {
        const size_t at = variable.find("@LOCALES@");
        if (at == std::string::npos) continue;
        if (LocalesFolder().empty()) GTEST_SKIP() << "localedef could not make the locales this case runs in";
        variable.replace(at, 9, LocalesFolder());
    }
    const std::string dir = Prepare(m_Root, c.m_Program, system.m_Folder.empty() ? "case" : system.m_Folder + "/case");
    if (c.m_Damage) c.m_Damage(dir);
    const SRun run = RunChild(ProgramIn(dir, c.m_Program), c.m_Arguments, dir, system);
    EXPECT_EQ(run.m_ExitCode, c.m_ExitCode) << run.m_How << "\n" << run.m_Output;
    if (!c.m_Message.empty()) {
        EXPECT_NE(run.m_Output.find(c.m_Message), std::string::npos) << run.m_Output;
    }
    if (system.m_MinLines > 0) {
        EXPECT_GE(std::count(run.m_Output.begin(), run.m_Output.end(), '\n'), system.m_MinLines) << run.m_Output;
    }
    if (!system.m_Written.empty()) ExpectFrame(dir + "/" + system.m_Written, c.m_Program == KORVANE);
    if (c.m_WhiteReference.empty() || run.m_ExitCode != 0) return;

    // The reference: the same run with the damaged textures painted white.
    const std::string reference = Prepare(m_Root, c.m_Program, "reference");
    for (const std::string& texture : c.m_WhiteReference) WriteFile(reference + "/" + texture, WhiteTga());
    const SRun referenceRun = RunChild(ProgramIn(reference, c.m_Program), c.m_Arguments, reference);
    ASSERT_EQ(referenceRun.m_ExitCode, 0) << referenceRun.m_How << "\n" << referenceRun.m_Output;

    const STestImage frame    = LoadImage(dir + "/frame.png", 4);
    const STestImage expected = LoadImage(reference + "/frame.png", 4);
    ASSERT_TRUE(!frame.Empty() && !expected.Empty());
    ASSERT_EQ(frame.m_Width, expected.m_Width);
    ASSERT_EQ(frame.m_Height, expected.m_Height);
    // The frame-rate text may differ should one run pass a second; it sits
    // in the top rows.
    size_t differing = 0;
    for (int y = 20; y < frame.m_Height; ++y)
        for (int x = 0; x < frame.m_Width * 4; ++x) differing += frame.At(0, y)[x] != expected.At(0, y)[x];
    EXPECT_EQ(differing, 0u) << "frame differs from the white-texture reference";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SCase>& info) { return info.param.m_Name; });

}  // namespace

namespace {

// Writers on a full file system: each output goes to a small tmpfs that
// holds an old file under the output's name and is then filled up, so the
// writes fail while the open succeeds (and, on some file systems, only the
// flush or the close would tell). The old file must stay as it was, nothing
// else may be left there, and the run must fail with the reason.
struct SWriter {
    std::string              m_Name;
    std::string              m_Program;
    std::vector<std::string> m_Arguments;  // "@FULL@" stands for the full folder
    std::string              m_Old;        // the old file, in the full folder
    Damage                   m_Damage;     // on the case's media folder
};

std::ostream& operator<<(std::ostream& out, const SWriter& w) { return out << w.m_Name; }

std::vector<SWriter> Writers() {
    Bytes mapped = TgaHeader(1, 1, 4, 4, 8);
    mapped.resize(mapped.size() + 768 + 16, 7);
    return {
        {"korvane_capture", KORVANE, {"-quitafterframe:3", "-capture:@FULL@/frame.png"}, "frame.png", nullptr},
        {"brelmont_capture",
         BRELMONT_CAPTURE,
         {"--frames", "2", "--size", "160x120", "@FULL@/frame.png"},
         "frame.png",
         nullptr},
        {"make_textures", MAKE_TEXTURES, {"@FULL@"}, "floor.tga", nullptr},
        {"make_meshes", MAKE_MESHES, {"@FULL@"}, "blackholeroom.sdkmesh", nullptr},
        {"tga_png", TGA_INSPECT, {"floor.tga", "--png", "@FULL@/floor.png"}, "floor.png", nullptr},
        {"tga_pixels", TGA_INSPECT, {"floor.tga", "--pixels", "@FULL@/floor.pixels"}, "floor.pixels", nullptr},
        {"tga_palette",
         TGA_INSPECT,
         {"mapped.tga", "--palette", "@FULL@/mapped.palette"},
         "mapped.palette",
         Replace("mapped.tga", mapped)},
    };
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Fills the file system of folder: writes until no byte more fits.
void FillUp(const std::string& folder) {
    const int   fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const Bytes chunk(65536, 0xAB);
    for (size_t size : {size_t(65536), size_t(4096), size_t(1)})
        while (write(fd, chunk.data(), size) == ssize_t(size)) {}
    close(fd);
}

class FullDisk : public CHostileRun<SWriter> {};

TEST_P(FullDisk, KeepsTheOldFileAndFailsWithTheReason) {
    const SWriter&    w    = GetParam();
    const std::string dir  = Prepare(m_Root, w.m_Program, "case");
    const std::string full = m_Root + "/full";
    ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
    if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "a full file system is a small tmpfs here, and mounting one needs root: " << strerror(errno);
    struct SUnmount {
        std::string m_Folder;
        ~SUnmount() { umount2(m_Folder.c_str(), MNT_DETACH); }
    } unmount{full};
    if (w.m_Damage) w.m_Damage(dir);
    const std::string oldText = "the old file, which a failed write must leave as it is\n";
    WriteText(full + "/" + w.m_Old, oldText);
    FillUp(full);

    std::vector<std::string> arguments = w.m_Arguments;
    for (std::string& a : arguments)
        if (a.find("@FULL@") != std::string::npos) a.replace(a.find("@FULL@"), 6, full);
    const SRun run = RunChild(ProgramIn(dir, w.m_Program), arguments, dir);
    EXPECT_EQ(run.m_ExitCode, 1) << run.m_How << "\n" << run.m_Output;
    EXPECT_NE(run.m_Output.find("No space left on device"), std::string::npos) << run.m_Output;
    EXPECT_EQ(ReadFile(full + "/" + w.m_Old), oldText);
    std::vector<std::string> expected = {"filler", w.m_Old};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(full), expected) << "a temporary or partial file is left";
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDisk, testing::ValuesIn(Writers()),
                         [](const testing::TestParamInfo<SWriter>& info) { return info.param.m_Name; });

// A signal while the capture is written: the name holds the old file or the
// whole new one, never a part, and no temporary file is left. The signal is
// sent the moment the program creates or opens a file of that name.
struct SSignalCase {
    std::string              m_Name;
    std::string              m_Program;
    std::vector<std::string> m_Arguments;
    int                      m_Signal;
};

std::ostream& operator<<(std::ostream& out, const SSignalCase& c) { return out << c.m_Name; }

class SignalMidCapture : public CHostileRun<SSignalCase> {};

TEST_P(SignalMidCapture, LeavesTheOldFileOrTheWholeNewOne) {
    const SSignalCase& c       = testing::WithParamInterface<SSignalCase>::GetParam();
    const std::string  dir     = Prepare(m_Root, c.m_Program, "case");
    const std::string  oldText = "old frame";
    WriteText(dir + "/frame.png", oldText);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_OPEN | IN_MODIFY), 0);
    bool       signalled = false;
    const SRun run       = RunChild(ProgramIn(dir, c.m_Program), c.m_Arguments, dir, {}, [&](pid_t pid) {
        alignas(inotify_event) char buffer[4096];
        ssize_t                     n;
        while ((n = read(watch, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + n;) {
                const inotify_event* e = reinterpret_cast<const inotify_event*>(p);
                if (!signalled && e->len > 0 && std::strstr(e->name, "frame.png")) {
                    kill(pid, c.m_Signal);
                    signalled = true;
                }
                p += sizeof(inotify_event) + e->len;
            }
    });
    close(watch);
    ASSERT_TRUE(signalled) << "the capture was never written: " << run.m_How << "\n" << run.m_Output;
    const std::string frame = ReadFile(dir + "/frame.png");
    if (frame != oldText) {
        const STestImage pixels = LoadImage(dir + "/frame.png", 3);
        EXPECT_TRUE(!pixels.Empty() && pixels.m_Width == 1024 && pixels.m_Height == 768)
            << "frame.png is neither the old file nor a whole frame (" << frame.size() << " bytes)";
    }
    for (const std::string& name : FolderEntries(dir))
        EXPECT_TRUE(name.find("frame.png") == std::string::npos || name == "frame.png") << name << " is left";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalMidCapture,
    testing::Values(SSignalCase{"korvane_sigint", KORVANE, {"-quitafterframe:2", "-capture:frame.png"}, SIGINT},
                    SSignalCase{"korvane_sigterm", KORVANE, {"-quitafterframe:2", "-capture:frame.png"}, SIGTERM},
                    SSignalCase{"capture_sigint", BRELMONT_CAPTURE, {"--frames", "2", "frame.png"}, SIGINT},
                    SSignalCase{"capture_sigterm", BRELMONT_CAPTURE, {"--frames", "2", "frame.png"}, SIGTERM}),
    [](const testing::TestParamInfo<SSignalCase>& info) { return info.param.m_Name; });

}  // namespace
