// The media search: working folder, its media subfolders, its parents, in
// that order; leading backslashes; a miss copies the name unchanged; a
// candidate another user could have placed is passed over.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "platform/dxut/DXUT.h"
#include "tests/support/TempFolder.h"

namespace {

// Creates an empty file, or empties one that is already there. A failed ASSERT_NE returns from
// Touch alone, so the calling test is marked failed but carries on.
void Touch(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fclose(f);
}

TEST(MediaSearch, FindsCandidatesInOrder) {
    const CTempFolder folder("dxut-media");
    const std::string root = folder.Path(), work = root + "/work";
    // Parents stand before their children in the list because mkdir makes one level at a time.
    for (const std::string& dir : {work, work + "/media", work + "/build", work + "/build/media"})
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    Touch(work + "/here.fx");
    Touch(work + "/media/sub.fx");
    Touch(work + "/build/media/built.sdkmesh");
    Touch(root + "/parent.fx");
    // both.fx lies in the parent and in the working folder's media subfolder, but not in the
    // working folder itself. The case below expects the media copy, which fixes the order of those
    // two steps.
    Touch(root + "/both.fx");
    Touch(work + "/media/both.fx");

    // The search starts from the working folder, which belongs to the whole process, so it is
    // saved here and put back at the end for the tests that follow.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(work.c_str()), 0);
    struct SCase {
        const wchar_t* name;
        HRESULT        hr;
        std::string    found;  // empty: the name itself comes back
    } cases[] = {
        {L"here.fx", S_OK, work + "/here.fx"},
        {L"\\sub.fx", S_OK, work + "/media/sub.fx"},
        {L"\\built.sdkmesh", S_OK, work + "/build/media/built.sdkmesh"},
        {L"\\parent.fx", S_OK, root + "/parent.fx"},
        {L"both.fx", S_OK, work + "/media/both.fx"},
        {L"media\\sub.fx", S_OK, work + "/media/sub.fx"},
        {L"\\dxut-no-such-file.fx", DXUTERR_MEDIANOTFOUND, ""},
    };
    for (const SCase& c : cases) {
        WCHAR path[MAX_PATH] = L"";
        EXPECT_EQ(DXUTFindDXSDKMediaFileCch(path, MAX_PATH, c.name), c.hr);
        // Widens the path char by char, which gives the right text as long as the path is ASCII.
        // For a miss the expected text is the name as passed in, leading backslash included.
        std::wstring expected = c.found.empty() ? std::wstring(c.name) : std::wstring(c.found.begin(), c.found.end());
        EXPECT_EQ(std::wstring(path), expected);
    }
    // Four WCHARs cannot hold even the bare name, which needs seven and a terminator, so the call
    // must fail although the file exists.
    WCHAR small[4];
    EXPECT_EQ(DXUTFindDXSDKMediaFileCch(small, 4, L"here.fx"), E_INVALIDARG);
    ASSERT_EQ(chdir(previous), 0);
}

// A copy in a media folder anyone may write is passed over for the parent's,
// and so, when the test may give files away, is one owned by another user.
TEST(MediaSearch, PassesOverACandidateAnotherUserCouldHavePlaced) {
    const CTempFolder root("dxut-media-trust");
    const std::string work = root.Path() + "/work";
    for (const std::string& dir : {work, work + "/media"}) ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    // The mode is set with chmod because the umask would strip write bits from a mode given to
    // mkdir. 0777 leaves the sticky bit clear, which is the condition the message below names.
    ASSERT_EQ(chmod((work + "/media").c_str(), 0777), 0);
    Touch(work + "/media/open.fx");
    Touch(root.Path() + "/open.fx");
    Touch(work + "/planted.fx");
    Touch(root.Path() + "/planted.fx");
    // Giving a file to another user needs root. Without it planted.fx keeps its owner, and the
    // working folder's copy is the expected result.
    const bool giveAway = geteuid() == 0;
    if (giveAway) {
        // The group argument of -1 leaves the file's group as it is.
        ASSERT_EQ(chown((work + "/planted.fx").c_str(), 65534, -1), 0);  // nobody
    }

    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(work.c_str()), 0);
    testing::internal::CaptureStderr();
    WCHAR             open[MAX_PATH] = L"", planted[MAX_PATH] = L"";
    const HRESULT     openFound    = DXUTFindDXSDKMediaFileCch(open, MAX_PATH, L"\\open.fx");
    const HRESULT     plantedFound = DXUTFindDXSDKMediaFileCch(planted, MAX_PATH, L"planted.fx");
    // Both searches write into this one capture, so each message is looked for as a substring.
    const std::string said         = testing::internal::GetCapturedStderr();
    ASSERT_EQ(chdir(previous), 0);

    const std::string parent = root.Path() + "/";
    EXPECT_EQ(openFound, S_OK);
    EXPECT_EQ(std::wstring(open), std::wstring(parent.begin(), parent.end()) + L"open.fx");
    EXPECT_NE(said.find("skipped " + work + "/media/open.fx: in a folder others can write without the sticky bit\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(plantedFound, S_OK);
    const std::string expected = giveAway ? parent + "planted.fx" : work + "/planted.fx";
    EXPECT_EQ(std::wstring(planted), std::wstring(expected.begin(), expected.end()));
    if (giveAway) {
        EXPECT_NE(said.find("skipped " + work + "/planted.fx: owned by another user\n"), std::string::npos) << said;
    }
}

}  // namespace
