#include "platform/d3dx10/parser/FxStates.h"

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

struct SFxEnumValue {
    const char* m_Name;
    int m_Value;
};

struct SFxEnum {
    const char* m_Prefix;  // the optional "D3D10_..._" spelling
    const SFxEnumValue* m_Values;
    size_t m_Count;
};

const SFxEnumValue kComparisonValues[] = {{"NEVER", 1},   {"LESS", 2},      {"EQUAL", 3},         {"LESS_EQUAL", 4},
                                          {"GREATER", 5}, {"NOT_EQUAL", 6}, {"GREATER_EQUAL", 7}, {"ALWAYS", 8}};
const SFxEnumValue kStencilOpValues[] = {{"KEEP", 1},   {"ZERO", 2}, {"REPLACE", 3}, {"INCR_SAT", 4},
                                         {"DECR_SAT", 5}, {"INVERT", 6}, {"INCR", 7},  {"DECR", 8}};
const SFxEnumValue kBlendValues[] = {
    {"ZERO", 1},           {"ONE", 2},          {"SRC_COLOR", 3},     {"INV_SRC_COLOR", 4},  {"SRC_ALPHA", 5},
    {"INV_SRC_ALPHA", 6},  {"DEST_ALPHA", 7},   {"INV_DEST_ALPHA", 8}, {"DEST_COLOR", 9},    {"INV_DEST_COLOR", 10},
    {"SRC_ALPHA_SAT", 11}, {"BLEND_FACTOR", 14}, {"INV_BLEND_FACTOR", 15}, {"SRC1_COLOR", 16}, {"INV_SRC1_COLOR", 17},
    {"SRC1_ALPHA", 18},    {"INV_SRC1_ALPHA", 19}};
