// Started with standard streams closed: opens them on /dev/null, and exits 0
// when standard error is /dev/null, standard input is open and the next
// file opened takes a number above 2.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "base/StandardStreams.h"

int main() {
    OpenStandardStreams();
    char          target[PATH_MAX] = {};
    const ssize_t n                = readlink("/proc/self/fd/2", target, sizeof target - 1);
    const int     next             = open("/dev/null", O_RDONLY);
    return n > 0 && std::string(target) == "/dev/null" && fcntl(0, F_GETFD) != -1 && next > 2 ? 0 : 1;
}
