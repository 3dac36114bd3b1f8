// Runs work in a child process, so that a fault inside a third-party
// library (the HLSL compiler has null dereferences on some erroneous
// sources) ends the child instead of the program.
#pragma once

#include <functional>
#include <string>

enum class EIsolatedRun { Done, Failed, NotRun };

// Forks; the child runs work (on a large-stack thread) and hands back the
// bytes it returns. Done with *output filled when the child ended normally,
// Failed when it died (a signal or a non-zero exit), NotRun when no child
// could be made (the caller then does the work itself).
EIsolatedRun RunIsolated(const std::function<std::string()>& work, std::string* output);
