// Runs work in a child process, so that a fault inside a third-party
// library (the HLSL compiler has null dereferences on some erroneous
// sources) ends the child instead of the program.
#pragma once

#include <functional>
#include <string>

enum class EIsolatedRun { Done, Failed, NotRun };

// Forks; the child runs work (on a large-stack thread) and hands back the
// bytes it returns. Done with *output filled when the child ended normally,
// Failed when it died (a signal or a non-zero exit) or was still running
// after timeoutSeconds (it is then killed), NotRun when no child could be
// made (the caller then does the work itself). Nothing else may be inside
// the library the child uses while the fork happens: its locks would stay
// taken in the child.
EIsolatedRun RunIsolated(const std::function<std::string()>& work, int timeoutSeconds, std::string* output);
