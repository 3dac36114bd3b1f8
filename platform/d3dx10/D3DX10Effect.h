// Effects: an fx_4_0 HLSL file's techniques, passes, state objects and
// global variables, compiled for this platform's device.
//
// Handles returned by the lookups are owned by the effect and are never
// null: a name the effect lacks yields an invalid handle (IsValid() false)
// whose setters and Apply do nothing and return E_FAIL.
#pragma once

#include <string>

#include "platform/d3d10/D3D10.h"

// Returned for an effect file that cannot be opened.
#define D3D10_ERROR_FILE_NOT_FOUND ((HRESULT)0x88790002L)

struct ID3D10EffectPool;
struct ID3DX10ThreadPump;

struct D3D10_TECHNIQUE_DESC {
    LPCSTR Name;
    UINT   Passes;
    UINT   Annotations;
};

struct D3D10_PASS_DESC {
    LPCSTR Name;
    UINT   Annotations;
    BYTE*  pIAInputSignature;
    SIZE_T IAInputSignatureSize;
    UINT   StencilRef;
    UINT   SampleMask;
    FLOAT  BlendFactor[4];
};

struct ID3D10EffectScalarVariable;
struct ID3D10EffectVectorVariable;
struct ID3D10EffectMatrixVariable;
struct ID3D10EffectShaderResourceVariable;
struct ID3D10EffectStringVariable;
struct ID3D10EffectConstantBuffer;

struct D3D10_EFFECT_TYPE_DESC {
    LPCSTR                      TypeName;  // as the file writes it: "float4x4", "texture", "Texture2D", "string"
    D3D10_SHADER_VARIABLE_CLASS Class;
    D3D10_SHADER_VARIABLE_TYPE  Type;
    UINT                        Elements;
    UINT                        Members;
    UINT                        Rows;
    UINT                        Columns;
    UINT                        PackedSize;
    UINT                        UnpackedSize;
    UINT                        Stride;
};

struct D3D10_EFFECT_VARIABLE_DESC {
    LPCSTR Name;
    LPCSTR Semantic;  // null when the variable has none
    UINT   Flags;
    UINT   Annotations;
    UINT   BufferOffset;
    UINT   ExplicitBindPoint;
};

struct D3D10_EFFECT_DESC {
    BOOL IsChildEffect;
    UINT ConstantBuffers;
    UINT SharedConstantBuffers;
    UINT GlobalVariables;
    UINT SharedGlobalVariables;
    UINT Techniques;
};

struct ID3D10EffectType {
    virtual BOOL    IsValid()                              = 0;
    virtual HRESULT GetDesc(D3D10_EFFECT_TYPE_DESC* pDesc) = 0;

protected:
    virtual ~ID3D10EffectType() = default;
};

// Annotations are variables too: string, scalar or vector values read with
// AsString, AsScalar or AsVector.
struct ID3D10EffectVariable {
    virtual BOOL                                IsValid()                                  = 0;
    virtual ID3D10EffectType*                   GetType()                                  = 0;
    virtual HRESULT                             GetDesc(D3D10_EFFECT_VARIABLE_DESC* pDesc) = 0;
    virtual ID3D10EffectVariable*               GetAnnotationByIndex(UINT Index)           = 0;
    virtual ID3D10EffectVariable*               GetAnnotationByName(LPCSTR Name)           = 0;
    virtual ID3D10EffectStringVariable*         AsString()                                 = 0;
    virtual ID3D10EffectScalarVariable*         AsScalar()                                 = 0;
    virtual ID3D10EffectVectorVariable*         AsVector()                                 = 0;
    virtual ID3D10EffectMatrixVariable*         AsMatrix()                                 = 0;
    virtual ID3D10EffectShaderResourceVariable* AsShaderResource()                         = 0;
    // A struct's members: BufferOffset counts from the buffer's start, as the variable's does.
    virtual ID3D10EffectVariable* GetMemberByIndex(UINT Index) = 0;
    virtual ID3D10EffectVariable* GetMemberByName(LPCSTR Name) = 0;
    // The constant buffer a numeric or struct variable lies in (an invalid
    // one for objects); "$Globals" holds those declared outside any cbuffer.
    virtual ID3D10EffectConstantBuffer* GetParentConstantBuffer()                                       = 0;
    virtual ID3D10EffectConstantBuffer* AsConstantBuffer()                                              = 0;
    virtual HRESULT                     SetRawValue(const void* pData, UINT ByteOffset, UINT ByteCount) = 0;
    virtual HRESULT                     GetRawValue(void* pData, UINT ByteOffset, UINT ByteCount)       = 0;

protected:
    virtual ~ID3D10EffectVariable() = default;
};

