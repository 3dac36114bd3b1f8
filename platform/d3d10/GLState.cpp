/*
 * Shadows the context's OpenGL state so that a call which would change nothing is not sent. Each
 * setter compares the wanted value with the remembered one, sends the difference and records it; a
 * value that is not known is always sent. Depth-stencil, blend and rasterizer settings are also
 * remembered as whole records, which lets a repeated state return after one comparison. This holds
 * only while changes go through the cache: after GL calls made elsewhere, Invalidate must be
 * called, and objects must be deleted or forgotten here so that a reused name is not mistaken for
 * the old object.
 */
#include "platform/d3d10/GLState.h"

#include <cstdlib>
#include <cstring>

namespace {

// Indexed by ECap, so the order must follow that enumeration. The index is also the bit in
// m_CapsOn and m_CapsKnown: GL_SCISSOR_TEST at index 9 uses 0x200.
const GLenum kCapNames[] = {
    GL_DEPTH_TEST,          GL_STENCIL_TEST,        GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_MASK,     GL_CULL_FACE,
    GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT,     GL_DEPTH_CLAMP,     GL_SCISSOR_TEST,
    GL_LINE_SMOOTH,         GL_RASTERIZER_DISCARD,  GL_PRIMITIVE_RESTART,        GL_FRAMEBUFFER_SRGB};

// The slot of a buffer target in the cache; -1 for one it does not keep.
int BufferSlot(GLenum target) {
    // The element array buffer has no slot because its binding belongs to the vertex array;
    // BindBuffer sends it to BindElementBuffer instead.
    switch (target) {
    case GL_ARRAY_BUFFER: return 0;
    case GL_COPY_READ_BUFFER: return 1;
    case GL_COPY_WRITE_BUFFER: return 2;
    case GL_UNIFORM_BUFFER: return 3;
    case GL_PIXEL_PACK_BUFFER: return 4;
    case GL_PIXEL_UNPACK_BUFFER: return 5;
    case GL_TRANSFORM_FEEDBACK_BUFFER: return 6;
    case GL_TEXTURE_BUFFER: return 7;
    default: return -1;
    }
}

// A name without a slot gives -1, and SetPixelStore then sends it each time.
int PixelStoreSlot(GLenum name) {
    switch (name) {
    case GL_PACK_ALIGNMENT: return 0;
    case GL_UNPACK_ALIGNMENT: return 1;
    case GL_PACK_ROW_LENGTH: return 2;
    case GL_UNPACK_ROW_LENGTH: return 3;
    default: return -1;
    }
}

// Caps what the driver reports, and falls back when the query yields nothing positive. With
// fallback 16 and most 256, a report of 192 gives 192, 1024 gives 256 and 0 gives 16.
GLuint Limit(GLenum name, GLint fallback, GLint most) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    if (value <= 0) value = fallback;
    return static_cast<GLuint>(value < most ? value : most);
}

// Only the exact value "off" counts; unset or anything else leaves the cache on.
bool SwitchedOff() {
    const char* value = std::getenv("D3D10GL_STATE_CACHE");
    return value && std::strcmp(value, "off") == 0;
}

}  // namespace

CGLStateCache::CGLStateCache(bool bKnowNothing) : m_bOff(bKnowNothing || SwitchedOff()) {
    // One that knows nothing may be made with no context current: it asks
    // GL nothing and keeps the defaults.
    if (bKnowNothing) {
        Invalidate();
        return;
    }
    // Units and bindings past these are sent every time, never kept.
    m_TextureUnits       = Limit(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16, 256);
    m_UniformBindings    = Limit(GL_MAX_UNIFORM_BUFFER_BINDINGS, 36, 256);
    GLuint locations     = Limit(GL_MAX_VERTEX_ATTRIBS, 16, 32);
    // Sixteen locations give 0xFFFF. Shifting a 32-bit value by 32 is undefined, so a full set is
    // written out.
    m_AttributeLocations = locations >= 32 ? 0xFFFFFFFFu : (1u << locations) - 1;
    // Must follow the limits, since it sizes the unit and uniform-binding tables from them.
    Invalidate();
}

