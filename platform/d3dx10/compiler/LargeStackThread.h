// Threads for the shader compiler: its HLSL grammar and preprocessor recurse
// once per nesting level, so they run with a stack big enough for every
// source the nesting limit lets through.
#pragma once

#include <functional>

#include <pthread.h>

const size_t kCompilerStackBytes = 64u << 20;

class CLargeStackThread {
public:
    // Starts work on a thread of its own; if no thread can be made, runs it
    // at once on the caller's.
    explicit CLargeStackThread(std::function<void()> work);
    ~CLargeStackThread();  // joins
    CLargeStackThread(const CLargeStackThread&)            = delete;
    CLargeStackThread& operator=(const CLargeStackThread&) = delete;

    void Join();

private:
    static void*          Run(void* self);
    std::function<void()> m_Work;
    pthread_t             m_Thread{};
    bool                  m_Started = false;
};

// Runs work on a large-stack thread and waits for it.
inline void RunWithLargeStack(std::function<void()> work) { CLargeStackThread(std::move(work)).Join(); }
