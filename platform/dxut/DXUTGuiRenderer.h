// Draws Dear ImGui's draw data into the device's current render target under
// the GUI's own state: every depth, stencil, blend, rasteriser and binding
// the GUI depends on is set here, through the device's state cache, so what
// the last effect pass left cannot change the GUI and the cache stays true.
// One program, vertex array, buffers and font texture live as long as the
// device; a frame makes no GL objects and asks GL nothing.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d10/D3D10.h"

struct ImDrawData;

class CDXUTGuiRenderer {
public:
    // Needs the ImGui context current; builds its font atlas texture.
    bool Create(ID3D10Device* pDevice);
    void Destroy(ID3D10Device* pDevice);
    // Draws over a back buffer of width x height; the device's viewport and
    // output are bound again afterwards.
    void Render(ID3D10Device* pDevice, const ImDrawData* pDrawData, UINT width, UINT height);

private:
    GLuint     m_Program = 0, m_VertexArray = 0, m_VertexBuffer = 0, m_IndexBuffer = 0, m_FontTexture = 0;
    GLint      m_ScaleLocation = -1;
    GLsizeiptr m_VertexBytes = 0, m_IndexBytes = 0;
    UINT       m_ScaleWidth = 0, m_ScaleHeight = 0;
};
