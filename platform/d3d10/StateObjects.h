// The device's state objects: each keeps its description and its GL
// translation, made once. A device's table of each kind knows the live
// objects by description, so the same description returns the same object;
// an object leaves the table when its last reference goes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/d3d10/DeviceObjects.h"
#include "platform/d3d10/GLState.h"

// What is wrong with a description, naming the field; empty when it is valid.
std::string BlendDescFault(const D3D10_BLEND_DESC& desc);
std::string DepthStencilDescFault(const D3D10_DEPTH_STENCIL_DESC& desc);
std::string RasterizerDescFault(const D3D10_RASTERIZER_DESC& desc);
std::string SamplerDescFault(const D3D10_SAMPLER_DESC& desc);

// The descriptions a device uses where no object is set.
const D3D10_BLEND_DESC&         DefaultBlendDesc();
const D3D10_DEPTH_STENCIL_DESC& DefaultDepthStencilDesc();
const D3D10_RASTERIZER_DESC&    DefaultRasterizerDesc();
const D3D10_SAMPLER_DESC&       DefaultSamplerDesc();

template <class Object>
struct TStateTable {
    std::map<std::string, Object*> m_Objects;  // by the description's bytes
};

template <class Interface, class Desc>
class TStateObject : public TDeviceChild<Interface> {
public:
    using Table = TStateTable<TStateObject>;
    TStateObject(ID3D10Device* pDevice, const Desc& desc, std::shared_ptr<Table> table, std::string key)
        : TDeviceChild<Interface>(pDevice), m_Desc(desc), m_Table(std::move(table)), m_Key(std::move(key)) {}
    void GetDesc(Desc* pDesc) override {
        if (pDesc) *pDesc = m_Desc;
    }
    const Desc m_Desc;

protected:
    ~TStateObject() override { m_Table->m_Objects.erase(m_Key); }

private:
    std::shared_ptr<Table> m_Table;  // outlives the device when the object does
    std::string            m_Key;
};

class CBlendState final : public TStateObject<ID3D10BlendState, D3D10_BLEND_DESC> {
public:
    CBlendState(ID3D10Device* pDevice, const D3D10_BLEND_DESC& desc, std::shared_ptr<Table> table, std::string key);
    SGLBlend m_GL;  // with factor (1, 1, 1, 1) and every sample
};

class CDepthStencilState final : public TStateObject<ID3D10DepthStencilState, D3D10_DEPTH_STENCIL_DESC> {
public:
    CDepthStencilState(ID3D10Device* pDevice, const D3D10_DEPTH_STENCIL_DESC& desc, std::shared_ptr<Table> table,
                       std::string key);
    SGLDepthStencil m_GL;  // with reference 0
};

class CRasterizerState final : public TStateObject<ID3D10RasterizerState, D3D10_RASTERIZER_DESC> {
public:
    CRasterizerState(ID3D10Device* pDevice, const D3D10_RASTERIZER_DESC& desc, std::shared_ptr<Table> table,
                     std::string key);
    SGLRasterizer m_GL;
};

class CSamplerState final : public TStateObject<ID3D10SamplerState, D3D10_SAMPLER_DESC> {
public:
    CSamplerState(ID3D10Device* pDevice, const D3D10_SAMPLER_DESC& desc, std::shared_ptr<Table> table, std::string key);
    GLuint m_Sampler = 0;

private:
    ~CSamplerState() override;
};

// A device's four tables, and the creation they share.
class CStateObjects {
public:
    HRESULT CreateBlend(ID3D10Device* pDevice, const D3D10_BLEND_DESC* pDesc, ID3D10BlendState** ppState);
    HRESULT CreateDepthStencil(ID3D10Device* pDevice, const D3D10_DEPTH_STENCIL_DESC* pDesc,
                               ID3D10DepthStencilState** ppState);
    HRESULT CreateRasterizer(ID3D10Device* pDevice, const D3D10_RASTERIZER_DESC* pDesc,
                             ID3D10RasterizerState** ppState);
    HRESULT CreateSampler(ID3D10Device* pDevice, const D3D10_SAMPLER_DESC* pDesc, ID3D10SamplerState** ppState);

private:
    std::shared_ptr<CBlendState::Table>        m_Blend        = std::make_shared<CBlendState::Table>();
    std::shared_ptr<CDepthStencilState::Table> m_DepthStencil = std::make_shared<CDepthStencilState::Table>();
    std::shared_ptr<CRasterizerState::Table>   m_Rasterizer   = std::make_shared<CRasterizerState::Table>();
    std::shared_ptr<CSamplerState::Table>      m_Sampler      = std::make_shared<CSamplerState::Table>();
};
