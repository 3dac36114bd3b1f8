// korvane-probe: Korvane's own handlers in the framework, with a scene the
// caller chooses, for the tests and the screenshots.
//
//   korvane-probe [--eye X,Y,Z --at X,Y,Z] [--light X,Y,Z] [--light-colour R,G,B,A]
//                 [--drag-model DX,DY] [--drag-light DX,DY] [--recreate] [--stencil PATH]
//                 [--resize WxH] [framework options]
//
// --eye/--at place the viewer after every device creation (after the
// program's own start view); --light and --light-colour replace the light
// record; the drags are right- and middle-button drags from the window's
// centre, sent through the framework's message routing before the first
// frame; --recreate walks the viewer forward with the movement key (printing
// "moved X Y Z" and "turned" with the model's world matrix), then re-creates
// the device before the main loop; --stencil writes the last frame's stencil
// buffer, as the frame left it before presenting, to PATH as a binary PGM
// (top row first, like the capture); --resize sets the window's size after
// the first frame and waits until the back buffer follows, so later frames
// are drawn at the new size. On exit it prints the state the last
// frame was drawn with:
//   eye X Y Z / lookat X Y Z / viewproj (16) / modelworld (16) / light X Y Z W
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "korvane/Korvane.h"
#include "platform/d3d10/GLDevice.h"
#include "platform/win/CommandLine.h"
#include "tests/support/ReadBack.h"

namespace {

struct SProbeOptions {
    bool        bPlaceViewer = false;
    D3DXVECTOR3 vEye, vAt;
    bool        bDragModel = false, bDragLight = false;
    int         nModelDx = 0, nModelDy = 0, nLightDx = 0, nLightDy = 0;
    bool        bRecreate = false;
    std::string strStencil;
    int         nResizeWidth = 0, nResizeHeight = 0;
};

SProbeOptions g_Options;

bool ParseFloats(const char* text, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i]    = std::strtof(text, &end);
        if (end == text) return false;
        text = end;
        if (i + 1 < count) {
            if (*text != ',') return false;
            ++text;
        }
    }
    return *text == '\0';
}

HRESULT CALLBACK OnProbeDeviceCreated(ID3D10Device* pd3dDevice, const DXGI_SURFACE_DESC* pDesc, void* pContext) {
    HRESULT hr = OnDeviceCreated(pd3dDevice, pDesc, pContext);
    if (SUCCEEDED(hr) && g_Options.bPlaceViewer) g_FPSModelViewCamera.SetViewParams(&g_Options.vEye, &g_Options.vAt);
    return hr;
}

std::vector<unsigned char> g_Stencil;
UINT                       g_StencilWidth = 0, g_StencilHeight = 0;

// Before the second frame, the window takes the size asked for; the
// framework follows with a new back buffer when it sees the window's events.
void CALLBACK OnProbeFrameMove(double fTime, float fElapsedTime, void* pContext) {
    static int s_Frame = 0;
    if (++s_Frame == 2 && g_Options.nResizeWidth > 0) {
        GLFWwindow* window = reinterpret_cast<GLFWwindow*>(DXUTGetHWND());
        glfwSetWindowSize(window, g_Options.nResizeWidth, g_Options.nResizeHeight);
        const DXGI_SURFACE_DESC* pDesc = DXUTGetDXGIBackBufferSurfaceDesc();
        for (int i = 0; i < 100 && int(pDesc->Height) != g_Options.nResizeHeight; ++i) glfwWaitEventsTimeout(0.02);
    }
    OnFrameMove(fTime, fElapsedTime, pContext);
}

// The frame as the program renders it, then its stencil read back, leaving
// the GL state as it was found.
void CALLBACK OnProbeFrameRender(ID3D10Device* pd3dDevice, double fTime, float fElapsedTime, void* pContext) {
    OnFrameRender(pd3dDevice, fTime, fElapsedTime, pContext);
    if (g_Options.strStencil.empty()) return;
    IDXGISwapChain* pSwapChain = DXUTGetDXGISwapChain();
    D3D10GetSwapChainSize(pSwapChain, &g_StencilWidth, &g_StencilHeight);
    std::vector<unsigned char> rows(size_t(g_StencilWidth) * g_StencilHeight);
    GLint                      readFramebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLFramebufferOf(pSwapChain));
    ReadBackPixels(0, 0, int(g_StencilWidth), int(g_StencilHeight), GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    // GL reads the bottom row first.
    g_Stencil.resize(rows.size());
    for (UINT y = 0; y < g_StencilHeight; ++y)
        std::memcpy(&g_Stencil[size_t(y) * g_StencilWidth], &rows[size_t(g_StencilHeight - 1 - y) * g_StencilWidth],
                    g_StencilWidth);
}

bool WriteStencil(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P5\n%u %u\n255\n", g_StencilWidth, g_StencilHeight);
    const bool ok = std::fwrite(g_Stencil.data(), 1, g_Stencil.size(), file) == g_Stencil.size();
    return std::fclose(file) == 0 && ok;
}

// A drag with one button, from the centre of the window, as the window
// would report it.
void Drag(UINT downMsg, UINT upMsg, WPARAM buttonKey, int dx, int dy) {
    const DXGI_SURFACE_DESC* pDesc = DXUTGetDXGIBackBufferSurfaceDesc();
    int                      x = int(pDesc->Width / 2), y = int(pDesc->Height / 2);
    HWND                     hWnd = DXUTGetHWND();
    DXUTStaticWndProc(hWnd, downMsg, buttonKey, MAKELPARAM(x, y));
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        DXUTStaticWndProc(hWnd, WM_MOUSEMOVE, buttonKey, MAKELPARAM(x + dx * i / steps, y + dy * i / steps));
    DXUTStaticWndProc(hWnd, upMsg, 0, MAKELPARAM(x + dx, y + dy));
}

