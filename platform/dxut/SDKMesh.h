// CDXUTSDKMesh: an SDKMESH file (version 101) turned into device buffers and
// texture views, drawn with or without adjacency. Reading, checking,
// adjacency and the draw traversal are the device-free CSdkMeshData and
// SdkMeshDrawList; this class creates what they describe and draws it.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d10/D3D10.h"
#include "platform/d3dx10/D3DX10Effect.h"
#include "platform/sdkmesh/SdkMeshData.h"
#include "platform/sdkmesh/SdkMeshDraws.h"

// Loader callbacks; none are supported, the pointer is ignored.
struct SDKMESH_CALLBACKS10;

class CDXUTSDKMesh {
public:
    CDXUTSDKMesh() = default;
    // A copy would release the same buffers and views again at its Destroy.
    CDXUTSDKMesh(const CDXUTSDKMesh&)            = delete;
    CDXUTSDKMesh& operator=(const CDXUTSDKMesh&) = delete;

    // Finds szFileName with the media search and loads it: records checked
    // against the file (E_FAIL when they do not fit), version 101 only
    // (E_NOINTERFACE), adjacency index buffers when asked, vertex and index
    // buffers, then the materials' textures through the resource cache (a
    // texture that fails leaves an error marker). Nothing stays created on
    // failure. The file's records are always kept, so bCopyStatic changes
    // nothing. A subset whose indices plus base vertex reach past its
    // vertex buffers is named on stderr and never drawn.
    HRESULT Create(ID3D10Device* pDev10, LPCWSTR szFileName, bool bCopyStatic = false,
                   bool bCreateAdjacencyIndices = false, SDKMESH_CALLBACKS10* pLoaderCallbacks = nullptr);

    // Releases the buffers and views; an empty mesh stays empty. The
    // destructor leaves device objects alone: Destroy before the device goes.
    void Destroy();

    // Draws every mesh in frame order, for each pass of the technique every
    // subset, binding each subset's material textures and colours to the
    // variables given (null: not bound).
    void Render(ID3D10Device* pd3dDevice, ID3D10EffectTechnique* pTechnique,
                ID3D10EffectShaderResourceVariable* ptxDiffuse  = nullptr,
                ID3D10EffectShaderResourceVariable* ptxNormal   = nullptr,
                ID3D10EffectShaderResourceVariable* ptxSpecular = nullptr,
                ID3D10EffectVectorVariable* pvDiffuse = nullptr, ID3D10EffectVectorVariable* pvSpecular = nullptr);
    // The same with the adjacency index buffers, adjacency topologies and
    // doubled index ranges; meshes without adjacency indices draw nothing.
    void RenderAdjacent(ID3D10Device* pd3dDevice, ID3D10EffectTechnique* pTechnique,
                        ID3D10EffectShaderResourceVariable* ptxDiffuse  = nullptr,
                        ID3D10EffectShaderResourceVariable* ptxNormal   = nullptr,
                        ID3D10EffectShaderResourceVariable* ptxSpecular = nullptr,
                        ID3D10EffectVectorVariable*         pvDiffuse   = nullptr,
                        ID3D10EffectVectorVariable*         pvSpecular  = nullptr);

    bool                IsLoaded() const { return m_Data.IsLoaded(); }
    UINT                GetNumMeshes() const { return UINT(m_Data.m_File.m_Meshes.size()); }
    const CSdkMeshData& GetData() const { return m_Data; }

private:
    void    RenderMeshes(ID3D10Device* pd3dDevice, ID3D10EffectTechnique* pTechnique, bool bAdjacent,
                         ID3D10EffectShaderResourceVariable* const textures[3], ID3D10EffectVectorVariable* pvDiffuse,
                         ID3D10EffectVectorVariable* pvSpecular);
    HRESULT CreateBuffers(ID3D10Device* pDev10);
    void    CreateAdjacencyBuffers(ID3D10Device* pDev10);
    void    ReportSkippedSubsets(const std::string& path) const;

    CSdkMeshData                           m_Data;
    std::vector<ID3D10Buffer*>             m_VertexBuffers;
    std::vector<ID3D10Buffer*>             m_IndexBuffers;
    std::vector<ID3D10Buffer*>             m_AdjacencyBuffers;       // per index buffer, null where none was built
    std::vector<ID3D10ShaderResourceView*> m_Views;                  // three per material, null for none or a failure
    std::vector<float>                     m_BindPoseFrameMatrices;  // one 4 x 4 per frame; not used for drawing
    std::vector<float>                     m_TransformedFrameMatrices;
    std::vector<SSdkMeshBatch>             m_Draws;
    std::vector<SSdkMeshBatch>             m_DrawsAdjacent;
};
