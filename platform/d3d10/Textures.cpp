// Textures of the three dimensions: the description checked against what
// the platform allows, GL storage, uploads and read-backs per subresource,
// and Map over a copy of the subresource in memory.
#include <cstring>

#include "platform/d3d10/DeviceData.h"
#include "platform/d3d10/DeviceObjects.h"

namespace {

// Halves the largest side until it reaches 1, rounding down: 256 by 64 has 9 levels, and a side of
// 5 has 3 (5, 2, 1).
UINT FullMipCount(UINT width, UINT height, UINT depth) {
    UINT levels = 1;
    for (UINT size = std::max({width, height, depth}); size > 1; size /= 2) ++levels;
    return levels;
}

// Tells whether all levels can be allocated by one glTexStorage call; Allocate otherwise defines
// them one by one.
bool HasTextureStorage() { return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage"); }

// Starts at 1, so if the query fails ShapeFault refuses every multisampled texture.
GLint MaxSamples() {
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return samples;
}

// The sample count is looked at before the cube flag. Only exactly six slices become a GL cube
// map: a cube texture of 12 slices, two cubes, is stored as a 2D array.
GLenum TargetOf(const STextureShape& s) {
    switch (s.dimension) {
    case D3D10_RESOURCE_DIMENSION_TEXTURE1D: return s.arraySize > 1 ? GL_TEXTURE_1D_ARRAY : GL_TEXTURE_1D;
    case D3D10_RESOURCE_DIMENSION_TEXTURE3D: return GL_TEXTURE_3D;
    default:
        if (s.sampleCount > 1) return s.arraySize > 1 ? GL_TEXTURE_2D_MULTISAMPLE_ARRAY : GL_TEXTURE_2D_MULTISAMPLE;
        if ((s.miscFlags & D3D10_RESOURCE_MISC_TEXTURECUBE) && s.arraySize == 6) return GL_TEXTURE_CUBE_MAP;
        return s.arraySize > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
    }
}

// Returns an empty string for a shape that can be made, otherwise the reason for the refusal. It
// also changes the shape, turning a mip count of 0 into the full count. The format is checked
// first because the later tests read its flags.
std::string ShapeFault(STextureShape& s, bool hasData) {
    const SGLFormatInfo* f = FindGLFormat(s.format);
    if (!f || !GLFormatAvailable(*f))
        return std::string("format ") + DXGIFormatName(s.format) + " is not one this device stores";
    const bool is1D = s.dimension == D3D10_RESOURCE_DIMENSION_TEXTURE1D;
    const bool is3D = s.dimension == D3D10_RESOURCE_DIMENSION_TEXTURE3D;
    // 1D textures are held to the same limit as 2D ones.
    const UINT most = is3D ? D3D10_REQ_TEXTURE3D_U_V_OR_W_DIMENSION : D3D10_REQ_TEXTURE2D_U_OR_V_DIMENSION;
    if (s.width == 0 || s.height == 0 || s.depth == 0) return "a size of 0";
    if (s.width > most || s.height > most || s.depth > most)
        return "larger than " + std::to_string(most) + " texels on a side";
    if (s.arraySize == 0 || s.arraySize > D3D10_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION)
        return "an array size outside 1 to 512";
    const UINT full = FullMipCount(s.width, s.height, s.depth);
    // Resolved before the tests below that want exactly one level. A 64 by 16 texture asking for 0
    // gets 7, so as a DYNAMIC texture it is refused.
    if (s.mipLevels == 0) s.mipLevels = full;
    if (s.mipLevels > full) return "more mip levels (" + std::to_string(s.mipLevels) + ") than the chain has";
    std::string usage = UsageFault(s.usage, s.bindFlags, s.cpuAccess, hasData);
    if (!usage.empty()) return usage;
    const UINT known = D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET | D3D10_BIND_DEPTH_STENCIL;
    if (s.bindFlags & ~known) return "bind flags a texture cannot have";
    // A format also counts as depth when its bind flags make GLStorageFormat pick something other
    // than its usual internal format.
    const bool depth = (f->flags & kFormatDepth) || GLStorageFormat(*f, s.bindFlags) != f->internalFormat;
    // GL has no 3D depth textures, and one texture cannot be bound both as depth-stencil and as
    // render target.
    if ((s.bindFlags & D3D10_BIND_DEPTH_STENCIL) && (!depth || is3D || (s.bindFlags & D3D10_BIND_RENDER_TARGET)))
        return std::string(DXGIFormatName(s.format)) + " cannot be a depth-stencil texture of this kind";
    // A typeless format passes as renderable unless it is compressed or depth.
    const bool renders = (f->flags & kFormatRender) ||
                         ((f->flags & kFormatTypeless) && !(f->flags & (kFormatCompressed | kFormatDepth)));
    if ((s.bindFlags & D3D10_BIND_RENDER_TARGET) && (!renders || depth))
        return std::string(DXGIFormatName(s.format)) + " cannot be a render target";
    // Compressed formats store blocks of 4 by 4 texels. Only the top level is held to this: an 8
    // by 8 texture passes though its last levels are 2 and 1 texels wide.
    if ((f->flags & kFormatCompressed) && (is1D || is3D || s.width % 4 || s.height % 4))
        return std::string(DXGIFormatName(s.format)) + " needs a 2D texture whose size is a multiple of 4";
    if (s.usage == D3D10_USAGE_DYNAMIC && (s.mipLevels != 1 || s.arraySize != 1))
        return "a DYNAMIC texture has one mip level and one array slice";
    if (s.sampleCount == 0) return "a sample count of 0";
    if (s.sampleCount > 1) {
        if (is1D || is3D || s.mipLevels != 1) return "only single-level 2D textures are multisampled";
        // The last test admits powers of two: 4 & 3 is 0 and passes, 6 & 5 is 4 and is refused.
        if (!(f->flags & (kFormatMultisample | kFormatTypeless)) || s.sampleCount > static_cast<UINT>(MaxSamples()) ||
            (s.sampleCount & (s.sampleCount - 1)))
            return std::to_string(s.sampleCount) + " samples of " + DXGIFormatName(s.format) +
                   " are more than this device renders";
        if (hasData) return "a multisampled texture takes no initial data";
    }
    if (s.miscFlags & D3D10_RESOURCE_MISC_GENERATE_MIPS) {
        const UINT both = D3D10_BIND_RENDER_TARGET | D3D10_BIND_SHADER_RESOURCE;
        if ((s.bindFlags & both) != both) return "GENERATE_MIPS needs render-target and shader-resource binding";
    }
    // A count of 0 slices was refused above, so the remainder test leaves 6, 12, 18 and so on.
    if (s.miscFlags & D3D10_RESOURCE_MISC_TEXTURECUBE) {
        if (s.dimension != D3D10_RESOURCE_DIMENSION_TEXTURE2D || s.arraySize % 6 || s.width != s.height ||
            s.sampleCount > 1)
            return "a cube texture is square, 2D, single-sampled and has six array slices per cube";
    }
    return "";
}

// Texels of a level as GL speaks of them: width, height and layers or depth.
struct SExtent {
    GLsizei w, h, d;
};

}  // namespace

// Complete at the levels it has, with Direct3D's default sampling (point
// sampling for what cannot be filtered), and the format's own swizzle.
void SetDefaultSampling(GLenum target, const SGLFormatInfo& format, GLint levels) {
    // These targets have no filter or wrap state, and setting it would be a GL error. For the
    // others the texture must already be bound to the target, since the calls act on the binding.
    if (target == GL_TEXTURE_2D_MULTISAMPLE || target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY || target == GL_TEXTURE_BUFFER)
        return;
    // GL treats an integer texture with linear filtering as incomplete, and sampling it gives no
    // useful value.
    const bool point = format.integer || (format.flags & kFormatStencilView);
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's own default is 1000. With a shorter chain, a mipmap filter would then find levels
    // missing and the texture incomplete. Four levels give 3.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                    point        ? GL_NEAREST
                    : levels > 1 ? GL_LINEAR_MIPMAP_LINEAR
                                 : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // The single stored channel is GL's red, so shaders are shown (0, 0, 0, red).
    if (format.flags & kFormatAlphaOnly) {
        const GLint swizzle[] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Alpha reads as 1 whatever the stored fourth channel holds.
    if (format.flags & kFormatAlphaOne) glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_ONE);
}

// Writes one line to the debug output, such as "CreateTexture2D: a size of 0"; the caller still
// has to return the error.
void ReportRefusal(const char* call, const std::string& reason) {
    OutputDebugStringA((std::string(call) + ": " + reason + "\n").c_str());
}

// Makes and registers the GL name only. Storage comes from Allocate, so a texture constructed
// without that call, as for a window back buffer, is just a description with a name.
CTextureStorage::CTextureStorage(ID3D10Device* pDevice, const STextureShape& shape)
    : m_pStorageDevice(pDevice), m_Target(TargetOf(shape)), m_Shape(shape), m_pFormat(FindGLFormat(shape.format)) {
    m_StorageFormat = m_pFormat ? GLStorageFormat(*m_pFormat, shape.bindFlags) : 0;
    glGenTextures(1, &m_Name);
    RegisterTextureName(pDevice, m_Name, this);
}

// The registry entry goes before the name: GL may hand a deleted name to a new texture, and the
// entry would point at a destroyed object.
CTextureStorage::~CTextureStorage() {
    ForgetTextureName(m_pStorageDevice, m_Name);
    GLStateCacheOf(m_pStorageDevice).DeleteTexture(m_Name);
}

// Levels vary fastest. With 4 levels, subresource 6 is level 2 of slice 1. Past the end it returns
// false and leaves the outputs alone.
bool CTextureStorage::Locate(UINT subresource, UINT* level, UINT* slice) const {
    if (subresource >= Subresources()) return false;
    *level = subresource % m_Shape.mipLevels;
    *slice = subresource / m_Shape.mipLevels;
    return true;
}

// The right, bottom and back edges are one past the last texel, as Write takes them.
D3D10_BOX CTextureStorage::Whole(UINT level) const { return {0, 0, 0, Width(level), Height(level), Depth(level)}; }

// Defines storage, then sampling, then the initial contents. Call it once for each texture:
// storage made by glTexStorage cannot be defined again. It expects a shape that passed ShapeFault,
// because the format is used without a null check.
void CTextureStorage::Allocate(const D3D10_SUBRESOURCE_DATA* pInitialData) {
    CGLStateCache& state = GLStateCacheOf(m_pStorageDevice);
    const GLenum   t     = m_Target;
    const GLsizei  w = m_Shape.width, h = m_Shape.height, layers = m_Shape.arraySize;
    const GLsizei  levels = m_Shape.mipLevels, samples = m_Shape.sampleCount;
    state.BindUploadTexture(t, m_Name);
    if (t == GL_TEXTURE_2D_MULTISAMPLE || t == GL_TEXTURE_2D_MULTISAMPLE_ARRAY) {
        const bool storage = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_texture_storage_multisample");
        if (t == GL_TEXTURE_2D_MULTISAMPLE && storage)
            glTexStorage2DMultisample(t, samples, m_StorageFormat, w, h, GL_TRUE);
        else if (t == GL_TEXTURE_2D_MULTISAMPLE)
            glTexImage2DMultisample(t, samples, m_StorageFormat, w, h, GL_TRUE);
        else if (storage)
            glTexStorage3DMultisample(t, samples, m_StorageFormat, w, h, layers, GL_TRUE);
        else
            glTexImage3DMultisample(t, samples, m_StorageFormat, w, h, layers, GL_TRUE);
        m_bImmutable = storage;
        // Multisampled textures have one level, no sampler state and no initial data, so the steps
        // below have nothing to do.
        return;
    }
    const bool compressed = (m_pFormat->flags & kFormatCompressed) != 0;
    m_bImmutable          = HasTextureStorage();
    if (m_bImmutable) {
        switch (t) {
        case GL_TEXTURE_1D: glTexStorage1D(t, levels, m_StorageFormat, w); break;
        // A 1D array passes its layer count where a 2D texture has its height.
        case GL_TEXTURE_1D_ARRAY: glTexStorage2D(t, levels, m_StorageFormat, w, layers); break;
        // For a cube map this single call allocates all six faces; the path without texture
        // storage has to define each face itself.
        case GL_TEXTURE_2D:
        case GL_TEXTURE_CUBE_MAP: glTexStorage2D(t, levels, m_StorageFormat, w, h); break;
        case GL_TEXTURE_2D_ARRAY: glTexStorage3D(t, levels, m_StorageFormat, w, h, layers); break;
        // Only 3D textures are left for this case.
        default: glTexStorage3D(t, levels, m_StorageFormat, w, h, m_Shape.depth); break;
        }
    } else {
        // With an unpack buffer bound, GL would take the pointers passed below as offsets into it.
        state.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        for (GLint level = 0; level < levels; ++level) {
            const GLsizei lw = Width(level), lh = Height(level), ld = Depth(level);
            // Compressed levels do not use this pair; they are defined by their byte count.
            const GLenum  pf    = compressed ? GL_RGBA : m_pFormat->pixelFormat;
            const GLenum  pt    = compressed ? GL_UNSIGNED_BYTE : m_pFormat->pixelType;
            const GLsizei bytes = static_cast<GLsizei>(FormatRowPitch(*m_pFormat, lw) * FormatRowCount(*m_pFormat, lh));
            // Compressed levels start as zeroed blocks, the others with undefined contents. The
            // array call reads all the layers' bytes at once, while each cube face reads only the
            // first layer's worth.
            std::vector<uint8_t> zeros(compressed ? static_cast<size_t>(bytes) * layers : 0);
            switch (t) {
            case GL_TEXTURE_1D: glTexImage1D(t, level, m_StorageFormat, lw, 0, pf, pt, nullptr); break;
            case GL_TEXTURE_1D_ARRAY: glTexImage2D(t, level, m_StorageFormat, lw, layers, 0, pf, pt, nullptr); break;
            case GL_TEXTURE_2D:
                if (compressed)
                    glCompressedTexImage2D(t, level, m_StorageFormat, lw, lh, 0, bytes, zeros.data());
                else
                    glTexImage2D(t, level, m_StorageFormat, lw, lh, 0, pf, pt, nullptr);
                break;
            case GL_TEXTURE_CUBE_MAP:
                for (GLenum face = 0; face < 6; ++face) {
                    if (compressed)
                        glCompressedTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, m_StorageFormat, lw, lh, 0,
                                               bytes, zeros.data());
                    else
                        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, m_StorageFormat, lw, lh, 0, pf, pt,
                                     nullptr);
                }
                break;
            case GL_TEXTURE_2D_ARRAY:
                if (compressed)
                    glCompressedTexImage3D(t, level, m_StorageFormat, lw, lh, layers, 0, bytes * layers, zeros.data());
                else
                    glTexImage3D(t, level, m_StorageFormat, lw, lh, layers, 0, pf, pt, nullptr);
                break;
            default: glTexImage3D(t, level, m_StorageFormat, lw, lh, ld, 0, pf, pt, nullptr); break;
            }
        }
    }
    SetDefaultSampling(t, *m_pFormat, levels);
    // Without data the contents stay as allocated.
    if (!pInitialData) return;
    for (UINT slice = 0; slice < m_Shape.arraySize; ++slice) {
        for (UINT level = 0; level < m_Shape.mipLevels; ++level) {
            // Same numbering as Locate: with 3 levels, level 2 of slice 1 is entry 5. The array
            // must therefore hold an entry for every level of every slice, though an entry may
            // have a null pSysMem and is then skipped.
            const D3D10_SUBRESOURCE_DATA& data = pInitialData[D3D10CalcSubresource(level, slice, m_Shape.mipLevels)];
            if (data.pSysMem) Write(level, slice, Whole(level), data.pSysMem, data.SysMemPitch, data.SysMemSlicePitch);
        }
    }
}

