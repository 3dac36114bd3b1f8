// Compiled shaders: the blob, compile flags, macros and the include handler,
// D3D10CompileShader, shader reflection, input signatures and the stream-
// output declaration. Included by D3D10.h after its resource types.
//
// A compiled shader is a blob of this platform's own container (SPIR-V,
// reflection and the input and output signatures, with a version; see
// docs/shader-blob.md). Only HLSL source compiles: bytecode of the
// platform's own compiler ("DXBC") is refused wherever a blob is read.
#pragma once

#include "platform/win/Windows.h"

struct IUnknown;

#define D3D10_SHADER_DEBUG                          0x1
#define D3D10_SHADER_SKIP_VALIDATION                0x2
#define D3D10_SHADER_SKIP_OPTIMIZATION              0x4
#define D3D10_SHADER_PACK_MATRIX_ROW_MAJOR          0x8
#define D3D10_SHADER_PACK_MATRIX_COLUMN_MAJOR       0x10
#define D3D10_SHADER_PARTIAL_PRECISION              0x20
#define D3D10_SHADER_FORCE_VS_SOFTWARE_NO_OPT       0x40
#define D3D10_SHADER_FORCE_PS_SOFTWARE_NO_OPT       0x80
#define D3D10_SHADER_NO_PRESHADER                   0x100
#define D3D10_SHADER_AVOID_FLOW_CONTROL             0x200
#define D3D10_SHADER_PREFER_FLOW_CONTROL            0x400
#define D3D10_SHADER_ENABLE_STRICTNESS              0x800
#define D3D10_SHADER_ENABLE_BACKWARDS_COMPATIBILITY 0x1000
#define D3D10_SHADER_IEEE_STRICTNESS                0x2000
#define D3D10_SHADER_OPTIMIZATION_LEVEL0            0x4000
#define D3D10_SHADER_OPTIMIZATION_LEVEL1            0x0
#define D3D10_SHADER_OPTIMIZATION_LEVEL2            0xC000
#define D3D10_SHADER_OPTIMIZATION_LEVEL3            0x8000
#define D3D10_SHADER_WARNINGS_ARE_ERRORS            0x40000

struct D3D10_SHADER_MACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

struct ID3D10Blob;

// The reference-counted bytes of a compiled shader, a signature or a text.
typedef ID3D10Blob* LPD3D10BLOB;

enum D3D10_INCLUDE_TYPE {
    D3D10_INCLUDE_LOCAL  = 0,
    D3D10_INCLUDE_SYSTEM = 1,
};

// The caller's include handler: Open gives the bytes of an included file
// (kept valid until Close), pParentData being the bytes of the file that
// includes it (null for the source itself).
struct ID3D10Include {
    virtual HRESULT Open(D3D10_INCLUDE_TYPE IncludeType, LPCSTR pFileName, LPCVOID pParentData, LPCVOID* ppData,
                         UINT* pBytes)   = 0;
    virtual HRESULT Close(LPCVOID pData) = 0;

protected:
    ~ID3D10Include() = default;
};
typedef ID3D10Include* LPD3D10INCLUDE;

// One output the stream-output stage writes: SemanticName null is a gap of
// ComponentCount components.
struct D3D10_SO_DECLARATION_ENTRY {
    LPCSTR SemanticName;
    UINT   SemanticIndex;
    BYTE   StartComponent;
    BYTE   ComponentCount;
    BYTE   OutputSlot;
};

enum D3D10_SHADER_VARIABLE_CLASS {
    D3D10_SVC_SCALAR = 0,
    D3D10_SVC_VECTOR,
    D3D10_SVC_MATRIX_ROWS,
    D3D10_SVC_MATRIX_COLUMNS,
    D3D10_SVC_OBJECT,
    D3D10_SVC_STRUCT
};

enum D3D10_SHADER_VARIABLE_TYPE {
    D3D10_SVT_VOID    = 0,
    D3D10_SVT_BOOL    = 1,
    D3D10_SVT_INT     = 2,
    D3D10_SVT_FLOAT   = 3,
    D3D10_SVT_STRING  = 4,
    D3D10_SVT_TEXTURE = 5,
    D3D10_SVT_SAMPLER = 10,
    D3D10_SVT_UINT    = 19
};

enum D3D10_SHADER_VARIABLE_FLAGS {
    D3D10_SVF_USERPACKED = 1,
    D3D10_SVF_USED       = 2,
};

enum D3D10_SHADER_INPUT_TYPE {
    D3D10_SIT_CBUFFER = 0,
    D3D10_SIT_TBUFFER = 1,
    D3D10_SIT_TEXTURE = 2,
    D3D10_SIT_SAMPLER = 3,
};

