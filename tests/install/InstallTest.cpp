// An install into a temporary prefix, moved elsewhere afterwards, with the
// installed programs started from an unrelated folder: each answers
// --version; Brelmont's texture table finds all eleven textures in the
// installed media (a file in the current folder still comes first, the
// build's media only for a program inside the build tree; one another user
// could have placed in the installed media is skipped); Korvane
// draws the same frame as the build's program does in the build's media
// folder. With the installed media moved away, both miss them, so nothing
// else was found instead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "brelmont/textures/TgaImage.h"
#include "tests/install/InstallRun.h"
#include "tests/support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

class Installed : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Root                    = new CTempFolder("installed");
        const std::string first   = s_Root->Path() + "/first";
        const SCommand    install = RunIn(s_Root->Path(), std::string(CMAKE_COMMAND) + " --install " + BUILD_DIR +
                                                              " --prefix " + first + " > install.log");
        ASSERT_EQ(install.m_ExitCode, 0) << ReadFile(s_Root->Path() + "/install.log");
        // A relocated prefix must work as well as the one installed to.
        fs::rename(first, Prefix());
        fs::create_directory(Elsewhere());
    }
    static void TearDownTestSuite() {
        delete s_Root;
        s_Root = nullptr;
    }

    static std::string Prefix() { return s_Root->Path() + "/prefix"; }
    static std::string Bin(const std::string& program) { return Prefix() + "/bin/" + program; }
    static std::string Media() { return Prefix() + "/share/" PROJECT_NAME "/media"; }
    static std::string Elsewhere() { return s_Root->Path() + "/elsewhere"; }

    // Moves the installed media away for the life of the object.
    struct SMediaHidden {
        SMediaHidden() { fs::rename(Media(), Media() + ".away"); }
        ~SMediaHidden() { fs::rename(Media() + ".away", Media()); }
    };

    static CTempFolder* s_Root;
};

CTempFolder* Installed::s_Root = nullptr;

// The names of the entries of folder.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        found.insert(entry.path().filename().string());
    return found;
}

TEST_F(Installed, BinHoldsTheProgramsAndToolsWithManPagesAndEachReportsTheVersion) {
    EXPECT_EQ(Entries(Prefix() + "/bin"), std::set<std::string>(kInstalledPrograms.begin(), kInstalledPrograms.end()));
    EXPECT_EQ(Entries(Prefix() + "/lib/" PROJECT_NAME),
              std::set<std::string>(kInstalledHelpers.begin(), kInstalledHelpers.end()));
    std::set<std::string> pages;
    for (const std::string& program : kInstalledPrograms) pages.insert(program + ".1");
    EXPECT_EQ(Entries(Prefix() + "/share/man/man1"), pages);
    for (const std::string& program : kInstalledPrograms) {
        const SCommand run = RunIn(Elsewhere(), Bin(program) + " --version");
        EXPECT_EQ(run.m_ExitCode, 0) << program;
        EXPECT_EQ(run.m_Stdout, program + " " PROJECT_VERSION "\n");
    }
    for (const std::string& helper : kInstalledHelpers) {
        const SCommand run = RunIn(Elsewhere(), Prefix() + "/lib/" PROJECT_NAME "/" + helper + " --version");
        EXPECT_EQ(run.m_Stdout, helper + " " PROJECT_VERSION "\n");
    }
    for (const std::string& name : kInstalledMedia) EXPECT_TRUE(fs::is_regular_file(Media() + "/" + name)) << name;
    for (const char* doc : {"README.md", "LICENSE", "docs/screenshots/korvane-start.png"})
        EXPECT_TRUE(fs::is_regular_file(Prefix() + "/share/doc/" PROJECT_NAME "/" + doc)) << doc;
}

