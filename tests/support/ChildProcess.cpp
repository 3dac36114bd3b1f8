/*
 * Runs a child process for tests and reports its output, exit status and duration. The setters
 * record the setup and return the object for chaining; they must come before Start(), which forks
 * and executes the program. Output goes to scratch files, not pipes, so a child that prints a lot
 * can't block on a full pipe. Wait() collects the child, enforces the time limit, reads the files
 * and deletes them. In between, OutputSoFar(), Running() and Signal() work on the live child
 * through the shared m_Pid and m_OutPath.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "tests/support/ReadFile.h"
#include "tests/support/TempFolder.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A fresh file name in the process's scratch folder for each child's streams.
std::string StreamPath(const char* what) {
    // The counter is atomic so that threads starting children at once get different names.
    static std::atomic<unsigned> s_Count{0};
    return ProcessTempDir() + "child-" + std::to_string(getpid()) + "-" + std::to_string(s_Count++) + "." + what;
}

// Quotes a word for display as a shell would need it: it's becomes 'it'\''s', and an empty word
// becomes ''. Start() passes the arguments as they are, without a shell.
std::string Quoted(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\n'\"\\$`;&|<>()*?[]#~") == std::string::npos) return word;
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

// The order matters: a child whose exec failed also has exit code 127, and must be reported as not
// started.
std::string SChildResult::How() const {
    if (!m_Started) return "not started";
    if (m_TimedOut) return "killed after " + std::to_string(int(m_Seconds + 0.5)) + " s";
    if (m_Signal) return "signal " + std::to_string(m_Signal) + " (" + strsignal(m_Signal) + ")";
    return "exit " + std::to_string(m_ExitCode);
}

CChildProcess::CChildProcess(std::string program, std::vector<std::string> arguments)
    : m_Program(std::move(program)), m_Arguments(std::move(arguments)) {}

CChildProcess& CChildProcess::Argument(std::string argument) {
    m_Arguments.push_back(std::move(argument));
    return *this;
}

CChildProcess& CChildProcess::Arguments(const std::vector<std::string>& arguments) {
    m_Arguments.insert(m_Arguments.end(), arguments.begin(), arguments.end());
    return *this;
}

CChildProcess& CChildProcess::WorkingFolder(std::string folder) {
    m_Folder = std::move(folder);
    return *this;
}

CChildProcess& CChildProcess::Set(std::string name, std::string value) {
    m_Set.emplace_back(std::move(name), std::move(value));
    return *this;
}

CChildProcess& CChildProcess::Unset(std::string name) {
    m_Unset.push_back(std::move(name));
    return *this;
}

CChildProcess& CChildProcess::Input(std::string bytes) {
    m_Input    = std::move(bytes);
    m_HasInput = true;
    return *this;
}

CChildProcess& CChildProcess::MergeOutput() {
    m_Merge = true;
    return *this;
}

CChildProcess& CChildProcess::OutputTo(std::string path) {
    m_OutputTo = std::move(path);
    return *this;
}

CChildProcess& CChildProcess::Close(int fd) {
    m_Closed.push_back(fd);
    return *this;
}

// Limits the child's address space; 0 sets no limit.
CChildProcess& CChildProcess::MemoryLimit(rlim_t bytes) {
    m_Memory = bytes;
    return *this;
}

CChildProcess& CChildProcess::CpuLimit(int seconds) {
    m_Cpu = seconds;
    return *this;
}

// The time runs from Start() but is checked only inside Wait().
CChildProcess& CChildProcess::TimeOut(double seconds) {
    m_TimeOut = seconds;
    return *this;
}

CChildProcess& CChildProcess::Keep(int fd) {
    m_Kept.push_back(fd);
    return *this;
}

std::string CChildProcess::CommandLine() const {
    std::string line;
    for (const auto& [name, value] : m_Set) line += name + "=" + Quoted(value) + " ";
    line += Quoted(m_Program);
    for (const std::string& a : m_Arguments) line += " " + Quoted(a);
    if (!m_Folder.empty()) line += "   (in " + m_Folder + ")";
    return line;
}

bool CChildProcess::Start() {
    m_OutPath = StreamPath("out");
    m_ErrPath = m_Merge ? m_OutPath : StreamPath("err");
    if (m_HasInput) {
        m_InPath = StreamPath("in");
        std::ofstream(m_InPath, std::ios::binary) << m_Input;
    }
    // Everything the child needs is made before the fork: after it only
    // async-signal-safe calls are made.
    std::vector<char*> argv = {const_cast<char*>(m_Program.c_str())};
    for (const std::string& a : m_Arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e, name = entry.substr(0, entry.find('='));
        // Inherited entries that Set() replaces are dropped too, so the child does not see the old
        // value beside the new one. A name both unset and set ends up set.
        const bool        replaced = std::find(m_Unset.begin(), m_Unset.end(), name) != m_Unset.end() ||
                              std::any_of(m_Set.begin(), m_Set.end(), [&](const auto& s) { return s.first == name; });
        if (!replaced) environment.push_back(entry);
    }
    for (const auto& [name, value] : m_Set) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only once the list is complete, since adding a string could move the
    // others.
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int in  = open(m_HasInput ? m_InPath.c_str() : "/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = open(m_OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = m_Merge ? out : open(m_ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Here -2 means no separate output and -1 a failed open. Without O_CREAT the target must
    // already exist.
    const int to  = m_OutputTo.empty() ? -2 : open(m_OutputTo.c_str(), O_WRONLY | O_CLOEXEC);
    if (in < 0 || out < 0 || err < 0 || to == -1) {
        m_Failure = std::string("cannot open the child's streams: ") + strerror(errno);
        for (int fd : {in, out, err, to})
            if (fd >= 0) close(fd);
        return false;
    }
    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        m_Failure = std::string("pipe: ") + strerror(errno);
        for (int fd : {in, out, err, to})
            if (fd >= 0) close(fd);
        return false;
    }
    const rlimit memory = {m_Memory, m_Memory};
    const rlimit cpu    = {rlim_t(m_Cpu), rlim_t(m_Cpu) + 1};  // SIGXCPU first, SIGKILL a second on
    m_StartTime         = Now();
    m_Pid               = fork();
    if (m_Pid == 0) {
        // Nothing is written to the pipe here, so a bad folder shows up as a started child with
        // exit code 126.
        if (!m_Folder.empty() && chdir(m_Folder.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Only standard output is redirected; with MergeOutput(), standard error still goes to the
        // scratch file.
        if (to >= 0) dup2(to, 1);
        for (int fd : m_Closed) close(fd);
        // Clearing close-on-exec after the fork changes the child's descriptors only, not the
        // parent's.
        for (int fd : m_Kept) fcntl(fd, F_SETFD, 0);
        if (m_Memory) setrlimit(RLIMIT_AS, &memory);
        if (m_Cpu) setrlimit(RLIMIT_CPU, &cpu);
        // There is no PATH search, and a relative program path is resolved after the change of
        // folder.
        execve(m_Program.c_str(), argv.data(), envp.data());
        const int error = errno;
        (void)!write(execPipe[1], &error, sizeof error);
        _exit(127);
    }
    // The parent must drop its write end, or the read in Wait() would block forever after a
    // successful exec.
    close(execPipe[1]);
    m_ExecPipe = execPipe[0];
    close(in);
    close(out);
    if (!m_Merge) close(err);
    if (to >= 0) close(to);
    if (m_Pid < 0) {
        m_Failure = std::string("fork: ") + strerror(errno);
        close(m_ExecPipe);
        m_ExecPipe = -1;
        return false;
    }
    return true;
}

SChildResult CChildProcess::Wait() {
    SChildResult result;
    if (m_Pid <= 0) {
        result.m_Stderr = m_Failure;
        return result;
    }
    result.m_Started = true;
    int status       = 0;
    for (;;) {
        const pid_t done = waitpid(m_Pid, &status, WNOHANG);
        // An error other than an interrupted call ends the loop, as there is no child left to wait
        // for.
        if (done == m_Pid || (done < 0 && errno != EINTR)) break;
        if (Now() - m_StartTime > m_TimeOut) {
            kill(m_Pid, SIGKILL);
            // The second wait collects the killed child, which would otherwise stay a zombie.
            waitpid(m_Pid, &status, 0);
            result.m_TimedOut = true;
            break;
        }
        // A short poll: benchmarks time their children through Wait().
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    result.m_Seconds = Now() - m_StartTime;
    // Keeps a later Signal() from hitting another process that was given the same id.
    m_Pid            = -1;
    if (!result.m_TimedOut) {
        if (WIFEXITED(status)) result.m_ExitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.m_Signal = WTERMSIG(status);
    }
    // The child writes errno to the close-on-exec pipe only when exec failed.
    int execError = 0;
    // After a successful exec the write end is closed and this reads 0 bytes.
    if (read(m_ExecPipe, &execError, sizeof execError) == sizeof execError) {
        result.m_Started = false;
        m_Failure        = "cannot run " + m_Program + ": " + strerror(execError);
    }
    close(m_ExecPipe);
    m_ExecPipe      = -1;
    result.m_Stdout = ReadFile(m_OutPath);
    if (!m_Merge) result.m_Stderr = ReadFile(m_ErrPath);
    if (!result.m_Started) result.m_Stderr += m_Failure;
    // With merged output the first two paths are the same, and the second unlink simply fails.
    for (const std::string& path : {m_OutPath, m_ErrPath, m_InPath})
        if (!path.empty()) unlink(path.c_str());
    return result;
}

std::string CChildProcess::OutputSoFar() const { return m_OutPath.empty() ? std::string() : ReadFile(m_OutPath); }

bool CChildProcess::Running() const {
    if (m_Pid <= 0) return false;
    // With WNOHANG and no exited child, waitid() succeeds and leaves si_pid at 0, which means
    // still running.
    siginfo_t info = {};
    // WNOWAIT leaves the child to be collected by Wait().
    return waitid(P_PID, id_t(m_Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

void CChildProcess::Signal(int signal) const {
    // The guard matters because kill() with 0 or -1 addresses a whole group of processes.
    if (m_Pid > 0) kill(m_Pid, signal);
}

SChildResult CChildProcess::Run() {
    // The result can be ignored: after a failed start, Wait() returns the failure text in
    // m_Stderr.
    Start();
    return Wait();
}

// m_Started speaks of /bin/sh here; a command the shell can't find gives exit code 127 instead.
SChildResult RunShell(const std::string& command, double timeOutSeconds) {
    return CChildProcess("/bin/sh", {"-c", command}).TimeOut(timeOutSeconds).Run();
}
