// An install into a temporary prefix, moved elsewhere afterwards, with the
// installed programs started from an unrelated folder: each answers
// --version; Brelmont's texture table finds all eleven textures in the
// installed media (a file in the current folder still comes first, the
// build's media only for a program inside the build tree); Korvane
// draws the same frame as the build's program does in the build's media
// folder. With the installed media moved away, both miss them, so nothing
// else was found instead.
#include <gtest/gtest.h>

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
// starting the installed program, with an icon in every hicolor size.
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
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string square = std::to_string(size) + "x" + std::to_string(size);
            const std::string icon   = Prefix() + "/share/icons/hicolor/" + square + "/apps/" + program + ".png";
            const SCommand    format = RunIn(Elsewhere(), "identify -format '%m %wx%h' " + icon);
            EXPECT_EQ(format.m_Stdout, "PNG " + square) << icon;
        }
    }
}

// "<file> <width> <height>" per texture, from the probe beside brelmont.
std::map<std::string, std::pair<int, int>> ProbeTextures(const std::string& probe, const std::string& folder) {
    const SCommand run = RunIn(folder, probe);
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

}  // namespace
