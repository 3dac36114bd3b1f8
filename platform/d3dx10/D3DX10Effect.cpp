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
#include "platform/d3d10/RefCounted.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/d3d10/ShaderChecks.h"
#include "platform/d3dx10/DeclaredPlacement.h"
#include "platform/d3dx10/EffectBarrier.h"
#include "platform/d3dx10/EffectBlob.h"
#include "platform/d3dx10/EffectCompiler.h"
#include "platform/d3dx10/EffectSamplerValues.h"
#include "platform/d3dx10/EffectStates.h"
#include "platform/d3dx10/EffectStreamOut.h"
#include "platform/d3dx10/EffectVariable.h"
#include "platform/d3dx10/compiler/EffectIncludes.h"
#include "platform/d3dx10/parser/FxBufferLayout.h"
#include "platform/win/CommandLine.h"

namespace {

class CEffect;

// A constant buffer's bytes, as Direct3D 10 lays them out.
struct SConstantBuffer : SBlockStorage {
    std::string      m_Name;  // "$Globals" for the variables outside any cbuffer
    // Carries the packing position from one variable to the next. LayOutBuffers feeds it in file
    // order and takes the buffer's final size from it.
    CCbPacker        m_Packer;
    // Not owned: m_BufferVariables in the effect owns it. Null until LayOutBuffers has placed the
    // variables.
    CEffectVariable* m_Variable = nullptr;
};

// A sampler slot a stage reads: the effect's fixed sampler object (null for
// the default), or the sampler whose values read variables.
struct SPassSampler {
    UINT                  m_Slot   = 0;
    ID3D10SamplerState*   m_Object = nullptr;
    CEffectSamplerValues* m_Values = nullptr;
};

// What a pass sets in one stage: the shader (null for none) and, at the
// slots its reflection gives, the effect's constant buffers, textures and
// samplers it reads.
struct SPassStage {
    bool                                           m_Named = false;  // the pass sets this stage
    CRefPtr<ID3D10DeviceChild>                     m_Shader;
    std::vector<std::pair<UINT, SConstantBuffer*>> m_Buffers;
    std::vector<std::pair<UINT, CEffectVariable*>> m_Textures;  // null: a texture the effect lacks
    std::vector<SPassSampler>                      m_Samplers;
};

// A pass's input signature: the vertex shader's inputs (not the system
// values) at the locations the device reads them from.
std::vector<uint8_t> InputSignatureOf(const SShaderBlob& blob) {
    std::vector<SInputSignatureElement>           elements;
    std::vector<std::pair<std::string, uint32_t>> semantics;
    for (const SShaderParameter& p : blob.m_Inputs) {
        if (p.m_SystemValue != D3D10_NAME_UNDEFINED) continue;
        SInputSignatureElement e;
        e.semanticName  = p.m_SemanticName;
        e.semanticIndex = p.m_SemanticIndex;
        elements.push_back(e);
        semantics.emplace_back(p.m_SemanticName, p.m_SemanticIndex);
    }
    std::vector<int> locations = GLVertexInputLocations(semantics);
    for (size_t i = 0; i < elements.size(); ++i) elements[i].location = locations[i];
    return EncodeInputSignature(elements);
}

// A device shader object made from one of the effect's blobs.
struct SShaderObject {
    SShaderBlob                m_Blob;   // with the effect's placement of its constant buffers
    std::vector<uint8_t>       m_Bytes;  // the blob as the device read it
    CRefPtr<ID3D10DeviceChild> m_Object;
};

class CEffectPass final : public ID3D10EffectPass {
public:
    static CEffectPass* Invalid() {
        static CEffectPass s_Invalid(nullptr, nullptr);
        return &s_Invalid;
    }
    CEffectPass(CEffect* effect, const SFxPass* desc)
        : m_Desc(desc), m_Annotations(desc ? desc->m_Annotations : std::vector<SFxVariable>()), m_Effect(effect) {}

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
    std::vector<uint8_t>             m_Signature;  // the vertex shader's inputs, for input layouts
    SPassStage                       m_Stages[3];
    CRefPtr<ID3D10DepthStencilState> m_pDepthStencil;
    CRefPtr<ID3D10BlendState>        m_pBlend;
    CRefPtr<ID3D10RasterizerState>   m_pRasterizer;

private:
    // The pass's stencil reference, blend factor and sample mask, with any
    // that read variables evaluated now.
    struct SPassArguments {
        uint32_t m_StencilRef, m_SampleMask;
        float    m_BlendFactor[4];
    };
    SPassArguments Arguments() const;
    HRESULT        ApplyStates();
    void           ApplyStage(int stage);
    // The device's objects for these descriptions; the kind of the one the
    // device refuses, or null.
    const char* CreateStates(ID3D10Device* device, const SFxDepthStencilDesc& depthStencil, const SFxBlendDesc& blend,
                             const SFxRasterizerDesc& rasterizer);
    // Remakes the state objects when a state value that reads variables
    // has changed since the last Apply.
    void UpdateStates();

