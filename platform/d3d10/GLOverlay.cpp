/*
 * Draws alpha-blended, textured triangles given in back-buffer pixels, using one program, one
 * vertex array and one pair of buffers. Create builds these and a texture; in each frame Begin
 * sets the pipeline and sizes the buffers, Append fills them from the start, Draw issues clipped
 * runs of indices, and End gives the output back to the device. Append and Draw rely on the
 * bindings Begin made, so nothing else may change the program, vertex array or array buffer in
 * between. Bindings and fixed state go through the device's state cache; uniforms and buffer
 * contents go straight to GL.
 */
#include "platform/d3d10/GLOverlay.h"

#include <cstdio>

#include "platform/d3d10/GLDevice.h"
#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/GLState.h"
#include "platform/d3d10/GLStateTranslation.h"

namespace {

const char* const kVertexShader = R"(#version 330 core
uniform vec2 uScale;  // 2 / back buffer size
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColour;
out vec2 vTexCoord;
out vec4 vColour;
void main() {
    vTexCoord = inTexCoord;
    vColour = inColour;
    // Pixels from the top left; the window's origin is at the bottom.
    gl_Position = vec4(inPosition.x * uScale.x - 1.0, 1.0 - inPosition.y * uScale.y, 0.0, 1.0);
}
)";

// A white, opaque texel leaves the vertex colour unchanged, so plain fills can share the program
// with textured triangles.
const char* const kFragmentShader = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vTexCoord;
in vec4 vColour;
layout(location = 0) out vec4 outColour;
void main() { outColour = vColour * texture(uTexture, vTexCoord); }
)";

// On success the caller owns the shader and must delete it; on failure the log is printed and 0
// comes back.
GLuint CompileShader(GLenum stage, const char* source) {
    std::string log;
    GLuint      shader = GLCompileShader(stage, source, &log);
    if (!shader) std::fprintf(stderr, "The overlay's shader does not compile: %s\n", log.c_str());
    return shader;
}

// Alpha blending onto all four channels, no depth or stencil, no culling,
// solid fill, the scissor on, no depth clamp, offset or discard.
void SetOverlayPipelineState(CGLStateCache& state) {
    static const D3D10_DEPTH_STENCILOP_DESC kFace         = {D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP,
                                                             D3D10_STENCIL_OP_KEEP, D3D10_COMPARISON_ALWAYS};
    static const D3D10_DEPTH_STENCIL_DESC   kDepthStencil = {
          FALSE, D3D10_DEPTH_WRITE_MASK_ZERO, D3D10_COMPARISON_ALWAYS, FALSE, 0xFF, 0, kFace, kFace};
    // Colour becomes src * a + dest * (1 - a), and alpha a + dest * (1 - a): drawing at a = 0.5
    // over an opaque pixel gives 0.5 + 0.5 = 1, so the target stays opaque.
    static const D3D10_BLEND_DESC kBlend = {
        FALSE,
        {TRUE},
        D3D10_BLEND_SRC_ALPHA,
        D3D10_BLEND_INV_SRC_ALPHA,
        D3D10_BLEND_OP_ADD,
        D3D10_BLEND_ONE,
        D3D10_BLEND_INV_SRC_ALPHA,
        D3D10_BLEND_OP_ADD,
        // All eight masks open, as a scene's usually are: only the first
        // target is drawn to, and switching to the overlay sends no mask.
        {D3D10_COLOR_WRITE_ENABLE_ALL, D3D10_COLOR_WRITE_ENABLE_ALL, D3D10_COLOR_WRITE_ENABLE_ALL,
         D3D10_COLOR_WRITE_ENABLE_ALL, D3D10_COLOR_WRITE_ENABLE_ALL, D3D10_COLOR_WRITE_ENABLE_ALL,
         D3D10_COLOR_WRITE_ENABLE_ALL, D3D10_COLOR_WRITE_ENABLE_ALL}};
    // Scissoring has to be on here, or the rectangle given to Draw would clip nothing.
    static const D3D10_RASTERIZER_DESC kRasterizer = {
        D3D10_FILL_SOLID, D3D10_CULL_NONE, FALSE, 0, 0.0f, 0.0f, TRUE, TRUE, FALSE, FALSE};
    static const FLOAT           kNoFactor[4] = {0, 0, 0, 0};
    // Translated on the first call and kept, so later frames hand the cache identical records,
    // which it can compare whole and skip.
    static const SGLDepthStencil depthStencil = GLDepthStencilOf(kDepthStencil, 0);
    static const SGLBlend        blend        = GLBlendOf(kBlend, kNoFactor, D3D10_DEFAULT_SAMPLE_MASK);
    static const SGLRasterizer   rasterizer   = GLRasterizerOf(kRasterizer);
    state.SetDepthStencil(depthStencil);
    state.SetBlend(blend);
    state.SetRasterizer(rasterizer);
    // Discard and primitive restart belong to none of the three records above, so they need their
    // own calls; left on by an earlier draw, discard would drop every triangle.
    state.SetRasterizerDiscard(false);
    state.SetPrimitiveRestart(false, 0);
}

}  // namespace

