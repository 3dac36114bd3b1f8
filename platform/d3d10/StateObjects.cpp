// State objects: made once per distinct description, translated to GL then.
#include "platform/d3d10/StateObjects.h"

#include <cstdio>

#include "platform/d3d10/GLStateTranslation.h"

namespace {

// Counts the live objects in one table, so the limit holds per device and per kind.
const size_t kMostObjectsOfAKind = 4096;

// Checks the description, then hands out the live object made from the same
// bytes or a new one. A null out pointer only checks.
template <class Concrete, class Interface, class Desc>
HRESULT CreateState(ID3D10Device* pDevice, const std::shared_ptr<typename Concrete::Table>& table, const Desc* pDesc,
                    Interface** ppState, const char* call, std::string (*fault)(const Desc&)) {
    // Cleared before any check, so every failure leaves the caller with null.
    if (ppState) *ppState = nullptr;
    std::string why = pDesc ? fault(*pDesc) : std::string("the description is null");
    if (!why.empty()) {
        std::fprintf(stderr, "ID3D10Device::%s: E_INVALIDARG: %s\n", call, why.c_str());
        return E_INVALIDARG;
    }
    // A valid description with nowhere to put the object: Direct3D answers a check-only call with
    // S_FALSE.
    if (!ppState) return S_FALSE;
    // The length is given explicitly, so zero bytes inside the description are part of the key and
    // do not end it.
    std::string key(reinterpret_cast<const char*>(pDesc), sizeof(Desc));
    auto        found = table->m_Objects.find(key);
    if (found != table->m_Objects.end()) {
        // The caller gets a reference of its own. The downcast holds because this function fills
        // the table, and only with objects of type Concrete.
        found->second->AddRef();
        *ppState = static_cast<Concrete*>(found->second);
        return S_OK;
    }
    // Tested after the lookup, so a description that is already alive still succeeds when the
    // table is full.
    if (table->m_Objects.size() >= kMostObjectsOfAKind) {
        std::fprintf(stderr, "ID3D10Device::%s: E_OUTOFMEMORY: %zu distinct objects of the kind are alive\n", call,
                     kMostObjectsOfAKind);
        return E_OUTOFMEMORY;
    }
    Concrete* object      = new Concrete(pDevice, *pDesc, table, key);
    // The table keeps a plain pointer and counts no reference; the object's destructor erases the
    // entry by the key it was given.
    table->m_Objects[key] = object;
    *ppState              = object;
    return S_OK;
}

const FLOAT kOpaqueFactor[4] = {1, 1, 1, 1};

}  // namespace

// The blend factor and the sample mask are arguments of OMSetBlendState and not part of the
// description, so the record is made with neutral ones.
CBlendState::CBlendState(ID3D10Device* pDevice, const D3D10_BLEND_DESC& desc, std::shared_ptr<Table> table,
                         std::string key)
    : TStateObject(pDevice, desc, std::move(table), std::move(key)),
      m_GL(GLBlendOf(desc, kOpaqueFactor, D3D10_DEFAULT_SAMPLE_MASK)) {}

// The stencil reference likewise arrives with OMSetDepthStencilState, hence 0 here.
CDepthStencilState::CDepthStencilState(ID3D10Device* pDevice, const D3D10_DEPTH_STENCIL_DESC& desc,
                                       std::shared_ptr<Table> table, std::string key)
    : TStateObject(pDevice, desc, std::move(table), std::move(key)), m_GL(GLDepthStencilOf(desc, 0)) {}

CRasterizerState::CRasterizerState(ID3D10Device* pDevice, const D3D10_RASTERIZER_DESC& desc,
                                   std::shared_ptr<Table> table, std::string key)
    : TStateObject(pDevice, desc, std::move(table), std::move(key)), m_GL(GLRasterizerOf(desc)) {}

// Needs a current GL context, as the sampler object is made and filled at once.
CSamplerState::CSamplerState(ID3D10Device* pDevice, const D3D10_SAMPLER_DESC& desc, std::shared_ptr<Table> table,
                             std::string key)
    : TStateObject(pDevice, desc, std::move(table), std::move(key)) {
    glGenSamplers(1, &m_Sampler);
    SetGLSamplerParameters(m_Sampler, desc);
}

// Runs before the base destructors, so m_pDevice can still be used to reach the state cache; the
// table entry is erased after it.
CSamplerState::~CSamplerState() { GLStateCacheOf(m_pDevice).DeleteSampler(m_Sampler); }

// Gives 0 for null or an object of another class. GL takes sampler 0 as none bound and uses the
// texture's own parameters.
GLuint GLSamplerOf(ID3D10SamplerState* pState) {
    CSamplerState* state = dynamic_cast<CSamplerState*>(pState);
    return state ? state->m_Sampler : 0;
}

// Like the three creators below, it only picks the table, the validator and the call name used in
// error messages.
HRESULT CStateObjects::CreateBlend(ID3D10Device* pDevice, const D3D10_BLEND_DESC* pDesc, ID3D10BlendState** ppState) {
    return CreateState<CBlendState>(pDevice, m_Blend, pDesc, ppState, "CreateBlendState", BlendDescFault);
}

HRESULT CStateObjects::CreateDepthStencil(ID3D10Device* pDevice, const D3D10_DEPTH_STENCIL_DESC* pDesc,
                                          ID3D10DepthStencilState** ppState) {
    return CreateState<CDepthStencilState>(pDevice, m_DepthStencil, pDesc, ppState, "CreateDepthStencilState",
                                           DepthStencilDescFault);
}

HRESULT CStateObjects::CreateRasterizer(ID3D10Device* pDevice, const D3D10_RASTERIZER_DESC* pDesc,
                                        ID3D10RasterizerState** ppState) {
    return CreateState<CRasterizerState>(pDevice, m_Rasterizer, pDesc, ppState, "CreateRasterizerState",
                                         RasterizerDescFault);
}

HRESULT CStateObjects::CreateSampler(ID3D10Device* pDevice, const D3D10_SAMPLER_DESC* pDesc,
                                     ID3D10SamplerState** ppState) {
    return CreateState<CSamplerState>(pDevice, m_Sampler, pDesc, ppState, "CreateSamplerState", SamplerDescFault);
}
