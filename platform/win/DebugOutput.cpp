// Debug output goes to stderr on this platform.
#include <cstdio>

#include "platform/win/CommandLine.h"
#include "platform/win/Windows.h"

void OutputDebugStringW(LPCWSTR text) {
    if (!text) return;
    std::string narrow = Utf8FromWide(text);
    std::fputs(narrow.c_str(), stderr);
    std::fflush(stderr);
}

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
