#include "platform/d3dx10/D3DX10Effect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "base/AsciiText.h"
#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/GLState.h"
#include "platform/d3d10/RefCounted.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/d3dx10/BlockRepack.h"
#include "platform/d3dx10/EffectBarrier.h"
#include "platform/d3dx10/EffectBlob.h"
#include "platform/d3dx10/EffectCompiler.h"
#include "platform/d3dx10/EffectProgram.h"
#include "platform/d3dx10/EffectSamplerValues.h"
#include "platform/d3dx10/EffectStates.h"
#include "platform/d3dx10/EffectVariable.h"
#include "platform/d3dx10/compiler/EffectIncludes.h"
#include "platform/d3dx10/parser/FxBufferLayout.h"
#include "platform/win/CommandLine.h"

namespace {

class CEffect;

// A constant buffer's bytes, as Direct3D 10 lays them out.
struct SConstantBuffer : SBlockStorage {
    std::string      m_Name;  // "$Globals" for the variables outside any cbuffer
    CCbPacker        m_Packer;
    CEffectVariable* m_Variable = nullptr;
};

// A uniform block shared by every pass that reads it, at binding point = its
// index: a constant buffer's bytes copied into std140 by runs, or sent as
// they are where every run keeps its offset.
struct SEffectBlock {
    std::string           m_Name;  // as the HLSL names it
    SConstantBuffer*      m_Source = nullptr;
    std::vector<SCopyRun> m_Runs;
    bool                  m_Identity = true;
    std::vector<uint8_t>  m_Staging;
    GLuint                m_Buffer     = 0;
    size_t                m_BufferSize = 0;
};

struct SUnitBinding {
    CEffectVariable*      m_Texture = nullptr;
    GLuint                m_Sampler = 0;
    CEffectSamplerValues* m_Values  = nullptr;  // a sampler whose values read variables: m_Sampler unused
    GLenum                m_Target  = GL_TEXTURE_2D;
};

class CEffectPass final : public ID3D10EffectPass {
public:
    static CEffectPass* Invalid() {
        static CEffectPass s_Invalid(nullptr, nullptr, nullptr);
        return &s_Invalid;
    }
    CEffectPass(CEffect* effect, const SFxPass* desc, const SEffectProgram* program)
        : m_Desc(desc),
          m_Annotations(desc ? desc->m_Annotations : std::vector<SFxVariable>()),
          m_Effect(effect),
          m_Program(program) {}

    BOOL                  IsValid() override { return m_Desc != nullptr; }
    HRESULT               GetDesc(D3D10_PASS_DESC* pDesc) override;
    ID3D10EffectVariable* GetAnnotationByIndex(UINT Index) override { return m_Annotations.ByIndex(Index); }
    ID3D10EffectVariable* GetAnnotationByName(LPCSTR Name) override { return m_Annotations.ByName(Name); }
    HRESULT               Apply(UINT Flags) override;

    // The device's state objects for the pass's states, made when the pass
    // is built; false with a message when the device refuses one.
    bool MakeStates(ID3D10Device* device, const SFxEffectSource& source, std::string* errors);

    const SFxPass*                   m_Desc;
    CAnnotations                     m_Annotations;
    std::vector<uint8_t>             m_Signature;
    std::vector<SUnitBinding>        m_Units;
    CRefPtr<ID3D10DepthStencilState> m_pDepthStencil;
    CRefPtr<ID3D10BlendState>        m_pBlend;
    CRefPtr<ID3D10RasterizerState>   m_pRasterizer;
    bool                             m_Discard = false;  // nothing to rasterize: no pixel shader, no depth or stencil

private:
    // The pass's stencil reference, blend factor and sample mask, with any
    // that read variables evaluated now.
    struct SPassArguments {
        uint32_t m_StencilRef, m_SampleMask;
        float    m_BlendFactor[4];
    };
    SPassArguments Arguments() const;
    HRESULT        ApplyStates();
    // The device's objects for these descriptions; the kind of the one the
    // device refuses, or null.
    const char* CreateStates(ID3D10Device* device, const SFxDepthStencilDesc& depthStencil, SFxBlendDesc blend,
                             const SFxRasterizerDesc& rasterizer);
    // Remakes the state objects when a state value that reads variables
    // has changed since the last Apply.
    void UpdateStates();

    std::vector<const SFxStateExpression*> m_StateExpressions;  // of the pass's three states
    std::vector<double>                    m_StateValues;       // what they gave at the last Apply

