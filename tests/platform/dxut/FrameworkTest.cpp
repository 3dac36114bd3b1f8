// The framework on a real window: the back buffer and its stencil, the
// handler sequences of creation, full-screen toggles, device re-creation and
// the end, the main loop with its capture, and the resource cache.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/d3d10/GLDevice.h"
#include "platform/d3d10/GLInterop.h"
#include "platform/dxut/DXUT.h"
#include "tests/support/TempFolder.h"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// Drives the framework through a real window and checks which handlers it calls, in what order and
// with what effect. The handlers append a word to g_Log, and the tests compare the whole log with
// an expected sequence, usually clearing it first so that it holds one step only. The fixture
// registers the handlers before each test, Start brings up the window and then the device, and
// TearDown shuts the framework down. Ownership is checked by counting live D3D10 objects before
// and after a step. The last tests apply the same count to the texture cache, which holds
// references of its own.
std::vector<std::string> g_Log;
ID3D10Buffer*            g_pBuffer       = nullptr;  // made by the device-created handler
// Read at every frame by FrameRender. SetUp does not put it back, so a test that looks at pixels
// has to set each channel it checks.
float                    g_ClearColor[4] = {0, 0, 0, 1};

// Called before a device is made or changed, with the settings about to be used, so the log tells
// the mode being entered and not the one being left. The format asked for here is what the stencil
// test later reads back as 24 and 8 bits.
bool CALLBACK ModifySettings(DXUTDeviceSettings* p, void*) {
    p->d3d10.AutoDepthStencilFormat = DXGI_FORMAT_D24_UNORM_S8_UINT;
    g_Log.push_back(p->d3d10.sd.Windowed ? "settings windowed" : "settings full");
    return true;
}

// Makes one object that belongs to the handlers, so the live-object counts also cover what a
// program creates. The pointer is overwritten on each call, so Destroyed must have run before a
// device is created again. A failed CreateBuffer is passed on as the handler's own failure.
HRESULT CALLBACK Created(ID3D10Device* pDevice, const DXGI_SURFACE_DESC*, void*) {
    g_Log.push_back("created");
    D3D10_BUFFER_DESC desc = {64, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    return pDevice->CreateBuffer(&desc, nullptr, &g_pBuffer);
}

// The size comes from the surface description handed over, so the log shows the back buffer's size
// and not the size that was asked for.
HRESULT CALLBACK Resized(ID3D10Device*, IDXGISwapChain*, const DXGI_SURFACE_DESC* pDesc, void*) {
    g_Log.push_back("resized " + std::to_string(pDesc->Width) + "x" + std::to_string(pDesc->Height));
    return S_OK;
}

void CALLBACK Releasing(void*) { g_Log.push_back("releasing"); }

// The counterpart of Created. Without this release the live-object count could not return to 0
// after a shutdown.
void CALLBACK Destroyed(void*) {
    g_Log.push_back("destroyed");
    SAFE_RELEASE(g_pBuffer);
}

void CALLBACK FrameMove(double, float, void*) { g_Log.push_back("move"); }

// Clears and draws nothing else, so the whole frame has one colour and any pixel of a capture can
// stand for it.
void CALLBACK FrameRender(ID3D10Device* pDevice, double, float, void*) {
    g_Log.push_back("render");
    pDevice->ClearRenderTargetView(DXUTGetD3D10RenderTargetView(), g_ClearColor);
}

class FrameworkTest : public ::testing::Test {
protected:
    // Registers every handler again for each test, because the failing-handler test replaces two
    // of them. The mouse and message handlers are not covered here; the test that sets them clears
    // them itself.
    void SetUp() override {
        g_Log.clear();
        DXUTSetCallbackDeviceChanging(ModifySettings);
        DXUTSetCallbackD3D10DeviceCreated(Created);
        DXUTSetCallbackD3D10SwapChainResized(Resized);
        DXUTSetCallbackD3D10SwapChainReleasing(Releasing);
        DXUTSetCallbackD3D10DeviceDestroyed(Destroyed);
        DXUTSetCallbackFrameMove(FrameMove);
        DXUTSetCallbackD3D10FrameRender(FrameRender);
    }
    // Also runs after tests that have already called DXUTShutdown themselves, so a second shutdown
    // in a row has to be harmless.
    void TearDown() override { DXUTShutdown(); }

    // The ASSERTs leave only this function, not the test that called it. Callers therefore wrap it
    // in ASSERT_NO_FATAL_FAILURE so as not to go on without a device.
    void Start(const wchar_t* options = L"") {
        // DXUTInit is handed a writable string, so the constant text is copied first.
        std::wstring extra = options;
        DXUTInit(false, true, extra.data());
        ASSERT_EQ(DXUTCreateWindow(L"Framework test"), S_OK);
        ASSERT_EQ(DXUTCreateDevice(true, 1024, 768), S_OK);
    }
};

TEST_F(FrameworkTest, CreatesA1024x768BackBufferWithARealStencil) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // No "releasing" here: at the first creation there is no earlier swap chain to let go.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"settings windowed", "created", "resized 1024x768"}));
    EXPECT_EQ(DXUTGetDXGIBackBufferSurfaceDesc()->Width, 1024u);
    EXPECT_EQ(DXUTGetDXGIBackBufferSurfaceDesc()->Height, 768u);
    EXPECT_EQ(DXUTGetWindowWidth(), 1024u);
    EXPECT_EQ(DXUTGetWindowHeight(), 768u);
    GLint depthBits = 0, stencilBits = 0;
    // Asks for the bit depths through the view itself instead of trusting the settings that
    // requested them.
    GLDepthStencilBits(DXUTGetD3D10DepthStencilView(), &depthBits, &stencilBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);
    EXPECT_TRUE(DXUTIsWindowed());
}

