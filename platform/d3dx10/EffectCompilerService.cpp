#include "platform/d3dx10/EffectCompilerService.h"

#include "platform/d3dx10/FxCompilerLocation.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/FileTrust.h"
#include "base/InputFile.h"
#include "platform/d3dx10/compiler/CompilerProtocol.h"
#include "platform/d3dx10/compiler/HlslFrontEnd.h"
#include "platform/d3dx10/compiler/LargeStackThread.h"

extern char** environ;

CEffectCompilerService g_EffectCompilerService;

void StopEffectCompiler() { g_EffectCompilerService.Stop(); }

namespace {

// No effect comes near these; a request past them is taken for a hang.
const int kPreprocessSeconds = 30;
const int kCompileSeconds    = 120;

const char* const kHelperName = "fx-compiler";

// The first word of every SPIR-V module.
const uint32_t kSpirvMagic = 0x07230203;

// A marker holds one relative path.
const size_t kMaxMarkerBytes = 4096;

// The answer a request may get: preprocessed text within its own limit, or
// SPIR-V and messages in proportion to the HLSL sent (a stage's SPIR-V is a
// few times its source); never above the protocol's bound.
uint64_t AnswerBound(char kind, size_t requestBytes) {
    const uint64_t slack = uint64_t(1) << 20;
    const uint64_t bound = kind == 'P' ? kMaxPreprocessedBytes + slack : slack + uint64_t(64) * requestBytes;
    return std::min(bound, kMaxMessageBytes);
}

// The build's own copy, for a program inside a build tree: the build writes
// kBuildMarker at its top, naming the helper relative to it, so no path of
// the build is compiled into a program. Looked for in the program's folder
// and the folders above it, and taken only from a place no other user could
// have written (an installed program finds no marker above it).
std::string BuildTreeHelper(std::string folder) {
    const char* const kBuildMarker = "fx-compiler-in-build";
    for (int up = 0; up < 8 && !folder.empty(); ++up) {
        const std::string          marker = folder + "/" + kBuildMarker;
        std::vector<unsigned char> bytes;
        std::string                reason;
        if (TrustedCandidate(marker) && ReadInputFile(marker, &bytes, &reason, nullptr, kMaxMarkerBytes)) {
            std::string relative(bytes.begin(), bytes.end());
            while (!relative.empty() && (relative.back() == '\n' || relative.back() == '\r')) relative.pop_back();
            return relative.empty() ? std::string() : folder + "/" + relative;
        }
        folder = folder.substr(0, folder.rfind('/'));
    }
    return "";
}

bool SameFile(int fd, const struct stat& other) {
    struct stat st;
    return fstat(fd, &st) == 0 && st.st_dev == other.st_dev && st.st_ino == other.st_ino;
}

// The helper an installed SDK's headers named (D3D10GLNoteInstalledFxCompiler).
std::string& InstalledSdkHelper() {
    static std::string s_Path;
    return s_Path;
}

// The first candidate that exists and passes the rule for programs (it and
// every folder above it), held open: it is started from this descriptor,
// never by name again. Beside the executable, then the one of the SDK the
// program was built against, then in the installed tree's lib/<project>/
// relative to it, then (for a program inside a build tree only) the build's
// own copy; never the program itself. A candidate that fails the rule is
// named on stderr and passed over.
int FindHelper(const std::vector<std::string>& given, std::string* found) {
    std::vector<std::string> candidates = given;
    struct stat              self;
    if (stat("/proc/self/exe", &self) != 0) return -1;
    if (candidates.empty()) {
        char          buffer[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return -1;
        const std::string path(buffer, static_cast<size_t>(n));
        const std::string folder = path.substr(0, path.rfind('/'));
        candidates.push_back(folder + "/" + kHelperName);
        if (!InstalledSdkHelper().empty()) candidates.push_back(InstalledSdkHelper());
#ifdef FX_COMPILER_FROM_BINDIR
        candidates.push_back(folder + "/" FX_COMPILER_FROM_BINDIR "/" + kHelperName);
#endif
        const std::string built = BuildTreeHelper(folder);
        if (!built.empty()) candidates.push_back(built);
    }
    for (const std::string& c : candidates) {
        std::string why;
        const int   fd = OpenTrusted(c, ETrustedOpen::kProgram, &why);
        if (fd < 0) {
            if (!why.empty()) std::fprintf(stderr, "%s: not started: %s\n", c.c_str(), why.c_str());
            continue;
        }
        if (SameFile(fd, self)) {
            close(fd);
            continue;
        }
        *found = c;
        return fd;
    }
    return -1;
}

void WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

std::string Abnormal(const std::string& fileName, const char* what, int seconds) {
    return fileName + ": error: the HLSL " + what + " ended abnormally on this effect (it crashed or ran past " +
           std::to_string(seconds) + " s)\n";
}

}  // namespace

void D3D10GLNoteInstalledFxCompiler(const char* headerFile, const char* helperFromHeader) {
    if (!headerFile || headerFile[0] != '/' || !helperFromHeader) return;
    const std::string header = headerFile;
    InstalledSdkHelper()     = header.substr(0, header.rfind('/')) + "/" + helperFromHeader;
}

CEffectCompilerService::~CEffectCompilerService() {
    Stop();
    if (m_ProgramFd >= 0) close(m_ProgramFd);
}

void CEffectCompilerService::Stop() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    StopLocked(false);
}

