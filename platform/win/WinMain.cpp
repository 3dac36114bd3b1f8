// The process entry: records the wide command line (the arguments after the
// program name, blank-separated; one holding a blank is quoted) and calls
// the program's wWinMain.
#include <string>

#include "base/StandardStreams.h"
#include "platform/win/CommandLine.h"
#include "platform/win/Windows.h"

int main(int argc, char** argv) {
    OpenStandardStreams();
    std::wstring commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += L' ';
        std::wstring argument = WideFromUtf8(argv[i]);
        bool         quote    = argument.find_first_of(L" \t") != std::wstring::npos;
        commandLine += quote ? L"\"" + argument + L"\"" : argument;
    }
    SetCommandLineW(commandLine);
    return wWinMain(nullptr, nullptr, const_cast<LPWSTR>(GetCommandLineW()), 1);
}