// Uploads one box of a level. The slice picks the array layer or cube face; for a 3D texture the
// box's front and back pick the depth and the slice is not used. A pitch of 0 means the rows or
// depth slices follow each other without gaps.
void CTextureStorage::Write(UINT level, UINT slice, const D3D10_BOX& box, const void* data, UINT rowPitch,
                            UINT depthPitch) {
    const SGLFormatInfo& f = *m_pFormat;
    const UINT           w = box.right - box.left, h = box.bottom - box.top, d = box.back - box.front;
    // For compressed formats the rows are rows of blocks, so there are fewer of them than texel
    // rows.
    const UINT           tight = FormatRowPitch(f, w), rows = FormatRowCount(f, h);
    if (rowPitch == 0) rowPitch = tight;
    if (depthPitch == 0) depthPitch = rowPitch * rows;
    // Rows laid out as the caller has them are packed tightly first: GL's
    // unpack row length counts texels, not bytes, and blocks not at all.
    std::vector<uint8_t> packed;
    const uint8_t*       source = static_cast<const uint8_t*>(data);
    // The depth pitch counts only when there is more than one depth slice. A box 3 texels wide at
    // 4 bytes each has tight rows of 12 bytes; with a row pitch of 16 it is repacked, dropping 4
    // bytes from each row.
    if (rowPitch != tight || (d > 1 && depthPitch != tight * rows)) {
        packed.resize(static_cast<size_t>(tight) * rows * d);
        for (UINT z = 0; z < d; ++z)
            for (UINT y = 0; y < rows; ++y)
                std::memcpy(&packed[(static_cast<size_t>(z) * rows + y) * tight],
                            source + static_cast<size_t>(z) * depthPitch + static_cast<size_t>(y) * rowPitch, tight);
        source = packed.data();
    }
    CGLStateCache& state = GLStateCacheOf(m_pStorageDevice);
    state.BindUploadTexture(m_Target, m_Name);
    state.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // GL's default alignment of 4 would expect padding after a tight row of, say, 3 bytes, and
    // skew all the rows after it.
    state.SetPixelStore(GL_UNPACK_ALIGNMENT, 1);
    state.SetPixelStore(GL_UNPACK_ROW_LENGTH, 0);
    const GLsizei bytes = static_cast<GLsizei>(static_cast<size_t>(tight) * rows * d);
    const GLint   x = box.left, y = box.top, z = box.front;
    const bool    compressed = (f.flags & kFormatCompressed) != 0;
    switch (m_Target) {
    case GL_TEXTURE_1D: glTexSubImage1D(m_Target, level, x, w, f.pixelFormat, f.pixelType, source); break;
    case GL_TEXTURE_1D_ARRAY:
        // In a 1D array the layer takes the place of y, with a height of 1.
        glTexSubImage2D(m_Target, level, x, slice, w, 1, f.pixelFormat, f.pixelType, source);
        break;
    case GL_TEXTURE_2D:
    case GL_TEXTURE_CUBE_MAP: {
        // The face targets are consecutive and in Direct3D's order (+X, -X, +Y, -Y, +Z, -Z), so
        // slice 3 is -Y.
        const GLenum target = m_Target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + slice : m_Target;
        // GL accepts a compressed box only if it covers whole blocks or ends at the level's edge;
        // the whole-level boxes from Allocate and Unmap do.
        if (compressed)
            glCompressedTexSubImage2D(target, level, x, y, w, h, m_StorageFormat, bytes, source);
        else
            glTexSubImage2D(target, level, x, y, w, h, f.pixelFormat, f.pixelType, source);
        break;
    }
    case GL_TEXTURE_2D_ARRAY:
        // The layer goes in as z with a depth of 1, leaving the neighbouring layers untouched.
        if (compressed)
            glCompressedTexSubImage3D(m_Target, level, x, y, slice, w, h, 1, m_StorageFormat, bytes, source);
        else
            glTexSubImage3D(m_Target, level, x, y, slice, w, h, 1, f.pixelFormat, f.pixelType, source);
        break;
    case GL_TEXTURE_3D: glTexSubImage3D(m_Target, level, x, y, z, w, h, d, f.pixelFormat, f.pixelType, source); break;
    default: break;  // multisampled: written only by drawing
    }
}

