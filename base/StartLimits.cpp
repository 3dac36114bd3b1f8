#include "base/StartLimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

// Measured on a 15-processor machine under llvmpipe: Korvane, fx-inspect and
// brelmont-capture ran from 1.5 to 1.75 GB of address space and 39 to 103 KB
// of stack; tga-inspect and sdkmesh-inspect from 8 MB and 23 KB.
const SStartNeeds kDrawingProgramNeeds = {size_t(256) << 10, size_t(2304) << 20};
const SStartNeeds kFileToolNeeds       = {size_t(64) << 10, size_t(64) << 20};

namespace {

const char* g_Program = "";

void OnTerminate() {
    if (std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "%s: out of memory\n", g_Program);
            _exit(1);
        } catch (...) {}
    }
    std::abort();
}

// False after saying so when the soft limit of resource is below need.
bool Enough(const char* program, int resource, size_t need, const char* what, const char* option, int shift,
            const char* unit) {
    rlimit limit;
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= need) return true;
    std::fprintf(stderr, "%s: the %s limit (ulimit -%s) is %s %s; it needs at least %s %s\n", program, what, option,
                 std::to_string(limit.rlim_cur >> shift).c_str(), unit, std::to_string(need >> shift).c_str(), unit);
    return false;
}

}  // namespace

void CheckStartLimits(const char* program, const SStartNeeds& needs) {
    const bool stack = Enough(program, RLIMIT_STACK, needs.m_StackBytes, "stack", "s", 10, "KB");
    const bool space = Enough(program, RLIMIT_AS, needs.m_AddressSpaceBytes, "address-space", "v", 20, "MB");
    if (!stack || !space) std::exit(1);
    g_Program = program;
    std::set_terminate(OnTerminate);
}
