#include "platform/d3d10/GLState.h"

#include <array>
#include <map>
#include <tuple>

namespace {

// One GL call's last arguments; unknown until first sent.
template <class... T>
struct SCachedValue {
    bool             known = false;
    std::tuple<T...> value;
    bool             Changed(T... v) {
                    std::tuple<T...> next(v...);
                    if (known && value == next) return false;
        known = true;
                    value = next;
                    return true;
    }
};

const int kUnits = 16;

struct SState {
    std::map<GLenum, SCachedValue<bool>>         caps;
    SCachedValue<bool>                           depthWrite;
    SCachedValue<GLenum>                         depthFunc;
    SCachedValue<GLenum, GLint, GLuint>          stencilFunc[2];
    SCachedValue<GLenum, GLenum, GLenum>         stencilOp[2];
    SCachedValue<GLuint>                         stencilWrite;
    SCachedValue<bool, bool, bool, bool>         colourMask;
    SCachedValue<GLenum, GLenum, GLenum, GLenum> blendFunc;
    SCachedValue<GLenum, GLenum>                 blendEquation;
    SCachedValue<float, float, float, float>     blendColour;
    SCachedValue<GLuint>                         sampleMask;
    SCachedValue<GLenum>                         fill, cullFace, frontFace;
    SCachedValue<float, float, float>            polygonOffset;
    SCachedValue<GLuint>                         restartIndex;
    SCachedValue<GLint, GLint, GLsizei, GLsizei> viewport, scissor;
    SCachedValue<float, float>                   depthRange;
    SCachedValue<GLuint>                         program, framebuffer, vertexArray, arrayBuffer;
    SCachedValue<GLuint>                         uniformBuffers[36];
    SCachedValue<GLuint>                         activeUnit;
    SCachedValue<GLenum, GLuint>                 textures[kUnits];
    SCachedValue<GLuint>                         samplers[kUnits];
    // Of the vertex array attributesOf names.
    GLuint                       attributesOf    = 0;
    bool                         attributesKnown = false;
    std::array<SGLAttribute, 32> attributes{};
    uint32_t                     attributeKnown = 0;
    uint32_t                     enabled = 0, enabledKnown = 0;
    SCachedValue<GLuint>         elementBuffer;
};

SState& State() {
    static SState state;
    return state;
}

void Enable(GLenum cap, bool on) {
    if (!State().caps[cap].Changed(on)) return;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void StencilFace(int i, GLenum face, const SGLStencilFace& f, GLint ref, GLuint readMask) {
    SState& s = State();
    if (s.stencilFunc[i].Changed(f.func, ref, readMask)) glStencilFuncSeparate(face, f.func, ref, readMask);
    if (s.stencilOp[i].Changed(f.fail, f.depthFail, f.pass)) glStencilOpSeparate(face, f.fail, f.depthFail, f.pass);
}

void DepthWrite(bool on) {
    if (State().depthWrite.Changed(on)) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void StencilWrite(GLuint mask) {
    if (State().stencilWrite.Changed(mask)) glStencilMask(mask);
}

void ColourMask(uint8_t m) {
    bool r = (m & 1) != 0, g = (m & 2) != 0, b = (m & 4) != 0, a = (m & 8) != 0;
    if (State().colourMask.Changed(r, g, b, a)) glColorMask(r, g, b, a);
}

// Attribute state belongs to the bound vertex array; another one starts unknown.
void AdoptBoundVertexArray() {
    SState& s     = State();
    GLuint  bound = s.vertexArray.known ? std::get<0>(s.vertexArray.value) : 0;
    if (s.attributesKnown && s.attributesOf == bound && s.vertexArray.known) return;
    s.attributesOf    = bound;
    s.attributesKnown = s.vertexArray.known;
    s.attributeKnown  = 0;
    s.enabledKnown    = 0;
    s.elementBuffer   = {};
}

}  // namespace

void GLStateInvalidate() { State() = SState(); }

void GLSetDepthStencil(const SGLDepthStencil& d) {
    SState& s = State();
    Enable(GL_DEPTH_TEST, d.depthTest);
    DepthWrite(d.depthWrite);
    if (s.depthFunc.Changed(d.depthFunc)) glDepthFunc(d.depthFunc);
    Enable(GL_STENCIL_TEST, d.stencilTest);
    StencilFace(0, GL_FRONT, d.front, d.ref, d.readMask);
    StencilFace(1, GL_BACK, d.back, d.ref, d.readMask);
    StencilWrite(d.writeMask);
}

void GLSetBlend(const SGLBlend& b) {
    SState& s = State();
    Enable(GL_BLEND, b.enable);
    ColourMask(b.writeMask);
    if (s.blendFunc.Changed(b.src, b.dest, b.srcAlpha, b.destAlpha))
        glBlendFuncSeparate(b.src, b.dest, b.srcAlpha, b.destAlpha);
    if (s.blendEquation.Changed(b.op, b.opAlpha)) glBlendEquationSeparate(b.op, b.opAlpha);
    if (s.blendColour.Changed(b.factor[0], b.factor[1], b.factor[2], b.factor[3]))
        glBlendColor(b.factor[0], b.factor[1], b.factor[2], b.factor[3]);
    Enable(GL_SAMPLE_ALPHA_TO_COVERAGE, b.alphaToCoverage);
    Enable(GL_SAMPLE_MASK, b.sampleMask != 0xffffffffu);
    if (s.sampleMask.Changed(b.sampleMask)) glSampleMaski(0, b.sampleMask);
}

void GLSetRasterizer(const SGLRasterizer& r) {
    SState& s = State();
    if (s.fill.Changed(r.fill)) glPolygonMode(GL_FRONT_AND_BACK, r.fill);
    Enable(GL_CULL_FACE, r.cull);
    if (s.cullFace.Changed(r.cullFace)) glCullFace(r.cullFace);
    if (s.frontFace.Changed(r.frontFace)) glFrontFace(r.frontFace);
    Enable(GL_POLYGON_OFFSET_FILL, r.offset);
    Enable(GL_POLYGON_OFFSET_LINE, r.offset);
    Enable(GL_POLYGON_OFFSET_POINT, r.offset);
    if (r.offset && s.polygonOffset.Changed(r.offsetFactor, r.offsetUnits, r.offsetClamp)) {
        if (r.offsetClamp != 0.0f && epoxy_has_gl_extension("GL_EXT_polygon_offset_clamp"))
            glPolygonOffsetClampEXT(r.offsetFactor, r.offsetUnits, r.offsetClamp);
        else
            glPolygonOffset(r.offsetFactor, r.offsetUnits);
    }
    Enable(GL_DEPTH_CLAMP, r.depthClamp);
    Enable(GL_SCISSOR_TEST, r.scissor);
    Enable(GL_LINE_SMOOTH, r.lineSmooth);
}

// Sent whatever is known: a clear must not depend on the cache being right
// about state another user of the context may have touched.
void GLSetClearMasks(bool colour, bool depth, bool stencil) {
    SState& s                     = State();
    s.caps[GL_SCISSOR_TEST]       = {};
    s.caps[GL_RASTERIZER_DISCARD] = {};
    Enable(GL_SCISSOR_TEST, false);
    Enable(GL_RASTERIZER_DISCARD, false);
    if (colour) {
        s.colourMask = {};
        ColourMask(0xF);
    }
    if (depth) {
        s.depthWrite = {};
        DepthWrite(true);
    }
    if (stencil) {
        s.stencilWrite = {};
        StencilWrite(0xFF);
    }
}

void GLSetRasterizerDiscard(bool on) { Enable(GL_RASTERIZER_DISCARD, on); }

void GLSetPrimitiveRestart(bool on, GLuint index) {
    Enable(GL_PRIMITIVE_RESTART, on);
    if (on && State().restartIndex.Changed(index)) glPrimitiveRestartIndex(index);
}

void GLSetViewport(GLint x, GLint y, GLsizei width, GLsizei height, float minDepth, float maxDepth) {
    SState& s = State();
    if (s.viewport.Changed(x, y, width, height)) glViewport(x, y, width, height);
    if (s.depthRange.Changed(minDepth, maxDepth)) glDepthRange(minDepth, maxDepth);
}

void GLSetScissorRect(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (State().scissor.Changed(x, y, width, height)) glScissor(x, y, width, height);
}

void GLUseProgramCached(GLuint program) {
    if (State().program.Changed(program)) glUseProgram(program);
}

void GLBindFramebufferCached(GLuint framebuffer) {
    if (State().framebuffer.Changed(framebuffer)) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void GLBindVertexArrayCached(GLuint vertexArray) {
    if (State().vertexArray.Changed(vertexArray)) glBindVertexArray(vertexArray);
}

void GLBindArrayBufferCached(GLuint buffer) {
    if (State().arrayBuffer.Changed(buffer)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GLBindUniformBufferBaseCached(GLuint index, GLuint buffer) {
    SState& s = State();
    if (index >= sizeof s.uniformBuffers / sizeof s.uniformBuffers[0]) {
        glBindBufferBase(GL_UNIFORM_BUFFER, index, buffer);
        return;
    }
    if (s.uniformBuffers[index].Changed(buffer)) glBindBufferBase(GL_UNIFORM_BUFFER, index, buffer);
}

void GLBindTextureUnitCached(GLuint unit, GLenum target, GLuint texture, GLuint sampler) {
    SState& s      = State();
    bool    cached = unit < static_cast<GLuint>(kUnits);
    if (!cached || s.textures[unit].Changed(target, texture)) {
        if (s.activeUnit.Changed(unit)) glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(target, texture);
    }
    if (!cached || s.samplers[unit].Changed(sampler)) glBindSampler(unit, sampler);
}

void GLSetAttribute(GLuint location, const SGLAttribute& a) {
    if (location >= 32) return;
    AdoptBoundVertexArray();
    SState&       s     = State();
    SGLAttribute& known = s.attributes[location];
    bool same = (s.attributeKnown & (1u << location)) && known.buffer == a.buffer && known.components == a.components &&
                known.type == a.type && known.normalized == a.normalized && known.integer == a.integer &&
                known.stride == a.stride && known.offset == a.offset;
    if (!same) {
        GLBindArrayBufferCached(a.buffer);
        const void* pointer = reinterpret_cast<const void*>(a.offset);
        if (a.integer)
            glVertexAttribIPointer(location, a.components, a.type, a.stride, pointer);
        else
            glVertexAttribPointer(location, a.components, a.type, a.normalized, a.stride, pointer);
    }
    if (!(s.attributeKnown & (1u << location)) || known.divisor != a.divisor)
        glVertexAttribDivisor(location, a.divisor);
    known = a;
    s.attributeKnown |= 1u << location;
}

void GLSetEnabledAttributes(uint32_t enabled) {
    AdoptBoundVertexArray();
    SState& s = State();
    // Locations the context lacks stay out of it.
    static const uint32_t kLocations = [] {
        GLint count = 16;
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
        return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1;
    }();
    uint32_t change = ((s.enabled ^ enabled) | ~s.enabledKnown) & kLocations;
    for (GLuint location = 0; change >> location; ++location) {
        if (!(change & (1u << location))) continue;
        if (enabled & (1u << location))
            glEnableVertexAttribArray(location);
        else
            glDisableVertexAttribArray(location);
    }
    s.enabled      = enabled;
    s.enabledKnown = 0xFFFFFFFFu;
}

void GLBindElementBufferCached(GLuint buffer) {
    AdoptBoundVertexArray();
    if (State().elementBuffer.Changed(buffer)) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}
