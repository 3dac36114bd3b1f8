// The input and output rules every reader and writer follows.
#include <pwd.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/AsciiText.h"
#include "base/InputFile.h"
#include "base/OutputFile.h"
#include "base/PngFile.h"
#include "base/StandardStreams.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sanitizer.h"
#include "tests/support/TempFolder.h"

namespace {

// An empty folder of this name in the process's scratch folder; "" when it
// cannot be made.
std::string FreshFolder(const std::string& name) {
    const std::string dir = ProcessTempDir() + name;
    std::filesystem::remove_all(dir);
    return std::filesystem::create_directories(dir) ? dir : std::string();
}

std::string ReadAll(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::string                reason;
    return ReadInputFile(path, &bytes, &reason) ? std::string(bytes.begin(), bytes.end()) : "(" + reason + ")";
}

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

// An open input reads from its own descriptor and never past the size the
// file had when opened: bytes appended later are not read, a file cut short
// meanwhile gives what is left; the limit holds at its size, not one past.
TEST(InputFile, ReadsNoMoreThanTheFileHeldWhenOpened) {
    const std::string dir = FreshFolder("input-open");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/file";
    std::string       reason;
    ASSERT_TRUE(WriteOutputFile(path, "abcdef", 6, &reason)) << reason;

    CInputFile file;
    EXPECT_FALSE(file.Open(path, &reason, 5));
    EXPECT_EQ(reason, "larger than 5 bytes");
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(path, &reason, 6)) << reason;
    EXPECT_EQ(file.Size(), 6u);
    {
        std::ofstream more(path, std::ios::binary | std::ios::app);
        more << "ghij";
    }
    struct SRead {
        uint64_t    m_Offset;
        size_t      m_Asked;
        std::string m_Got;
    };
    for (const SRead& read :
         {SRead{0, 100, "abcdef"}, SRead{4, 100, "ef"}, SRead{1, 2, "bc"}, SRead{6, 4, ""}, SRead{1000, 4, ""}}) {
        char   buffer[100] = {};
        size_t got         = 99;
        ASSERT_TRUE(file.ReadAt(read.m_Offset, buffer, read.m_Asked, &got, &reason)) << reason;
        EXPECT_EQ(std::string(buffer, got), read.m_Got) << read.m_Offset << " " << read.m_Asked;
    }
    ASSERT_EQ(truncate(path.c_str(), 3), 0);
    char   buffer[6];
    size_t got = 0;
    ASSERT_TRUE(file.ReadAt(0, buffer, 6, &got, &reason)) << reason;
    EXPECT_EQ(std::string(buffer, got), "abc");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(dir, &reason));
    EXPECT_EQ(reason, "a folder, not a file");
    // A file whose size says 0 is read for what it holds, within the limit.
    ASSERT_TRUE(file.Open("/proc/self/maps", &reason, 1u << 20)) << reason;
    ASSERT_GT(file.Size(), 0u);
    char head[8] = {};
    ASSERT_TRUE(file.ReadAt(0, head, sizeof head, &got, &reason)) << reason;
    EXPECT_EQ(got, sizeof head);
    // Opening another file forgets all of the one before.
    ASSERT_TRUE(file.Open(path, &reason)) << reason;
    ASSERT_TRUE(file.ReadAt(0, head, sizeof head, &got, &reason)) << reason;
    EXPECT_EQ(std::string(head, got), "abc");
    EXPECT_FALSE(file.Open("/proc/self/maps", &reason, 64));
    EXPECT_EQ(reason, "larger than 64 bytes");
    EXPECT_FALSE(file.IsOpen());
}

// Each reader's limit holds at the limit and one past it, from the size the
// file says and again from what reading gives (a /proc file says 0); a file
// whose content cannot be read is an error, never an empty success.
TEST(InputFile, TheLimitHoldsFromTheSizeAndWhileReading) {
    const std::string dir = FreshFolder("input-limits");
    ASSERT_FALSE(dir.empty());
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
    const std::string dir = FreshFolder("output");
    ASSERT_FALSE(dir.empty());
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

// Everything an old file has but its bytes passes to the new one: its
// permissions, and its owner and group where the writer may set them.
TEST(OutputFile, TheNewFileKeepsTheOldFilesModeAndOwner) {
    const std::string dir = FreshFolder("output-modes");
    ASSERT_FALSE(dir.empty());
    const passwd* nobody = getpwnam("nobody");
    const bool    root   = geteuid() == 0 && nobody;
    std::string   reason;
    for (mode_t mode : {0600, 0640, 0604, 0755, 0700, 0444}) {
        SCOPED_TRACE(mode);
        const std::string path = dir + "/out-" + std::to_string(mode);
        ASSERT_TRUE(WriteOutputFile(path, "old", 3, &reason)) << reason;
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        if (root) {
            ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        ASSERT_TRUE(WriteOutputFile(path, "new!", 4, &reason)) << reason;
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(info.st_uid, root ? nobody->pw_uid : geteuid());
        if (root) {
            EXPECT_EQ(info.st_gid, nobody->pw_gid);
        }
    }
}

// Under a file-size limit the write that passes it fails with the reason
// and the old file stays, instead of SIGXFSZ ending the program; a file of
// exactly the limit is written.
TEST(OutputFile, PastTheFileSizeLimitFailsNamedAndTheOldFileStays) {
    const std::string dir = FreshFolder("output-limit");
    ASSERT_FALSE(dir.empty());
    std::string reason;
    ASSERT_TRUE(WriteOutputFile(dir + "/out", "old", 3, &reason)) << reason;
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const rlimit      limit = {4096, before.rlim_max};
    const std::string big(4097, 'b');
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool  past       = WriteOutputFile(dir + "/out", big.data(), big.size(), &reason);
    std::string pastReason = reason;
    const bool  at         = WriteOutputFile(dir + "/at", big.data(), big.size() - 1, &reason);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_FALSE(past);
    EXPECT_EQ(pastReason, "File too large");
    EXPECT_TRUE(at) << reason;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ReadInputFile(dir + "/out", &bytes, &reason));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
    const auto entries = std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 2) << "a temporary file is left";
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGXFSZ));
}

