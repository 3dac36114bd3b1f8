/*
 * Holds effect variables, their types and annotations, and converts between the caller's floats,
 * ints or raw bytes and the layout of a constant buffer. One class serves scalars, vectors,
 * matrices, strings, textures, structs and whole buffers. A variable of a buffer starts with bytes
 * of its own; BindToBlock then moves it into storage shared with the buffer's other variables.
 * Typed setters go through OffsetOf and WriteComponent, and Touch then marks the block dirty if
 * bytes changed. Failed lookups return a shared invalid variable rather than null.
 */
#include "platform/d3dx10/EffectVariable.h"

#include <cmath>
#include <cstring>

#include "platform/d3dx10/parser/FxBufferLayout.h"

namespace {

// A numeric variable's layout in its constant buffer.
SVariableLayout LayoutOf(const SFxVariable& v, const SCbType& type) {
    SVariableLayout l;
    l.m_Base     = v.m_Base;
    l.m_Elements = v.m_Elements;
    l.m_Size     = static_cast<uint32_t>(CbSize(type));
    // HLSL rows become GLSL columns here, so the majorness is inverted too: a row_major float3x4
    // gets 3 columns of 4 and m_RowMajor false.
    if (v.m_Kind == EFxVariableKind::Matrix) {
        l.m_Columns  = v.m_Rows;
        l.m_VecSize  = v.m_Columns;
        l.m_RowMajor = !v.m_RowMajor;
    } else {
        l.m_VecSize = v.m_Kind == EFxVariableKind::Vector ? v.m_Columns : 1;
    }
    if (l.m_Elements > 0) l.m_ArrayStride = static_cast<uint32_t>(CbStride(type));
    return l;
}

}  // namespace

// Because a failed lookup gives this object instead of null, calls can be chained and the failure
// shows at the last one as E_FAIL.
CEffectVariable* CEffectVariable::Invalid() {
    static CEffectVariable s_Invalid;
    return &s_Invalid;
}

// layout is null for a variable without a buffer type, such as an annotation; the class and type
// are then still set, but the sizes are left alone.
CEffectType::CEffectType(const SFxVariable& v, const SCbType* layout) : m_Valid(true), m_Name(v.m_Type) {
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
    if (layout) {
        if (layout->m_Class == ECbClass::Struct) {
            m_Desc.Class   = D3D10_SVC_STRUCT;
            m_Desc.Members = static_cast<UINT>(layout->m_Members.size());
            m_Desc.Rows = m_Desc.Columns = 1;
        }
        m_Desc.UnpackedSize = static_cast<UINT>(CbSize(*layout));
        m_Desc.Stride       = static_cast<UINT>(CbStride(*layout));
        m_Desc.PackedSize   = m_Desc.UnpackedSize;
        // A float4x3 array of 2 gives 4 * 4 * 3 * 2 = 96 bytes; a struct keeps its unpacked size.
        if (layout->m_Class != ECbClass::Struct) {
            // Tightly packed: every component once, no register padding.
            m_Desc.PackedSize = 4u * m_Desc.Rows * m_Desc.Columns * (m_Desc.Elements ? m_Desc.Elements : 1);
        }
    }
    // Indexed by the value of m_Base, so the entries must stand in the order of EFxBaseType.
    static const D3D10_SHADER_VARIABLE_TYPE kBases[] = {D3D10_SVT_FLOAT, D3D10_SVT_INT, D3D10_SVT_UINT, D3D10_SVT_BOOL};
    switch (v.m_Kind) {
    case EFxVariableKind::Texture: m_Desc.Type = D3D10_SVT_TEXTURE; break;
    case EFxVariableKind::Sampler: m_Desc.Type = D3D10_SVT_SAMPLER; break;
    case EFxVariableKind::String: m_Desc.Type = D3D10_SVT_STRING; break;
    case EFxVariableKind::Other: m_Desc.Type = D3D10_SVT_VOID; break;
    default:
        m_Desc.Type =
            layout && layout->m_Class == ECbClass::Struct ? D3D10_SVT_VOID : kBases[static_cast<int>(v.m_Base)];
        break;
    }
}

