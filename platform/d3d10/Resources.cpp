// Buffers: the description checked against the usage rules, GL storage,
// Map on GL's own buffer mapping; the usage rule textures share.
#include "platform/d3d10/DeviceObjects.h"

#include <atomic>

// Gives the reason a combination is refused, or an empty string when it is allowed; callers test
// for empty. BufferFault passes that reason on unchanged.
std::string UsageFault(D3D10_USAGE usage, UINT bindFlags, UINT cpuAccess, bool hasInitialData) {
    const UINT cpu = cpuAccess & (D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE);
    // Bits other than read and write are turned away first, so the cases below can treat cpu as
    // the complete set of flags.
    if (cpu != cpuAccess) return "unknown CPU access flags";
    switch (usage) {
    case D3D10_USAGE_DEFAULT: return cpu ? "a DEFAULT resource takes no CPU access" : "";
    case D3D10_USAGE_IMMUTABLE:
        if (cpu) return "an IMMUTABLE resource takes no CPU access";
        return hasInitialData ? "" : "an IMMUTABLE resource needs its initial data";
    case D3D10_USAGE_DYNAMIC:
        // This is a test for equality, so read together with write is refused just as no access
        // is.
        if (cpu != D3D10_CPU_ACCESS_WRITE) return "a DYNAMIC resource takes CPU write access alone";
        if (bindFlags & (D3D10_BIND_RENDER_TARGET | D3D10_BIND_DEPTH_STENCIL | D3D10_BIND_STREAM_OUTPUT))
            return "a DYNAMIC resource cannot be a render target, depth-stencil or stream-output target";
        return "";
    case D3D10_USAGE_STAGING:
        if (!cpu) return "a STAGING resource needs CPU read or write access";
        return bindFlags ? "a STAGING resource takes no bind flags" : "";
    default: return "unknown usage";
    }
}

CBuffer::CBuffer(ID3D10Device* pDevice, const D3D10_BUFFER_DESC& desc) : TResource(pDevice), m_Desc(desc) {
    glGenBuffers(1, &m_Name);
    // A buffer has a version from the start. Its GL name has no storage yet; CreateGLBuffer
    // allocates that after construction.
    Changed();
}

void CBuffer::Changed() {
    // One counter serves all buffers, so two buffers do not share a version even if GL hands out a
    // deleted buffer's name again. Counting up before storing makes 1 the first version given.
    static std::atomic<uint64_t> s_Versions{0};
    m_Version = ++s_Versions;
}

CBuffer::~CBuffer() {
    SetStreamOutFilledSize(0);
    GLStateCacheOf(m_pDevice).DeleteBuffer(m_Name);
}

GLuint GLBufferOf(ID3D10Buffer* pBuffer) {
    CBuffer* buffer = dynamic_cast<CBuffer*>(pBuffer);
    // Null, or a buffer that is not a CBuffer, gives 0, which GL takes as no buffer.
    return buffer ? buffer->m_Name : 0;
}

// DYNAMIC buffers map with WRITE_DISCARD (GL gives fresh storage, so draws
// already queued keep reading the old) or WRITE_NO_OVERWRITE (unsynchronized:
// the caller promises not to touch what queued draws read); STAGING buffers
// with READ, WRITE or READ_WRITE as their CPU access allows.
HRESULT CBuffer::Map(D3D10_MAP MapType, UINT, void** ppData) {
    if (!ppData) return E_INVALIDARG;
    *ppData            = nullptr;
    GLbitfield  access = 0;
    std::string fault;
    const bool  reads  = MapType == D3D10_MAP_READ || MapType == D3D10_MAP_READ_WRITE;
    const bool  writes = MapType == D3D10_MAP_WRITE || MapType == D3D10_MAP_READ_WRITE;
    if (m_Desc.Usage == D3D10_USAGE_DYNAMIC) {
        if (MapType == D3D10_MAP_WRITE_DISCARD)
            access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
        else if (MapType == D3D10_MAP_WRITE_NO_OVERWRITE)
            access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        else
            fault = "a DYNAMIC buffer is mapped with WRITE_DISCARD or WRITE_NO_OVERWRITE";
    } else if (m_Desc.Usage == D3D10_USAGE_STAGING) {
        // READ_WRITE sets both reads and writes, so it needs both CPU access flags; a buffer made
        // with write access alone can be mapped with WRITE only.
        if (!reads && !writes)
            fault = "a STAGING buffer is mapped with READ, WRITE or READ_WRITE";
        else if ((reads && !(m_Desc.CPUAccessFlags & D3D10_CPU_ACCESS_READ)) ||
                 (writes && !(m_Desc.CPUAccessFlags & D3D10_CPU_ACCESS_WRITE)))
            fault = "the map type needs CPU access the buffer was not made with";
        access = (reads ? GL_MAP_READ_BIT : 0) | (writes ? GL_MAP_WRITE_BIT : 0);
    } else {
        fault = "the buffer's usage allows no mapping";
    }
    // A buffer has one mapping at a time. An earlier fault is kept, so the report names the first
    // rule broken.
    if (fault.empty() && m_bMapped) fault = "the buffer is mapped already";
    if (!fault.empty()) {
        ReportRefusal("Map", fault);
        return E_INVALIDARG;
    }
    GLStateCacheOf(m_pDevice).BindBuffer(GL_COPY_WRITE_BUFFER, m_Name);
    *ppData = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, m_Desc.ByteWidth, access);
    // The mapped flag is still false here, so after a failed mapping Unmap does nothing and Map
    // may be tried again.
    if (!*ppData) return E_OUTOFMEMORY;
    m_bMapped = true;
    return S_OK;
}

