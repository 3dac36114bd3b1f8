// The Debian packages, built as the README says (dpkg-buildpackage with
// debian/rules) from a copy of the source tree in a folder of its own: the
// programs, their data (arch-independent) and the SDK's development package;
// their control data, their contents, lintian's verdict on each, no
// installed file that holds the folder it was built in, and the
// autopkgtests of debian/tests run against the unpacked packages.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/install/InstallRun.h"
#include "tests/support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

class Package : public testing::Test {
protected:
    // One build for all the tests below (CTest runs them in one process).
    static void SetUpTestSuite() {
        s_Root = new CTempFolder("package");
        // The source folder's name is what a build path in a file would show.
        const std::string source = Source();
        const SCommand    copy   = RunIn(s_Root->Path(), "bash " PACKAGE_SCRIPT " copy " SOURCE_DIR " " + source);
        ASSERT_EQ(copy.m_ExitCode, 0);
        const SCommand build = RunIn(source, "bash " PACKAGE_SCRIPT " build . > ../build.log 2>&1");
        ASSERT_EQ(build.m_ExitCode, 0) << RunIn(s_Root->Path(), "tail -n 60 build.log").m_Stdout;
        s_Deb     = Deb(PROJECT_NAME, Architecture());
        s_DataDeb = Deb(PROJECT_NAME "-data", "all");
        s_DevDeb  = Deb("libd3d10gl-dev", Architecture());
        for (const std::string& deb : {s_Deb, s_DataDeb, s_DevDeb}) {
            ASSERT_TRUE(fs::is_regular_file(deb)) << RunIn(s_Root->Path(), "ls").m_Stdout;
            ASSERT_EQ(RunIn(s_Root->Path(), DPKG_DEB " -x " + deb + " installed").m_ExitCode, 0);
        }
    }
    static void TearDownTestSuite() {
        delete s_Root;
        s_Root = nullptr;
    }

    static std::string Source() { return s_Root->Path() + "/source-of-the-package-test"; }
    static std::string Deb(const std::string& package, const std::string& architecture) {
        return s_Root->Path() + "/" + package + "_" PROJECT_VERSION "_" + architecture + ".deb";
    }
    static std::string Control(const std::string& deb) { return RunIn(s_Root->Path(), DPKG_DEB " -I " + deb).m_Stdout; }
    static std::string Installed() { return s_Root->Path() + "/installed"; }
    static std::string Architecture() {
        std::string arch = RunIn("/", "dpkg --print-architecture").m_Stdout;
        return arch.substr(0, arch.find('\n'));
    }
    static std::set<std::string> Entries(const std::string& folder) {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(Installed() + "/" + folder))
            found.insert(entry.path().filename().string());
        return found;
    }

    static CTempFolder* s_Root;
    static std::string  s_Deb, s_DataDeb, s_DevDeb;
};

CTempFolder* Package::s_Root = nullptr;
std::string  Package::s_Deb, Package::s_DataDeb, Package::s_DevDeb;

