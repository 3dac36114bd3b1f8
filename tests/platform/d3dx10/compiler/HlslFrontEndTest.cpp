// The HLSL side of effect creation in this process: how bytes become
// source text, and how includes are found and bounded, through the real
// preprocessor.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/d3dx10/compiler/EffectIncludes.h"
#include "platform/d3dx10/compiler/HlslFrontEnd.h"
#include "platform/d3dx10/compiler/LargeStackThread.h"
#include "platform/d3dx10/compiler/MacroBound.h"
#include "platform/d3dx10/compiler/SourceText.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(SourceText, Utf8IsReadAndOtherEncodingsAreNamed) {
    struct SCase {
        std::string m_Bytes;
        std::string m_Text;   // the text read, or
        std::string m_Error;  // part of the error
    };
    const SCase kCases[] = {
        {"\xEF\xBB\xBF#include \"a.fxh\"\r\nfloat b;\r\n", "#include \"a.fxh\"\nfloat b;\n", ""},
        {"float a;\rfloat b;\r\r\n", "float a;\nfloat b;\n\n", ""},
        {"float caf\xC3\xA9;\n", "float caf\xC3\xA9;\n", ""},
        {"float a;\n#include \"a.fxh\"", "float a;\n#include \"a.fxh\"\n", ""},  // no line end at the end
        {"#include \"a.fxh\"\r", "#include \"a.fxh\"\n", ""},
        {"", "", ""},
        {std::string(64, '\0'), "", "x.fx: error: the file holds NUL bytes (at byte 0)"},
        {"float a;\n" + std::string(1, '\0') + "float b;\n", "", "holds NUL bytes (at byte 9)"},
        {std::string("\xFF\xFE"
                     "f\0l\0o\0a\0t\0",
                     12),
         "", "x.fx: error: the file is UTF-16 (little-endian) text"},
        {std::string("\0f\0l\0o\0a\0t\0 \0a\0;", 16), "", "UTF-16 (big-endian)"},
        {std::string("f\0l\0o\0a\0t\0 \0a\0;\0", 16), "", "UTF-16 (little-endian)"},
        {std::string("\xFF\xFE\0\0f\0\0\0", 8), "", "UTF-32 (little-endian)"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Text + c.m_Error);
        std::string text, error;
        bool        ok = DecodeSourceText(c.m_Bytes, "x.fx", &text, &error);
        EXPECT_EQ(ok, c.m_Error.empty()) << error;
        if (ok) {
            EXPECT_EQ(text, c.m_Text);
        } else {
            EXPECT_NE(error.find(c.m_Error), std::string::npos) << error;
        }
    }
}

// "#define P0 x", then each P<k> twice P<k-1> (P<k> stands for 2^k tokens),
// up to P<top>; the function-like "F<k>(a)" the same with its argument.
std::string Doublings(int top) {
    std::string text = "#define P0 x\n#define F0(a) a\n";
    for (int k = 1; k <= top; ++k) {
        const std::string p = std::to_string(k - 1), q = std::to_string(k);
        text += "#define P" + q + " P" + p + " P" + p + "\n#define F" + q + "(a) F" + p + "(a) F" + p + "(a)\n";
    }
    return text;
}

