#include "platform/d3dx10/EffectCompilerService.h"

#include "platform/d3dx10/FxCompilerLocation.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool IsProgram(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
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
        if (TrustedCandidate(marker) && ReadInputFile(marker, &bytes, &reason)) {
            std::string relative(bytes.begin(), bytes.end());
            while (!relative.empty() && (relative.back() == '\n' || relative.back() == '\r')) relative.pop_back();
            const std::string helper = folder + "/" + relative;
            return TrustedCandidate(helper) ? helper : std::string();
        }
        folder = folder.substr(0, folder.rfind('/'));
    }
    return "";
}

// The helper an installed SDK's headers named (D3D10GLNoteInstalledFxCompiler).
std::string& InstalledSdkHelper() {
    static std::string s_Path;
    return s_Path;
}

// Beside the executable, then the one of the SDK the program was built
// against, then in the installed tree's lib/<project>/ relative to it, then
// (for a program inside a build tree only) the build's own copy. Never the
// program itself.
std::string FindHelper() {
    const std::string self = RealPath("/proc/self/exe");
    if (self.empty()) return "";
    const std::string        folder     = self.substr(0, self.rfind('/'));
    std::vector<std::string> candidates = {folder + "/" + kHelperName};
    if (!InstalledSdkHelper().empty()) candidates.push_back(InstalledSdkHelper());
#ifdef FX_COMPILER_FROM_BINDIR
    candidates.push_back(folder + "/" FX_COMPILER_FROM_BINDIR "/" + kHelperName);
#endif
    for (const std::string& c : candidates) {
        std::string real = RealPath(c);
        if (!real.empty() && real != self && IsProgram(real)) return real;
    }
    const std::string real = RealPath(BuildTreeHelper(folder));
    return !real.empty() && real != self && IsProgram(real) ? real : std::string();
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

CEffectCompilerService::~CEffectCompilerService() { Stop(); }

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

bool CEffectCompilerService::StartLocked() {
    if (m_Socket >= 0 && m_Owner != getpid()) StopLocked(false);
    if (m_Socket >= 0) {
        // A helper that ended between requests (its parent thread ended, so
        // the death signal took it) is replaced without a word.
        int status = 0;
        if (waitpid(m_Pid, &status, WNOHANG) != m_Pid) return true;
        close(m_Socket);
        m_Socket = -1;
        m_Pid    = -1;
    }
    if (!m_Searched) {
        m_Program  = FindHelper();
        m_Searched = true;
        if (m_Program.empty() && InstalledSdkHelper().empty()) {
            std::fprintf(stderr,
                         "%s not found beside the program or in its lib/ folder: effects compile in this "
                         "process\n",
                         kHelperName);
        } else if (m_Program.empty()) {
            std::fprintf(stderr,
                         "%s not found beside the program or at %s, where the SDK it was built against put it: "
                         "effects compile in this process\n",
                         kHelperName, InstalledSdkHelper().c_str());
        }
    }
    if (m_Program.empty()) return false;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    // The helper's end must not already be its target descriptor: dup2 onto
    // itself would leave it close-on-exec.
    if (fds[1] == kCompilerSocketFd) {
        int moved = fcntl(fds[1], F_DUPFD_CLOEXEC, kCompilerSocketFd + 1);
        close(fds[1]);
        fds[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t          attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kCompilerSocketFd);
    // Nothing else of this process reaches the helper, close-on-exec or not.
    posix_spawn_file_actions_addclosefrom_np(&actions, kCompilerSocketFd + 1);
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string parent = std::to_string(getpid());
    char*       argv[] = {const_cast<char*>(m_Program.c_str()), const_cast<char*>("--parent"),
                          const_cast<char*>(parent.c_str()), nullptr};
    pid_t       pid    = -1;
    int         failed = posix_spawn(&pid, m_Program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        std::fprintf(stderr, "%s: cannot start: %s\n", m_Program.c_str(), std::strerror(failed));
        return false;
    }
    m_Socket = fds[0];
    m_Pid    = pid;
    m_Owner  = getpid();
    return true;
}

CEffectCompilerService::ECall CEffectCompilerService::Call(const std::string& request, int seconds,
                                                           std::string* reply) {
    if (!StartLocked()) {
        // No helper, or none could be started (said on stderr): the same
        // work here, on a large-stack thread.
        if (!m_InProcess) m_InProcess = std::make_unique<CHlslFrontEnd>();
        RunWithLargeStack([&] { *reply = m_InProcess->Serve(request); });
        return ECall::InProcess;
    }
    bool late     = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (WriteMessage(m_Socket, request) && ReadMessage(m_Socket, reply, deadline, &late)) return ECall::Done;
    StopLocked(true);
    return ECall::Failed;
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
    int                         seconds = m_TimeLimit > 0 ? m_TimeLimit : kPreprocessSeconds;
    std::string                 reply;
    size_t                      at = 0;
    bool                        ok = false;
    std::string                 bytes;
    if (Call(request, seconds, &reply) == ECall::Failed || !ReadRecord(reply, &at, &ok, &bytes)) {
        *errors += Abnormal(fileName, "preprocessor", seconds);
        return false;
    }
    if (ok)
        *out = std::move(bytes);
    else
        *errors += bytes;
    return ok;
}

void CEffectCompilerService::CompileSpirv(const std::string& fileName, const std::string& hlsl,
                                          std::vector<SStage>* stages) {
    std::string request;
    AppendRecord(&request, "C");
    AppendRecord(&request, fileName);
    AppendRecord(&request, hlsl);
    for (const SStage& s : *stages) AppendRecord(&request, static_cast<char>(s.m_Stage) + s.m_Entry);
    std::lock_guard<std::mutex> lock(m_Mutex);
    int                         seconds = m_TimeLimit > 0 ? m_TimeLimit : kCompileSeconds;
    std::string                 reply;
    bool                        called = Call(request, seconds, &reply) != ECall::Failed;
    size_t                      at     = 0;
    for (SStage& s : *stages) {
        bool        ok = false;
        std::string bytes;
        if (!called || !ReadRecord(reply, &at, &ok, &bytes)) {
            s.m_Ok     = false;
            s.m_Errors = Abnormal(fileName, "compiler", seconds);
            continue;
        }
        s.m_Ok = ok && bytes.size() % sizeof(uint32_t) == 0;
        if (s.m_Ok) {
            s.m_Spirv.resize(bytes.size() / sizeof(uint32_t));
            std::memcpy(s.m_Spirv.data(), bytes.data(), bytes.size());
        } else {
            s.m_Errors = ok ? fileName + ": error: the HLSL compiler returned broken SPIR-V\n" : bytes;
        }
    }
}
