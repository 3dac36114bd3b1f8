// The installed SDK from outside the tree: the tree installed into a scratch
// prefix and moved elsewhere as a whole (a folder without blanks: pkg-config
// output taken by the shell splits at them), then the example built against it
// with CMake (find_package) and with pkg-config in a folder of its own, and
// run from an unrelated folder with the effect beside it. Each build finds
// the headers under the platform's names, links, finds the SDK's
// fx-compiler (nothing said on stderr) and draws the pinwheel's frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/install/InstallRun.h"
#include "tests/support/Image.h"
#include "tests/support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

class Sdk : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Root                    = new CTempFolder("sdk");
        const std::string first   = s_Root->Path() + "/first";
        const SCommand    install = RunIn(s_Root->Path(), std::string(CMAKE_COMMAND) + " --install " + BUILD_DIR +
                                                              " --prefix " + first + " > install.log");
        ASSERT_EQ(install.m_ExitCode, 0) << ReadFile(s_Root->Path() + "/install.log");
        fs::rename(first, Prefix());
        fs::copy(EXAMPLE_DIR, Source(), fs::copy_options::recursive);
        fs::create_directory(Elsewhere());
    }
    static void TearDownTestSuite() {
        delete s_Root;
        s_Root = nullptr;
    }

    static std::string Prefix() { return s_Root->Path() + "/moved-prefix"; }
    static std::string Source() { return s_Root->Path() + "/pinwheel"; }
    static std::string Elsewhere() { return s_Root->Path() + "/elsewhere"; }

    // Runs program from an unrelated folder for a few frames with the time
    // standing still (the blades stay where they start) and checks the frame.
    static void ExpectPinwheel(const std::string& program) {
        const std::string shot = Elsewhere() + "/" + fs::path(program).filename().string() + ".png";
        const std::string err  = shot + ".stderr";
        const SCommand    run =
            RunIn(Elsewhere(),
                  "'" + program + "' -quitafterframe:3 -constantframetime:0 '-capture:" + shot + "' 2>'" + err + "'");
        EXPECT_EQ(run.m_ExitCode, 0) << ReadFile(err);
        EXPECT_EQ(ReadFile(err), "") << "the SDK's fx-compiler was not found, or something else went wrong";
        const STestImage frame = LoadImage(shot, 3);
        ASSERT_EQ(frame.m_Width, 640);
        ASSERT_EQ(frame.m_Height, 480);
        // Background, and each blade's colour 0.7 of the way out along its axis.
        struct SPoint {
            int x, y, r, g, b;
        } points[] = {{5, 5, 26, 26, 38},
                      {544, 240, 255, 51, 51},
                      {320, 72, 51, 255, 51},
                      {96, 240, 51, 102, 255},
                      {320, 408, 255, 255, 51}};
        for (const SPoint& p : points) {
            const uint8_t* pixel = frame.At(p.x, p.y);
            EXPECT_NEAR(pixel[0], p.r, 2) << p.x << "," << p.y;
            EXPECT_NEAR(pixel[1], p.g, 2) << p.x << "," << p.y;
            EXPECT_NEAR(pixel[2], p.b, 2) << p.x << "," << p.y;
        }
    }

    static CTempFolder* s_Root;
};

CTempFolder* Sdk::s_Root = nullptr;

TEST_F(Sdk, TheExampleBuildsWithFindPackageAndRunsFromAnyFolder) {
    const std::string build = s_Root->Path() + "/cmake-build";
    const SCommand    configure =
        RunIn(s_Root->Path(),
              std::string(CMAKE_COMMAND) + " -S '" + Source() + "' -B '" + build + "' -DCMAKE_PREFIX_PATH='" +
                  Prefix() + "' > configure.log 2>&1 && " CMAKE_COMMAND " --build '" + build + "' > build.log 2>&1");
    ASSERT_EQ(configure.m_ExitCode, 0) << ReadFile(s_Root->Path() + "/configure.log")
                                       << ReadFile(s_Root->Path() + "/build.log");
    ExpectPinwheel(build + "/pinwheel");
}

TEST_F(Sdk, TheExampleBuildsWithPkgConfigAndRunsFromAnyFolder) {
    const std::string build = s_Root->Path() + "/pkg-config-build";
    fs::create_directory(build);
    fs::copy_file(Source() + "/Pinwheel.fx", build + "/Pinwheel.fx");
    const std::string pkgConfig = "PKG_CONFIG_PATH='" + Prefix() + "/" CMAKE_INSTALL_LIBDIR "/pkgconfig' pkg-config";
    const SCommand compile = RunIn(build, "c++ -std=c++17 '" + Source() + "/Pinwheel.cpp' -o pinwheel $(" + pkgConfig +
                                              " --cflags --libs d3d10gl) > compile.log 2>&1");
    ASSERT_EQ(compile.m_ExitCode, 0) << ReadFile(build + "/compile.log");
    ExpectPinwheel(build + "/pinwheel");
}

}  // namespace
