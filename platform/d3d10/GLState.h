// The GL state the device, its effects and the GUI last set on the device's
// context, so that each of them sends only what differs. One cache belongs to
// each device (one device to a context); everything of this layer that
// changes binding or pipeline state goes through it, uploads and read-backs
// included. A value not known (at start, after Invalidate, or after the
// object it named was deleted) is always sent; with D3D10GL_STATE_CACHE=off
// in the environment nothing is ever known, so every call is sent.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include <epoxy/gl.h>

#include "platform/d3d10/D3D10.h"

struct SGLStencilFace {
    GLenum func, fail, depthFail, pass;
    bool   operator==(const SGLStencilFace& o) const {
          return func == o.func && fail == o.fail && depthFail == o.depthFail && pass == o.pass;
    }
};

struct SGLDepthStencil {
    bool           depthTest;
    bool           depthWrite;
    GLenum         depthFunc;
    bool           stencilTest;
    GLint          ref;
    GLuint         readMask, writeMask;
    SGLStencilFace front, back;
    bool           operator==(const SGLDepthStencil& o) const {
                  return depthTest == o.depthTest && depthWrite == o.depthWrite && depthFunc == o.depthFunc &&
                         stencilTest == o.stencilTest && ref == o.ref && readMask == o.readMask && writeMask == o.writeMask &&
                         front == o.front && back == o.back;
    }
};

// Blending of the eight render targets: one blend function for all, each
// target its own switch and write mask.
const int kGLRenderTargets = 8;
struct SGLBlend {
    uint8_t  enable;     // bit i: blending on render target i
    uint32_t writeMask;  // four bits per target, target i's at bit 4 i: red, green, blue, alpha
    GLenum   src, dest, srcAlpha, destAlpha, op, opAlpha;
    float    factor[4];
    bool     alphaToCoverage;
    GLuint   sampleMask;
    bool     operator==(const SGLBlend& o) const {
            return enable == o.enable && writeMask == o.writeMask && src == o.src && dest == o.dest &&
                   srcAlpha == o.srcAlpha && destAlpha == o.destAlpha && op == o.op && opAlpha == o.opAlpha &&
                   factor[0] == o.factor[0] && factor[1] == o.factor[1] && factor[2] == o.factor[2] &&
                   factor[3] == o.factor[3] && alphaToCoverage == o.alphaToCoverage && sampleMask == o.sampleMask;
    }
};

struct SGLRasterizer {
    GLenum fill;
    bool   cull;
    GLenum cullFace, frontFace;
    bool   offset;
    float  offsetFactor, offsetUnits, offsetClamp;
    bool   depthClamp, scissor, lineSmooth;
    bool   operator==(const SGLRasterizer& o) const {
          return fill == o.fill && cull == o.cull && cullFace == o.cullFace && frontFace == o.frontFace &&
                 offset == o.offset && offsetFactor == o.offsetFactor && offsetUnits == o.offsetUnits &&
                 offsetClamp == o.offsetClamp && depthClamp == o.depthClamp && scissor == o.scissor &&
                 lineSmooth == o.lineSmooth;
    }
};

// What a program that streams out writes. With a geometry stage, primitive
// is its output type (GL_POINTS, GL_LINE_STRIP, GL_TRIANGLE_STRIP); without,
// the draw's topology decides.
struct SGLStreamOutProgram {
    bool   geometryStage;
    GLenum primitive;
    UINT   slotBytes[D3D10_SO_BUFFER_SLOT_COUNT];  // a vertex's bytes in each output slot, 0: none
};

// One vertex attribute as glVertexAttrib*Pointer and the divisor set it.
struct SGLAttribute {
    GLuint    buffer;
    GLint     components;
    GLenum    type;
    GLboolean normalized;
    bool      integer;
    GLsizei   stride;
    uintptr_t offset;
    GLuint    divisor;
};

// One GL call's last arguments; unknown until first sent.
template <class... T>
struct SGLCachedValue {
    bool             known = false;
    std::tuple<T...> value;
    bool             Changed(T... v) {
                    std::tuple<T...> next(v...);
                    if (known && value == next) return false;
        known = true;
                    value = next;
                    return true;
    }
    bool Is(T... v) const { return known && value == std::tuple<T...>(v...); }
};

// The last whole record a setter applied: the same record again is one
// comparison. Forgotten whenever one of its values may have changed apart.
template <class T>
struct SGLCachedRecord {
    bool known = false;
    T    value{};
    bool Same(const T& next) const { return known && value == next; }
    void Set(const T& next) {
        known = true;
        value = next;
    }
};

class CGLStateCache {
public:
    // Reads the current context's limits and the environment's switch;
    // bKnowNothing makes a cache that sends every call whatever the switch.
    explicit CGLStateCache(bool bKnowNothing = false);