CEffectType::CEffectType(uint32_t bufferSize) : m_Valid(true), m_Name("cbuffer") {
    m_Desc.TypeName     = m_Name.c_str();
    m_Desc.Class        = D3D10_SVC_OBJECT;
    m_Desc.Type         = D3D10_SVT_VOID;
    m_Desc.PackedSize   = bufferSize;
    m_Desc.UnpackedSize = bufferSize;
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
    // Names match exactly, case included, and the first match wins; a null name matches none.
    for (const auto& a : m_List) {
        if (name && a->Name() == name) return a->Interface();
    }
    return CEffectVariable::Invalid()->Interface();
}

CEffectVariable::CEffectVariable() : m_Annotations(std::make_unique<CAnnotations>()) {}

// Without type the variable is complete here, with bytes of its own if it is numeric. With type it
// belongs to a buffer, and its own bytes serve only until BindToBlock replaces them.
CEffectVariable::CEffectVariable(const SFxVariable& declaration, const SCbType* type,
                                 const std::vector<SFxStruct>* structs)
    : m_Valid(true),
      m_Name(declaration.m_Name),
      m_Semantic(declaration.m_Semantic),
      m_Kind(declaration.m_Kind),
      m_Rows(declaration.m_Rows),
      m_HlslColumns(declaration.m_Columns),
      m_Initial(declaration.m_Initial),
      m_Sampler(declaration.m_Sampler),
      m_String(declaration.m_String),
      m_Type(declaration, type),
      m_Annotations(std::make_unique<CAnnotations>(declaration.m_Annotations)) {
    SCbType own;
    if (!type) {
        // An annotation, or a numeric value of no buffer: bytes of its own.
        if (!Numeric() || !CbTypeOf(declaration, {}, &own)) return;
        m_Layout = LayoutOf(declaration, own);
        m_Own.assign(m_Layout.m_Size, 0);
        WriteInitialValue();
        return;
    }
    // HLSL puts variables declared outside any cbuffer into $Globals.
    m_Buffer = declaration.m_Buffer.empty() ? "$Globals" : declaration.m_Buffer;
    if (type->m_Class == ECbClass::Struct) {
        m_bStruct       = true;
        m_Layout.m_Size = static_cast<uint32_t>(CbSize(*type));
        static const std::vector<SFxStruct> kNoStructs;
        const std::vector<SFxVariable>*     s       = FxStructMembers(declaration, structs ? *structs : kNoStructs);
        SCbType                             element = *type;
        // Clearing the element count in the copy gives the offsets within one element; for an
        // array of structs the members therefore address the first element.
        element.m_Elements                          = 0;
        std::vector<uint64_t> offsets               = CbMemberOffsets(element);
        for (size_t i = 0; s && i < s->size() && i < type->m_Members.size(); ++i) {
            // The member's declaration is copied to give it the struct variable's buffer. Its
            // constructor handles nested structs the same way.
            SFxVariable member = (*s)[i];
            member.m_Buffer    = declaration.m_Buffer;
            m_Members.push_back(std::make_unique<CEffectVariable>(member, &type->m_Members[i].m_Type, structs));
            m_MemberOffsets.push_back(static_cast<uint32_t>(offsets[i]));
        }
    } else if (Numeric()) {
        m_Layout = LayoutOf(declaration, *type);
    }
    m_Own.assign(m_Layout.m_Size, 0);
    WriteInitialValue();
}

// The variable for a whole buffer borrows block and takes its size once, here. Binding can enlarge
// the block, so the buffer's variables have to be bound first or this size falls short.
CEffectVariable::CEffectVariable(const std::string& name, SBlockStorage* block)
    : m_Valid(true),
      m_bBuffer(true),
      m_Name(name),
      m_Type(static_cast<uint32_t>(block->m_Bytes.size())),
      m_Annotations(std::make_unique<CAnnotations>()) {
    m_Block         = block;
    m_Layout.m_Size = static_cast<uint32_t>(block->m_Bytes.size());
}