    CEffect*              m_Effect;
    const SEffectProgram* m_Program;
};

// What a program asks an effect for and does not get (a technique it does
// not declare, a pass a technique does not have) draws nothing, as on the
// platform; it is said once per effect on stderr, since the frames alone only
// show black.
class CEffectNotes {
public:
    void SetFile(const std::string& file) { m_File = file; }
    void SayOnce(const std::string& what) {
        if (m_Said.insert(what).second) std::fprintf(stderr, "%s: %s\n", m_File.c_str(), what.c_str());
    }

private:
    std::string           m_File;
    std::set<std::string> m_Said;
};

class CEffectTechnique final : public ID3D10EffectTechnique {
public:
    static CEffectTechnique* Invalid() {
        static CEffectTechnique s_Invalid(nullptr);
        return &s_Invalid;
    }
    explicit CEffectTechnique(const SFxTechnique* desc, CEffectNotes* notes = nullptr)
        : m_Desc(desc), m_Annotations(desc ? desc->m_Annotations : std::vector<SFxVariable>()), m_Notes(notes) {}

    BOOL    IsValid() override { return m_Desc != nullptr; }
    HRESULT GetDesc(D3D10_TECHNIQUE_DESC* pDesc) override {
        if (!m_Desc || !pDesc) return E_FAIL;
        pDesc->Name        = m_Desc->m_Name.c_str();
        pDesc->Passes      = static_cast<UINT>(m_Passes.size());
        pDesc->Annotations = m_Annotations.Count();
        return S_OK;
    }
    ID3D10EffectVariable* GetAnnotationByIndex(UINT Index) override { return m_Annotations.ByIndex(Index); }
    ID3D10EffectVariable* GetAnnotationByName(LPCSTR Name) override { return m_Annotations.ByName(Name); }
    ID3D10EffectPass*     GetPassByIndex(UINT Index) override {
        if (Index < m_Passes.size()) return m_Passes[Index].get();
        if (m_Notes)
            m_Notes->SayOnce("technique '" + m_Desc->m_Name + "' has no pass " + std::to_string(Index) +
                                 "; what is drawn with it draws nothing");
        return CEffectPass::Invalid();
    }
    ID3D10EffectPass* GetPassByName(LPCSTR Name) override {
        for (auto& pass : m_Passes) {
            if (Name && pass->m_Desc->m_Name == Name) return pass.get();
        }
        return CEffectPass::Invalid();
    }

    const SFxTechnique*                       m_Desc;
    CAnnotations                              m_Annotations;
    std::vector<std::unique_ptr<CEffectPass>> m_Passes;
    CEffectNotes*                             m_Notes;
};

// An effect holds a reference to its device and counts among the live objects.
class CEffect final : public CRefCounted<ID3D10Effect>, private CLiveObject {
public:
    explicit CEffect(ID3D10Device* device) : m_State(GLStateCacheOf(device)) { m_Device.Reset(device); }
    ~CEffect() override {
        m_Techniques.clear();
        m_Variables.clear();
        for (auto& block : m_Blocks) m_State.DeleteBuffer(block->m_Buffer);
        for (const auto& program : m_Programs) m_State.DeleteProgram(program.second->m_Program);
    }

    HRESULT Build(const std::string& path, const std::string& text, const D3D10_SHADER_MACRO* defines, bool strict,
                  std::string* errors);

    BOOL    IsValid() override { return TRUE; }
    HRESULT GetDevice(ID3D10Device** ppDevice) override {
        if (!ppDevice) return E_INVALIDARG;
        m_Device.CopyTo(ppDevice);
        return S_OK;
    }
    HRESULT GetDesc(D3D10_EFFECT_DESC* pDesc) override {
        if (!pDesc) return E_INVALIDARG;
        *pDesc                 = D3D10_EFFECT_DESC{};
        pDesc->ConstantBuffers = static_cast<UINT>(m_Buffers.size());
        pDesc->GlobalVariables = static_cast<UINT>(m_Variables.size());
        pDesc->Techniques      = static_cast<UINT>(m_Techniques.size());
        return S_OK;
    }
    ID3D10EffectTechnique* GetTechniqueByName(LPCSTR Name) override {
        for (auto& t : m_Techniques) {
            if (Name && t->m_Desc->m_Name == Name) return t.get();
        }
        m_Notes.SayOnce("no technique named '" + std::string(Name ? Name : "(null)") +
                        "'; what is drawn with it draws nothing");
        return CEffectTechnique::Invalid();
    }
    ID3D10EffectTechnique* GetTechniqueByIndex(UINT Index) override {
        return Index < m_Techniques.size() ? m_Techniques[Index].get() : CEffectTechnique::Invalid();
    }
    ID3D10EffectVariable* GetVariableByName(LPCSTR Name) override {
        for (auto& v : m_Variables) {
            if (Name && v->Name() == Name) return v->Interface();
        }
        return CEffectVariable::Invalid()->Interface();
    }
    ID3D10EffectVariable* GetVariableBySemantic(LPCSTR Semantic) override {
        for (auto& v : m_Variables) {
            if (Semantic && !v->Semantic().empty() && EqualsAsciiNoCase(v->Semantic(), Semantic)) {
                return v->Interface();
            }
        }
        return CEffectVariable::Invalid()->Interface();
    }
    ID3D10EffectVariable* GetVariableByIndex(UINT Index) override {
        return Index < m_Variables.size() ? m_Variables[Index]->Interface() : CEffectVariable::Invalid()->Interface();
    }

