// The process's command line as the program's entry point received it: the
// arguments after the program name, joined by blanks. main() records it; the
// framework parses it.
#pragma once

#include <string>

#include "platform/win/Windows.h"

LPCWSTR GetCommandLineW();
void    SetCommandLineW(const std::wstring& commandLine);

// Narrow (UTF-8) and wide text, for file names and messages.
std::wstring WideFromUtf8(const std::string& text);
std::string  Utf8FromWide(const std::wstring& text);
