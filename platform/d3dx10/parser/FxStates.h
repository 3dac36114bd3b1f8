// State objects of an effect file with Direct3D 10's defaults. Enumerations
// hold Direct3D 10's numeric values (D3D10_COMPARISON_LESS = 2, ...); the GL
// back end translates them.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx10/parser/FxLexer.h"

enum EFxComparison { kFxNever = 1, kFxLess, kFxEqual, kFxLessEqual, kFxGreater, kFxNotEqual, kFxGreaterEqual, kFxAlways };
enum EFxStencilOp { kFxKeep = 1, kFxZero, kFxReplace, kFxIncrSat, kFxDecrSat, kFxInvert, kFxIncr, kFxDecr };
enum EFxBlend {
    kFxBlendZero = 1, kFxBlendOne, kFxBlendSrcColor, kFxBlendInvSrcColor, kFxBlendSrcAlpha, kFxBlendInvSrcAlpha,
    kFxBlendDestAlpha, kFxBlendInvDestAlpha, kFxBlendDestColor, kFxBlendInvDestColor, kFxBlendSrcAlphaSat,
    kFxBlendFactor = 14, kFxBlendInvFactor, kFxBlendSrc1Color, kFxBlendInvSrc1Color, kFxBlendSrc1Alpha,
    kFxBlendInvSrc1Alpha
};
enum EFxBlendOp { kFxOpAdd = 1, kFxOpSubtract, kFxOpRevSubtract, kFxOpMin, kFxOpMax };
enum EFxFill { kFxWireframe = 2, kFxSolid = 3 };
enum EFxCull { kFxCullNone = 1, kFxCullFront, kFxCullBack };
enum EFxAddress { kFxWrap = 1, kFxMirror, kFxClamp, kFxBorder, kFxMirrorOnce };
const int kFxFilterMinMagMipLinear = 0x15;
const int kFxFilterAnisotropic = 0x55;

struct CFxStencilFace {
    int m_Fail = kFxKeep;
    int m_DepthFail = kFxKeep;
    int m_Pass = kFxKeep;
    int m_Func = kFxAlways;
};

struct CFxDepthStencilDesc {
    bool m_DepthEnable = true;
    bool m_DepthWriteAll = true;
    int m_DepthFunc = kFxLess;
    bool m_StencilEnable = false;
    uint8_t m_StencilReadMask = 0xff;
    uint8_t m_StencilWriteMask = 0xff;
    CFxStencilFace m_Front;
    CFxStencilFace m_Back;
};

struct CFxBlendDesc {
    bool m_AlphaToCoverage = false;
    bool m_BlendEnable[8] = {};
    int m_SrcBlend = kFxBlendOne;
    int m_DestBlend = kFxBlendZero;
    int m_BlendOp = kFxOpAdd;
    int m_SrcBlendAlpha = kFxBlendOne;
    int m_DestBlendAlpha = kFxBlendZero;
    int m_BlendOpAlpha = kFxOpAdd;
    uint8_t m_WriteMask[8] = {0xf, 0xf, 0xf, 0xf, 0xf, 0xf, 0xf, 0xf};
};

struct CFxRasterizerDesc {
    int m_FillMode = kFxSolid;
    int m_CullMode = kFxCullBack;
    bool m_FrontCounterClockwise = false;
    int m_DepthBias = 0;
    float m_DepthBiasClamp = 0.0f;
    float m_SlopeScaledDepthBias = 0.0f;
    bool m_DepthClipEnable = true;
    bool m_ScissorEnable = false;
    bool m_MultisampleEnable = false;
    bool m_AntialiasedLineEnable = false;
};

struct CFxSamplerDesc {
    int m_Filter = kFxFilterMinMagMipLinear;
    int m_AddressU = kFxClamp;
    int m_AddressV = kFxClamp;
    int m_AddressW = kFxClamp;
    float m_MipLODBias = 0.0f;
    unsigned m_MaxAnisotropy = 16;
    int m_ComparisonFunc = kFxNever;
    float m_BorderColor[4] = {0, 0, 0, 0};
    float m_MinLOD = -FLT_MAX;
    float m_MaxLOD = FLT_MAX;
};

enum class EFxStateKind { DepthStencil, Blend, Rasterizer, Sampler };

// Sets one field "Name[index] = value" of a state object of the given kind.
// value holds the tokens between '=' and ';'. Returns false with a message
// (without file and line) for an unknown field, a bad index or a bad value.
bool SetFxStateField(EFxStateKind kind, void* desc, const std::string& field, int index,
                     const std::vector<CFxToken>& value, std::string* message);

// ASCII names compared without regard to case, as the effect format does.
bool EqualsNoCase(const std::string& a, const char* b);

// Reads a number token sequence: [-] Number | TRUE | FALSE. Suffixes f, h, u, l
// are accepted; hexadecimal integers too.
bool ParseFxNumber(const std::vector<CFxToken>& value, double* out);
// Reads float4(a, b, c, d), {a, b, c, d}, (a, b, c, d) or a single number
// (repeated to four).
bool ParseFxFloat4(const std::vector<CFxToken>& value, float out[4]);