    std::vector<const SFxStateExpression*> m_StateExpressions;  // of the pass's three states
    std::vector<double>                    m_StateValues;       // what they gave at the last Apply

    CEffect* m_Effect;
};

// What a program asks an effect for and does not get (a technique it does
// not declare, a pass a technique does not have) draws nothing, as on the
// platform; it is said once per effect on stderr, since the frames alone only
// show black.
class CEffectNotes {
public:
    void SetFile(const std::string& file) { m_File = file; }
    void SayOnce(const std::string& what) {
        // insert reports true only for text not yet in the set, so a lookup repeated each frame
        // prints a single line.
        if (m_Said.insert(what).second) std::fprintf(stderr, "%s: %s\n", m_File.c_str(), what.c_str());
    }

private:
    std::string           m_File;
    std::set<std::string> m_Said;
};

class CEffectTechnique final : public ID3D10EffectTechnique {
public:
    // The counterpart of CEffectPass::Invalid. It has no description, passes or notes, so a pass
    // asked of it is the invalid pass, without a message.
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
        // The invalid technique has neither notes nor a description, so this test also keeps
        // m_Desc from being read through null.
        if (m_Notes)
            m_Notes->SayOnce("technique '" + m_Desc->m_Name + "' has no pass " + std::to_string(Index) +
                                 "; what is drawn with it draws nothing");
        return CEffectPass::Invalid();
    }
    ID3D10EffectPass* GetPassByName(LPCSTR Name) override {
        for (auto& pass : m_Passes) {
            // Name is tested first because comparing a std::string with a null pointer is
            // undefined.
            if (Name && pass->m_Desc->m_Name == Name) return pass.get();
        }
        return CEffectPass::Invalid();
    }

    const SFxTechnique*                       m_Desc;
    CAnnotations                              m_Annotations;
    // Filled by BuildPass in file order, so GetPassByIndex follows the declarations.
    std::vector<std::unique_ptr<CEffectPass>> m_Passes;
    CEffectNotes*                             m_Notes;
};