// Sends nothing: it marks the remembered state as unknown, so the next setter for each piece
// reaches GL. The stream-out programs are kept, because they describe program objects rather than
// the context's current state.
void CGLStateCache::Invalidate() {
    m_DepthStencilRecord = {};
    m_BlendRecord        = {};
    m_RasterizerRecord   = {};
    m_CapsOn = m_CapsKnown = 0;
    m_ProvokingVertex      = {};
    m_DepthWrite           = {};
    m_DepthFunc            = {};
    for (int i = 0; i < 2; ++i) {
        m_StencilFunc[i] = {};
        m_StencilOp[i]   = {};
    }
    m_StencilWrite = {};
    m_BlendKnown = m_ColourMasksKnown = 0;
    m_BlendFunc                       = {};
    m_BlendEquation                   = {};
    m_BlendColour                     = {};
    m_SampleMask                      = {};
    m_Fill = m_CullFace = m_FrontFace = {};
    m_PolygonOffset                   = {};
    m_RestartIndex                    = {};
    m_ClipOrigin                      = {};
    m_Viewport = m_Scissor = {};
    m_DepthRange           = {};
    m_Program = m_DrawFramebuffer = m_ReadFramebuffer = m_VertexArray = {};
    for (auto& buffer : m_Buffers) buffer = {};
    m_UniformBuffers.assign(m_UniformBindings, {});
    m_ActiveUnit = {};
    m_Units.assign(m_TextureUnits, {});
    for (auto& value : m_PixelStore) value = {};
    // Until the next BindVertexArray the bound array is unknown too, so attribute calls are sent
    // without being recorded.
    m_VertexArrays.clear();
}

// Deleting and forgetting go together. GL drops the deleted object's bindings in the current
// context and may give its name to a new object; a cache that still held the name would then skip
// a bind that is needed. The other Delete methods follow the same rule.
void CGLStateCache::DeleteBuffer(GLuint buffer) {
    if (buffer == 0) return;
    glDeleteBuffers(1, &buffer);
    ForgetBuffer(buffer);
}

void CGLStateCache::DeleteTexture(GLuint texture) {
    if (texture == 0) return;
    glDeleteTextures(1, &texture);
    ForgetTexture(texture);
}

void CGLStateCache::DeleteSampler(GLuint sampler) {
    if (sampler == 0) return;
    glDeleteSamplers(1, &sampler);
    ForgetSampler(sampler);
}

void CGLStateCache::DeleteProgram(GLuint program) {
    if (program == 0) return;
    glDeleteProgram(program);
    ForgetProgram(program);
    // Otherwise a new program given the same name would inherit the old one's stream-out
    // description.
    m_StreamOutPrograms.erase(program);
}

void CGLStateCache::DeleteFramebuffer(GLuint framebuffer) {
    if (framebuffer == 0) return;
    glDeleteFramebuffers(1, &framebuffer);
    ForgetFramebuffer(framebuffer);
}

void CGLStateCache::DeleteVertexArray(GLuint vertexArray) {
    if (vertexArray == 0) return;
    glDeleteVertexArrays(1, &vertexArray);
    ForgetVertexArray(vertexArray);
}

// A buffer can be remembered in three places: the general bindings, the indexed uniform bindings,
// and every known vertex array, bound or not.
void CGLStateCache::ForgetBuffer(GLuint buffer) {
    if (buffer == 0) return;
    for (auto& b : m_Buffers)
        if (b.Is(buffer)) b = {};
    for (auto& b : m_UniformBuffers)
        if (b.Is(buffer)) b = {};
    for (auto& entry : m_VertexArrays) {
        SVertexArrayState& array = entry.second;
        if (array.elementBuffer.Is(buffer)) array.elementBuffer = {};
        // Dropping the known bit is enough: SetAttribute then sends the pointer and divisor again
        // whatever the stored values say.
        for (size_t i = 0; i < array.attributes.size(); ++i)
            if (array.attributes[i].buffer == buffer) array.attributeKnown &= ~(1u << i);
    }
}

