// The GL state cache over a model of GL that reuses names as soon as they
// are free, as drivers may: what GL ends up with (bound objects, attribute
// arrays, masks) after an object is deleted and another is made under its
// name, after a clear, and when only one of two bindings differs. No
// context: the model stands in for GL's entry points.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include <epoxy/gl.h>

#include "platform/d3d10/GLState.h"

namespace {

// GL as its reference pages describe it, for the calls the cache makes: deleting
// an object unbinds it from the context (and from the bound vertex array),
// and a vertex array first bound under a freed name starts from the
// defaults. Names come back lowest first once deleted.
struct SModelGL {
    struct SAttribute {
        GLuint      buffer     = 0;
        GLint       components = 4;
        GLenum      type       = GL_FLOAT;
        GLboolean   normalized = GL_FALSE;
        bool        integer    = false;
        GLsizei     stride     = 0;
        const void* pointer    = nullptr;
        GLuint      divisor    = 0;
    };
    struct SVertexArray {
        std::array<SAttribute, 32> attributes{};
        uint32_t                   enabled = 0;
        GLuint                     element = 0;
    };

    GLuint                                      activeUnit = 0;
    std::map<std::pair<GLuint, GLenum>, GLuint> textures;  // by unit and target
    std::map<GLuint, GLuint>                    samplers;  // by unit
    std::map<GLenum, GLuint>                    buffers;   // general binding by target
    std::map<GLuint, GLuint>                    uniformBuffers;
    std::map<GLuint, SVertexArray>              vertexArrays    = {{0, {}}};
    GLuint                                      vertexArray     = 0;
    GLuint                                      drawFramebuffer = 0, readFramebuffer = 0;
    GLuint                                      program = 0;
    std::set<GLenum>                            enabled;
    GLboolean                                   depthMask   = GL_TRUE;
    GLuint                                      stencilMask = 0xFFFFFFFFu;
    std::array<std::array<GLboolean, 4>, 8>     colourMasks;    // by draw buffer
    uint8_t                                     blend     = 0;  // bit i: blending on draw buffer i
    GLenum                                      depthFunc = GL_LESS;
    int                                         calls     = 0;
    std::set<GLuint>                            used;  // names handed out and not deleted

