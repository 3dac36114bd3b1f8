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
    m_Capturing     = false;
    CBuffer* target = m_Targets[0].Get();
    if (!target) return;
    const SGLStreamOutProgram* info = m_State.StreamOutProgram(m_State.Program());
    if (!info) return;
    GLenum primitive = GL_POINTS;
    if (!FeedbackPrimitive(info->geometryStage ? info->primitive : mode, &primitive) || info->vertexBytes == 0) return;
    UINT primitiveBytes = info->vertexBytes * VerticesOf(primitive);
    UINT start          = target->StreamOutFilledSize();
    UINT width          = target->m_Desc.ByteWidth & ~3u;
    // A full buffer takes nothing more; the draw itself still runs.
    if (start >= width || width - start < primitiveBytes) return;
    GLuint query = 0;
    glGenQueries(1, &query);
    m_State.BindStreamOutBuffer(target->m_Name, start, width - start);
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
    glBeginTransformFeedback(primitive);
    target->StartStreamOutCount(start, primitiveBytes, query);
    m_Capturing = true;
}

void CStreamOutStage::EndDraw() {
    if (!m_Capturing) return;
    glEndTransformFeedback();
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    m_State.BindStreamOutBuffer(0, 0, 0);
    m_Capturing = false;
}