// Each graphical program's menu entry: valid for desktop-file-validate,
// starting the installed program, whose window's class it names, with an
// icon in every hicolor size.
TEST_F(Installed, DesktopEntriesValidateAndNameTheProgramAndItsIcons) {
    EXPECT_EQ(Entries(Prefix() + "/share/applications"),
              std::set<std::string>({"brelmont.desktop", "korvane.desktop"}));
    for (const std::string program : {"brelmont", "korvane"}) {
        const std::string entry    = Prefix() + "/share/applications/" + program + ".desktop";
        const SCommand    validate = RunIn(Elsewhere(), DESKTOP_FILE_VALIDATE " " + entry + " 2>&1");
        EXPECT_EQ(validate.m_ExitCode, 0) << validate.m_Stdout;
        EXPECT_EQ(validate.m_Stdout, "") << program;
        const std::string text = ReadFile(entry);
        EXPECT_NE(text.find("\nExec=" + program + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nIcon=" + program + "\n"), std::string::npos) << text;
        // A dock matches the window to the entry by the window's class.
        EXPECT_NE(text.find("\nStartupWMClass=" + program + "\n"), std::string::npos) << text;
        const std::string windowClass = "(\\\"" + program + "\\\" \\\"" + program + "\\\")";
        const SCommand    shown =
            RunIn(Elsewhere(), Bin(program) +
                                   " >/dev/null 2>&1 & pid=$!; found=0; for i in $(seq 150); do "
                                   "xwininfo -root -tree | grep -qF \"" +
                                   windowClass +
                                   "\" && { found=1; break; }; sleep 0.1; done; kill $pid; wait $pid; echo $found");
        EXPECT_EQ(shown.m_Stdout, "1\n") << program << "'s window has not the class " << windowClass;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string square = std::to_string(size) + "x" + std::to_string(size);
            const std::string icon   = Prefix() + "/share/icons/hicolor/" + square + "/apps/" + program + ".png";
            const SCommand    format = RunIn(Elsewhere(), "identify -format '%m %wx%h' " + icon);
            EXPECT_EQ(format.m_Stdout, "PNG " + square) << icon;
        }
    }
}

// "<file> <width> <height>" per texture, from the probe beside brelmont;
// what it said on stderr into *said when asked.
std::map<std::string, std::pair<int, int>> ProbeTextures(const std::string& probe, const std::string& folder,
                                                         std::string* said = nullptr) {
    const std::string err = folder + "/probe-stderr.txt";
    const SCommand    run = RunIn(folder, said ? probe + " 2>'" + err + "'" : probe);
    if (said) *said = ReadFile(err);
    EXPECT_EQ(run.m_ExitCode, 0);
    std::map<std::string, std::pair<int, int>> sizes;
    std::istringstream                         lines(run.m_Stdout);
    std::string                                file;
    int                                        width, height;
    while (lines >> file >> width >> height) sizes[file] = {width, height};
    EXPECT_EQ(sizes.size(), 11u) << run.m_Stdout;
    return sizes;
}

TEST_F(Installed, BrelmontFindsItsTexturesFromAnyFolder) {
    const std::string probe = Bin("brelmont-texture-probe");
    fs::copy_file(TEXTURE_PROBE, probe);

    std::map<std::string, std::pair<int, int>> installed;
    for (const auto& [file, size] : ProbeTextures(probe, Elsewhere())) {
        CTgaImage image;
        ASSERT_EQ(image.Load((Media() + "/" + file).c_str()), kTgaLoaded) << file;
        EXPECT_GT(size.first, 0) << file;
        EXPECT_EQ(size, std::make_pair(image.GetWidth(), image.GetHeight())) << file;
        installed[file] = size;
    }

    // A floor.tga in the current folder is taken before the installed one.
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 32, 8};
    std::ofstream(Elsewhere() + "/floor.tga", std::ios::binary)
        << std::string(reinterpret_cast<const char*>(header), sizeof header) << std::string(4 * 2 * 4, '\x7f');
    std::map<std::string, std::pair<int, int>> ownFloor = installed;
    ownFloor["floor.tga"]                               = {4, 2};
    EXPECT_EQ(ProbeTextures(probe, Elsewhere()), ownFloor);
    fs::remove(Elsewhere() + "/floor.tga");

    // The build's media count only for a probe inside the build tree.
    EXPECT_EQ(ProbeTextures(TEXTURE_PROBE, Elsewhere()), installed);
    // A file found nowhere leaves its slot the one-texel blank image.
    SMediaHidden hidden;
    for (const auto& [file, size] : ProbeTextures(probe, Elsewhere()))
        EXPECT_EQ(size, std::make_pair(1, 1)) << file << " found without the installed media";
}

