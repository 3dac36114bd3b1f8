// A sampler state of an effect whose values read effect variables
// (BorderColor = g_Border; MaxAnisotropy = g_Aniso;): the description and the
// device's sampler object for the values the variables have when a pass that
// samples with it is applied.
#pragma once

#include <functional>
#include <vector>

#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/d3dx10/parser/FxParser.h"

// An expression's value now; false when a variable it reads cannot be read.
using FFxEvaluate = std::function<bool(const SFxExpression& expression, std::vector<double>* out)>;

class CEffectSamplerValues {
public:
    // The sampler as declared, with the values of expressions for it put in
    // (the expressions of other samplers and states are passed over).
    CEffectSamplerValues(const SFxSamplerDesc& declared, int sampler,
                         const std::vector<SFxStateExpression>& expressions);

    bool ReadsVariables() const { return !m_Values.empty(); }
    // The description for the values now. A value that cannot be read, or
    // one its field does not take, leaves the field as declared; *values gets
    // what was read, to tell one Apply's values from the next.
    SFxSamplerDesc Describe(const FFxEvaluate& evaluate, std::vector<double>* values = nullptr) const;
    // The device's object for the values now, made again only when they
    // differ from the last ones; while the device refuses a description, the
    // last object it took.
    ID3D10SamplerState* Current(ID3D10Device* device, const FFxEvaluate& evaluate);

private:
    SFxSamplerDesc                         m_Declared;
    std::vector<const SFxStateExpression*> m_Values;
    std::vector<double>                    m_Last;
    bool                                   m_Made = false;
    CRefPtr<ID3D10SamplerState>            m_Object;
};
