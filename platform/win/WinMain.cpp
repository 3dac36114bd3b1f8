// The process entry: records the wide command line (the arguments after the
// program name, blank-separated, quoted so that every character comes back)
// and calls the program's wWinMain.
#include <string>

#include "base/StandardStreams.h"
#include "base/StartLimits.h"
#include "platform/win/CommandLine.h"
#include "platform/win/Windows.h"

namespace {

// One argument as the framework's parser reads it back unchanged: quoted
// when it holds a blank or a quote or is empty; a quote, and the backslashes
// before a quote, escaped with backslashes.
std::wstring QuoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted      = L"\"";
    size_t       backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            quoted += c;
            continue;
        }
        if (c == L'"') quoted.append(backslashes + 1, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes, L'\\');
    return quoted + L"\"";
}

}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    CheckStartLimits(program_invocation_short_name, kDrawingProgramNeeds);
    std::wstring commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += L' ';
        commandLine += QuoteArgument(WideFromUtf8(argv[i]));
    }
    SetCommandLineW(commandLine);
    return wWinMain(nullptr, nullptr, const_cast<LPWSTR>(GetCommandLineW()), 1);
}