TEST_F(Package, ControlDataNamesTheMaintainerTheSectionAndComputedDepends) {
    const std::string control = RunIn(s_Root->Path(), DPKG_DEB " -I " + s_Deb).m_Stdout;
    EXPECT_NE(control.find(" Package: " PROJECT_NAME "\n"), std::string::npos) << control;
    EXPECT_NE(control.find(" Version: " PROJECT_VERSION "\n"), std::string::npos) << control;
    EXPECT_NE(control.find(" Section: graphics\n"), std::string::npos) << control;
    EXPECT_TRUE(std::regex_search(control, std::regex(" Maintainer: [^\n<]+ <[^@>\n]+@[^>\n]+>\n"))) << control;
    EXPECT_NE(control.find(" Description: "), std::string::npos) << control;
    // Computed from the binaries: the libraries both programs run on.
    std::smatch depends;
    ASSERT_TRUE(std::regex_search(control, depends, std::regex(" Depends: ([^\n]+)\n"))) << control;
    for (const char* library : {"libc6", "libglfw3", "libepoxy0", "libglut", "libspirv-cross-c-shared0"})
        EXPECT_NE(depends[1].str().find(library), std::string::npos) << depends[1];
    EXPECT_NE(depends[1].str().find(PROJECT_NAME "-data (= " PROJECT_VERSION ")"), std::string::npos) << depends[1];

    // The data serve every architecture; the development package needs the
    // programs' fx-compiler and the libraries the SDK links.
    const std::string data = Control(s_DataDeb);
    EXPECT_NE(data.find(" Architecture: all\n"), std::string::npos) << data;
    EXPECT_NE(data.find(" Multi-Arch: foreign\n"), std::string::npos) << data;
    const std::string dev = Control(s_DevDeb);
    EXPECT_NE(dev.find(" Section: libdevel\n"), std::string::npos) << dev;
    ASSERT_TRUE(std::regex_search(dev, depends, std::regex(" Depends: ([^\n]+)\n"))) << dev;
    for (const char* package : {PROJECT_NAME " (= " PROJECT_VERSION ")", "libglfw3-dev", "libepoxy-dev",
                                "libshaderc-dev", "libspirv-cross-c-shared-dev", "pkg-config"})
        EXPECT_NE(depends[1].str().find(package), std::string::npos) << depends[1];
}

// Each package holds what its install list names, and nothing of another.
std::set<std::string> Contents(const std::string& deb) {
    std::set<std::string> files;
    std::istringstream    lines(RunIn("/", DPKG_DEB " --fsys-tarfile " + deb + " | tar -t").m_Stdout);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.back() != '/') files.insert(line.substr(1));
    return files;
}

TEST_F(Package, HoldsTheProgramsWithManPagesTheHelpersTheMediaAndTheDocs) {
    EXPECT_EQ(Entries("usr/bin"), std::set<std::string>(kInstalledPrograms.begin(), kInstalledPrograms.end()));
    EXPECT_EQ(Entries("usr/lib/" PROJECT_NAME),
              std::set<std::string>(kInstalledHelpers.begin(), kInstalledHelpers.end()));
    std::set<std::string> pages;
    for (const std::string& program : kInstalledPrograms) pages.insert(program + ".1.gz");
    EXPECT_EQ(Entries("usr/share/man/man1"), pages);
    for (const std::string& name : kInstalledMedia)
        EXPECT_TRUE(fs::is_regular_file(Installed() + "/usr/share/" PROJECT_NAME "/media/" + name)) << name;
    EXPECT_EQ(Entries("usr/share/applications"), std::set<std::string>({"brelmont.desktop", "korvane.desktop"}));
    EXPECT_EQ(Entries("usr/share/icons/hicolor/48x48/apps"), std::set<std::string>({"brelmont.png", "korvane.png"}));
    for (const char* doc : {"README.md.gz", "copyright", "changelog.gz", "docs/screenshots/brelmont-start.png"})
        EXPECT_TRUE(fs::is_regular_file(Installed() + "/usr/share/doc/" PROJECT_NAME "/" + doc)) << doc;

    // The media and screenshots only in the data package, the SDK only in
    // the development package.
    const std::set<std::string> programs = Contents(s_Deb), data = Contents(s_DataDeb), dev = Contents(s_DevDeb);
    for (const std::string& file : programs) {
        EXPECT_EQ(file.find("/media/"), std::string::npos) << file;
        if (file.find(".png") != std::string::npos) {
            EXPECT_NE(file.find("/icons/"), std::string::npos) << file;
        }
        EXPECT_EQ(file.find("/include/"), std::string::npos) << file;
    }
    for (const std::string& file : data)
        EXPECT_TRUE(file.rfind("/usr/share/" PROJECT_NAME "/media/", 0) == 0 ||
                    file.rfind("/usr/share/doc/" PROJECT_NAME, 0) == 0)
            << file;
    EXPECT_TRUE(data.count("/usr/share/doc/" PROJECT_NAME "/docs/screenshots/korvane-start.png"));
    for (const char* header : {"d3d10.h", "d3dx10.h", "DXUT.h", "DXUTgui.h", "DXUTcamera.h", "SDKmesh.h", "SDKmisc.h"})
        EXPECT_TRUE(dev.count(std::string("/usr/include/d3d10gl/") + header)) << header;
    const std::string multiarch =
        "/usr/lib/" + RunIn("/", "dpkg-architecture -qDEB_HOST_MULTIARCH | tr -d '\\n'").m_Stdout;
    for (const std::string& file : {multiarch + "/libd3d10gl.a", multiarch + "/pkgconfig/d3d10gl.pc",
                                    multiarch + "/cmake/D3D10GL/D3D10GLConfig.cmake"})
        EXPECT_TRUE(dev.count(file)) << file;
}

