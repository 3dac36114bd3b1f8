// State objects of an effect file with Direct3D 10's defaults. Enumerations
// hold Direct3D 10's numeric values (D3D10_COMPARISON_LESS = 2, ...); the
// effect layer copies them one to one into the device's descriptions.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "base/AsciiText.h"
#include "platform/d3dx10/parser/FxLexer.h"

enum EFxComparison {
    kFxNever = 1,
    kFxLess,
    kFxEqual,
    kFxLessEqual,
    kFxGreater,
    kFxNotEqual,
    kFxGreaterEqual,
    kFxAlways
};
enum EFxStencilOp { kFxKeep = 1, kFxZero, kFxReplace, kFxIncrSat, kFxDecrSat, kFxInvert, kFxIncr, kFxDecr };
enum EFxBlend {
    kFxBlendZero = 1,
    kFxBlendOne,
    kFxBlendSrcColor,
    kFxBlendInvSrcColor,
    kFxBlendSrcAlpha,
    kFxBlendInvSrcAlpha,
    kFxBlendDestAlpha,
    kFxBlendInvDestAlpha,
    kFxBlendDestColor,
    kFxBlendInvDestColor,
    kFxBlendSrcAlphaSat,
    kFxBlendFactor = 14,
    kFxBlendInvFactor,
    kFxBlendSrc1Color,
    kFxBlendInvSrc1Color,
    kFxBlendSrc1Alpha,
    kFxBlendInvSrc1Alpha
};
enum EFxBlendOp { kFxOpAdd = 1, kFxOpSubtract, kFxOpRevSubtract, kFxOpMin, kFxOpMax };
enum EFxFill { kFxWireframe = 2, kFxSolid = 3 };
enum EFxCull { kFxCullNone = 1, kFxCullFront, kFxCullBack };
enum EFxAddress { kFxWrap = 1, kFxMirror, kFxClamp, kFxBorder, kFxMirrorOnce };
// A filter is a set of bits: which of minification, magnification and mip
// selection are linear, anisotropic filtering, and comparison filtering.
enum EFxFilter : int {
    kFxFilterMinMagMipPoint  = 0,
    kFxFilterMipLinear       = 0x01,
    kFxFilterMagLinear       = 0x04,
    kFxFilterMinLinear       = 0x10,
    kFxFilterAnisotropicBit  = 0x40,
    kFxFilterComparisonBit   = 0x80,
    kFxFilterMinMagMipLinear = kFxFilterMinLinear | kFxFilterMagLinear | kFxFilterMipLinear,
    kFxFilterAnisotropic     = kFxFilterAnisotropicBit | kFxFilterMinMagMipLinear,
};

struct SFxStencilFace {
    EFxStencilOp  m_Fail      = kFxKeep;
    EFxStencilOp  m_DepthFail = kFxKeep;
    EFxStencilOp  m_Pass      = kFxKeep;
    EFxComparison m_Func      = kFxAlways;
};

struct SFxDepthStencilDesc {
    bool           m_DepthEnable      = true;
    bool           m_DepthWriteAll    = true;
    EFxComparison  m_DepthFunc        = kFxLess;
    bool           m_StencilEnable    = false;
    uint8_t        m_StencilReadMask  = 0xff;
    uint8_t        m_StencilWriteMask = 0xff;
    SFxStencilFace m_Front;
    SFxStencilFace m_Back;
};

struct SFxBlendDesc {
    bool       m_AlphaToCoverage = false;
    bool       m_BlendEnable[8]  = {};
    EFxBlend   m_SrcBlend        = kFxBlendOne;
    EFxBlend   m_DestBlend       = kFxBlendZero;
    EFxBlendOp m_BlendOp         = kFxOpAdd;
    EFxBlend   m_SrcBlendAlpha   = kFxBlendOne;
    EFxBlend   m_DestBlendAlpha  = kFxBlendZero;
    EFxBlendOp m_BlendOpAlpha    = kFxOpAdd;
    uint8_t    m_WriteMask[8]    = {0xf, 0xf, 0xf, 0xf, 0xf, 0xf, 0xf, 0xf};
};