void CBuffer::Unmap() {
    // An Unmap without a successful Map is ignored and leaves the version unchanged.
    if (!m_bMapped) return;
    // Other calls may have bound another buffer to this target since Map, and glUnmapBuffer acts
    // on the one bound, so it is bound again.
    GLStateCacheOf(m_pDevice).BindBuffer(GL_COPY_WRITE_BUFFER, m_Name);
    glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    // The version moves on after every mapping, including one made for reading.
    Changed();
    m_bMapped = false;
}

namespace {

// A constant buffer holds at most 4096 elements of 16 bytes, 4096 * 16 = 65536 bytes.
const UINT kConstantBufferBytes = D3D10_REQ_CONSTANT_BUFFER_ELEMENT_COUNT * 16;

std::string BufferFault(const D3D10_BUFFER_DESC& d, bool hasData) {
    if (d.ByteWidth == 0) return "a size of 0";
    std::string usage = UsageFault(d.Usage, d.BindFlags, d.CPUAccessFlags, hasData);
    if (!usage.empty()) return usage;
    const UINT known = D3D10_BIND_VERTEX_BUFFER | D3D10_BIND_INDEX_BUFFER | D3D10_BIND_CONSTANT_BUFFER |
                       D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_STREAM_OUTPUT;
    if (d.BindFlags & ~known) return "bind flags this device's buffers cannot have (render target, depth-stencil)";
    if (d.BindFlags & D3D10_BIND_CONSTANT_BUFFER) {
        if (d.BindFlags != D3D10_BIND_CONSTANT_BUFFER) return "a constant buffer takes no other bind flag";
        // Sizes go in whole 16-byte elements: 32 passes, 20 is refused.
        if (d.ByteWidth % 16 || d.ByteWidth > kConstantBufferBytes)
            return "a constant buffer's size is a multiple of 16 up to " + std::to_string(kConstantBufferBytes);
    }
    return "";
}

}  // namespace

// Uploads go through the copy-write target so neither the vertex array's
// element buffer nor the array buffer of the next attribute changes.
HRESULT CreateGLBuffer(ID3D10Device* pDevice, const D3D10_BUFFER_DESC* pDesc,
                       const D3D10_SUBRESOURCE_DATA* pInitialData, ID3D10Buffer** ppBuffer) {
    if (ppBuffer) *ppBuffer = nullptr;
    if (!pDesc) return E_INVALIDARG;
    // A descriptor with a null pSysMem counts as no data, so it does not satisfy an IMMUTABLE
    // buffer.
    std::string fault = BufferFault(*pDesc, pInitialData && pInitialData->pSysMem);
    if (!fault.empty()) {
        ReportRefusal("CreateBuffer", fault);
        return E_INVALIDARG;
    }
    // Without an output pointer the call only validates: S_FALSE says the description is good and
    // nothing was created.
    if (!ppBuffer) return S_FALSE;
    CBuffer* buffer = new CBuffer(pDevice, *pDesc);
    GLenum   usage  = pDesc->Usage == D3D10_USAGE_DYNAMIC   ? GL_DYNAMIC_DRAW
                      : pDesc->Usage == D3D10_USAGE_STAGING ? GL_DYNAMIC_READ
                                                            : GL_STATIC_DRAW;
    GLStateCacheOf(pDevice).BindBuffer(GL_COPY_WRITE_BUFFER, buffer->m_Name);
    // With null data GL still allocates ByteWidth bytes but leaves their contents undefined. The
    // usage is a hint to GL; the access rules are kept by Map and the update calls.
    glBufferData(GL_COPY_WRITE_BUFFER, pDesc->ByteWidth, pInitialData ? pInitialData->pSysMem : nullptr, usage);
    *ppBuffer = buffer;
    return S_OK;
}
