// The device's stream-output stage: the bound target buffers and the
// transform-feedback capture around each draw.
#pragma once

#include "platform/d3d10/DeviceObjects.h"
#include "platform/d3d10/GLState.h"

class CStreamOutStage {
public:
    // The device's cache: it knows the program in use and which programs stream out.
    explicit CStreamOutStage(CGLStateCache& state) : m_State(state) {}
    void SetTargets(UINT count, ID3D10Buffer* const* targets, const UINT* offsets);
    void GetTargets(UINT count, ID3D10Buffer** targets, UINT* offsets);
    bool IsTarget(const CBuffer* buffer) const;
    void Clear() { SetTargets(0, nullptr, nullptr); }

    // Around a draw in the GL mode: captures into the buffers of the slots
    // the program in use streams out to, when each has a target with room.
    void BeginDraw(GLenum mode);
    void EndDraw();

private:
    CGLStateCache&   m_State;
    CRefPtr<CBuffer> m_Targets[D3D10_SO_BUFFER_SLOT_COUNT];
    UINT             m_Offsets[D3D10_SO_BUFFER_SLOT_COUNT] = {};
    bool             m_Capturing                           = false;
    unsigned         m_Slots                               = 0;  // bit per slot captured into
    // A capture into several slots: its count query and where each began.
    GLuint m_Query                                      = 0;
    UINT   m_Start[D3D10_SO_BUFFER_SLOT_COUNT]          = {};
    UINT   m_PrimitiveBytes[D3D10_SO_BUFFER_SLOT_COUNT] = {};
};
