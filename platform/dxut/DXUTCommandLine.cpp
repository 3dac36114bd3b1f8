/*
 * Turns a command-line string into fields of DXUTCommandLineOptions and builds the help text. The
 * string is first split into arguments; each one starting with - or / is then cut at its first
 * colon into a name and a value. The name is looked up in a table whose entries carry a function
 * that writes the option, and after that among the flags the program registered. Those flags live
 * in one list shared by parsing and help, so they have to be registered before either runs. Bad
 * values and unknown arguments are reported on the debug output and parsing goes on; unknown ones
 * are also returned to the caller.
 */
#include "platform/dxut/DXUTCommandLine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <string>

#include "base/AsciiText.h"
#include "platform/dxut/DXUT.h"

namespace {

// Blank-separated arguments; double quotes group blanks and are dropped.
// As the Windows command line has it, backslashes are literal except before
// a quote: 2n of them and a quote give n and the quote groups; 2n + 1 give
// n and a literal quote. So an argument can hold any character.
std::vector<std::wstring> SplitArguments(LPCWSTR text) {
    std::vector<std::wstring> arguments;
    if (!text) return arguments;
    std::wstring current;
    // inArgument is kept apart from current being empty so that a bare pair of quotes still yields
    // an argument, an empty one.
    bool         inArgument = false, quoted = false;
    for (const WCHAR* p = text; *p; ++p) {
        if (*p == L'\\') {
            size_t backslashes = 0;
            while (p[backslashes] == L'\\') ++backslashes;
            inArgument = true;
            // Without a quote after them the backslashes are plain characters, so a\\b keeps both.
            if (p[backslashes] != L'"') {
                current.append(backslashes, L'\\');
                // One short of the run's length, because the loop's own ++p steps over the last
                // backslash.
                p += backslashes - 1;
                continue;
            }
            // Three backslashes and a quote give 3 / 2 = 1 backslash and, the count being odd, a
            // literal quote; two and a quote give one backslash and switch grouping.
            current.append(backslashes / 2, L'\\');
            p += backslashes;  // at the quote
            if (backslashes % 2 == 1) {
                current += L'"';
                continue;
            }
            quoted = !quoted;
        } else if (*p == L'"') {
            // Quotes may open in the middle of an argument: -capture:"my file.png" becomes the
            // single argument -capture:my file.png.
            quoted     = !quoted;
            inArgument = true;
        } else if (!quoted && (*p == L' ' || *p == L'\t')) {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += *p;
            inArgument = true;
        }
    }
    // The last argument has no blank after it to end it. A quote left open runs to the end of the
    // text and is accepted.
    if (inArgument) arguments.push_back(current);
    return arguments;
}

// The accepted integers of an option, in words, and what the run uses when
// the value is not one of them.
struct SIntegerRule {
    // Both ends are included. They have to stay within int, since ReadInteger casts an accepted
    // value to int.
    long         low, high;
    const WCHAR* expected;
    const WCHAR* instead;  // null: no run without a usable value
};

const SIntegerRule kAnyPosition = {INT_MIN, INT_MAX, L"a whole number", L"the default position"};
const SIntegerRule kPixels      = {1, INT_MAX, L"a number of pixels, 1 or more", L"the size the program asks for"};
const SIntegerRule kIndex       = {0, INT_MAX, L"0 or more", L"0"};
const SIntegerRule kApi         = {9, 10, L"9 or 10", L"10"};
const SIntegerRule kVsync       = {0, 1, L"0 or 1", L"1, waiting for vertical sync"};
const SIntegerRule kSamples     = {1, 64, L"a number of samples, 1 to 64", L"one sample"};
// With no substitute to name, a bad frame count marks the options unusable instead of letting the
// run go on without its end.
const SIntegerRule kFrames      = {0, INT_MAX, L"a number of frames, 0 or more", nullptr};

// The whole value as a decimal integer within the rule's range, read without
// the locale. Anything else is named on the debug output with what is used
// instead, and *number keeps its value; a value the run cannot do without
// marks the options unusable.
bool ReadInteger(const WCHAR* name, const std::wstring& value, const SIntegerRule& rule, int* number,
                 DXUTCommandLineOptions* pOptions) {
    std::string narrow;
    // A plain cast would keep only the low byte and could turn a foreign character into a digit
    // (U+0131 into '1'); '?' makes the number fail to parse instead.
    for (WCHAR c : value) narrow += c > 0 && c < 128 ? static_cast<char>(c) : '?';
    long parsed = 0;
    // For -multisample:65 the number parses but exceeds 64, so the field is left alone and the
    // message names the value, the range 1 to 64 and "one sample".
    if (ParseNumber(narrow, &parsed) && parsed >= rule.low && parsed <= rule.high) {
        *number = static_cast<int>(parsed);
        return true;
    }
    std::wstring message = std::wstring(L"Invalid value for -") + name + L": " + value + L" (" + rule.expected + L")";
    message += rule.instead ? std::wstring(L"; using ") + rule.instead + L"\n" : std::wstring(L"\n");
    OutputDebugStringW(message.c_str());
    // Nothing here clears this again, so a later valid -quitafterframe does not undo an earlier
    // bad one.
    if (!rule.instead) pOptions->bUnusable = true;
    return false;
}

// The whole value as a float, read without the locale; false when it is not one.
bool ToFloat(const std::wstring& value, float* number) {
    std::string narrow;
    for (WCHAR c : value) {
        if (c <= 0 || c > 127) return false;
        narrow += static_cast<char>(c);
    }
    return ParseNumber(narrow, number);
}

// apply is a plain function pointer, so the lambdas in the table cannot capture anything; whatever
// they need arrives as an argument or is written into their body.
struct SOption {
    const WCHAR* name;
    void (*apply)(DXUTCommandLineOptions& o, bool hasValue, const std::wstring& value);
};

// A numeric option without a value is accepted and changes nothing.
#define NUMBER(name, field, rule)                                              \
    {                                                                          \
        name, [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) { \
            if (has) ReadInteger(name, v, rule, &o.field, &o);                 \
        }                                                                      \
    }
// The value is not looked at: -nostats:0 sets the field to true just as -nostats does.
#define FLAG(field) [](DXUTCommandLineOptions& o, bool, const std::wstring&) { o.field = true; }

const SOption kOptions[] = {
    NUMBER(L"forceapi", nForceAPI, kApi),
    NUMBER(L"adapter", nAdapter, kIndex),
    {L"windowed",
     [](DXUTCommandLineOptions& o, bool, const std::wstring&) {
         // This and -fullscreen clear each other's field, so the last one on the command line wins
         // and both are never set together.
         o.bWindowed   = true;
         o.bFullScreen = false;
     }},
    NUMBER(L"output", nOutput, kIndex),
    {L"fullscreen",
     [](DXUTCommandLineOptions& o, bool, const std::wstring&) {
         o.bFullScreen = true;
         o.bWindowed   = false;
     }},
    {L"forcehal", FLAG(bForceHAL)},
    {L"forceref", FLAG(bForceREF)},
    {L"forcepurehwvp", FLAG(bForcePureHWVP)},
    {L"forcehwvp", FLAG(bForceHWVP)},
    {L"forceswvp", FLAG(bForceSWVP)},
    NUMBER(L"forcevsync", nForceVsync, kVsync),
    NUMBER(L"multisample", nMultisample, kSamples),
    NUMBER(L"width", nWidth, kPixels),
    NUMBER(L"height", nHeight, kPixels),
    {L"startx",
     [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         // Every int, negative ones included, is a valid position, so no number can mean "not
         // given"; the separate bool says so and is set only once a value was accepted.
         if (has && ReadInteger(L"startx", v, kAnyPosition, &o.nStartX, &o)) o.bStartX = true;
     }},
    {L"starty",
     [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         if (has && ReadInteger(L"starty", v, kAnyPosition, &o.nStartY, &o)) o.bStartY = true;
     }},
    // The seconds are used as given, 0 included (nothing moves with time);
    // a value that is no number of seconds keeps the default, and says so.
    {L"constantframetime",
     [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         // The fixed step is switched on before the value is checked, so a missing or bad value
         // still gives a fixed step. Setting the default here also drops the seconds of an earlier
         // -constantframetime.
         o.bConstantFrameTime    = true;
         o.fConstantTimePerFrame = kDefaultConstantTimePerFrame;
         if (!has) return;
         float seconds = 0.0f;
         // isfinite is needed besides the sign test because NaN compares false with 0 and would
         // pass it.
         if (!ToFloat(v, &seconds) || !std::isfinite(seconds) || seconds < 0.0f) {
             std::wstring message = L"Invalid seconds for -constantframetime: " + v + L"; using 0.0333\n";
             OutputDebugStringW(message.c_str());
             return;
         }
         o.fConstantTimePerFrame = seconds;
     }},
    NUMBER(L"quitafterframe", nQuitAfterFrame, kFrames),
    {L"noerrormsgboxes", FLAG(bNoErrorMsgBoxes)},
    {L"nostats", FLAG(bNoStats)},
    {L"relaunchmce", FLAG(bRelaunchMCE)},
    {L"automation", FLAG(bAutomation)},
    {L"capture",
     [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         if (has) o.strCapture = v;
     }},
    {L"verbose", FLAG(bVerbose)},
    {L"help", FLAG(bHelp)},
    {L"?", FLAG(bHelp)},
};

// Written by hand and not derived from kOptions: a change to an option, its range or its default
// has to be made here too. Descriptions start at column 32, which DXUTCommandLineUsage relies on
// to line up the program's own flags.
const char kUsage[] =
    "Options start with - or /, are matched without regard to case and take a\n"
    "value after ':' (quote values that hold blanks):\n"
    "  -windowed, -fullscreen        start windowed or in full screen\n"
    "  -width:N, -height:N           back-buffer size\n"
    "  -startx:N, -starty:N          window position\n"
    "  -output:N                     the monitor used in full screen\n"
    "  -forcevsync:0|1               present without or with waiting for vertical sync\n"
    "  -multisample:N                N samples per pixel (the most the driver has up to N)\n"
    "  -constantframetime[:seconds]  fixed time step (0.0333 when no value is given)\n"
    "  -quitafterframe:N             end after N frames (0: never; anything but a\n"
    "                                number of frames ends the run with exit code 1)\n"
    "  -noerrormsgboxes              failures set the exit code without a message\n"
    "  -capture:FILE                 write the last presented frame as PNG at the end\n"
    "                                (exit code 1 when FILE cannot be written)\n"
    "  -forceref                     the same device, but the run ends with exit code 10\n"
    "  -forceapi:10                  the only API here; -forceapi:9 ends with exit code 3\n"
    "  -adapter:N, -forcehal, -forcepurehwvp, -forcehwvp, -forceswvp, -nostats,\n"
    "  -relaunchmce, -automation     accepted, no effect on this platform\n"
    "  -verbose                      say on stderr what kind of OpenGL context the driver gave\n"
    "  --help, -help, -?             print this and end (exit code 0)\n"
    "A value out of an option's range or not a number is named on stderr with what\n"
    "is used instead. Anything else is reported as \"Unrecognized flag: ...\" on stderr.\n"
    "Exit codes: 0 normal end; 1 any other failure (a capture not written among them);\n"
    "2 no OpenGL 3.3 core device; 3 no compatible device; 4 media not found;\n"
    "5 device objects left at the end; 6 device creation failed; 7 reset failed;\n"
    "8 the device-created handler failed (for example no effect file); 9 the\n"
    "swap-chain handler failed; 10 -forceref; 11 device removed. Code 4 comes from\n"
    "a handler that fails with DXUTERR_MEDIANOTFOUND; Korvane's own handlers never\n"
    "do (a missing effect gives 8, a missing mesh draws nothing).\n";

#undef NUMBER
#undef FLAG

// The program's own flags (DXUTSetProgramFlags).
std::vector<DXUTProgramFlag>& ProgramFlags() {
    // Constructed at the first call, so flags can be registered even while other static objects
    // are still being initialised.
    static std::vector<DXUTProgramFlag> s_Flags;
    return s_Flags;
}

}  // namespace

