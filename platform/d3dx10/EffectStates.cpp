/*
 * Converts effect state descriptions into plain GL state records and sampler objects. Small
 * mapping functions turn each enumeration value into its GL constant, with a harmless default for
 * values outside the known range. The three Translate functions only fill records and make no GL
 * state calls themselves, while CreateSamplerObject creates a real GL object and so needs a
 * current context.
 */
#include "platform/d3dx10/EffectStates.h"

#include "platform/d3d10/GLState.h"

namespace {

// The table is indexed by distance from kFxNever, so it must keep the enumeration's order:
// kFxNever + 3 gives GL_LEQUAL. A value outside the range compares as GL_ALWAYS.
GLenum Comparison(EFxComparison f) {
    static const GLenum kFuncs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f >= kFxNever && f <= kFxAlways ? kFuncs[f - kFxNever] : GL_ALWAYS;
}

GLenum StencilOp(EFxStencilOp op) {
    // INCR_SAT/DECR_SAT clamp (GL_INCR/GL_DECR); INCR/DECR wrap.
    static const GLenum kOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    // Indexed by distance from kFxKeep, so the table's order must match the enumeration; anything
    // outside keeps the stencil value.
    return op >= kFxKeep && op <= kFxDecr ? kOps[op - kFxKeep] : GL_KEEP;
}

// Serves colour and alpha factors alike, because GL uses the alpha component of a colour factor
// when it is given for the alpha channel. The two constant factors read the blend factor that
// TranslateBlendState copies into the record.
GLenum BlendFactor(EFxBlend b) {
    switch (b) {
    case kFxBlendZero: return GL_ZERO;
    case kFxBlendOne: return GL_ONE;
    case kFxBlendSrcColor: return GL_SRC_COLOR;
    case kFxBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kFxBlendSrcAlpha: return GL_SRC_ALPHA;
    case kFxBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kFxBlendDestAlpha: return GL_DST_ALPHA;
    case kFxBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kFxBlendDestColor: return GL_DST_COLOR;
    case kFxBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case kFxBlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    case kFxBlendFactor: return GL_CONSTANT_COLOR;
    case kFxBlendInvFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    case kFxBlendSrc1Color: return GL_SRC1_COLOR;
    case kFxBlendInvSrc1Color: return GL_ONE_MINUS_SRC1_COLOR;
    case kFxBlendSrc1Alpha: return GL_SRC1_ALPHA;
    case kFxBlendInvSrc1Alpha: return GL_ONE_MINUS_SRC1_ALPHA;
    default: return GL_ONE;
    }
}

GLenum BlendOp(EFxBlendOp op) {
    static const GLenum kOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    // Also a table by distance, here from kFxOpAdd; an unknown operation adds.
    return op >= kFxOpAdd && op <= kFxOpMax ? kOps[op - kFxOpAdd] : GL_FUNC_ADD;
}

GLenum Address(EFxAddress a) {
    switch (a) {
    case kFxWrap: return GL_REPEAT;
    case kFxMirror: return GL_MIRRORED_REPEAT;
    case kFxBorder: return GL_CLAMP_TO_BORDER;
    case kFxMirrorOnce:
        // Mirroring once needs GL 4.4 or the extension. The fallback gives the same result for
        // coordinates from -1 to 1 and differs beyond that, where it goes on repeating instead of
        // clamping.
        return epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge")
                   ? GL_MIRROR_CLAMP_TO_EDGE
                   : GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
    }
}

}  // namespace

SGLDepthStencil TranslateDepthStencilState(const SFxDepthStencilDesc& desc, unsigned stencilRef) {
    // With the test off GL writes no depth either, as Direct3D does.
    SGLDepthStencil d = {};
    d.depthTest       = desc.m_DepthEnable;
    d.depthWrite      = desc.m_DepthWriteAll;
    d.depthFunc       = Comparison(desc.m_DepthFunc);
    d.stencilTest     = desc.m_StencilEnable;
    // Only the low eight bits of the reference are kept: 0x1ff becomes 0xff.
    d.ref             = static_cast<GLint>(stencilRef & 0xff);
    d.readMask        = desc.m_StencilReadMask;
    d.writeMask       = desc.m_StencilWriteMask;
    // The order inside the braces is comparison, stencil fail, depth fail, pass; the back face
    // below uses the same one.
    d.front = {Comparison(desc.m_Front.m_Func), StencilOp(desc.m_Front.m_Fail), StencilOp(desc.m_Front.m_DepthFail),
               StencilOp(desc.m_Front.m_Pass)};
    d.back  = {Comparison(desc.m_Back.m_Func), StencilOp(desc.m_Back.m_Fail), StencilOp(desc.m_Back.m_DepthFail),
               StencilOp(desc.m_Back.m_Pass)};
    return d;
}

