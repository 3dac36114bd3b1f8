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

// Each reader's limit holds at the limit and one past it, from the size the
// file says and again from what reading gives (a /proc file says 0); a file
// whose content cannot be read is an error, never an empty success.
TEST(InputFile, TheLimitHoldsFromTheSizeAndWhileReading) {
    const std::string dir = ProcessTempDir() + "input-limits";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(std::filesystem::create_directories(dir)) << dir;
    std::string       reason;
    const std::string mb(1u << 20, 'm');
    ASSERT_TRUE(WriteOutputFile(dir + "/64", std::string(64, 'x').data(), 64, &reason)) << reason;
    ASSERT_TRUE(WriteOutputFile(dir + "/1mb", mb.data(), mb.size(), &reason)) << reason;
    const struct {
        std::string path;
        size_t      max;
        const char* reason;  // "" when read
    } cases[] = {
        {dir + "/64", 64, ""},
        {dir + "/64", 63, "larger than 63 bytes"},
        {dir + "/1mb", 1u << 20, ""},
        {dir + "/1mb", (1u << 20) - 1, "larger than 1048575 bytes"},
        {"/proc/self/maps", 1u << 20, ""},
        {"/proc/self/maps", 64, "larger than 64 bytes"},
        {"/proc/self/mem", 1u << 20, "input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " at most " + std::to_string(c.max));
        std::vector<unsigned char> bytes;
        reason.clear();
        EXPECT_EQ(ReadInputFile(c.path, &bytes, &reason, nullptr, c.max), !*c.reason);
        EXPECT_EQ(reason, c.reason);
        if (*c.reason) {
            EXPECT_TRUE(bytes.empty());
        } else {
            EXPECT_FALSE(bytes.empty());
            if (c.path[0] != '/') {
                EXPECT_EQ(bytes.size(), c.max);
            }
        }
    }
    EXPECT_EQ(LargerThan(64u << 20), "larger than 64 MB");
    // The descriptor's whole content, from its start whatever was read before.
    const int fd = OpenInputFile(dir + "/64", &reason, nullptr, 64);
    ASSERT_GE(fd, 0) << reason;
    char first[10];
    ASSERT_EQ(read(fd, first, sizeof first), 10);
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(ReadInputDescriptor(fd, 64, &bytes, &reason));
    EXPECT_EQ(bytes.size(), 64u);
    close(fd);
    EXPECT_EQ(OpenInputFile(dir + "/1mb", &reason, nullptr, 1000), -1);
    EXPECT_EQ(reason, "larger than 1000 bytes");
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

// What stands at the target's name decides the write: a link keeps linking
// and the file it names gets the bytes; a FIFO or a device is refused and
// stays (a rename would put a file in its place: /dev/full as a PNG); a
// name as long as a folder holds is written, its temporary name cut to fit.
TEST(OutputFile, TakesTheTargetAsTheFolderHasIt) {
    const std::string dir = ProcessTempDir() + "output-targets";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(std::filesystem::create_directories(dir)) << dir;
    std::string reason;
    ASSERT_TRUE(WriteOutputFile(dir + "/old", "old", 3, &reason)) << reason;
    ASSERT_EQ(symlink("old", (dir + "/link").c_str()), 0);
    ASSERT_TRUE(WriteOutputFile(dir + "/link", "new!", 4, &reason)) << reason;
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link"));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ReadInputFile(dir + "/old", &bytes, &reason));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new!");

    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", (dir + "/device").c_str()), 0);
    for (const char* name : {"/fifo", "/device"}) {
        EXPECT_FALSE(WriteOutputFile(dir + name, "x", 1, &reason)) << name;
        EXPECT_EQ(reason, "Not a regular file") << name;
    }
    struct stat info;
    ASSERT_EQ(lstat((dir + "/fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    const std::string longest = dir + "/" + std::string(255, 'n');
    ASSERT_TRUE(WriteOutputFile(longest, "long", 4, &reason)) << reason;
    ASSERT_TRUE(ReadInputFile(longest, &bytes, &reason)) << reason;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "long");
    const auto entries = std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 5) << "a temporary file is left";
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