TEST_F(FrameworkTest, FullScreenToggleRunsTheSettingsHandlerAndTheSwapChainPair) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // GLFW can name a monitor only once it is initialised, so this has to come after Start.
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);
    std::string full = "resized " + std::to_string(mode->width) + "x" + std::to_string(mode->height);
    g_Log.clear();
    ASSERT_EQ(DXUTToggleFullScreen(), S_OK);
    EXPECT_FALSE(DXUTIsWindowed());
    // Neither "destroyed" nor "created" appears: the device survives the switch and only the swap
    // chain's buffers are replaced. The new size is the monitor's current mode, not 1024x768.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"settings full", "releasing", full}));
    EXPECT_EQ(DXUTGetDXGIBackBufferSurfaceDesc()->Width, static_cast<UINT>(mode->width));

    // Window events of the switch must not resize the back buffer again.
    for (int i = 0; i < 5; ++i) glfwPollEvents();
    EXPECT_EQ(DXUTGetWindowWidth(), static_cast<UINT>(mode->width));
    // Still the three entries of the switch; a late resize event that was acted on would have
    // added more.
    EXPECT_EQ(g_Log.size(), 3u);
    g_Log.clear();
    ASSERT_EQ(DXUTToggleFullScreen(), S_OK);
    EXPECT_TRUE(DXUTIsWindowed());
    // Going back restores the windowed size in use before the switch, although the back buffer had
    // the monitor's size in between.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"settings windowed", "releasing", "resized 1024x768"}));
    EXPECT_EQ(DXUTGetDXGIBackBufferSurfaceDesc()->Height, 768u);
    for (int i = 0; i < 5; ++i) glfwPollEvents();
    EXPECT_EQ(DXUTGetWindowWidth(), 1024u);
    EXPECT_EQ(g_Log.size(), 3u);
}