void DXUTSetProgramFlags(const DXUTProgramFlag* pFlags, UINT nFlags) {
    // A null pFlags empties the list whatever nFlags says. Only the structs are copied: the
    // strings and the bool they point to must stay alive for as long as parsing or help may use
    // them.
    ProgramFlags().assign(pFlags, pFlags ? pFlags + nFlags : pFlags);
}

const char* DXUTCommandLineUsage() {
    static std::string s_Usage;
    // Rebuilt on each call to pick up the flags registered now; the pointer returned earlier
    // should not be used after another call.
    s_Usage = kUsage;
    if (!ProgramFlags().empty()) s_Usage += "The program's own options:\n";
    for (const DXUTProgramFlag& flag : ProgramFlags()) {
        std::string name = "  -";
        for (const WCHAR* c = flag.strName; c && *c; ++c) name += static_cast<char>(*c);
        // "  -demo" is 7 characters and is padded to 32; a name that reaches the column or passes
        // it still gets one blank before its help.
        name.resize(std::max<size_t>(name.size() + 1, 32), ' ');
        s_Usage += name + (flag.strHelp ? flag.strHelp : "") + "\n";
    }
    return s_Usage.c_str();
}

// Fields are written only for options that occur, so defaults and the results of an earlier call
// stay. A null string gives no arguments. No program name is skipped: the first argument is
// treated like the rest.
std::vector<std::wstring> DXUTParseCommandLine(LPCWSTR strCommandLine, DXUTCommandLineOptions* pOptions) {
    std::vector<std::wstring> unrecognized;
    for (const std::wstring& argument : SplitArguments(strCommandLine)) {
        // The one double-dash spelling taken: the usual way to ask for help.
        if (argument == L"--help") {
            // This comparison heeds case: --HELP goes on to the lookup as the name -HELP, which no
            // entry of kOptions has.
            pOptions->bHelp = true;
            continue;
        }
        bool matched = false;
        if (!argument.empty() && (argument[0] == L'-' || argument[0] == L'/')) {
            // Only the first colon separates, so a value may hold more of them: -capture:C:\a.png
            // gives the name capture and the value C:\a.png.
            size_t       colon    = argument.find(L':');
            // For -width:800 the colon is at 6, so the name is the 5 characters from 1. Position 0
            // holds the - or /, so colon - 1 cannot wrap below zero.
            std::wstring name     = argument.substr(1, colon == std::wstring::npos ? std::wstring::npos : colon - 1);
            // A colon with nothing after it counts as no value, so -width: changes nothing.
            bool         hasValue = colon != std::wstring::npos && colon + 1 < argument.size();
            std::wstring value    = hasValue ? argument.substr(colon + 1) : std::wstring();
            for (const SOption& option : kOptions) {
                if (!EqualsAsciiNoCase(name, option.name)) continue;  // a value given to a flag is ignored
                option.apply(*pOptions, hasValue, value);
                matched = true;
                break;
            }
            for (const DXUTProgramFlag& flag : ProgramFlags()) {
                // Testing matched here gives the framework's options precedence over a program
                // flag of the same name, and the first of two equal program flags precedence over
                // the second.
                if (matched || !flag.strName || !EqualsAsciiNoCase(name, flag.strName)) continue;
                // Only ever set to true; the program gives the bool its initial value. A null
                // pointer still makes the flag a recognised one.
                if (flag.pbGiven) *flag.pbGiven = true;
                matched = true;
            }
        }
        if (!matched) {
            // Arguments without a leading - or /, empty ones included, end up here too, in
            // command-line order.
            unrecognized.push_back(argument);
            std::wstring message = L"Unrecognized flag: " + argument + L"\n";
            OutputDebugStringW(message.c_str());
        }
    }
    return unrecognized;
}
