#include "platform/d3dx10/EffectVariable.h"

#include <cmath>
#include <cstring>

namespace {

uint32_t RoundUp16(uint32_t n) { return (n + 15u) & ~15u; }

// Direct3D's packing for a variable no shader reads: HLSL column_major
// matrices keep a column per register, arrays a register per element.
SVariableLayout DeclaredLayout(const SFxVariable& v) {
    SVariableLayout l;
    l.m_Base           = v.m_Base;
    l.m_Elements       = v.m_Elements;
    uint32_t registers = 1;
    if (v.m_Kind == EFxVariableKind::Matrix) {
        l.m_Columns   = v.m_Rows;
        l.m_VecSize   = v.m_Columns;
        l.m_RowMajor  = !v.m_RowMajor;
        registers     = static_cast<uint32_t>(l.m_RowMajor ? v.m_Columns : v.m_Rows);
        uint32_t last = static_cast<uint32_t>(l.m_RowMajor ? v.m_Rows : v.m_Columns);
        l.m_Size      = (registers - 1) * 16 + last * 4;
    } else {
        l.m_VecSize = v.m_Kind == EFxVariableKind::Vector ? v.m_Columns : 1;
        l.m_Size    = static_cast<uint32_t>(l.m_VecSize) * 4;
    }
    if (l.m_Elements > 0) {
        l.m_ArrayStride = RoundUp16(registers * 16);
        l.m_Size += static_cast<uint32_t>(l.m_Elements - 1) * l.m_ArrayStride;
    }
    return l;
}

}  // namespace

CEffectVariable* CEffectVariable::Invalid() {
    static CEffectVariable s_Invalid;
    return &s_Invalid;
}

CEffectType::CEffectType(const SFxVariable& v) : m_Valid(true), m_Name(v.m_Type) {
    m_Desc.TypeName = m_Name.c_str();
    m_Desc.Elements = static_cast<UINT>(v.m_Elements);
    m_Desc.Rows     = static_cast<UINT>(v.m_Rows);
    m_Desc.Columns  = static_cast<UINT>(v.m_Columns);
    m_Desc.Class    = D3D10_SVC_OBJECT;
    switch (v.m_Kind) {
    case EFxVariableKind::Scalar: m_Desc.Class = D3D10_SVC_SCALAR; break;
    case EFxVariableKind::Vector: m_Desc.Class = D3D10_SVC_VECTOR; break;
    case EFxVariableKind::Matrix: m_Desc.Class = v.m_RowMajor ? D3D10_SVC_MATRIX_ROWS : D3D10_SVC_MATRIX_COLUMNS; break;
    default: break;
    }
    static const D3D10_SHADER_VARIABLE_TYPE kBases[] = {D3D10_SVT_FLOAT, D3D10_SVT_INT, D3D10_SVT_UINT, D3D10_SVT_BOOL};
    switch (v.m_Kind) {
    case EFxVariableKind::Texture: m_Desc.Type = D3D10_SVT_TEXTURE; break;
    case EFxVariableKind::Sampler: m_Desc.Type = D3D10_SVT_SAMPLER; break;
    case EFxVariableKind::String: m_Desc.Type = D3D10_SVT_STRING; break;
    case EFxVariableKind::Other: m_Desc.Type = D3D10_SVT_VOID; break;
    default: m_Desc.Type = kBases[static_cast<int>(v.m_Base)]; break;
    }
}

HRESULT CEffectType::GetDesc(D3D10_EFFECT_TYPE_DESC* pDesc) {
    if (!m_Valid || !pDesc) return E_FAIL;
    *pDesc = m_Desc;
    return S_OK;
}

CAnnotations::CAnnotations(const std::vector<SFxVariable>& declarations) {
    for (const SFxVariable& d : declarations) m_List.push_back(std::make_unique<CEffectVariable>(d));
}

CAnnotations::~CAnnotations() = default;

ID3D10EffectVariable* CAnnotations::ByIndex(UINT index) const {
    return index < m_List.size() ? m_List[index]->Interface() : CEffectVariable::Invalid()->Interface();
}