void CGLStateCache::ForgetTexture(GLuint texture) {
    if (texture == 0) return;
    // The remembered value is a pair of target and texture name; only the name matters here.
    for (SUnit& unit : m_Units)
        if (unit.texture.known && std::get<1>(unit.texture.value) == texture) unit.texture = {};
}

void CGLStateCache::ForgetSampler(GLuint sampler) {
    if (sampler == 0) return;
    for (SUnit& unit : m_Units)
        if (unit.sampler.Is(sampler)) unit.sampler = {};
}

void CGLStateCache::ForgetProgram(GLuint program) {
    if (program != 0 && m_Program.Is(program)) m_Program = {};
}

void CGLStateCache::ForgetFramebuffer(GLuint framebuffer) {
    if (framebuffer == 0) return;
    if (m_DrawFramebuffer.Is(framebuffer)) m_DrawFramebuffer = {};
    if (m_ReadFramebuffer.Is(framebuffer)) m_ReadFramebuffer = {};
}

void CGLStateCache::ForgetVertexArray(GLuint vertexArray) {
    if (vertexArray == 0) return;
    // A later array with the same name must start with nothing known about its attributes or
    // element buffer.
    m_VertexArrays.erase(vertexArray);
    if (m_VertexArray.Is(vertexArray)) m_VertexArray = {};
}

// Skipped only when the capability is known and already as wanted. With the cache off the bits are
// still kept up to date but never prevent a call.
void CGLStateCache::Enable(ECap cap, bool on) {
    uint32_t bit = 1u << cap;
    if (!m_bOff && (m_CapsKnown & bit) && ((m_CapsOn & bit) != 0) == on) return;
    m_CapsKnown |= bit;
    if (on) {
        m_CapsOn |= bit;
        glEnable(kCapNames[cap]);
    } else {
        m_CapsOn &= ~bit;
        glDisable(kCapNames[cap]);
    }
}

// Index i selects the cached entry that belongs to face, so 0 must always go with front and 1 with
// back. Both faces share one reference and read mask, as in Direct3D 10.
void CGLStateCache::StencilFace(int i, GLenum face, const SGLStencilFace& f, GLint ref, GLuint readMask) {
    if (Send(m_StencilFunc[i], f.func, ref, readMask)) glStencilFuncSeparate(face, f.func, ref, readMask);
    if (Send(m_StencilOp[i], f.fail, f.depthFail, f.pass)) glStencilOpSeparate(face, f.fail, f.depthFail, f.pass);
}

