// The media search: working folder, its media subfolders, its parents, in
// that order; leading backslashes; a miss copies the name unchanged.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "platform/dxut/DXUT.h"

namespace {

void Touch(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fclose(f);
}

TEST(MediaSearch, FindsCandidatesInOrder) {
    char tmpl[] = "/tmp/dxut-media-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl, work = root + "/work";
    for (const std::string& dir : {work, work + "/media", work + "/build", work + "/build/media"})
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    Touch(work + "/here.fx");
    Touch(work + "/media/sub.fx");
    Touch(work + "/build/media/built.sdkmesh");
    Touch(root + "/parent.fx");
    Touch(root + "/both.fx");
    Touch(work + "/media/both.fx");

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
        std::wstring expected = c.found.empty() ? std::wstring(c.name) : std::wstring(c.found.begin(), c.found.end());
        EXPECT_EQ(std::wstring(path), expected);
    }
    WCHAR small[4];
    EXPECT_EQ(DXUTFindDXSDKMediaFileCch(small, 4, L"here.fx"), E_INVALIDARG);
    ASSERT_EQ(chdir(previous), 0);
    std::string cleanup = "rm -rf '" + root + "'";
    EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

}  // namespace