// Copies a whole level of one slice into the caller's memory, tightly packed. There is no size
// argument: data must have room for row pitch times rows times depth, as MapSubresource allocates.
// The call waits until GL has finished drawing into the texture.
void CTextureStorage::Read(UINT level, UINT slice, void* data) {
    const SGLFormatInfo& f     = *m_pFormat;
    CGLStateCache&       state = GLStateCacheOf(m_pStorageDevice);
    state.BindUploadTexture(m_Target, m_Name);
    // A bound pack buffer would turn the destination pointer into an offset.
    state.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    state.SetPixelStore(GL_PACK_ALIGNMENT, 1);
    state.SetPixelStore(GL_PACK_ROW_LENGTH, 0);
    const bool   compressed = (f.flags & kFormatCompressed) != 0;
    const size_t one =
        static_cast<size_t>(FormatRowPitch(f, Width(level))) * FormatRowCount(f, Height(level)) * Depth(level);
    const bool layered = m_Target == GL_TEXTURE_1D_ARRAY || m_Target == GL_TEXTURE_2D_ARRAY;
    // Cube faces can be read one at a time through their own targets, so they need no cutting.
    GLenum     target  = m_Target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + slice : m_Target;
    // GL reads a level of every layer at once; the slice is cut from it.
    std::vector<uint8_t> all(layered ? one * m_Shape.arraySize : 0);
    void*                out = layered ? all.data() : data;
    if (compressed)
        glGetCompressedTexImage(target, level, out);
    else
        glGetTexImage(target, level, f.pixelFormat, f.pixelType, out);
    // With 1024 bytes per layer, slice 2 starts at byte 2048.
    if (layered) std::memcpy(data, all.data() + one * slice, one);
}

