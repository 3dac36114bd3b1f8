// CDXUTSDKMesh on the device: buffers and views for what CSdkMeshData read,
// and the execution of the draw lists.
#include "platform/dxut/SDKMesh.h"

#include <cstdio>
#include <new>
#include <set>
#include <string>
#include <utility>

#include "platform/dxut/DXUT.h"
#include "platform/dxut/DXUTMediaReport.h"
#include "platform/win/CommandLine.h"

namespace {

HRESULT ResultOf(ESdkMeshResult result) {
    switch (result) {
    case kSdkMeshOk: return S_OK;
    case kSdkMeshNoInterface: return E_NOINTERFACE;
    case kSdkMeshOutOfMemory: return E_OUTOFMEMORY;
    case kSdkMeshMediaNotFound: return DXUTERR_MEDIANOTFOUND;
    case kSdkMeshFail: break;
    }
    return E_FAIL;
}

// Why a file the media search found did not load, in words for the report.
const char* WhyNotLoaded(ESdkMeshResult result) {
    switch (result) {
    case kSdkMeshNoInterface: return "not an SDKMESH version-101 file";
    case kSdkMeshOutOfMemory: return "out of memory";
    case kSdkMeshMediaNotFound: return "cannot be opened";
    default: return "damaged SDKMESH file: its records do not fit the file";
    }
}

HRESULT CreateBuffer(ID3D10Device* pDev10, const void* pData, uint64_t size, D3D10_USAGE usage, UINT bind,
                     ID3D10Buffer** ppBuffer) {
    *ppBuffer = nullptr;
    // ByteWidth has 32 bits; without this test a size of 4 GB + 16 would become a 16-byte buffer.
    // The slot is null by now, so a failure leaves nothing to release.
    if (size > UINT32_MAX) return E_FAIL;
    D3D10_BUFFER_DESC      desc = {UINT(size), usage, bind, 0, 0};
    D3D10_SUBRESOURCE_DATA init = {pData, 0, 0};
    return pDev10->CreateBuffer(&desc, &init, ppBuffer);
}

void ReleaseAll(std::vector<ID3D10Buffer*>& buffers) {
    for (ID3D10Buffer*& buffer : buffers) SAFE_RELEASE(buffer);
    buffers.clear();
}

}  // namespace