// An effect holds a reference to its device and counts among the live objects.
class CEffect final : public CRefCounted<ID3D10Effect>, private CLiveObject {
public:
    explicit CEffect(ID3D10Device* device) { m_Device.Reset(device); }
    ~CEffect() override {
        m_Techniques.clear();
        m_Variables.clear();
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
        // Counts textures, samplers and state objects too, since m_Variables holds every
        // declaration, not just the ones placed in a buffer.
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
        // An index past the end gives the invalid technique without a note, unlike a failed lookup
        // by name.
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
            // The first match in declaration order wins, and letter case is ignored. A variable
            // without a semantic never matches.
            if (Semantic && !v->Semantic().empty() && EqualsAsciiNoCase(v->Semantic(), Semantic)) {
                return v->Interface();
            }
        }
        return CEffectVariable::Invalid()->Interface();
    }
    ID3D10EffectVariable* GetVariableByIndex(UINT Index) override {
        return Index < m_Variables.size() ? m_Variables[Index]->Interface() : CEffectVariable::Invalid()->Interface();
    }

    // The buffer the shaders read for a constant buffer: the program's own
    // while one is set, else the effect's, its bytes sent when they changed
    // since the last Apply.
    ID3D10Buffer* BufferForShaders(SConstantBuffer* buffer) {
        if (buffer->m_External) return buffer->m_External.Get();
        if (buffer->m_Dirty) {
            D3D10_BUFFER_DESC desc{};
            buffer->m_Buffer->GetDesc(&desc);
            const std::vector<uint8_t>& bytes = buffer->m_Bytes;
            if (bytes.size() >= desc.ByteWidth) {
                m_Device->UpdateSubresource(buffer->m_Buffer.Get(), 0, nullptr, bytes.data(), 0, 0);
            } else {
                std::vector<uint8_t> padded(bytes);
                padded.resize(desc.ByteWidth, 0);
                m_Device->UpdateSubresource(buffer->m_Buffer.Get(), 0, nullptr, padded.data(), 0, 0);
            }
            buffer->m_Dirty = false;
        }
        return buffer->m_Buffer.Get();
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

    ID3D10Device* Device() const { return m_Device.Get(); }

private:
    // The sampler object of the sampler a stage names: a variable, or an
    // element of a sampler array (each a sampler of its own to the
    // compiler); the defaults for none.
    ID3D10SamplerState* SamplerObjectOf(const std::string& name) {
        int index = SamplerIndexOf(name);
        return index >= 0 ? m_SamplerObjects[static_cast<size_t>(index)].Get() : nullptr;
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
    SConstantBuffer* FindBuffer(const std::string& name) {
        for (auto& b : m_Buffers) {
            if (b->m_Name == name) return b.get();
        }
        return nullptr;
    }
    void LayOutBuffers();
    bool MakeBuffers(std::string* errors);
    // The constant buffer of the effect a shader's buffer of this name is:
    // the cbuffer of that name, else the loose globals, whatever the
    // compiler calls their block.
    SConstantBuffer* BufferOfShader(const std::string& name);
    // The device's shader object for a pass's shader in one slot, made once
    // per function, stage and stream-output declaration; null with errors.
    const SShaderObject* ShaderObject(CEffectCompiler* compiler, const SFxShader& shader, int slot,
                                      std::string* errors);
    bool BuildPass(CEffectCompiler* compiler, const SFxTechnique& technique, const SFxPass& pass, CEffectTechnique* out,
                   std::string* errors);
    std::string Where(int line) const { return m_Source.m_Files[0] + ":" + std::to_string(line) + ": error: "; }

    CRefPtr<ID3D10Device>                                 m_Device;  // first member, so the last to go
    CEffectNotes                                          m_Notes;
    SFxEffectSource                                       m_Source;
    std::vector<std::unique_ptr<CEffectVariable>>         m_Variables;
    std::vector<std::unique_ptr<CEffectTechnique>>        m_Techniques;
    std::vector<std::unique_ptr<SConstantBuffer>>         m_Buffers;  // in the order the file declares them
    std::vector<std::unique_ptr<CEffectVariable>>         m_BufferVariables;
    std::map<std::string, std::unique_ptr<SShaderObject>> m_Shaders;
    std::vector<CRefPtr<ID3D10SamplerState>>              m_SamplerObjects;
    std::vector<std::unique_ptr<CEffectSamplerValues>>    m_SamplerValues;  // by sampler; null for fixed ones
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

const char* CEffectPass::CreateStates(ID3D10Device* device, const SFxDepthStencilDesc& depthStencil,
                                      const SFxBlendDesc& blend, const SFxRasterizerDesc& rasterizer) {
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

// The flags are ignored. The work runs inside EffectBarrier, like effect creation.
HRESULT CEffectPass::Apply(UINT) {
    if (!m_Desc) return E_FAIL;
    return EffectBarrier("ID3D10EffectPass::Apply", nullptr, [this] { return ApplyStates(); });
}

namespace {

// The device's calls of each stage.
struct SStageCalls {
    void (ID3D10Device::*m_SetBuffers)(UINT, UINT, ID3D10Buffer* const*);
    void (ID3D10Device::*m_SetResources)(UINT, UINT, ID3D10ShaderResourceView* const*);
    void (ID3D10Device::*m_SetSamplers)(UINT, UINT, ID3D10SamplerState* const*);
};
const SStageCalls kStageCalls[3] = {
    {&ID3D10Device::VSSetConstantBuffers, &ID3D10Device::VSSetShaderResources, &ID3D10Device::VSSetSamplers},
    {&ID3D10Device::GSSetConstantBuffers, &ID3D10Device::GSSetShaderResources, &ID3D10Device::GSSetSamplers},
    {&ID3D10Device::PSSetConstantBuffers, &ID3D10Device::PSSetShaderResources, &ID3D10Device::PSSetSamplers},
};

}  // namespace

// The pass sets what it names, through the device's own calls: what the
// program sets after Apply wins, and a stage the pass leaves out keeps
// what the device has bound.
HRESULT CEffectPass::ApplyStates() {
    ID3D10Device* device = m_Effect->Device();
    for (int s = 0; s < 3; ++s) ApplyStage(s);
    // Arguments and state values that read variables take their values now.
    if (!m_StateExpressions.empty()) UpdateStates();
    const SPassArguments arguments = Arguments();
    device->OMSetDepthStencilState(m_pDepthStencil.Get(), arguments.m_StencilRef);
    device->OMSetBlendState(m_pBlend.Get(), arguments.m_BlendFactor, arguments.m_SampleMask);
    device->RSSetState(m_pRasterizer.Get());
    return S_OK;
}

void CEffectPass::ApplyStage(int s) {
    const SPassStage& stage = m_Stages[s];
    if (!stage.m_Named) return;
    ID3D10Device*      device = m_Effect->Device();
    ID3D10DeviceChild* shader = stage.m_Shader.Get();
    if (s == 0) device->VSSetShader(static_cast<ID3D10VertexShader*>(shader));
    if (s == 1) device->GSSetShader(static_cast<ID3D10GeometryShader*>(shader));
    if (s == 2) device->PSSetShader(static_cast<ID3D10PixelShader*>(shader));
    const SStageCalls& calls = kStageCalls[s];
    for (const auto& b : stage.m_Buffers) {
        ID3D10Buffer* buffer = m_Effect->BufferForShaders(b.second);
        (device->*calls.m_SetBuffers)(b.first, 1, &buffer);
    }
    for (const auto& t : stage.m_Textures) {
        ID3D10ShaderResourceView* view = t.second ? t.second->Resource() : nullptr;
        (device->*calls.m_SetResources)(t.first, 1, &view);
    }
    for (const SPassSampler& s : stage.m_Samplers) {
        ID3D10SamplerState* sampler = s.m_Values ? s.m_Values->Current(device, m_Effect->Evaluator()) : s.m_Object;
        (device->*calls.m_SetSamplers)(s.m_Slot, 1, &sampler);
    }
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

// Each constant buffer a device buffer in the same packing, its bytes as
// the variables start.
bool CEffect::MakeBuffers(std::string* errors) {
    for (auto& buffer : m_Buffers) {
        D3D10_BUFFER_DESC desc{};
        desc.ByteWidth = static_cast<UINT>(std::max<size_t>(16, (buffer->m_Bytes.size() + 15) / 16 * 16));
        desc.Usage     = D3D10_USAGE_DEFAULT;
        desc.BindFlags = D3D10_BIND_CONSTANT_BUFFER;
        std::vector<uint8_t> initial(buffer->m_Bytes);
        initial.resize(desc.ByteWidth, 0);
        const D3D10_SUBRESOURCE_DATA data{initial.data(), 0, 0};
        if (FAILED(m_Device->CreateBuffer(&desc, &data, buffer->m_Buffer.Receive()))) {
            *errors += m_Source.m_Files[0] + ": error: the device refuses constant buffer '" + buffer->m_Name + "'\n";
            return false;
        }
        buffer->m_Dirty = false;
    }
    return true;
}

SConstantBuffer* CEffect::BufferOfShader(const std::string& name) {
    for (const SFxVariable& d : m_Source.m_Variables) {
        if (!d.m_Buffer.empty() && d.m_Buffer == name) return FindBuffer(name);
    }
    return FindBuffer("$Globals");
}

const SShaderObject* CEffect::ShaderObject(CEffectCompiler* compiler, const SFxShader& shader, int slot,
                                           std::string* errors) {
    const EFxStage stage = CompiledStage(shader, slot);
    std::string    key   = std::to_string(slot) + ":" + std::to_string(static_cast<int>(stage)) + ":" + shader.m_Entry +
                      ":" + shader.m_StreamOut;
    auto found = m_Shaders.find(key);
    if (found != m_Shaders.end()) return found->second.get();
    const SShaderBlob* compiled = compiler->Compile(m_Source.m_Hlsl, stage, shader, errors);
    if (!compiled) return nullptr;
    auto made    = std::make_unique<SShaderObject>();
    made->m_Blob = *compiled;
    PlaceDeclaredVariables(m_Source, &made->m_Blob);
    made->m_Bytes     = EncodeShaderBlob(made->m_Blob);
    const void* bytes = made->m_Bytes.data();
    SIZE_T      size  = made->m_Bytes.size();
    HRESULT     hr    = E_FAIL;
    std::string what  = "shader";
    if (slot == 1 && !shader.m_StreamOut.empty()) {
        // ConstructGSWithSO: the declaration as the device takes it.
        std::vector<SStreamOutEntry> entries;
        std::string                  reason;
        if (!ParseStreamOutDeclaration(shader.m_StreamOut, &entries, &reason)) {
            *errors +=
                Where(shader.m_Line) + "stream-output declaration \"" + shader.m_StreamOut + "\": " + reason + "\n";
            return nullptr;
        }
        // A whole output takes the components it writes; POSITION0 names
        // the position where no output carries it.
        std::vector<D3D10_SO_DECLARATION_ENTRY> declaration = DeviceStreamOutDeclaration(entries);
        bool                                    slots       = false;
        for (size_t i = 0; i < entries.size(); ++i) {
            const SStreamOutEntry&      e = entries[i];
            D3D10_SO_DECLARATION_ENTRY& d = declaration[i];
            slots |= e.m_Slot != 0;
            if (!d.SemanticName) continue;
            const SShaderParameter* output = nullptr;
            for (const SShaderParameter& p : made->m_Blob.m_Outputs) {
                if (p.m_SemanticIndex == e.m_Index && EqualsAsciiNoCase(p.m_SemanticName, e.m_Semantic)) output = &p;
            }
            for (const SShaderParameter& p : made->m_Blob.m_Outputs) {
                if (!output && e.m_Semantic == "POSITION" && e.m_Index == 0 && p.m_SystemValue == D3D10_NAME_POSITION)
                    output = &p;
            }
            if (!output) continue;
            d.SemanticName = output->m_SemanticName.c_str();
            if (!e.m_Components.empty()) continue;
            d.ComponentCount = 0;
            for (UINT m = output->m_Mask; m; m >>= 1) d.ComponentCount += m & 1;
        }
        UINT stride = 0;
        if (!slots) {
            for (const D3D10_SO_DECLARATION_ENTRY& d : declaration) stride += 4u * d.ComponentCount;
        }
        what = "stream-output declaration \"" + shader.m_StreamOut + "\"";
        if (!D3D10CheckStreamOutDeclaration(bytes, size, declaration.data(), static_cast<UINT>(declaration.size()),
                                            stride, &reason)) {
            *errors += Where(shader.m_Line) + what + ": " + reason + "\n";
            return nullptr;
        }
        ID3D10GeometryShader* gs = nullptr;
        hr                       = m_Device->CreateGeometryShaderWithStreamOutput(bytes, size, declaration.data(),
                                                                                  static_cast<UINT>(declaration.size()), stride, &gs);
        made->m_Object.Reset(gs);
        if (gs) gs->Release();
    } else if (slot == 0) {
        ID3D10VertexShader* vs = nullptr;
        hr                     = m_Device->CreateVertexShader(bytes, size, &vs);
        made->m_Object.Reset(vs);
        if (vs) vs->Release();
    } else if (slot == 1) {
        ID3D10GeometryShader* gs = nullptr;
        hr                       = m_Device->CreateGeometryShader(bytes, size, &gs);
        made->m_Object.Reset(gs);
        if (gs) gs->Release();
    } else {
        ID3D10PixelShader* ps = nullptr;
        hr                    = m_Device->CreatePixelShader(bytes, size, &ps);
        made->m_Object.Reset(ps);
        if (ps) ps->Release();
    }
    if (FAILED(hr)) {
        *errors += Where(shader.m_Line) + "the device refuses the " + what + " of '" + shader.m_Function + "'\n";
        return nullptr;
    }
    return m_Shaders.emplace(key, std::move(made)).first->second.get();
}

bool CEffect::BuildPass(CEffectCompiler* compiler, const SFxTechnique& technique, const SFxPass& pass,
                        CEffectTechnique* out, std::string* errors) {
    auto p = std::make_unique<CEffectPass>(this, &pass);
    for (int s = 0; s < 3; ++s) {
        const SFxShader& shader = pass.m_Shaders[s];
        SPassStage&      stage  = p->m_Stages[s];
        stage.m_Named           = shader.m_Named;
        if (shader.m_Null) continue;
        const SShaderObject* object = ShaderObject(compiler, shader, s, errors);
        if (!object) return false;
        stage.m_Shader.Reset(object->m_Object.Get());
        if (s == 0) p->m_Signature = InputSignatureOf(object->m_Blob);
        for (const SShaderConstantBuffer& b : object->m_Blob.m_ConstantBuffers) {
            if (SConstantBuffer* buffer = BufferOfShader(b.m_Name)) stage.m_Buffers.emplace_back(b.m_Slot, buffer);
        }
        for (const SShaderResource& r : object->m_Blob.m_Resources) {
            if (r.m_Type == D3D10_SIT_SAMPLER)
                stage.m_Samplers.push_back(
                    SPassSampler{r.m_Slot, SamplerObjectOf(r.m_Name), SamplerValuesOf(r.m_Name)});
            else if (r.m_Type == D3D10_SIT_TEXTURE)
                stage.m_Textures.emplace_back(r.m_Slot, FindVariable(r.m_Name, EFxVariableKind::Texture));
        }
    }
    // A pass that names its vertex shader is linked now, the stages it does
    // not name taken as empty, so that stages that do not link fail the
    // effect; a pass that leaves the vertex stage to the program links with
    // what is bound when it draws.
    if (!pass.m_Shaders[0].m_Null) {
        std::string log;
        if (!D3D10LinkShaders(m_Device.Get(), p->m_Stages[0].m_Shader.Get(), p->m_Stages[1].m_Shader.Get(),
                              p->m_Stages[2].m_Shader.Get(), &log)) {
            *errors += Where(pass.m_Line) + "pass '" + pass.m_Name + "' of technique '" + technique.m_Name +
                       "' does not link:\n" + log + "\n";
            return false;
        }
    }
    if (!p->MakeStates(m_Device.Get(), m_Source, errors)) return false;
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
    LayOutBuffers();
    if (!MakeBuffers(errors)) return E_FAIL;

    for (const SFxTechnique& technique : m_Source.m_Techniques) {
        auto t = std::make_unique<CEffectTechnique>(&technique, &m_Notes);
        for (const SFxPass& pass : technique.m_Passes) {
            if (!BuildPass(&compiler, technique, pass, t.get(), errors)) return E_FAIL;
        }
        m_Techniques.push_back(std::move(t));
    }
    return S_OK;
}

std::string Narrow(LPCWSTR wide) { return wide ? Utf8FromWide(wide) : std::string(); }

HRESULT CreateEffect(const std::string& path, const D3D10_SHADER_MACRO* defines, LPCSTR profile, UINT flags,
                     ID3D10Device* device, ID3D10Effect** effect, std::string* errors) {
    // The profile is checked before the file is touched, so a wrong profile is reported even when
    // the file is missing too.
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
    // Owned here until Build succeeds, so a failure or an exception destroys the partly built
    // effect and its GL objects.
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
        if (!pFileName || !ppEffect || !pDevice) {
            errors = "error: D3DX10CreateEffectFromFileW needs a file name, a device and an effect pointer\n";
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

// Reports the entry point and profile of the vertex, geometry and pixel stage at indices 0, 1 and
// 2, with empty strings for a null stage. For a null or invalid pass it returns false and leaves
// both arrays untouched.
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