    // Uploads changed blocks and binds the program's blocks at their points.
    void BindBlocks(const SEffectProgram& program) {
        for (int index : program.m_Blocks) {
            SEffectBlock& block = *m_Blocks[static_cast<size_t>(index)];
            if (block.m_Source && block.m_Source->m_External) {
                m_State.BindUniformBufferBase(static_cast<GLuint>(index), ReadExternal(block));
                continue;
            }
            if (block.m_Source && block.m_Source->m_Dirty) {
                m_State.BindBuffer(GL_UNIFORM_BUFFER, block.m_Buffer);
                Upload(block);
                block.m_Source->m_Dirty = false;
            }
            m_State.BindUniformBufferBase(static_cast<GLuint>(index), block.m_Buffer);
        }
    }

    // The GL buffer the shaders read for a block whose constant buffer is
    // the program's own: that buffer itself where it has the block's layout
    // and size, else the block's buffer with the runs copied from it (the
    // program may have written it since the last pass).
    GLuint ReadExternal(SEffectBlock& block) {
        ID3D10Buffer*     external = block.m_Source->m_External.Get();
        D3D10_BUFFER_DESC desc{};
        external->GetDesc(&desc);
        if (block.m_Identity && desc.ByteWidth >= block.m_BufferSize) return GLBufferOf(external);
        m_State.BindBuffer(GL_COPY_READ_BUFFER, GLBufferOf(external));
        m_State.BindBuffer(GL_COPY_WRITE_BUFFER, block.m_Buffer);
        for (const SCopyRun& run : block.m_Runs) {
            if (run.m_From >= desc.ByteWidth || run.m_To >= block.m_BufferSize) continue;
            uint64_t size = std::min({run.m_Size, desc.ByteWidth - run.m_From, block.m_BufferSize - run.m_To});
            glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(run.m_From),
                                static_cast<GLintptr>(run.m_To), static_cast<GLsizeiptr>(size));
        }
        // The effect's own bytes go up again once the program's buffer is unset.
        block.m_Source->m_Dirty = true;
        return block.m_Buffer;
    }

    // Sends a constant buffer's bytes to the bound uniform buffer.
    static void Upload(SEffectBlock& block) {
        const std::vector<uint8_t>& bytes = block.m_Source->m_Bytes;
        if (block.m_Identity) {
            size_t size = std::min(bytes.size(), block.m_BufferSize);
            if (size > 0) glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(size), bytes.data());
            return;
        }
        block.m_Staging.assign(block.m_BufferSize, 0);
        CopyRuns(block.m_Runs, bytes, &block.m_Staging);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(block.m_Staging.size()), block.m_Staging.data());
    }

    ID3D10EffectConstantBuffer* GetConstantBufferByName(LPCSTR Name) override {
        for (auto& b : m_Buffers) {
            if (Name && b->m_Name == Name) return b->m_Variable;
        }
        return CEffectVariable::Invalid();
    }
    ID3D10EffectConstantBuffer* GetConstantBufferByIndex(UINT Index) override {
        return Index < m_Buffers.size() ? static_cast<ID3D10EffectConstantBuffer*>(m_Buffers[Index]->m_Variable)
                                        : CEffectVariable::Invalid();
    }

    const SFxEffectSource& Source() const { return m_Source; }

    // A pass argument's value now, from the variables it reads; false when
    // one cannot be read (the pass then keeps what it had).
    bool Evaluate(const SFxExpression& expression, std::vector<double>* out) {
        return EvaluateFxExpression(
            expression,
            [this](const std::string& name, std::vector<double>* components) {
                for (auto& v : m_Variables) {
                    if (v->Name() == name) return v->ReadComponents(components);
                }
                return false;
            },
            out);
    }

    FFxEvaluate Evaluator() {
        return [this](const SFxExpression& e, std::vector<double>* out) { return Evaluate(e, out); };
    }

    CGLStateCache& State() { return m_State; }
    ID3D10Device*  Device() const { return m_Device.Get(); }

