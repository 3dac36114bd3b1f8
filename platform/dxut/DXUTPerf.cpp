// Performance markers as GL debug groups, where the context has them.
#include "platform/dxut/DXUTState.h"
#include "platform/win/CommandLine.h"

namespace {

// Groups pushed and not yet popped; at 0 an unmatched end pops nothing.
int g_nEventDepth = 0;

bool HasDebugGroups() {
    // epoxy asks the current context for its version, so one must exist first.
    if (!glfwGetCurrentContext()) return false;
    return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug");
}

}  // namespace

int D3DPERF_BeginEvent(D3DCOLOR col, LPCWSTR wszName) {
    if (!HasDebugGroups()) return -1;
    std::string name = Utf8FromWide(wszName ? wszName : L"");
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, col, -1, name.c_str());
    // The level is the depth before this push: the first begin returns 0, and so does its end.
    return g_nEventDepth++;
}

int D3DPERF_EndEvent() {
    if (g_nEventDepth == 0 || !HasDebugGroups()) return -1;
    glPopDebugGroup();
    return --g_nEventDepth;
}
