/*
 * Turns the name and value of a state assignment into a field of a depth-stencil, blend,
 * rasterizer or sampler description. Each kind of description has a constant table of its fields,
 * and a table entry carries the function that reads a value into that field. Values given as
 * tokens go through FindField to that reader; values given as numbers are first written back as
 * tokens, so both ways meet in the same checks. Nothing is kept between calls, so fields can be
 * set in any order, a later assignment replacing an earlier one. A refused assignment leaves the
 * description as it was and puts the reason into the message.
 */
#include "platform/d3dx10/parser/FxStates.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

// One word a state value may be, without its prefix, and the number it stands for. ReadEnum casts
// that number straight to the field's enumeration, so for those fields it has to equal the
// enumerator's own value.
struct SFxEnumValue {
    const char* m_Name;
    int         m_Value;
};

struct SFxEnum {
    const char*         m_Prefix;  // the optional "D3D10_..._" spelling
    const SFxEnumValue* m_Values;
    size_t              m_Count;
};

const SFxEnumValue kComparisonValues[] = {{"NEVER", 1},   {"LESS", 2},      {"EQUAL", 3},         {"LESS_EQUAL", 4},
                                          {"GREATER", 5}, {"NOT_EQUAL", 6}, {"GREATER_EQUAL", 7}, {"ALWAYS", 8}};
// ZERO is 2 here, 1 among the blend factors and 0 for the depth write mask, so a word has a
// meaning only together with the table of its field.
const SFxEnumValue kStencilOpValues[]  = {{"KEEP", 1},     {"ZERO", 2},   {"REPLACE", 3}, {"INCR_SAT", 4},
                                          {"DECR_SAT", 5}, {"INVERT", 6}, {"INCR", 7},    {"DECR", 8}};
// The numbers jump from 11 to 14. LookUpEnum checks plain numbers against these rows too, so
// SrcBlend = 12 is refused just as an unknown word is.
const SFxEnumValue kBlendValues[]      = {{"ZERO", 1},
                                          {"ONE", 2},
                                          {"SRC_COLOR", 3},
                                          {"INV_SRC_COLOR", 4},
                                          {"SRC_ALPHA", 5},
                                          {"INV_SRC_ALPHA", 6},
                                          {"DEST_ALPHA", 7},
                                          {"INV_DEST_ALPHA", 8},
                                          {"DEST_COLOR", 9},
                                          {"INV_DEST_COLOR", 10},
                                          {"SRC_ALPHA_SAT", 11},
                                          {"BLEND_FACTOR", 14},
                                          {"INV_BLEND_FACTOR", 15},
                                          {"SRC1_COLOR", 16},
                                          {"INV_SRC1_COLOR", 17},
                                          {"SRC1_ALPHA", 18},
                                          {"INV_SRC1_ALPHA", 19}};