struct ID3D10EffectScalarVariable : ID3D10EffectVariable {
    virtual HRESULT SetFloat(float Value)   = 0;
    virtual HRESULT GetFloat(float* pValue) = 0;
    virtual HRESULT SetInt(int Value)       = 0;
    virtual HRESULT GetInt(int* pValue)     = 0;
    virtual HRESULT SetBool(BOOL Value)     = 0;
    virtual HRESULT GetBool(BOOL* pValue)   = 0;
};

struct ID3D10EffectStringVariable : ID3D10EffectVariable {
    // The string stays valid while the effect lives.
    virtual HRESULT GetString(LPCSTR* ppString) = 0;
};

struct ID3D10EffectVectorVariable : ID3D10EffectVariable {
    virtual HRESULT SetFloatVector(const float* pData) = 0;
    virtual HRESULT GetFloatVector(float* pData)       = 0;
};

// Matrices are D3DX matrices: row-major, row vectors, so mul(v, M) in the
// shader transforms as v x M does on the CPU.
struct ID3D10EffectMatrixVariable : ID3D10EffectVariable {
    virtual HRESULT SetMatrix(const float* pData)          = 0;
    virtual HRESULT GetMatrix(float* pData)                = 0;
    virtual HRESULT SetMatrixTranspose(const float* pData) = 0;
};

// A constant buffer: its raw value is the whole buffer, laid out as
// Direct3D 10 packs it. A buffer of the program's own (bound for
// D3D10_BIND_CONSTANT_BUFFER, written to the same packing) replaces those
// bytes for the shaders while it is set; null returns to them. The effect
// holds a reference to it.
struct ID3D10EffectConstantBuffer : ID3D10EffectVariable {
    virtual HRESULT SetConstantBuffer(ID3D10Buffer* pConstantBuffer)   = 0;
    virtual HRESULT GetConstantBuffer(ID3D10Buffer** ppConstantBuffer) = 0;
};

struct ID3D10EffectShaderResourceVariable : ID3D10EffectVariable {
    // Null unbinds. The variable holds a reference to the view until replaced.
    virtual HRESULT SetResource(ID3D10ShaderResourceView* pResource)   = 0;
    virtual HRESULT GetResource(ID3D10ShaderResourceView** ppResource) = 0;
};

struct ID3D10EffectPass {
    virtual BOOL                  IsValid()                        = 0;
    virtual HRESULT               GetDesc(D3D10_PASS_DESC* pDesc)  = 0;
    virtual ID3D10EffectVariable* GetAnnotationByIndex(UINT Index) = 0;
    virtual ID3D10EffectVariable* GetAnnotationByName(LPCSTR Name) = 0;
    // Sets, through the device's own calls, the shaders of the stages the
    // pass names (with the constant buffers, textures and samplers they
    // read), and its depth-stencil, blend and rasterizer states (the
    // defaults where the pass sets none); a stage the pass does not name
    // keeps what is bound, and what the program sets afterwards wins.
    virtual HRESULT Apply(UINT Flags) = 0;

protected:
    virtual ~ID3D10EffectPass() = default;
};

