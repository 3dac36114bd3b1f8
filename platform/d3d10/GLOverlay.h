// An overlay drawn over the back buffer in pixels: vertex-coloured,
// textured triangles, alpha-blended onto all four channels, each run
// clipped to a rectangle, with no depth, stencil or culling. Every state it
// depends on is set through the device's state cache, so what the last draw
// left cannot change it and the cache stays true. One program, vertex
// array, buffer pair and texture live as long as the overlay; a frame
// makes no GL objects and asks GL nothing. The GUI draws with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include <epoxy/gl.h>

#include "platform/d3d10/D3D10.h"

// A vertex: position in pixels from the top left, texture coordinate,
// colour as RGBA8 in memory order.
struct SOverlayVertex {
    float    x, y;
    float    u, v;
    uint32_t rgba;
};

class CGLOverlay {
public:
    // Builds the GL objects and a width x height RGBA8 texture from rgba;
    // indices are indexBytes (2 or 4) each. False, said on stderr, when the
    // program does not build.
    bool Create(ID3D10Device* pDevice, const unsigned char* rgba, int width, int height, size_t indexBytes);
    void Destroy(ID3D10Device* pDevice);
    bool Ok() const { return m_Program != 0; }
    // The texture made by Create, as Draw takes it.
    GLuint Texture() const { return m_Texture; }

    // Sets the overlay's pipeline over a target of width x height and makes
    // room for the frame's vertices and indices.
    void Begin(ID3D10Device* pDevice, UINT width, UINT height, size_t vertexCount, size_t indexCount);
    // Appends vertices and indices after those of this frame so far.
    void Append(const SOverlayVertex* pVertices, size_t vertexCount, const void* pIndices, size_t indexCount);
    // Draws indexCount indices from firstIndex (of all appended), baseVertex
    // added to each, sampling texture, clipped to [x0, x1) x [y0, y1) in
    // pixels from the top left.
    void Draw(GLuint texture, float x0, float y0, float x1, float y1, size_t indexCount, size_t firstIndex,
              int baseVertex);
    // Binds the device's viewport and output again.
    void End(ID3D10Device* pDevice);

private:
    ID3D10Device* m_pDevice = nullptr;  // between Begin and End
    GLuint        m_Program = 0, m_VertexArray = 0, m_VertexBuffer = 0, m_IndexBuffer = 0, m_Texture = 0;
    GLint         m_ScaleLocation  = -1;
    size_t        m_IndexBytes     = 2;
    GLsizeiptr    m_VertexCapacity = 0, m_IndexCapacity = 0;
    GLsizeiptr    m_VertexAt = 0, m_IndexAt = 0;
    UINT          m_Width = 0, m_Height = 0, m_ScaleWidth = 0, m_ScaleHeight = 0;
};