// Every package, pedantic and informational tags included; what lintian
// would say about the statically linked compiler's own strings is
// overridden, with the reason, in debian/.
TEST_F(Package, LintianPedanticFindsNothingOnAnyPackage) {
    const SCommand lintian =
        RunIn(s_Root->Path(), "lintian --pedantic --display-info --tag-display-limit 0 *.changes 2>&1");
    std::string faults;
    for (const std::string& line : {std::string("E: "), std::string("W: "), std::string("I: "), std::string("P: ")})
        for (size_t at = lintian.m_Stdout.find(line); at != std::string::npos; at = lintian.m_Stdout.find(line, at + 1))
            if (at == 0 || lintian.m_Stdout[at - 1] == '\n')
                faults += lintian.m_Stdout.substr(at, lintian.m_Stdout.find('\n', at) - at + 1);
    EXPECT_EQ(faults, "") << lintian.m_Stdout;
    EXPECT_EQ(lintian.m_Stdout.find("hardening"), std::string::npos) << lintian.m_Stdout;
}

TEST_F(Package, NoInstalledFileHoldsTheFolderItWasBuiltIn) {
    // The path is matched literally (-F) and binaries are read as text (-a). Man pages are
    // compressed, which hides the path from plain grep, so zgrep reads them unpacked.
    const SCommand grep =
        RunIn(Installed(), "grep -rlaF '" + Source() + "' . ; zgrep -laF '" + Source() + "' usr/share/man/man1/*.gz");
    EXPECT_EQ(grep.m_Stdout, "") << "these installed files hold the build's folder";
}

// The autopkgtests, as autopkgtest runs them from the source tree, against
// the three packages unpacked in one folder: found through PATH,
// CMAKE_PREFIX_PATH and PKG_CONFIG_PATH where an install has them in /usr.
TEST_F(Package, TheAutopkgtestsPassAgainstTheUnpackedPackages) {
    const std::string tests = ReadFile(Source() + "/debian/tests/control");
    for (const char* test : {"programs-headless", "build-example"}) {
        SCOPED_TRACE(test);
        EXPECT_NE(tests.find(std::string("Tests: ") + test + "\n"), std::string::npos) << tests;
        const std::string usr     = Installed() + "/usr";
        const std::string scratch = s_Root->Path() + "/autopkgtest-" + test;
        fs::create_directories(scratch);
        const SCommand run =
            RunIn(Source(), "PATH='" + usr + "/bin':\"$PATH\" CMAKE_PREFIX_PATH='" + usr + "' PKG_CONFIG_PATH='" + usr +
                                "/lib/'$(dpkg-architecture -qDEB_HOST_MULTIARCH)'/pkgconfig' AUTOPKGTEST_TMP='" +
                                scratch + "' sh debian/tests/" + test + " > '" + scratch + ".log' 2>&1");
        EXPECT_EQ(run.m_ExitCode, 0) << ReadFile(scratch + ".log");
        EXPECT_NE(ReadFile(scratch + ".log").find(std::string(test) + ": ok"), std::string::npos);
    }
}

}  // namespace