void PrintMatrix(const char* name, const D3DXMATRIX& m) {
    std::printf("%s", name);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) std::printf(" %.9g", m.m[r][c]);
    std::printf("\n");
}

void PrintState() {
    const D3DXVECTOR3* pEye = g_FPSModelViewCamera.GetEyePt();
    const D3DXVECTOR3* pAt  = g_FPSModelViewCamera.GetLookAtPt();
    std::printf("eye %.9g %.9g %.9g\n", pEye->x, pEye->y, pEye->z);
    std::printf("lookat %.9g %.9g %.9g\n", pAt->x, pAt->y, pAt->z);
    PrintMatrix("viewproj", *g_FPSModelViewCamera.GetViewMatrix() * *g_FPSModelViewCamera.GetProjMatrix());
    PrintMatrix("modelworld", *g_ModelCamera.GetWorldMatrix());
    D3DXVECTOR4 vLight(g_Light.m_LightPosition, 1.0f), vWorld;
    D3DXVec4Transform(&vWorld, &vLight, g_LightCamera.GetWorldMatrix());
    std::printf("light %.9g %.9g %.9g %.9g\n", vWorld.x, vWorld.y, vWorld.z, vWorld.w);
}

// Walks the viewer forward for a second with the movement key, then has the
// framework build a new device from the current settings.
void MoveViewerAndRecreate() {
    HWND hWnd = DXUTGetHWND();
    DXUTStaticWndProc(hWnd, WM_KEYDOWN, 'W', 0);
    OnFrameMove(0.0, 1.0f, nullptr);
    DXUTStaticWndProc(hWnd, WM_KEYUP, 'W', 0);
    OnFrameMove(0.0, 0.0f, nullptr);
    const D3DXVECTOR3* pEye = g_FPSModelViewCamera.GetEyePt();
    std::printf("moved %.9g %.9g %.9g\n", pEye->x, pEye->y, pEye->z);
    PrintMatrix("turned", *g_ModelCamera.GetWorldMatrix());
    DXUTDeviceSettings settings = DXUTGetDeviceSettings();
    DXUTCreateDeviceFromSettings(&settings);
}

}  // namespace

int main(int argc, char** argv) {
    std::wstring frameworkArgs;
    float        v[4];
    InitInterface();
    for (int i = 1; i < argc; ++i) {
        const std::string arg   = argv[i];
        const char*       value = i + 1 < argc ? argv[i + 1] : "";
        bool              ok    = true;
        if (arg == "--eye") {
            ok = ParseFloats(value, v, 3), g_Options.vEye = D3DXVECTOR3(v), g_Options.bPlaceViewer = true, ++i;
        } else if (arg == "--at") {
            ok = ParseFloats(value, v, 3), g_Options.vAt = D3DXVECTOR3(v), ++i;
        } else if (arg == "--light") {
            ok = ParseFloats(value, v, 3), g_Light.m_LightPosition = D3DXVECTOR3(v), ++i;
        } else if (arg == "--light-colour") {
            ok = ParseFloats(value, v, 4), g_Light.m_LightColour = D3DXVECTOR4(v), ++i;
        } else if (arg == "--drag-model") {
            ok = ParseFloats(value, v, 2), g_Options.nModelDx = int(v[0]), g_Options.nModelDy = int(v[1]), ++i;
            g_Options.bDragModel = true;
        } else if (arg == "--drag-light") {
            ok = ParseFloats(value, v, 2), g_Options.nLightDx = int(v[0]), g_Options.nLightDy = int(v[1]), ++i;
            g_Options.bDragLight = true;
        } else if (arg == "--stencil") {
            ok = *value != '\0', g_Options.strStencil = value, ++i;
        } else if (arg == "--resize") {
            ok = std::sscanf(value, "%dx%d", &g_Options.nResizeWidth, &g_Options.nResizeHeight) == 2 &&
                 g_Options.nResizeWidth > 0 && g_Options.nResizeHeight > 0,
            ++i;
        } else if (arg == "--recreate") {
            g_Options.bRecreate = true;
        } else {
            if (!frameworkArgs.empty()) frameworkArgs += L' ';
            frameworkArgs += WideFromUtf8(arg);
        }
        if (!ok) {
            std::fprintf(stderr, "korvane-probe: bad value for %s\n", arg.c_str());
            return 2;
        }
    }
    SetCommandLineW(frameworkArgs);

    // The program's entry point, with the device-created handler wrapped.
    RegisterHandlers();
    DXUTSetCallbackD3D10DeviceCreated(OnProbeDeviceCreated, nullptr);
    DXUTSetCallbackD3D10FrameRender(OnProbeFrameRender, nullptr);
    DXUTSetCallbackFrameMove(OnProbeFrameMove, nullptr);
    DXUTInit(true, true, nullptr, false);
    DXUTSetCursorSettings(true, true);
    DXUTCreateWindow(L"An Interactive Environment", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
    if (SUCCEEDED(DXUTCreateDevice(true, 1024, 768))) {
        if (g_Options.bDragModel)
            Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, g_Options.nModelDx, g_Options.nModelDy);
        if (g_Options.bDragLight)
            Drag(WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, g_Options.nLightDx, g_Options.nLightDy);
        if (g_Options.bRecreate) MoveViewerAndRecreate();
    }
    DXUTMainLoop(nullptr);
    PrintState();
    std::fflush(stdout);
    if (!g_Options.strStencil.empty() && (g_Stencil.empty() || !WriteStencil(g_Options.strStencil))) {
        std::fprintf(stderr, "korvane-probe: could not write the stencil to %s\n", g_Options.strStencil.c_str());
        return 2;
    }
    return DXUTGetExitCode();
}