// Hands out a copy in memory, not GL's storage: changes reach the texture only at
// UnmapSubresource. All the checks come before m_Mapped is touched, so a refused call leaves no
// entry behind. The map flags are ignored.
HRESULT CTextureStorage::MapSubresource(UINT subresource, D3D10_MAP type, UINT, void** data, UINT* rowPitch,
                                        UINT* depthPitch) {
    static const char* kCall = "Map";
    UINT               level = 0, slice = 0;
    if (!data) return E_INVALIDARG;
    *data = nullptr;
    if (!Locate(subresource, &level, &slice)) {
        ReportRefusal(kCall, "subresource " + std::to_string(subresource) + " is past the texture's last");
        return E_INVALIDARG;
    }
    const bool  reads  = type == D3D10_MAP_READ || type == D3D10_MAP_READ_WRITE;
    // WRITE_DISCARD counts as writing too, so its copy is uploaded at unmap.
    const bool  writes = type != D3D10_MAP_READ;
    std::string fault;
    if (m_Shape.usage == D3D10_USAGE_DYNAMIC) {
        if (type != D3D10_MAP_WRITE_DISCARD) fault = "a DYNAMIC texture is mapped with WRITE_DISCARD only";
    } else if (m_Shape.usage == D3D10_USAGE_STAGING) {
        // READ, WRITE and READ_WRITE have consecutive values, so the range shuts out WRITE_DISCARD
        // and WRITE_NO_OVERWRITE.
        if (type < D3D10_MAP_READ || type > D3D10_MAP_READ_WRITE)
            fault = "a STAGING texture is mapped with READ, WRITE or READ_WRITE";
        else if ((reads && !(m_Shape.cpuAccess & D3D10_CPU_ACCESS_READ)) ||
                 (writes && !(m_Shape.cpuAccess & D3D10_CPU_ACCESS_WRITE)))
            fault = "the map type needs CPU access the texture was not made with";
    } else {
        fault = "the texture's usage allows no mapping";
    }
    // A second mapping would reuse the entry and overwrite the bytes the first caller still points
    // to.
    if (fault.empty() && m_Mapped.count(subresource)) fault = "the subresource is mapped already";
    if (!fault.empty()) {
        ReportRefusal(kCall, fault);
        return E_INVALIDARG;
    }
    // The entry owns the bytes, and the pointer given out is good until UnmapSubresource erases
    // it.
    SMapping&  mapping = m_Mapped[subresource];
    const UINT row = FormatRowPitch(*m_pFormat, Width(level)), rows = FormatRowCount(*m_pFormat, Height(level));
    // Zero-filled, and that is what a WRITE_DISCARD caller finds. Texels it does not write are
    // uploaded as zeros.
    mapping.bytes.assign(static_cast<size_t>(row) * rows * Depth(level), 0);
    mapping.write = writes;
    // A plain WRITE keeps what it does not overwrite, so it starts from the contents too.
    if (reads || type == D3D10_MAP_WRITE) Read(level, slice, mapping.bytes.data());
    *data       = mapping.bytes.data();
    *rowPitch   = row;
    *depthPitch = row * rows;
    return S_OK;
}

