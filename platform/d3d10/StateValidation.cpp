// The platform's rules for state descriptions and its default descriptions.
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/d3d10/StateObjects.h"

namespace {

// The value is a long long so that enumerators, unsigned fields and UINTs all pass through one
// signature. A CullMode of 7 reads "CullMode is 7: not a D3D10_CULL_MODE".
std::string Fault(const std::string& field, long long value, const char* why) {
    return field + " is " + std::to_string(value) + ": " + why;
}

// Both ends count as inside. This suits only enumerations whose values run without a hole between
// first and last.
bool InRange(int value, int first, int last) { return value >= first && value <= last; }

// The enumeration has no 12 or 13, hence two ranges. It starts at 1, so a zeroed field is refused
// as well.
bool IsBlend(D3D10_BLEND b) { return InRange(b, D3D10_BLEND_ZERO, D3D10_BLEND_SRC_ALPHA_SAT) || InRange(b, 14, 19); }

// The constant blend factor and the saturated source alpha are left out, so BlendFault lets an
// alpha blend use them.
bool ReadsColour(D3D10_BLEND b) {
    return b == D3D10_BLEND_SRC_COLOR || b == D3D10_BLEND_INV_SRC_COLOR || b == D3D10_BLEND_DEST_COLOR ||
           b == D3D10_BLEND_INV_DEST_COLOR || b == D3D10_BLEND_SRC1_COLOR || b == D3D10_BLEND_INV_SRC1_COLOR;
}

// An empty string means no fault here and in the other checks, which is what First relies on.
std::string BlendFault(const char* field, D3D10_BLEND b, bool alpha) {
    if (!IsBlend(b)) return Fault(field, b, "not a D3D10_BLEND");
    // D3D10_BLEND_SRC_COLOR passes as SrcBlend but is refused as SrcBlendAlpha, because only the
    // alpha fields are checked with alpha set.
    if (alpha && ReadsColour(b)) return Fault(field, b, "an alpha blend may not take a colour");
    return std::string();
}

std::string BlendOpFault(const char* field, D3D10_BLEND_OP op) {
    return InRange(op, D3D10_BLEND_OP_ADD, D3D10_BLEND_OP_MAX) ? std::string()
                                                               : Fault(field, op, "not a D3D10_BLEND_OP");
}

std::string ComparisonFault(const std::string& field, D3D10_COMPARISON_FUNC f) {
    return InRange(f, D3D10_COMPARISON_NEVER, D3D10_COMPARISON_ALWAYS) ? std::string()
                                                                       : Fault(field, f, "not a D3D10_COMPARISON_FUNC");
}

std::string StencilFaceFault(const char* face, const D3D10_DEPTH_STENCILOP_DESC& d) {
    const std::string      prefix(face);
    // The two arrays run in parallel: an operation and its name must keep the same index, or an
    // error would name the wrong field.
    const D3D10_STENCIL_OP ops[]   = {d.StencilFailOp, d.StencilDepthFailOp, d.StencilPassOp};
    const char* const      names[] = {".StencilFailOp", ".StencilDepthFailOp", ".StencilPassOp"};
    for (int i = 0; i < 3; ++i) {
        if (!InRange(ops[i], D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_DECR))
            return Fault(prefix + names[i], ops[i], "not a D3D10_STENCIL_OP");
    }
    // Reached only once the three operations are valid, so a bad operation is reported ahead of a
    // bad function.
    return ComparisonFault(prefix + ".StencilFunc", d.StencilFunc);
}

std::string AddressFault(const char* field, D3D10_TEXTURE_ADDRESS_MODE a) {
    return InRange(a, D3D10_TEXTURE_ADDRESS_WRAP, D3D10_TEXTURE_ADDRESS_MIRROR_ONCE)
               ? std::string()
               : Fault(field, a, "not a D3D10_TEXTURE_ADDRESS_MODE");
}

bool IsFilter(D3D10_FILTER f) {
    const unsigned kFilters[] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15, 0x55};
    // Clearing the comparison bit lets one list serve both families: 0x95 becomes 0x15 and 0xD5
    // becomes 0x55, and both are found.
    unsigned       plain      = static_cast<unsigned>(f) & ~0x80u;
    // The text filter's value is far above the listed ones and clearing 0x80 does not change it,
    // so it needs a test of its own.
    if (static_cast<unsigned>(f) == D3D10_FILTER_TEXT_1BIT) return true;
    for (unsigned known : kFilters)
        if (plain == known) return true;
    return false;
}

