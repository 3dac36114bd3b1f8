// Which found files another user could have placed or replaced: owners and
// folder modes as a table of real files and folder chains, links judged where
// they stand and where they lead, the working folder's own mode not held
// against a file the user owns, one line on stderr per skipped path, and
// folders swapped and links re-pointed while a search reads: the planted
// file is never read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/FileTrust.h"
#include "base/InputFile.h"
#include "tests/support/TempFolder.h"

namespace {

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
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;  // mkdir's mode passes the umask
        if (other) {
            EXPECT_EQ(chown(path.c_str(), m_Other, -1), 0) << path;
        }
        return path;
    }
    std::string File(const std::string& folder, bool other = false, const char* name = "MainFX10.fx",
                     const char* text = "technique10 T {}\n") {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        if (other) {
            EXPECT_EQ(chown(path.c_str(), m_Other, -1), 0) << path;
        }
        return path;
    }
    void Link(const std::string& target, const std::string& link, bool other = false) {
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
        if (other) {
            ASSERT_EQ(lchown(link.c_str(), m_Other, -1), 0) << link;
        }
    }

    // googletest builds a new fixture object for each test, so this member is constructed anew
    // before every SetUp.
    CTempFolder m_Root{"file-trust"};
    uid_t       m_Other = 0;
};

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
        {"foreign", 0755, true, false, "on its path {}/foreign is owned by another user"},
        {"foreign-sticky", 01777, true, false, "on its path {}/foreign-sticky is owned by another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string why = c.why;
        if (why.find("{}") != std::string::npos) why.replace(why.find("{}"), 2, m_Root.Path());
        EXPECT_EQ(WhyUntrusted(File(Folder(c.folder, c.mode, c.otherFolder), c.otherFile)), why);
    }
    EXPECT_EQ(WhyUntrusted(m_Root.Path() + "/closed/nothing-here.fx"), "");
}

