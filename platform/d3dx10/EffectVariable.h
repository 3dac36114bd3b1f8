// An effect variable: one object answers for every kind, so AsScalar,
// AsVector, AsMatrix and AsShaderResource return the same object when the
// kind matches and the shared invalid variable otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d10/RefPtr.h"
#include "platform/d3dx10/D3DX10Effect.h"
#include "platform/d3dx10/EffectCompiler.h"
#include "platform/d3dx10/parser/ConstantBufferPacking.h"
#include "platform/d3dx10/parser/FxParser.h"

// How a numeric variable's bytes are laid out in its constant buffer, as
// Direct3D 10 packs it; m_RowMajor tells that each HLSL column is contiguous
// (column_major HLSL).
struct SVariableLayout {
    uint32_t    m_Size         = 0;
    EFxBaseType m_Base         = EFxBaseType::Float;
    int         m_VecSize      = 1;
    int         m_Columns      = 1;
    int         m_Elements     = 0;
    uint32_t    m_ArrayStride  = 0;
    uint32_t    m_MatrixStride = 16;
    bool        m_RowMajor     = false;
};

// The bytes of one constant buffer as Direct3D 10 lays them out, the
// device buffer the shaders read them from, and whether they changed since
// they were last sent there. A buffer of the program's own, bound with
// SetConstantBuffer, stands in for them while it is set.
struct SBlockStorage {
    std::vector<uint8_t>  m_Bytes;
    bool                  m_Dirty = true;
    CRefPtr<ID3D10Buffer> m_Buffer;
    CRefPtr<ID3D10Buffer> m_External;
};

// A variable's type as the file declares it.
class CEffectType final : public ID3D10EffectType {
public:
    CEffectType() = default;
    CEffectType(const SFxVariable& declaration, const SCbType* layout);
    // A constant buffer's: "cbuffer", its size in bytes.
    explicit CEffectType(uint32_t bufferSize);
    BOOL    IsValid() override { return m_Valid; }
    HRESULT GetDesc(D3D10_EFFECT_TYPE_DESC* pDesc) override;

private:
    bool                   m_Valid = false;
    std::string            m_Name;
    D3D10_EFFECT_TYPE_DESC m_Desc{};
};

class CEffectVariable;

// Annotations of a variable, technique or pass, looked up by index or name.
class CAnnotations {
public:
    CAnnotations() = default;
    explicit CAnnotations(const std::vector<SFxVariable>& declarations);
    ~CAnnotations();
    UINT                  Count() const { return static_cast<UINT>(m_List.size()); }
    ID3D10EffectVariable* ByIndex(UINT index) const;
    ID3D10EffectVariable* ByName(LPCSTR name) const;

private:
    std::vector<std::unique_ptr<CEffectVariable>> m_List;
};

