// Shader objects: a compiled blob kept with the GLSL stages made from it.
// Stages meet by semantic: a stage's outputs are named for their semantic
// after the stage ("d3d_vs_TEXCOORD0", "d3d_gs_..."), the next stage's
// inputs after the stage before it, and a producing stage's SPIR-V is given
// what the next one reads (StageLink.h), so a shader has one GL shader per
// neighbourhood it is linked in. Vertex inputs sit at the process's location
// of their semantic (GLVertexInputLocation), as input layouts expect.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d10/DeviceObjects.h"
#include "platform/d3d10/ShaderBlob.h"
#include "platform/d3d10/ShaderChecks.h"
#include "platform/d3d10/StageLink.h"
#include "platform/d3d10/StreamOutCapture.h"

// A uniform block of the GL stage: the constant buffer of a slot.
struct SGlslBlock {
    std::string                  m_GlslName;
    const SShaderConstantBuffer* m_Buffer = nullptr;  // in the shader's blob
};

// A combined image sampler of the GL stage: the texture of one slot read
// through the sampler of another (-1: a texture read without one).
struct SGlslSampler {
    std::string m_GlslName;
    uint32_t    m_TextureSlot = 0;
    int         m_SamplerSlot = -1;
    GLenum      m_Target      = GL_TEXTURE_2D;
};

struct SGlslStage {
    GLuint                    m_Shader = 0;  // 0: the GLSL did not compile (said on the debug output)
    std::vector<SGlslBlock>   m_Blocks;
    std::vector<SGlslSampler> m_Samplers;
    bool                      m_Flat = false;  // passes a nointerpolation value on
};

class CShaderCode {
public:
    explicit CShaderCode(SShaderBlob&& blob);
    virtual ~CShaderCode();

    const SShaderBlob& Blob() const { return m_Blob; }
    // Told apart from every other shader of the process, also one made
    // later at the same address (program caches key on it).
    uint64_t Serial() const { return m_Serial; }
    // The GL stage, its inputs named after the stage before it ("vs", "gs";
    // unused for a vertex shader), its outputs linked to what next reads
    // (null: no stage follows) and given the outputs streamOut captures
    // (null: none); made at first use, one per neighbourhood.
    const SGlslStage& Glsl(const char* previousStage, CShaderCode* next, const SStreamOutDeclaration* streamOut);
    // The stage's inputs as linking reads them.
    const std::vector<SStageVarying>& Inputs();

    SStreamOutDeclaration m_StreamOut;  // a geometry shader object's; empty without

private:
    SShaderBlob m_Blob;
    uint64_t    m_Serial;
    // By the stage before it and what the stage after it reads.
    std::map<std::string, std::unique_ptr<SGlslStage>> m_Stages;
    std::unique_ptr<std::vector<SStageVarying>>        m_Inputs;
    std::string                                        m_InputsKey;
};

// Forgets the device's programs that link the shader of this serial.
void D3D10ForgetShaderPrograms(ID3D10Device* pDevice, uint64_t serial);

template <class Interface>
class TShader final : public TDeviceChild<Interface>, public CShaderCode {
public:
    TShader(ID3D10Device* pDevice, SShaderBlob&& blob)
        : TDeviceChild<Interface>(pDevice), CShaderCode(std::move(blob)) {}

private:
    ~TShader() override { D3D10ForgetShaderPrograms(this->m_pDevice, Serial()); }
};

using CVertexShader   = TShader<ID3D10VertexShader>;
using CGeometryShader = TShader<ID3D10GeometryShader>;
using CPixelShader    = TShader<ID3D10PixelShader>;

// The GLSL name of a stage's output of this semantic ("SV_Position" is
// gl_Position).
std::string GlslOutputName(EShaderStage stage, const std::string& semanticName, uint32_t semanticIndex);

HRESULT CreateGLShader(ID3D10Device* pDevice, EShaderStage stage, const void* pBytecode, SIZE_T length,
                       const D3D10_SO_DECLARATION_ENTRY* pDeclaration, UINT entries, UINT stride, bool streamOut,
                       ID3D10DeviceChild** ppShader);