void CEffectCompilerService::SetTimeLimit(int seconds) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_TimeLimit = seconds;
}

bool CEffectCompilerService::Start() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return StartLocked();
}

pid_t CEffectCompilerService::HelperPid() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Socket >= 0 ? m_Pid : -1;
}

void CEffectCompilerService::StopLocked(bool kill) {
    if (m_Socket < 0) return;
    close(m_Socket);
    m_Socket = -1;
    // A forked copy of the owner only drops its copy of the socket: the
    // helper is not its child.
    if (m_Owner == getpid()) {
        if (kill) ::kill(m_Pid, SIGKILL);
        // The helper ends at the end of its socket; one that does not
        // (stopped, or busy past reason) is killed.
        for (int i = 0; i < 100; ++i) {
            int   status = 0;
            pid_t done   = waitpid(m_Pid, &status, WNOHANG);
            if (done == m_Pid || (done < 0 && errno != EINTR)) {
                m_Pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(m_Pid, SIGKILL);
        WaitFor(m_Pid);
    }
    m_Pid = -1;
}

namespace {

// Starts the program held open at programFd with the socket's end on
// kCompilerSocketFd and nothing else of this process: no other descriptor,
// no blocked signal, no handler or ignored signal. Returns its pid, or -1
// with the reason in errno.
pid_t SpawnHelper(int programFd, int socketFd, char* const argv[]) {
    // The child reports a failed exec through this pipe; it closes at a
    // successful one.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    // Copies above the numbers the child lays out (the socket's end, the
    // program, the report), so that laying them out overwrites none of them.
    const int high    = kCompilerSocketFd + 3;
    const int program = fcntl(programFd, F_DUPFD_CLOEXEC, high);
    const int socket  = fcntl(socketFd, F_DUPFD_CLOEXEC, high);
    const int writer  = fcntl(report[1], F_DUPFD_CLOEXEC, high);
    close(report[1]);
    auto closeCopies = [&] {
        for (int fd : {program, socket, writer})
            if (fd >= 0) close(fd);
    };
    if (program < 0 || socket < 0 || writer < 0) {
        const int error = errno;
        closeCopies();
        close(report[0]);
        errno = error;
        return -1;
    }
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe after fork in a threaded program.
        struct sigaction byDefault = {};
        byDefault.sa_handler       = SIG_DFL;
        for (int s = 1; s < NSIG; ++s) sigaction(s, &byDefault, nullptr);
        sigset_t none;
        sigemptyset(&none);
        const int exec = kCompilerSocketFd + 1;
        if (dup2(socket, kCompilerSocketFd) == kCompilerSocketFd && dup2(program, exec) == exec &&
            fcntl(exec, F_SETFD, FD_CLOEXEC) == 0 && dup2(writer, exec + 1) == exec + 1 &&
            fcntl(exec + 1, F_SETFD, FD_CLOEXEC) == 0) {
            closefrom(exec + 2);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            fexecve(exec, argv, environ);
        }
        const int error = errno;
        (void)!write(exec + 1, &error, sizeof error);
        _exit(127);
    }
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    closeCopies();
    if (pid < 0) {
        close(report[0]);
        errno = forkError;
        return -1;
    }
    int     error = 0;
    ssize_t n     = 0;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
    close(report[0]);
    if (n == static_cast<ssize_t>(sizeof error)) {
        WaitFor(pid);
        errno = error;
        return -1;
    }
    return pid;
}

}  // namespace

void CEffectCompilerService::SetHelperCandidates(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    StopLocked(false);
    if (m_ProgramFd >= 0) close(m_ProgramFd);
    m_ProgramFd  = -1;
    m_Candidates = paths;
    m_Searched   = false;
    m_Program.clear();
}

bool CEffectCompilerService::StartLocked() {
    if (m_Socket >= 0 && m_Owner != getpid()) StopLocked(false);
    if (m_Socket >= 0) {
        // A helper that ended between requests (its parent thread ended, so
        // the death signal took it) is replaced without a word: one that can
        // be reaped, and one the system reaped already (the program ignores
        // SIGCHLD). One still on its way out never reads the request: Call
        // sends that to a new helper.
        int   status = 0;
        pid_t done   = waitpid(m_Pid, &status, WNOHANG);
        if (done != m_Pid && !(done < 0 && errno == ECHILD)) return true;
        StopLocked(false);  // closes its socket; there is nothing left to wait for
    }
    if (!m_Searched) {
        m_ProgramFd = FindHelper(m_Candidates, &m_Program);
        m_Searched  = true;
        if (m_ProgramFd < 0 && InstalledSdkHelper().empty()) {
            m_Program.clear();
            std::fprintf(stderr,
                         "%s not found beside the program or in its lib/ folder: effects compile in this "
                         "process\n",
                         kHelperName);
        } else if (m_ProgramFd < 0) {
            m_Program.clear();
            std::fprintf(stderr,
                         "%s not found beside the program or at %s, where the SDK it was built against put it: "
                         "effects compile in this process\n",
                         kHelperName, InstalledSdkHelper().c_str());
        }
    }
    if (m_ProgramFd < 0) return false;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    std::string parent = std::to_string(getpid());
    char*       argv[] = {const_cast<char*>(m_Program.c_str()), const_cast<char*>("--parent"),
                          const_cast<char*>(parent.c_str()), nullptr};
    const pid_t pid    = SpawnHelper(m_ProgramFd, fds[1], argv);
    const int   failed = errno;
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        std::fprintf(stderr, "%s: cannot start: %s\n", m_Program.c_str(), std::strerror(failed));
        return false;
    }
    m_Socket = fds[0];
    m_Pid    = pid;
    m_Owner  = getpid();
    return true;
}