// Only NaN is refused; an infinity passes this test.
std::string NumberFault(const char* field, float value) {
    return std::isnan(value) ? std::string(field) + " is not a number" : std::string();
}

// The first fault of a list; empty when there is none.
std::string First(std::initializer_list<std::string> faults) {
    // The list's strings are all built before this loop runs, so the order in the list decides
    // which fault is reported, not which checks are made.
    for (const std::string& f : faults)
        if (!f.empty()) return f;
    return std::string();
}

}  // namespace

// Write masks are not checked: bits past the four channels are ignored, as
// the platform's effect compiler writes them.
std::string BlendDescFault(const D3D10_BLEND_DESC& d) {
    // BlendEnable is not consulted: the factors and operations must be valid even when no target
    // blends, and a zeroed description fails at SrcBlend.
    return First({BlendFault("SrcBlend", d.SrcBlend, false), BlendFault("DestBlend", d.DestBlend, false),
                  BlendOpFault("BlendOp", d.BlendOp), BlendFault("SrcBlendAlpha", d.SrcBlendAlpha, true),
                  BlendFault("DestBlendAlpha", d.DestBlendAlpha, true), BlendOpFault("BlendOpAlpha", d.BlendOpAlpha)});
}

std::string DepthStencilDescFault(const D3D10_DEPTH_STENCIL_DESC& d) {
    // Tested by equality and ahead of the list, so a bad write mask is reported before any fault
    // in the functions or faces.
    if (d.DepthWriteMask != D3D10_DEPTH_WRITE_MASK_ZERO && d.DepthWriteMask != D3D10_DEPTH_WRITE_MASK_ALL)
        return Fault("DepthWriteMask", d.DepthWriteMask, "not a D3D10_DEPTH_WRITE_MASK");
    // Both faces are checked whatever StencilEnable says, so a description with stencil off still
    // needs valid operations and functions.
    return First({ComparisonFault("DepthFunc", d.DepthFunc), StencilFaceFault("FrontFace", d.FrontFace),
                  StencilFaceFault("BackFace", d.BackFace)});
}

std::string RasterizerDescFault(const D3D10_RASTERIZER_DESC& d) {
    if (d.FillMode != D3D10_FILL_WIREFRAME && d.FillMode != D3D10_FILL_SOLID)
        return Fault("FillMode", d.FillMode, "not a D3D10_FILL_MODE");
    // The three cull modes are consecutive from 1, so 0 is a fault and not a way to ask for no
    // culling.
    if (!InRange(d.CullMode, D3D10_CULL_NONE, D3D10_CULL_BACK))
        return Fault("CullMode", d.CullMode, "not a D3D10_CULL_MODE");
    // DepthBias is an integer and has no invalid value; only the two floats can hold a NaN.
    return First(
        {NumberFault("DepthBiasClamp", d.DepthBiasClamp), NumberFault("SlopeScaledDepthBias", d.SlopeScaledDepthBias)});
}

