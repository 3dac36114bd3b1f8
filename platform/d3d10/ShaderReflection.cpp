// Shader reflection over a compiled blob: the description, the constant
// buffers with their variables (Direct3D 10's packing, as the compiler
// recorded it), the bound resources and the two signatures. A lookup that
// finds nothing answers with a part whose GetDesc fails.
#include <memory>

#include "platform/d3d10/RefCounted.h"
#include "platform/d3d10/ShaderBlob.h"

namespace {

// Each node wraps a record inside the decoded blob and owns one child node per member, built
// recursively, so a nested struct becomes a tree. The record is borrowed: the tree is valid only
// while the blob that holds it stays alive and unchanged.
class CReflectionType final : public ID3D10ShaderReflectionType {
public:
    // A null type builds the shared failing node: it has no members, so GetDesc fails and member
    // lookups lead back to Invalid().
    explicit CReflectionType(const SShaderType* type) : m_Type(type) {
        if (!type) return;
        for (const SShaderType& member : type->m_Members)
            m_Members.push_back(std::make_unique<CReflectionType>(&member));
    }
    HRESULT GetDesc(D3D10_SHADER_TYPE_DESC* pDesc) override {
        if (!m_Type || !pDesc) return E_FAIL;
        pDesc->Class    = static_cast<D3D10_SHADER_VARIABLE_CLASS>(m_Type->m_Class);
        pDesc->Type     = static_cast<D3D10_SHADER_VARIABLE_TYPE>(m_Type->m_Type);
        pDesc->Rows     = m_Type->m_Rows;
        pDesc->Columns  = m_Type->m_Columns;
        pDesc->Elements = m_Type->m_Elements;
        pDesc->Members  = static_cast<UINT>(m_Type->m_Members.size());
        pDesc->Offset   = m_Type->m_Offset;
        return S_OK;
    }
    ID3D10ShaderReflectionType* GetMemberTypeByIndex(UINT Index) override {
        // On the failing node m_Members is empty, so any index returns that same node and a caller
        // can chain lookups without testing for null.
        return Index < m_Members.size() ? m_Members[Index].get() : Invalid();
    }
    ID3D10ShaderReflectionType* GetMemberTypeByName(LPCSTR Name) override {
        // Index i addresses both the child nodes and m_MemberNames, so the blob must hold one name
        // per member. The null tests sit in the loop condition because comparing a std::string
        // with a null pointer is undefined.
        for (size_t i = 0; m_Type && Name && i < m_Members.size(); ++i)
            if (m_Type->m_MemberNames[i] == Name) return m_Members[i].get();
        return Invalid();
    }
    LPCSTR GetMemberTypeName(UINT Index) override {
        // The text belongs to the blob's string and must not be freed by the caller. An index past
        // the names gives null rather than a placeholder.
        return m_Type && Index < m_Type->m_MemberNames.size() ? m_Type->m_MemberNames[Index].c_str() : nullptr;
    }
    static CReflectionType* Invalid() {
        // One node without a blob record serves all failed lookups. It holds nothing that changes,
        // so sharing it between reflections does no harm.
        static CReflectionType s_Invalid(nullptr);
        return &s_Invalid;
    }

private:
    const SShaderType*                            m_Type;
    std::vector<std::unique_ptr<CReflectionType>> m_Members;
};

class CReflectionVariable final : public ID3D10ShaderReflectionVariable {
public:
    // The type node is embedded in the variable, so the pointer GetType returns lives as long as
    // the variable does. A null variable passes null on, which makes the embedded type a failing
    // one too.
    explicit CReflectionVariable(const SShaderVariable* variable)
        : m_Variable(variable), m_Type(variable ? &variable->m_Type : nullptr) {}
    HRESULT GetDesc(D3D10_SHADER_VARIABLE_DESC* pDesc) override {
        if (!m_Variable || !pDesc) return E_FAIL;
        pDesc->Name         = m_Variable->m_Name.c_str();
        pDesc->StartOffset  = m_Variable->m_StartOffset;
        pDesc->Size         = m_Variable->m_Size;
        // Every variable is reported as used and without a default value, whatever the shader does
        // with it.
        pDesc->uFlags       = D3D10_SVF_USED;
        pDesc->DefaultValue = nullptr;
        return S_OK;
    }
    ID3D10ShaderReflectionType* GetType() override { return m_Variable ? &m_Type : CReflectionType::Invalid(); }
    static CReflectionVariable* Invalid() {
        static CReflectionVariable s_Invalid(nullptr);
        return &s_Invalid;
    }

private:
    const SShaderVariable* m_Variable;
    CReflectionType        m_Type;
};

class CReflectionBuffer final : public ID3D10ShaderReflectionConstantBuffer {
public:
    // Wrappers are added in the order of buffer->m_Variables, so the same index addresses the
    // record and its wrapper. GetVariableByName depends on that.
    explicit CReflectionBuffer(const SShaderConstantBuffer* buffer) : m_Buffer(buffer) {
        if (!buffer) return;
        for (const SShaderVariable& v : buffer->m_Variables)
            m_Variables.push_back(std::make_unique<CReflectionVariable>(&v));
    }
    HRESULT GetDesc(D3D10_SHADER_BUFFER_DESC* pDesc) override {
        if (!m_Buffer || !pDesc) return E_FAIL;
        pDesc->Name      = m_Buffer->m_Name.c_str();
        pDesc->Type      = D3D10_CT_CBUFFER;
        pDesc->Variables = static_cast<UINT>(m_Buffer->m_Variables.size());
        pDesc->Size      = m_Buffer->m_Size;
        pDesc->uFlags    = 0;
        return S_OK;
    }
    ID3D10ShaderReflectionVariable* GetVariableByIndex(UINT Index) override {
        return Index < m_Variables.size() ? m_Variables[Index].get() : CReflectionVariable::Invalid();
    }
    ID3D10ShaderReflectionVariable* GetVariableByName(LPCSTR Name) override {
        // The shared invalid buffer has a null m_Buffer, but its m_Variables is empty, so the loop
        // body that dereferences m_Buffer is not reached.
        for (size_t i = 0; Name && i < m_Variables.size(); ++i)
            if (m_Buffer->m_Variables[i].m_Name == Name) return m_Variables[i].get();
        return CReflectionVariable::Invalid();
    }
    static CReflectionBuffer* Invalid() {
        static CReflectionBuffer s_Invalid(nullptr);
        return &s_Invalid;
    }

