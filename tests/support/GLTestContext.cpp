/*
 * Builds a hidden window, its GL context, a device and a swap chain in that order, once per
 * process. Each step needs the one before it, and a failure at any of them leaves Ok() false.
 */
#include "tests/support/GLTestContext.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/d3d10/GLDevice.h"

CGLTestContext& CGLTestContext::Get() {
    // Deliberately never destroyed (see the header).
    static CGLTestContext* s_Context = new CGLTestContext;
    return *s_Context;
}

CGLTestContext::CGLTestContext() {
    if (glfwInit() != GLFW_TRUE) return;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(kSize, kSize, "gl-test", nullptr, nullptr);
    if (!window) return;
    m_Window = window;
    glfwMakeContextCurrent(window);
    // The device is made on whichever context is current, so the window's must be made current
    // first.
    if (FAILED(D3D10CreateDeviceOnCurrentContext(&m_pDevice))) return;
    if (FAILED(D3D10CreateSwapChain(m_pDevice, kSize, kSize, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_D24_UNORM_S8_UINT,
                                    &m_pSwapChain, &m_pRTV, &m_pDSV))) {
        // Ok() looks at the device alone, so it must not outlive a failed swap chain.
        SAFE_RELEASE(m_pDevice);
        return;
    }
    Reset();
}

void CGLTestContext::Reset() {
    if (!Ok()) return;
    glfwMakeContextCurrent(static_cast<GLFWwindow*>(m_Window));
    m_pDevice->ClearState();
    // ClearState has just unbound the targets and viewport, so both are set again after it.
    D3D10SetRenderTarget(m_pDevice, m_pRTV, m_pDSV);
    D3D10_VIEWPORT viewport = {0, 0, kSize, kSize, 0.0f, 1.0f};
    m_pDevice->RSSetViewports(1, &viewport);
}
