/*
 * Converts the effect parser's depth-stencil, blend, rasterizer and sampler descriptions into the
 * Direct3D 10 structures. Enumerated fields are cast by number with no table between, so the
 * conversions hold only while both sides number their values alike; the compile-time checks pin
 * chosen values of the enumerations. Each overload of DeviceDesc fills a zeroed structure and
 * returns it, with no call to the device.
 */
#include "platform/d3dx10/EffectStates.h"

// The parser's enumerations are the platform's numbers.
constexpr bool Same(int parser, int platform) { return parser == platform; }
// Same takes ints so that values of two different enumerations can be compared; a mismatch stops
// the build instead of selecting another state at run time.
static_assert(Same(kFxLess, D3D10_COMPARISON_LESS) && Same(kFxAlways, D3D10_COMPARISON_ALWAYS), "comparisons");
static_assert(Same(kFxKeep, D3D10_STENCIL_OP_KEEP) && Same(kFxDecr, D3D10_STENCIL_OP_DECR), "stencil operations");
// Direct3D 10 leaves 12 and 13 unused between SRC_ALPHA_SAT (11) and BLEND_FACTOR (14), so both
// sides of the gap are checked along with the last value.
static_assert(Same(kFxBlendSrcAlphaSat, D3D10_BLEND_SRC_ALPHA_SAT) && Same(kFxBlendFactor, D3D10_BLEND_BLEND_FACTOR) &&
                  Same(kFxBlendInvSrc1Alpha, D3D10_BLEND_INV_SRC1_ALPHA),
              "blends");
static_assert(Same(kFxOpAdd, D3D10_BLEND_OP_ADD) && Same(kFxOpMax, D3D10_BLEND_OP_MAX), "blend operations");
static_assert(Same(kFxWireframe, D3D10_FILL_WIREFRAME) && Same(kFxSolid, D3D10_FILL_SOLID), "fill modes");
static_assert(Same(kFxCullNone, D3D10_CULL_NONE) && Same(kFxCullBack, D3D10_CULL_BACK), "cull modes");
static_assert(Same(kFxWrap, D3D10_TEXTURE_ADDRESS_WRAP) && Same(kFxMirrorOnce, D3D10_TEXTURE_ADDRESS_MIRROR_ONCE),
              "address modes");
// Filter values are built from bit fields rather than counted up, so a new parser filter needs the
// platform's own number, not the next free one.
static_assert(Same(kFxFilterMinMagMipLinear, D3D10_FILTER_MIN_MAG_MIP_LINEAR) &&
                  Same(kFxFilterAnisotropic, D3D10_FILTER_ANISOTROPIC),
              "filters");

namespace {

D3D10_DEPTH_STENCILOP_DESC DeviceFace(const SFxStencilFace& face) {
    // The order is the structure's: fail, depth fail, pass, function. The first three share a
    // type, so swapping them would still compile.
    return {static_cast<D3D10_STENCIL_OP>(face.m_Fail), static_cast<D3D10_STENCIL_OP>(face.m_DepthFail),
            static_cast<D3D10_STENCIL_OP>(face.m_Pass), static_cast<D3D10_COMPARISON_FUNC>(face.m_Func)};
}

}  // namespace

D3D10_DEPTH_STENCIL_DESC DeviceDesc(const SFxDepthStencilDesc& desc) {
    D3D10_DEPTH_STENCIL_DESC d = {};
    d.DepthEnable              = desc.m_DepthEnable;
    // The parser keeps a flag where the device has a two-valued enumeration, so this field is
    // chosen, not cast.
    d.DepthWriteMask           = desc.m_DepthWriteAll ? D3D10_DEPTH_WRITE_MASK_ALL : D3D10_DEPTH_WRITE_MASK_ZERO;
    d.DepthFunc                = static_cast<D3D10_COMPARISON_FUNC>(desc.m_DepthFunc);
    d.StencilEnable            = desc.m_StencilEnable;
    d.StencilReadMask          = desc.m_StencilReadMask;
    d.StencilWriteMask         = desc.m_StencilWriteMask;
    d.FrontFace                = DeviceFace(desc.m_Front);
    d.BackFace                 = DeviceFace(desc.m_Back);
    return d;
}

D3D10_BLEND_DESC DeviceDesc(const SFxBlendDesc& desc) {
    D3D10_BLEND_DESC d      = {};
    d.AlphaToCoverageEnable = desc.m_AlphaToCoverage;
    // Direct3D 10 has an enable and a write mask for each render target, but the one set of
    // factors and operations below is shared by all of them.
    for (int i = 0; i < D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
        d.BlendEnable[i]           = desc.m_BlendEnable[i];
        d.RenderTargetWriteMask[i] = desc.m_WriteMask[i];
    }
    d.SrcBlend       = static_cast<D3D10_BLEND>(desc.m_SrcBlend);
    d.DestBlend      = static_cast<D3D10_BLEND>(desc.m_DestBlend);
    d.BlendOp        = static_cast<D3D10_BLEND_OP>(desc.m_BlendOp);
    d.SrcBlendAlpha  = static_cast<D3D10_BLEND>(desc.m_SrcBlendAlpha);
    d.DestBlendAlpha = static_cast<D3D10_BLEND>(desc.m_DestBlendAlpha);
    d.BlendOpAlpha   = static_cast<D3D10_BLEND_OP>(desc.m_BlendOpAlpha);
    return d;
}

D3D10_RASTERIZER_DESC DeviceDesc(const SFxRasterizerDesc& desc) {
    D3D10_RASTERIZER_DESC d = {};
    d.FillMode              = static_cast<D3D10_FILL_MODE>(desc.m_FillMode);
    d.CullMode              = static_cast<D3D10_CULL_MODE>(desc.m_CullMode);
    d.FrontCounterClockwise = desc.m_FrontCounterClockwise;
    d.DepthBias             = desc.m_DepthBias;
    d.DepthBiasClamp        = desc.m_DepthBiasClamp;
    d.SlopeScaledDepthBias  = desc.m_SlopeScaledDepthBias;
    d.DepthClipEnable       = desc.m_DepthClipEnable;
    d.ScissorEnable         = desc.m_ScissorEnable;
    d.MultisampleEnable     = desc.m_MultisampleEnable;
    d.AntialiasedLineEnable = desc.m_AntialiasedLineEnable;
    return d;
}

D3D10_SAMPLER_DESC DeviceDesc(const SFxSamplerDesc& desc) {
    D3D10_SAMPLER_DESC d = {};
    d.Filter             = static_cast<D3D10_FILTER>(desc.m_Filter);
    d.AddressU           = static_cast<D3D10_TEXTURE_ADDRESS_MODE>(desc.m_AddressU);
    d.AddressV           = static_cast<D3D10_TEXTURE_ADDRESS_MODE>(desc.m_AddressV);
    d.AddressW           = static_cast<D3D10_TEXTURE_ADDRESS_MODE>(desc.m_AddressW);
    d.MipLODBias         = desc.m_MipLODBias;
    d.MaxAnisotropy      = desc.m_MaxAnisotropy;
    d.ComparisonFunc     = static_cast<D3D10_COMPARISON_FUNC>(desc.m_ComparisonFunc);
    // BorderColor is an array inside the structure and cannot be assigned whole, so its components
    // are copied singly.
    for (int i = 0; i < 4; ++i) d.BorderColor[i] = desc.m_BorderColor[i];
    d.MinLOD = desc.m_MinLOD;
    d.MaxLOD = desc.m_MaxLOD;
    return d;
}
