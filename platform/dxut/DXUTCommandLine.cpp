#include "platform/dxut/DXUTCommandLine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <string>

#include "base/AsciiText.h"

namespace {

// Blank-separated arguments; double quotes group blanks and are dropped.
// As the Windows command line has it, backslashes are literal except before
// a quote: 2n of them and a quote give n and the quote groups; 2n + 1 give
// n and a literal quote. So an argument can hold any character.
std::vector<std::wstring> SplitArguments(LPCWSTR text) {
    std::vector<std::wstring> arguments;
    if (!text) return arguments;
    std::wstring current;
    bool         inArgument = false, quoted = false;
    for (const WCHAR* p = text; *p; ++p) {
        if (*p == L'\\') {
            size_t backslashes = 0;
            while (p[backslashes] == L'\\') ++backslashes;
            inArgument = true;
            if (p[backslashes] != L'"') {
                current.append(backslashes, L'\\');
                p += backslashes - 1;
                continue;
            }
            current.append(backslashes / 2, L'\\');
            p += backslashes;  // at the quote
            if (backslashes % 2 == 1) {
                current += L'"';
                continue;
            }
            quoted = !quoted;
        } else if (*p == L'"') {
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
    if (inArgument) arguments.push_back(current);
    return arguments;
}

// The value's leading decimal number as strtol reads it in the "C" locale
// (blanks, a sign, digits; out of range clamps), cut to int as before; no
// digits read as 0.
int ToInt(const std::wstring& value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == L' ' || (value[i] >= L'\t' && value[i] <= L'\r'))) ++i;
    const bool negative = i < value.size() && value[i] == L'-';
    if (i < value.size() && (value[i] == L'-' || value[i] == L'+')) ++i;
    using Wide           = unsigned long long;
    const Wide limit     = negative ? Wide(LONG_MAX) + 1 : Wide(LONG_MAX);
    Wide       magnitude = 0;
    for (; i < value.size() && value[i] >= L'0' && value[i] <= L'9'; ++i)
        magnitude = std::min(limit, magnitude * 10 + Wide(value[i] - L'0'));
    const long number = !negative                    ? static_cast<long>(magnitude)
                        : magnitude > Wide(LONG_MAX) ? LONG_MIN
                                                     : -static_cast<long>(magnitude);
    return static_cast<int>(number);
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

struct SOption {
    const WCHAR* name;
    void (*apply)(DXUTCommandLineOptions& o, bool hasValue, const std::wstring& value);
};

// A numeric option without a value is accepted and changes nothing.
#define NUMBER(field)                                                \
    [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) { \
        if (has) o.field = ToInt(v);                                 \
    }
#define FLAG(field) [](DXUTCommandLineOptions& o, bool, const std::wstring&) { o.field = true; }

const SOption kOptions[] = {
    {L"forceapi", NUMBER(nForceAPI)},
    {L"adapter", NUMBER(nAdapter)},
    {L"windowed",
     [](DXUTCommandLineOptions& o, bool, const std::wstring&) {
         o.bWindowed   = true;
         o.bFullScreen = false;
     }},
    {L"output", NUMBER(nOutput)},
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
    {L"forcevsync", NUMBER(nForceVsync)},
    {L"multisample", NUMBER(nMultisample)},
    {L"width", NUMBER(nWidth)},
    {L"height", NUMBER(nHeight)},
    {L"startx",
     [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         if (has) o.nStartX = ToInt(v), o.bStartX = true;
     }},
    {L"starty",
     [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         if (has) o.nStartY = ToInt(v), o.bStartY = true;
     }},
    // The seconds are used as given, 0 included (nothing moves with time);
    // a value that is no number of seconds keeps the default, and says so.
    {L"constantframetime",
     [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         o.bConstantFrameTime    = true;
         o.fConstantTimePerFrame = kDefaultConstantTimePerFrame;
         if (!has) return;
         float seconds = 0.0f;
         if (!ToFloat(v, &seconds) || !std::isfinite(seconds) || seconds < 0.0f) {
             std::wstring message = L"Invalid seconds for -constantframetime: " + v + L"; using 0.0333\n";
             OutputDebugStringW(message.c_str());
             return;
         }
         o.fConstantTimePerFrame = seconds;
     }},
    {L"quitafterframe", NUMBER(nQuitAfterFrame)},
    {L"noerrormsgboxes", FLAG(bNoErrorMsgBoxes)},
    {L"nostats", FLAG(bNoStats)},
    {L"relaunchmce", FLAG(bRelaunchMCE)},
    {L"automation", FLAG(bAutomation)},
    {L"capture",
     [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         if (has) o.strCapture = v;
     }},
    {L"help", FLAG(bHelp)},
    {L"?", FLAG(bHelp)},
};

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
    "  -quitafterframe:N             end after N frames\n"
    "  -noerrormsgboxes              failures set the exit code without a message\n"
    "  -capture:FILE                 write the last presented frame as PNG at the end\n"
    "                                (exit code 1 when FILE cannot be written)\n"
    "  -forceref                     the same device, but the run ends with exit code 10\n"
    "  -forceapi:10                  the only API here; -forceapi:9 ends with exit code 3\n"
    "  -adapter:N, -forcehal, -forcepurehwvp, -forcehwvp, -forceswvp, -nostats,\n"
    "  -relaunchmce, -automation     accepted, no effect on this platform\n"
    "  --help, -help, -?             print this and end (exit code 0)\n"
    "Anything else is reported as \"Unrecognized flag: ...\" on stderr.\n"
    "Exit codes: 0 normal end; 1 any other failure (a capture not written among them);\n"
    "2 no OpenGL 3.3 core device; 3 no compatible device; 4 media not found;\n"
    "5 device objects left at the end; 6 device creation failed; 7 reset failed;\n"
    "8 the device-created handler failed (for example no effect file); 9 the\n"
    "swap-chain handler failed; 10 -forceref; 11 device removed.\n";

#undef NUMBER
#undef FLAG

}  // namespace

const char* DXUTCommandLineUsage() { return kUsage; }

std::vector<std::wstring> DXUTParseCommandLine(LPCWSTR strCommandLine, DXUTCommandLineOptions* pOptions) {
    std::vector<std::wstring> unrecognized;
    for (const std::wstring& argument : SplitArguments(strCommandLine)) {
        // The one double-dash spelling taken: the usual way to ask for help.
        if (argument == L"--help") {
            pOptions->bHelp = true;
            continue;
        }
        bool matched = false;
        if (!argument.empty() && (argument[0] == L'-' || argument[0] == L'/')) {
            size_t       colon    = argument.find(L':');
            std::wstring name     = argument.substr(1, colon == std::wstring::npos ? std::wstring::npos : colon - 1);
            bool         hasValue = colon != std::wstring::npos && colon + 1 < argument.size();
            std::wstring value    = hasValue ? argument.substr(colon + 1) : std::wstring();
            for (const SOption& option : kOptions) {
                if (!EqualsAsciiNoCase(name, option.name)) continue;  // a value given to a flag is ignored
                option.apply(*pOptions, hasValue, value);
                matched = true;
                break;
            }
        }
        if (!matched) {
            unrecognized.push_back(argument);
            std::wstring message = L"Unrecognized flag: " + argument + L"\n";
            OutputDebugStringW(message.c_str());
        }
    }
    return unrecognized;
}
