/*
 * Turns one frame of ImGui draw data into calls on the device's overlay. Create uploads the font
 * atlas and stores its texture name in ImGui, which hands it back through the draw commands that
 * Render walks. Render first appends all lists to shared buffers, then draws each command with
 * offsets into them. Create must succeed before Render draws anything, and Destroy undoes what
 * Create told ImGui.
 */
#include "platform/dxut/DXUTGuiRenderer.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>

// The overlay's vertex is ImGui's, field for field.
static_assert(sizeof(ImDrawVert) == sizeof(SOverlayVertex), "vertex size");
// Render passes ImGui's vertex arrays on through a reinterpret_cast, so a layout mismatch must
// stop the build here.
static_assert(offsetof(ImDrawVert, pos) == offsetof(SOverlayVertex, x), "position");
static_assert(offsetof(ImDrawVert, uv) == offsetof(SOverlayVertex, u), "texture coordinate");
static_assert(offsetof(ImDrawVert, col) == offsetof(SOverlayVertex, rgba), "colour");

bool CDXUTGuiRenderer::Create(ID3D10Device* pDevice) {
    ImGuiIO&       io     = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int            width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!m_Overlay.Create(pDevice, pixels, width, height, sizeof(ImDrawIdx))) return false;
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(m_Overlay.Texture())));
    io.BackendRendererName = "dxut-gl33";
    // Tells ImGui that commands may carry a VtxOffset, which lets one list outgrow the range of a
    // 16-bit index. Render must then add that offset to its base vertex.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return true;
}

void CDXUTGuiRenderer::Destroy(ID3D10Device* pDevice) {
    if (!m_Overlay.Ok()) return;
    m_Overlay.Destroy(pDevice);
    // The ImGui context may already be gone, and GetIO needs one.
    if (ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->SetTexID(nullptr);
        io.BackendRendererName = nullptr;
        io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
    }
}

void CDXUTGuiRenderer::Render(ID3D10Device* pDevice, const ImDrawData* pDrawData, UINT width, UINT height) {
    if (!m_Overlay.Ok() || !pDrawData || pDrawData->CmdListsCount == 0 || width == 0 || height == 0) return;
    // The totals over all lists go in before the first Append.
    m_Overlay.Begin(pDevice, width, height, static_cast<size_t>(pDrawData->TotalVtxCount),
                    static_cast<size_t>(pDrawData->TotalIdxCount));
    // All lists go into the overlay's one pair of buffers.
    for (int n = 0; n < pDrawData->CmdListsCount; ++n) {
        const ImDrawList* list = pDrawData->CmdLists[n];
        m_Overlay.Append(reinterpret_cast<const SOverlayVertex*>(list->VtxBuffer.Data),
                         static_cast<size_t>(list->VtxBuffer.Size), list->IdxBuffer.Data,
                         static_cast<size_t>(list->IdxBuffer.Size));
    }
    // Clip rectangles come in ImGui's display space; subtracting the origin makes them relative to
    // the target's corner.
    const ImVec2 origin     = pDrawData->DisplayPos;
    int          baseVertex = 0;
    size_t       baseIndex  = 0;
    for (int n = 0; n < pDrawData->CmdListsCount; ++n) {
        const ImDrawList* list = pDrawData->CmdLists[n];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;  // none are installed
            GLuint texture = static_cast<GLuint>(reinterpret_cast<uintptr_t>(cmd.GetTexID()));
            m_Overlay.Draw(texture, cmd.ClipRect.x - origin.x, cmd.ClipRect.y - origin.y, cmd.ClipRect.z - origin.x,
                           cmd.ClipRect.w - origin.y, cmd.ElemCount, baseIndex + cmd.IdxOffset,
                           baseVertex + static_cast<int>(cmd.VtxOffset));
        }
        // Indices count from their own list's first vertex, hence the running bases. After a list
        // of 100 vertices and 150 indices, the next list's command with IdxOffset 6 starts at
        // index 156 with base vertex 100.
        baseVertex += list->VtxBuffer.Size;
        baseIndex += static_cast<size_t>(list->IdxBuffer.Size);
    }
    m_Overlay.End(pDevice);
}
