/*
 * Turns a declared sampler and the expressions that override its fields into a device sampler
 * object for the variables' present values. Describe evaluates the expressions over a copy of the
 * declaration, and Current makes a new object only when the values differ from those of the last
 * one made.
 */
#include "platform/d3dx10/EffectSamplerValues.h"

#include "platform/d3dx10/EffectStates.h"

CEffectSamplerValues::CEffectSamplerValues(const SFxSamplerDesc& declared, int sampler,
                                           const std::vector<SFxStateExpression>& expressions)
    : m_Declared(declared) {
    for (const SFxStateExpression& e : expressions) {
        // The pointers reach into the caller's vector, which must outlive this object and not
        // reallocate.
        if (e.m_Kind == EFxStateKind::Sampler && e.m_State == sampler) m_Values.push_back(&e);
    }
}

SFxSamplerDesc CEffectSamplerValues::Describe(const FFxEvaluate& evaluate, std::vector<double>* values) const {
    SFxSamplerDesc      desc = m_Declared;
    std::vector<double> one;
    std::string         ignored;
    if (values) values->clear();
    for (const SFxStateExpression* e : m_Values) {
        if (!evaluate(e->m_Value, &one)) one.clear();
        if (values) {
            // The count goes first to keep the lists apart: {1, 2} and {3} are stored as 2, 1, 2,
            // 1, 3, and an unreadable value as 0.
            values->push_back(static_cast<double>(one.size()));
            values->insert(values->end(), one.begin(), one.end());
        }
        // A scalar for BorderColor stands for all four: its reader repeats one number.
        if (!one.empty()) SetFxStateField(&desc, e->m_Field, e->m_Index, one, &ignored);
    }
    return desc;
}

ID3D10SamplerState* CEffectSamplerValues::Current(ID3D10Device* device, const FFxEvaluate& evaluate) {
    std::vector<double>  values;
    const SFxSamplerDesc desc = Describe(evaluate, &values);
    if (!m_Made || values != m_Last) {
        const D3D10_SAMPLER_DESC    deviceDesc = DeviceDesc(desc);
        CRefPtr<ID3D10SamplerState> made;
        if (SUCCEEDED(device->CreateSamplerState(&deviceDesc, made.Receive()))) {
            m_Object = made;
            m_Made   = true;
            m_Last   = std::move(values);
        } else if (!m_Object) {
            // With no earlier object the declared values serve; m_Made stays false, so the next
            // call tries the evaluated ones again.
            const D3D10_SAMPLER_DESC declared = DeviceDesc(m_Declared);
            device->CreateSamplerState(&declared, m_Object.Receive());
        }
    }
    return m_Object.Get();
}
