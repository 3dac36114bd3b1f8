// The framework's command line: every option, "-" or "/", any case, values
// after ":", quotes, and what is reported as unrecognised.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/dxut/DXUT.h"
#include "platform/dxut/DXUTCommandLine.h"
#include "platform/win/CommandLine.h"

namespace {

// Feeds command lines to DXUTParseCommandLine and compares three results: the filled
// DXUTCommandLineOptions, the returned list of unrecognised words and the exact text on stderr.
// Most cases are rows of one table of SCase, which a single loop runs with a fresh options object
// for each row, so no row depends on another. A separate test covers the program's own flags.
// Those are kept from one parse to the next until DXUTSetProgramFlags is called again, so that
// test also has to take them away. The first test checks the conversion between UTF-8 and wide
// strings by itself.
struct SCase {
    const wchar_t*                                     commandLine;
    // A predicate instead of a whole expected options object: a row tests just the fields it is
    // about, and the rest are not compared.
    std::function<bool(const DXUTCommandLineOptions&)> check;
    // Compared as a list, so order counts, and each word is expected as it was typed, with its
    // dash and value: -widthx:3 comes back as L"-widthx:3".
    std::vector<std::wstring>                          unrecognized;
    // The default lets a row without value errors leave this field out. Such a row still demands
    // silence, because stderr is compared as a whole.
    std::string                                        otherErrors = "";  // on stderr before the unrecognised flags
};

// Names that are not UTF-8 pass the wide strings byte for byte; UTF-8 ones
// decode to their code points.
TEST(CommandLine, WideStringsKeepEveryByte) {
    // In turn: a lone byte above 0x7F, an encoded surrogate, an overlong form, a sequence cut
    // short, two bytes that never occur in UTF-8, and well-formed sequences of two and four bytes.
    // The round trip proves only that the two functions undo each other; the checks after the loop
    // pin down the wide values themselves.
    for (const std::string& bytes :
         {std::string("caf\xe9"), std::string("\xed\xa0\x80 surrogate form"), std::string("\xc0\xaf overlong"),
          std::string("cut \xe2\x82"), std::string("\xff\xfe"), std::string("caf\xc3\xa9 \xf0\x9f\x8e\xb1")})
        EXPECT_EQ(Utf8FromWide(WideFromUtf8(bytes)), bytes);
    // Worked out: 0xC3 carries the bits 3 and 0xA9 the bits 0x29, so the code point is 3 * 64 + 41
    // = 233, which is 0xE9.
    EXPECT_EQ(WideFromUtf8("caf\xc3\xa9"), L"caf\u00e9");
    // One element is expected, not a surrogate pair, so this relies on a wchar_t wide enough for
    // 0x1F3B1.
    EXPECT_EQ(WideFromUtf8("\xf0\x9f\x8e\xb1"), std::wstring(1, wchar_t(0x1F3B1)));
    // The stray byte 0xE9 must not turn into U+00E9, the value of the valid sequence. If both gave
    // the same wide string, the way back could not tell which bytes to write.
    EXPECT_NE(WideFromUtf8("caf\xe9"), WideFromUtf8("caf\xc3\xa9"));
}

TEST(CommandLine, Table) {
    using O             = DXUTCommandLineOptions;
    // Where an option is repeated, the last usable value wins: -capture:"/tmp/a b.png" -capture:x
    // ends as x, while -startx:7 -startx: stays 7. Some refused values equal the field's default,
    // as -1 does for -forcevsync and -output; there the field looks the same either way, and the
    // expected message is what shows the refusal. Quoted rows are escaped twice, once for C++ and
    // once for the parser: the row ending in d and four backslashes hands the parser two before
    // the closing quote, which yield one backslash and still end the quotes.
    const SCase cases[] = {
        {L"-forceapi:10", [](const O& o) { return o.nForceAPI == 10; }, {}},
        {L"/ADAPTER:2", [](const O& o) { return o.nAdapter == 2; }, {}},
        {L"-fullscreen -Windowed", [](const O& o) { return o.bWindowed && !o.bFullScreen; }, {}},
        {L"-windowed /FullScreen", [](const O& o) { return o.bFullScreen && !o.bWindowed; }, {}},
        {L"-output:1", [](const O& o) { return o.nOutput == 1; }, {}},
        {L"-forcehal -forceref -forcepurehwvp -forcehwvp -forceswvp",
         [](const O& o) { return o.bForceHAL && o.bForceREF && o.bForcePureHWVP && o.bForceHWVP && o.bForceSWVP; },
         {}},
        {L"-forcevsync:0", [](const O& o) { return o.nForceVsync == 0; }, {}},
        {L"-multisample:4", [](const O& o) { return o.nMultisample == 4; }, {}},
        {L"-width:800 -HEIGHT:600", [](const O& o) { return o.nWidth == 800 && o.nHeight == 600; }, {}},
        {L"-startx:10 /starty:-20",
         [](const O& o) { return o.bStartX && o.nStartX == 10 && o.bStartY && o.nStartY == -20; },
         {}},
        {L"-constantframetime",
         [](const O& o) { return o.bConstantFrameTime && o.fConstantTimePerFrame == 0.0333f; },
         {}},
        {L"-constantframetime:0.5", [](const O& o) { return o.fConstantTimePerFrame == 0.5f; }, {}},
        // A given value is used as given, 0 included; one that is no number
        // of seconds keeps the default and says so.
        {L"-constantframetime:0",
         [](const O& o) { return o.bConstantFrameTime && o.fConstantTimePerFrame == 0.0f; },
         {}},
        {L"-constantframetime:-0.5",
         [](const O& o) { return o.bConstantFrameTime && o.fConstantTimePerFrame == 0.0333f; },
         {},
         "Invalid seconds for -constantframetime: -0.5; using 0.0333\n"},
        {L"-constantframetime:fast -constantframetime:1x -constantframetime:nan",
         [](const O& o) { return o.bConstantFrameTime && o.fConstantTimePerFrame == 0.0333f; },
         {},
         "Invalid seconds for -constantframetime: fast; using 0.0333\n"
         "Invalid seconds for -constantframetime: 1x; using 0.0333\n"
         "Invalid seconds for -constantframetime: nan; using 0.0333\n"},
        {L"-quitafterframe:5", [](const O& o) { return o.nQuitAfterFrame == 5; }, {}},
        {L"-noerrormsgboxes -nostats -relaunchmce -automation",
         [](const O& o) { return o.bNoErrorMsgBoxes && o.bNoStats && o.bRelaunchMCE && o.bAutomation; },
         {}},
        {L"-capture:\"/tmp/a b.png\" -capture:x", [](const O& o) { return o.strCapture == L"x"; }, {}},
        {L"\"-capture:/tmp/a b.png\"", [](const O& o) { return o.strCapture == L"/tmp/a b.png"; }, {}},
        // Backslashes are kept except before a quote, which they escape.
        {L"\"-capture:a \\\"q\\\" b.png\"", [](const O& o) { return o.strCapture == L"a \"q\" b.png"; }, {}},
        {L"-capture:C:\\dir\\x.png", [](const O& o) { return o.strCapture == L"C:\\dir\\x.png"; }, {}},
        {L"\"-capture:d\\\\\"", [](const O& o) { return o.strCapture == L"d\\"; }, {}},
        // A numeric option without a value is accepted and changes nothing.
        {L"-width -windowed:1", [](const O& o) { return o.nWidth == 0 && o.bWindowed; }, {}},
        // So does one with an empty value: what came before stays.
        {L"-width:800 -width: -height:600 /HEIGHT:",
         [](const O& o) { return o.nWidth == 800 && o.nHeight == 600; },
         {}},
        {L"-startx:", [](const O& o) { return !o.bStartX && o.nStartX == 0; }, {}},
        {L"-startx:7 -startx: -starty:-3 -starty:",
         [](const O& o) { return o.bStartX && o.nStartX == 7 && o.bStartY && o.nStartY == -3; },
         {}},
        {L"-quitafterframe:5 -quitafterframe: -forceapi:10 -forceapi:",
         [](const O& o) { return o.nQuitAfterFrame == 5 && o.nForceAPI == 10; },
         {}},
        {L"-capture:x -capture:", [](const O& o) { return o.strCapture == L"x"; }, {}},
        {L"-bogus -widthx:3 plain --width:4 -",
         [](const O& o) { return o.nWidth == 0; },
         {L"-bogus", L"-widthx:3", L"plain", L"--width:4", L"-"}},
        {L"  ", [](const O&) { return true; }, {}},
        // Values out of range or not whole numbers are named with what is
        // used instead, and the option keeps its default; each range at its
        // ends and one past them.
        {L"-width:0 -height:-5",
         [](const O& o) { return o.nWidth == 0 && o.nHeight == 0 && !o.bUnusable; },
         {},
         "Invalid value for -width: 0 (a number of pixels, 1 or more); using the size the program asks for\n"
         "Invalid value for -height: -5 (a number of pixels, 1 or more); using the size the program asks for\n"},
        {L"-width:1 -height:2147483647", [](const O& o) { return o.nWidth == 1 && o.nHeight == 2147483647; }, {}},
        {L"-width:2147483648 -height:12px",
         [](const O& o) { return o.nWidth == 0 && o.nHeight == 0; },
         {},
         "Invalid value for -width: 2147483648 (a number of pixels, 1 or more); using the size the program asks "
         "for\n"
         "Invalid value for -height: 12px (a number of pixels, 1 or more); using the size the program asks for\n"},
        {L"-forceapi:9 -forceapi:11",
         [](const O& o) { return o.nForceAPI == 9; },
         {},
         "Invalid value for -forceapi: 11 (9 or 10); using 10\n"},
        {L"-forceapi:8",
         [](const O& o) { return o.nForceAPI == -1; },
         {},
         "Invalid value for -forceapi: 8 (9 or 10); using 10\n"},
        {L"-forcevsync:1 -forcevsync:2",
         [](const O& o) { return o.nForceVsync == 1; },
         {},
         "Invalid value for -forcevsync: 2 (0 or 1); using 1, waiting for vertical sync\n"},
        {L"-forcevsync:-1",
         [](const O& o) { return o.nForceVsync == -1; },
         {},
         "Invalid value for -forcevsync: -1 (0 or 1); using 1, waiting for vertical sync\n"},
        {L"-adapter:0 -output:-1",
         [](const O& o) { return o.nAdapter == 0 && o.nOutput == -1; },
         {},
         "Invalid value for -output: -1 (0 or more); using 0\n"},
        {L"-startx:left -starty:-2147483648",
         [](const O& o) { return !o.bStartX && o.bStartY && o.nStartY == INT_MIN; },
         {},
         "Invalid value for -startx: left (a whole number); using the default position\n"},
        // A run cannot do without a number of frames once one is asked for.
        {L"-quitafterframe:0", [](const O& o) { return o.nQuitAfterFrame == 0 && !o.bUnusable; }, {}},
        {L"-quitafterframe:abc",
         [](const O& o) { return o.nQuitAfterFrame == 0 && o.bUnusable; },
         {},
         "Invalid value for -quitafterframe: abc (a number of frames, 0 or more)\n"},
        {L"-quitafterframe:-1",
         [](const O& o) { return o.bUnusable; },
         {},
         "Invalid value for -quitafterframe: -1 (a number of frames, 0 or more)\n"},
        {L"-verbose", [](const O& o) { return o.bVerbose; }, {}},
        // Help in the three spellings; no other double-dash option is taken.
        {L"--help", [](const O& o) { return o.bHelp; }, {}},
        {L"-HELP /?", [](const O& o) { return o.bHelp; }, {}},
        {L"--Help --windowed -helpme",
         [](const O& o) { return !o.bHelp && !o.bWindowed; },
         {L"--Help", L"--windowed", L"-helpme"}},
    };
    // The checks in this loop are EXPECTs, so a failing row does not keep the later rows from
    // running.
    for (const SCase& c : cases) {
        // Names the row in a failure message. Copying wide characters into a narrow string one by
        // one keeps the text only because these command lines are plain ASCII; the same holds for
        // the unrecognised words below.
        SCOPED_TRACE(testing::Message() << "command line: "
                                        << std::string(c.commandLine, c.commandLine + wcslen(c.commandLine)));
        // Made anew for each row, since many predicates check that a field still has its default,
        // such as nWidth == 0 after a refused width.
        DXUTCommandLineOptions options;
        // The capture surrounds the parse alone. GoogleTest allows one stderr capture at a time,
        // so it has to be ended by GetCapturedStderr before the next row starts another.
        testing::internal::CaptureStderr();
        std::vector<std::wstring> unrecognized = DXUTParseCommandLine(c.commandLine, &options);
        std::string               errors       = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(c.check(options));
        EXPECT_EQ(unrecognized, c.unrecognized);
        // Builds the whole expected text: value errors first, then one line per unrecognised word
        // in list order. For "--Help --windowed -helpme" that makes three lines starting with
        // "Unrecognized flag: --Help".
        std::string expected = c.otherErrors;
        for (const std::wstring& u : c.unrecognized)
            expected += "Unrecognized flag: " + std::string(u.begin(), u.end()) + "\n";
        // Equality rather than a search, so an extra message fails too. This is what proves that
        // an empty value such as -width: is passed over silently.
        EXPECT_EQ(errors, expected);
    }
}

// A program's own flags are taken as the framework's options are, are not
// reported as unrecognised, and --help lists them; another call replaces them.
TEST(CommandLine, TheProgramsOwnFlags) {
    // The flag table holds the address of this variable and parsing sets it through that pointer,
    // so it must outlive every parse made while the table is in force.
    bool                  given   = false;
    const DXUTProgramFlag flags[] = {{L"frametime", "the readout", &given}};
    DXUTSetProgramFlags(flags, 1);
    DXUTCommandLineOptions options;
    testing::internal::CaptureStderr();
    // The flag is registered in lower case without a dash and given here with a slash and mixed
    // case. The word -frametimes is one letter longer and must be refused, which shows that the
    // full name is compared and not just its beginning.
    std::vector<std::wstring> unrecognized = DXUTParseCommandLine(L"-width:8 /FrameTime -frametimes", &options);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unrecognized flag: -frametimes\n");
    EXPECT_TRUE(given);
    EXPECT_EQ(options.nWidth, 8);
    EXPECT_EQ(unrecognized, std::vector<std::wstring>{L"-frametimes"});
    // The two spaces and the dash are part of the search, so it cannot match inside a longer name
    // such as -constantframetime. The absence check at the end of the test depends on that as
    // well.
    EXPECT_NE(std::string(DXUTCommandLineUsage()).find("  -frametime"), std::string::npos);
    EXPECT_NE(std::string(DXUTCommandLineUsage()).find("the readout\n"), std::string::npos);

    // Takes the flags away again. The table points at local variables of this test, so it must not
    // stay registered after the test returns.
    DXUTSetProgramFlags(nullptr, 0);
    // The first parse left this true; without the reset the last check on it would fail even if
    // the flag were ignored.
    given = false;
    testing::internal::CaptureStderr();
    DXUTParseCommandLine(L"-frametime", &options);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unrecognized flag: -frametime\n");
    EXPECT_FALSE(given);
    EXPECT_EQ(std::string(DXUTCommandLineUsage()).find("  -frametime"), std::string::npos);
}

}  // namespace
