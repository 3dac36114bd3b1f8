// The Debian package, built as the README says (dpkg-buildpackage with
// debian/rules) from a copy of the source tree in a folder of its own: its
// control data, its contents, lintian's verdict, and no installed file that
// holds the folder it was built in.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "tests/install/InstallRun.h"
#include "tests/support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

// Builds the package once and lets every test read the result. The suite setup copies the source
// tree into a temporary folder, builds it there, and unpacks the resulting .deb into a sibling
// folder without installing it. The tests then look at the control data, the unpacked tree, or the
// .changes file the build leaves beside the source. Source() and Installed() derive their paths
// from s_Root, so they work only between setup and teardown.
class Package : public testing::Test {
protected:
    // One build for all the tests below (CTest runs them in one process).
    static void SetUpTestSuite() {
        s_Root = new CTempFolder("package");
        // The source folder's name is what a build path in a file would show.
        const std::string source = Source();
        const SCommand    copy   = RunIn(s_Root->Path(), "bash " PACKAGE_SCRIPT " copy " SOURCE_DIR " " + source);
        ASSERT_EQ(copy.m_ExitCode, 0);
        // The build runs inside the source folder, so ../build.log lands in s_Root, where the
        // failure message reads its last 60 lines.
        const SCommand build = RunIn(source, "bash " PACKAGE_SCRIPT " build . > ../build.log 2>&1");
        ASSERT_EQ(build.m_ExitCode, 0) << RunIn(s_Root->Path(), "tail -n 60 build.log").m_Stdout;
        // dpkg-buildpackage writes its results to the parent of the source folder, here s_Root,
        // named package_version_architecture.deb.
        s_Deb = s_Root->Path() + "/" PROJECT_NAME "_" PROJECT_VERSION "_" + Architecture() + ".deb";
        ASSERT_TRUE(fs::is_regular_file(s_Deb)) << RunIn(s_Root->Path(), "ls").m_Stdout;
        ASSERT_EQ(RunIn(s_Root->Path(), DPKG_DEB " -x " + s_Deb + " installed").m_ExitCode, 0);
    }
    static void TearDownTestSuite() {
        delete s_Root;
        s_Root = nullptr;
    }

    static std::string Source() { return s_Root->Path() + "/source-of-the-package-test"; }
    static std::string Installed() { return s_Root->Path() + "/installed"; }
    static std::string Architecture() {
        std::string arch = RunIn("/", "dpkg --print-architecture").m_Stdout;
        // Cuts the newline that ends the command's output, which would otherwise end up inside the
        // .deb's file name: "amd64\n" becomes "amd64".
        return arch.substr(0, arch.find('\n'));
    }
    // Names the direct children only, in a set because directory order is unspecified. A missing
    // folder makes the iterator throw, which fails the test.
    static std::set<std::string> Entries(const std::string& folder) {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(Installed() + "/" + folder))
            found.insert(entry.path().filename().string());
        return found;
    }

    static CTempFolder* s_Root;
    static std::string  s_Deb;
};

CTempFolder* Package::s_Root = nullptr;
std::string  Package::s_Deb;

TEST_F(Package, ControlDataNamesTheMaintainerTheSectionAndComputedDepends) {
    // dpkg-deb -I indents the control fields by one space, hence the leading space in the patterns
    // below. The closing newline rejects a longer value that merely starts with the expected one.
    const std::string control = RunIn(s_Root->Path(), DPKG_DEB " -I " + s_Deb).m_Stdout;
    EXPECT_NE(control.find(" Package: " PROJECT_NAME "\n"), std::string::npos) << control;
    EXPECT_NE(control.find(" Version: " PROJECT_VERSION "\n"), std::string::npos) << control;
    EXPECT_NE(control.find(" Section: graphics\n"), std::string::npos) << control;
    EXPECT_TRUE(std::regex_search(control, std::regex(" Maintainer: [^\n<]+ <[^@>\n]+@[^>\n]+>\n"))) << control;
    EXPECT_NE(control.find(" Description: "), std::string::npos) << control;
    // Computed from the binaries: the libraries both programs run on.
    std::smatch depends;
    // The match holds iterators into control, so it must search this named string and not a
    // temporary.
    ASSERT_TRUE(std::regex_search(control, depends, std::regex(" Depends: ([^\n]+)\n"))) << control;
    for (const char* library : {"libc6", "libglfw3", "libepoxy0", "libglut", "libspirv-cross-c-shared0"})
        EXPECT_NE(depends[1].str().find(library), std::string::npos) << depends[1];
}

TEST_F(Package, HoldsTheProgramsWithManPagesTheHelpersTheMediaAndTheDocs) {
    // Comparing whole sets catches an unexpected extra file as well as a missing one; the media
    // and document loops below check presence only.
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
}

TEST_F(Package, LintianPedanticFindsNoErrorNoWarningAndNoHardeningTag) {
    // A display limit of 0 lifts lintian's cap on repeated tags, so none is left out of the output
    // searched below.
    const SCommand lintian =
        RunIn(s_Root->Path(), "lintian --pedantic --display-info --tag-display-limit 0 *.changes 2>&1");
    std::string faults;
    for (const std::string& line : {std::string("E: "), std::string("W: ")})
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

}  // namespace
