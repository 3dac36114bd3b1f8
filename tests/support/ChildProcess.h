// Running a program as a child process, the one way every suite does it:
// arguments, working folder, environment, standard input, captured output,
// resource limits and a time-out, with one result type.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct SChildResult {
    int         m_ExitCode = -1;  // -1 when a signal or the time-out ended it
    int         m_Signal   = 0;   // the signal that ended it, 0 for none
    bool        m_TimedOut = false;
    bool        m_Started  = false;  // false when the program could not be run at all
    std::string m_Stdout, m_Stderr;  // with MergeOutput, everything is in m_Stdout
    double      m_Seconds = 0;

    bool Exited(int code) const { return m_Signal == 0 && !m_TimedOut && m_ExitCode == code; }
    // "exit 3", "signal 11", "killed after 20 s" or "not started: reason".
    std::string How() const;
};

class CChildProcess {
public:
    explicit CChildProcess(std::string program, std::vector<std::string> arguments = {});

    CChildProcess& Argument(std::string argument);
    CChildProcess& Arguments(const std::vector<std::string>& arguments);
    CChildProcess& WorkingFolder(std::string folder);
    CChildProcess& Set(std::string name, std::string value);  // environment
    CChildProcess& Unset(std::string name);
    CChildProcess& Input(std::string bytes);  // standard input; /dev/null otherwise
    CChildProcess& MergeOutput();             // standard error into standard output
    // Standard output into this existing file instead of the captured one
    // (/dev/full, say); with MergeOutput, standard error is still captured.
    CChildProcess& OutputTo(std::string path);
    CChildProcess& Close(int fd);  // started with this standard stream closed (0, 1 or 2)
    CChildProcess& MemoryLimit(rlim_t bytes);
    CChildProcess& CpuLimit(int seconds);
    CChildProcess& TimeOut(double seconds);  // killed with SIGKILL past it; default 120 s
    // Passes the descriptor on to the child under the same number (for
    // protocols such as a server's -displayfd).
    CChildProcess& Keep(int fd);

    // Runs to the end (or the time-out) and returns what it did.
    SChildResult Run();

    // Starts without waiting; Wait() collects it. Output goes to files that
    // Wait() reads.
    bool  Start();
    pid_t Pid() const { return m_Pid; }
    // What a started child has written to its standard output so far.
    std::string OutputSoFar() const;
    // Whether a started child still runs (it is not collected: Wait() does).
    bool Running() const;
    // Sends a started child a signal (SIGTERM, say) before Wait().
    void         Signal(int signal) const;
    SChildResult Wait();

    // The whole command as a shell would read it, for failure messages.
    std::string CommandLine() const;

private:
    std::string                                      m_Program;
    std::vector<std::string>                         m_Arguments;
    std::string                                      m_Folder;
    std::vector<std::pair<std::string, std::string>> m_Set;
    std::vector<std::string>                         m_Unset;
    std::string                                      m_Input, m_OutputTo;
    bool                                             m_HasInput = false;
    bool                                             m_Merge    = false;
    std::vector<int>                                 m_Closed, m_Kept;
    rlim_t                                           m_Memory   = 0;
    int                                              m_Cpu      = 0;
    double                                           m_TimeOut  = 120;
    pid_t                                            m_Pid      = -1;
    int                                              m_ExecPipe = -1;
    std::string                                      m_OutPath, m_ErrPath, m_InPath, m_Failure;
    double                                           m_StartTime = 0;
};

// "sh -c command", for the few tests whose subject is a shell line.
SChildResult RunShell(const std::string& command, double timeOutSeconds = 120);
