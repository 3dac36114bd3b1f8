// What the device can do with each format, read off the format table.
#include "platform/d3d10/DeviceData.h"

namespace {

// The 1 preset and the fallback keep the result at least 1, so a failed query reads as no
// multisampling; a GL context must be current.
UINT MaxSamples() {
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return samples > 0 ? static_cast<UINT>(samples) : 1;
}

// Formats a swap chain's back buffer may have.
bool Displays(DXGI_FORMAT f) {
    return f == DXGI_FORMAT_R8G8B8A8_UNORM || f == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB || f == DXGI_FORMAT_B8G8R8A8_UNORM ||
           f == DXGI_FORMAT_R16G16B16A16_FLOAT || f == DXGI_FORMAT_R10G10B10A2_UNORM;
}

}  // namespace

// E_FAIL, with no support, for a format the device cannot store at all.
HRESULT CheckGLFormatSupport(DXGI_FORMAT format, UINT* pFormatSupport) {
    if (!pFormatSupport) return E_INVALIDARG;
    *pFormatSupport        = 0;
    const SGLFormatInfo* f = FindGLFormat(format);
    // The output is already zero here, so an unknown or unstorable format reports no support along
    // with E_FAIL.
    if (!f || !GLFormatAvailable(*f)) return E_FAIL;
    const unsigned flags    = f->flags;
    const bool     typeless = flags & kFormatTypeless, depth = flags & kFormatDepth;
    const bool     blocks = flags & kFormatCompressed;
    UINT           s = D3D10_FORMAT_SUPPORT_TEXTURE2D | D3D10_FORMAT_SUPPORT_MIP | D3D10_FORMAT_SUPPORT_TEXTURECUBE;
    if (!blocks) s |= D3D10_FORMAT_SUPPORT_TEXTURE1D;
    // Testing the family as well as the flags also keeps out the typeless parents and colour-read
    // views of the two packed depth-stencil families.
    if (!blocks && !depth && !(flags & kFormatStencilView) && f->family != DXGI_FORMAT_R24G8_TYPELESS &&
        f->family != DXGI_FORMAT_R32G8X24_TYPELESS)
        s |= D3D10_FORMAT_SUPPORT_TEXTURE3D | D3D10_FORMAT_SUPPORT_BUFFER;
    if (!typeless) s |= D3D10_FORMAT_SUPPORT_CPU_LOCKABLE;
    if (typeless || f->family != DXGI_FORMAT_UNKNOWN) s |= D3D10_FORMAT_SUPPORT_CAST_WITHIN_BIT_LAYOUT;
    if (f->components > 0) s |= D3D10_FORMAT_SUPPORT_IA_VERTEX_BUFFER;
    // Neither normalized nor integer leaves the float formats, so R8G8B8A8_UNORM can feed a vertex
    // buffer but not stream output.
    if (f->components > 0 && !f->normalized && !f->integer) s |= D3D10_FORMAT_SUPPORT_SO_BUFFER;
    if (flags & kFormatIndex) s |= D3D10_FORMAT_SUPPORT_IA_INDEX_BUFFER;
    if (!typeless && !depth) s |= D3D10_FORMAT_SUPPORT_SHADER_LOAD;
    if (flags & kFormatFilter) s |= D3D10_FORMAT_SUPPORT_SHADER_SAMPLE;
    // Depth read as colour compares, as shadow maps do.
    if ((flags & kFormatFilter) &&
        (f->family == DXGI_FORMAT_R24G8_TYPELESS || f->family == DXGI_FORMAT_R32G8X24_TYPELESS ||
         format == DXGI_FORMAT_R32_FLOAT || format == DXGI_FORMAT_R16_UNORM))
        s |= D3D10_FORMAT_SUPPORT_SHADER_SAMPLE_COMPARISON;
    if (flags & kFormatRender) s |= D3D10_FORMAT_SUPPORT_RENDER_TARGET;
    if (flags & kFormatBlend) s |= D3D10_FORMAT_SUPPORT_BLENDABLE;
    if ((flags & kFormatRender) && (flags & kFormatFilter)) s |= D3D10_FORMAT_SUPPORT_MIP_AUTOGEN;
    if (depth && !typeless) s |= D3D10_FORMAT_SUPPORT_DEPTH_STENCIL;
    // The flag is tested first, so GL is queried only for formats that could be multisampled.
    if ((flags & kFormatMultisample) && MaxSamples() > 1) {
        s |= D3D10_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET | D3D10_FORMAT_SUPPORT_MULTISAMPLE_LOAD;
        // Integer and depth samples can be rendered and loaded but are not offered for resolving.
        if (!depth && !f->integer) s |= D3D10_FORMAT_SUPPORT_MULTISAMPLE_RESOLVE;
    }
    if (Displays(format)) s |= D3D10_FORMAT_SUPPORT_DISPLAY;
    *pFormatSupport = s;
    return S_OK;
}

// One quality level (0) for every sample count the context renders in the
// format; none for the others.
HRESULT CheckGLMultisampleQualityLevels(DXGI_FORMAT format, UINT sampleCount, UINT* pNumQualityLevels) {
    if (!pNumQualityLevels) return E_INVALIDARG;
    *pNumQualityLevels     = 0;
    const SGLFormatInfo* f = FindGLFormat(format);
    if (!f || !GLFormatAvailable(*f) || sampleCount == 0) return E_INVALIDARG;
    // One sample is answered before the flags are looked at, so even a compressed format reports
    // one level.
    if (sampleCount == 1) {
        *pNumQualityLevels = 1;
        return S_OK;
    }
    // A power of two shares no bit with its predecessor: 4 & 3 is 0, while 6 & 5 is 4. Zero would
    // pass too, but was refused above.
    const bool power = (sampleCount & (sampleCount - 1)) == 0;
    // Either flag is enough, so a typeless format qualifies without the multisample one. With a
    // limit of 8, a count of 16 leaves zero levels.
    if (power && (f->flags & (kFormatMultisample | kFormatTypeless)) && !(f->flags & kFormatCompressed) &&
        sampleCount <= MaxSamples())
        *pNumQualityLevels = 1;
    // An unsupported count still succeeds, so callers must read the level count and not just the
    // result.
    return S_OK;
}