// A subresource that is not mapped is ignored. A mapping made with READ is dropped without an
// upload.
void CTextureStorage::UnmapSubresource(UINT subresource) {
    auto found = m_Mapped.find(subresource);
    if (found == m_Mapped.end()) return;
    UINT level = 0, slice = 0;
    // The result needs no check: only subresources that Locate accepted ever get an entry.
    Locate(subresource, &level, &slice);
    // The whole level goes back, changed or not. The zero pitches mean tight rows, matching the
    // pitches that Map returned.
    if (found->second.write) Write(level, slice, Whole(level), found->second.bytes.data(), 0, 0);
    // Comes last, because Write reads from the entry's bytes.
    m_Mapped.erase(found);
}

namespace {

// Keyed by device as well as name, since two devices may each have a texture with the same number.
// Being local to the function, the map is built at its first use, whatever the order of static
// initialisation.
std::map<std::pair<ID3D10Device*, GLuint>, CTextureStorage*>& TextureNames() {
    static std::map<std::pair<ID3D10Device*, GLuint>, CTextureStorage*> s_Names;
    return s_Names;
}

}  // namespace

// The pointer is borrowed and adds no reference; the entry goes away in the texture's destructor.
// An unknown name gives null.
const CTextureStorage* TextureStorageOfGLName(ID3D10Device* pDevice, GLuint name) {
    auto found = TextureNames().find({pDevice, name});
    return found == TextureNames().end() ? nullptr : found->second;
}

