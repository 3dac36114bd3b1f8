// The pipeline's state descriptions with their enumerations at the
// platform's values, for the immutable state objects the device makes.
// Included by D3D10.h, after D3D10Resources.h (the render-target count).
#pragma once

#include "platform/win/Windows.h"

// Describes the blend, depth-stencil, rasterizer and sampler states as plain structs that a caller
// fills in and passes to the device's Create methods. The enumerations give those structs their
// fields, and their explicit numbers are part of the interface, so they must not be renumbered.
// The blend factor, sample mask and stencil reference are missing from the structs because they
// are passed when a state object is bound.
#define D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT 16
#define D3D10_DEFAULT_STENCIL_READ_MASK       0xff
#define D3D10_DEFAULT_STENCIL_WRITE_MASK      0xff
// All 32 bits set, so no sample is masked out. The device starts with this mask and returns to it
// in ClearState.
#define D3D10_DEFAULT_SAMPLE_MASK             0xffffffffu
#define D3D10_MAX_MAXANISOTROPY               16
// The parentheses keep the minus sign with the number when the macro is used inside a larger
// expression.
#define D3D10_MIP_LOD_BIAS_MIN                (-16.0f)
#define D3D10_MIP_LOD_BIAS_MAX                15.99f
#define D3D10_FLOAT32_MAX                     3.402823466e+38f
// Distinct objects of one kind a device holds at once.
#define D3D10_REQ_BLEND_OBJECT_COUNT_PER_CONTEXT         4096
#define D3D10_REQ_DEPTH_STENCIL_OBJECT_COUNT_PER_CONTEXT 4096
#define D3D10_REQ_RASTERIZER_OBJECT_COUNT_PER_CONTEXT    4096
#define D3D10_REQ_SAMPLER_OBJECT_COUNT_PER_CONTEXT       4096

// Values start at 1, so a zero-filled description names no valid factor and each factor must be
// set. Nothing has the values 12 and 13; a table indexed by these numbers has to allow for the
// gap.
enum D3D10_BLEND {
    D3D10_BLEND_ZERO             = 1,
    D3D10_BLEND_ONE              = 2,
    D3D10_BLEND_SRC_COLOR        = 3,
    D3D10_BLEND_INV_SRC_COLOR    = 4,
    D3D10_BLEND_SRC_ALPHA        = 5,
    D3D10_BLEND_INV_SRC_ALPHA    = 6,
    D3D10_BLEND_DEST_ALPHA       = 7,
    D3D10_BLEND_INV_DEST_ALPHA   = 8,
    D3D10_BLEND_DEST_COLOR       = 9,
    D3D10_BLEND_INV_DEST_COLOR   = 10,
    D3D10_BLEND_SRC_ALPHA_SAT    = 11,
    D3D10_BLEND_BLEND_FACTOR     = 14,
    D3D10_BLEND_INV_BLEND_FACTOR = 15,
    D3D10_BLEND_SRC1_COLOR       = 16,
    D3D10_BLEND_INV_SRC1_COLOR   = 17,
    D3D10_BLEND_SRC1_ALPHA       = 18,
    D3D10_BLEND_INV_SRC1_ALPHA   = 19,
};

enum D3D10_BLEND_OP {
    D3D10_BLEND_OP_ADD          = 1,
    D3D10_BLEND_OP_SUBTRACT     = 2,
    D3D10_BLEND_OP_REV_SUBTRACT = 3,
    D3D10_BLEND_OP_MIN          = 4,
    D3D10_BLEND_OP_MAX          = 5,
};

// Single bits that are combined with OR: red and alpha together are 1 + 8 = 9, and all four are
// 15, which fits the UINT8 masks of D3D10_BLEND_DESC.
enum D3D10_COLOR_WRITE_ENABLE {
    D3D10_COLOR_WRITE_ENABLE_RED   = 1,
    D3D10_COLOR_WRITE_ENABLE_GREEN = 2,
    D3D10_COLOR_WRITE_ENABLE_BLUE  = 4,
    D3D10_COLOR_WRITE_ENABLE_ALPHA = 8,
    D3D10_COLOR_WRITE_ENABLE_ALL   = 15,
};

