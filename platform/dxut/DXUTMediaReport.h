// The framework's one line per medium it could not use.
#pragma once

#include <string>

// Writes "<window title>: "<name>": <reason>" on stderr, the first time a
// name is reported in the process only (device re-creation asks again).
void DXUTReportMedia(const std::string& name, const std::string& reason);