    // Public because CShaderReflection::GetConstantBufferByName compares names through it. It is
    // null only in the object Invalid() returns.
    const SShaderConstantBuffer* m_Buffer;

private:
    std::vector<std::unique_ptr<CReflectionVariable>> m_Variables;
};

// Not a device child: reflection needs no device and is not counted live.
class CShaderReflection final : public CRefCounted<ID3D10ShaderReflection> {
public:
    // The blob is moved into the member first, and all wrappers and binding names then point into
    // m_Blob, not into the parameter. Changing or moving m_Blob's vectors or strings later would
    // leave those pointers dangling.
    explicit CShaderReflection(SShaderBlob&& blob) : m_Blob(std::move(blob)) {
        for (const SShaderConstantBuffer& b : m_Blob.m_ConstantBuffers)
            m_Buffers.push_back(std::make_unique<CReflectionBuffer>(&b));
        // Bound resources: samplers and textures as compiled, then the constant buffers.
        for (const SShaderResource& r : m_Blob.m_Resources) {
            // The last field of the binding is the sample count. A plain texture gets 0xFFFFFFFF
            // there, while a multisampled texture or a sampler gets 0.
            bool multisampled = r.m_Dimension == D3D10_SRV_DIMENSION_TEXTURE2DMS ||
                                r.m_Dimension == D3D10_SRV_DIMENSION_TEXTURE2DMSARRAY;
            D3D10_SHADER_INPUT_BIND_DESC d = {r.m_Name.c_str(),
                                              static_cast<D3D10_SHADER_INPUT_TYPE>(r.m_Type),
                                              r.m_Slot,
                                              1,
                                              0,
                                              static_cast<D3D10_RESOURCE_RETURN_TYPE>(r.m_ReturnType),
                                              static_cast<D3D10_SRV_DIMENSION>(r.m_Dimension),
                                              r.m_Type == D3D10_SIT_TEXTURE && !multisampled ? 0xFFFFFFFFu : 0u};
            m_Bindings.push_back(d);
        }
        // Buffers follow the other resources in one index range: with three textures and samplers
        // and two buffers, indices 0 to 2 are the former and index 3 is the first buffer.
        for (const SShaderConstantBuffer& b : m_Blob.m_ConstantBuffers) {
            D3D10_SHADER_INPUT_BIND_DESC d = {b.m_Name.c_str(),
                                              D3D10_SIT_CBUFFER,
                                              b.m_Slot,
                                              1,
                                              0,
                                              static_cast<D3D10_RESOURCE_RETURN_TYPE>(0),
                                              D3D10_SRV_DIMENSION_UNKNOWN,
                                              0};
            m_Bindings.push_back(d);
        }
    }

