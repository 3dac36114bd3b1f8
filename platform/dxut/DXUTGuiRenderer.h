// Draws Dear ImGui's draw data into the device's current render target
// through the device's overlay (GLOverlay.h), which sets every state the GUI
// depends on, so what the last effect pass left cannot change the GUI. The
// overlay's objects and the font atlas texture live as long as the device.
#pragma once

#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/GLOverlay.h"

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
    CGLOverlay m_Overlay;
};