// Existing GL names are overwritten without being deleted, so Destroy must come before a second
// Create on the same object. A failure returns before the buffers and texture are made and leaves
// the program at 0.
bool CGLOverlay::Create(ID3D10Device* pDevice, const unsigned char* rgba, int width, int height, size_t indexBytes) {
    CGLStateCache& state = GLStateCacheOf(pDevice);
    GLuint         vs    = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint         fs    = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vs && fs) {
        m_Program = glCreateProgram();
        glAttachShader(m_Program, vs);
        glAttachShader(m_Program, fs);
        glLinkProgram(m_Program);
        GLint linked = GL_FALSE;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        if (!linked) {
            std::fputs("The overlay's program does not link\n", stderr);
            state.DeleteProgram(m_Program);
            m_Program = 0;
        }
    }
    // A shader attached to a live program is merely marked here and goes away with it, so both can
    // be released whether or not linking worked.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!m_Program) return false;
    m_ScaleLocation = glGetUniformLocation(m_Program, "uScale");
    // glUniform calls act on the program in use, so it has to be bound first. The sampler's unit
    // stays stored in the program, which is why Draw can just bind its texture to unit 0.
    state.UseProgram(m_Program);
    glUniform1i(glGetUniformLocation(m_Program, "uTexture"), 0);

    // Any size other than 4 is taken as 2.
    m_IndexBytes = indexBytes == 4 ? 4 : 2;
    glGenVertexArrays(1, &m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    glGenBuffers(1, &m_IndexBuffer);
    // The element buffer and the attributes are recorded in the bound vertex array, so it must be
    // bound before they are set.
    state.BindVertexArray(m_VertexArray);
    state.BindElementBuffer(m_IndexBuffer);
    const GLsizei      stride       = sizeof(SOverlayVertex);
    // A vertex is 20 bytes: position at offset 0, texture coordinate at 8, colour at 16. The
    // colour bytes are normalized, so 255 reaches the shader as 1.0.
    const SGLAttribute attributes[] = {
        {m_VertexBuffer, 2, GL_FLOAT, GL_FALSE, false, stride, offsetof(SOverlayVertex, x), 0},
        {m_VertexBuffer, 2, GL_FLOAT, GL_FALSE, false, stride, offsetof(SOverlayVertex, u), 0},
        {m_VertexBuffer, 4, GL_UNSIGNED_BYTE, GL_TRUE, false, stride, offsetof(SOverlayVertex, rgba), 0},
    };
    for (GLuint location = 0; location < 3; ++location) state.SetAttribute(location, attributes[location]);
    state.SetEnabledAttributes(0x7);

    glGenTextures(1, &m_Texture);
    state.BindUploadTexture(GL_TEXTURE_2D, m_Texture);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With an unpack buffer bound, GL would read rgba as an offset into that buffer instead of a
    // pointer.
    state.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    state.SetPixelStore(GL_UNPACK_ALIGNMENT, 4);
    state.SetPixelStore(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Zero capacities and a zero scale size make the next Begin allocate storage and send uScale.
    m_VertexCapacity = m_IndexCapacity = 0;
    m_ScaleWidth = m_ScaleHeight = 0;
    return true;
}

void CGLOverlay::Destroy(ID3D10Device* pDevice) {
    // The program stands for the whole set: it is nonzero only after a complete Create, so a
    // repeated call does nothing.
    if (!m_Program) return;
    CGLStateCache& state = GLStateCacheOf(pDevice);
    state.DeleteProgram(m_Program);
    state.DeleteVertexArray(m_VertexArray);
    state.DeleteBuffer(m_VertexBuffer);
    state.DeleteBuffer(m_IndexBuffer);
    state.DeleteTexture(m_Texture);
    m_Program = m_VertexArray = m_VertexBuffer = m_IndexBuffer = m_Texture = 0;
}

void CGLOverlay::Begin(ID3D10Device* pDevice, UINT width, UINT height, size_t vertexCount, size_t indexCount) {
    m_pDevice            = pDevice;
    m_Width              = width;
    m_Height             = height;
    CGLStateCache& state = GLStateCacheOf(pDevice);
    SetOverlayPipelineState(state);
    state.SetViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0.0f, 1.0f);
    state.UseProgram(m_Program);
    // The uniform's value stays in the program between frames, so it is sent again just when the
    // target's size changes.
    if (width != m_ScaleWidth || height != m_ScaleHeight) {
        glUniform2f(m_ScaleLocation, 2.0f / width, 2.0f / height);
        m_ScaleWidth  = width;
        m_ScaleHeight = height;
    }
    state.BindVertexArray(m_VertexArray);
    state.BindArrayBuffer(m_VertexBuffer);
    state.BindElementBuffer(m_IndexBuffer);
    // One pair of buffers for the frame, grown when too small.
    GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(vertexCount * sizeof(SOverlayVertex));
    GLsizeiptr indexBytes  = static_cast<GLsizeiptr>(indexCount * m_IndexBytes);
    // Doubling avoids a new allocation for each small growth: 1000 vertices need 20000 bytes and
    // reserve 40000, so a later frame of 1500 still fits. Storage never shrinks, and losing the
    // old contents does no harm because the frame's data is appended afterwards.
    if (vertexBytes > m_VertexCapacity) {
        m_VertexCapacity = vertexBytes * 2;
        glBufferData(GL_ARRAY_BUFFER, m_VertexCapacity, nullptr, GL_STREAM_DRAW);
    }
    if (indexBytes > m_IndexCapacity) {
        m_IndexCapacity = indexBytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, m_IndexCapacity, nullptr, GL_STREAM_DRAW);
    }
    m_VertexAt = m_IndexAt = 0;
}