void RegisterTextureName(ID3D10Device* pDevice, GLuint name, CTextureStorage* pTexture) {
    TextureNames()[{pDevice, name}] = pTexture;
}

void ForgetTextureName(ID3D10Device* pDevice, GLuint name) { TextureNames().erase({pDevice, name}); }

// Null for a null pointer and for a resource that is not one of these textures, such as a buffer.
CTextureStorage* TextureStorageOf(ID3D10Resource* pResource) { return dynamic_cast<CTextureStorage*>(pResource); }

namespace {

// Brings a description into the common form that ShapeFault and TargetOf work on. The mip count is
// copied as given, so it may still be 0 here.
STextureShape ShapeOf(const D3D10_TEXTURE2D_DESC& d) {
    STextureShape s;
    s.dimension   = D3D10_RESOURCE_DIMENSION_TEXTURE2D;
    s.width       = d.Width;
    s.height      = d.Height;
    s.mipLevels   = d.MipLevels;
    s.arraySize   = d.ArraySize;
    s.sampleCount = d.SampleDesc.Count;
    s.format      = d.Format;
    s.usage       = d.Usage;
    s.bindFlags   = d.BindFlags;
    s.cpuAccess   = d.CPUAccessFlags;
    s.miscFlags   = d.MiscFlags;
    return s;
}

// Height, depth and sample count keep the defaults of STextureShape, which must not be 0 or
// ShapeFault would refuse every 1D texture.
STextureShape ShapeOf(const D3D10_TEXTURE1D_DESC& d) {
    STextureShape s;
    s.dimension = D3D10_RESOURCE_DIMENSION_TEXTURE1D;
    s.width     = d.Width;
    s.mipLevels = d.MipLevels;
    s.arraySize = d.ArraySize;
    s.format    = d.Format;
    s.usage     = d.Usage;
    s.bindFlags = d.BindFlags;
    s.cpuAccess = d.CPUAccessFlags;
    s.miscFlags = d.MiscFlags;
    return s;
}

// Array size and sample count likewise rest on nonzero defaults.
STextureShape ShapeOf(const D3D10_TEXTURE3D_DESC& d) {
    STextureShape s;
    s.dimension = D3D10_RESOURCE_DIMENSION_TEXTURE3D;
    s.width     = d.Width;
    s.height    = d.Height;
    s.depth     = d.Depth;
    s.mipLevels = d.MipLevels;
    s.format    = d.Format;
    s.usage     = d.Usage;
    s.bindFlags = d.BindFlags;
    s.cpuAccess = d.CPUAccessFlags;
    s.miscFlags = d.MiscFlags;
    return s;
}

// Checks the description, resolves its mip count, makes the texture.
template <class Texture, class Desc>
HRESULT CreateTexture(ID3D10Device* pDevice, const char* call, const Desc* pDesc,
                      const D3D10_SUBRESOURCE_DATA* pInitialData, Texture** ppTexture) {
    // Cleared first, so that every failure leaves the caller with null.
    if (ppTexture) *ppTexture = nullptr;
    if (!pDesc) return E_INVALIDARG;
    STextureShape shape = ShapeOf(*pDesc);
    std::string   fault = ShapeFault(shape, pInitialData != nullptr);
    if (!fault.empty()) {
        ReportRefusal(call, fault);
        return E_INVALIDARG;
    }
    // A null output pointer asks only whether the description is acceptable, and S_FALSE says that
    // it is.
    if (!ppTexture) return S_FALSE;
    Desc desc        = *pDesc;
    // The texture carries the resolved count: a 256 by 256 description asking for 0 levels is
    // stored with 9.
    desc.MipLevels   = shape.mipLevels;
    Texture* texture = new Texture(pDevice, desc, shape);
    texture->Allocate(pInitialData);
    *ppTexture = texture;
    return S_OK;
}

}  // namespace