std::string SamplerDescFault(const D3D10_SAMPLER_DESC& d) {
    if (!IsFilter(d.Filter)) return Fault("Filter", static_cast<unsigned>(d.Filter), "not a D3D10_FILTER");
    // The NaN tests must come before the bias range below: a NaN compares false with both bounds
    // and would slip through it.
    std::string fault = First({AddressFault("AddressU", d.AddressU), AddressFault("AddressV", d.AddressV),
                               AddressFault("AddressW", d.AddressW), NumberFault("MipLODBias", d.MipLODBias),
                               NumberFault("MinLOD", d.MinLOD), NumberFault("MaxLOD", d.MaxLOD)});
    if (!fault.empty()) return fault;
    // Both bounds are allowed values themselves.
    if (d.MipLODBias < D3D10_MIP_LOD_BIAS_MIN || d.MipLODBias > D3D10_MIP_LOD_BIAS_MAX)
        return "MipLODBias is " + std::to_string(d.MipLODBias) + ": outside -16 .. 15.99";
    // Among the filters IsFilter accepts, only 0x55 and 0xD5 have this bit. With either, a
    // MaxAnisotropy of 0 is a fault; with 0x15 it passes, while 17 is refused for every filter.
    bool anisotropic = (static_cast<unsigned>(d.Filter) & 0x40u) != 0;
    if (d.MaxAnisotropy > D3D10_MAX_MAXANISOTROPY || (anisotropic && d.MaxAnisotropy < 1))
        return Fault("MaxAnisotropy", d.MaxAnisotropy, anisotropic ? "outside 1 .. 16" : "more than 16");
    // ComparisonFunc matters only to a comparison filter. With 0x15 a zero there passes; with 0x95
    // it is refused.
    if ((static_cast<unsigned>(d.Filter) & 0x80u) && static_cast<unsigned>(d.Filter) != D3D10_FILTER_TEXT_1BIT)
        return ComparisonFault("ComparisonFunc", d.ComparisonFunc);
    return std::string();
}

const D3D10_BLEND_DESC& DefaultBlendDesc() {
    // The values are positional and must follow the field order of D3D10_BLEND_DESC. One times
    // source plus zero times destination leaves the source unchanged, and 15 sets all four channel
    // bits for each of the eight targets.
    static const D3D10_BLEND_DESC kDesc = {FALSE,
                                           {FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE},
                                           D3D10_BLEND_ONE,
                                           D3D10_BLEND_ZERO,
                                           D3D10_BLEND_OP_ADD,
                                           D3D10_BLEND_ONE,
                                           D3D10_BLEND_ZERO,
                                           D3D10_BLEND_OP_ADD,
                                           {15, 15, 15, 15, 15, 15, 15, 15}};
    return kDesc;
}

const D3D10_DEPTH_STENCIL_DESC& DefaultDepthStencilDesc() {
    // Keep in every case with an always-passing function means that turning StencilEnable on alone
    // changes nothing. It is defined before kDesc, which copies it into both faces.
    static const D3D10_DEPTH_STENCILOP_DESC kFace = {D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP,
                                                     D3D10_STENCIL_OP_KEEP, D3D10_COMPARISON_ALWAYS};
    static const D3D10_DEPTH_STENCIL_DESC   kDesc = {TRUE,
                                                     D3D10_DEPTH_WRITE_MASK_ALL,
                                                     D3D10_COMPARISON_LESS,
                                                     FALSE,
                                                     D3D10_DEFAULT_STENCIL_READ_MASK,
                                                     D3D10_DEFAULT_STENCIL_WRITE_MASK,
                                                     kFace,
                                                     kFace};
    return kDesc;
}

const D3D10_RASTERIZER_DESC& DefaultRasterizerDesc() {
    // Positional again: the single TRUE is DepthClipEnable, and the three flags after it are
    // scissor, multisample and antialiased lines.
    static const D3D10_RASTERIZER_DESC kDesc = {
        D3D10_FILL_SOLID, D3D10_CULL_BACK, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};
    return kDesc;
}

const D3D10_SAMPLER_DESC& DefaultSamplerDesc() {
    // The LOD limits span the whole float range, so they clamp nothing. The anisotropy of 16 is
    // the highest SamplerDescFault accepts and has no effect under a linear filter.
    static const D3D10_SAMPLER_DESC kDesc = {D3D10_FILTER_MIN_MAG_MIP_LINEAR,
                                             D3D10_TEXTURE_ADDRESS_CLAMP,
                                             D3D10_TEXTURE_ADDRESS_CLAMP,
                                             D3D10_TEXTURE_ADDRESS_CLAMP,
                                             0.0f,
                                             16,
                                             D3D10_COMPARISON_NEVER,
                                             {0.0f, 0.0f, 0.0f, 0.0f},
                                             -FLT_MAX,
                                             FLT_MAX};
    return kDesc;
}