    // False when D3D10GL_STATE_CACHE=off: every call is then sent.
    bool Enabled() const { return !m_bOff; }

    // Forgets everything: the next call of each setter reaches GL.
    void Invalidate();
    // Each deletes the GL object (0 is ignored) and forgets whatever named
    // it: GL unbinds a deleted object, and a reused name must not look bound.
    void DeleteBuffer(GLuint buffer);
    void DeleteTexture(GLuint texture);
    void DeleteSampler(GLuint sampler);
    void DeleteProgram(GLuint program);  // and its stream-output record
    void DeleteFramebuffer(GLuint framebuffer);
    void DeleteVertexArray(GLuint vertexArray);

    // Each sends what differs from the values last set; a record equal to
    // the last one applied sends nothing.
    void SetDepthStencil(const SGLDepthStencil& state);
    void SetBlend(const SGLBlend& state);
    void SetRasterizer(const SGLRasterizer& state);

    // The masks, scissor and discard clears obey in GL but not in Direct3D;
    // always sent, so a clear never depends on what others left in the context.
    void SetClearMasks(bool colour, bool depth, bool stencil);
    void SetRasterizerDiscard(bool on);
    void SetPrimitiveRestart(bool on, GLuint index);
    // Which vertex of a primitive gives its flat (nointerpolation) values:
    // GL_FIRST_VERTEX_CONVENTION as Direct3D has it, or GL's own last.
    void SetProvokingVertex(GLenum convention);

    void SetViewport(GLint x, GLint y, GLsizei width, GLsizei height, float minDepth, float maxDepth);
    void SetScissorRect(GLint x, GLint y, GLsizei width, GLsizei height);

    void UseProgram(GLuint program);
    // The program in use as last set through the cache; 0 when none is
    // known (GL is not asked: a program set behind the cache streams nothing out).
    GLuint Program() const;
    // What a linked program with transform-feedback varyings writes
    // (interleaved, gl_NextBuffer between slots), recorded when it is linked;
    // draws with stream-output targets capture only while such a program is
    // in use.
    void                       RegisterStreamOutProgram(GLuint program, const SGLStreamOutProgram& output);
    const SGLStreamOutProgram* StreamOutProgram(GLuint program) const;
    // Binds [offset, offset + size) of buffer to a transform-feedback point
    // (and the general point); buffer 0 unbinds it.
    void BindStreamOutBuffer(GLuint slot, GLuint buffer, GLintptr offset, GLsizeiptr size);
    void BindFramebuffer(GLuint framebuffer);  // draw and read
    void BindReadFramebuffer(GLuint framebuffer);
    void BindVertexArray(GLuint vertexArray);
    // A buffer on a target of the context (array, copy, uniform, pixel
    // pack and unpack, transform feedback); the element buffer belongs to the
    // vertex array: BindElementBuffer.
    void BindBuffer(GLenum target, GLuint buffer);
    void BindArrayBuffer(GLuint buffer) { BindBuffer(GL_ARRAY_BUFFER, buffer); }
    void BindUniformBufferBase(GLuint index, GLuint buffer);
    void BindTextureUnit(GLuint unit, GLenum target, GLuint texture, GLuint sampler);
    // Binds a texture for creating or filling it on a unit of its own, so no
    // unit an effect or the GUI samples from changes.
    void BindUploadTexture(GLenum target, GLuint texture);
    // glPixelStorei of the (un)pack alignment and row length.
    void SetPixelStore(GLenum name, GLint value);

    // Attribute arrays and index buffer of the vertex array bound through
    // BindVertexArray. enabled: a mask of locations 0..31.
    void SetAttribute(GLuint location, const SGLAttribute& attribute);
    void SetEnabledAttributes(uint32_t enabled);
    void BindElementBuffer(GLuint buffer);

    GLuint TextureUnits() const { return m_TextureUnits; }

    // Where clip space's top lands: GL_LOWER_LEFT for the window's rows
    // (bottom first), GL_UPPER_LEFT for textures, whose first row is the top
    // as Direct3D stores it. Depth is always 0..1.
    void SetClipOrigin(GLenum origin);
    // sRGB encoding of writes to sRGB render targets.
    void SetFramebufferSrgb(bool on);
    // The texture last bound on a unit, when known.
    bool UnitTexture(GLuint unit, GLenum* target, GLuint* texture) const;

private:
    // The capabilities glEnable/glDisable switch, as bits of two masks.
    enum ECap {
        kCapDepthTest,
        kCapStencilTest,
        kCapAlphaToCoverage,
        kCapSampleMask,
        kCapCullFace,
        kCapOffsetFill,
        kCapOffsetLine,
        kCapOffsetPoint,
        kCapDepthClamp,
        kCapScissorTest,
        kCapLineSmooth,
        kCapRasterizerDiscard,
        kCapPrimitiveRestart,
        kCapFramebufferSrgb,
    };
    struct SVertexArrayState {
        std::vector<SGLAttribute> attributes;
        uint32_t                  attributeKnown = 0;
        uint32_t                  enabled = 0, enabledKnown = 0;
        SGLCachedValue<GLuint>    elementBuffer;
    };
    struct SUnit {
        SGLCachedValue<GLenum, GLuint> texture;
        SGLCachedValue<GLuint>         sampler;
    };