// Blending is switched and masked per render target, but the factors and operations are shared:
// two targets that both blend do so with the same equation.
struct D3D10_BLEND_DESC {
    BOOL           AlphaToCoverageEnable;
    BOOL           BlendEnable[D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT];
    D3D10_BLEND    SrcBlend;
    D3D10_BLEND    DestBlend;
    D3D10_BLEND_OP BlendOp;
    D3D10_BLEND    SrcBlendAlpha;
    D3D10_BLEND    DestBlendAlpha;
    D3D10_BLEND_OP BlendOpAlpha;
    UINT8          RenderTargetWriteMask[D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT];
};

// Each value less 1 is a set of bits for less (1), equal (2) and greater (4). LESS_EQUAL is 4, and
// 4 - 1 = 3 = 1 + 2; NOT_EQUAL is 6, and 6 - 1 = 5 = 1 + 4.
enum D3D10_COMPARISON_FUNC {
    D3D10_COMPARISON_NEVER         = 1,
    D3D10_COMPARISON_LESS          = 2,
    D3D10_COMPARISON_EQUAL         = 3,
    D3D10_COMPARISON_LESS_EQUAL    = 4,
    D3D10_COMPARISON_GREATER       = 5,
    D3D10_COMPARISON_NOT_EQUAL     = 6,
    D3D10_COMPARISON_GREATER_EQUAL = 7,
    D3D10_COMPARISON_ALWAYS        = 8,
};

enum D3D10_DEPTH_WRITE_MASK {
    D3D10_DEPTH_WRITE_MASK_ZERO = 0,
    D3D10_DEPTH_WRITE_MASK_ALL  = 1,
};

// The SAT forms stop at the ends of the range and the plain ones wrap: in an 8-bit stencil, 255
// stays 255 with INCR_SAT and becomes 0 with INCR.
enum D3D10_STENCIL_OP {
    D3D10_STENCIL_OP_KEEP     = 1,
    D3D10_STENCIL_OP_ZERO     = 2,
    D3D10_STENCIL_OP_REPLACE  = 3,
    D3D10_STENCIL_OP_INCR_SAT = 4,
    D3D10_STENCIL_OP_DECR_SAT = 5,
    D3D10_STENCIL_OP_INVERT   = 6,
    D3D10_STENCIL_OP_INCR     = 7,
    D3D10_STENCIL_OP_DECR     = 8,
};

struct D3D10_DEPTH_STENCILOP_DESC {
    D3D10_STENCIL_OP      StencilFailOp;
    D3D10_STENCIL_OP      StencilDepthFailOp;
    D3D10_STENCIL_OP      StencilPassOp;
    D3D10_COMPARISON_FUNC StencilFunc;
};

struct D3D10_DEPTH_STENCIL_DESC {
    BOOL                       DepthEnable;
    D3D10_DEPTH_WRITE_MASK     DepthWriteMask;
    D3D10_COMPARISON_FUNC      DepthFunc;
    BOOL                       StencilEnable;
    // Both masks serve front and back faces alike. The read mask is applied to the reference and
    // to the stored value before they are compared.
    UINT8                      StencilReadMask;
    UINT8                      StencilWriteMask;
    D3D10_DEPTH_STENCILOP_DESC FrontFace;
    D3D10_DEPTH_STENCILOP_DESC BackFace;
};

enum D3D10_FILL_MODE {
    D3D10_FILL_WIREFRAME = 2,
    D3D10_FILL_SOLID     = 3,
};

enum D3D10_CULL_MODE {
    D3D10_CULL_NONE  = 1,
    D3D10_CULL_FRONT = 2,
    D3D10_CULL_BACK  = 3,
};