// Vertices and indices are accepted or dropped together, and a dropped call leaves both write
// positions where they were. Indices are copied as given, so a run whose indices start at 0 needs
// its first vertex passed to Draw as baseVertex.
void CGLOverlay::Append(const SOverlayVertex* pVertices, size_t vertexCount, const void* pIndices, size_t indexCount) {
    GLsizeiptr vb = static_cast<GLsizeiptr>(vertexCount * sizeof(SOverlayVertex));
    GLsizeiptr ib = static_cast<GLsizeiptr>(indexCount * m_IndexBytes);
    // Begin made room for the frame; more than it said is left out.
    if (m_VertexAt + vb > m_VertexCapacity || m_IndexAt + ib > m_IndexCapacity) return;
    if (vb) glBufferSubData(GL_ARRAY_BUFFER, m_VertexAt, vb, pVertices);
    if (ib) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, m_IndexAt, ib, pIndices);
    m_VertexAt += vb;
    m_IndexAt += ib;
}

void CGLOverlay::Draw(GLuint texture, float x0, float y0, float x1, float y1, size_t indexCount, size_t firstIndex,
                      int baseVertex) {
    // Outside Begin and End there is no device, and an empty rectangle would draw nothing; a
    // negative size would be a GL error.
    if (!m_pDevice || x1 <= x0 || y1 <= y0 || indexCount == 0) return;
    CGLStateCache& state = GLStateCacheOf(m_pDevice);
    // GL measures the scissor from the bottom: in a target 600 high, y0 = 100 and y1 = 150 give a
    // lower edge of 450 and a height of 50.
    state.SetScissorRect(static_cast<GLint>(x0), static_cast<GLint>(m_Height - y1), static_cast<GLsizei>(x1 - x0),
                         static_cast<GLsizei>(y1 - y0));
    // Sampler 0 lets the texture's own filter and wrap parameters apply.
    state.BindTextureUnit(0, GL_TEXTURE_2D, texture, 0);
    // With an element buffer bound this is a byte offset, not an address: firstIndex 6 with 2-byte
    // indices gives 12.
    const void*  indices = reinterpret_cast<const void*>(firstIndex * m_IndexBytes);
    const GLenum type    = m_IndexBytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(indexCount), type, indices, baseVertex);
}

void CGLOverlay::End(ID3D10Device* pDevice) {
    D3D10RestoreOutput(pDevice);
    // From here Draw returns at once until the next Begin.
    m_pDevice = nullptr;
}