void CGLStateCache::DepthWrite(bool on) {
    if (Send(m_DepthWrite, on)) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void CGLStateCache::StencilWrite(GLuint mask) {
    if (Send(m_StencilWrite, mask)) glStencilMask(mask);
}

namespace {

int BitCount(unsigned bits) {
    int n = 0;
    // Clears the lowest set bit each round, so it loops once per set bit: 1100 becomes 1000, then
    // 0, giving 2.
    for (; bits; bits &= bits - 1) ++n;
    return n;
}

}  // namespace

// Bit i of on is render target i. Unknown targets count as different, and with the cache off all
// eight do.
void CGLStateCache::BlendEnables(uint8_t on) {
    uint8_t differ = m_bOff ? 0xFF : static_cast<uint8_t>(~m_BlendKnown | (m_BlendOn ^ on));
    if (!differ) return;
    // A plain glEnable or glDisable covers all targets at once. Going from 0x01 to 0xFF differs in
    // seven bits and takes one call; going from 0x01 to 0x03 differs in one and takes a single
    // indexed call.
    if ((on == 0 || on == 0xFF) && BitCount(differ) > 1) {
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    } else {
        for (GLuint i = 0; i < kGLRenderTargets; ++i) {
            if (!(differ & (1u << i))) continue;
            if (on & (1u << i))
                glEnablei(GL_BLEND, i);
            else
                glDisablei(GL_BLEND, i);
        }
    }
    m_BlendOn    = on;
    m_BlendKnown = 0xFF;
}

// Each target has four bits, target i starting at bit 4 * i, in the order red, green, blue, alpha.
// Going from 0xFFFFFFFF to 0xFFFFFFF7 changes target 0 alone and closes its alpha.
void CGLStateCache::ColourMasks(uint32_t masks) {
    uint8_t differ = 0;
    for (int i = 0; i < kGLRenderTargets; ++i) {
        bool known = !m_bOff && (m_ColourMasksKnown & (1u << i));
        if (!known || (((m_ColourMasks ^ masks) >> (4 * i)) & 0xF)) differ |= static_cast<uint8_t>(1u << i);
    }
    if (!differ) return;
    auto bit = [masks](int target, int component) {
        return static_cast<GLboolean>((masks >> (4 * target + component)) & 1u);
    };
    // Multiplying the lowest four bits by 0x11111111 copies them to all eight targets, so equality
    // means that one unindexed call can set them all.
    if (masks == (masks & 0xFu) * 0x11111111u && BitCount(differ) > 1) {
        glColorMask(bit(0, 0), bit(0, 1), bit(0, 2), bit(0, 3));
    } else {
        for (int i = 0; i < kGLRenderTargets; ++i) {
            if (differ & (1u << i)) glColorMaski(static_cast<GLuint>(i), bit(i, 0), bit(i, 1), bit(i, 2), bit(i, 3));
        }
    }
    m_ColourMasks      = masks;
    m_ColourMasksKnown = 0xFF;
}

void CGLStateCache::ActiveUnit(GLuint unit) {
    if (Send(m_ActiveUnit, unit)) glActiveTexture(GL_TEXTURE0 + unit);
}

// What is known of the bound vertex array; null while the binding is not known.
CGLStateCache::SVertexArrayState* CGLStateCache::BoundVertexArray() {
    if (!m_VertexArray.known) return nullptr;
    // Creates an empty entry the first time an array is seen. Its 32 attribute slots match the
    // bound that SetAttribute checks.
    SVertexArrayState& array = m_VertexArrays[std::get<0>(m_VertexArray.value)];
    if (array.attributes.empty()) array.attributes.resize(32);
    return &array;
}

// The record is a shortcut over the finer checks below: on a mismatch each piece is still compared
// by itself, so two states differing in the depth function alone cost one call. Code that changes
// a piece by another route must clear the record, as SetClearMasks does.
void CGLStateCache::SetDepthStencil(const SGLDepthStencil& d) {
    if (!m_bOff && m_DepthStencilRecord.Same(d)) return;
    m_DepthStencilRecord.Set(d);
    Enable(kCapDepthTest, d.depthTest);
    DepthWrite(d.depthWrite);
    if (Send(m_DepthFunc, d.depthFunc)) glDepthFunc(d.depthFunc);
    Enable(kCapStencilTest, d.stencilTest);
    StencilFace(0, GL_FRONT, d.front, d.ref, d.readMask);
    StencilFace(1, GL_BACK, d.back, d.ref, d.readMask);
    StencilWrite(d.writeMask);
}

void CGLStateCache::SetBlend(const SGLBlend& b) {
    if (!m_bOff && m_BlendRecord.Same(b)) return;
    m_BlendRecord.Set(b);
    BlendEnables(b.enable);
    ColourMasks(b.writeMask);
    if (Send(m_BlendFunc, b.src, b.dest, b.srcAlpha, b.destAlpha))
        glBlendFuncSeparate(b.src, b.dest, b.srcAlpha, b.destAlpha);
    if (Send(m_BlendEquation, b.op, b.opAlpha)) glBlendEquationSeparate(b.op, b.opAlpha);
    if (Send(m_BlendColour, b.factor[0], b.factor[1], b.factor[2], b.factor[3]))
        glBlendColor(b.factor[0], b.factor[1], b.factor[2], b.factor[3]);
    Enable(kCapAlphaToCoverage, b.alphaToCoverage);
    // A mask of all ones removes no samples, so the test is switched off for it.
    Enable(kCapSampleMask, b.sampleMask != 0xffffffffu);
    if (Send(m_SampleMask, b.sampleMask)) glSampleMaski(0, b.sampleMask);
}

void CGLStateCache::SetRasterizer(const SGLRasterizer& r) {
    if (!m_bOff && m_RasterizerRecord.Same(r)) return;
    m_RasterizerRecord.Set(r);
    if (Send(m_Fill, r.fill)) glPolygonMode(GL_FRONT_AND_BACK, r.fill);
    Enable(kCapCullFace, r.cull);
    if (Send(m_CullFace, r.cullFace)) glCullFace(r.cullFace);
    if (Send(m_FrontFace, r.frontFace)) glFrontFace(r.frontFace);
    // GL has a separate offset switch for filled, line and point polygons; setting all three keeps
    // the bias working in any fill mode.
    Enable(kCapOffsetFill, r.offset);
    Enable(kCapOffsetLine, r.offset);
    Enable(kCapOffsetPoint, r.offset);
    // The test on r.offset comes first so that values are not recorded as sent while offset is
    // off.
    if (r.offset && Send(m_PolygonOffset, r.offsetFactor, r.offsetUnits, r.offsetClamp)) {
        // Without the extension the offset is still applied, but unclamped.
        if (r.offsetClamp != 0.0f && epoxy_has_gl_extension("GL_EXT_polygon_offset_clamp"))
            glPolygonOffsetClampEXT(r.offsetFactor, r.offsetUnits, r.offsetClamp);
        else
            glPolygonOffset(r.offsetFactor, r.offsetUnits);
    }
    Enable(kCapDepthClamp, r.depthClamp);
    Enable(kCapScissorTest, r.scissor);
    Enable(kCapLineSmooth, r.lineSmooth);
}

// Sent whatever is known: a clear must not depend on the cache being right
// about state another user of the context may have touched.
void CGLStateCache::SetClearMasks(bool colour, bool depth, bool stencil) {
    // The clear changes pieces these records cover. If they stayed, setting the same state again
    // would return early and leave the scissor off and the masks open.
    m_DepthStencilRecord = {};
    m_BlendRecord        = {};
    m_RasterizerRecord   = {};
    // Scissoring and rasterizer discard both affect clears. Their known bits are dropped so that
    // Enable cannot skip the calls; a caller that wants discard on must set it again afterwards.
    m_CapsKnown &= ~((1u << kCapScissorTest) | (1u << kCapRasterizerDiscard));
    Enable(kCapScissorTest, false);
    Enable(kCapRasterizerDiscard, false);
    if (colour) {
        // Marking the masks unknown forces the call even if they are remembered as open; the depth
        // and stencil branches do the same.
        m_ColourMasksKnown = 0;
        ColourMasks(0xFFFFFFFFu);
    }
    if (depth) {
        m_DepthWrite = {};
        DepthWrite(true);
    }
    if (stencil) {
        m_StencilWrite = {};
        StencilWrite(0xFF);
    }
}

void CGLStateCache::SetRasterizerDiscard(bool on) { Enable(kCapRasterizerDiscard, on); }

void CGLStateCache::SetProvokingVertex(GLenum convention) {
    if (Send(m_ProvokingVertex, convention)) glProvokingVertex(convention);
}

void CGLStateCache::SetPrimitiveRestart(bool on, GLuint index) {
    Enable(kCapPrimitiveRestart, on);
    // While restart is off the index is neither sent nor recorded, so the next use with it on
    // still compares against what GL really holds.
    if (on && Send(m_RestartIndex, index)) glPrimitiveRestartIndex(index);
}

void CGLStateCache::SetViewport(GLint x, GLint y, GLsizei width, GLsizei height, float minDepth, float maxDepth) {
    // Rectangle and depth range are separate GL state, so a change to one does not resend the
    // other.
    if (Send(m_Viewport, x, y, width, height)) glViewport(x, y, width, height);
    if (Send(m_DepthRange, minDepth, maxDepth)) glDepthRange(minDepth, maxDepth);
}

void CGLStateCache::SetScissorRect(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (Send(m_Scissor, x, y, width, height)) glScissor(x, y, width, height);
}

void CGLStateCache::UseProgram(GLuint program) {
    if (Send(m_Program, program)) glUseProgram(program);
}

// Zero can mean either that no program is in use or that the current one is not known.
GLuint CGLStateCache::Program() const { return m_Program.known ? std::get<0>(m_Program.value) : 0; }

void CGLStateCache::RegisterStreamOutProgram(GLuint program, const SGLStreamOutProgram& output) {
    m_StreamOutPrograms[program] = output;
}

// Null for a program that was never registered. The pointer leads into the cache's own table, so
// it must not be kept past DeleteProgram.
const SGLStreamOutProgram* CGLStateCache::StreamOutProgram(GLuint program) const {
    auto found = m_StreamOutPrograms.find(program);
    return found == m_StreamOutPrograms.end() ? nullptr : &found->second;
}

// Ranges differ from draw to draw: always sent.
void CGLStateCache::BindStreamOutBuffer(GLuint slot, GLuint buffer, GLintptr offset, GLsizeiptr size) {
    // Binding an indexed point also changes the target's general binding, so that has to be
    // recorded or a later BindBuffer could be skipped wrongly.
    m_Buffers[BufferSlot(GL_TRANSFORM_FEEDBACK_BUFFER)].Changed(buffer);
    if (buffer)
        glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, slot, buffer, offset, size);
    else
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, slot, 0);
}