    // True when the call must reach GL; records the new value either way.
    template <class C, class... A>
    bool Send(C& cached, A... values) {
        return cached.Changed(values...) || m_bOff;
    }
    void ForgetBuffer(GLuint buffer);
    void ForgetTexture(GLuint texture);
    void ForgetSampler(GLuint sampler);
    void ForgetProgram(GLuint program);
    void ForgetFramebuffer(GLuint framebuffer);
    void ForgetVertexArray(GLuint vertexArray);
    void Enable(ECap cap, bool on);
    void StencilFace(int i, GLenum face, const SGLStencilFace& f, GLint ref, GLuint readMask);
    void DepthWrite(bool on);
    void StencilWrite(GLuint mask);
    // Per draw buffer, each call only for the buffers that differ (one call
    // for all when they all take the same value).
    void               BlendEnables(uint8_t on);
    void               ColourMasks(uint32_t masks);
    void               ActiveUnit(GLuint unit);
    SVertexArrayState* BoundVertexArray();

    bool     m_bOff               = false;
    GLuint   m_TextureUnits       = 16;
    GLuint   m_UniformBindings    = 36;
    uint32_t m_AttributeLocations = 0xFFFFu;  // the locations the context has

    SGLCachedRecord<SGLDepthStencil>               m_DepthStencilRecord;
    SGLCachedRecord<SGLBlend>                      m_BlendRecord;
    SGLCachedRecord<SGLRasterizer>                 m_RasterizerRecord;
    uint32_t                                       m_CapsOn = 0, m_CapsKnown = 0;
    SGLCachedValue<GLenum>                         m_ProvokingVertex;
    SGLCachedValue<bool>                           m_DepthWrite;
    SGLCachedValue<GLenum>                         m_DepthFunc;
    SGLCachedValue<GLenum, GLint, GLuint>          m_StencilFunc[2];
    SGLCachedValue<GLenum, GLenum, GLenum>         m_StencilOp[2];
    SGLCachedValue<GLuint>                         m_StencilWrite;
    uint8_t                                        m_BlendOn = 0, m_BlendKnown = 0;  // by draw buffer
    uint32_t                                       m_ColourMasks      = 0;           // as SGLBlend's writeMask
    uint8_t                                        m_ColourMasksKnown = 0;
    SGLCachedValue<GLenum, GLenum, GLenum, GLenum> m_BlendFunc;
    SGLCachedValue<GLenum, GLenum>                 m_BlendEquation;
    SGLCachedValue<float, float, float, float>     m_BlendColour;
    SGLCachedValue<GLuint>                         m_SampleMask;
    SGLCachedValue<GLenum>                         m_Fill, m_CullFace, m_FrontFace;
    SGLCachedValue<float, float, float>            m_PolygonOffset;
    SGLCachedValue<GLuint>                         m_RestartIndex;
    SGLCachedValue<GLenum>                         m_ClipOrigin;
    SGLCachedValue<GLint, GLint, GLsizei, GLsizei> m_Viewport, m_Scissor;
    SGLCachedValue<float, float>                   m_DepthRange;
    SGLCachedValue<GLuint>                         m_Program, m_DrawFramebuffer, m_ReadFramebuffer, m_VertexArray;
    SGLCachedValue<GLuint>                         m_Buffers[8];  // by BufferSlot of the target
    std::vector<SGLCachedValue<GLuint>>            m_UniformBuffers;
    SGLCachedValue<GLuint>                         m_ActiveUnit;
    std::vector<SUnit>                             m_Units;
    SGLCachedValue<GLint>                          m_PixelStore[4];      // by PixelStoreSlot of the name
    std::map<GLuint, SVertexArrayState>            m_VertexArrays;       // by name, as known
    std::map<GLuint, SGLStreamOutProgram>          m_StreamOutPrograms;  // by name, kept through Invalidate
};

// The cache of a live device; for anything else one that knows nothing and
// sends every call.
CGLStateCache& GLStateCacheOf(ID3D10Device* pDevice);