struct SFxRasterizerDesc {
    EFxFill m_FillMode              = kFxSolid;
    EFxCull m_CullMode              = kFxCullBack;
    bool    m_FrontCounterClockwise = false;
    int     m_DepthBias             = 0;
    float   m_DepthBiasClamp        = 0.0f;
    float   m_SlopeScaledDepthBias  = 0.0f;
    bool    m_DepthClipEnable       = true;
    bool    m_ScissorEnable         = false;
    bool    m_MultisampleEnable     = false;
    bool    m_AntialiasedLineEnable = false;
};

struct SFxSamplerDesc {
    EFxFilter     m_Filter         = kFxFilterMinMagMipLinear;
    EFxAddress    m_AddressU       = kFxClamp;
    EFxAddress    m_AddressV       = kFxClamp;
    EFxAddress    m_AddressW       = kFxClamp;
    float         m_MipLODBias     = 0.0f;
    unsigned      m_MaxAnisotropy  = 16;
    EFxComparison m_ComparisonFunc = kFxNever;
    float         m_BorderColor[4] = {0, 0, 0, 0};
    float         m_MinLOD         = -FLT_MAX;
    float         m_MaxLOD         = FLT_MAX;
};

enum class EFxStateKind { DepthStencil, Blend, Rasterizer, Sampler };

// Sets one field "Name[index] = value" of a state object. value holds the
// tokens between '=' and ';'. Returns false with a message (without file and
// line) for an unknown field, a bad index or a bad value, leaving desc as it was.
bool SetFxStateField(SFxDepthStencilDesc* desc, const std::string& field, int index, const std::vector<SFxToken>& value,
                     std::string* message);
bool SetFxStateField(SFxBlendDesc* desc, const std::string& field, int index, const std::vector<SFxToken>& value,
                     std::string* message);
bool SetFxStateField(SFxRasterizerDesc* desc, const std::string& field, int index, const std::vector<SFxToken>& value,
                     std::string* message);
bool SetFxStateField(SFxSamplerDesc* desc, const std::string& field, int index, const std::vector<SFxToken>& value,
                     std::string* message);

// The same from numbers, an evaluated expression's components: one, or four
// for BorderColor. An integer or enumerated field takes FxStateInteger's
// conversion of a number that is not whole.
bool SetFxStateField(SFxDepthStencilDesc* desc, const std::string& field, int index, const std::vector<double>& value,
                     std::string* message);
bool SetFxStateField(SFxBlendDesc* desc, const std::string& field, int index, const std::vector<double>& value,
                     std::string* message);
bool SetFxStateField(SFxRasterizerDesc* desc, const std::string& field, int index, const std::vector<double>& value,
                     std::string* message);
bool SetFxStateField(SFxSamplerDesc* desc, const std::string& field, int index, const std::vector<double>& value,
                     std::string* message);

// A number given to an integer field (or an argument such as the stencil
// reference) as the platform converts one: truncated toward zero, then taken
// as 32 bits (a negative value two's complement). False for NaN or a value
// past what a 32-bit integer holds, signed or not.
bool FxStateInteger(double value, uint32_t* out);

// Whether Name[index] is a field of kind's state objects, with the number of
// components its value has in *components; false with a message otherwise.
bool CheckFxStateField(EFxStateKind kind, const std::string& field, int index, int* components, std::string* message);

// Reads a number token sequence: [-] Number | TRUE | FALSE. Suffixes f, h, u, l
// are accepted; hexadecimal integers too.
bool ParseFxNumber(const std::vector<SFxToken>& value, double* out);
// Reads float4(a, b, c, d), {a, b, c, d}, (a, b, c, d) or a single number
// (repeated to four).
bool ParseFxFloat4(const std::vector<SFxToken>& value, float out[4]);