private:
    // The sampler object of the sampler a stage names: a variable, or an
    // element of a sampler array (each a sampler of its own to the
    // compiler); the defaults for none.
    GLuint SamplerObjectOf(const std::string& name) {
        // A texture only loaded from has no sampler: its own parameters
        // keep it complete (point sampling for integer formats).
        if (name.empty()) return 0;
        int index = SamplerIndexOf(name);
        return GLSamplerOf(index >= 0 ? m_SamplerObjects[static_cast<size_t>(index)].Get() : m_DefaultSampler.Get());
    }
    int SamplerIndexOf(const std::string& name) const {
        std::string array;
        int         element = 0;
        bool        split   = FxSplitSamplerElementName(name, &array, &element);
        for (const SFxVariable& v : m_Source.m_Variables) {
            if (v.m_Kind != EFxVariableKind::Sampler || v.m_Sampler < 0 || name.empty()) continue;
            if (v.m_Name == name) return v.m_Sampler;
            if (split && v.m_Name == array && element < v.m_Elements) return v.m_Sampler + element;
        }
        return -1;
    }
    CEffectSamplerValues* SamplerValuesOf(const std::string& name) {
        int index = name.empty() ? -1 : SamplerIndexOf(name);
        return index >= 0 ? m_SamplerValues[static_cast<size_t>(index)].get() : nullptr;
    }

    CEffectVariable* FindVariable(const std::string& name, EFxVariableKind kind) {
        for (auto& v : m_Variables) {
            if (v->Name() == name && v->Kind() == kind) return v.get();
        }
        return nullptr;
    }
    int BlockIndex(const std::string& name) const {
        for (size_t i = 0; i < m_Blocks.size(); ++i) {
            if (m_Blocks[i]->m_Name == name) return static_cast<int>(i);
        }
        return -1;
    }
    SConstantBuffer* FindBuffer(const std::string& name) {
        for (auto& b : m_Buffers) {
            if (b->m_Name == name) return b.get();
        }
        return nullptr;
    }
    void        LayOutBuffers();
    void        AddBlocks(const SStageGlsl& stage);
    bool        BuildPass(CEffectCompiler* compiler, CShaderObjectCache* shaders, const SFxTechnique& technique,
                          const SFxPass& pass, CEffectTechnique* out, std::string* errors);
    std::string Where(int line) const { return m_Source.m_Files[0] + ":" + std::to_string(line) + ": error: "; }

    CRefPtr<ID3D10Device>                          m_Device;  // first member, so the last to go
    CGLStateCache&                                 m_State;   // the device's
    CEffectNotes                                   m_Notes;
    SFxEffectSource                                m_Source;
    std::vector<std::unique_ptr<CEffectVariable>>  m_Variables;
    std::vector<std::unique_ptr<CEffectTechnique>> m_Techniques;
    std::vector<std::unique_ptr<SConstantBuffer>>  m_Buffers;  // in the order the file declares them
    std::vector<std::unique_ptr<CEffectVariable>>  m_BufferVariables;
    std::vector<std::unique_ptr<SEffectBlock>>     m_Blocks;
    std::map<std::tuple<const void*, const void*, const void*>, std::unique_ptr<SEffectProgram>> m_Programs;
    std::vector<CRefPtr<ID3D10SamplerState>>                                                     m_SamplerObjects;
    std::vector<std::unique_ptr<CEffectSamplerValues>> m_SamplerValues;  // by sampler; null for fixed ones
    CRefPtr<ID3D10SamplerState>                        m_DefaultSampler;
};

HRESULT CEffectPass::GetDesc(D3D10_PASS_DESC* pDesc) {
    if (!m_Desc || !pDesc) return E_FAIL;
    pDesc->Name                 = m_Desc->m_Name.c_str();
    pDesc->Annotations          = m_Annotations.Count();
    pDesc->pIAInputSignature    = m_Signature.empty() ? nullptr : m_Signature.data();
    pDesc->IAInputSignatureSize = m_Signature.size();
    SPassArguments arguments    = Arguments();
    pDesc->StencilRef           = arguments.m_StencilRef;
    pDesc->SampleMask           = arguments.m_SampleMask;
    for (int i = 0; i < 4; ++i) pDesc->BlendFactor[i] = arguments.m_BlendFactor[i];
    return S_OK;
}

CEffectPass::SPassArguments CEffectPass::Arguments() const {
    SPassArguments a;
    a.m_StencilRef = m_Desc->m_StencilRef;
    a.m_SampleMask = m_Desc->m_SampleMask;
    std::copy(m_Desc->m_BlendFactor, m_Desc->m_BlendFactor + 4, a.m_BlendFactor);
    std::vector<double> v;
    uint32_t            whole = 0;
    if (m_Desc->m_StencilRefExpression && m_Effect->Evaluate(*m_Desc->m_StencilRefExpression, &v) &&
        FxStateInteger(v[0], &whole))
        a.m_StencilRef = whole;
    if (m_Desc->m_SampleMaskExpression && m_Effect->Evaluate(*m_Desc->m_SampleMaskExpression, &v) &&
        FxStateInteger(v[0], &whole))
        a.m_SampleMask = whole;
    if (m_Desc->m_BlendFactorExpression && m_Effect->Evaluate(*m_Desc->m_BlendFactorExpression, &v)) {
        for (size_t i = 0; i < 4; ++i) a.m_BlendFactor[i] = static_cast<float>(v[v.size() == 1 ? 0 : i]);
    }
    return a;
}

