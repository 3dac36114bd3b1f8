#include "tests/support/PrivateDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "tests/support/ChildProcess.h"

namespace {

// The program's path as the shell would find it on PATH; empty when none.
std::string FindOnPath(const std::string& name) {
    const char*        path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string        folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry means the current folder.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

}  // namespace

CPrivateDisplay::CPrivateDisplay() {
    const std::string xvfb = FindOnPath("Xvfb");
    int               fds[2];
    if (xvfb.empty() || pipe2(fds, O_CLOEXEC) != 0) return;
    // The server writes its display number to the descriptor -displayfd
    // names once it accepts connections. -noreset: programs run one after
    // another on it, and one that connects while the server resets after the
    // last one left fails.
    auto server = std::make_unique<CChildProcess>(
        xvfb, std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                       "+extension", "GLX", "-nolisten", "tcp", "-noreset"});
    server->Keep(fds[1]).TimeOut(24 * 3600);
    const bool started = server->Start();
    close(fds[1]);
    std::string number;
    char        c;
    while (started && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!started) return;
    if (number.empty()) {
        server->Signal(SIGTERM);
        server->Wait();
        return;
    }
    if (const char* previous = std::getenv("DISPLAY")) {
        m_Previous    = previous;
        m_HadPrevious = true;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    m_Server = std::move(server);
}

CPrivateDisplay::~CPrivateDisplay() {
    if (!m_Server) return;
    m_Server->Signal(SIGTERM);
    m_Server->Wait();
    if (m_HadPrevious)
        setenv("DISPLAY", m_Previous.c_str(), 1);
    else
        unsetenv("DISPLAY");
}