    SModelGL() {
        for (auto& mask : colourMasks) mask = {{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}};
    }
    SVertexArray& Bound() { return vertexArrays[vertexArray]; }
    GLuint        NewName() {
               GLuint name = 1;
               while (used.count(name)) ++name;
        used.insert(name);
               return name;
    }
    void Free(GLuint name) { used.erase(name); }
};

SModelGL g_GL;

void APIENTRY ActiveTexture(GLenum unit) { ++g_GL.calls, g_GL.activeUnit = unit - GL_TEXTURE0; }
void APIENTRY BindTexture(GLenum target, GLuint t) { ++g_GL.calls, g_GL.textures[{g_GL.activeUnit, target}] = t; }
void APIENTRY BindSampler(GLuint unit, GLuint s) { ++g_GL.calls, g_GL.samplers[unit] = s; }
void APIENTRY BindBuffer(GLenum target, GLuint b) {
    ++g_GL.calls;
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        g_GL.Bound().element = b;
    else
        g_GL.buffers[target] = b;
}
void APIENTRY BindBufferBase(GLenum target, GLuint index, GLuint b) {
    ++g_GL.calls;
    g_GL.buffers[target] = b;  // the general binding too
    if (target == GL_UNIFORM_BUFFER) g_GL.uniformBuffers[index] = b;
}
void APIENTRY BindVertexArray(GLuint a) { ++g_GL.calls, g_GL.vertexArray = a, g_GL.Bound(); }
void APIENTRY BindFramebuffer(GLenum target, GLuint f) {
    ++g_GL.calls;
    if (target != GL_READ_FRAMEBUFFER) g_GL.drawFramebuffer = f;
    if (target != GL_DRAW_FRAMEBUFFER) g_GL.readFramebuffer = f;
}
void APIENTRY UseProgram(GLuint p) { ++g_GL.calls, g_GL.program = p; }
void APIENTRY AttributePointer(GLuint at, GLint n, GLenum type, GLboolean norm, GLsizei stride, const void* p) {
    ++g_GL.calls;
    g_GL.Bound().attributes[at] = {g_GL.buffers[GL_ARRAY_BUFFER],      n, type, norm, false, stride, p,
                                   g_GL.Bound().attributes[at].divisor};
}
void APIENTRY AttributeIPointer(GLuint at, GLint n, GLenum type, GLsizei stride, const void* p) {
    ++g_GL.calls;
    g_GL.Bound().attributes[at] = {g_GL.buffers[GL_ARRAY_BUFFER],      n, type, GL_FALSE, true, stride, p,
                                   g_GL.Bound().attributes[at].divisor};
}
void APIENTRY AttributeDivisor(GLuint at, GLuint d) { ++g_GL.calls, g_GL.Bound().attributes[at].divisor = d; }
void APIENTRY EnableAttribute(GLuint at) { ++g_GL.calls, g_GL.Bound().enabled |= 1u << at; }
void APIENTRY DisableAttribute(GLuint at) { ++g_GL.calls, g_GL.Bound().enabled &= ~(1u << at); }
// GL_BLEND switches every draw buffer, or one of them by index.
void APIENTRY Enable(GLenum cap) {
    ++g_GL.calls;
    if (cap == GL_BLEND) g_GL.blend = 0xFF;
    g_GL.enabled.insert(cap);
}
void APIENTRY Disable(GLenum cap) {
    ++g_GL.calls;
    if (cap == GL_BLEND) g_GL.blend = 0;
    g_GL.enabled.erase(cap);
}
void APIENTRY EnableIndexed(GLenum cap, GLuint i) {
    ++g_GL.calls;
    if (cap == GL_BLEND) g_GL.blend |= static_cast<uint8_t>(1u << i);
}
void APIENTRY DisableIndexed(GLenum cap, GLuint i) {
    ++g_GL.calls;
    if (cap == GL_BLEND) g_GL.blend &= static_cast<uint8_t>(~(1u << i));
}
void APIENTRY DepthMask(GLboolean on) { ++g_GL.calls, g_GL.depthMask = on; }
void APIENTRY DepthFunc(GLenum f) { ++g_GL.calls, g_GL.depthFunc = f; }
void APIENTRY StencilMask(GLuint m) { ++g_GL.calls, g_GL.stencilMask = m; }
void APIENTRY ColourMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    ++g_GL.calls;
    for (auto& mask : g_GL.colourMasks) mask = {{r, g, b, a}};
}
void APIENTRY ColourMaskIndexed(GLuint i, GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    ++g_GL.calls, g_GL.colourMasks.at(i) = {{r, g, b, a}};
}
void APIENTRY GetIntegerv(GLenum name, GLint* value) {
    *value = name == GL_MAX_VERTEX_ATTRIBS ? 16 : name == GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS ? 32 : 36;
}
// Calls whose values these tests do not look at.
void APIENTRY Enum(GLenum) { ++g_GL.calls; }
void APIENTRY Enum2(GLenum, GLenum) { ++g_GL.calls; }
void APIENTRY Enum4(GLenum, GLenum, GLenum, GLenum) { ++g_GL.calls; }
void APIENTRY StencilFunc(GLenum, GLenum, GLint, GLuint) { ++g_GL.calls; }
void APIENTRY Floats4(GLfloat, GLfloat, GLfloat, GLfloat) { ++g_GL.calls; }
void APIENTRY Floats3(GLfloat, GLfloat, GLfloat) { ++g_GL.calls; }
void APIENTRY Floats2(GLfloat, GLfloat) { ++g_GL.calls; }
void APIENTRY Doubles2(GLdouble, GLdouble) { ++g_GL.calls; }
void APIENTRY SampleMask(GLuint, GLbitfield) { ++g_GL.calls; }
void APIENTRY Uint(GLuint) { ++g_GL.calls; }
void APIENTRY Rect(GLint, GLint, GLsizei, GLsizei) { ++g_GL.calls; }
void APIENTRY PixelStore(GLenum, GLint) { ++g_GL.calls; }