const SFxEnumValue kBlendOpValues[]    = {{"ADD", 1}, {"SUBTRACT", 2}, {"REV_SUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}};
const SFxEnumValue kDepthWriteValues[] = {{"ZERO", 0}, {"ALL", 1}};
const SFxEnumValue kFillValues[]       = {{"WIREFRAME", 2}, {"SOLID", 3}};
const SFxEnumValue kCullValues[]       = {{"NONE", 1}, {"FRONT", 2}, {"BACK", 3}};
const SFxEnumValue kAddressValues[]    = {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRROR_ONCE", 5}};
// The values are built from bits: 0x01 for linear mip, 0x04 for linear mag, 0x10 for linear min,
// and 0x80 for the comparison form. MIN_MAG_MIP_LINEAR is thus 0x10 + 0x04 + 0x01 = 0x15, and its
// comparison form 0x95.
const SFxEnumValue kFilterValues[]     = {{"MIN_MAG_MIP_POINT", 0x00},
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

// The count comes from sizeof, so a row added to a table is found without another edit; values
// must be the array itself, since a pointer would give a wrong count.
#define FX_ENUM(prefix, values) \
    { prefix, values, sizeof(values) / sizeof(values[0]) }
const SFxEnum kComparison = FX_ENUM("D3D10_COMPARISON_", kComparisonValues);
const SFxEnum kStencilOp  = FX_ENUM("D3D10_STENCIL_OP_", kStencilOpValues);
const SFxEnum kBlend      = FX_ENUM("D3D10_BLEND_", kBlendValues);
// This prefix starts with the whole prefix of kBlend. D3D10_BLEND_OP_ADD given to a blend factor
// field is cut to OP_ADD there, which matches no factor, so the two are not confused.
const SFxEnum kBlendOp    = FX_ENUM("D3D10_BLEND_OP_", kBlendOpValues);
const SFxEnum kDepthWrite = FX_ENUM("D3D10_DEPTH_WRITE_MASK_", kDepthWriteValues);
const SFxEnum kFill       = FX_ENUM("D3D10_FILL_", kFillValues);
const SFxEnum kCull       = FX_ENUM("D3D10_CULL_", kCullValues);
const SFxEnum kAddress    = FX_ENUM("D3D10_TEXTURE_ADDRESS_", kAddressValues);
const SFxEnum kFilter     = FX_ENUM("D3D10_FILTER_", kFilterValues);
#undef FX_ENUM

// Finds the number of an enumeration value written as a word, with or without its prefix, or as a
// number. For kBlend, inv_src_alpha, D3D10_BLEND_INV_SRC_ALPHA and 6 all give 6. On failure *out
// is not written.
bool LookUpEnum(const SFxEnum& e, const std::vector<SFxToken>& value, int* out) {
    if (value.size() == 1 && value[0].m_Kind == EFxToken::Identifier) {
        std::string name   = value[0].m_Text;
        size_t      prefix = std::strlen(e.m_Prefix);
        // The name must be longer than the prefix, so a bare prefix is not cut down to an empty
        // name.
        if (name.size() > prefix && EqualsAsciiNoCase(name.substr(0, prefix), e.m_Prefix)) name = name.substr(prefix);
        for (size_t i = 0; i < e.m_Count; ++i) {
            if (EqualsAsciiNoCase(name, e.m_Values[i].m_Name)) {
                *out = e.m_Values[i].m_Value;
                return true;
            }
        }
        // A single word that is not in the table ends the search here. It must not go on to
        // ParseFxNumber, which reads TRUE as 1 and would make CullMode = TRUE mean NONE.
        return false;
    }
    double number = 0;
    if (!ParseFxNumber(value, &number)) return false;
    for (size_t i = 0; i < e.m_Count; ++i) {
        // The comparison is made in double, so a fraction such as 2.5 or a huge number matches no
        // row and needs no range check before a conversion.
        if (number == e.m_Values[i].m_Value) {
            *out = e.m_Values[i].m_Value;
            return true;
        }
    }
    return false;
}

// Out-of-range doubles must not be converted to float as they are.
float ToFloat(double v) {
    // 1e300 becomes FLT_MAX. A NaN fails both comparisons and is passed on as a NaN.
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

// Value readers, one per field type: each reads value into *out and returns
// true, or returns false and leaves *out as it was.
bool ReadValue(const std::vector<SFxToken>& value, bool* out) {
    // Any number but zero counts as true, 0.5 and -1 included; the words TRUE and FALSE arrive
    // from ParseFxNumber as 1 and 0.
    double number = 0;
    if (!ParseFxNumber(value, &number)) return false;
    *out = number != 0;
    return true;
}

// An integer state value as the platform's compiler takes it: any whole
// number a 32-bit field holds, signed or not, to be narrowed to the field's
// width (StencilReadMask = 0xFFFFFFFF is 0xFF; -1 is all bits set).
bool ReadInteger(const std::vector<SFxToken>& value, uint32_t* out) {
    double number = 0;
    // The range is tested before the casts because converting a double that does not fit the
    // integer type is undefined. The round trip through int64_t then finds fractions: 2.5 comes
    // back as 2 and is refused.
    if (!ParseFxNumber(value, &number) || number < -2147483648.0 || number > 4294967295.0 ||
        number != static_cast<double>(static_cast<int64_t>(number))) {
        return false;
    }
    *out = static_cast<uint32_t>(static_cast<int64_t>(number));
    return true;
}

// Keeps the low eight bits and does not refuse larger numbers: 0x1FF is stored as 0xFF, and 256 as
// 0.
bool ReadValue(const std::vector<SFxToken>& value, uint8_t* out) {
    uint32_t v = 0;
    if (!ReadInteger(value, &v)) return false;
    *out = static_cast<uint8_t>(v & 0xffu);
    return true;
}

// The upper half of the unsigned range wraps to negative numbers, so 0xFFFFFFFF and -1 store the
// same value.
bool ReadValue(const std::vector<SFxToken>& value, int* out) {
    uint32_t v = 0;
    if (!ReadInteger(value, &v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool ReadValue(const std::vector<SFxToken>& value, unsigned* out) {
    uint32_t v = 0;
    if (!ReadInteger(value, &v)) return false;
    *out = v;
    return true;
}

bool ReadValue(const std::vector<SFxToken>& value, float* out) {
    double number = 0;
    if (!ParseFxNumber(value, &number)) return false;
    *out = ToFloat(number);
    return true;
}

// Takes a pointer to the whole array, which is what &d->member yields for a float[4] member; this
// keeps it apart from the overload for a single float.
bool ReadValue(const std::vector<SFxToken>& value, float (*out)[4]) { return ParseFxFloat4(value, *out); }

// The lookup goes into a local int first, so *out changes only when the value was found.
template <class E>
bool ReadEnum(const SFxEnum& e, const std::vector<SFxToken>& value, E* out) {
    int v = 0;
    if (!LookUpEnum(e, value, &v)) return false;
    *out = static_cast<E>(v);
    return true;
}

// These overloads tie each enumeration type to its table. They have to stand before the field
// tables, whose lambdas choose a ReadValue by the type of the member.
bool ReadValue(const std::vector<SFxToken>& value, EFxComparison* out) { return ReadEnum(kComparison, value, out); }
bool ReadValue(const std::vector<SFxToken>& value, EFxStencilOp* out) { return ReadEnum(kStencilOp, value, out); }
bool ReadValue(const std::vector<SFxToken>& value, EFxBlend* out) { return ReadEnum(kBlend, value, out); }
bool ReadValue(const std::vector<SFxToken>& value, EFxBlendOp* out) { return ReadEnum(kBlendOp, value, out); }
bool ReadValue(const std::vector<SFxToken>& value, EFxFill* out) { return ReadEnum(kFill, value, out); }
bool ReadValue(const std::vector<SFxToken>& value, EFxCull* out) { return ReadEnum(kCull, value, out); }
bool ReadValue(const std::vector<SFxToken>& value, EFxAddress* out) { return ReadEnum(kAddress, value, out); }
bool ReadValue(const std::vector<SFxToken>& value, EFxFilter* out) { return ReadEnum(kFilter, value, out); }

// DepthWriteMask is ZERO or ALL, held as whether depth is written.
bool ReadDepthWriteMask(const std::vector<SFxToken>& value, bool* out) {
    int v = 0;
    if (!LookUpEnum(kDepthWrite, value, &v)) return false;
    *out = v != 0;
    return true;
}

// One field of a state object of type Desc: its name, its number of
// elements (> 1: an indexed field), what reads a value into element index,
// and whether it holds an integer (or an enumeration's value).
template <class Desc>
struct SFxField {
    const char* m_Name;
    // Valid indexes run from 0 to m_Count - 1. FindField checks this before m_Read is called, as
    // the readers use the index without a test of their own.
    int         m_Count;
    bool (*m_Read)(Desc* desc, int index, const std::vector<SFxToken>& value);
    // Tells the SetField that takes numbers to drop fractions first, as the integer and
    // enumeration readers would refuse them.
    bool m_Integer;
};

// bool is left out on purpose: truncating an evaluated 0.5 would turn it into 0 and so from true
// into false.
template <class T>
constexpr bool kIntegerField = std::is_enum<T>::value || (std::is_integral<T>::value && !std::is_same<T, bool>::value);
// The reference has to be removed because decltype of an array element, as FIELD8 passes it, is a
// reference type, and neither is_enum nor is_integral holds for a reference.
#define FIELD_TYPE(Desc, member) std::remove_reference_t<decltype(std::declval<Desc&>().member)>

// Makes a table entry for a single member. The lambda captures nothing, so it converts to the
// plain function pointer m_Read, and the member's type selects both the ReadValue overload and the
// integer flag.
#define FIELD(Desc, name, member)                                                                       \
    {                                                                                                   \
        name, 1, [](Desc* d, int, const std::vector<SFxToken>& v) { return ReadValue(v, &d->member); }, \
            kIntegerField<FIELD_TYPE(Desc, member)>                                                     \
    }
// The same for a member that is an array of eight; the flag is taken from the type of an element,
// not of the array.
#define FIELD8(Desc, name, member)                                                                           \
    {                                                                                                        \
        name, 8, [](Desc* d, int i, const std::vector<SFxToken>& v) { return ReadValue(v, &d->member[i]); }, \
            kIntegerField<FIELD_TYPE(Desc, member[0])>                                                       \
    }

// DepthWriteMask is written out by hand because its member is a bool while its value is ZERO or
// ALL: FIELD would choose the bool reader, which knows neither word. Its flag is true, so an
// evaluated 1.5 is cut to 1 and means ALL.
const SFxField<SFxDepthStencilDesc> kDepthStencilFields[] = {
    FIELD(SFxDepthStencilDesc, "DepthEnable", m_DepthEnable),
    {"DepthWriteMask", 1,
     [](SFxDepthStencilDesc* d, int, const std::vector<SFxToken>& v) {
         return ReadDepthWriteMask(v, &d->m_DepthWriteAll);
     },
     true},
    FIELD(SFxDepthStencilDesc, "DepthFunc", m_DepthFunc),
    FIELD(SFxDepthStencilDesc, "StencilEnable", m_StencilEnable),
    FIELD(SFxDepthStencilDesc, "StencilReadMask", m_StencilReadMask),
    FIELD(SFxDepthStencilDesc, "StencilWriteMask", m_StencilWriteMask),
    FIELD(SFxDepthStencilDesc, "FrontFaceStencilFail", m_Front.m_Fail),
    FIELD(SFxDepthStencilDesc, "FrontFaceStencilDepthFail", m_Front.m_DepthFail),
    FIELD(SFxDepthStencilDesc, "FrontFaceStencilPass", m_Front.m_Pass),
    FIELD(SFxDepthStencilDesc, "FrontFaceStencilFunc", m_Front.m_Func),
    FIELD(SFxDepthStencilDesc, "BackFaceStencilFail", m_Back.m_Fail),
    FIELD(SFxDepthStencilDesc, "BackFaceStencilDepthFail", m_Back.m_DepthFail),
    FIELD(SFxDepthStencilDesc, "BackFaceStencilPass", m_Back.m_Pass),
    FIELD(SFxDepthStencilDesc, "BackFaceStencilFunc", m_Back.m_Func),
};

// Only BlendEnable and RenderTargetWriteMask have an element per render target. BlendEnable[7] is
// accepted, while BlendEnable[8] and SrcBlend[1] are out of range.
const SFxField<SFxBlendDesc> kBlendFields[] = {
    FIELD(SFxBlendDesc, "AlphaToCoverageEnable", m_AlphaToCoverage),
    FIELD8(SFxBlendDesc, "BlendEnable", m_BlendEnable),
    FIELD(SFxBlendDesc, "SrcBlend", m_SrcBlend),
    FIELD(SFxBlendDesc, "DestBlend", m_DestBlend),
    FIELD(SFxBlendDesc, "BlendOp", m_BlendOp),
    FIELD(SFxBlendDesc, "SrcBlendAlpha", m_SrcBlendAlpha),
    FIELD(SFxBlendDesc, "DestBlendAlpha", m_DestBlendAlpha),
    FIELD(SFxBlendDesc, "BlendOpAlpha", m_BlendOpAlpha),
    FIELD8(SFxBlendDesc, "RenderTargetWriteMask", m_WriteMask),
};

const SFxField<SFxRasterizerDesc> kRasterizerFields[] = {
    FIELD(SFxRasterizerDesc, "FillMode", m_FillMode),
    FIELD(SFxRasterizerDesc, "CullMode", m_CullMode),
    FIELD(SFxRasterizerDesc, "FrontCounterClockwise", m_FrontCounterClockwise),
    FIELD(SFxRasterizerDesc, "DepthBias", m_DepthBias),
    FIELD(SFxRasterizerDesc, "DepthBiasClamp", m_DepthBiasClamp),
    FIELD(SFxRasterizerDesc, "SlopeScaledDepthBias", m_SlopeScaledDepthBias),
    FIELD(SFxRasterizerDesc, "DepthClipEnable", m_DepthClipEnable),
    FIELD(SFxRasterizerDesc, "ScissorEnable", m_ScissorEnable),
    FIELD(SFxRasterizerDesc, "MultisampleEnable", m_MultisampleEnable),
    FIELD(SFxRasterizerDesc, "AntialiasedLineEnable", m_AntialiasedLineEnable),
};

// BorderColor is the one field here with four components. CheckFxStateField knows it by this name,
// so another field of several components would need a change there as well.
const SFxField<SFxSamplerDesc> kSamplerFields[] = {
    FIELD(SFxSamplerDesc, "Filter", m_Filter),
    FIELD(SFxSamplerDesc, "AddressU", m_AddressU),
    FIELD(SFxSamplerDesc, "AddressV", m_AddressV),
    FIELD(SFxSamplerDesc, "AddressW", m_AddressW),
    FIELD(SFxSamplerDesc, "MipLODBias", m_MipLODBias),
    FIELD(SFxSamplerDesc, "MaxAnisotropy", m_MaxAnisotropy),
    FIELD(SFxSamplerDesc, "ComparisonFunc", m_ComparisonFunc),
    FIELD(SFxSamplerDesc, "BorderColor", m_BorderColor),
    FIELD(SFxSamplerDesc, "MinLOD", m_MinLOD),
    FIELD(SFxSamplerDesc, "MaxLOD", m_MaxLOD),
};
#undef FIELD
#undef FIELD8
#undef FIELD_TYPE

// The value as shown in error messages: the token texts joined by spaces, so -2 reads as "- 2".
std::string ValueText(const std::vector<SFxToken>& value) {
    std::string s;
    for (const SFxToken& t : value) s += (s.empty() ? "" : " ") + t.m_Text;
    return s;
}

// Finds field (without regard to case) among fields; null with a message
// for an unknown field or an index out of its range.
template <class Desc, size_t N>
const SFxField<Desc>* FindField(const SFxField<Desc> (&fields)[N], const std::string& field, int index,
                                std::string* message) {
    const SFxField<Desc>* f = nullptr;
    for (const SFxField<Desc>& candidate : fields) {
        if (EqualsAsciiNoCase(field, candidate.m_Name)) {
            f = &candidate;
            break;
        }
    }
    if (!f) {
        *message = "unknown state '" + field + "'";
        return nullptr;
    }
    // A field that is not indexed has a count of 1, so for it 0 is the only index that passes.
    if (index < 0 || index >= f->m_Count) {
        *message = "index " + std::to_string(index) + " out of range for state '" + field + "'";
        return nullptr;
    }
    return f;
}

// Finds field among fields and reads value into it.
template <class Desc, size_t N>
bool SetField(const SFxField<Desc> (&fields)[N], Desc* desc, const std::string& field, int index,
              const std::vector<SFxToken>& value, std::string* message) {
    const SFxField<Desc>* f = FindField(fields, field, index, message);
    if (!f) return false;
    // The readers write the field only once the whole value has been accepted, so a failure here
    // leaves desc unchanged.
    if (!f->m_Read(desc, index, value)) {
        *message = "invalid value '" + ValueText(value) + "' for state '" + field + "'";
        return false;
    }
    return true;
}

// Numbers as the tokens that write them: "-" "2", or "(" a "," b ... ")".
std::vector<SFxToken> NumberTokens(const std::vector<double>& value) {
    std::vector<SFxToken> tokens;
    auto                  add = [&tokens](EFxToken kind, const std::string& text) {
        SFxToken t;
        t.m_Kind = kind;
        t.m_Text = text;
        tokens.push_back(t);
    };
    // One number stands bare, as the scalar readers expect it. Any other count is put in
    // parentheses, which ParseFxNumber refuses, so four numbers given to a scalar field fail; an
    // empty list becomes "(" ")" and fails in every reader.
    if (value.size() != 1) add(EFxToken::Punct, "(");
    for (size_t i = 0; i < value.size(); ++i) {
        if (i) add(EFxToken::Punct, ",");
        // The sign becomes a token of its own, as ParseFxNumber expects, and the number is then
        // written from its absolute value. signbit also keeps the sign of -0.0.
        if (std::signbit(value[i])) add(EFxToken::Punct, "-");
        char text[32];
        // 17 significant digits are enough for a double to come back unchanged when ParseFxNumber
        // reads the text.
        std::snprintf(text, sizeof(text), "%.17g", std::fabs(value[i]));
        add(EFxToken::Number, text);
    }
    if (value.size() != 1) add(EFxToken::Punct, ")");
    return tokens;
}

// Finds field among fields and sets it from numbers; an integer field takes
// each number truncated toward zero (FxStateInteger's conversion: the
// integer reader refuses what is then past 32 bits).
template <class Desc, size_t N>
bool SetField(const SFxField<Desc> (&fields)[N], Desc* desc, const std::string& field, int index,
              std::vector<double> value, std::string* message) {
    // This lookup is only for the integer flag; the call at the end finds the field again and does
    // the actual setting.
    const SFxField<Desc>* f = FindField(fields, field, index, message);
    if (!f) return false;
    if (f->m_Integer) {
        // For instance, 2.7 given to StencilReadMask becomes 2, and 5.9 given to SrcBlend becomes
        // 5, which is SRC_ALPHA. The value was passed by copy, so the caller's numbers stay as
        // they are.
        for (double& v : value) v = std::trunc(v);
    }
    return SetField(fields, desc, field, index, NumberTokens(value), message);
}

}  // namespace

// Converts an evaluated number to a 32-bit state value, dropping its fraction; a negative one
// keeps its two's complement bits, so -1.5 gives 0xFFFFFFFF.
bool FxStateInteger(double value, uint32_t* out) {
    // The limits are one past the 32-bit range and exclusive because truncation comes afterwards:
    // 4294967295.5 still fits as 4294967295. The test is negated as a whole so that a NaN, for
    // which every comparison is false, is refused.
    if (!(value > -2147483649.0 && value < 4294967296.0)) return false;
    *out = static_cast<uint32_t>(static_cast<int64_t>(value));
    return true;
}

// Reads any run of signs followed by exactly one number or TRUE / FALSE. Expressions such as 1 + 2
// are not evaluated but refused, and *out is written only on success.
bool ParseFxNumber(const std::vector<SFxToken>& value, double* out) {
    size_t i        = 0;
    bool   negative = false;
    while (i < value.size() && (value[i].Is("-") || value[i].Is("+"))) negative ^= value[i++].Is("-");
    // Exactly one token must remain after the signs. This also refuses an empty value and one made
    // of signs alone, so value[i] below exists.
    if (i + 1 != value.size()) return false;
    const SFxToken& t = value[i];
    if (t.m_Kind == EFxToken::Identifier) {
        if (EqualsAsciiNoCase(t.m_Text, "TRUE"))
            *out = 1;
        else if (EqualsAsciiNoCase(t.m_Text, "FALSE"))
            *out = 0;
        else
            return false;
        if (negative) *out = -*out;
        return true;
    }
    if (t.m_Kind != EFxToken::Number) return false;
    std::string text = t.m_Text;
    // In a hex number F is a digit, so only the u and l suffixes may be removed: 0xFFu becomes
    // 0xFF, while 1.5f becomes 1.5.
    bool        hex  = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    while (!text.empty() && std::strchr(hex ? "uUlL" : "fFhHuUlL", text.back())) text.pop_back();
    if (text.empty()) return false;
    char* end = nullptr;
    // The conversion functions set errno on a range error but do not clear it on success, so a
    // value left by an earlier call would look like a failure.
    errno     = 0;
    double v  = hex ? static_cast<double>(std::strtoull(text.c_str(), &end, 16)) : std::strtod(text.c_str(), &end);
    // *end must be the terminator, so text left after the number refuses it; ERANGE refuses
    // numbers too large for the type, such as 1e999 or a hex number of more than 64 bits.
    if (end == nullptr || *end != '\0' || errno == ERANGE) return false;
    *out = negative ? -v : v;
    return true;
}

// Accepts one number, used for all four components, or four numbers separated by commas. They may
// stand bare, in parentheses or braces, or after float4 or half4 with brackets. out is written
// only after every number has been read.
bool ParseFxFloat4(const std::vector<SFxToken>& value, float out[4]) {
    size_t i = 0;
    if (i < value.size() && (value[i].Is("float4") || value[i].Is("half4"))) ++i;
    std::vector<SFxToken> inner;
    if (i < value.size() && (value[i].Is("(") || value[i].Is("{"))) {
        const char* close = value[i].Is("(") ? ")" : "}";
        if (!value.back().Is(close) || value.size() - i < 2) return false;
        inner.assign(value.begin() + static_cast<long>(i) + 1, value.end() - 1);
    } else if (i == 0) {
        inner = value;
    } else {
        // A type name has to be followed by a bracket: float4 1 is refused.
        return false;
    }
    std::vector<double>   numbers;
    std::vector<SFxToken> one;
    // The loop runs one step past the last token so that the final number, which no comma follows,
    // is read too. An empty place, as in 1,,2 or after a trailing comma, gives ParseFxNumber no
    // tokens and is refused.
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
    // Two or three numbers are refused, not filled up with a default.
    if (numbers.size() != 1 && numbers.size() != 4) return false;
    for (int c = 0; c < 4; ++c) out[c] = ToFloat(numbers[numbers.size() == 1 ? 0 : c]);
    return true;
}

// The overloads for tokens serve values as written in the source; each only picks the table that
// belongs to its description type.
bool SetFxStateField(SFxDepthStencilDesc* desc, const std::string& field, int index, const std::vector<SFxToken>& value,
                     std::string* message) {
    return SetField(kDepthStencilFields, desc, field, index, value, message);
}

bool SetFxStateField(SFxBlendDesc* desc, const std::string& field, int index, const std::vector<SFxToken>& value,
                     std::string* message) {
    return SetField(kBlendFields, desc, field, index, value, message);
}

bool SetFxStateField(SFxRasterizerDesc* desc, const std::string& field, int index, const std::vector<SFxToken>& value,
                     std::string* message) {
    return SetField(kRasterizerFields, desc, field, index, value, message);
}

bool SetFxStateField(SFxSamplerDesc* desc, const std::string& field, int index, const std::vector<SFxToken>& value,
                     std::string* message) {
    return SetField(kSamplerFields, desc, field, index, value, message);
}

// The overloads for numbers serve values that are already computed. The vector's element type
// selects the SetField that truncates for integer fields and then uses the token path.
bool SetFxStateField(SFxDepthStencilDesc* desc, const std::string& field, int index, const std::vector<double>& value,
                     std::string* message) {
    return SetField(kDepthStencilFields, desc, field, index, value, message);
}

bool SetFxStateField(SFxBlendDesc* desc, const std::string& field, int index, const std::vector<double>& value,
                     std::string* message) {
    return SetField(kBlendFields, desc, field, index, value, message);
}

bool SetFxStateField(SFxRasterizerDesc* desc, const std::string& field, int index, const std::vector<double>& value,
                     std::string* message) {
    return SetField(kRasterizerFields, desc, field, index, value, message);
}

bool SetFxStateField(SFxSamplerDesc* desc, const std::string& field, int index, const std::vector<double>& value,
                     std::string* message) {
    return SetField(kSamplerFields, desc, field, index, value, message);
}

// Checks a field's name and index without a value or a description, and reports how many numbers
// the field takes. *components is written even when the field is not found, so it means something
// only if the result is true.
bool CheckFxStateField(EFxStateKind kind, const std::string& field, int index, int* components, std::string* message) {
    bool found = false;
    switch (kind) {
    case EFxStateKind::DepthStencil: found = FindField(kDepthStencilFields, field, index, message) != nullptr; break;
    case EFxStateKind::Blend: found = FindField(kBlendFields, field, index, message) != nullptr; break;
    case EFxStateKind::Rasterizer: found = FindField(kRasterizerFields, field, index, message) != nullptr; break;
    case EFxStateKind::Sampler: found = FindField(kSamplerFields, field, index, message) != nullptr; break;
    }
    *components = EqualsAsciiNoCase(field, "BorderColor") ? 4 : 1;
    return found;
}