class CEffectVariable final : public ID3D10EffectScalarVariable,
                              public ID3D10EffectVectorVariable,
                              public ID3D10EffectMatrixVariable,
                              public ID3D10EffectShaderResourceVariable,
                              public ID3D10EffectStringVariable,
                              public ID3D10EffectConstantBuffer {
public:
    // The variable that stands for every name an effect lacks.
    static CEffectVariable* Invalid();

    // A constant buffer of this name whose bytes are block's.
    CEffectVariable(const std::string& name, SBlockStorage* block);
    // The buffer variable a numeric or struct variable lies in.
    void SetParent(CEffectVariable* buffer);

    // A variable of the declared kind; numeric and struct ones (type given)
    // get storage of their own until BindToBlock places them in a constant
    // buffer. A struct's members come from structs.
    CEffectVariable(const SFxVariable& declaration, const SCbType* type = nullptr,
                    const std::vector<SFxStruct>* structs = nullptr);

    // Moves the variable's bytes (and its members') to offset in a constant
    // buffer; the initial value is written there.
    void               BindToBlock(SBlockStorage* block, uint32_t offset);
    const std::string& Buffer() const { return m_Buffer; }
    bool               InBuffer() const { return Numeric() || m_bStruct; }
    // Raw bytes: numeric, struct and buffer variables.
    bool Raw() const { return Numeric() || m_bStruct || m_bBuffer; }

    ID3D10EffectVariable*     Interface() { return static_cast<ID3D10EffectScalarVariable*>(this); }
    const std::string&        Name() const { return m_Name; }
    const std::string&        Semantic() const { return m_Semantic; }
    EFxVariableKind           Kind() const { return m_Kind; }
    ID3D10ShaderResourceView* Resource() const { return m_Resource.Get(); }
    // A scalar's or vector's current components as numbers of its type
    // (what a state expression reads); false for any other kind.
    bool ReadComponents(std::vector<double>* out);
    int  Sampler() const { return m_Sampler; }

    BOOL                        IsValid() override { return m_Valid; }
    ID3D10EffectType*           GetType() override { return &m_Type; }
    HRESULT                     GetDesc(D3D10_EFFECT_VARIABLE_DESC* pDesc) override;
    ID3D10EffectVariable*       GetAnnotationByIndex(UINT Index) override { return m_Annotations->ByIndex(Index); }
    ID3D10EffectVariable*       GetAnnotationByName(LPCSTR Name) override { return m_Annotations->ByName(Name); }
    ID3D10EffectStringVariable* AsString() override;
    ID3D10EffectScalarVariable* AsScalar() override;
    ID3D10EffectVectorVariable* AsVector() override;
    ID3D10EffectMatrixVariable* AsMatrix() override;
    ID3D10EffectShaderResourceVariable* AsShaderResource() override;
    ID3D10EffectVariable*               GetMemberByIndex(UINT Index) override;
    ID3D10EffectVariable*               GetMemberByName(LPCSTR Name) override;
    HRESULT                             SetRawValue(const void* pData, UINT ByteOffset, UINT ByteCount) override;
    HRESULT                             GetRawValue(void* pData, UINT ByteOffset, UINT ByteCount) override;

    HRESULT                     SetFloat(float Value) override;
    HRESULT                     GetFloat(float* pValue) override;
    HRESULT                     SetInt(int Value) override;
    HRESULT                     GetInt(int* pValue) override;
    HRESULT                     SetBool(BOOL Value) override;
    HRESULT                     GetBool(BOOL* pValue) override;
    HRESULT                     GetString(LPCSTR* ppString) override;
    HRESULT                     SetFloatVector(const float* pData) override;
    HRESULT                     GetFloatVector(float* pData) override;
    HRESULT                     SetMatrix(const float* pData) override;
    HRESULT                     GetMatrix(float* pData) override;
    HRESULT                     SetMatrixTranspose(const float* pData) override;
    HRESULT                     SetResource(ID3D10ShaderResourceView* pResource) override;
    HRESULT                     GetResource(ID3D10ShaderResourceView** ppResource) override;
    ID3D10EffectConstantBuffer* GetParentConstantBuffer() override;
    ID3D10EffectConstantBuffer* AsConstantBuffer() override;
    HRESULT                     SetConstantBuffer(ID3D10Buffer* pConstantBuffer) override;
    HRESULT                     GetConstantBuffer(ID3D10Buffer** ppConstantBuffer) override;

private:
    CEffectVariable();

    bool Numeric() const {
        return m_Valid && (m_Kind == EFxVariableKind::Scalar || m_Kind == EFxVariableKind::Vector ||
                           m_Kind == EFxVariableKind::Matrix);
    }
    uint8_t* Bytes();
    // Marks the block for upload when a write since the last call changed a byte.
    void Touch();
    // The byte offset of HLSL element (row, column) of array element e, or
    // -1 when outside the variable.
    long   OffsetOf(int element, int row, int column) const;
    void   WriteComponent(long offset, double value);
    double ReadComponent(long offset);
    void   WriteInitialValue();

    bool                                          m_Valid   = false;
    bool                                          m_bStruct = false;
    bool                                          m_bBuffer = false;
    CEffectVariable*                              m_Parent  = nullptr;
    std::string                                   m_Name;
    std::string                                   m_Buffer;  // "$Globals" or the cbuffer's name; "" for objects
    std::string                                   m_Semantic;
    EFxVariableKind                               m_Kind        = EFxVariableKind::Other;
    int                                           m_Rows        = 1;  // HLSL rows and columns
    int                                           m_HlslColumns = 1;
    SVariableLayout                               m_Layout;
    std::vector<uint8_t>                          m_Own;  // storage while in no block
    SBlockStorage*                                m_Block    = nullptr;
    bool                                          m_bChanged = false;
    uint32_t                                      m_Offset   = 0;
    std::vector<double>                           m_Initial;
    CRefPtr<ID3D10ShaderResourceView>             m_Resource;
    int                                           m_Sampler = -1;
    std::string                                   m_String;
    CEffectType                                   m_Type;
    std::unique_ptr<CAnnotations>                 m_Annotations;
    std::vector<std::unique_ptr<CEffectVariable>> m_Members;  // a struct's
    std::vector<uint32_t>                         m_MemberOffsets;
};
