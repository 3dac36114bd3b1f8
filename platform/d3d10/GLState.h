// The GL state the device, its effects and the GUI last set on the one
// context, so that each of them sends only what differs. Everything that
// changes this state goes through here; a value not known (after Invalidate,
// or at start) is always sent.
#pragma once

#include <cstdint>

#include <epoxy/gl.h>

struct SGLStencilFace {
    GLenum func, fail, depthFail, pass;
};

struct SGLDepthStencil {
    bool           depthTest;
    bool           depthWrite;
    GLenum         depthFunc;
    bool           stencilTest;
    GLint          ref;
    GLuint         readMask, writeMask;
    SGLStencilFace front, back;
};

// Blending of the one bound render target.
struct SGLBlend {
    bool    enable;
    uint8_t writeMask;  // bit 0 red .. bit 3 alpha
    GLenum  src, dest, srcAlpha, destAlpha, op, opAlpha;
    float   factor[4];
    bool    alphaToCoverage;
    GLuint  sampleMask;
};

struct SGLRasterizer {
    GLenum fill;
    bool   cull;
    GLenum cullFace, frontFace;
    bool   offset;
    float  offsetFactor, offsetUnits, offsetClamp;
    bool   depthClamp, scissor, lineSmooth;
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

// Forgets everything: the next call of each setter reaches GL. Called when
// the device is made and when GL objects are deleted (a reused name must not
// look like the bound one).
void GLStateInvalidate();

void GLSetDepthStencil(const SGLDepthStencil& state);
void GLSetBlend(const SGLBlend& state);
void GLSetRasterizer(const SGLRasterizer& state);

// The masks, scissor and discard clears obey in GL but not in Direct3D;
// always sent, so a clear never depends on what others left in the context.
void GLSetClearMasks(bool colour, bool depth, bool stencil);
void GLSetRasterizerDiscard(bool on);
void GLSetPrimitiveRestart(bool on, GLuint index);

void GLSetViewport(GLint x, GLint y, GLsizei width, GLsizei height, float minDepth, float maxDepth);
void GLSetScissorRect(GLint x, GLint y, GLsizei width, GLsizei height);

void GLUseProgramCached(GLuint program);
void GLBindFramebufferCached(GLuint framebuffer);  // draw and read
void GLBindVertexArrayCached(GLuint vertexArray);
void GLBindArrayBufferCached(GLuint buffer);
void GLBindUniformBufferBaseCached(GLuint index, GLuint buffer);
void GLBindTextureUnitCached(GLuint unit, GLenum target, GLuint texture, GLuint sampler);

// Attribute arrays and index buffer of the vertex array bound through
// GLBindVertexArrayCached; what is known belongs to one vertex array and is
// forgotten when another one is changed. enabled: a mask of locations 0..31.
void GLSetAttribute(GLuint location, const SGLAttribute& attribute);
void GLSetEnabledAttributes(uint32_t enabled);
void GLBindElementBufferCached(GLuint buffer);