// Deleting, as GL does it in the current context; the names are free again.
void APIENTRY DeleteTextures(GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        for (auto& unit : g_GL.textures)
            if (unit.second == names[i]) unit.second = 0;
        g_GL.Free(names[i]);
    }
}
void APIENTRY DeleteSamplers(GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        for (auto& unit : g_GL.samplers)
            if (unit.second == names[i]) unit.second = 0;
        g_GL.Free(names[i]);
    }
}
void APIENTRY DeleteBuffers(GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        for (auto& b : g_GL.buffers)
            if (b.second == names[i]) b.second = 0;
        for (auto& b : g_GL.uniformBuffers)
            if (b.second == names[i]) b.second = 0;
        SModelGL::SVertexArray& bound = g_GL.Bound();
        if (bound.element == names[i]) bound.element = 0;
        for (auto& a : bound.attributes)
            if (a.buffer == names[i]) a.buffer = 0;
        g_GL.Free(names[i]);
    }
}
void APIENTRY DeleteVertexArrays(GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        if (g_GL.vertexArray == names[i]) g_GL.vertexArray = 0;
        g_GL.vertexArrays.erase(names[i]);
        g_GL.Free(names[i]);
    }
}
void APIENTRY DeleteFramebuffers(GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        if (g_GL.drawFramebuffer == names[i]) g_GL.drawFramebuffer = 0;
        if (g_GL.readFramebuffer == names[i]) g_GL.readFramebuffer = 0;
        g_GL.Free(names[i]);
    }
}

class GLStateCache : public testing::Test {
protected:
    void SetUp() override {
        g_GL                             = {};
        epoxy_glActiveTexture            = ActiveTexture;
        epoxy_glBindTexture              = BindTexture;
        epoxy_glBindSampler              = BindSampler;
        epoxy_glBindBuffer               = BindBuffer;
        epoxy_glBindBufferBase           = BindBufferBase;
        epoxy_glBindVertexArray          = BindVertexArray;
        epoxy_glBindFramebuffer          = BindFramebuffer;
        epoxy_glUseProgram               = UseProgram;
        epoxy_glVertexAttribPointer      = AttributePointer;
        epoxy_glVertexAttribIPointer     = AttributeIPointer;
        epoxy_glVertexAttribDivisor      = AttributeDivisor;
        epoxy_glEnableVertexAttribArray  = EnableAttribute;
        epoxy_glDisableVertexAttribArray = DisableAttribute;
        epoxy_glEnable                   = Enable;
        epoxy_glDisable                  = Disable;
        epoxy_glDepthMask                = DepthMask;
        epoxy_glDepthFunc                = DepthFunc;
        epoxy_glStencilMask              = StencilMask;
        epoxy_glColorMask                = ColourMask;
        epoxy_glColorMaski               = ColourMaskIndexed;
        epoxy_glEnablei                  = EnableIndexed;
        epoxy_glDisablei                 = DisableIndexed;
        epoxy_glGetIntegerv              = GetIntegerv;
        epoxy_glStencilFuncSeparate      = StencilFunc;
        epoxy_glStencilOpSeparate        = Enum4;
        epoxy_glBlendFuncSeparate        = Enum4;
        epoxy_glBlendEquationSeparate    = Enum2;
        epoxy_glBlendColor               = Floats4;
        epoxy_glSampleMaski              = SampleMask;
        epoxy_glPolygonMode              = Enum2;
        epoxy_glCullFace                 = Enum;
        epoxy_glFrontFace                = Enum;
        epoxy_glPolygonOffset            = Floats2;
        epoxy_glPolygonOffsetClampEXT    = Floats3;
        epoxy_glProvokingVertex          = Enum;
        epoxy_glPrimitiveRestartIndex    = Uint;
        epoxy_glViewport                 = Rect;
        epoxy_glScissor                  = Rect;
        epoxy_glDepthRange               = Doubles2;
        epoxy_glPixelStorei              = PixelStore;
        epoxy_glDeleteTextures           = DeleteTextures;
        epoxy_glDeleteSamplers           = DeleteSamplers;
        epoxy_glDeleteBuffers            = DeleteBuffers;
        epoxy_glDeleteVertexArrays       = DeleteVertexArrays;
        epoxy_glDeleteFramebuffers       = DeleteFramebuffers;
        m_Cache                          = std::make_unique<CGLStateCache>();
    }

public:
    // An object deleted as the device deletes one: through the cache.
    void DeleteTexture(GLuint t) { m_Cache->DeleteTexture(t); }
    void DeleteSampler(GLuint s) { m_Cache->DeleteSampler(s); }
    void DeleteBuffer(GLuint b) { m_Cache->DeleteBuffer(b); }
    void DeleteVertexArray(GLuint a) { m_Cache->DeleteVertexArray(a); }
    void DeleteFramebuffer(GLuint f) { m_Cache->DeleteFramebuffer(f); }

protected:
    std::unique_ptr<CGLStateCache> m_Cache;
};

