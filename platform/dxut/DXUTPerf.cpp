// Performance markers as GL debug groups, where the context has them.
#include "platform/d3d10/GLContext.h"
#include "platform/dxut/DXUTState.h"
#include "platform/win/CommandLine.h"

namespace {

// Counts only groups that were opened, so an unmatched end pops nothing.
int g_nEventDepth = 0;

bool HasDebugGroups() {
    if (!glfwGetCurrentContext()) return false;
    return GLHasDebugGroups();
}

}  // namespace

int D3DPERF_BeginEvent(D3DCOLOR col, LPCWSTR wszName) {
    if (!HasDebugGroups()) return -1;
    std::string name = Utf8FromWide(wszName ? wszName : L"");
    GLBeginDebugGroup(col, name);
    // The level before the increment: the outermost event returns 0, one inside it 1, and their
    // ends return 1, then 0.
    return g_nEventDepth++;
}

int D3DPERF_EndEvent() {
    if (g_nEventDepth == 0 || !HasDebugGroups()) return -1;
    GLEndDebugGroup();
    return --g_nEventDepth;
}
