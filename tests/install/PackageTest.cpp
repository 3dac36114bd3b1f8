// The Debian package made by CPack from the build: its control data (name,
// version, a computed Depends) and its contents (programs, media, docs).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/install/InstallRun.h"

namespace fs = std::filesystem;

TEST(Package, DebHoldsTheProgramsTheMediaAndTheirDependencies) {
    CTempFolder    out("package");
    const SCommand cpack = RunIn(out.Path(), std::string(CPACK_COMMAND) + " -G DEB -B " + out.Path() +
                                                 " --config " BUILD_DIR "/CPackConfig.cmake > cpack.log 2>&1");
    ASSERT_EQ(cpack.m_ExitCode, 0) << RunIn(out.Path(), "cat cpack.log").m_Stdout;

    std::string deb;
    for (const fs::directory_entry& entry : fs::directory_iterator(out.Path()))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_FALSE(deb.empty());
    EXPECT_EQ(fs::path(deb).filename().string().rfind(PROJECT_NAME "_" PROJECT_VERSION "_", 0), 0u) << deb;

    const std::string control = RunIn(out.Path(), DPKG_DEB " -I " + deb).m_Stdout;
    EXPECT_NE(control.find(" Package: " PROJECT_NAME "\n"), std::string::npos) << control;
    EXPECT_NE(control.find(" Version: " PROJECT_VERSION "\n"), std::string::npos) << control;
    EXPECT_NE(control.find(" Description: "), std::string::npos) << control;
    // Computed from the binaries: the libraries both programs run on.
    std::smatch depends;
    ASSERT_TRUE(std::regex_search(control, depends, std::regex(" Depends: ([^\n]+)\n"))) << control;
    for (const char* library : {"libc6", "libglfw3", "libepoxy0", "libglut", "libspirv-cross-c-shared0"})
        EXPECT_NE(depends[1].str().find(library), std::string::npos) << depends[1];

    const std::string contents = RunIn(out.Path(), DPKG_DEB " -c " + deb).m_Stdout;
    auto holds = [&](const std::string& path) { return contents.find(" ./" + path + "\n") != std::string::npos; };
    for (const std::string& program : kInstalledPrograms) EXPECT_TRUE(holds("usr/bin/" + program)) << program;
    for (const std::string& name : kInstalledMedia)
        EXPECT_TRUE(holds("usr/share/" PROJECT_NAME "/media/" + name)) << name;
    for (const char* doc : {"README.md", "LICENSE", "docs/screenshots/brelmont-start.png"})
        EXPECT_TRUE(holds(std::string("usr/share/doc/" PROJECT_NAME "/") + doc)) << doc;
}