enum D3D10_CBUFFER_TYPE {
    D3D10_CT_CBUFFER = 0,
    D3D10_CT_TBUFFER = 1,
};

enum D3D10_RESOURCE_RETURN_TYPE {
    D3D10_RETURN_TYPE_UNORM = 1,
    D3D10_RETURN_TYPE_SNORM = 2,
    D3D10_RETURN_TYPE_SINT  = 3,
    D3D10_RETURN_TYPE_UINT  = 4,
    D3D10_RETURN_TYPE_FLOAT = 5,
    D3D10_RETURN_TYPE_MIXED = 6,
};

enum D3D10_NAME {
    D3D10_NAME_UNDEFINED                 = 0,
    D3D10_NAME_POSITION                  = 1,
    D3D10_NAME_CLIP_DISTANCE             = 2,
    D3D10_NAME_CULL_DISTANCE             = 3,
    D3D10_NAME_RENDER_TARGET_ARRAY_INDEX = 4,
    D3D10_NAME_VIEWPORT_ARRAY_INDEX      = 5,
    D3D10_NAME_VERTEX_ID                 = 6,
    D3D10_NAME_PRIMITIVE_ID              = 7,
    D3D10_NAME_INSTANCE_ID               = 8,
    D3D10_NAME_IS_FRONT_FACE             = 9,
    D3D10_NAME_SAMPLE_INDEX              = 10,
    D3D10_NAME_TARGET                    = 64,
    D3D10_NAME_DEPTH                     = 65,
    D3D10_NAME_COVERAGE                  = 66,
};

enum D3D10_REGISTER_COMPONENT_TYPE {
    D3D10_REGISTER_COMPONENT_UNKNOWN = 0,
    D3D10_REGISTER_COMPONENT_UINT32  = 1,
    D3D10_REGISTER_COMPONENT_SINT32  = 2,
    D3D10_REGISTER_COMPONENT_FLOAT32 = 3,
};

struct D3D10_SHADER_DESC {
    UINT   Version;  // D3D10_SHVER_* of the profile in the high bits, as D3D10_SHVER_GET_TYPE reads it
    LPCSTR Creator;
    UINT   Flags;
    UINT   ConstantBuffers;
    UINT   BoundResources;
    UINT   InputParameters;
    UINT   OutputParameters;
    UINT   InstructionCount;
    UINT   TempRegisterCount;
    UINT   TempArrayCount;
    UINT   DefCount;
    UINT   DclCount;
    UINT   TextureNormalInstructions;
    UINT   TextureLoadInstructions;
    UINT   TextureCompInstructions;
    UINT   TextureBiasInstructions;
    UINT   TextureGradientInstructions;
    UINT   FloatInstructionCount;
    UINT   IntInstructionCount;
    UINT   UintInstructionCount;
    UINT   StaticFlowControlCount;
    UINT   DynamicFlowControlCount;
    UINT   MacroInstructionCount;
    UINT   ArrayInstructionCount;
    UINT   CutInstructionCount;
    UINT   EmitInstructionCount;
    UINT   GSOutputTopology;  // a D3D10_PRIMITIVE_TOPOLOGY
    UINT   GSMaxOutputVertexCount;
};

enum D3D10_SHADER_VERSION_TYPE {
    D3D10_SHVER_PIXEL_SHADER    = 0,
    D3D10_SHVER_VERTEX_SHADER   = 1,
    D3D10_SHVER_GEOMETRY_SHADER = 2,
};
#define D3D10_SHVER_GET_TYPE(v)  (((v) >> 16) & 0xffff)
#define D3D10_SHVER_GET_MAJOR(v) (((v) >> 4) & 0xf)
#define D3D10_SHVER_GET_MINOR(v) (((v) >> 0) & 0xf)

struct D3D10_SHADER_BUFFER_DESC {
    LPCSTR             Name;
    D3D10_CBUFFER_TYPE Type;
    UINT               Variables;
    UINT               Size;
    UINT               uFlags;
};

struct D3D10_SHADER_VARIABLE_DESC {
    LPCSTR Name;
    UINT   StartOffset;
    UINT   Size;
    UINT   uFlags;
    LPVOID DefaultValue;
};

struct D3D10_SHADER_TYPE_DESC {
    D3D10_SHADER_VARIABLE_CLASS Class;
    D3D10_SHADER_VARIABLE_TYPE  Type;
    UINT                        Rows;
    UINT                        Columns;
    UINT                        Elements;
    UINT                        Members;
    UINT                        Offset;
};

struct D3D10_SHADER_INPUT_BIND_DESC {
    LPCSTR                     Name;
    D3D10_SHADER_INPUT_TYPE    Type;
    UINT                       BindPoint;
    UINT                       BindCount;
    UINT                       uFlags;
    D3D10_RESOURCE_RETURN_TYPE ReturnType;
    D3D10_SRV_DIMENSION        Dimension;
    UINT                       NumSamples;
};