// The bound holds exactly: a use that expands to kMaxMacroTokens passes,
// one token more is refused with the macro and its line, in text and in
// #if, for object-like and function-like macros; a macro measured before
// the definitions under it change is measured again.
TEST(MacroBound, AUseOfExactlyTheBoundPassesAndOneTokenMoreIsRefused) {
    ASSERT_EQ(kMaxMacroTokens, uint64_t(1) << 22);
    const std::string defined = Doublings(22);
    const int         next    = 2 * 22 + 3;  // the first line after them
    struct SCase {
        std::string m_Text;
        std::string m_Refused;  // the start of the error, "" when it passes
    } const kCases[] = {
        {"P22\n", ""},
        {"#if P22\n#endif\n", ""},
        {"F22(y)\n", ""},
        {"#define B P22 x\nB\n", ":" + std::to_string(next + 1) + ": error: macro 'B' expands to more than 4194304"},
        {"#define B P22 x\n#if B\n#endif\n", ":" + std::to_string(next + 1) + ": error: macro 'B'"},
        {"#define G(a) F22(a) a\nG(y)\n", ":" + std::to_string(next + 1) + ": error: macro 'G'"},
        {"#define G(a) F21(a a)\nG(y)\n", ""},
        {"#define G(a) F21(a a a)\nG(y)\n", ":" + std::to_string(next + 1) + ": error: macro 'G'"},
        // Y measured small, then X under it grows: Y is measured again.
        {"#define X 1\n#define Y X X\nY\n#define X P21 x\nY\n", ":" + std::to_string(next + 4) + ": error: macro 'Y'"},
        {"#define X P21 x\n#define Y X X\n#undef X\n#define X 1\nY\n", ""},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Text);
        CMacroBound bound([](const std::string&, const std::string&, std::string*, std::string*) { return false; },
                          [] {});
        std::string error;
        const bool  passed = bound.Check(defined + c.m_Text, "bound.fx", &error);
        EXPECT_EQ(passed, c.m_Refused.empty()) << error;
        if (!c.m_Refused.empty()) {
            EXPECT_EQ(error.rfind("bound.fx" + c.m_Refused, 0), 0u) << error;
        }
    }
}

class Includes : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        fs::path path = fs::path(m_Folder.Path()) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Preprocesses the file at path as effect creation does; the text or the errors.
    bool Preprocess(const std::string& path, std::string* out) {
        std::ifstream file(path, std::ios::binary);
        std::string   bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string   errors;
        bool          ok = false;
        RunWithLargeStack([&] { ok = m_FrontEnd.Preprocess(path, bytes, {}, out, &errors); });
        if (!ok) *out = errors;
        return ok;
    }

    CTempFolder   m_Folder{"fx-includes"};
    CHlslFrontEnd m_FrontEnd;
};

// A byte-order mark and CRLF line ends, in the file and in its include, as
// the usual Windows editors save them; lines still count as the editor's.
TEST_F(Includes, ByteOrderMarksAndCrlfLineEndsRead) {
    Write("crlf.fxh", "\xEF\xBB\xBF// header\r\nfloat FromHeader;\r\n");
    std::string root =
        Write("crlf.fx", "\xEF\xBB\xBF#include \"crlf.fxh\"\r\n#define TWO(x) \\\r\n x x\r\nTWO(float) FromRoot;\r\n");
    std::string out;
    ASSERT_TRUE(Preprocess(root, &out)) << out;
    EXPECT_NE(out.find("float FromHeader"), std::string::npos) << out;
    EXPECT_NE(out.find("float float FromRoot"), std::string::npos) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos);

    std::string late = Write("late.fx", "\xEF\xBB\xBF// one\r\n#include \"crlf.fxh\"\r\n\r\n#error four\r\n");
    ASSERT_FALSE(Preprocess(late, &out));
    EXPECT_NE(out.find("late.fx:4: error:"), std::string::npos) << out;

    // An include in another encoding is named, with the line that includes it.
    std::string wide = std::string(
        "\xFF\xFE"
        "f\0l\0o\0a\0t\0",
        12);
    Write("wide.fxh", wide);
    ASSERT_FALSE(Preprocess(Write("wide.fx", "float a;\n#include \"wide.fxh\"\n"), &out));
    EXPECT_NE(out.find("wide.fx:2: error:"), std::string::npos) << out;
    EXPECT_NE(out.find("wide.fxh: error: the file is UTF-16 (little-endian) text"), std::string::npos) << out;
}