namespace {

const SFxDepthStencilDesc kDefaultDepthStencil;
const SFxBlendDesc        kDefaultBlend;
const SFxRasterizerDesc   kDefaultRasterizer;

template <class Desc>
const Desc& StateOf(const std::vector<Desc>& states, int index, const Desc& defaults) {
    return index >= 0 ? states[static_cast<size_t>(index)] : defaults;
}

}  // namespace

bool CEffectPass::MakeStates(ID3D10Device* device, const SFxEffectSource& source, std::string* errors) {
    for (const SFxStateExpression& e : source.m_StateExpressions) {
        if (e.m_Kind == EFxStateKind::Sampler) continue;
        int used = e.m_Kind == EFxStateKind::DepthStencil ? m_Desc->m_DepthStencil
                   : e.m_Kind == EFxStateKind::Blend      ? m_Desc->m_Blend
                                                          : m_Desc->m_Rasterizer;
        if (used == e.m_State) m_StateExpressions.push_back(&e);
    }
    const char* refused =
        CreateStates(device, StateOf(source.m_DepthStencilStates, m_Desc->m_DepthStencil, kDefaultDepthStencil),
                     StateOf(source.m_BlendStates, m_Desc->m_Blend, kDefaultBlend),
                     StateOf(source.m_RasterizerStates, m_Desc->m_Rasterizer, kDefaultRasterizer));
    if (!refused) return true;
    *errors += source.m_Files[0] + ":" + std::to_string(m_Desc->m_Line) + ": error: the device refuses the " + refused +
               " state of pass '" + m_Desc->m_Name + "'\n";
    return false;
}

const char* CEffectPass::CreateStates(ID3D10Device* device, const SFxDepthStencilDesc& depthStencil, SFxBlendDesc blend,
                                      const SFxRasterizerDesc& rasterizer) {
    // Without a pixel shader no colour is written, and primitives are
    // rasterized only for the depth and stencil tests: with both off nothing
    // reaches the rasterizer (stream output still runs).
    const bool noPixels = m_Desc->m_Shaders[2].m_Null;
    if (noPixels) {
        for (uint8_t& mask : blend.m_WriteMask) mask = 0;
    }
    m_Discard = noPixels && !depthStencil.m_DepthEnable && !depthStencil.m_StencilEnable;
    const D3D10_DEPTH_STENCIL_DESC depthStencilDesc = DeviceDesc(depthStencil);
    const D3D10_BLEND_DESC         deviceBlendDesc  = DeviceDesc(blend);
    const D3D10_RASTERIZER_DESC    rasterizerDesc   = DeviceDesc(rasterizer);
    if (FAILED(device->CreateDepthStencilState(&depthStencilDesc, m_pDepthStencil.Receive()))) return "depth-stencil";
    if (FAILED(device->CreateBlendState(&deviceBlendDesc, m_pBlend.Receive()))) return "blend";
    if (FAILED(device->CreateRasterizerState(&rasterizerDesc, m_pRasterizer.Receive()))) return "rasterizer";
    return nullptr;
}

void CEffectPass::UpdateStates() {
    std::vector<double> values, one;
    for (const SFxStateExpression* e : m_StateExpressions) {
        // One that cannot be read is left at the state's own value.
        if (!m_Effect->Evaluate(e->m_Value, &one)) one.clear();
        values.push_back(static_cast<double>(one.size()));
        values.insert(values.end(), one.begin(), one.end());
    }
    if (values == m_StateValues) return;
    const SFxEffectSource& source = m_Effect->Source();
    SFxDepthStencilDesc    depthStencil =
        StateOf(source.m_DepthStencilStates, m_Desc->m_DepthStencil, kDefaultDepthStencil);
    SFxBlendDesc      blend      = StateOf(source.m_BlendStates, m_Desc->m_Blend, kDefaultBlend);
    SFxRasterizerDesc rasterizer = StateOf(source.m_RasterizerStates, m_Desc->m_Rasterizer, kDefaultRasterizer);
    size_t            at         = 0;
    std::string       ignored;  // a value out of a field's range leaves the field as it is
    for (const SFxStateExpression* e : m_StateExpressions) {
        size_t n = static_cast<size_t>(values[at++]);
        if (n) {
            std::vector<double> v(values.begin() + static_cast<long>(at), values.begin() + static_cast<long>(at + n));
            switch (e->m_Kind) {
            case EFxStateKind::DepthStencil: SetFxStateField(&depthStencil, e->m_Field, e->m_Index, v, &ignored); break;
            case EFxStateKind::Blend: SetFxStateField(&blend, e->m_Field, e->m_Index, v, &ignored); break;
            default: SetFxStateField(&rasterizer, e->m_Field, e->m_Index, v, &ignored); break;
            }
        }
        at += n;
    }
    if (CreateStates(m_Effect->Device(), depthStencil, blend, rasterizer)) return;
    m_StateValues = std::move(values);
}