// DepthBias is an integer count of depth steps, while SlopeScaledDepthBias multiplies the slope of
// the primitive, so the two are not in the same unit.
struct D3D10_RASTERIZER_DESC {
    D3D10_FILL_MODE FillMode;
    D3D10_CULL_MODE CullMode;
    BOOL            FrontCounterClockwise;
    INT             DepthBias;
    FLOAT           DepthBiasClamp;
    FLOAT           SlopeScaledDepthBias;
    BOOL            DepthClipEnable;
    BOOL            ScissorEnable;
    BOOL            MultisampleEnable;
    BOOL            AntialiasedLineEnable;
};

// Bits 0x01 mip, 0x04 magnification, 0x10 minification linear; 0x40
// anisotropic; 0x80 comparison.
enum D3D10_FILTER {
    // The names follow from the bits: 0x15 is 0x10 + 0x04 + 0x01, linear in all three, and 0x95 is
    // the same with the comparison bit 0x80 added.
    D3D10_FILTER_MIN_MAG_MIP_POINT                          = 0x00,
    D3D10_FILTER_MIN_MAG_POINT_MIP_LINEAR                   = 0x01,
    D3D10_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT             = 0x04,
    D3D10_FILTER_MIN_POINT_MAG_MIP_LINEAR                   = 0x05,
    D3D10_FILTER_MIN_LINEAR_MAG_MIP_POINT                   = 0x10,
    D3D10_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR            = 0x11,
    D3D10_FILTER_MIN_MAG_LINEAR_MIP_POINT                   = 0x14,
    D3D10_FILTER_MIN_MAG_MIP_LINEAR                         = 0x15,
    D3D10_FILTER_ANISOTROPIC                                = 0x55,
    D3D10_FILTER_COMPARISON_MIN_MAG_MIP_POINT               = 0x80,
    D3D10_FILTER_COMPARISON_MIN_MAG_POINT_MIP_LINEAR        = 0x81,
    D3D10_FILTER_COMPARISON_MIN_POINT_MAG_LINEAR_MIP_POINT  = 0x84,
    D3D10_FILTER_COMPARISON_MIN_POINT_MAG_MIP_LINEAR        = 0x85,
    D3D10_FILTER_COMPARISON_MIN_LINEAR_MAG_MIP_POINT        = 0x90,
    D3D10_FILTER_COMPARISON_MIN_LINEAR_MAG_POINT_MIP_LINEAR = 0x91,
    D3D10_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT        = 0x94,
    D3D10_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR              = 0x95,
    D3D10_FILTER_COMPARISON_ANISOTROPIC                     = 0xd5,
    D3D10_FILTER_TEXT_1BIT                                  = 0x80000000,
};

enum D3D10_TEXTURE_ADDRESS_MODE {
    D3D10_TEXTURE_ADDRESS_WRAP        = 1,
    D3D10_TEXTURE_ADDRESS_MIRROR      = 2,
    D3D10_TEXTURE_ADDRESS_CLAMP       = 3,
    D3D10_TEXTURE_ADDRESS_BORDER      = 4,
    D3D10_TEXTURE_ADDRESS_MIRROR_ONCE = 5,
};

// Some fields matter just for certain choices: MaxAnisotropy for the anisotropic filters,
// ComparisonFunc for the filters with bit 0x80, and BorderColor where an address mode is BORDER.
struct D3D10_SAMPLER_DESC {
    D3D10_FILTER               Filter;
    D3D10_TEXTURE_ADDRESS_MODE AddressU;
    D3D10_TEXTURE_ADDRESS_MODE AddressV;
    D3D10_TEXTURE_ADDRESS_MODE AddressW;
    FLOAT                      MipLODBias;
    UINT                       MaxAnisotropy;
    D3D10_COMPARISON_FUNC      ComparisonFunc;
    FLOAT                      BorderColor[4];
    FLOAT                      MinLOD;
    FLOAT                      MaxLOD;
};