// A header finds its own includes beside itself first, before the root
// file's folder; a header read twice (not a cycle) is no cycle.
TEST_F(Includes, FoundBesideTheIncludingFileAndReadAsOftenAsIncluded) {
    Write("common.fxh", "#error the root folder's common.fxh was taken\n");
    Write("sub/common.fxh", "float FromSub;\n");
    Write("sub/lighting.fxh", "#include \"common.fxh\"\n");
    Write("guarded.fxh", "#ifndef GUARDED\n#define GUARDED\nfloat Guarded;\n#endif\n");
    Write("plain.fxh", "float4 Plain;\n");
    std::string out;
    ASSERT_TRUE(Preprocess(Write("nested.fx", "#include \"sub/lighting.fxh\"\n"), &out)) << out;
    EXPECT_NE(out.find("FromSub"), std::string::npos) << out;

    ASSERT_TRUE(Preprocess(Write("twice.fx",
                                 "#include \"guarded.fxh\"\n#include \"guarded.fxh\"\n"
                                 "struct S {\n#include \"plain.fxh\"\n};\nstruct T {\n#include \"plain.fxh\"\n};\n"),
                           &out))
        << out;
    EXPECT_NE(out.find("Guarded"), std::string::npos);
    EXPECT_NE(out.find("Plain"), out.rfind("Plain"));
}

// "#pragma once" holds however the header's lines end and whatever
// stands around it on its line; a header without it (or with it commented
// out) is read each time it is included.
TEST_F(Includes, PragmaOnceHoldsWhateverTheLineEnds) {
    struct SCase {
        const char* m_Header;
        int         m_Reads;
    } const kCases[] = {
        {"#pragma once\nfloat Once;\n", 1},
        {"#pragma once\r\nfloat Once;\r\n", 1},
        {"\xEF\xBB\xBF#pragma once\r\nfloat Once;\r\n", 1},
        {"\xEF\xBB\xBF#pragma once\nfloat Once;\n", 1},
        {"#pragma once\rfloat Once;\r", 1},
        {" \t# pragma\tonce \t// guard\r\nfloat Once;\r\n", 1},
        {"// header\r\n#pragma once\r\nfloat Once;\r\n", 1},
        {"// #pragma once\r\nfloat Once;\r\n", 2},
        {"float Once;\r\n", 2},
    };
    int n = 0;
    for (const SCase& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.m_Header)));
        const std::string header = "once" + std::to_string(++n) + ".fxh";
        Write(header, c.m_Header);
        std::string out;
        ASSERT_TRUE(Preprocess(
            Write("once" + std::to_string(n) + ".fx", "#include \"" + header + "\"\n#include \"" + header + "\"\n"),
            &out))
            << out;
        int reads = 0;
        for (size_t at = out.find("float Once"); at != std::string::npos; at = out.find("float Once", at + 1)) ++reads;
        EXPECT_EQ(reads, c.m_Reads) << out;
        EXPECT_EQ(out.find("pragma"), std::string::npos) << out;
    }
}

// The limits hold exactly: 32 nested includes and 128 nested brackets
// read, one more is refused.
TEST_F(Includes, LimitsHoldExactly) {
    for (int i = 1; i <= 33; ++i) {
        Write("d" + std::to_string(i) + ".fxh",
              i < 33 ? "#include \"d" + std::to_string(i + 1) + ".fxh\"\n" : std::string("float Deepest;\n"));
    }
    std::string out;
    EXPECT_TRUE(Preprocess(Write("depth32.fx", "#include \"d2.fxh\"\n"), &out)) << out;
    EXPECT_NE(out.find("Deepest"), std::string::npos);
    EXPECT_FALSE(Preprocess(Write("depth33.fx", "#include \"d1.fxh\"\n"), &out));
    EXPECT_NE(out.find("includes nested deeper than 32 files"), std::string::npos) << out;

    std::string levels128 = "float a = " + std::string(128, '(') + "1" + std::string(128, ')') + ";\n";
    std::string levels129 = "float a = " + std::string(129, '[') + "1" + std::string(129, ']') + ";\n";
    EXPECT_TRUE(Preprocess(Write("levels128.fx", levels128), &out)) << out.substr(0, 300);
    Write("levels129.fxh", levels129);
    EXPECT_FALSE(Preprocess(Write("levels129.fx", "\n#include \"levels129.fxh\"\n"), &out));
    EXPECT_NE(out.find("levels129.fxh:1: error: brackets nested deeper than 128 levels"), std::string::npos) << out;
}