const SFxEnumValue kBlendOpValues[] = {{"ADD", 1}, {"SUBTRACT", 2}, {"REV_SUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}};
const SFxEnumValue kDepthWriteValues[] = {{"ZERO", 0}, {"ALL", 1}};
const SFxEnumValue kFillValues[] = {{"WIREFRAME", 2}, {"SOLID", 3}};
const SFxEnumValue kCullValues[] = {{"NONE", 1}, {"FRONT", 2}, {"BACK", 3}};
const SFxEnumValue kAddressValues[] = {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRROR_ONCE", 5}};
const SFxEnumValue kFilterValues[] = {{"MIN_MAG_MIP_POINT", 0x00},
                                      {"MIN_MAG_POINT_MIP_LINEAR", 0x01},
                                      {"MIN_POINT_MAG_LINEAR_MIP_POINT", 0x04},
                                      {"MIN_POINT_MAG_MIP_LINEAR", 0x05},
                                      {"MIN_LINEAR_MAG_MIP_POINT", 0x10},
                                      {"MIN_LINEAR_MAG_POINT_MIP_LINEAR", 0x11},
                                      {"MIN_MAG_LINEAR_MIP_POINT", 0x14},
                                      {"MIN_MAG_MIP_LINEAR", 0x15},
                                      {"ANISOTROPIC", 0x55},
                                      {"COMPARISON_MIN_MAG_MIP_POINT", 0x80},
                                      {"COMPARISON_MIN_MAG_POINT_MIP_LINEAR", 0x81},
                                      {"COMPARISON_MIN_POINT_MAG_LINEAR_MIP_POINT", 0x84},
                                      {"COMPARISON_MIN_POINT_MAG_MIP_LINEAR", 0x85},
                                      {"COMPARISON_MIN_LINEAR_MAG_MIP_POINT", 0x90},
                                      {"COMPARISON_MIN_LINEAR_MAG_POINT_MIP_LINEAR", 0x91},
                                      {"COMPARISON_MIN_MAG_LINEAR_MIP_POINT", 0x94},
                                      {"COMPARISON_MIN_MAG_MIP_LINEAR", 0x95},
                                      {"COMPARISON_ANISOTROPIC", 0xd5}};

#define FX_ENUM(prefix, values) \
    { prefix, values, sizeof(values) / sizeof(values[0]) }
const SFxEnum kComparison = FX_ENUM("D3D10_COMPARISON_", kComparisonValues);
const SFxEnum kStencilOp = FX_ENUM("D3D10_STENCIL_OP_", kStencilOpValues);
const SFxEnum kBlend = FX_ENUM("D3D10_BLEND_", kBlendValues);
const SFxEnum kBlendOp = FX_ENUM("D3D10_BLEND_OP_", kBlendOpValues);
const SFxEnum kDepthWrite = FX_ENUM("D3D10_DEPTH_WRITE_MASK_", kDepthWriteValues);
const SFxEnum kFill = FX_ENUM("D3D10_FILL_", kFillValues);
const SFxEnum kCull = FX_ENUM("D3D10_CULL_", kCullValues);
const SFxEnum kAddress = FX_ENUM("D3D10_TEXTURE_ADDRESS_", kAddressValues);
const SFxEnum kFilter = FX_ENUM("D3D10_FILTER_", kFilterValues);
#undef FX_ENUM

enum class EFieldType { Bool, Enum, Byte, Int, UInt, Float, Float4 };

struct SFxField {
    EFxStateKind m_Kind;
    const char* m_Name;
    EFieldType m_Type;
    size_t m_Offset;
    int m_Count;  // > 1: an indexed field, elements of m_Stride bytes
    size_t m_Stride;
    const SFxEnum* m_Enum;
};

#define DS(name, type, member, e) \
    { EFxStateKind::DepthStencil, name, EFieldType::type, offsetof(CFxDepthStencilDesc, member), 1, 0, e }
#define BL(name, type, member, e) \
    { EFxStateKind::Blend, name, EFieldType::type, offsetof(CFxBlendDesc, member), 1, 0, e }
#define BLI(name, type, member) \
    { EFxStateKind::Blend, name, EFieldType::type, offsetof(CFxBlendDesc, member), 8, sizeof(CFxBlendDesc::member[0]), nullptr }
#define RS(name, type, member, e) \
    { EFxStateKind::Rasterizer, name, EFieldType::type, offsetof(CFxRasterizerDesc, member), 1, 0, e }
#define SS(name, type, member, e) \
    { EFxStateKind::Sampler, name, EFieldType::type, offsetof(CFxSamplerDesc, member), 1, 0, e }

const SFxField kFields[] = {
    DS("DepthEnable", Bool, m_DepthEnable, nullptr),
    DS("DepthWriteMask", Enum, m_DepthWriteAll, &kDepthWrite),
    DS("DepthFunc", Enum, m_DepthFunc, &kComparison),
    DS("StencilEnable", Bool, m_StencilEnable, nullptr),
    DS("StencilReadMask", Byte, m_StencilReadMask, nullptr),
    DS("StencilWriteMask", Byte, m_StencilWriteMask, nullptr),
    DS("FrontFaceStencilFail", Enum, m_Front.m_Fail, &kStencilOp),
    DS("FrontFaceStencilDepthFail", Enum, m_Front.m_DepthFail, &kStencilOp),
    DS("FrontFaceStencilPass", Enum, m_Front.m_Pass, &kStencilOp),
    DS("FrontFaceStencilFunc", Enum, m_Front.m_Func, &kComparison),
    DS("BackFaceStencilFail", Enum, m_Back.m_Fail, &kStencilOp),
    DS("BackFaceStencilDepthFail", Enum, m_Back.m_DepthFail, &kStencilOp),
    DS("BackFaceStencilPass", Enum, m_Back.m_Pass, &kStencilOp),
    DS("BackFaceStencilFunc", Enum, m_Back.m_Func, &kComparison),
    BL("AlphaToCoverageEnable", Bool, m_AlphaToCoverage, nullptr),
    BLI("BlendEnable", Bool, m_BlendEnable),
    BL("SrcBlend", Enum, m_SrcBlend, &kBlend),
    BL("DestBlend", Enum, m_DestBlend, &kBlend),
    BL("BlendOp", Enum, m_BlendOp, &kBlendOp),
    BL("SrcBlendAlpha", Enum, m_SrcBlendAlpha, &kBlend),
    BL("DestBlendAlpha", Enum, m_DestBlendAlpha, &kBlend),
    BL("BlendOpAlpha", Enum, m_BlendOpAlpha, &kBlendOp),
    BLI("RenderTargetWriteMask", Byte, m_WriteMask),
    RS("FillMode", Enum, m_FillMode, &kFill),
    RS("CullMode", Enum, m_CullMode, &kCull),
    RS("FrontCounterClockwise", Bool, m_FrontCounterClockwise, nullptr),
    RS("DepthBias", Int, m_DepthBias, nullptr),
    RS("DepthBiasClamp", Float, m_DepthBiasClamp, nullptr),
    RS("SlopeScaledDepthBias", Float, m_SlopeScaledDepthBias, nullptr),
    RS("DepthClipEnable", Bool, m_DepthClipEnable, nullptr),
    RS("ScissorEnable", Bool, m_ScissorEnable, nullptr),
    RS("MultisampleEnable", Bool, m_MultisampleEnable, nullptr),
    RS("AntialiasedLineEnable", Bool, m_AntialiasedLineEnable, nullptr),
    SS("Filter", Enum, m_Filter, &kFilter),
    SS("AddressU", Enum, m_AddressU, &kAddress),
    SS("AddressV", Enum, m_AddressV, &kAddress),
    SS("AddressW", Enum, m_AddressW, &kAddress),
    SS("MipLODBias", Float, m_MipLODBias, nullptr),
    SS("MaxAnisotropy", UInt, m_MaxAnisotropy, nullptr),
    SS("ComparisonFunc", Enum, m_ComparisonFunc, &kComparison),
    SS("BorderColor", Float4, m_BorderColor, nullptr),
    SS("MinLOD", Float, m_MinLOD, nullptr),
    SS("MaxLOD", Float, m_MaxLOD, nullptr),
};
#undef DS
#undef BL
#undef BLI
#undef RS
#undef SS

bool LookUpEnum(const SFxEnum& e, const std::vector<CFxToken>& value, int* out) {
    if (value.size() == 1 && value[0].m_Kind == EFxToken::Identifier) {
        std::string name = value[0].m_Text;
        size_t prefix = std::strlen(e.m_Prefix);
        if (name.size() > prefix && EqualsNoCase(name.substr(0, prefix), e.m_Prefix)) name = name.substr(prefix);
        for (size_t i = 0; i < e.m_Count; ++i) {
            if (EqualsNoCase(name, e.m_Values[i].m_Name)) {
                *out = e.m_Values[i].m_Value;
                return true;
            }
        }
        return false;
    }
    double number = 0;
    if (!ParseFxNumber(value, &number)) return false;
    for (size_t i = 0; i < e.m_Count; ++i) {
        if (number == e.m_Values[i].m_Value) {
            *out = e.m_Values[i].m_Value;
            return true;
        }
    }
    return false;
}

// Out-of-range doubles must not be converted to float as they are.
float ToFloat(double v) {
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

std::string ValueText(const std::vector<CFxToken>& value) {
    std::string s;
    for (const CFxToken& t : value) s += (s.empty() ? "" : " ") + t.m_Text;
    return s;
}

}  // namespace

bool EqualsNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

bool ParseFxNumber(const std::vector<CFxToken>& value, double* out) {
    size_t i = 0;
    bool negative = false;
    while (i < value.size() && (value[i].Is("-") || value[i].Is("+"))) negative ^= value[i++].Is("-");
    if (i + 1 != value.size()) return false;
    const CFxToken& t = value[i];
    if (t.m_Kind == EFxToken::Identifier) {
        if (EqualsNoCase(t.m_Text, "TRUE")) *out = 1;
        else if (EqualsNoCase(t.m_Text, "FALSE")) *out = 0;
        else return false;
        if (negative) *out = -*out;
        return true;
    }
    if (t.m_Kind != EFxToken::Number) return false;
    std::string text = t.m_Text;
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    while (!text.empty() && std::strchr(hex ? "uUlL" : "fFhHuUlL", text.back())) text.pop_back();
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = hex ? static_cast<double>(std::strtoull(text.c_str(), &end, 16)) : std::strtod(text.c_str(), &end);
    if (end == nullptr || *end != '\0' || errno == ERANGE) return false;
    *out = negative ? -v : v;
    return true;
}

bool ParseFxFloat4(const std::vector<CFxToken>& value, float out[4]) {
    size_t i = 0;
    if (i < value.size() && (value[i].Is("float4") || value[i].Is("half4"))) ++i;
    std::vector<CFxToken> inner;
    if (i < value.size() && (value[i].Is("(") || value[i].Is("{"))) {
        const char* close = value[i].Is("(") ? ")" : "}";
        if (!value.back().Is(close) || value.size() - i < 2) return false;
        inner.assign(value.begin() + static_cast<long>(i) + 1, value.end() - 1);
    } else if (i == 0) {
        inner = value;
    } else {
        return false;
    }
    std::vector<double> numbers;
    std::vector<CFxToken> one;
    for (size_t k = 0; k <= inner.size(); ++k) {
        if (k == inner.size() || inner[k].Is(",")) {
            double v = 0;
            if (!ParseFxNumber(one, &v)) return false;
            numbers.push_back(v);
            one.clear();
        } else {
            one.push_back(inner[k]);
        }
    }
    if (numbers.size() != 1 && numbers.size() != 4) return false;
    for (int c = 0; c < 4; ++c) out[c] = ToFloat(numbers[numbers.size() == 1 ? 0 : c]);
    return true;
}

bool SetFxStateField(EFxStateKind kind, void* desc, const std::string& field, int index,
                     const std::vector<CFxToken>& value, std::string* message) {
    const SFxField* f = nullptr;
    for (const SFxField& candidate : kFields) {
        if (candidate.m_Kind == kind && EqualsNoCase(field, candidate.m_Name)) {
            f = &candidate;
            break;
        }
    }
    if (!f) {
        *message = "unknown state '" + field + "'";
        return false;
    }
    if (index < 0 || index >= f->m_Count) {
        *message = "index " + std::to_string(index) + " out of range for state '" + field + "'";
        return false;
    }
    char* at = static_cast<char*>(desc) + f->m_Offset + static_cast<size_t>(index) * f->m_Stride;
    auto bad = [&] {
        *message = "invalid value '" + ValueText(value) + "' for state '" + field + "'";
        return false;
    };
    double number = 0;
    switch (f->m_Type) {
    case EFieldType::Enum: {
        int v = 0;
        if (!LookUpEnum(*f->m_Enum, value, &v)) return bad();
        if (f->m_Enum == &kDepthWrite) *reinterpret_cast<bool*>(at) = v != 0;
        else *reinterpret_cast<int*>(at) = v;
        return true;
    }
    case EFieldType::Bool:
        if (!ParseFxNumber(value, &number)) return bad();
        *reinterpret_cast<bool*>(at) = number != 0;
        return true;
    case EFieldType::Byte:
        if (!ParseFxNumber(value, &number) || number < 0 || number > 255 || number != static_cast<int>(number)) return bad();
        *reinterpret_cast<uint8_t*>(at) = static_cast<uint8_t>(number);
        return true;
    case EFieldType::Int:
        if (!ParseFxNumber(value, &number) || number < -2147483648.0 || number > 2147483647.0) return bad();
        *reinterpret_cast<int*>(at) = static_cast<int>(number);
        return true;
    case EFieldType::UInt:
        if (!ParseFxNumber(value, &number) || number < 0 || number > 4294967295.0) return bad();
        *reinterpret_cast<unsigned*>(at) = static_cast<unsigned>(number);
        return true;
    case EFieldType::Float:
        if (!ParseFxNumber(value, &number)) return bad();
        *reinterpret_cast<float*>(at) = ToFloat(number);
        return true;
    case EFieldType::Float4:
        if (!ParseFxFloat4(value, reinterpret_cast<float*>(at))) return bad();
        return true;
    }
    return bad();
}
