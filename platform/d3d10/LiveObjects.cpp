/*
 * Keeps one atomic count for the whole process, moved by CLiveObject's constructor and destructor.
 */
#include <atomic>

#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/RefCounted.h"

namespace {
std::atomic<long> g_LiveObjects{0};
}

long D3D10LiveObjectCount() { return g_LiveObjects.load(); }
void D3D10AddLiveObject() { ++g_LiveObjects; }
void D3D10RemoveLiveObject() { --g_LiveObjects; }