// A source of exactly kMaxSourceBytes is read; one byte more is refused
// unread, with the limit named.
TEST_F(Includes, ASourceOfExactlyTheSizeLimitIsReadAndOneByteMoreIsRefused) {
    for (size_t size : {kMaxSourceBytes, kMaxSourceBytes + 1}) {
        SCOPED_TRACE(size);
        const std::string path = Write("sized.fxh", "");
        fs::resize_file(path, size);
        std::string content, reason;
        const bool  read = ReadRegularFile(path, &content, &reason);
        EXPECT_EQ(read, size <= kMaxSourceBytes) << reason;
        EXPECT_EQ(content.size(), read ? size : 0u);
        EXPECT_EQ(reason, read ? "" : "larger than 64 MB");
    }
}

// Names compare without regard to case in ASCII, whatever the locale: in
// Turkish, the C library's folding does not pair 'I' with 'i'.
TEST_F(Includes, NamesFoldInAsciiUnderATurkishLocale) {
    Write("Shaders/lighting.fxh", "float Lit;\n");
    std::string root = Write("case.fx", "#include \"SHADERS\\\\LIGHTING.FXH\"\n");
    std::string out;
    ASSERT_TRUE(Preprocess(root, &out)) << out;

    CTempFolder locales("fx-locale");
    if (!RunShell("localedef -i tr_TR -f UTF-8 '" + locales.Path() + "/tr_TR.UTF-8'").Exited(0))
        GTEST_SKIP() << "no tr_TR locale can be made here (the locales package)";
    setenv("LOCPATH", locales.Path().c_str(), 1);
    const bool turkish = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
    bool       found   = Preprocess(root, &out);
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    ASSERT_TRUE(turkish);
    EXPECT_TRUE(found) << out;
    EXPECT_NE(out.find("Lit"), std::string::npos) << out;
}

}  // namespace

namespace {

// The include search while another user's folder trades names with the one
// the include names (renameat2 RENAME_EXCHANGE in a working folder others
// may write): the planted header is never what an include reads, and the
// race ran (both the header and refusals were seen).
TEST(EffectIncludes, AFolderSwappedDuringTheSearchNeverGivesThePlantedHeader) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody) GTEST_SKIP() << "only root can give files to another user (nobody)";
    CTempFolder       scratch("include-swap");
    const std::string work = scratch.Path() + "/work";
    ASSERT_EQ(mkdir(work.c_str(), 0777), 0);
    ASSERT_EQ(chmod(work.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((work + "/inc").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((work + "/planted").c_str(), 0755), 0);
    std::ofstream(work + "/inc/a.fxh") << "float Mine;\n";
    std::ofstream(work + "/planted/a.fxh") << "float Planted;\n";
    std::ofstream(work + "/root.fx") << "#include \"inc/a.fxh\"\n";
    for (const char* planted : {"/planted", "/planted/a.fxh"}) {
        ASSERT_EQ(chown((work + planted).c_str(), nobody->pw_uid, -1), 0);
    }
    const std::string previous = fs::current_path().string();
    fs::current_path(work);
    std::atomic<bool> stop{false};
    std::thread       other([&] {
        while (!stop) renameat2(AT_FDCWD, "inc", AT_FDCWD, "planted", RENAME_EXCHANGE);
    });
    int               mine = 0, refused = 0, planted = 0;
    testing::internal::CaptureStderr();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((mine < 100 || refused < 100) && std::chrono::steady_clock::now() < until) {
        CEffectIncludes includes("root.fx");
        std::string     path, content, error;
        if (!includes.Open("inc/a.fxh", "root.fx", &path, &content, &error)) {
            ++refused;
            continue;
        }
        planted += content.find("Planted") != std::string::npos;
        mine += content.find("Mine") != std::string::npos;
    }
    stop = true;
    other.join();
    testing::internal::GetCapturedStderr();
    fs::current_path(previous);
    EXPECT_EQ(planted, 0);
    EXPECT_GE(mine, 100);
    EXPECT_GE(refused, 100);
}

}  // namespace
