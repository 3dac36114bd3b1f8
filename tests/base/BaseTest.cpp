// The input and output rules every reader and writer follows.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "base/AsciiText.h"
#include "base/InputFile.h"
#include "base/OutputFile.h"
#include "base/StandardStreams.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

// What the reader does with each kind of file: only a regular file reads,
// and nothing blocks (a FIFO without a writer would block a plain open).
TEST(InputFile, ReadsRegularFilesOnlyAndNeverBlocks) {
    const std::string dir = ProcessTempDir() + "input-kinds";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(std::filesystem::create_directories(dir + "/folder")) << dir;
    std::string written;
    ASSERT_TRUE(WriteOutputFile(dir + "/file", "abc", 3, &written)) << written;
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir + "/zero").c_str()), 0);
    struct SRow {
        std::string m_Name, m_Reason;
    };
    for (const SRow& row : {SRow{"file", ""}, SRow{"fifo", "not a regular file"}, SRow{"zero", "not a regular file"},
                            SRow{"folder", "a folder, not a file"}, SRow{"missing", "no such file or directory"}}) {
        std::vector<unsigned char> bytes;
        std::string                reason;
        const bool                 read = ReadInputFile(dir + "/" + row.m_Name, &bytes, &reason);
        EXPECT_EQ(read, row.m_Reason.empty()) << row.m_Name;
        EXPECT_EQ(reason, row.m_Reason) << row.m_Name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), read ? "abc" : "") << row.m_Name;
    }
}

// A complete file replaces the old one; a failed write leaves the old one
// and nothing else.
TEST(OutputFile, ReplacesOnlyWhenComplete) {
    const std::string dir = ProcessTempDir() + "output";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(std::filesystem::create_directories(dir)) << dir;
    std::string reason;
    ASSERT_TRUE(WriteOutputFile(dir + "/out", "old", 3, &reason)) << reason;
    ASSERT_TRUE(WriteOutputFile(dir + "/out", "new!", 4, &reason)) << reason;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ReadInputFile(dir + "/out", &bytes, &reason));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new!");
    struct stat info;
    ASSERT_EQ(stat((dir + "/out").c_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    // A folder in the target's place: the rename fails, the folder stays.
    ASSERT_EQ(mkdir((dir + "/taken").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/taken/inside").c_str(), 0755), 0);
    EXPECT_FALSE(WriteOutputFile(dir + "/taken", "x", 1, &reason));
    EXPECT_FALSE(reason.empty());
    const auto entries = std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 2) << "a temporary file is left";
    EXPECT_FALSE(WriteOutputFile(dir + "/no-such-folder/out", "x", 1, &reason));
    EXPECT_EQ(reason, "No such file or directory");
}

// Closed standard streams are opened on /dev/null, so the next file opened
// cannot take their numbers.
TEST(StandardStreams, ClosedOnesOpenOnDevNull) {
    const SChildResult run = CChildProcess(STANDARD_STREAMS_PROBE).Close(0).Close(2).Run();
    EXPECT_TRUE(run.Exited(0)) << run.How();
}

TEST(AsciiText, FoldsAsciiOnlyAndReadsNumbersWholly) {
    EXPECT_TRUE(EqualsAsciiNoCase(std::string_view("Solid"), std::string_view("SOLID")));
    EXPECT_TRUE(EqualsAsciiNoCase(std::wstring_view(L"QuitAfterFrame"), std::wstring_view(L"quitafterframe")));
    EXPECT_FALSE(EqualsAsciiNoCase(std::string_view("caf\xc3\xa9"), std::string_view("CAF\xc3\x89")));
    double d = 0;
    EXPECT_TRUE(ParseNumber("0.5", &d) && d == 0.5);
    EXPECT_TRUE(ParseNumber("+2", &d) && d == 2);
    EXPECT_FALSE(ParseNumber("0,5", &d));
    EXPECT_FALSE(ParseNumber("1x", &d));
    EXPECT_FALSE(ParseNumber("", &d));
    long l = 0;
    EXPECT_FALSE(ParseNumber("99999999999999999999", &l));
    EXPECT_EQ(FormatGeneral(0.2f, 9), "0.200000003");
    EXPECT_EQ(FormatFixed(59.5, 6), "59.500000");
}

}  // namespace