void CEffectVariable::SetParent(CEffectVariable* buffer) {
    m_Parent = buffer;
    for (auto& member : m_Members) member->SetParent(buffer);
}

// Moves the variable and its members into block: a struct at 32 with a member at 16 puts that
// member at 48. Values set before binding are dropped, as the initializer is written again.
// m_Block must be set before that write, because Bytes() picks the storage by it.
void CEffectVariable::BindToBlock(SBlockStorage* block, uint32_t offset) {
    if (!InBuffer()) return;
    m_Block  = block;
    m_Offset = offset;
    if (m_Offset + m_Layout.m_Size > block->m_Bytes.size()) block->m_Bytes.resize(m_Offset + m_Layout.m_Size, 0);
    m_Own.clear();
    WriteInitialValue();
    for (size_t i = 0; i < m_Members.size(); ++i) m_Members[i]->BindToBlock(block, offset + m_MemberOffsets[i]);
}

// Computed at each call because a later BindToBlock can resize, and so move, the block's bytes; do
// not keep the pointer across a bind.
uint8_t* CEffectVariable::Bytes() { return m_Block ? m_Block->m_Bytes.data() + m_Offset : m_Own.data(); }

// Passes on a change recorded since the last call and clears the record. Setters call it once,
// after writing all components.
void CEffectVariable::Touch() {
    if (m_Block && m_bChanged) m_Block->m_Dirty = true;
    m_bChanged = false;
}

// Gives the components in x, y, z, w order. Matrices, arrays and other kinds return false with out
// untouched.
bool CEffectVariable::ReadComponents(std::vector<double>* out) {
    if (!m_Valid || (m_Kind != EFxVariableKind::Scalar && m_Kind != EFxVariableKind::Vector) ||
        m_Layout.m_Elements > 0) {
        return false;
    }
    out->clear();
    for (int c = 0; c < m_HlslColumns; ++c) out->push_back(ReadComponent(OffsetOf(0, 0, c)));
    return true;
}

// The byte offset of a component inside this variable, or -1 outside its shape; WriteComponent
// ignores -1 and ReadComponent gives 0 for it. A variable that is no array has just element 0.
long CEffectVariable::OffsetOf(int element, int row, int column) const {
    if (element < 0 || element >= (m_Layout.m_Elements > 0 ? m_Layout.m_Elements : 1)) return -1;
    if (row < 0 || row >= m_Rows || column < 0 || column >= m_HlslColumns) return -1;
    long base   = static_cast<long>(element) * static_cast<long>(m_Layout.m_ArrayStride);
    long offset = base + column * 4;
    // With a matrix stride of 16, row 2 of column 1 lies at 1 * 16 + 2 * 4 = 24 when m_RowMajor is
    // set, else at 2 * 16 + 1 * 4 = 36.
    if (m_Kind == EFxVariableKind::Matrix) {
        // SPIR-V's RowMajor stores each HLSL column contiguously.
        offset = m_Layout.m_RowMajor ? base + column * static_cast<long>(m_Layout.m_MatrixStride) + row * 4
                                     : base + row * static_cast<long>(m_Layout.m_MatrixStride) + column * 4;
    }
    // All four bytes must fit: in a 12-byte float3, column 2 at offset 8 just does.
    return offset + 4 <= static_cast<long>(m_Layout.m_Size) ? offset : -1;
}