std::string CEffectCompilerService::Call(const std::string& request, int seconds, std::string* reply,
                                         const std::string& fileName, const char* what) {
    // A helper that ended just before the request, too late to be seen by
    // StartLocked, never read it: the socket refuses the write (EPIPE) or is
    // reset under the unread bytes (ECONNRESET). That one request goes to a
    // new helper once; a helper that read it and then ended fails it.
    for (int attempt = 0;; ++attempt) {
        if (!StartLocked()) {
            // No helper, or none could be started (said on stderr): the same
            // work here, on a large-stack thread.
            if (!m_InProcess) m_InProcess = std::make_unique<CHlslFrontEnd>();
            RunWithLargeStack([&] { *reply = m_InProcess->Serve(request); });
            return "";
        }
        // One deadline for the whole exchange: a helper that stops reading the
        // request holds the program no longer than one that stops answering.
        const auto     deadline  = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        const uint64_t bound     = AnswerBound(request.size() > 5 ? request[5] : 0, request.size());
        uint64_t       announced = 0;
        errno                    = 0;
        EMessage done            = WriteMessage(m_Socket, request, deadline);
        if (done == EMessage::kDone) done = ReadMessage(m_Socket, reply, deadline, bound, &announced);
        if (done == EMessage::kDone) return "";
        const bool unread = done == EMessage::kEnded && (errno == EPIPE || errno == ECONNRESET);
        StopLocked(true);
        reply->clear();
        if (unread && attempt == 0) continue;
        const std::string prefix = fileName + ": error: the HLSL " + what;
        if (done == EMessage::kTooLong)
            return prefix + " announced an answer of " + std::to_string(announced) + " bytes, more than the " +
                   std::to_string(bound) + " this effect may take\n";
        if (done == EMessage::kNoMemory) return prefix + "'s answer did not fit in memory\n";
        return Abnormal(fileName, what, seconds);
    }
}