// The write rule's steps seen from outside the writer: its bytes reach the
// disk (fsync) before the rename puts them in place, and a signal that ends
// a program, sent at any step, waits until the new file is whole.
TEST(OutputFile, StepsInOrderAndASignalAtEachWaitsForTheWholeNewFile) {
    const std::string dir = FreshFolder("output-steps");
    ASSERT_FALSE(dir.empty());
    const std::string log = dir + "/log", target = dir + "/out/file";
    ASSERT_TRUE(std::filesystem::create_directories(dir + "/out"));
    auto probe = [&](const std::string& raise) {
        CChildProcess child(OUTPUT_FILE_PROBE, {target, "new"});
        child.Set("LD_PRELOAD", WRITE_STEPS_SHIM)
            .Set("WRITE_STEPS_LOG", log)
            .Set("ASAN_OPTIONS", "verify_asan_link_order=0");
        if (!raise.empty()) child.Set("WRITE_STEPS_RAISE", raise);
        return child.Run();
    };
    const SChildResult plain = probe("");
    ASSERT_TRUE(plain.Exited(0)) << plain.How() << plain.m_Stderr;
    std::vector<std::string> steps;
    {
        std::istringstream lines(ReadAll(log));
        for (std::string line; std::getline(lines, line);) steps.push_back(line);
    }
    ASSERT_GE(steps.size(), 3u);
    const std::string inode = steps.back().substr(steps.back().find(' ') + 1);
    EXPECT_EQ(steps.back(), "rename " + inode);
    EXPECT_EQ(steps[steps.size() - 2], "fsync " + inode);
    EXPECT_EQ(steps[steps.size() - 3], "write " + inode);

    for (const char* step : {"write", "fsync", "rename"}) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            SCOPED_TRACE(std::string(step) + " " + strsignal(signal));
            std::string reason;
            ASSERT_TRUE(WriteOutputFile(target, "old", 3, &reason)) << reason;
            const SChildResult run = probe(std::string(step) + ":" + std::to_string(signal));
            EXPECT_EQ(run.m_Signal, signal) << run.How();
            EXPECT_EQ(ReadAll(target), "new");
            const auto entries =
                std::distance(std::filesystem::directory_iterator(dir + "/out"), std::filesystem::directory_iterator());
            EXPECT_EQ(entries, 1) << "a temporary file is left";
        }
    }
}

// A picture the encoder cannot take, or cannot find the memory for, says
// which (a forked child leaves itself little address space to encode in).
TEST(PngFile, SaysWhenThePictureIsTooLargeOrTheMemoryIsShort) {
    const std::string dir = FreshFolder("png");
    ASSERT_FALSE(dir.empty());
    std::string                reason;
    std::vector<unsigned char> small(4 * 4 * 3, 200);
    ASSERT_TRUE(WritePngFile(dir + "/small.png", 4, 4, 3, small.data(), 12, &reason)) << reason;
    EXPECT_FALSE(WritePngFile(dir + "/huge.png", 70000, 70000, 3, small.data(), 210000, &reason));
    EXPECT_EQ(reason, "the picture could not be encoded: 70000 x 70000 is more than the PNG encoder takes");
#ifdef TEST_UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "an address-space limit stops the sanitizer's allocator before the encoder";
#endif
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int                  side = 4096;
        std::vector<unsigned char> pixels(size_t(side) * side * 3, 7);
        // Room for what is there now and a little more, not for a second
        // copy of the picture.
        std::ifstream statm("/proc/self/statm");
        size_t        pages = 0;
        statm >> pages;
        const rlim_t room  = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (8u << 20);
        const rlimit limit = {room, room};
        setrlimit(RLIMIT_AS, &limit);
        std::string why;
        const bool  written = WritePngFile(dir + "/big.png", side, side, 3, pixels.data(), side * 3, &why);
        _exit(!written && why == "out of memory: the picture could not be encoded" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(std::filesystem::exists(dir + "/big.png"));
}

// What stands at the target's name decides the write: a link keeps linking
// and the file it names gets the bytes; a FIFO or a device is refused and
// stays (a rename would put a file in its place: /dev/full as a PNG); a
// name as long as a folder holds is written, its temporary name cut to fit.
TEST(OutputFile, TakesTheTargetAsTheFolderHasIt) {
    const std::string dir = FreshFolder("output-targets");
    ASSERT_FALSE(dir.empty());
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

// Every letter folds both ways, the two ends of the alphabet included, and
// nothing beside it.
TEST(AsciiText, FoldsEachLetterAndNothingElse) {
    for (int c = 0; c < 256; ++c) {
        const char ch     = static_cast<char>(c);
        const bool upper  = c >= 'A' && c <= 'Z';
        const bool lower  = c >= 'a' && c <= 'z';
        const char folded = upper ? static_cast<char>(c - 'A' + 'a') : ch;
        const char raised = lower ? static_cast<char>(c - 'a' + 'A') : ch;
        EXPECT_EQ(AsciiLower(ch), folded) << c;
        EXPECT_EQ(AsciiUpper(ch), raised) << c;
        EXPECT_EQ(AsciiLower(static_cast<wchar_t>(c)), static_cast<wchar_t>(static_cast<unsigned char>(folded))) << c;
        EXPECT_EQ(AsciiIsAlpha(ch), upper || lower) << c;
    }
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