struct ID3D10EffectTechnique {
    virtual BOOL                  IsValid()                            = 0;
    virtual HRESULT               GetDesc(D3D10_TECHNIQUE_DESC* pDesc) = 0;
    virtual ID3D10EffectVariable* GetAnnotationByIndex(UINT Index)     = 0;
    virtual ID3D10EffectVariable* GetAnnotationByName(LPCSTR Name)     = 0;
    virtual ID3D10EffectPass*     GetPassByIndex(UINT Index)           = 0;
    virtual ID3D10EffectPass*     GetPassByName(LPCSTR Name)           = 0;

protected:
    virtual ~ID3D10EffectTechnique() = default;
};

struct ID3D10Effect : IUnknown {
    virtual BOOL                        IsValid()                              = 0;
    virtual HRESULT                     GetDevice(ID3D10Device** ppDevice)     = 0;
    virtual HRESULT                     GetDesc(D3D10_EFFECT_DESC* pDesc)      = 0;
    virtual ID3D10EffectTechnique*      GetTechniqueByName(LPCSTR Name)        = 0;
    virtual ID3D10EffectTechnique*      GetTechniqueByIndex(UINT Index)        = 0;
    virtual ID3D10EffectVariable*       GetVariableByName(LPCSTR Name)         = 0;
    virtual ID3D10EffectVariable*       GetVariableBySemantic(LPCSTR Semantic) = 0;
    virtual ID3D10EffectVariable*       GetVariableByIndex(UINT Index)         = 0;
    virtual ID3D10EffectConstantBuffer* GetConstantBufferByName(LPCSTR Name)   = 0;
    virtual ID3D10EffectConstantBuffer* GetConstantBufferByIndex(UINT Index)   = 0;
};

// Reads and compiles an effect file. pProfile must be "fx_4_0". On failure
// returns the failure code (D3D10_ERROR_FILE_NOT_FOUND for a file that
// cannot be opened, E_FAIL otherwise), writes the diagnostics (with file
// and line) to stderr and, when ppErrors is given, into a blob;
// *ppEffect stays null. On success with warnings, ppErrors gets them.
// pDefines and #include (with '\' or '/', against the including file's
// folder, the root file's, then the working folder; case ignored where no
// exact name exists) are honoured; pInclude, pEffectPool and pPump are not
// used. An include cycle, includes nested deeper than 32 files, or brackets
// nested deeper than 128 levels are errors.
//
// D3D10_SHADER_ENABLE_STRICTNESS refuses the older effect syntax: the
// keyword technique (without 10), sampler_state, compile, state
// assignments inside passes, and the texture / sampler / sampler1D..CUBE
// types. Without it that syntax is translated to its Direct3D 10 form
// (see ParseEffectSource), and a technique whose passes assign Direct3D 9
// states is left out with a warning.
//
// The effect's shader, state and buffer objects are pDevice's (which the
// effect holds a reference to); without a device the call fails with
// E_INVALIDARG.
HRESULT D3DX10CreateEffectFromFileW(LPCWSTR pFileName, const D3D10_SHADER_MACRO* pDefines, ID3D10Include* pInclude,
                                    LPCSTR pProfile, UINT HLSLFlags, UINT FXFlags, ID3D10Device* pDevice,
                                    ID3D10EffectPool* pEffectPool, ID3DX10ThreadPump* pPump, ID3D10Effect** ppEffect,
                                    ID3D10Blob** ppErrors, HRESULT* pHResult);

// What a pass of an effect made here compiles for each stage (vertex,
// geometry, pixel): the function as the file names it and the profile, both
// "" for a stage the pass leaves empty. False for an invalid pass. (Not
// Direct3D 10's; the project's tools read it.)
bool D3DX10DescribeEffectPassShaders(ID3D10EffectPass* pPass, std::string entries[3], std::string profiles[3]);