ID3D10EffectVariable* CAnnotations::ByName(LPCSTR name) const {
    for (const auto& a : m_List) {
        if (name && a->Name() == name) return a->Interface();
    }
    return CEffectVariable::Invalid()->Interface();
}

CEffectVariable::CEffectVariable() : m_Annotations(std::make_unique<CAnnotations>()) {}

CEffectVariable::CEffectVariable(const SFxVariable& declaration)
    : m_Valid(true),
      m_Name(declaration.m_Name),
      m_Semantic(declaration.m_Semantic),
      m_Kind(declaration.m_Kind),
      m_Rows(declaration.m_Rows),
      m_HlslColumns(declaration.m_Columns),
      m_Initial(declaration.m_Initial),
      m_Sampler(declaration.m_Sampler),
      m_String(declaration.m_String),
      m_Type(declaration),
      m_Annotations(std::make_unique<CAnnotations>(declaration.m_Annotations)) {
    if (Numeric()) {
        m_Layout = DeclaredLayout(declaration);
        m_Own.assign(m_Layout.m_Size, 0);
        WriteInitialValue();
    }
}

void CEffectVariable::BindToBlock(SBlockStorage* block, const SBlockMember& member) {
    if (!Numeric() || !member.m_Numeric) return;
    m_Block                 = block;
    m_Offset                = member.m_Offset;
    m_Layout.m_Size         = member.m_Size;
    m_Layout.m_Base         = member.m_Base;
    m_Layout.m_VecSize      = member.m_VecSize;
    m_Layout.m_Columns      = member.m_Columns;
    m_Layout.m_Elements     = member.m_Elements;
    m_Layout.m_ArrayStride  = member.m_ArrayStride;
    m_Layout.m_MatrixStride = member.m_MatrixStride;
    m_Layout.m_RowMajor     = member.m_RowMajor;
    if (m_Kind == EFxVariableKind::Matrix) {
        m_Rows        = member.m_Columns;
        m_HlslColumns = member.m_VecSize;
    } else {
        m_Rows        = 1;
        m_HlslColumns = member.m_VecSize;
    }
    if (m_Offset + m_Layout.m_Size > block->m_Bytes.size()) block->m_Bytes.resize(m_Offset + m_Layout.m_Size, 0);
    m_Own.clear();
    WriteInitialValue();
}

uint8_t* CEffectVariable::Bytes() { return m_Block ? m_Block->m_Bytes.data() + m_Offset : m_Own.data(); }

void CEffectVariable::Touch() {
    if (m_Block && m_bChanged) m_Block->m_Dirty = true;
    m_bChanged = false;
}

long CEffectVariable::OffsetOf(int element, int row, int column) const {
    if (element < 0 || element >= (m_Layout.m_Elements > 0 ? m_Layout.m_Elements : 1)) return -1;
    if (row < 0 || row >= m_Rows || column < 0 || column >= m_HlslColumns) return -1;
    long base   = static_cast<long>(element) * static_cast<long>(m_Layout.m_ArrayStride);
    long offset = base + column * 4;
    if (m_Kind == EFxVariableKind::Matrix) {
        // SPIR-V's RowMajor stores each HLSL column contiguously.
        offset = m_Layout.m_RowMajor ? base + column * static_cast<long>(m_Layout.m_MatrixStride) + row * 4
                                     : base + row * static_cast<long>(m_Layout.m_MatrixStride) + column * 4;
    }
    return offset + 4 <= static_cast<long>(m_Layout.m_Size) ? offset : -1;
}

void CEffectVariable::WriteComponent(long offset, double value) {
    if (offset < 0) return;
    uint8_t* target = Bytes() + offset;
    uint8_t  at[4];
    std::memcpy(at, target, 4);
    if (std::isnan(value)) value = 0;
    switch (m_Layout.m_Base) {
    case EFxBaseType::Float: {
        float f = value > 3.4e38 ? 3.4e38f : (value < -3.4e38 ? -3.4e38f : static_cast<float>(value));
        std::memcpy(at, &f, 4);
        break;
    }
    case EFxBaseType::Int: {
        int32_t i =
            value >= 2147483647.0 ? 2147483647 : (value <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(value));
        std::memcpy(at, &i, 4);
        break;
    }
    case EFxBaseType::UInt: {
        uint32_t u = value >= 4294967295.0 ? 4294967295u : (value <= 0 ? 0u : static_cast<uint32_t>(value));
        std::memcpy(at, &u, 4);
        break;
    }
    case EFxBaseType::Bool: {
        uint32_t b = value != 0 ? 1u : 0u;
        std::memcpy(at, &b, 4);
        break;
    }
    }
    if (std::memcmp(target, at, 4) == 0) return;
    std::memcpy(target, at, 4);
    m_bChanged = true;
}