// The installed media are searched, not named: a texture there that another
// user could have placed is skipped and said so, its slot left blank.
TEST_F(Installed, BrelmontSkipsAnInstalledTextureAnotherUserCouldHavePlaced) {
    const std::string probe = Bin("brelmont-texture-probe");
    if (!fs::exists(probe)) fs::copy_file(TEXTURE_PROBE, probe);
    const std::string floor = Media() + "/floor.tga";
    std::string       said;

    // A media folder anyone may write: every texture in it is passed over.
    fs::permissions(Media(), fs::perms::all);
    const auto open = ProbeTextures(probe, Elsewhere(), &said);
    fs::permissions(Media(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    for (const auto& [file, size] : open) {
        EXPECT_EQ(size, std::make_pair(1, 1)) << file;
        EXPECT_NE(
            said.find("skipped " + Media() + "/" + file + ": in a folder others can write without the sticky bit\n"),
            std::string::npos)
            << said;
    }

    if (geteuid() != 0) GTEST_SKIP() << "only root can give floor.tga to another user (nobody)";
    ASSERT_EQ(chown(floor.c_str(), 65534, -1), 0);
    const auto planted = ProbeTextures(probe, Elsewhere(), &said);
    ASSERT_EQ(chown(floor.c_str(), 0, -1), 0);
    const size_t skipped = said.find("skipped " + floor + ": owned by another user\n");
    EXPECT_NE(skipped, std::string::npos) << said;
    EXPECT_EQ(said.find("skipped "), skipped) << said;
    EXPECT_EQ(said.rfind("skipped "), skipped) << said;
    for (const auto& [file, size] : planted) EXPECT_EQ(size.first == 1, file == "floor.tga") << file;
}

TEST_F(Installed, KorvaneDrawsTheBuildsFrameFromAnyFolder) {
    CTempFolder    built("korvane-built");
    const SCommand reference =
        RunIn(MEDIA_DIR, std::string(KORVANE_PROGRAM) + " -quitafterframe:2 -capture:" + built.Path() + "/frame.png");
    ASSERT_EQ(reference.m_ExitCode, 0);
    const SCommand installed =
        RunIn(Elsewhere(), Bin("korvane") + " -quitafterframe:2 -capture:" + Elsewhere() + "/frame.png");
    ASSERT_EQ(installed.m_ExitCode, 0);
    const std::string frame = ReadFile(Elsewhere() + "/frame.png");
    EXPECT_FALSE(frame.empty());
    EXPECT_TRUE(frame == ReadFile(built.Path() + "/frame.png")) << "the installed korvane drew another frame";
    fs::remove(Elsewhere() + "/frame.png");

    // Without the installed effect file the device cannot be created (exit 8).
    SMediaHidden   hidden;
    const SCommand missing = RunIn(Elsewhere(), Bin("korvane") + " -quitafterframe:2 -noerrormsgboxes");
    EXPECT_EQ(missing.m_ExitCode, 8);
}

// The installed programs compile effects in the installed helper: the
// front end's crash on this source fails the effect (a compile in the
// program would end it), and nothing says the helper is missing; a copy of
// a program finds the helper beside it. Moved away, the helper is missed
// out loud and effects still create.
TEST_F(Installed, FxInspectCompilesInTheInstalledHelper) {
    const std::string helper = Prefix() + "/lib/" PROJECT_NAME "/fx-compiler";
    ASSERT_TRUE(fs::is_regular_file(helper));
    std::ofstream(Elsewhere() + "/crash.fx")
        << "struct V { float4 p : SV_Position; };\nV VS() { V v; v.p = 0; return v; }\n"
           "[maxvertexcount(1)] void GS(point V i[1], inout PointStream<V> s) { s.Append(Missing(i[0])); }\n"
           "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS()));\n"
           "SetGeometryShader(CompileShader(gs_4_0, GS())); } }\n";
    std::ofstream(Elsewhere() + "/plain.fx")
        << "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n"
           "technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); } }\n";
    const SCommand crash = RunIn(Elsewhere(), Bin("fx-inspect") + " crash.fx 2> crash.err");
    EXPECT_EQ(crash.m_ExitCode, 1);
    EXPECT_NE(crash.m_Stdout.find("the HLSL compiler ended abnormally"), std::string::npos) << crash.m_Stdout;
    EXPECT_EQ(ReadFile(Elsewhere() + "/crash.err").find("fx-compiler not found"), std::string::npos);

    // A copy of the tool elsewhere finds the helper beside it.
    fs::create_directory(Elsewhere() + "/tool");
    fs::copy_file(Bin("fx-inspect"), Elsewhere() + "/tool/fx-inspect");
    fs::copy_file(helper, Elsewhere() + "/tool/fx-compiler");
    const SCommand beside = RunIn(Elsewhere(), "tool/fx-inspect crash.fx 2> beside.err");
    EXPECT_NE(beside.m_Stdout.find("the HLSL compiler ended abnormally"), std::string::npos) << beside.m_Stdout;
    EXPECT_EQ(ReadFile(Elsewhere() + "/beside.err").find("fx-compiler not found"), std::string::npos);
    fs::remove_all(Elsewhere() + "/tool");

    fs::rename(helper, helper + ".away");
    const SCommand plain = RunIn(Elsewhere(), Bin("fx-inspect") + " plain.fx 2> plain.err");
    fs::rename(helper + ".away", helper);
    EXPECT_EQ(plain.m_ExitCode, 0) << plain.m_Stdout;
    EXPECT_NE(ReadFile(Elsewhere() + "/plain.err").find("fx-compiler not found"), std::string::npos);
}

}  // namespace