struct D3D10_SIGNATURE_PARAMETER_DESC {
    LPCSTR                        SemanticName;
    UINT                          SemanticIndex;
    UINT                          Register;
    D3D10_NAME                    SystemValueType;
    D3D10_REGISTER_COMPONENT_TYPE ComponentType;
    BYTE                          Mask;
    BYTE                          ReadWriteMask;
};

// The reflection's parts are owned by the reflection object and live as
// long as it does. A lookup that finds nothing returns an object whose
// GetDesc fails with E_FAIL, never null.
struct ID3D10ShaderReflectionType {
    virtual HRESULT                     GetDesc(D3D10_SHADER_TYPE_DESC* pDesc) = 0;
    virtual ID3D10ShaderReflectionType* GetMemberTypeByIndex(UINT Index)       = 0;
    virtual ID3D10ShaderReflectionType* GetMemberTypeByName(LPCSTR Name)       = 0;
    virtual LPCSTR                      GetMemberTypeName(UINT Index)          = 0;

protected:
    ~ID3D10ShaderReflectionType() = default;
};

struct ID3D10ShaderReflectionVariable {
    virtual HRESULT                     GetDesc(D3D10_SHADER_VARIABLE_DESC* pDesc) = 0;
    virtual ID3D10ShaderReflectionType* GetType()                                  = 0;

protected:
    ~ID3D10ShaderReflectionVariable() = default;
};

struct ID3D10ShaderReflectionConstantBuffer {
    virtual HRESULT                         GetDesc(D3D10_SHADER_BUFFER_DESC* pDesc) = 0;
    virtual ID3D10ShaderReflectionVariable* GetVariableByIndex(UINT Index)           = 0;
    virtual ID3D10ShaderReflectionVariable* GetVariableByName(LPCSTR Name)           = 0;

protected:
    ~ID3D10ShaderReflectionConstantBuffer() = default;
};

// Offsets and sizes are Direct3D 10's packing of the constant buffer,
// which is how the program fills it; constant buffers, resources and
// signature parameters are listed in the order the compiler reports them.
struct ID3D10ShaderReflection;

// Compiles the function pFunctionName of HLSL source as pProfile (vs_4_0,
// gs_4_0, ps_4_0 and the _4_1 forms) into a blob of this platform's
// container. pDefines (ending with a null name) and pInclude (null: includes
// are found on disk beside pFileName, then in the working folder) are
// honoured; flags that only tune the platform's own code generation or
// checking are accepted and ignored, and D3D10_SHADER_PACK_MATRIX_ROW_MAJOR,
// which would move constants, is refused (E_FAIL). Errors and warnings, "file(line): error: ..."-style
// lines, go to *ppErrorMsgs when asked for. E_FAIL on a compile error or
// an unknown profile, E_INVALIDARG for a missing source or function.
HRESULT D3D10CompileShader(LPCSTR pSrcData, SIZE_T SrcDataLen, LPCSTR pFileName, const D3D10_SHADER_MACRO* pDefines,
                           LPD3D10INCLUDE pInclude, LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags,
                           ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs);

HRESULT D3D10ReflectShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D10ShaderReflection** ppReflector);

// The input signature alone, as a blob CreateInputLayout accepts.
HRESULT D3D10GetInputSignatureBlob(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D10Blob** ppSignatureBlob);
HRESULT D3D10GetOutputSignatureBlob(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D10Blob** ppSignatureBlob);

// A blob of size bytes (zeroed), with one reference.
HRESULT D3D10CreateBlob(SIZE_T NumBytes, LPD3D10BLOB* ppBuffer);

#include "platform/win/Unknown.h"

struct ID3D10Blob : IUnknown {
    virtual LPVOID GetBufferPointer() = 0;
    virtual SIZE_T GetBufferSize()    = 0;
};
typedef ID3D10Blob ID3D10Buffer_Blob;

struct ID3D10ShaderReflection : IUnknown {
    virtual HRESULT                               GetDesc(D3D10_SHADER_DESC* pDesc)                    = 0;
    virtual ID3D10ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT Index)                 = 0;
    virtual ID3D10ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR Name)                 = 0;
    virtual HRESULT GetResourceBindingDesc(UINT ResourceIndex, D3D10_SHADER_INPUT_BIND_DESC* pDesc)    = 0;
    virtual HRESULT GetInputParameterDesc(UINT ParameterIndex, D3D10_SIGNATURE_PARAMETER_DESC* pDesc)  = 0;
    virtual HRESULT GetOutputParameterDesc(UINT ParameterIndex, D3D10_SIGNATURE_PARAMETER_DESC* pDesc) = 0;
};