double CEffectVariable::ReadComponent(long offset) {
    if (offset < 0) return 0;
    const uint8_t* at = Bytes() + offset;
    switch (m_Layout.m_Base) {
    case EFxBaseType::Float: {
        float f;
        std::memcpy(&f, at, 4);
        return f;
    }
    case EFxBaseType::Int: {
        int32_t i;
        std::memcpy(&i, at, 4);
        return i;
    }
    default: {
        uint32_t u;
        std::memcpy(&u, at, 4);
        return u;
    }
    }
}

// Initializers list numbers row by row, element by element.
void CEffectVariable::WriteInitialValue() {
    size_t k        = 0;
    int    elements = m_Layout.m_Elements > 0 ? m_Layout.m_Elements : 1;
    for (int e = 0; e < elements && k < m_Initial.size(); ++e) {
        for (int r = 0; r < m_Rows && k < m_Initial.size(); ++r) {
            for (int c = 0; c < m_HlslColumns && k < m_Initial.size(); ++c)
                WriteComponent(OffsetOf(e, r, c), m_Initial[k++]);
        }
    }
}

HRESULT CEffectVariable::GetDesc(D3D10_EFFECT_VARIABLE_DESC* pDesc) {
    if (!m_Valid || !pDesc) return E_FAIL;
    *pDesc              = D3D10_EFFECT_VARIABLE_DESC{};
    pDesc->Name         = m_Name.c_str();
    pDesc->Semantic     = m_Semantic.empty() ? nullptr : m_Semantic.c_str();
    pDesc->Annotations  = m_Annotations->Count();
    pDesc->BufferOffset = m_Offset;
    return S_OK;
}

ID3D10EffectStringVariable* CEffectVariable::AsString() {
    return m_Valid && m_Kind == EFxVariableKind::String ? this : Invalid();
}

HRESULT CEffectVariable::GetString(LPCSTR* ppString) {
    if (!m_Valid || m_Kind != EFxVariableKind::String || !ppString) return E_FAIL;
    *ppString = m_String.c_str();
    return S_OK;
}

HRESULT CEffectVariable::GetInt(int* pValue) {
    if (!m_Valid || m_Kind != EFxVariableKind::Scalar || !pValue) return E_FAIL;
    double value = ReadComponent(OffsetOf(0, 0, 0));
    *pValue = value >= 2147483647.0 ? 2147483647 : value <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(value);
    return S_OK;
}

HRESULT CEffectVariable::GetBool(BOOL* pValue) {
    if (!m_Valid || m_Kind != EFxVariableKind::Scalar || !pValue) return E_FAIL;
    *pValue = ReadComponent(OffsetOf(0, 0, 0)) != 0;
    return S_OK;
}

ID3D10EffectScalarVariable* CEffectVariable::AsScalar() {
    return m_Valid && m_Kind == EFxVariableKind::Scalar ? this : Invalid();
}
ID3D10EffectVectorVariable* CEffectVariable::AsVector() {
    return m_Valid && m_Kind == EFxVariableKind::Vector ? this : Invalid();
}
ID3D10EffectMatrixVariable* CEffectVariable::AsMatrix() {
    return m_Valid && m_Kind == EFxVariableKind::Matrix ? this : Invalid();
}
ID3D10EffectShaderResourceVariable* CEffectVariable::AsShaderResource() {
    return m_Valid && m_Kind == EFxVariableKind::Texture ? this : Invalid();
}