// Every folder on the way is judged, not only the file's own, and the file's
// own mode: one others may write is not the user's alone.
TEST_F(FileTrust, EveryFolderOnThePathAndTheFilesOwnModeAsATable) {
    const struct {
        const char* chain;  // folders below the scratch folder, outermost first
        mode_t      modes[3];
        bool        other[3];
        mode_t      fileMode;
        const char* why;  // {} is the scratch folder
    } cases[] = {
        {"a/b/c", {0755, 0755, 0755}, {}, 0644, ""},
        {"d/e/f", {0755, 0755, 0755}, {}, 0666, "a file others can write"},
        {"g/h/i", {0755, 0755, 0755}, {}, 0664, "a file others can write"},
        {"j/k/l",
         {0777, 0755, 0755},
         {},
         0644,
         "on its path {}/j/k is in a folder others can write without the sticky bit"},
        {"m/n/o",
         {0755, 0775, 0755},
         {},
         0644,
         "on its path {}/m/n/o is in a folder others can write without the sticky bit"},
        {"p/q/r", {01777, 0755, 0755}, {}, 0644, ""},
        {"s/t/u", {0755, 0755, 0755}, {true, false, false}, 0644, "on its path {}/s is owned by another user"},
        {"v/w/x", {0755, 0755, 0755}, {false, true, false}, 0644, "on its path {}/v/w is owned by another user"},
        {"y/z/zz",
         {01777, 0755, 0755},
         {false, true, false},
         0644,
         "on its path {}/y/z is owned by another user in a folder others can write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        std::string folder, relative, chain = c.chain;
        for (int level = 0; level < 3; ++level) {
            const size_t slash = chain.find('/');
            relative += (relative.empty() ? "" : "/") + chain.substr(0, slash);
            chain  = slash == std::string::npos ? "" : chain.substr(slash + 1);
            folder = Folder(relative, c.modes[level], c.other[level]);
        }
        const std::string file = File(folder);
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        std::string why = c.why;
        if (why.find("{}") != std::string::npos) why.replace(why.find("{}"), 2, m_Root.Path());
        EXPECT_EQ(WhyUntrusted(file), why);
        // A path that climbs out of a judged folder and back is judged on the way it went.
        EXPECT_EQ(WhyUntrusted(folder + "/../" + folder.substr(folder.rfind('/') + 1) + "/MainFX10.fx"), why);
    }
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

// A link on the way to the file (a folder reached through a link) is judged
// like the file's own, and what it leads to is walked from where it stands.
TEST_F(FileTrust, LinksOnTheWayAreJudgedAndFollowedFromWhereTheyStand) {
    const std::string mine = Folder("mine", 0755), open = Folder("open", 0777), sticky = Folder("sticky", 01777);
    File(mine);
    Link("mine", m_Root.Path() + "/relative");
    Link(mine, sticky + "/theirs", true);
    Link("../mine", sticky + "/ours");
    Link(open, mine + "/to-open");
    File(open);
    Link("loop-b", mine + "/loop-a");
    Link("loop-a", mine + "/loop-b");
    const struct {
        std::string path, why;
    } cases[] = {
        {m_Root.Path() + "/relative/MainFX10.fx", ""},
        {sticky + "/ours/MainFX10.fx", ""},
        {sticky + "/theirs/MainFX10.fx",
         "on its path " + sticky + "/theirs is a link owned by another user in a folder others can write"},
        {mine + "/to-open/MainFX10.fx",
         "links to " + open + "/MainFX10.fx, in a folder others can write without the sticky bit"},
        {mine + "/loop-a/MainFX10.fx", ""},  // a loop opens nothing: the reader says why
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WhyUntrusted(c.path), c.why);
    }
    std::string why;
    errno = 0;
    EXPECT_EQ(OpenTrusted(mine + "/loop-a/MainFX10.fx", ETrustedOpen::kRead, &why), -1);
    EXPECT_EQ(errno, ELOOP);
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

// The search's own pattern (take a candidate, then read it) while the entries
// above the file change under it: a folder swapped with another user's
// (renameat2 RENAME_EXCHANGE in the working folder, whose writability is the
// user's choice) and a link re-pointed at their file. Both outcomes must be
// seen many times, so the race ran; the planted text is never read.
TEST_F(FileTrust, ASwappedFolderOrARepointedLinkNeverLetsThePlantedFileBeRead) {
    const std::string work = Folder("work", 0777);
    const std::string mine = Folder("work/media", 0755), theirs = Folder("work/planted", 0755, true);
    File(mine, false, "MainFX10.fx", "mine\n");
    File(theirs, true, "MainFX10.fx", "planted\n");
    Link("media/MainFX10.fx", work + "/good-link");
    Link("planted/MainFX10.fx", work + "/bad-link", true);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(work.c_str()), 0);

    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread       attacker([&] {
        while (!stop) {
            // The two folders trade names; the two links trade names.
            renameat2(AT_FDCWD, "media", AT_FDCWD, "planted", RENAME_EXCHANGE);
            renameat2(AT_FDCWD, "good-link", AT_FDCWD, "bad-link", RENAME_EXCHANGE);
            ++swaps;
        }
    });
    int               read = 0, refused = 0, planted = 0;
    const auto        until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    testing::internal::CaptureStderr();
    for (int i = 0; (read < 200 || refused < 200) && std::chrono::steady_clock::now() < until; ++i) {
        for (const char* path : {"media/MainFX10.fx", "good-link"}) {
            if (!TrustedCandidate(path)) continue;
            std::vector<unsigned char> bytes;
            std::string                reason;
            if (!ReadInputFile(path, &bytes, &reason, nullptr, 64)) {
                ++refused;
                continue;
            }
            const std::string text(bytes.begin(), bytes.end());
            if (text == "planted\n") ++planted;
            if (text == "mine\n") ++read;
        }
    }
    testing::internal::GetCapturedStderr();
    stop = true;
    attacker.join();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(planted, 0);
    EXPECT_GE(read, 200) << swaps << " swaps";
    EXPECT_GE(refused, 200) << swaps << " swaps";
}

}  // namespace
