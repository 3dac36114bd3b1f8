// The container of a compiled shader (docs/shader-blob.md): the stage's
// SPIR-V with what the device and reflection need beside it, written by the
// compiler (D3DX10Compile.cpp) and read by shader creation, reflection and
// input layouts. Reading is bounded: a blob is outside input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d10/D3D10.h"

const uint32_t kShaderBlobMagic   = 0x4C47'3344u;  // "D3GL" in the file's byte order
const uint32_t kShaderBlobVersion = 1;

enum class EShaderStage : uint32_t { Vertex = 0, Geometry = 1, Pixel = 2 };

// How deep a variable's type nests (its own type at 0): reflection follows
// structs this far and a blob holds no deeper type.
const uint32_t kShaderTypeMaxDepth = 64;

// A variable's type as reflection describes it (D3D10_SHADER_TYPE_DESC);
// offsets are Direct3D 10's packing.
struct SShaderType {
    uint32_t                 m_Class = D3D10_SVC_SCALAR, m_Type = D3D10_SVT_FLOAT;
    uint32_t                 m_Rows = 1, m_Columns = 1, m_Elements = 0, m_Offset = 0;
    std::vector<std::string> m_MemberNames;
    std::vector<SShaderType> m_Members;
};

struct SShaderVariable {
    std::string m_Name;
    uint32_t    m_StartOffset = 0;
    uint32_t    m_Size        = 0;
    SShaderType m_Type;
};

// A copy from the constant buffer as the program fills it (Direct3D 10's
// packing) into the uniform block the GL stage reads (std140).
struct SShaderCopyRun {
    uint32_t m_From = 0, m_To = 0, m_Size = 0;
};

// A SPIR-V decoration the stage's GLSL is written with (the std140 offsets
// and strides of its blocks): member ~0u decorates the id itself.
struct SShaderDecoration {
    uint32_t m_Id = 0, m_Member = ~0u, m_Decoration = 0, m_Value = 0;
};

struct SShaderConstantBuffer {
    std::string                  m_Name;  // "$Globals" for variables outside any cbuffer
    uint32_t                     m_Slot    = 0;
    uint32_t                     m_Size    = 0;  // Direct3D 10's, whole registers
    uint32_t                     m_GlSize  = 0;  // the uniform block's
    uint32_t                     m_SpirvId = 0;
    std::vector<SShaderVariable> m_Variables;
    std::vector<SShaderCopyRun>  m_Runs;
};

// A texture or sampler the stage reads (constant buffers are listed apart).
struct SShaderResource {
    std::string m_Name;
    uint32_t    m_Type       = D3D10_SIT_TEXTURE;
    uint32_t    m_Slot       = 0;
    uint32_t    m_ReturnType = D3D10_RETURN_TYPE_FLOAT;
    uint32_t    m_Dimension  = D3D10_SRV_DIMENSION_TEXTURE2D;
    uint32_t    m_SpirvId    = 0;
};

struct SShaderParameter {
    std::string m_SemanticName;  // as the source spells it
    uint32_t    m_SemanticIndex = 0;
    uint32_t    m_Register      = 0;
    uint32_t    m_SystemValue   = D3D10_NAME_UNDEFINED;
    uint32_t    m_ComponentType = D3D10_REGISTER_COMPONENT_FLOAT32;
    uint32_t    m_Mask          = 0xF;
};

struct SShaderBlob {
    EShaderStage                       m_Stage = EShaderStage::Vertex;
    std::string                        m_Profile, m_Entry;
    uint32_t                           m_Flags = 0;
    std::vector<uint32_t>              m_Spirv;  // empty in a signature blob
    std::vector<SShaderDecoration>     m_Decorations;
    std::vector<SShaderConstantBuffer> m_ConstantBuffers;
    std::vector<SShaderResource>       m_Resources;
    std::vector<SShaderParameter>      m_Inputs, m_Outputs;
    uint32_t                           m_GsOutputTopology = 0, m_GsMaxVertices = 0;
};

std::vector<uint8_t> EncodeShaderBlob(const SShaderBlob& blob);
// False with the reason in *error (one line, no newline): not a blob of
// this platform, bytecode of the platform's own compiler, another version,
// or damaged.
bool DecodeShaderBlob(const void* data, size_t size, SShaderBlob* blob, std::string* error);
// The same, said on the debug output as "<caller>: <reason>".
bool DecodeShaderBlobFor(const char* caller, const void* data, size_t size, SShaderBlob* blob);

// A blob holding a copy of bytes, with one reference.
ID3D10Blob* CreateBlob(const void* bytes, size_t size);
