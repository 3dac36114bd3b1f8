// The process's link to the fx-compiler helper, which preprocesses effect
// sources and compiles their HLSL to SPIR-V in a process of its own: the
// HLSL front end crashes on some sources and may run long, and neither may
// take the program with it. The helper is a fresh program (exec'd, holding
// only its socket beside standard input, output and error), started at the
// first request and stopped at Stop, at the framework's shutdown and at
// exit; it ends by itself when the program ends. A crash, or a request past
// the time limit, fails that request, and the next one starts a new helper.
// With no helper installed (or none can be started) the work runs in this
// process, as said on stderr.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CHlslFrontEnd;

class CEffectCompilerService {
public:
    CEffectCompilerService() = default;
    ~CEffectCompilerService();
    CEffectCompilerService(const CEffectCompilerService&)            = delete;
    CEffectCompilerService& operator=(const CEffectCompilerService&) = delete;

    // Preprocesses text (the file fileName); false with "file:line: error:"
    // lines in errors.
    bool Preprocess(const std::string& fileName, const std::string& text,
                    const std::vector<std::pair<std::string, std::string>>& defines, std::string* out,
                    std::string* errors);

    struct SStage {
        int                   m_Stage = 0;  // 0 vertex, 1 geometry, 2 pixel
        std::string           m_Entry;
        bool                  m_Ok = false;
        std::vector<uint32_t> m_Spirv;
        std::string           m_Errors;
    };
    // Compiles each stage's entry of hlsl, one after another; with
    // explicitRegisters each resource's register(...) shows in its binding
    // (RegisterBinding in compiler/HlslFrontEnd.h).
    void CompileSpirv(const std::string& fileName, const std::string& hlsl, std::vector<SStage>* stages,
                      bool explicitRegisters = false);

    // Ends the helper (it is started again by the next request).
    void Stop();
    // Seconds a request may take before the helper is taken for hung and
    // killed; 0 restores the defaults (30 s to preprocess, 120 s to compile).
    void SetTimeLimit(int seconds);
    // Starts the helper unless it runs; false when the work runs in this
    // process. HelperPid is the running helper's process id, -1 when none.
    bool  Start();
    pid_t HelperPid();

    // Looks for the helper at paths only (empty: the usual places), each
    // judged as any helper is; the running helper is stopped. For tests and
    // tools that bring their own.
    void SetHelperCandidates(const std::vector<std::string>& paths);

private:
    // Sends request and takes the reply, within seconds and the answer's
    // bound; "" when done, else the error message for fileName.
    std::string Call(const std::string& request, int seconds, std::string* reply, const std::string& fileName,
                     const char* what);
    bool        StartLocked();
    void        StopLocked(bool kill);

    std::mutex                     m_Mutex;
    int                            m_Socket   = -1;
    pid_t                          m_Pid      = -1;
    pid_t                          m_Owner    = -1;  // the process that started the helper
    bool                           m_Searched = false;
    std::string                    m_Program;         // the helper found, "" when none
    int                            m_ProgramFd = -1;  // it, held open: started from this, never by name
    std::vector<std::string>       m_Candidates;      // where to look; empty for the usual places
    int                            m_TimeLimit = 0;
    std::unique_ptr<CHlslFrontEnd> m_InProcess;
};

// The process's one service; effects and tools reach the helper through it.
extern CEffectCompilerService g_EffectCompilerService;

// For the framework's shutdown.
void StopEffectCompiler();
