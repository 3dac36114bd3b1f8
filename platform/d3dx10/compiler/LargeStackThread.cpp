/*
 * Runs one function on a pthread with a large stack, or on the caller's when none can be made; the
 * thread uses this object, so destruction joins it first.
 */
#include "platform/d3dx10/compiler/LargeStackThread.h"

CLargeStackThread::CLargeStackThread(std::function<void()> work) : m_Work(std::move(work)) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) == 0) {
        if (pthread_attr_setstacksize(&attr, kCompilerStackBytes) == 0) {
            m_Started = pthread_create(&m_Thread, &attr, &CLargeStackThread::Run, this) == 0;
        }
        pthread_attr_destroy(&attr);
    }
    if (!m_Started) m_Work();
}

CLargeStackThread::~CLargeStackThread() { Join(); }

void CLargeStackThread::Join() {
    if (!m_Started) return;
    pthread_join(m_Thread, nullptr);
    // Keeps the destructor from joining again after an explicit Join.
    m_Started = false;
}

void* CLargeStackThread::Run(void* self) {
    static_cast<CLargeStackThread*>(self)->m_Work();
    return nullptr;
}