TEST_F(FrameworkTest, WindowResizeRunsTheSwapChainPair) {
    ASSERT_NO_FATAL_FAILURE(Start());
    g_Log.clear();
    // The window handle is the GLFW window itself under another type, so the test can resize it as
    // a user would, without going through the framework.
    glfwSetWindowSize(reinterpret_cast<GLFWwindow*>(DXUTGetHWND()), 800, 600);
    // The resize may arrive some time after the request. Each wait lasts at most 0.05 seconds, so
    // 20 of them give it about one second, and the loop ends early once all three entries are
    // there. The handlers run from within the event processing; no main loop is needed.
    for (int i = 0; i < 20 && g_Log.size() < 3; ++i) glfwWaitEventsTimeout(0.05);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"settings windowed", "releasing", "resized 800x600"}));
    EXPECT_EQ(DXUTGetDXGIBackBufferSurfaceDesc()->Width, 800u);
}

// Mouse handler first (buttons and wheel only, with every button's state),
// then the message handler, whose stop flag ends the message, then the
// framework's keys.
std::vector<std::string> g_Routed;
// Lets the test switch the stop flag on and off without registering a different message handler.
bool                     g_bStopMessages = false;

// Writes left, right and middle as three digits, then the wheel and the position: "mouse 110 0
// 7,9" means left and right down, no wheel, at 7,9. The two side buttons are left out.
void CALLBACK Mouse(bool l, bool r, bool m, bool, bool, int wheel, int x, int y, void*) {
    g_Routed.push_back("mouse " + std::to_string(l) + std::to_string(r) + std::to_string(m) + " " +
                       std::to_string(wheel) + " " + std::to_string(x) + "," + std::to_string(y));
}

LRESULT CALLBACK MsgProc(HWND, UINT uMsg, WPARAM, LPARAM, bool* pbNoFurtherProcessing, void*) {
    g_Routed.push_back("msg " + std::to_string(uMsg));
    *pbNoFurtherProcessing = g_bStopMessages;
    return 0;
}