HRESULT CEffectPass::Apply(UINT) {
    if (!m_Desc) return E_FAIL;
    return EffectBarrier("ID3D10EffectPass::Apply", nullptr, [this] { return ApplyStates(); });
}

HRESULT CEffectPass::ApplyStates() {
    CGLStateCache& state  = m_Effect->State();
    ID3D10Device*  device = m_Effect->Device();
    // Apply sets every stage: shader objects bound on the device give way
    // to the pass's program.
    device->VSSetShader(nullptr);
    device->GSSetShader(nullptr);
    device->PSSetShader(nullptr);
    state.UseProgram(m_Program ? m_Program->m_Program : 0);
    // Direct3D takes a primitive's nointerpolation values from its first
    // vertex; GL's own convention stays for the rest (the rasterizer's
    // rounding follows the provoking vertex on some drivers).
    state.SetProvokingVertex(m_Program && m_Program->m_Flat ? GL_FIRST_VERTEX_CONVENTION : GL_LAST_VERTEX_CONVENTION);
    // Arguments and state values that read variables take their values now.
    if (!m_StateExpressions.empty()) UpdateStates();
    const SPassArguments arguments = Arguments();
    device->OMSetDepthStencilState(m_pDepthStencil.Get(), arguments.m_StencilRef);
    device->OMSetBlendState(m_pBlend.Get(), arguments.m_BlendFactor, arguments.m_SampleMask);
    device->RSSetState(m_pRasterizer.Get());
    state.SetRasterizerDiscard(m_Discard);
    if (!m_Program) return S_OK;
    m_Effect->BindBlocks(*m_Program);
    for (size_t i = 0; i < m_Units.size(); ++i) {
        const SUnitBinding& unit = m_Units[i];
        GLuint sampler = unit.m_Values ? unit.m_Values->Current(device, m_Effect->Evaluator()) : unit.m_Sampler;
        state.BindTextureUnit(static_cast<GLuint>(i), unit.m_Target,
                              unit.m_Texture ? GLTextureOf(unit.m_Texture->Resource()) : 0, sampler);
    }
    return S_OK;
}

// The constant buffers as Direct3D 10 packs them, from the declarations in
// file order; every numeric and struct variable takes its place there.
void CEffect::LayOutBuffers() {
    for (const SFxVariable& d : m_Source.m_Variables) {
        SCbType type;
        if (!CbTypeOf(d, m_Source.m_Structs, &type)) {
            m_Variables.push_back(std::make_unique<CEffectVariable>(d));
            continue;
        }
        std::string      name   = d.m_Buffer.empty() ? "$Globals" : d.m_Buffer;
        SConstantBuffer* buffer = FindBuffer(name);
        if (!buffer) {
            m_Buffers.push_back(std::make_unique<SConstantBuffer>());
            buffer         = m_Buffers.back().get();
            buffer->m_Name = name;
        }
        // CheckFxBufferSizes has kept every buffer within its registers.
        uint64_t offset = FxPlaceVariable(d, type, &buffer->m_Packer);
        m_Variables.push_back(std::make_unique<CEffectVariable>(d, &type, &m_Source.m_Structs));
        m_Variables.back()->BindToBlock(buffer, static_cast<uint32_t>(offset));
    }
    for (auto& buffer : m_Buffers) {
        buffer->m_Bytes.resize(buffer->m_Packer.BufferSize(), 0);
        m_BufferVariables.push_back(std::make_unique<CEffectVariable>(buffer->m_Name, buffer.get()));
        buffer->m_Variable = m_BufferVariables.back().get();
    }
    for (auto& v : m_Variables) {
        if (v->InBuffer()) v->SetParent(FindBuffer(v->Buffer())->m_Variable);
    }
}