// Loads the file, puts it on the device and builds the draw lists. A texture that fails to load or
// adjacency that cannot be built leaves the mesh usable; a failure of the vertex or index buffers
// or of the draw lists undoes everything through Destroy.
HRESULT CDXUTSDKMesh::Create(ID3D10Device* pDev10, LPCWSTR szFileName, bool bCopyStatic, bool bCreateAdjacencyIndices,
                             SDKMESH_CALLBACKS10* pLoaderCallbacks) {
    UNREFERENCED_PARAMETER(bCopyStatic);
    UNREFERENCED_PARAMETER(pLoaderCallbacks);
    // First of all, so an object may be loaded again and even a call with bad arguments leaves it
    // empty.
    Destroy();
    if (!pDev10 || !szFileName) return E_INVALIDARG;

    WCHAR   path[MAX_PATH];
    HRESULT hr = DXUTFindDXSDKMediaFileCch(path, MAX_PATH, szFileName);
    if (FAILED(hr)) return hr;
    const ESdkMeshResult loaded = m_Data.LoadFile(Utf8FromWide(path), bCreateAdjacencyIndices);
    if (loaded != kSdkMeshOk) {
        DXUTReportMedia(Utf8FromWide(path), WhyNotLoaded(loaded));
        return ResultOf(loaded);
    }
    if (m_Data.m_AdjacencyFailedMesh != SdkMeshLayout::kNone) {
        char text[160];
        std::snprintf(text, sizeof text, "SDKMesh: GenerateAdjacencyAndPointReps failed for mesh %u of %s\n",
                      m_Data.m_AdjacencyFailedMesh, Utf8FromWide(path).c_str());
        OutputDebugStringA(text);
    }

    // This has to come before the draw lists: it corrects m_bAdjacencyBuilt in m_Data, from which
    // they are built.
    if (bCreateAdjacencyIndices) CreateAdjacencyBuffers(pDev10);
    hr = CreateBuffers(pDev10);
    if (FAILED(hr)) {
        Destroy();
        return hr;
    }

    const std::vector<SSdkMeshMaterial>& materials = m_Data.m_File.m_Materials;
    // Three slots per material, in the order of the textures array in RenderMeshes: material 2,
    // slot 1 is view 7.
    m_Views.assign(materials.size() * 3, nullptr);
    CDXUTResourceCache& cache = DXUTGetGlobalResourceCache();
    m_Data.LoadTextures([&](uint32_t material, int slot, const std::string& texturePath) {
        ID3D10ShaderResourceView* view = nullptr;
        // A texture that fails leaves its slot null and does not fail the mesh; false tells
        // LoadTextures. On success the reference is the mesh's own, released by Destroy.
        if (FAILED(cache.CreateTextureFromFile(pDev10, texturePath.c_str(), &view)) || !view) return false;
        m_Views[size_t(material) * 3 + slot] = view;
        return true;
    });

    // Draw lists that cannot be built fail the mesh, and say why.
    const uint64_t draws = SdkMeshDrawCount(m_Data);
    // Counted before either list is built, so a file with too many draws is refused without
    // spending the memory on them.
    if (draws > kSdkMeshMaxDraws) {
        DXUTReportMedia(Utf8FromWide(path), "its frames draw " + std::to_string(draws) + " subsets, more than the " +
                                                std::to_string(kSdkMeshMaxDraws) + " a mesh may draw");
        Destroy();
        return E_OUTOFMEMORY;
    }
    try {
        m_BindPoseFrameMatrices.assign(m_Data.m_File.m_Frames.size() * 16, 0.0f);
        m_TransformedFrameMatrices.assign(m_Data.m_File.m_Frames.size() * 16, 0.0f);
        m_Draws         = SdkMeshDrawList(m_Data, false);
        m_DrawsAdjacent = SdkMeshDrawList(m_Data, true);
        // Inside the try because its sets allocate too.
        ReportSkippedSubsets(Utf8FromWide(path));
    } catch (const std::bad_alloc&) {
        DXUTReportMedia(Utf8FromWide(path), "out of memory for its draw lists");
        Destroy();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// One line per subset the draw lists leave out, however many frames show
// its mesh.
void CDXUTSDKMesh::ReportSkippedSubsets(const std::string& path) const {
    // plain holds what the first loop reported, reported what the second did. insert's second is
    // true for a new pair only, so subset 3 of mesh 0 shown by five frames gives one line, and
    // none again if adjacency skips it as well.
    std::set<std::pair<uint32_t, uint32_t>> plain, reported;
    for (const SSdkMeshBatch& batch : m_Draws)
        for (uint32_t record : batch.m_Skipped)
            if (plain.insert({batch.m_Mesh, record}).second)
                std::fprintf(stderr, "%s: subset %u of mesh %u reads past its vertex buffer; it is not drawn\n",
                             path.c_str(), record, batch.m_Mesh);
    for (const SSdkMeshBatch& batch : m_DrawsAdjacent)
        for (uint32_t record : batch.m_Skipped)
            if (!plain.count({batch.m_Mesh, record}) && reported.insert({batch.m_Mesh, record}).second)
                std::fprintf(stderr,
                             "%s: subset %u of mesh %u reads past its vertex buffer with adjacency; it is not "
                             "drawn with adjacency\n",
                             path.c_str(), record, batch.m_Mesh);
    std::fflush(stderr);
}

// One immutable index buffer per index buffer a mesh's build produced, in
// mesh order; a buffer that cannot be created ends the building for that
// mesh and the meshes after it, as a failed build does.
void CDXUTSDKMesh::CreateAdjacencyBuffers(ID3D10Device* pDev10) {
    const CSdkMeshFile& file = m_Data.m_File;
    m_AdjacencyBuffers.assign(file.m_IndexBuffers.size(), nullptr);
    for (size_t m = 0; m < file.m_Meshes.size() && m < m_Data.m_AdjacencyFailedMesh; ++m) {
        const uint32_t ib = file.m_Meshes[m].m_IndexBuffer;
        // Meshes may share an index buffer: the first one fills the slot and the rest pass over
        // it.
        if (m_AdjacencyBuffers[ib] || !m_Data.HasAdjacency(ib)) continue;
        const std::vector<uint32_t>& indices = m_Data.m_Adjacency[ib];
        std::vector<uint16_t>        narrow;
        const void*                  data = indices.data();
        uint64_t                     size = indices.size() * 4;
        // m_Adjacency holds 32-bit values in both cases, but RenderMeshes binds with the format of
        // the file's buffer, so 16-bit ones are narrowed: 600 indices take 1200 bytes instead of
        // 2400. narrow lives outside this block because data points into it.
        if (!file.m_IndexBuffers[ib].Is32Bit()) {
            narrow.assign(indices.begin(), indices.end());
            data = narrow.data();
            size = narrow.size() * 2;
        }
        if (FAILED(CreateBuffer(pDev10, data, size, D3D10_USAGE_IMMUTABLE, D3D10_BIND_INDEX_BUFFER,
                                &m_AdjacencyBuffers[ib]))) {
            OutputDebugStringA("SDKMesh: CreateBuffer failed for an adjacency index buffer\n");
            break;
        }
    }
    // Each flag now says whether a buffer exists on the device, whatever the build reported, so an
    // index buffer not reached before the break counts as having no adjacency.
    for (size_t ib = 0; ib < m_AdjacencyBuffers.size(); ++ib)
        m_Data.m_bAdjacencyBuilt[ib] = m_AdjacencyBuffers[ib] != nullptr;
}

HRESULT CDXUTSDKMesh::CreateBuffers(ID3D10Device* pDev10) {
    const CSdkMeshFile& file = m_Data.m_File;
    // Every slot is null before the first creation, so after an early return Destroy can release
    // just what was made.
    m_VertexBuffers.assign(file.m_VertexBuffers.size(), nullptr);
    for (size_t i = 0; i < file.m_VertexBuffers.size(); ++i) {
        HRESULT hr = CreateBuffer(pDev10, file.VertexData(uint32_t(i)), file.m_VertexBuffers[i].m_SizeBytes,
                                  D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, &m_VertexBuffers[i]);
        if (FAILED(hr)) return hr;
    }
    m_IndexBuffers.assign(file.m_IndexBuffers.size(), nullptr);
    for (size_t i = 0; i < file.m_IndexBuffers.size(); ++i) {
        HRESULT hr = CreateBuffer(pDev10, file.IndexData(uint32_t(i)), file.m_IndexBuffers[i].m_SizeBytes,
                                  D3D10_USAGE_DEFAULT, D3D10_BIND_INDEX_BUFFER, &m_IndexBuffers[i]);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

void CDXUTSDKMesh::Destroy() {
    ReleaseAll(m_VertexBuffers);
    ReleaseAll(m_IndexBuffers);
    ReleaseAll(m_AdjacencyBuffers);
    // These are the mesh's references; the resource cache keeps its own, so another mesh using the
    // same image file is not affected.
    for (ID3D10ShaderResourceView*& view : m_Views) SAFE_RELEASE(view);
    m_Views.clear();
    m_BindPoseFrameMatrices.clear();
    m_TransformedFrameMatrices.clear();
    m_Draws.clear();
    m_DrawsAdjacent.clear();
    m_Data.Clear();
}

void CDXUTSDKMesh::Render(ID3D10Device* pd3dDevice, ID3D10EffectTechnique* pTechnique,
                          ID3D10EffectShaderResourceVariable* ptxDiffuse, ID3D10EffectShaderResourceVariable* ptxNormal,
                          ID3D10EffectShaderResourceVariable* ptxSpecular, ID3D10EffectVectorVariable* pvDiffuse,
                          ID3D10EffectVectorVariable* pvSpecular) {
    // The order is the slot order of m_Views; a null variable is skipped when drawing.
    ID3D10EffectShaderResourceVariable* const textures[3] = {ptxDiffuse, ptxNormal, ptxSpecular};
    RenderMeshes(pd3dDevice, pTechnique, false, textures, pvDiffuse, pvSpecular);
}

void CDXUTSDKMesh::RenderAdjacent(ID3D10Device* pd3dDevice, ID3D10EffectTechnique* pTechnique,
                                  ID3D10EffectShaderResourceVariable* ptxDiffuse,
                                  ID3D10EffectShaderResourceVariable* ptxNormal,
                                  ID3D10EffectShaderResourceVariable* ptxSpecular,
                                  ID3D10EffectVectorVariable* pvDiffuse, ID3D10EffectVectorVariable* pvSpecular) {
    ID3D10EffectShaderResourceVariable* const textures[3] = {ptxDiffuse, ptxNormal, ptxSpecular};
    // true picks the draw list and index buffers with adjacency; the rest is as in Render.
    RenderMeshes(pd3dDevice, pTechnique, true, textures, pvDiffuse, pvSpecular);
}

// Walks one prepared draw list: vertex and index buffers are bound per batch, topology, textures
// and colours per draw. The input layout is not set here, so the caller must have bound one that
// fits the mesh's streams and the technique.
void CDXUTSDKMesh::RenderMeshes(ID3D10Device* pd3dDevice, ID3D10EffectTechnique* pTechnique, bool bAdjacent,
                                ID3D10EffectShaderResourceVariable* const textures[3],
                                ID3D10EffectVectorVariable* pvDiffuse, ID3D10EffectVectorVariable* pvSpecular) {
    if (!m_Data.IsLoaded() || !pd3dDevice || !pTechnique) return;
    // One missing buffer stops the whole mesh rather than just the batches that use it.
    for (ID3D10Buffer* buffer : m_VertexBuffers)
        if (!buffer) return;
    for (ID3D10Buffer* buffer : m_IndexBuffers)
        if (!buffer) return;
    D3D10_TECHNIQUE_DESC technique = {};
    if (FAILED(pTechnique->GetDesc(&technique))) return;

    const CSdkMeshFile& file = m_Data.m_File;
    for (const SSdkMeshBatch& batch : bAdjacent ? m_DrawsAdjacent : m_Draws) {
        const SSdkMeshMesh& mesh = file.m_Meshes[batch.m_Mesh];
        ID3D10Buffer*       buffers[SdkMeshLayout::kMaxVertexStreams];
        UINT                strides[SdkMeshLayout::kMaxVertexStreams], offsets[SdkMeshLayout::kMaxVertexStreams];
        // The arrays hold kMaxVertexStreams entries, so m_NumVertexBuffers must not exceed that;
        // each entry of mesh.m_VertexBuffers is an index into the file's vertex buffers.
        for (uint32_t s = 0; s < mesh.m_NumVertexBuffers; ++s) {
            buffers[s] = m_VertexBuffers[mesh.m_VertexBuffers[s]];
            strides[s] = UINT(file.m_VertexBuffers[mesh.m_VertexBuffers[s]].m_Stride);
            offsets[s] = 0;
        }
        if (mesh.m_NumVertexBuffers > 0)
            pd3dDevice->IASetVertexBuffers(0, mesh.m_NumVertexBuffers, buffers, strides, offsets);
        // A batch in m_DrawsAdjacent needs its mesh's adjacency slot to exist; m_AdjacencyBuffers
        // is empty when Create was called without adjacency.
        ID3D10Buffer* indices = bAdjacent ? m_AdjacencyBuffers[mesh.m_IndexBuffer] : m_IndexBuffers[mesh.m_IndexBuffer];
        pd3dDevice->IASetIndexBuffer(
            indices, file.m_IndexBuffers[mesh.m_IndexBuffer].Is32Bit() ? DXGI_FORMAT_R32_UINT : DXGI_FORMAT_R16_UINT,
            0);

        // Passes are the outer loop: all draws of a batch go through pass 0 before pass 1 starts.
        for (UINT p = 0; p < technique.Passes; ++p) {
            ID3D10EffectPass* pass = pTechnique->GetPassByIndex(p);
            for (const SSdkMeshDraw& draw : batch.m_Draws) {
                pd3dDevice->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY(draw.m_Topology));
                for (int t = 0; t < 3; ++t) {
                    if (!textures[t]) continue;
                    // An effect variable keeps its value from draw to draw, so null has to be set
                    // explicitly or the previous material's texture would stay.
                    switch (SdkMeshTextureBind(m_Data, draw.m_Material, t)) {
                    case kTextureBindView: textures[t]->SetResource(m_Views[size_t(draw.m_Material) * 3 + t]); break;
                    case kTextureBindNull: textures[t]->SetResource(nullptr); break;
                    case kTextureKeep: break;  // the error marker: the variable keeps its texture
                    }
                }
                const SSdkMeshMaterial& material = file.m_Materials[draw.m_Material];
                if (pvDiffuse) pvDiffuse->SetFloatVector(material.m_Diffuse);
                if (pvSpecular) pvSpecular->SetFloatVector(material.m_Specular);
                // Apply sends the variables' current values to the device, so it follows the
                // setters and is repeated for each draw; placed earlier, a draw would use the
                // previous material.
                pass->Apply(0);
                // m_BaseVertex is added to each index: index 5 with base 100 reads vertex 105.
                pd3dDevice->DrawIndexed(draw.m_Count, draw.m_Start, draw.m_BaseVertex);
            }
        }
    }
}