// Messages are passed straight to DXUTStaticWndProc, so the order checked here does not depend on
// what the window system sends or when.
TEST_F(FrameworkTest, RoutingOrderStopFlagAndFrameworkKeys) {
    DXUTSetCallbackMouse(Mouse);
    DXUTSetCallbackMsgProc(MsgProc);
    ASSERT_NO_FATAL_FAILURE(Start(L"-quitafterframe:1"));
    HWND hWnd = DXUTGetHWND();
    // Drops whatever the creation of the window and device has already sent through the two
    // handlers.
    g_Routed.clear();
    DXUTStaticWndProc(hWnd, WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, MAKELPARAM(7, 9));
    // A move must reach the message handler alone, which is why "msg 512" has no mouse entry
    // before it.
    DXUTStaticWndProc(hWnd, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(8, 9));
    // The wheel distance sits in the high word and is signed, so -120 must come out negative and
    // not as 65416. The low word still carries the buttons, here the middle one.
    DXUTStaticWndProc(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_MBUTTON, -120), MAKELPARAM(8, 9));
    // 516, 512 and 522 are the numbers of WM_RBUTTONDOWN, WM_MOUSEMOVE and WM_MOUSEWHEEL.
    EXPECT_EQ(g_Routed,
              (std::vector<std::string>{"mouse 110 0 7,9", "msg 516", "msg 512", "mouse 001 -120 8,9", "msg 522"}));

    DXUTStaticWndProc(hWnd, WM_KEYDOWN, VK_PAUSE, 1);
    EXPECT_TRUE(DXUTIsTimePaused());
    DXUTStaticWndProc(hWnd, WM_KEYDOWN, VK_PAUSE, 1);
    EXPECT_FALSE(DXUTIsTimePaused());
    DXUTStaticWndProc(hWnd, WM_SYSKEYDOWN, VK_RETURN, 1);  // Enter without Alt
    EXPECT_TRUE(DXUTIsWindowed());
    // Bit 29 of the last parameter says that Alt is held; the 1 is the repeat count. The same key
    // without that bit left the window as it was.
    DXUTStaticWndProc(hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    EXPECT_FALSE(DXUTIsWindowed());
    DXUTStaticWndProc(hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    EXPECT_TRUE(DXUTIsWindowed());

    // Stopped, Escape does not close: the loop still runs its frame.
    g_bStopMessages = true;
    DXUTStaticWndProc(hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    DXUTStaticWndProc(hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    EXPECT_TRUE(DXUTIsWindowed());
    g_bStopMessages = false;
    // The option -quitafterframe:1 ends this loop after its frame. Had the stopped Escape got
    // through, the count would be 0, as in the second half of the test.
    DXUTMainLoop();
    EXPECT_EQ(DXUTGetFrameCount(), 1);

    // This time no frame limit is given, so the Escape sent next is what ends the loop. It does so
    // before the first frame, and the count of 0 also shows that the new start dropped the earlier
    // count of 1.
    ASSERT_NO_FATAL_FAILURE(Start());
    DXUTStaticWndProc(DXUTGetHWND(), WM_KEYDOWN, VK_ESCAPE, 1);
    DXUTMainLoop();
    EXPECT_EQ(DXUTGetFrameCount(), 0);
    // SetUp does not reset these two, so left in place they would go on running in the tests that
    // follow.
    DXUTSetCallbackMouse(nullptr);
    DXUTSetCallbackMsgProc(nullptr);
}

HRESULT g_HandlerResult = E_FAIL;  // what the failing handlers return

// Makes no buffer. The framework does not call Destroyed when this handler fails, so a buffer made
// here would have no one to release it.
HRESULT CALLBACK FailingCreated(ID3D10Device*, const DXGI_SURFACE_DESC*, void*) {
    g_Log.push_back("created");
    return g_HandlerResult;
}

// Runs after Created has succeeded, so a buffer exists by then and the framework must still call
// Destroyed. "releasing" is not expected, since the resized handler never completed.
HRESULT CALLBACK FailingResized(ID3D10Device*, IDXGISwapChain*, const DXGI_SURFACE_DESC*, void*) {
    g_Log.push_back("resized");
    return g_HandlerResult;
}

// A failing device-created handler ends the run with exit code 8, a failing
// swap-chain-resized one with 9; either, failing for want of media, with 4.
TEST_F(FrameworkTest, AFailingHandlerEndsWithItsExitCode) {
    struct SCase {
        bool                     created;  // which handler fails
        // A general failure is replaced by a code naming the handler that failed, while
        // DXUTERR_MEDIANOTFOUND passes through unchanged. That is why the exit code is 4 for
        // missing media whichever handler reports it.
        HRESULT                  result, expected;
        int                      exitCode;
        const char*              message;
        std::vector<std::string> log;
    } cases[] = {
        {true,
         E_FAIL,
         DXUTERR_CREATINGDEVICEOBJECTS,
         8,
         "An error occurred in the device create callback function.",
         {"settings windowed", "created"}},
        {true,
         DXUTERR_MEDIANOTFOUND,
         DXUTERR_MEDIANOTFOUND,
         4,
         "Could not find required media.",
         {"settings windowed", "created"}},
        {false,
         E_FAIL,
         DXUTERR_RESETTINGDEVICEOBJECTS,
         9,
         "An error occurred in the device reset callback function.",
         {"settings windowed", "created", "resized", "destroyed"}},
        {false,
         DXUTERR_MEDIANOTFOUND,
         DXUTERR_MEDIANOTFOUND,
         4,
         "Could not find required media.",
         {"settings windowed", "created", "resized", "destroyed"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.created ? "device created " : "swap chain resized ") << std::hex
                                        << c.result);
        g_Log.clear();
        g_HandlerResult = c.result;
        // Only one handler fails in each case; the other is put back to the normal one, because
        // the case before may have replaced it.
        DXUTSetCallbackD3D10DeviceCreated(c.created ? FailingCreated : Created);
        DXUTSetCallbackD3D10SwapChainResized(c.created ? Resized : FailingResized);
        DXUTInit(false, true);
        // The window title becomes the caption of the error, hence the "Failing: " expected in
        // front of the message.
        ASSERT_EQ(DXUTCreateWindow(L"Failing"), S_OK);
        testing::internal::CaptureStderr();
        EXPECT_EQ(DXUTCreateDevice(true, 1024, 768), c.expected);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, std::string("Failing: ") + c.message + "\n");
        // After a failed creation the loop refuses to run and returns at once.
        EXPECT_EQ(DXUTMainLoop(), E_FAIL);
        EXPECT_EQ(g_Log, c.log);  // no frame
        EXPECT_EQ(DXUTGetExitCode(), c.exitCode);
        // Checked before DXUTShutdown, so the failure path must have released everything by
        // itself, the handler's buffer included.
        EXPECT_EQ(D3D10LiveObjectCount(), 0);
        // Each case needs a fresh start. TearDown alone would come only after the last one.
        DXUTShutdown();
    }
}

TEST_F(FrameworkTest, DeviceRecreationCyclesReleaseEverything) {
    ASSERT_NO_FATAL_FAILURE(Start());
    long live = D3D10LiveObjectCount();
    EXPECT_GT(live, 0);  // the back buffer's textures and views, and the handler's buffer
    for (int cycle = 0; cycle < 3; ++cycle) {
        g_Log.clear();
        // The settings go back unchanged, and even so the device is expected to be destroyed and
        // created anew.
        DXUTDeviceSettings settings = DXUTGetDeviceSettings();
        ASSERT_EQ(DXUTCreateDeviceFromSettings(&settings), S_OK);
        // "destroyed" has to come before "created": the handlers keep their buffer in one pointer,
        // and the old one would be lost if the new one were made first.
        EXPECT_EQ(g_Log, (std::vector<std::string>{"settings windowed", "releasing", "destroyed", "created",
                                                   "resized 1024x768"}));
        // The same count after each cycle; one object left behind per cycle would show as live +
        // 1, live + 2 and so on.
        EXPECT_EQ(D3D10LiveObjectCount(), live);
    }
    g_Log.clear();
    DXUTShutdown();
    EXPECT_EQ(g_Log, (std::vector<std::string>{"releasing", "destroyed"}));
    EXPECT_EQ(D3D10LiveObjectCount(), 0);
    // A device object still alive at the end would give exit code 5 instead.
    EXPECT_EQ(DXUTGetExitCode(), 0);
}

TEST_F(FrameworkTest, MainLoopRunsFramesAndCapturesTheLastOne) {
    std::string path = ProcessTempDir() + "dxut-capture.png";
    // Removes the picture of an earlier run, which could otherwise be loaded below even if nothing
    // was captured.
    std::remove(path.c_str());
    // The quotes enclose the whole option, so a space in the temporary path does not split it into
    // two words.
    std::wstring options =
        L"-quitafterframe:3 -constantframetime:0.25 \"-capture:" + std::wstring(path.begin(), path.end()) + L"\"";
    Start(options.c_str());
    // Changed after Start and before the loop, so every frame of the loop is drawn in this colour.
    g_ClearColor[0] = 1.0f;
    g_ClearColor[2] = 0.5f;
    g_Log.clear();
    EXPECT_EQ(DXUTMainLoop(), S_OK);
    // Each frame moves before it renders. The loop itself takes the device down at its end,
    // without waiting for DXUTShutdown.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"move", "render", "move", "render", "move", "render", "releasing",
                                               "destroyed"}));
    // Three frames of 0.25 seconds. The fixed frame time makes the result independent of the
    // clock, and 0.25 is exact in binary.
    EXPECT_DOUBLE_EQ(DXUTGetTime(), 0.75);
    EXPECT_EQ(DXUTGetExitCode(), 0);
    int            w = 0, h = 0, n = 0;
    // The 3 asks for red, green and blue whatever the file holds, so pixels[0] is the red and
    // pixels[2] the blue of the first pixel.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(pixels[0], 255);
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of 1.
    EXPECT_NEAR(pixels[2], 128, 1);
    stbi_image_free(pixels);
}

