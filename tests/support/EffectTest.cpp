/*
 * Creates one effect at a time on the fixture's window and looks up its passes.
 */
#include "tests/support/EffectTest.h"

::testing::AssertionResult CEffectTest::Create(const std::string& text, UINT flags) {
    SAFE_RELEASE(m_pEffect);
    std::string   errors;
    const HRESULT hr = m_Window.CreateEffect(text, &m_pEffect, flags, &errors);
    // SUCCEEDED would also let S_FALSE through; here only S_OK itself passes.
    if (hr == S_OK) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "creating the effect returned 0x" << std::hex
                                         << static_cast<unsigned long>(hr) << ", not S_OK\n"
                                         << errors;
}

ID3D10EffectPass* CEffectTest::Pass(const char* technique, UINT index) const {
    // Needs a successful Create first, since m_pEffect is dereferenced unchecked.
    return m_pEffect->GetTechniqueByName(technique)->GetPassByIndex(index);
}