// Goes round ShapeFault, so the mip count is taken as given and must not be 0, because Locate
// divides by it. No storage is made.
CTexture2D::CTexture2D(ID3D10Device* pDevice, const D3D10_TEXTURE2D_DESC& desc)
    : TTexture(pDevice, desc, ShapeOf(desc)) {}

HRESULT CreateGLTexture2D(ID3D10Device* pDevice, const D3D10_TEXTURE2D_DESC* pDesc,
                          const D3D10_SUBRESOURCE_DATA* pInitialData, CTexture2D** ppTexture) {
    return CreateTexture(pDevice, "CreateTexture2D", pDesc, pInitialData, ppTexture);
}

HRESULT CreateGLTexture1D(ID3D10Device* pDevice, const D3D10_TEXTURE1D_DESC* pDesc,
                          const D3D10_SUBRESOURCE_DATA* pInitialData, ID3D10Texture1D** ppTexture) {
    CTexture1D* texture = nullptr;
    // The output pointer is an interface type while the template fills a concrete one, hence the
    // local. A null ppTexture is passed on as null to keep the check-only call working.
    HRESULT     hr = CreateTexture(pDevice, "CreateTexture1D", pDesc, pInitialData, ppTexture ? &texture : nullptr);
    if (ppTexture) *ppTexture = texture;
    return hr;
}

HRESULT CreateGLTexture3D(ID3D10Device* pDevice, const D3D10_TEXTURE3D_DESC* pDesc,
                          const D3D10_SUBRESOURCE_DATA* pInitialData, ID3D10Texture3D** ppTexture) {
    CTexture3D* texture = nullptr;
    HRESULT     hr = CreateTexture(pDevice, "CreateTexture3D", pDesc, pInitialData, ppTexture ? &texture : nullptr);
    // On failure the local is still null, so the caller gets null along with the error.
    if (ppTexture) *ppTexture = texture;
    return hr;
}