bool CEffectCompilerService::Preprocess(const std::string& fileName, const std::string& text,
                                        const std::vector<std::pair<std::string, std::string>>& defines,
                                        std::string* out, std::string* errors) {
    std::string request;
    AppendRecord(&request, "P");
    AppendRecord(&request, fileName);
    AppendRecord(&request, text);
    AppendRecord(&request, std::to_string(defines.size()));
    for (const auto& d : defines) {
        AppendRecord(&request, d.first);
        AppendRecord(&request, d.second);
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    const int                   seconds = m_TimeLimit > 0 ? m_TimeLimit : kPreprocessSeconds;
    std::string                 reply;
    const std::string           failed = Call(request, seconds, &reply, fileName, "preprocessor");
    size_t                      at     = 0;
    bool                        ok     = false;
    std::string                 bytes;
    if (!failed.empty()) {
        *errors += failed;
        return false;
    }
    if (!ReadRecord(reply, &at, &ok, &bytes) || at != reply.size()) {
        *errors += fileName + ": error: the HLSL preprocessor gave a malformed answer (" +
                   (reply.empty() ? std::string("empty") : std::to_string(reply.size()) + " bytes") + ")\n";
        return false;
    }
    if (ok)
        *out = std::move(bytes);
    else
        *errors += bytes;
    return ok;
}

void CEffectCompilerService::CompileSpirv(const std::string& fileName, const std::string& hlsl,
                                          std::vector<SStage>* stages, bool explicitRegisters) {
    std::string request;
    AppendRecord(&request, explicitRegisters ? "S" : "C");
    AppendRecord(&request, fileName);
    AppendRecord(&request, hlsl);
    for (const SStage& s : *stages) AppendRecord(&request, static_cast<char>(s.m_Stage) + s.m_Entry);
    std::lock_guard<std::mutex> lock(m_Mutex);
    const int                   seconds = m_TimeLimit > 0 ? m_TimeLimit : kCompileSeconds;
    std::string                 reply;
    const std::string           failed = Call(request, seconds, &reply, fileName, "compiler");
    size_t                      at     = 0;
    for (SStage& s : *stages) {
        bool        ok = false;
        std::string bytes;
        s.m_Ok = false;
        if (!failed.empty()) {
            s.m_Errors = failed;
        } else if (!ReadRecord(reply, &at, &ok, &bytes)) {
            s.m_Errors =
                fileName + ": error: the HLSL compiler gave a malformed answer (no result for " + s.m_Entry + ")\n";
        } else if (!ok) {
            s.m_Errors = bytes;
        } else if (bytes.empty() || bytes.size() % sizeof(uint32_t) != 0 ||
                   std::memcmp(bytes.data(), &kSpirvMagic, sizeof kSpirvMagic) != 0) {
            s.m_Errors = fileName + ": error: the HLSL compiler returned broken SPIR-V for " + s.m_Entry + " (" +
                         (bytes.empty() ? std::string("empty") : std::to_string(bytes.size()) + " bytes") + ")\n";
        } else {
            s.m_Ok = true;
            s.m_Spirv.resize(bytes.size() / sizeof(uint32_t));
            std::memcpy(s.m_Spirv.data(), bytes.data(), bytes.size());
        }
    }
}