TEST_F(FrameworkTest, ResourceCacheSharesTexturesByPathUntilTheDeviceGoes) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string         path           = ProcessTempDir() + "dxut-cache.png";
    const unsigned char rgb[3 * 4 * 2] = {255, 0,  0,  0,  255, 0,  0,  0,  255, 255, 255, 255,
                                          10,  20, 30, 40, 50,  60, 70, 80, 90,  100, 110, 120};
    // 12 is the length of a row in bytes: 4 pixels of 3 bytes.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 4, 2, 3, rgb, 12));
    // Taken after Start, so the framework's own objects and the handlers' buffer are already in it
    // and only the cache's objects show as a difference.
    long                      before = D3D10LiveObjectCount();
    ID3D10ShaderResourceView *a = nullptr, *b = nullptr, *missing = nullptr;
    CDXUTResourceCache&       cache = DXUTGetGlobalResourceCache();
    ASSERT_EQ(cache.CreateTextureFromFile(DXUTGetD3D10Device(), path.c_str(), &a), S_OK);
    std::wstring wide(path.begin(), path.end());
    // The wide-string form of the same path must find the entry made by the narrow one.
    ASSERT_EQ(cache.CreateTextureFromFile(DXUTGetD3D10Device(), wide.c_str(), &b), S_OK);
    // One view, but two references: each successful call gives the caller one to release, even
    // when the texture was already cached.
    EXPECT_EQ(a, b);
    EXPECT_EQ(D3D10LiveObjectCount(), before + 2);  // one texture, one view
    EXPECT_TRUE(FAILED(cache.CreateTextureFromFile(DXUTGetD3D10Device(), "no-such-file.png", &missing)));
    EXPECT_EQ(missing, nullptr);

    // The whole mip chain is there: 4x2, 2x1, 1x1.
    glBindTexture(GL_TEXTURE_2D, GLTextureOf(a));
    // Levels count from 0, so three sizes mean a highest level of 2, and at that level the width
    // is 4 halved twice, which is 1.
    GLint maxLevel = 0, width2 = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &width2);
    EXPECT_EQ(maxLevel, 2);
    EXPECT_EQ(width2, 1);

    a->Release();
    b->Release();
    EXPECT_EQ(D3D10LiveObjectCount(), before + 2);  // the cache's own reference
    // Drops the references the cache holds. As the callers have released theirs, the texture and
    // its view go now; the count would stay higher if the failed load had left anything behind.
    cache.OnDestroyDevice();
    EXPECT_EQ(D3D10LiveObjectCount(), before);
}