void CGLStateCache::BindFramebuffer(GLuint framebuffer) {
    // Both are evaluated before the choice so that both records are updated. With 5 bound for
    // drawing and 7 for reading, binding 5 sends just the read half.
    bool draw = Send(m_DrawFramebuffer, framebuffer), read = Send(m_ReadFramebuffer, framebuffer);
    if (draw && read)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    else if (draw)
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    else if (read)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

void CGLStateCache::BindReadFramebuffer(GLuint framebuffer) {
    if (Send(m_ReadFramebuffer, framebuffer)) glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

void CGLStateCache::BindVertexArray(GLuint vertexArray) {
    if (Send(m_VertexArray, vertexArray)) glBindVertexArray(vertexArray);
}

void CGLStateCache::BindBuffer(GLenum target, GLuint buffer) {
    // Its binding is kept per vertex array, not with the context's other buffer targets.
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        BindElementBuffer(buffer);
        return;
    }
    int slot = BufferSlot(target);
    if (slot < 0 || Send(m_Buffers[slot], buffer)) glBindBuffer(target, buffer);
}

// Binding a range binds the target's general point too.
void CGLStateCache::BindUniformBufferBase(GLuint index, GLuint buffer) {
    // Evaluated on its own first, so the general binding is recorded even when the test below
    // stops early. If the indexed point already matches but the general one does not, the call
    // still goes out.
    bool general = Send(m_Buffers[BufferSlot(GL_UNIFORM_BUFFER)], buffer);
    if (index >= m_UniformBuffers.size() || Send(m_UniformBuffers[index], buffer) || general)
        glBindBufferBase(GL_UNIFORM_BUFFER, index, buffer);
}

void CGLStateCache::BindTextureUnit(GLuint unit, GLenum target, GLuint texture, GLuint sampler) {
    bool cached = unit < m_Units.size();
    if (!cached || Send(m_Units[unit].texture, target, texture)) {
        if (cached)
            ActiveUnit(unit);
        else {
            // The unit is selected without passing through the cache, so the remembered one is no
            // longer true; keeping it would let a later ActiveUnit skip a switch that is needed.
            m_ActiveUnit = {};
            glActiveTexture(GL_TEXTURE0 + unit);
        }
        glBindTexture(target, texture);
    }
    // glBindSampler names its unit directly, so the active unit does not matter here.
    if (!cached || Send(m_Units[unit].sampler, sampler)) glBindSampler(unit, sampler);
}

// The last unit: effects and the GUI number theirs from 0.
void CGLStateCache::BindUploadTexture(GLenum target, GLuint texture) {
    GLuint unit = m_TextureUnits - 1;
    if (Send(m_Units[unit].texture, target, texture)) {
        ActiveUnit(unit);
        glBindTexture(target, texture);
    }
    // Texture creation sets the texture's own parameters: no sampler may hide them.
    if (Send(m_Units[unit].sampler, 0u)) glBindSampler(unit, 0);
}

void CGLStateCache::SetPixelStore(GLenum name, GLint value) {
    int slot = PixelStoreSlot(name);
    if (slot < 0 || Send(m_PixelStore[slot], value)) glPixelStorei(name, value);
}

void CGLStateCache::SetAttribute(GLuint location, const SGLAttribute& a) {
    // Known bits and slots exist for 32 locations; a higher one is ignored.
    if (location >= 32) return;
    SVertexArrayState*  array = BoundVertexArray();
    uint32_t            bit   = 1u << location;
    // Without a known vertex array there is nothing to compare with, so pointer and divisor are
    // both sent.
    bool                known = array && !m_bOff && (array->attributeKnown & bit);
    const SGLAttribute* was   = array ? &array->attributes[location] : nullptr;
    // The divisor is left out because it has its own GL call below; a change to it alone does not
    // resend the pointer.
    bool same = known && was->buffer == a.buffer && was->components == a.components && was->type == a.type &&
                was->normalized == a.normalized && was->integer == a.integer && was->stride == a.stride &&
                was->offset == a.offset;
    if (!same) {
        // The pointer call captures whichever buffer is bound to GL_ARRAY_BUFFER, so the binding
        // must come first.
        BindArrayBuffer(a.buffer);
        const void* pointer = reinterpret_cast<const void*>(a.offset);
        // The integer form delivers values to the shader as integers; the other converts them to
        // float, scaling when normalized is set.
        if (a.integer)
            glVertexAttribIPointer(location, a.components, a.type, a.stride, pointer);
        else
            glVertexAttribPointer(location, a.components, a.type, a.normalized, a.stride, pointer);
    }
    if (!known || was->divisor != a.divisor) glVertexAttribDivisor(location, a.divisor);
    if (!array) return;
    array->attributes[location] = a;
    array->attributeKnown |= bit;
}

void CGLStateCache::SetEnabledAttributes(uint32_t enabled) {
    SVertexArrayState* array = BoundVertexArray();
    // Enabled flags belong to the vertex array. An unknown array gives 0, which marks every
    // location as changed; with all known, going from 0x7 to 0x3 leaves only 0x4, so location 2
    // alone is disabled.
    uint32_t           known = array && !m_bOff ? array->enabledKnown : 0;
    uint32_t           was   = array ? array->enabled : 0;
    // Locations the context lacks stay out of it.
    uint32_t change = ((was ^ enabled) | ~known) & m_AttributeLocations;
    for (GLuint location = 0; change >> location; ++location) {
        if (!(change & (1u << location))) continue;
        if (enabled & (1u << location))
            glEnableVertexAttribArray(location);
        else
            glDisableVertexAttribArray(location);
    }
    if (!array) return;
    array->enabled      = enabled;
    array->enabledKnown = 0xFFFFFFFFu;
}

void CGLStateCache::BindElementBuffer(GLuint buffer) {
    SVertexArrayState* array = BoundVertexArray();
    // When the bound array is unknown the call always goes out and is not recorded, since there is
    // no entry it could belong to.
    if (!array || Send(array->elementBuffer, buffer)) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void CGLStateCache::SetClipOrigin(GLenum origin) {
    // The depth convention is fixed at zero to one, Direct3D's clip range, so the origin is all
    // that needs remembering. The call requires OpenGL 4.5 or ARB_clip_control.
    if (Send(m_ClipOrigin, origin)) glClipControl(origin, GL_ZERO_TO_ONE);
}

void CGLStateCache::SetFramebufferSrgb(bool on) { Enable(kCapFramebufferSrgb, on); }

// Reports the last target and texture remembered for the unit. On false the outputs are untouched,
// so the caller must check the result before reading them.
bool CGLStateCache::UnitTexture(GLuint unit, GLenum* target, GLuint* texture) const {
    if (unit >= m_Units.size() || !m_Units[unit].texture.known) return false;
    *target  = std::get<0>(m_Units[unit].texture.value);
    *texture = std::get<1>(m_Units[unit].texture.value);
    return true;
}