// The device binds one render target: its blend is the state's first.
SGLBlend TranslateBlendState(const SFxBlendDesc& desc, const float blendFactor[4], unsigned sampleMask) {
    SGLBlend b  = {};
    // Only element 0 of the per-target enable and write mask arrays is used; the factors and
    // operations are single values in the description.
    b.enable    = desc.m_BlendEnable[0];
    b.writeMask = desc.m_WriteMask[0];
    b.src       = BlendFactor(desc.m_SrcBlend);
    b.dest      = BlendFactor(desc.m_DestBlend);
    b.srcAlpha  = BlendFactor(desc.m_SrcBlendAlpha);
    b.destAlpha = BlendFactor(desc.m_DestBlendAlpha);
    b.op        = BlendOp(desc.m_BlendOp);
    b.opAlpha   = BlendOp(desc.m_BlendOpAlpha);
    for (int i = 0; i < 4; ++i) b.factor[i] = blendFactor[i];
    b.alphaToCoverage = desc.m_AlphaToCoverage;
    b.sampleMask      = sampleMask;
    return b;
}

SGLRasterizer TranslateRasterizerState(const SFxRasterizerDesc& desc) {
    SGLRasterizer r = {};
    r.fill          = desc.m_FillMode == kFxWireframe ? GL_LINE : GL_FILL;
    r.cull          = desc.m_CullMode != kFxCullNone;
    // With culling off this still holds GL_BACK, which has no effect because r.cull is false.
    r.cullFace      = desc.m_CullMode == kFxCullFront ? GL_FRONT : GL_BACK;
    // Lower-left window origin: what Direct3D calls clockwise on screen is GL_CW.
    r.frontFace    = desc.m_FrontCounterClockwise ? GL_CCW : GL_CW;
    // Either bias turns the offset on; a clamp alone does not. A constant bias of 0 with a slope
    // bias of 1.5 gives factor 1.5 and units 0.
    r.offset       = desc.m_DepthBias != 0 || desc.m_SlopeScaledDepthBias != 0.0f;
    r.offsetFactor = desc.m_SlopeScaledDepthBias;
    r.offsetUnits  = static_cast<float>(desc.m_DepthBias);
    r.offsetClamp  = desc.m_DepthBiasClamp;
    // The sense is inverted: GL clamps depth exactly when clipping against the near and far planes
    // is switched off.
    r.depthClamp   = !desc.m_DepthClipEnable;
    r.scissor      = desc.m_ScissorEnable;
    r.lineSmooth   = desc.m_AntialiasedLineEnable;
    return r;
}

// The caller owns the returned sampler name and has to delete it.
GLuint CreateSamplerObject(const SFxSamplerDesc& desc) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    EFxFilter f           = desc.m_Filter;
    // The anisotropic bit overrides the three separate filter bits and makes all of them linear.
    bool      anisotropic = (f & kFxFilterAnisotropicBit) != 0;
    bool      minLinear   = anisotropic || (f & kFxFilterMinLinear) != 0;
    bool      magLinear   = anisotropic || (f & kFxFilterMagLinear) != 0;
    bool      mipLinear   = anisotropic || (f & kFxFilterMipLinear) != 0;
    // GL packs the filter within a level and the filter between levels into one value: linear
    // minification with point mip selection gives GL_LINEAR_MIPMAP_NEAREST. The result always
    // samples mip levels, so a texture without a full chain must limit its level range to be
    // complete.
    GLenum    minFilter   = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    // Anisotropy is core from GL 4.6 and an extension before it. Without either, the sampler stays
    // trilinear.
    if (anisotropic && (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))) {
        // Limited to 1 through 16: a request of 0 becomes 1 and one of 32 becomes 16.
        float level =
            static_cast<float>(desc.m_MaxAnisotropy < 1 ? 1 : (desc.m_MaxAnisotropy > 16 ? 16 : desc.m_MaxAnisotropy));
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, level);
    }
    // In comparison mode a lookup returns the result of testing the reference against the texel,
    // not the texel itself. Other samplers keep GL's default, which is no comparison.
    if (f & kFxFilterComparisonBit) {
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(Comparison(desc.m_ComparisonFunc)));
    }
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(Address(desc.m_AddressU)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(Address(desc.m_AddressV)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(Address(desc.m_AddressW)));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, desc.m_MipLODBias);
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, desc.m_MinLOD);
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, desc.m_MaxLOD);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, desc.m_BorderColor);
    return sampler;
}