// The cache counts the bytes of every texture it loads (a 4 x 4 image and
// its mip chain: 85) against its budget: loads up to exactly the budget
// pass, one byte past is refused; a file loaded again shares its texture and
// costs nothing; once the device goes the whole budget is free again.
TEST_F(FrameworkTest, ResourceCacheCountsLoadedBytesUpToExactlyItsBudget) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string folder = ProcessTempDir() + "dxut-budget";
    std::filesystem::create_directories(folder);
    std::vector<unsigned char> rgb(4 * 4 * 3, 200);
    std::vector<std::string>   paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(folder + "/t" + std::to_string(i) + ".png");
        rgb[0] = static_cast<unsigned char>(i);  // three files, not one
        ASSERT_TRUE(stbi_write_png(paths.back().c_str(), 4, 4, 3, rgb.data(), 12));
    }
    // The two budgets are 255 and 254 bytes: three textures of 85 fit the first exactly and exceed
    // the second by one.
    for (uint64_t budget : {uint64_t(3 * 85), uint64_t(3 * 85 - 1)}) {
        SCOPED_TRACE(testing::Message() << "budget " << budget);
        // A cache of its own for each budget, so nothing held by the global one is counted.
        CDXUTResourceCache                     cache(budget);
        std::vector<ID3D10ShaderResourceView*> views;
        // Keeps every view it receives, so that each reference can be released later. A refused
        // load leaves the pointer null and adds nothing to the list.
        auto                                   load = [&](const std::string& path) {
            ID3D10ShaderResourceView* view = nullptr;
            HRESULT                   hr = cache.CreateTextureFromFile(DXUTGetD3D10Device(), path.c_str(), &view);
            if (view) views.push_back(view);
            return hr;
        };
        EXPECT_EQ(load(paths[0]), S_OK);
        EXPECT_EQ(load(paths[1]), S_OK);
        // If the repeated file were charged again, the total would be 255 already and the next
        // load would fail under both budgets.
        EXPECT_EQ(load(paths[0]), S_OK);  // shared: nothing more taken
        testing::internal::CaptureStderr();
        EXPECT_EQ(load(paths[2]), budget >= 3 * 85 ? S_OK : E_OUTOFMEMORY);
        const std::string said = testing::internal::GetCapturedStderr();
        // The message must appear exactly when the load is refused: both sides of the comparison
        // are true for 254 and both false for 255.
        EXPECT_EQ(said.find("t2.png\": not loaded: the textures would be larger than 254 bytes") != std::string::npos,
                  budget < 3 * 85)
            << said;
        for (ID3D10ShaderResourceView* view : views) view->Release();
        // The same list collects the views of the second round; without this the old ones would be
        // released twice.
        views.clear();
        cache.OnDestroyDevice();
        // Repeats the loads and expects the same results as the first round. Had the bytes not
        // been given back, 255 would still be taken and the first file would be refused.
        for (const std::string& path : paths)
            EXPECT_EQ(load(path), budget >= 3 * 85 ? S_OK : path == paths[2] ? E_OUTOFMEMORY : S_OK);
        for (ID3D10ShaderResourceView* view : views) view->Release();
    }
}

