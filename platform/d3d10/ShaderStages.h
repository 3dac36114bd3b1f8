// The device's shader stages: the bound shader of each stage, its constant
// buffers and shader resources, and the GL programs that link the bound
// shaders, one per combination, kept until a shader of it is released.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/d3d10/GLState.h"
#include "platform/d3d10/ShaderObjects.h"

class CShaderStages {
public:
    // samplers: the device's GL sampler of each stage's slot (the default
    // sampler's where none is bound), read at each draw.
    using SamplerNames = GLuint[3][D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT];
    CShaderStages(CGLStateCache& state, const SamplerNames& samplers) : m_State(state), m_Samplers(samplers) {}
    ~CShaderStages();

    void SetShader(EShaderStage stage, CShaderCode* code, ID3D10DeviceChild* object);
    // Adds a reference to what it returns.
    void GetShader(EShaderStage stage, ID3D10DeviceChild** ppShader) const;
    void SetConstantBuffers(EShaderStage stage, UINT start, UINT count, ID3D10Buffer* const* buffers);
    void GetConstantBuffers(EShaderStage stage, UINT start, UINT count, ID3D10Buffer** buffers) const;
    void SetShaderResources(EShaderStage stage, UINT start, UINT count, ID3D10ShaderResourceView* const* views);
    void GetShaderResources(EShaderStage stage, UINT start, UINT count, ID3D10ShaderResourceView** views) const;
    // Unbinds every shader, buffer and view.
    void Clear();

    // Before a draw: with a vertex shader bound, makes the program of the
    // bound shaders current with its buffers and textures and returns true,
    // or false when they do not link (said on the debug output once).
    // Without one the draw uses the program the layer's own code made
    // current (tests, the GUI).
    bool PrepareDraw();
    bool HasVertexShader() const { return m_Shaders[0].m_Code != nullptr; }
    bool HasPixelShader() const { return m_Shaders[2].m_Code != nullptr; }
    // Links the program of these shaders (null for an empty stage) now,
    // kept for the draws that bind them; false with the driver's log.
    bool Prelink(CShaderCode* const codes[3], std::string* log);

    void ForgetPrograms(uint64_t serial);

private:
    struct SBound {
        CShaderCode*               m_Code = nullptr;
        CRefPtr<ID3D10DeviceChild> m_Object;
    };
    struct SLinkedBlock {
        GLuint                       m_Binding;
        int                          m_Stage;
        const SShaderConstantBuffer* m_Buffer;
        bool                         m_SameLayout;  // the runs copy nothing anywhere else
        std::vector<SShaderCopyRun>  m_Copies;      // the runs, neighbours joined
    };
    // The std140 copy of a buffer at one binding, and what it was copied
    // from: the buffer's version and the runs.
    struct SBlockCopy {
        GLuint                       m_Buffer  = 0;
        GLsizeiptr                   m_Size    = 0;
        uint64_t                     m_Version = 0;
        const SShaderConstantBuffer* m_Runs    = nullptr;
    };
    struct SLinkedUnit {
        int          m_Stage;
        SGlslSampler m_Sampler;
    };
    struct SProgram {
        GLuint                    m_Program = 0;  // 0: does not link
        std::vector<SLinkedBlock> m_Blocks;
        std::vector<SLinkedUnit>  m_Units;
        bool                      m_Flat = false;
        std::string               m_Log;  // why it does not link
    };
    using SKey = std::tuple<uint64_t, uint64_t, uint64_t>;

    static SKey KeyOf(CShaderCode* const codes[3]);
    SProgram    Link(CShaderCode* const codes[3]);
    void        DeleteProgram(SProgram& program);
    void        BindBlock(const SLinkedBlock& block);

    CGLStateCache&               m_State;
    const SamplerNames&          m_Samplers;
    SBound                       m_Shaders[3];
    CRefPtr<CBuffer>             m_ConstantBuffers[3][D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT];
    CRefPtr<CShaderResourceView> m_Resources[3][D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT];
    std::map<SKey, SProgram>     m_Programs;
    std::vector<SBlockCopy>      m_BlockCopies;  // by binding
};
