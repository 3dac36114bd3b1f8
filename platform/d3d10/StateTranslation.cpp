// State descriptions to GL. Each record covers every GL state its object
// covers, so what one object left behind never leaks into the next.
#include "platform/d3d10/GLStateTranslation.h"

namespace {

// The table follows the Direct3D enum, which starts at 1: LESS_EQUAL is 4, so index 3 gives
// GL_LEQUAL. Values out of range, 0 included, compare as ALWAYS.
GLenum Comparison(D3D10_COMPARISON_FUNC f) {
    static const GLenum kFuncs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f >= D3D10_COMPARISON_NEVER && f <= D3D10_COMPARISON_ALWAYS ? kFuncs[f - D3D10_COMPARISON_NEVER] : GL_ALWAYS;
}

// Indexed like Comparison, from 1: INCR_SAT is 4 and gives GL_INCR, INCR is 7 and gives
// GL_INCR_WRAP. Anything out of range keeps the stencil value.
GLenum StencilOp(D3D10_STENCIL_OP op) {
    // INCR_SAT/DECR_SAT clamp (GL_INCR/GL_DECR); INCR/DECR wrap.
    static const GLenum kOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op >= D3D10_STENCIL_OP_KEEP && op <= D3D10_STENCIL_OP_DECR ? kOps[op - D3D10_STENCIL_OP_KEEP] : GL_KEEP;
}

SGLStencilFace StencilFace(const D3D10_DEPTH_STENCILOP_DESC& face) {
    // Filled by position: the function comes first, then the operations for stencil fail, depth
    // fail and pass.
    return {Comparison(face.StencilFunc), StencilOp(face.StencilFailOp), StencilOp(face.StencilDepthFailOp),
            StencilOp(face.StencilPassOp)};
}

// A switch and not a table, because the Direct3D values have a gap between INV_BLEND_FACTOR and
// SRC1_COLOR.
GLenum BlendFactor(D3D10_BLEND b) {
    switch (b) {
    case D3D10_BLEND_ZERO: return GL_ZERO;
    case D3D10_BLEND_ONE: return GL_ONE;
    case D3D10_BLEND_SRC_COLOR: return GL_SRC_COLOR;
    case D3D10_BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3D10_BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
    case D3D10_BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3D10_BLEND_DEST_ALPHA: return GL_DST_ALPHA;
    case D3D10_BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3D10_BLEND_DEST_COLOR: return GL_DST_COLOR;
    case D3D10_BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3D10_BLEND_SRC_ALPHA_SAT: return GL_SRC_ALPHA_SATURATE;
    // Also right in the alpha slots, where GL takes the constant's alpha for GL_CONSTANT_COLOR.
    case D3D10_BLEND_BLEND_FACTOR: return GL_CONSTANT_COLOR;
    case D3D10_BLEND_INV_BLEND_FACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    // The SRC1 factors read the pixel shader's second output, for dual-source blending.
    case D3D10_BLEND_SRC1_COLOR: return GL_SRC1_COLOR;
    case D3D10_BLEND_INV_SRC1_COLOR: return GL_ONE_MINUS_SRC1_COLOR;
    case D3D10_BLEND_SRC1_ALPHA: return GL_SRC1_ALPHA;
    case D3D10_BLEND_INV_SRC1_ALPHA: return GL_ONE_MINUS_SRC1_ALPHA;
    default: return GL_ONE;
    }
}

GLenum BlendOp(D3D10_BLEND_OP op) {
    static const GLenum kOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return op >= D3D10_BLEND_OP_ADD && op <= D3D10_BLEND_OP_MAX ? kOps[op - D3D10_BLEND_OP_ADD] : GL_FUNC_ADD;
}

GLenum Address(D3D10_TEXTURE_ADDRESS_MODE a) {
    switch (a) {
    case D3D10_TEXTURE_ADDRESS_WRAP: return GL_REPEAT;
    case D3D10_TEXTURE_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3D10_TEXTURE_ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // Without GL 4.4 or the extension it falls back to repeated mirroring, which gives the same
    // result for coordinates from -1 to 1 and differs beyond.
    case D3D10_TEXTURE_ADDRESS_MIRROR_ONCE:
        return epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge")
                   ? GL_MIRROR_CLAMP_TO_EDGE
                   : GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
    }
}

// The filter's bits (D3D10_FILTER).
const unsigned kMipLinear = 0x01, kMagLinear = 0x04, kMinLinear = 0x10, kAnisotropic = 0x40, kComparison = 0x80;

}  // namespace