// Many spellings of one file (dots, doubled slashes, a link, a hard link)
// share one texture: the cache knows a file by its identity.
TEST_F(FrameworkTest, ResourceCacheSharesOneTextureForEverySpellingOfAFile) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string   folder = ProcessTempDir() + "dxut-spellings";
    const unsigned char rgb[3] = {1, 2, 3};
    // Leftovers of an earlier run would break the set-up: symlink and link fail when the name
    // exists, and create_directories returns true only if it created something.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directories(folder + "/sub")) << folder;
    const std::string path = folder + "/one.png";
    ASSERT_TRUE(stbi_write_png(path.c_str(), 1, 1, 3, rgb, 3));
    // The target of a symbolic link is read relative to the folder the link is in, so the bare
    // file name is enough.
    ASSERT_EQ(symlink("one.png", (folder + "/soft.png").c_str()), 0);
    // A hard link is an equal second name with no target to follow. Tidying up the path could
    // match the other spellings but not this one.
    ASSERT_EQ(link(path.c_str(), (folder + "/hard.png").c_str()), 0);
    const long                             before = D3D10LiveObjectCount();
    CDXUTResourceCache&                    cache  = DXUTGetGlobalResourceCache();
    std::vector<ID3D10ShaderResourceView*> views;
    for (const std::string& spelling : {path, folder + "/./one.png", folder + "//one.png", folder + "/sub/../one.png",
                                        folder + "/soft.png", folder + "/hard.png"}) {
        ID3D10ShaderResourceView* view = nullptr;
        ASSERT_EQ(cache.CreateTextureFromFile(DXUTGetD3D10Device(), spelling.c_str(), &view), S_OK) << spelling;
        // Stored before the comparison, so front() exists in the first round, where the view is
        // compared with itself and sets the value for the rest.
        views.push_back(view);
        EXPECT_EQ(view, views.front()) << spelling;
    }
    EXPECT_EQ(D3D10LiveObjectCount(), before + 2);  // one texture, one view
    // All entries are the same view, but each spelling took its own reference, so each has to be
    // released.
    for (ID3D10ShaderResourceView* view : views) view->Release();
    cache.OnDestroyDevice();
    EXPECT_EQ(D3D10LiveObjectCount(), before);
}

}  // namespace