// Stores value in the variable's base type. The new bytes are built in a copy and compared, so
// m_bChanged is raised only when the stored bits differ.
void CEffectVariable::WriteComponent(long offset, double value) {
    if (offset < 0) return;
    uint8_t* target = Bytes() + offset;
    uint8_t  at[4];
    std::memcpy(at, target, 4);
    // NaN fails every range comparison below and would reach the integer casts, where the result
    // is undefined.
    if (std::isnan(value)) value = 0;
    switch (m_Layout.m_Base) {
    case EFxBaseType::Float: {
        // Infinity and values beyond the range become 3.4e38 with their sign, just short of the
        // largest float.
        float f = value > 3.4e38 ? 3.4e38f : (value < -3.4e38 ? -3.4e38f : static_cast<float>(value));
        std::memcpy(at, &f, 4);
        break;
    }
    case EFxBaseType::Int: {
        // Converting an out-of-range double to an integer is undefined, so it is clamped first:
        // 3e9 stores 2147483647. Fractions are cut toward zero, 2.9 to 2 and -2.9 to -2.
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
    // Bits are compared, not numbers, so -0.0 over 0.0 counts as a change.
    if (std::memcmp(target, at, 4) == 0) return;
    std::memcpy(target, at, 4);
    m_bChanged = true;
}

// A double holds every float and every 32-bit integer exactly, so reading loses nothing.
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
    if (!Numeric()) return;
    // A short initializer leaves the remaining components as they are, and surplus numbers are
    // ignored. A 2x2 matrix from {1, 2, 3, 4} has rows 1, 2 and 3, 4 in either storage order,
    // since OffsetOf places each number.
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
    // The strings belong to this variable and last no longer than it does; a missing semantic is
    // reported as null.
    pDesc->Name         = m_Name.c_str();
    pDesc->Semantic     = m_Semantic.empty() ? nullptr : m_Semantic.c_str();
    pDesc->Annotations  = m_Annotations->Count();
    pDesc->BufferOffset = InBuffer() ? m_Offset : 0;
    return S_OK;
}

ID3D10EffectVariable* CEffectVariable::GetMemberByIndex(UINT Index) {
    return Index < m_Members.size() ? m_Members[Index]->Interface() : Invalid()->Interface();
}

ID3D10EffectVariable* CEffectVariable::GetMemberByName(LPCSTR Name) {
    for (auto& m : m_Members) {
        if (Name && m->Name() == Name) return m->Interface();
    }
    return Invalid()->Interface();
}

ID3D10EffectConstantBuffer* CEffectVariable::GetParentConstantBuffer() {
    return m_Parent ? static_cast<ID3D10EffectConstantBuffer*>(m_Parent) : Invalid();
}

ID3D10EffectConstantBuffer* CEffectVariable::AsConstantBuffer() { return m_bBuffer ? this : Invalid(); }

HRESULT CEffectVariable::SetConstantBuffer(ID3D10Buffer* pConstantBuffer) {
    if (!m_bBuffer) return E_FAIL;
    // While m_External is set, GetConstantBuffer returns it in place of the block's m_Buffer.
    m_Block->m_External.Reset(pConstantBuffer);
    m_Block->m_Dirty = true;
    return S_OK;
}

HRESULT CEffectVariable::GetConstantBuffer(ID3D10Buffer** ppConstantBuffer) {
    if (!m_bBuffer || !ppConstantBuffer) return E_FAIL;
    (m_Block->m_External ? m_Block->m_External : m_Block->m_Buffer).CopyTo(ppConstantBuffer);
    return S_OK;
}

// This and the other As methods return the same object under another interface when the kind fits,
// else the invalid variable, so the result is never null.
ID3D10EffectStringVariable* CEffectVariable::AsString() {
    return m_Valid && m_Kind == EFxVariableKind::String ? this : Invalid();
}

HRESULT CEffectVariable::GetString(LPCSTR* ppString) {
    if (!m_Valid || m_Kind != EFxVariableKind::String || !ppString) return E_FAIL;
    *ppString = m_String.c_str();
    return S_OK;
}

// Any base type is read and clamped to int: a float 2.7 gives 2, a uint 4294967295 gives
// 2147483647. For an array this is element 0.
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
    if (!Raw() || !pData) return E_FAIL;
    // Added in 64 bits: offset 4294967295 with count 2 would wrap to 1 in 32 bits and pass. A
    // refused call writes nothing.
    if (static_cast<uint64_t>(ByteOffset) + ByteCount > m_Layout.m_Size) return E_INVALIDARG;
    if (std::memcmp(Bytes() + ByteOffset, pData, ByteCount) != 0) {
        std::memcpy(Bytes() + ByteOffset, pData, ByteCount);
        m_bChanged = true;
    }
    Touch();
    return S_OK;
}

