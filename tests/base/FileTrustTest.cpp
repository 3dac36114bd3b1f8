// Which found files another user could have placed or replaced: owners and
// folder modes as a table of real files, links judged where they stand and
// where they lead, the working folder's own mode not held against a file the
// user owns, and one line on stderr per skipped path.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "base/FileTrust.h"
#include "tests/support/TempFolder.h"

namespace {

// Builds real files and folders with chosen owners and modes, and compares the reason WhyUntrusted
// gives, or the answer of TrustedCandidate, with the expected one. The user in these tests is
// root, because only root can give files away; "nobody" plays the other user. Folder and File
// create what a test needs below m_Root and return the path to judge, and a folder has to be made
// before anything inside it. An empty reason means that nothing speaks against the path.
class FileTrust : public testing::Test {
protected:
    void SetUp() override {
        const passwd* nobody = getpwnam("nobody");
        // A skip in SetUp also keeps the test body from running, so m_Other is not used while it
        // is still 0, which would be root itself.
        if (geteuid() != 0 || !nobody) GTEST_SKIP() << "only root can give files to another user (nobody)";
        m_Other = nobody->pw_uid;
    }

    // A folder below the scratch folder with the given mode and owner.
    std::string Folder(const std::string& name, mode_t mode, bool other = false) {
        const std::string path = m_Root.Path() + "/" + name;
        // Makes one level only and fails on an existing name, so "work/below" needs "work" first
        // and each table row needs its own folder name.
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;  // mkdir's mode passes the umask
        if (other) {
            EXPECT_EQ(chown(path.c_str(), m_Other, -1), 0) << path;
        }
        return path;
    }
    // Takes no mode: the file's own permissions are left to the umask, and the cases vary only the
    // owner and the folder.
    std::string File(const std::string& folder, bool other = false, const char* name = "MainFX10.fx") {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << "technique10 T {}\n";
        if (other) {
            EXPECT_EQ(chown(path.c_str(), m_Other, -1), 0) << path;
        }
        return path;
    }

    // googletest builds a new fixture object for each test, so this member is constructed anew
    // before every SetUp.
    CTempFolder m_Root{"file-trust"};
    uid_t       m_Other = 0;
};

// In a writable folder without the sticky bit anyone can swap an entry, whoever owns the file;
// with the bit, only the owner of the file or folder, or root, can. A foreign folder owner can
// therefore replace files even under 01777, and that row expects the same reason as 0755.
TEST_F(FileTrust, OwnersAndFolderModesAsATable) {
    const struct {
        const char* folder;
        mode_t      mode;
        bool        otherFolder, otherFile;
        const char* why;  // "" when the file may be used
    } cases[] = {
        {"closed", 0755, false, false, ""},
        {"sticky", 01777, false, false, ""},
        {"sticky-group", 01775, false, false, ""},
        {"closed-other-file", 0755, false, true, "owned by another user"},
        {"sticky-other-file", 01777, false, true, "owned by another user in a folder others can write"},
        {"open", 0777, false, false, "in a folder others can write without the sticky bit"},
        {"open-group", 0775, false, false, "in a folder others can write without the sticky bit"},
        {"open-other-file", 0777, false, true, "owned by another user in a folder others can write"},
        {"foreign", 0755, true, false, "in a folder owned by another user"},
        {"foreign-sticky", 01777, true, false, "in a folder owned by another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(WhyUntrusted(File(Folder(c.folder, c.mode, c.otherFolder), c.otherFile)), c.why);
    }
    // Uses the folder made by the "closed" row. A missing file gives no reason for distrust.
    EXPECT_EQ(WhyUntrusted(m_Root.Path() + "/closed/nothing-here.fx"), "");
}

TEST_F(FileTrust, TheWorkingFolderIsTrustedForTheUsersOwnFilesOnly) {
    const std::string work = Folder("work", 0777);
    // The second file needs its own name: under the default one, File would reopen the first and
    // hand it to the other user.
    const std::string mine = File(work), theirs = File(work, true, "theirs.fx");
    const std::string below = File(Folder("work/below", 0777));
    char              previous[4096];
    // The working folder belongs to the whole process, so it is saved here and put back below. The
    // checks in between are EXPECTs, which let a failing test still reach that step.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(work.c_str()), 0);
    EXPECT_EQ(WhyUntrusted("MainFX10.fx"), "");
    EXPECT_EQ(WhyUntrusted(mine), "");
    // Leads back to the working folder through a subfolder, so the exemption must not hang on how
    // the path is spelled.
    EXPECT_EQ(WhyUntrusted("below/../MainFX10.fx"), "");
    EXPECT_EQ(WhyUntrusted("theirs.fx"), "owned by another user in a folder others can write");
    // Its subfolders are searched like any other folder.
    EXPECT_EQ(WhyUntrusted(below), "in a folder others can write without the sticky bit");
    ASSERT_EQ(chdir(previous), 0);
    // The same path passed a moment ago; once the process has left the folder, its mode 0777
    // counts again, so the verdict must follow the current working folder.
    EXPECT_EQ(WhyUntrusted(mine), "in a folder others can write without the sticky bit");
}

TEST_F(FileTrust, ALinkIsJudgedWhereItStandsAndWhereItLeads) {
    const std::string mine    = File(Folder("mine", 0755));
    const std::string planted = File(Folder("planted", 0755), true);
    const std::string sticky = Folder("sticky", 01777), closed = Folder("closed", 0755);
    const std::string theirLink = sticky + "/their.fx", myLink = closed + "/mine.fx", toPlanted = closed + "/to.fx";
    ASSERT_EQ(symlink(mine.c_str(), theirLink.c_str()), 0);
    // lchown changes the link itself; chown would follow it and give away the target, which has to
    // stay the user's own for this case.
    ASSERT_EQ(lchown(theirLink.c_str(), m_Other, -1), 0);
    ASSERT_EQ(symlink(mine.c_str(), myLink.c_str()), 0);
    ASSERT_EQ(symlink(planted.c_str(), toPlanted.c_str()), 0);
    // The target alone would pass, so the reason can come only from the link and its folder.
    EXPECT_EQ(WhyUntrusted(theirLink), "a link owned by another user in a folder others can write");
    EXPECT_EQ(WhyUntrusted(myLink), "");
    // Here the link is fine and the target is not: the reason names the target's path, then what
    // is wrong there.
    EXPECT_EQ(WhyUntrusted(toPlanted), "links to " + planted + ", owned by another user");
}

TEST_F(FileTrust, ASkippedPathIsSaidOnceAndAnUntouchedOneNotAtAll) {
    const std::string planted = File(Folder("sticky", 01777), true);
    const std::string mine    = File(Folder("closed", 0755));
    testing::internal::CaptureStderr();
    // The declarators are evaluated left to right, so the planted path is asked about twice before
    // the user's own file.
    const bool first = TrustedCandidate(planted), again = TrustedCandidate(planted), own = TrustedCandidate(mine);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(first);
    EXPECT_FALSE(again);
    EXPECT_TRUE(own);
    // Comparing the whole output proves both halves: the second refusal adds no line, and the
    // accepted file prints nothing.
    EXPECT_EQ(said, "skipped " + planted + ": owned by another user in a folder others can write\n");
}

}  // namespace