// A uniform block of a stage joins the constant buffer of its name (the one
// block named for no cbuffer holds the loose globals, whatever the compiler
// calls it), with runs from each member's Direct3D 10 offset to its std140 one.
void CEffect::AddBlocks(const SStageGlsl& stage) {
    for (const SBlockLayout& layout : stage.m_Blocks) {
        int index = BlockIndex(layout.m_Name);
        if (index < 0) {
            auto block    = std::make_unique<SEffectBlock>();
            block->m_Name = layout.m_Name;
            std::set<std::string> declared;
            for (const SFxVariable& d : m_Source.m_Variables) declared.insert(d.m_Buffer);
            block->m_Source = FindBuffer(declared.count(layout.m_Name) ? layout.m_Name : "$Globals");
            for (const SBlockMember& member : layout.m_Members) {
                for (const auto& v : m_Variables) {
                    if (!block->m_Source || !v->InBuffer() || v->Name() != member.m_Name ||
                        v->Buffer() != block->m_Source->m_Name) {
                        continue;
                    }
                    D3D10_EFFECT_VARIABLE_DESC desc{};
                    v->GetDesc(&desc);
                    AppendCopyRuns(member.m_Type, desc.BufferOffset, member.m_Offset, &block->m_Runs);
                    break;
                }
            }
            for (const SCopyRun& run : block->m_Runs) block->m_Identity &= run.m_From == run.m_To;
            m_Blocks.push_back(std::move(block));
            index = static_cast<int>(m_Blocks.size() - 1);
        }
        SEffectBlock& block = *m_Blocks[static_cast<size_t>(index)];
        block.m_BufferSize  = std::max<size_t>(block.m_BufferSize, layout.m_Size);
    }
}

bool CEffect::BuildPass(CEffectCompiler* compiler, CShaderObjectCache* shaders, const SFxTechnique& technique,
                        const SFxPass& pass, CEffectTechnique* out, std::string* errors) {
    const SStageGlsl* stages[3] = {nullptr, nullptr, nullptr};
    SFxPassStages     run       = PassStages(pass);
    for (int s = 0; s < 3; ++s) {
        const SFxShader* shader = run.m_Shaders[s];
        if (!shader) continue;
        const char* previous = s == 2 && stages[1] ? "gs" : "vs";
        stages[s] = compiler->Compile(m_Source.m_Hlsl, static_cast<EFxStage>(s), shader->m_Entry, previous, errors,
                                      s == run.m_StreamOutStage ? run.m_StreamOut : std::string());
        if (!stages[s]) return false;
        AddBlocks(*stages[s]);
    }
    const SEffectProgram* program = nullptr;
    if (stages[0] || stages[1] || stages[2]) {
        auto key   = std::make_tuple(static_cast<const void*>(stages[0]), static_cast<const void*>(stages[1]),
                                     static_cast<const void*>(stages[2]));
        auto found = m_Programs.find(key);
        if (found == m_Programs.end()) {
            auto        linked = std::make_unique<SEffectProgram>();
            std::string log;
            if (!LinkEffectProgram(
                    stages, shaders, [this](const std::string& name) { return BlockIndex(name); }, linked.get(), &log,
                    m_State)) {
                *errors += Where(pass.m_Line) + "pass '" + pass.m_Name + "' of technique '" + technique.m_Name +
                           "' does not link:\n" + log + "\n";
                return false;
            }
            found = m_Programs.emplace(key, std::move(linked)).first;
        }
        program = found->second.get();
        for (size_t i = 0; i < program->m_Blocks.size(); ++i) {
            SEffectBlock& block = *m_Blocks[static_cast<size_t>(program->m_Blocks[i])];
            block.m_BufferSize  = std::max(block.m_BufferSize, static_cast<size_t>(program->m_BlockSizes[i]));
        }
    }
    auto p = std::make_unique<CEffectPass>(this, &pass, program);
    if (!p->MakeStates(m_Device.Get(), m_Source, errors)) return false;
    if (stages[0]) p->m_Signature = EncodeInputSignature(stages[0]->m_Inputs);
    if (program) {
        for (const SProgramUnit& unit : program->m_Units) {
            SUnitBinding binding;
            binding.m_Texture = FindVariable(unit.m_Texture, EFxVariableKind::Texture);
            binding.m_Target  = unit.m_Target;
            binding.m_Sampler = SamplerObjectOf(unit.m_Sampler);
            binding.m_Values  = SamplerValuesOf(unit.m_Sampler);
            p->m_Units.push_back(binding);
        }
    }
    out->m_Passes.push_back(std::move(p));
    return true;
}