// The factor and the sample mask come from the caller, since the description does not hold them.
// Starting from a zeroed record matters, as the loop only ORs bits in.
SGLBlend GLBlendOf(const D3D10_BLEND_DESC& desc, const FLOAT factor[4], UINT sampleMask) {
    SGLBlend b = {};
    for (int i = 0; i < kGLRenderTargets; ++i) {
        if (desc.BlendEnable[i]) b.enable |= static_cast<uint8_t>(1u << i);
        // Four bits per target: a full mask of 0xF on target 2 lands in bits 8 to 11, as 0xF00.
        // Bits outside the four channels are cut off first, or they would spill into the next
        // target.
        b.writeMask |= static_cast<uint32_t>(desc.RenderTargetWriteMask[i] & D3D10_COLOR_WRITE_ENABLE_ALL) << (4 * i);
    }
    b.src       = BlendFactor(desc.SrcBlend);
    b.dest      = BlendFactor(desc.DestBlend);
    b.srcAlpha  = BlendFactor(desc.SrcBlendAlpha);
    b.destAlpha = BlendFactor(desc.DestBlendAlpha);
    b.op        = BlendOp(desc.BlendOp);
    b.opAlpha   = BlendOp(desc.BlendOpAlpha);
    // A null factor means all ones, as in OMSetBlendState.
    for (int i = 0; i < 4; ++i) b.factor[i] = factor ? factor[i] : 1.0f;
    b.alphaToCoverage = desc.AlphaToCoverageEnable != FALSE;
    b.sampleMask      = sampleMask;
    return b;
}

SGLDepthStencil GLDepthStencilOf(const D3D10_DEPTH_STENCIL_DESC& desc, UINT stencilRef) {
    // With the test off GL writes no depth either, as Direct3D does.
    SGLDepthStencil d = {};
    d.depthTest       = desc.DepthEnable != FALSE;
    d.depthWrite      = desc.DepthWriteMask == D3D10_DEPTH_WRITE_MASK_ALL;
    d.depthFunc       = Comparison(desc.DepthFunc);
    d.stencilTest     = desc.StencilEnable != FALSE;
    // Only the low eight bits count, the depth of a stencil value: 0x1FF becomes 0xFF.
    d.ref             = static_cast<GLint>(stencilRef & 0xff);
    d.readMask        = desc.StencilReadMask;
    d.writeMask       = desc.StencilWriteMask;
    d.front           = StencilFace(desc.FrontFace);
    d.back            = StencilFace(desc.BackFace);
    return d;
}

SGLRasterizer GLRasterizerOf(const D3D10_RASTERIZER_DESC& desc) {
    SGLRasterizer r = {};
    r.fill          = desc.FillMode == D3D10_FILL_WIREFRAME ? GL_LINE : GL_FILL;
    r.cull          = desc.CullMode != D3D10_CULL_NONE;
    // With culling off this still gets a valid face, GL_BACK, though GL does not use it.
    r.cullFace      = desc.CullMode == D3D10_CULL_FRONT ? GL_FRONT : GL_BACK;
    // Lower-left window origin: what Direct3D calls clockwise on screen is GL_CW.
    r.frontFace    = desc.FrontCounterClockwise ? GL_CCW : GL_CW;
    // The clamp alone does not turn the offset on, since with both biases zero there is nothing to
    // limit.
    r.offset       = desc.DepthBias != 0 || desc.SlopeScaledDepthBias != 0.0f;
    // GL's factor scales with the polygon's slope and its units are the constant part, so the two
    // biases map straight across.
    r.offsetFactor = desc.SlopeScaledDepthBias;
    r.offsetUnits  = static_cast<float>(desc.DepthBias);
    r.offsetClamp  = desc.DepthBiasClamp;
    // Inverted: with depth clipping off, Direct3D clamps depth to the viewport's range, which is
    // what GL's depth clamp does.
    r.depthClamp   = !desc.DepthClipEnable;
    r.scissor      = desc.ScissorEnable != FALSE;
    r.lineSmooth   = desc.AntialiasedLineEnable != FALSE;
    return r;
}

// Sets the comparison and anisotropy parameters only when the filter asks for them and otherwise
// relies on GL's defaults, so it expects a newly made sampler.
void SetGLSamplerParameters(GLuint sampler, const D3D10_SAMPLER_DESC& desc) {
    unsigned f           = static_cast<unsigned>(desc.Filter);
    // Each filter bit is tested alone. 0x14 has the min and mag bits but not the mip bit, which
    // gives GL_LINEAR_MIPMAP_NEAREST and GL_LINEAR.
    bool     anisotropic = (f & kAnisotropic) != 0;
    // The anisotropic bit forces all three to linear, whatever the other bits say.
    bool     minLinear   = anisotropic || (f & kMinLinear) != 0;
    bool     magLinear   = anisotropic || (f & kMagLinear) != 0;
    bool     mipLinear   = anisotropic || (f & kMipLinear) != 0;
    GLenum   minFilter   = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                     : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    // Where GL lacks anisotropic filtering, the sampler stays at the trilinear filter set above.
    if (anisotropic && (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))) {
        // Held within 1 to 16: 0 becomes 1, as GL rejects values below 1, and 64 becomes 16.
        UINT level = desc.MaxAnisotropy < 1 ? 1 : (desc.MaxAnisotropy > 16 ? 16 : desc.MaxAnisotropy);
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(level));
    }
    // Makes the texture unit return the result of comparing with the reference value, as a shadow
    // sampler in the shader expects.
    if (f & kComparison) {
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(Comparison(desc.ComparisonFunc)));
    }
    // U, V and W are GL's S, T and R.
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(Address(desc.AddressU)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(Address(desc.AddressV)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(Address(desc.AddressW)));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, desc.MipLODBias);
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, desc.MinLOD);
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, desc.MaxLOD);
    // Has an effect only where an axis uses GL_CLAMP_TO_BORDER, so it can be set for every
    // sampler.
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, desc.BorderColor);
}