const SGLAttribute kAttribute = {0, 3, GL_FLOAT, GL_FALSE, false, 24, 12, 0};

SGLAttribute FedFrom(GLuint buffer, SGLAttribute a = kAttribute) {
    a.buffer = buffer;
    return a;
}

// Each kind of object through delete and a new one under the same name:
// the new one is bound where the old one was, as if never seen.
TEST_F(GLStateCache, AnObjectMadeUnderADeletedOnesNameIsBound) {
    struct SCase {
        const char* m_Kind;
        // Binds name through the cache; deletes it; reads what GL has bound.
        void (*m_Bind)(CGLStateCache&, GLuint);
        void (GLStateCache::*m_Delete)(GLuint);
        GLuint (*m_Bound)();
    } const kCases[] = {
        {"texture", [](CGLStateCache& c, GLuint n) { c.BindTextureUnit(3, GL_TEXTURE_2D, n, 0); },
         &GLStateCache::DeleteTexture,
         [] {
             return g_GL.textures[{3, GL_TEXTURE_2D}];
         }},
        {"upload texture", [](CGLStateCache& c, GLuint n) { c.BindUploadTexture(GL_TEXTURE_2D, n); },
         &GLStateCache::DeleteTexture,
         [] {
             return g_GL.textures[{31, GL_TEXTURE_2D}];
         }},
        {"sampler", [](CGLStateCache& c, GLuint n) { c.BindTextureUnit(2, GL_TEXTURE_2D, 0, n); },
         &GLStateCache::DeleteSampler, [] { return g_GL.samplers[2]; }},
        {"array buffer", [](CGLStateCache& c, GLuint n) { c.BindArrayBuffer(n); }, &GLStateCache::DeleteBuffer,
         [] { return g_GL.buffers[GL_ARRAY_BUFFER]; }},
        {"uniform buffer", [](CGLStateCache& c, GLuint n) { c.BindUniformBufferBase(5, n); },
         &GLStateCache::DeleteBuffer, [] { return g_GL.uniformBuffers[5]; }},
        {"element buffer",
         [](CGLStateCache& c, GLuint n) {
             c.BindVertexArray(7);
             c.BindElementBuffer(n);
         },
         &GLStateCache::DeleteBuffer, [] { return g_GL.vertexArrays[7].element; }},
        {"attribute buffer",
         [](CGLStateCache& c, GLuint n) {
             c.BindVertexArray(7);
             c.SetAttribute(1, FedFrom(n));
         },
         &GLStateCache::DeleteBuffer, [] { return g_GL.vertexArrays[7].attributes[1].buffer; }},
        {"vertex array", [](CGLStateCache& c, GLuint n) { c.BindVertexArray(n); }, &GLStateCache::DeleteVertexArray,
         [] { return g_GL.vertexArray; }},
        {"framebuffer", [](CGLStateCache& c, GLuint n) { c.BindFramebuffer(n); }, &GLStateCache::DeleteFramebuffer,
         [] { return g_GL.drawFramebuffer == g_GL.readFramebuffer ? g_GL.drawFramebuffer : 0u; }},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Kind);
        SetUp();
        const GLuint name = g_GL.NewName();
        c.m_Bind(*m_Cache, name);
        ASSERT_EQ(c.m_Bound(), name);
        (this->*c.m_Delete)(name);
        EXPECT_EQ(c.m_Bound(), 0u);
        ASSERT_EQ(g_GL.NewName(), name);  // the driver hands the name out again
        c.m_Bind(*m_Cache, name);
        EXPECT_EQ(c.m_Bound(), name);
        // And a second bind of what is bound reaches GL no more.
        const int calls = g_GL.calls;
        c.m_Bind(*m_Cache, name);
        if (m_Cache->Enabled()) {
            EXPECT_EQ(g_GL.calls, calls);
        }
    }
}