HRESULT CEffect::Build(const std::string& path, const std::string& text, const D3D10_SHADER_MACRO* defines, bool strict,
                       std::string* errors) {
    CEffectCompiler compiler(path);
    m_Notes.SetFile(path);
    if (!TranslateEffect(path, text, defines, strict, &compiler, &m_Source, errors)) return E_FAIL;

    for (const SFxSamplerDesc& desc : m_Source.m_Samplers) {
        auto values = std::make_unique<CEffectSamplerValues>(desc, static_cast<int>(m_SamplerValues.size()),
                                                             m_Source.m_StateExpressions);
        m_SamplerValues.push_back(values->ReadsVariables() ? std::move(values) : nullptr);
        const D3D10_SAMPLER_DESC deviceDesc = DeviceDesc(desc);
        m_SamplerObjects.emplace_back();
        if (FAILED(m_Device->CreateSamplerState(&deviceDesc, m_SamplerObjects.back().Receive()))) {
            *errors += path + ": error: the device refuses sampler state " + std::to_string(m_SamplerObjects.size()) +
                       " of the file\n";
            return E_FAIL;
        }
    }
    const D3D10_SAMPLER_DESC defaultSampler = DeviceDesc(SFxSamplerDesc());
    m_Device->CreateSamplerState(&defaultSampler, m_DefaultSampler.Receive());
    LayOutBuffers();

    CShaderObjectCache shaders;
    for (const SFxTechnique& technique : m_Source.m_Techniques) {
        auto t = std::make_unique<CEffectTechnique>(&technique, &m_Notes);
        for (const SFxPass& pass : technique.m_Passes) {
            if (!BuildPass(&compiler, &shaders, technique, pass, t.get(), errors)) return E_FAIL;
        }
        m_Techniques.push_back(std::move(t));
    }

    for (auto& block : m_Blocks) {
        glGenBuffers(1, &block->m_Buffer);
        m_State.BindBuffer(GL_UNIFORM_BUFFER, block->m_Buffer);
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(block->m_BufferSize > 0 ? block->m_BufferSize : 16),
                     nullptr, GL_DYNAMIC_DRAW);
        if (block->m_Source) Upload(*block);
    }
    for (auto& buffer : m_Buffers) buffer->m_Dirty = false;
    return S_OK;
}

std::string Narrow(LPCWSTR wide) { return wide ? Utf8FromWide(wide) : std::string(); }

HRESULT CreateEffect(const std::string& path, const D3D10_SHADER_MACRO* defines, LPCSTR profile, UINT flags,
                     ID3D10Device* device, ID3D10Effect** effect, std::string* errors) {
    if (!profile || std::strcmp(profile, "fx_4_0") != 0) {
        *errors = path + ": error: profile '" + (profile ? profile : "(null)") + "' is not supported; use fx_4_0\n";
        return E_FAIL;
    }
    // Only a regular file is an effect file: a folder of that name is as missing.
    std::string text, reason;
    if (!ReadRegularFile(path, &text, &reason)) {
        *errors = path + ": error: cannot open the effect file: " + reason + "\n";
        return D3D10_ERROR_FILE_NOT_FOUND;
    }
    auto    created = std::make_unique<CEffect>(device);
    HRESULT hr      = created->Build(path, text, defines, (flags & D3D10_SHADER_ENABLE_STRICTNESS) != 0, errors);
    if (FAILED(hr)) return hr;
    *effect = created.release();
    return S_OK;
}

}  // namespace

HRESULT D3DX10CreateEffectFromFileW(LPCWSTR pFileName, const D3D10_SHADER_MACRO* pDefines, ID3D10Include*,
                                    LPCSTR pProfile, UINT HLSLFlags, UINT, ID3D10Device* pDevice, ID3D10EffectPool*,
                                    ID3DX10ThreadPump*, ID3D10Effect** ppEffect, ID3D10Blob** ppErrors,
                                    HRESULT* pHResult) {
    if (ppEffect) *ppEffect = nullptr;
    if (ppErrors) *ppErrors = nullptr;
    std::string errors;
    HRESULT     hr = EffectBarrier("D3DX10CreateEffectFromFileW", &errors, [&]() -> HRESULT {
        if (!pFileName || !ppEffect) {
            errors = "error: D3DX10CreateEffectFromFileW needs a file name and an effect pointer\n";
            return E_INVALIDARG;
        }
        std::string path = Narrow(pFileName);
        HRESULT     made = EffectBarrier(path, &errors, [&] {
            return CreateEffect(path, pDefines, pProfile, HLSLFlags, pDevice, ppEffect, &errors);
        });
        if (FAILED(made)) {
            // Every failure above names its reason; this one is kept for the one that would not.
            if (errors.empty()) errors = path + ": error: effect creation failed for no reason given\n";
            std::fputs(errors.c_str(), stderr);
        }
        // Warnings of a created effect come back the same way as errors.
        if (ppErrors && !errors.empty()) *ppErrors = CreateEffectBlob(std::string(errors.c_str(), errors.size() + 1));
        return made;
    });
    if (FAILED(hr) && ppEffect && *ppEffect) {
        (*ppEffect)->Release();
        *ppEffect = nullptr;
    }
    if (pHResult) *pHResult = hr;
    return hr;
}

bool D3DX10DescribeEffectPassShaders(ID3D10EffectPass* pPass, std::string entries[3], std::string profiles[3]) {
    // Every valid pass handed out by this layer is one of ours.
    if (!pPass || !pPass->IsValid()) return false;
    const SFxPass* desc = static_cast<CEffectPass*>(pPass)->m_Desc;
    for (int s = 0; s < 3; ++s) {
        const SFxShader& shader = desc->m_Shaders[s];
        entries[s]              = shader.m_Null ? "" : shader.m_Function;
        profiles[s]             = shader.m_Null ? "" : shader.m_Profile;
    }
    return true;
}
