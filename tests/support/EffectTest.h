// The effect tests' fixture: each test gets a fresh CFxWindow, checked
// before the test runs, and at most one effect of its own on it, released
// after the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FxWindow.h"

class CEffectTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_Window.Ok()); }
    void TearDown() override { SAFE_RELEASE(m_pEffect); }

    // Creates m_pEffect from text on the window's device (fx_4_0); fails
    // unless the result is S_OK, with the error blob's text.
    ::testing::AssertionResult Create(const std::string& text, UINT flags = D3D10_SHADER_ENABLE_STRICTNESS);
    // Pass `index` of technique `technique` of m_pEffect.
    ID3D10EffectPass* Pass(const char* technique, UINT index = 0) const;

    CFxWindow     m_Window;
    ID3D10Effect* m_pEffect = nullptr;
};