    HRESULT GetDesc(D3D10_SHADER_DESC* pDesc) override {
        // The description is value-initialised before it is filled, so each field not assigned
        // below reads as zero.
        if (!pDesc) return E_INVALIDARG;
        *pDesc                     = D3D10_SHADER_DESC();
        // Indexed by the stage enum, so the entries must keep its order of vertex, geometry,
        // pixel. Direct3D's own type numbers run in another order, hence the table.
        static const UINT kTypes[] = {D3D10_SHVER_VERTEX_SHADER, D3D10_SHVER_GEOMETRY_SHADER, D3D10_SHVER_PIXEL_SHADER};
        // The minor version is the sixth character of the profile, and the length test guards that
        // read. For "gs_4_1" it is 1, and the version becomes 2 << 16 | 4 << 4 | 1 = 0x20041. A
        // shorter profile counts as minor 0.
        UINT              minor    = m_Blob.m_Profile.size() >= 6 && m_Blob.m_Profile[5] == '1' ? 1 : 0;
        pDesc->Version             = kTypes[static_cast<int>(m_Blob.m_Stage)] << 16 | 4u << 4 | minor;
        pDesc->Creator             = "the D3D10GL HLSL compiler (SPIR-V)";
        pDesc->Flags               = m_Blob.m_Flags;
        pDesc->ConstantBuffers     = static_cast<UINT>(m_Blob.m_ConstantBuffers.size());
        // Counts textures, samplers and constant buffers together, the same range
        // GetResourceBindingDesc accepts.
        pDesc->BoundResources      = static_cast<UINT>(m_Bindings.size());
        pDesc->InputParameters     = static_cast<UINT>(m_Blob.m_Inputs.size());
        pDesc->OutputParameters    = static_cast<UINT>(m_Blob.m_Outputs.size());
        pDesc->GSOutputTopology    = m_Blob.m_GsOutputTopology;
        pDesc->GSMaxOutputVertexCount = m_Blob.m_GsMaxVertices;
        return S_OK;
    }
    ID3D10ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT Index) override {
        return Index < m_Buffers.size() ? m_Buffers[Index].get() : CReflectionBuffer::Invalid();
    }
    ID3D10ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR Name) override {
        // Entries of m_Buffers are built from real records, so b->m_Buffer is not null here. A
        // null name matches nothing and ends at Invalid().
        for (auto& b : m_Buffers)
            if (Name && b->m_Buffer->m_Name == Name) return b.get();
        return CReflectionBuffer::Invalid();
    }
    HRESULT GetResourceBindingDesc(UINT ResourceIndex, D3D10_SHADER_INPUT_BIND_DESC* pDesc) override {
        // Here the answer is a plain struct and not an object, so a bad index fails the call
        // itself. The copied Name still points into the blob and dies with this reflection.
        if (!pDesc || ResourceIndex >= m_Bindings.size()) return E_INVALIDARG;
        *pDesc = m_Bindings[ResourceIndex];
        return S_OK;
    }
    HRESULT GetInputParameterDesc(UINT ParameterIndex, D3D10_SIGNATURE_PARAMETER_DESC* pDesc) override {
        return Parameter(m_Blob.m_Inputs, ParameterIndex, pDesc);
    }
    HRESULT GetOutputParameterDesc(UINT ParameterIndex, D3D10_SIGNATURE_PARAMETER_DESC* pDesc) override {
        return Parameter(m_Blob.m_Outputs, ParameterIndex, pDesc);
    }

private:
    // Shared by the input and output signatures, which differ only in the list passed in.
    // SemanticName is borrowed from the blob like the other names.
    static HRESULT Parameter(const std::vector<SShaderParameter>& list, UINT index,
                             D3D10_SIGNATURE_PARAMETER_DESC* pDesc) {
        if (!pDesc || index >= list.size()) return E_INVALIDARG;
        const SShaderParameter& p = list[index];
        pDesc->SemanticName       = p.m_SemanticName.c_str();
        pDesc->SemanticIndex      = p.m_SemanticIndex;
        pDesc->Register           = p.m_Register;
        pDesc->SystemValueType    = static_cast<D3D10_NAME>(p.m_SystemValue);
        pDesc->ComponentType      = static_cast<D3D10_REGISTER_COMPONENT_TYPE>(p.m_ComponentType);
        pDesc->Mask               = static_cast<BYTE>(p.m_Mask);
        // The read-write mask repeats the declared mask, so it does not tell which components the
        // shader really touches.
        pDesc->ReadWriteMask      = static_cast<BYTE>(p.m_Mask);
        return S_OK;
    }

    // Declared before the wrappers and bindings, so it is built before they take pointers into it
    // and destroyed after them.
    SShaderBlob                                     m_Blob;
    std::vector<std::unique_ptr<CReflectionBuffer>> m_Buffers;
    std::vector<D3D10_SHADER_INPUT_BIND_DESC>       m_Bindings;
};

}  // namespace

HRESULT D3D10ReflectShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D10ShaderReflection** ppReflector) {
    // The output is cleared before decoding, so a caller that gets E_INVALIDARG for a bad blob
    // finds null there and not a stale pointer.
    if (!ppReflector) return E_INVALIDARG;
    *ppReflector = nullptr;
    SShaderBlob blob;
    if (!DecodeShaderBlobFor("D3D10ReflectShader", pShaderBytecode, BytecodeLength, &blob)) return E_INVALIDARG;
    *ppReflector = new CShaderReflection(std::move(blob));
    return S_OK;
}
