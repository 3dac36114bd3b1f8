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

// A child process that stays: forked on the first Call, it answers every
// request with handler(request) (on a large-stack thread), so that the fork
// and the child's first touches of its memory are paid once, not per call.
// Call is Done with *reply filled, Failed when the child died or was late
// (it is then killed; the next Call forks another), NotRun when no child
// could be made. One Call at a time; the fork rule of RunIsolated holds
// for the first Call. A process forked from the owner makes its own child.
class CIsolatedServer {
public:
    explicit CIsolatedServer(std::function<std::string(const std::string&)> handler);
    ~CIsolatedServer();
    CIsolatedServer(const CIsolatedServer&)            = delete;
    CIsolatedServer& operator=(const CIsolatedServer&) = delete;

    EIsolatedRun Call(const std::string& request, int timeoutSeconds, std::string* reply);

private:
    bool Start();
    void Stop(bool kill);

    std::function<std::string(const std::string&)> m_Handler;
    int                                            m_Socket = -1;
    int                                            m_Child  = -1;
    int                                            m_Owner  = -1;
};
