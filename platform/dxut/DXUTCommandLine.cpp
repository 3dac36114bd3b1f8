#include "platform/dxut/DXUTCommandLine.h"

#include <cwchar>
#include <cwctype>

namespace {

// Blank-separated arguments; double quotes group blanks and are dropped.
std::vector<std::wstring> SplitArguments(LPCWSTR text) {
    std::vector<std::wstring> arguments;
    if (!text) return arguments;
    std::wstring current;
    bool inArgument = false, quoted = false;
    for (const WCHAR* p = text; *p; ++p) {
        if (*p == L'"') {
            quoted = !quoted;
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

bool EqualsNoCase(const std::wstring& a, const WCHAR* b) {
    size_t n = std::wcslen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

int ToInt(const std::wstring& value) { return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10)); }

enum class Kind { Flag, Number, OptionalSeconds, Text };

struct Option {
    const WCHAR* name;
    Kind kind;
    void (*apply)(DXUTCommandLineOptions& o, bool hasValue, const std::wstring& value);
};

// A numeric option without a value is accepted and changes nothing.
#define NUMBER(field) [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) { if (has) o.field = ToInt(v); }
#define FLAG(field) [](DXUTCommandLineOptions& o, bool, const std::wstring&) { o.field = true; }

const Option kOptions[] = {
    {L"forceapi", Kind::Number, NUMBER(nForceAPI)},
    {L"adapter", Kind::Number, NUMBER(nAdapter)},
    {L"windowed", Kind::Flag, [](DXUTCommandLineOptions& o, bool, const std::wstring&) {
         o.bWindowed = true;
         o.bFullScreen = false;
     }},
    {L"output", Kind::Number, NUMBER(nOutput)},
    {L"fullscreen", Kind::Flag, [](DXUTCommandLineOptions& o, bool, const std::wstring&) {
         o.bFullScreen = true;
         o.bWindowed = false;
     }},
    {L"forcehal", Kind::Flag, FLAG(bForceHAL)},
    {L"forceref", Kind::Flag, FLAG(bForceREF)},
    {L"forcepurehwvp", Kind::Flag, FLAG(bForcePureHWVP)},
    {L"forcehwvp", Kind::Flag, FLAG(bForceHWVP)},
    {L"forceswvp", Kind::Flag, FLAG(bForceSWVP)},
    {L"forcevsync", Kind::Number, NUMBER(nForceVsync)},
    {L"width", Kind::Number, NUMBER(nWidth)},
    {L"height", Kind::Number, NUMBER(nHeight)},
    {L"startx", Kind::Number, [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         if (has) o.nStartX = ToInt(v), o.bStartX = true;
     }},
    {L"starty", Kind::Number, [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         if (has) o.nStartY = ToInt(v), o.bStartY = true;
     }},
    {L"constantframetime", Kind::OptionalSeconds, [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         float seconds = has ? std::wcstof(v.c_str(), nullptr) : 0.0f;
         o.bConstantFrameTime = true;
         o.fConstantTimePerFrame = seconds > 0.0f ? seconds : 0.0333f;
     }},
    {L"quitafterframe", Kind::Number, NUMBER(nQuitAfterFrame)},
    {L"noerrormsgboxes", Kind::Flag, FLAG(bNoErrorMsgBoxes)},
    {L"nostats", Kind::Flag, FLAG(bNoStats)},
    {L"relaunchmce", Kind::Flag, FLAG(bRelaunchMCE)},
    {L"automation", Kind::Flag, FLAG(bAutomation)},
    {L"capture", Kind::Text, [](DXUTCommandLineOptions& o, bool has, const std::wstring& v) {
         if (has) o.strCapture = v;
     }},
};

#undef NUMBER
#undef FLAG

}  // namespace

std::vector<std::wstring> DXUTParseCommandLine(LPCWSTR strCommandLine, DXUTCommandLineOptions* pOptions) {
    std::vector<std::wstring> unrecognized;
    for (const std::wstring& argument : SplitArguments(strCommandLine)) {
        bool matched = false;
        if (!argument.empty() && (argument[0] == L'-' || argument[0] == L'/')) {
            size_t colon = argument.find(L':');
            std::wstring name = argument.substr(1, colon == std::wstring::npos ? std::wstring::npos : colon - 1);
            bool hasValue = colon != std::wstring::npos && colon + 1 < argument.size();
            std::wstring value = hasValue ? argument.substr(colon + 1) : std::wstring();
            for (const Option& option : kOptions) {
                // Options without a value take none: "-windowed:1" is no option.
                if (!EqualsNoCase(name, option.name) || (option.kind == Kind::Flag && colon != std::wstring::npos))
                    continue;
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