HRESULT CEffectVariable::GetRawValue(void* pData, UINT ByteOffset, UINT ByteCount) {
    if (!Raw() || !pData) return E_FAIL;
    if (static_cast<uint64_t>(ByteOffset) + ByteCount > m_Layout.m_Size) return E_INVALIDARG;
    std::memcpy(pData, Bytes() + ByteOffset, ByteCount);
    return S_OK;
}

HRESULT CEffectVariable::SetFloat(float Value) {
    if (!m_Valid || m_Kind != EFxVariableKind::Scalar) return E_FAIL;
    // WriteComponent converts to the declared type, so 2.9 set on an int variable stores 2.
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

// Any nonzero BOOL is stored as 1 in the variable's base type.
HRESULT CEffectVariable::SetBool(BOOL Value) { return SetFloat(Value ? 1.0f : 0.0f); }

HRESULT CEffectVariable::SetFloatVector(const float* pData) {
    if (!m_Valid || m_Kind != EFxVariableKind::Vector || !pData) return E_FAIL;
    for (int c = 0; c < m_HlslColumns; ++c) WriteComponent(OffsetOf(0, 0, c), pData[c]);
    Touch();
    return S_OK;
}

HRESULT CEffectVariable::GetFloatVector(float* pData) {
    if (!m_Valid || m_Kind != EFxVariableKind::Vector || !pData) return E_FAIL;
    // Writes four floats whatever the width, so pData needs room for four; a float2 ends in 0, 0.
    for (int c = 0; c < 4; ++c)
        pData[c] = c < m_HlslColumns ? static_cast<float>(ReadComponent(OffsetOf(0, 0, c))) : 0.0f;
    return S_OK;
}

HRESULT CEffectVariable::SetMatrix(const float* pData) {
    if (!m_Valid || m_Kind != EFxVariableKind::Matrix || !pData) return E_FAIL;
    // pData is laid out four floats to a row: a 3x3 matrix takes 0 to 2, 4 to 6 and 8 to 10.
    // OffsetOf then follows the declared storage order.
    for (int r = 0; r < m_Rows && r < 4; ++r) {
        for (int c = 0; c < m_HlslColumns && c < 4; ++c) WriteComponent(OffsetOf(0, r, c), pData[r * 4 + c]);
    }
    Touch();
    return S_OK;
}

HRESULT CEffectVariable::SetMatrixTranspose(const float* pData) {
    if (!m_Valid || m_Kind != EFxVariableKind::Matrix || !pData) return E_FAIL;
    // Reads all 16 floats even for a smaller matrix. The swap goes into a local array, so the
    // caller's data stays unchanged.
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
            // Cells outside the declared shape are set to 0, so all 16 floats are written.
            bool inside      = r < m_Rows && c < m_HlslColumns;
            pData[r * 4 + c] = inside ? static_cast<float>(ReadComponent(OffsetOf(0, r, c))) : 0.0f;
        }
    }
    return S_OK;
}

HRESULT CEffectVariable::SetResource(ID3D10ShaderResourceView* pResource) {
    if (!m_Valid || m_Kind != EFxVariableKind::Texture) return E_FAIL;
    // The view is kept apart from the constant buffer's bytes, so there is no Touch here.
    m_Resource.Reset(pResource);
    return S_OK;
}

HRESULT CEffectVariable::GetResource(ID3D10ShaderResourceView** ppResource) {
    if (!m_Valid || m_Kind != EFxVariableKind::Texture || !ppResource) return E_FAIL;
    m_Resource.CopyTo(ppResource);
    return S_OK;
}