// A vertex array made under a deleted one's name starts from GL's
// defaults: the attribute arrays and the enabled set the old one had are
// set again, not taken as known.
TEST_F(GLStateCache, AVertexArrayMadeUnderADeletedOnesNameGetsItsAttributesAnew) {
    const GLuint buffer = g_GL.NewName(), array = g_GL.NewName();
    m_Cache->BindVertexArray(array);
    m_Cache->SetAttribute(0, FedFrom(buffer));
    m_Cache->SetAttribute(2, FedFrom(buffer, {0, 2, GL_INT, GL_FALSE, true, 8, 4, 1}));
    m_Cache->SetEnabledAttributes(0x5);
    m_Cache->BindElementBuffer(buffer);
    DeleteVertexArray(array);
    ASSERT_EQ(g_GL.NewName(), array);

    m_Cache->BindVertexArray(array);
    m_Cache->SetAttribute(0, FedFrom(buffer));
    m_Cache->SetAttribute(2, FedFrom(buffer, {0, 2, GL_INT, GL_FALSE, true, 8, 4, 1}));
    m_Cache->SetEnabledAttributes(0x5);
    m_Cache->BindElementBuffer(buffer);
    const SModelGL::SVertexArray& made = g_GL.vertexArrays[array];
    EXPECT_EQ(made.enabled, 0x5u);
    EXPECT_EQ(made.element, buffer);
    EXPECT_EQ(made.attributes[0].buffer, buffer);
    EXPECT_EQ(made.attributes[0].components, 3);
    EXPECT_EQ(made.attributes[0].stride, 24);
    EXPECT_EQ(made.attributes[2].buffer, buffer);
    EXPECT_TRUE(made.attributes[2].integer);
    EXPECT_EQ(made.attributes[2].divisor, 1u);
}

