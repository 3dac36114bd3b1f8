// Media another user could have planted: Korvane started below a shared
// folder passes over what others left there and draws its own media's frame,
// saying what it skipped; the same files where only the user could have put
// them are used as before. Giving files to another user needs root: without
// it the tests say so and skip.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/korvane/KorvaneRun.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TempFolder.h"

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

uid_t Nobody() {
    const passwd* nobody = getpwnam("nobody");
    return nobody ? nobody->pw_uid : 0;
}

bool CanGiveFilesAway() { return geteuid() == 0 && Nobody() != 0; }

// A broken effect and a damaged mesh under the names the program searches
// for: if either is opened, the run says so and (for the effect) fails.
void Plant(const std::string& folder, const std::string& name, bool byNobody) {
    const std::string path = folder + "/" + name;
    std::ofstream(path) << (name == "MainFX10.fx" ? "planted {" : "");
    if (byNobody) {
        ASSERT_EQ(chown(path.c_str(), Nobody(), -1), 0) << path;
    }
}

TEST(KorvanePlantedMedia, FilesAnotherUserCouldHavePlacedAreSkippedAndTheOwnMediaDrawn) {
    if (!CanGiveFilesAway()) GTEST_SKIP() << "only root can give the planted files to another user (nobody)";
    const std::string kEffect = "MainFX10.fx", kMesh = "blackholeroom.sdkmesh";
    struct SCase {
        const char*              name;
        mode_t                   mode;      // of the folder above the working folder
        bool                     byNobody;  // the planted files' owner, else the user
        std::vector<std::string> planted;
        int                      exitCode;
        bool                     ownFrame;  // the frame drawn from the program's own media
        std::vector<std::string> lines;     // each on stderr exactly once ("@" stands for the folder)
    } cases[] = {
        {"planted by another user in a sticky shared folder",
         01777,
         true,
         {kEffect, kMesh},
         0,
         true,
         {"skipped @/MainFX10.fx: owned by another user in a folder others can write\n",
          "skipped @/blackholeroom.sdkmesh: owned by another user in a folder others can write\n"}},
        {"the user's own in a folder anyone may replace them in",
         0777,
         false,
         {kEffect, kMesh},
         0,
         true,
         {"skipped @/MainFX10.fx: in a folder others can write without the sticky bit\n",
          "skipped @/blackholeroom.sdkmesh: in a folder others can write without the sticky bit\n"}},
        {"the user's own effect in the user's folder", 0755, false, {kEffect}, 8, false, {"@/MainFX10.fx:1: error"}},
        {"the user's own mesh in the user's folder",
         0755,
         false,
         {kMesh},
         0,
         false,
         {"\"@/blackholeroom.sdkmesh\": damaged SDKMESH file"}},
    };

    // The frames are compared byte for byte: on a display of their own no
    // other test's window covers them or moves the pointer over the button,
    // and a fixed time step keeps a slow frame from drawing another picture.
    CPrivateDisplay                display;
    const std::vector<std::string> kFixedStep = {"-constantframetime"};

    // The frame of the program's own media, started in a subfolder of a
    // folder that holds nothing.
    CTempFolder       clean("korvane-unplanted");
    const std::string cleanWork = clean.Path() + "/work";
    ASSERT_EQ(mkdir(cleanWork.c_str(), 0755), 0);
    const SRun own = RunKorvaneIn(ProgramPath(), cleanWork, kFixedStep);
    ASSERT_EQ(own.m_ExitCode, 0) << own.m_Stderr;
    ASSERT_FALSE(own.m_Capture.Empty());

    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder       shared("korvane-planted");
        const std::string work = shared.Path() + "/work";
        ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
        for (const std::string& name : c.planted) Plant(shared.Path(), name, c.byNobody);
        ASSERT_EQ(chmod(shared.Path().c_str(), c.mode), 0);

        const SRun run = RunKorvaneIn(ProgramPath(), work, kFixedStep);
        EXPECT_EQ(run.m_ExitCode, c.exitCode) << run.m_Stderr;
        EXPECT_EQ(!run.m_Capture.Empty() && run.m_Capture.m_Bytes == own.m_Capture.m_Bytes, c.ownFrame) << run.m_Stderr;
        for (std::string line : c.lines) {
            line.replace(line.find('@'), 1, shared.Path());
            EXPECT_EQ(Count(run.m_Stderr, line), 1u) << line << "\n" << run.m_Stderr;
        }
        EXPECT_EQ(Count(run.m_Stderr, "skipped "), c.ownFrame ? c.planted.size() : 0u) << run.m_Stderr;
    }
}

// The textures a mesh names may lead anywhere: one owned by another user is
// not read, even beside the mesh in the working folder.
TEST(KorvanePlantedMedia, AMeshTextureOwnedByAnotherUserIsSkipped) {
    if (!CanGiveFilesAway()) GTEST_SKIP() << "only root can give the planted texture to another user (nobody)";
    CMediaFolder      folder;
    const std::string texture = folder.Path() + "/roomwall.png";
    ASSERT_EQ(chown(texture.c_str(), Nobody(), -1), 0);
    const SRun run = RunKorvane(folder.Copy(ProgramPath()), folder, {});
    EXPECT_EQ(run.m_ExitCode, 0) << run.m_Stderr;
    EXPECT_FALSE(run.m_Capture.Empty());
    EXPECT_EQ(Count(run.m_Stderr, "skipped " + texture + ": owned by another user\n"), 1u) << run.m_Stderr;
    EXPECT_EQ(Count(run.m_Stderr, "skipped "), 1u) << run.m_Stderr;
}

}  // namespace