HRESULT CEffectVariable::SetRawValue(const void* pData, UINT ByteOffset, UINT ByteCount) {
    if (!Numeric() || !pData) return E_FAIL;
    if (static_cast<uint64_t>(ByteOffset) + ByteCount > m_Layout.m_Size) return E_INVALIDARG;
    if (std::memcmp(Bytes() + ByteOffset, pData, ByteCount) != 0) {
        std::memcpy(Bytes() + ByteOffset, pData, ByteCount);
        m_bChanged = true;
    }
    Touch();
    return S_OK;
}

HRESULT CEffectVariable::GetRawValue(void* pData, UINT ByteOffset, UINT ByteCount) {
    if (!Numeric() || !pData) return E_FAIL;
    if (static_cast<uint64_t>(ByteOffset) + ByteCount > m_Layout.m_Size) return E_INVALIDARG;
    std::memcpy(pData, Bytes() + ByteOffset, ByteCount);
    return S_OK;
}

HRESULT CEffectVariable::SetFloat(float Value) {
    if (!m_Valid || m_Kind != EFxVariableKind::Scalar) return E_FAIL;
    WriteComponent(OffsetOf(0, 0, 0), Value);
    Touch();
    return S_OK;
}

HRESULT CEffectVariable::GetFloat(float* pValue) {
    if (!m_Valid || m_Kind != EFxVariableKind::Scalar || !pValue) return E_FAIL;
    *pValue = static_cast<float>(ReadComponent(OffsetOf(0, 0, 0)));
    return S_OK;
}

HRESULT CEffectVariable::SetInt(int Value) { return SetFloat(static_cast<float>(Value)); }

HRESULT CEffectVariable::SetBool(BOOL Value) { return SetFloat(Value ? 1.0f : 0.0f); }

HRESULT CEffectVariable::SetFloatVector(const float* pData) {
    if (!m_Valid || m_Kind != EFxVariableKind::Vector || !pData) return E_FAIL;
    for (int c = 0; c < m_HlslColumns; ++c) WriteComponent(OffsetOf(0, 0, c), pData[c]);
    Touch();
    return S_OK;
}

HRESULT CEffectVariable::GetFloatVector(float* pData) {
    if (!m_Valid || m_Kind != EFxVariableKind::Vector || !pData) return E_FAIL;
    for (int c = 0; c < 4; ++c)
        pData[c] = c < m_HlslColumns ? static_cast<float>(ReadComponent(OffsetOf(0, 0, c))) : 0.0f;
    return S_OK;
}

HRESULT CEffectVariable::SetMatrix(const float* pData) {
    if (!m_Valid || m_Kind != EFxVariableKind::Matrix || !pData) return E_FAIL;
    for (int r = 0; r < m_Rows && r < 4; ++r) {
        for (int c = 0; c < m_HlslColumns && c < 4; ++c) WriteComponent(OffsetOf(0, r, c), pData[r * 4 + c]);
    }
    Touch();
    return S_OK;
}

HRESULT CEffectVariable::SetMatrixTranspose(const float* pData) {
    if (!m_Valid || m_Kind != EFxVariableKind::Matrix || !pData) return E_FAIL;
    float m[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m[r * 4 + c] = pData[c * 4 + r];
    }
    return SetMatrix(m);
}

HRESULT CEffectVariable::GetMatrix(float* pData) {
    if (!m_Valid || m_Kind != EFxVariableKind::Matrix || !pData) return E_FAIL;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            bool inside      = r < m_Rows && c < m_HlslColumns;
            pData[r * 4 + c] = inside ? static_cast<float>(ReadComponent(OffsetOf(0, r, c))) : 0.0f;
        }
    }
    return S_OK;
}

HRESULT CEffectVariable::SetResource(ID3D10ShaderResourceView* pResource) {
    if (!m_Valid || m_Kind != EFxVariableKind::Texture) return E_FAIL;
    m_Resource.Reset(pResource);
    return S_OK;
}

HRESULT CEffectVariable::GetResource(ID3D10ShaderResourceView** ppResource) {
    if (!m_Valid || m_Kind != EFxVariableKind::Texture || !ppResource) return E_FAIL;
    m_Resource.CopyTo(ppResource);
    return S_OK;
}