// A clear sets the write masks of every draw buffer and switches the
// scissor test off; the draw after it gets the depth-stencil, blend and
// rasterizer states it had before (each draw buffer its own blend switch and
// mask), though they are the same records as before the clear.
TEST_F(GLStateCache, ADrawAfterAClearGetsItsStatesBack) {
    SGLDepthStencil depth = {true, false, GL_LEQUAL, true, 1, 0xFF, 0x0F, {}, {}};
    depth.front = depth.back             = {GL_ALWAYS, GL_KEEP, GL_KEEP, GL_INCR};
    const SGLBlend                 blend = {0x2,         0x3 | 0xC0,  GL_ONE,       GL_ZERO, GL_ONE,     GL_ZERO,
                                            GL_FUNC_ADD, GL_FUNC_ADD, {0, 0, 0, 0}, false,   0xFFFFFFFFu};
    const std::array<GLboolean, 4> kNone{{GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE}},
        kAll{{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}};
    const SGLRasterizer rasterizer = {GL_FILL, true, GL_BACK, GL_CW, false, 0, 0, 0, false, true, false};
    for (int draw = 0; draw < 2; ++draw) {
        SCOPED_TRACE(draw == 0 ? "before the clear" : "after it");
        m_Cache->SetDepthStencil(depth);
        m_Cache->SetBlend(blend);
        m_Cache->SetRasterizer(rasterizer);
        EXPECT_EQ(g_GL.depthMask, GL_FALSE);
        EXPECT_EQ(g_GL.stencilMask, 0x0Fu);
        EXPECT_EQ(g_GL.depthFunc, static_cast<GLenum>(GL_LEQUAL));
        EXPECT_EQ(g_GL.colourMasks[0], (std::array<GLboolean, 4>{{GL_TRUE, GL_TRUE, GL_FALSE, GL_FALSE}}));
        EXPECT_EQ(g_GL.colourMasks[1], (std::array<GLboolean, 4>{{GL_FALSE, GL_FALSE, GL_TRUE, GL_TRUE}}));
        for (int i = 2; i < 8; ++i) EXPECT_EQ(g_GL.colourMasks[i], kNone) << "draw buffer " << i;
        EXPECT_EQ(g_GL.blend, 0x2) << "blending on the second draw buffer alone";
        EXPECT_EQ(g_GL.enabled.count(GL_SCISSOR_TEST), 1u);
        EXPECT_EQ(g_GL.enabled.count(GL_DEPTH_TEST), 1u);
        m_Cache->SetClearMasks(true, true, true);
        EXPECT_EQ(g_GL.depthMask, GL_TRUE);
        EXPECT_EQ(g_GL.stencilMask, 0xFFu);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(g_GL.colourMasks[i], kAll) << "draw buffer " << i;
        EXPECT_EQ(g_GL.enabled.count(GL_SCISSOR_TEST), 0u);
    }
}

// After Invalidate (another user of the context changed what it liked)
// every draw buffer gets its blend switch and write mask again, the first
// as much as the others.
TEST_F(GLStateCache, AfterInvalidateEveryDrawBufferGetsItsBlendAndMaskAgain) {
    const SGLBlend blend = {0x1,         0x3,         GL_ONE,       GL_ZERO, GL_ONE,     GL_ZERO,
                            GL_FUNC_ADD, GL_FUNC_ADD, {0, 0, 0, 0}, false,   0xFFFFFFFFu};
    m_Cache->SetBlend(blend);
    for (auto& mask : g_GL.colourMasks) mask = {{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}};
    g_GL.blend = 0xFE;
    m_Cache->Invalidate();
    m_Cache->SetBlend(blend);
    EXPECT_EQ(g_GL.colourMasks[0], (std::array<GLboolean, 4>{{GL_TRUE, GL_TRUE, GL_FALSE, GL_FALSE}}));
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(g_GL.colourMasks[i], (std::array<GLboolean, 4>{{GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE}})) << i;
    EXPECT_EQ(g_GL.blend, 0x1);
}

// Binding a uniform buffer to an index binds the general uniform-buffer
// point too: the call is sent when either binding differs, and only then.
TEST_F(GLStateCache, AUniformBufferIsBoundWhenEitherItsIndexOrTheGeneralBindingDiffers) {
    const GLuint a = g_GL.NewName(), b = g_GL.NewName();
    m_Cache->BindUniformBufferBase(0, a);
    m_Cache->BindBuffer(GL_UNIFORM_BUFFER, b);  // for an upload, say
    ASSERT_EQ(g_GL.buffers[GL_UNIFORM_BUFFER], b);
    m_Cache->BindUniformBufferBase(0, a);
    EXPECT_EQ(g_GL.uniformBuffers[0], a);
    EXPECT_EQ(g_GL.buffers[GL_UNIFORM_BUFFER], a);
    m_Cache->BindUniformBufferBase(1, a);  // only the index differs
    EXPECT_EQ(g_GL.uniformBuffers[1], a);
    const int calls = g_GL.calls;
    m_Cache->BindUniformBufferBase(1, a);
    m_Cache->BindBuffer(GL_UNIFORM_BUFFER, a);
    if (m_Cache->Enabled()) {
        EXPECT_EQ(g_GL.calls, calls) << "nothing differed";
    }
}

}  // namespace
