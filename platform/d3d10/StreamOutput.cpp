// Stream output on transform feedback. A buffer keeps how far stream output
// has filled it; the count of each capture comes from a primitives-written
// query, read only when the filled size is next needed (DrawAuto, an
// append, the next capture into the buffer).
#include "platform/d3d10/StreamOutput.h"

namespace {

// Transform feedback records strips and lists alike as separate primitives;
// false for adjacency, which reaches stream output only through a geometry
// shader.
bool FeedbackPrimitive(GLenum mode, GLenum* primitive) {
    switch (mode) {
    case GL_POINTS: *primitive = GL_POINTS; return true;
    case GL_LINES:
    case GL_LINE_STRIP: *primitive = GL_LINES; return true;
    case GL_TRIANGLES:
    case GL_TRIANGLE_STRIP: *primitive = GL_TRIANGLES; return true;
    default: return false;
    }
}

UINT VerticesOf(GLenum primitive) { return primitive == GL_POINTS ? 1 : primitive == GL_LINES ? 2 : 3; }

const UINT kAppend = 0xffffffffu;

}  // namespace

UINT CBuffer::StreamOutFilledSize() {
    if (m_StreamOutQuery) {
        GLuint primitives = 0;
        glGetQueryObjectuiv(m_StreamOutQuery, GL_QUERY_RESULT, &primitives);
        glDeleteQueries(1, &m_StreamOutQuery);
        m_StreamOutQuery = 0;
        m_StreamOutFilled += primitives * m_StreamOutPrimitiveBytes;
    }
    return m_StreamOutFilled;
}

void CBuffer::StartStreamOutCount(UINT start, UINT primitiveBytes, GLuint query) {
    SetStreamOutFilledSize(start);
    m_StreamOutQuery          = query;
    m_StreamOutPrimitiveBytes = primitiveBytes;
}

void CBuffer::SetStreamOutFilledSize(UINT bytes) {
    if (m_StreamOutQuery) glDeleteQueries(1, &m_StreamOutQuery);
    m_StreamOutQuery  = 0;
    m_StreamOutFilled = bytes;
}

void CStreamOutStage::SetTargets(UINT count, ID3D10Buffer* const* targets, const UINT* offsets) {
    for (UINT slot = 0; slot < D3D10_SO_BUFFER_SLOT_COUNT; ++slot) {
        CBuffer* buffer = slot < count && targets ? dynamic_cast<CBuffer*>(targets[slot]) : nullptr;
        UINT     offset = slot < count && offsets ? offsets[slot] : 0;
        m_Targets[slot].Reset(buffer);
        m_Offsets[slot] = buffer ? offset : 0;
        // Transform feedback writes at multiples of 4 bytes, as Direct3D
        // requires of these offsets.
        if (buffer && offset != kAppend) buffer->SetStreamOutFilledSize(offset & ~3u);
    }
}

void CStreamOutStage::GetTargets(UINT count, ID3D10Buffer** targets, UINT* offsets) {
    for (UINT slot = 0; slot < count; ++slot) {
        bool bound = slot < D3D10_SO_BUFFER_SLOT_COUNT;
        if (targets) {
            targets[slot] = nullptr;
            if (bound) m_Targets[slot].CopyTo(&targets[slot]);
        }
        if (offsets) offsets[slot] = bound ? m_Offsets[slot] : 0;
    }
}

bool CStreamOutStage::IsTarget(const CBuffer* buffer) const {
    for (const CRefPtr<CBuffer>& target : m_Targets) {
        if (buffer && target.Get() == buffer) return true;
    }
    return false;
}

void CStreamOutStage::BeginDraw(GLenum mode) {
    m_Capturing = false;
    m_Slots     = 0;
    if (!m_Targets[0] && !m_Targets[1] && !m_Targets[2] && !m_Targets[3]) return;
    const SGLStreamOutProgram* found = m_State.StreamOutProgram(m_State.Program());
    if (!found) return;
    const SGLStreamOutProgram& info      = *found;
    GLenum                     primitive = GL_POINTS;
    if (!FeedbackPrimitive(info.geometryStage ? info.primitive : mode, &primitive)) return;
    // Every slot the program writes needs a target with room for one more
    // primitive; otherwise nothing is streamed out (the draw itself runs).
    UINT start[D3D10_SO_BUFFER_SLOT_COUNT] = {}, width[D3D10_SO_BUFFER_SLOT_COUNT] = {};
    for (UINT slot = 0; slot < D3D10_SO_BUFFER_SLOT_COUNT; ++slot) {
        if (info.slotBytes[slot] == 0) continue;
        CBuffer* target = m_Targets[slot].Get();
        if (!target) return;
        start[slot] = target->StreamOutFilledSize();
        width[slot] = target->m_Desc.ByteWidth & ~3u;
        if (start[slot] >= width[slot] || width[slot] - start[slot] < info.slotBytes[slot] * VerticesOf(primitive))
            return;
        m_Slots |= 1u << slot;
    }
    if (m_Slots == 0) return;
    GLuint query = 0;
    glGenQueries(1, &query);
    for (UINT slot = 0; slot < D3D10_SO_BUFFER_SLOT_COUNT; ++slot) {
        if (!(m_Slots & (1u << slot))) continue;
        m_State.BindStreamOutBuffer(slot, m_Targets[slot]->m_Name, start[slot], width[slot] - start[slot]);
        m_Targets[slot]->Changed();
    }
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
    glBeginTransformFeedback(primitive);
    if (m_Slots == 1u) {
        // One buffer reads the count when it next needs it.
        m_Targets[0]->StartStreamOutCount(start[0], info.slotBytes[0] * VerticesOf(primitive), query);
    } else {
        m_Query = query;
        for (UINT slot = 0; slot < D3D10_SO_BUFFER_SLOT_COUNT; ++slot) {
            m_Start[slot]          = start[slot];
            m_PrimitiveBytes[slot] = info.slotBytes[slot] * VerticesOf(primitive);
        }
    }
    m_Capturing = true;
}

void CStreamOutStage::EndDraw() {
    if (!m_Capturing) return;
    glEndTransformFeedback();
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    for (UINT slot = 0; slot < D3D10_SO_BUFFER_SLOT_COUNT; ++slot) {
        if (m_Slots & (1u << slot)) m_State.BindStreamOutBuffer(slot, 0, 0, 0);
    }
    if (m_Slots != 1u) {
        // Several buffers share the one count: read now, each buffer told.
        GLuint primitives = 0;
        glGetQueryObjectuiv(m_Query, GL_QUERY_RESULT, &primitives);
        glDeleteQueries(1, &m_Query);
        m_Query = 0;
        for (UINT slot = 0; slot < D3D10_SO_BUFFER_SLOT_COUNT; ++slot) {
            if (m_Slots & (1u << slot))
                m_Targets[slot]->SetStreamOutFilledSize(m_Start[slot] + primitives * m_PrimitiveBytes[slot]);
        }
    }
    m_Capturing = false;
}
