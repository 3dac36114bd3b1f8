// Window messages: GLFW's events become Windows messages, and each message
// goes to the mouse handler (buttons and wheel), then the message handler,
// whose stop flag ends it, then the framework's own keys.
#include <cmath>

#include "platform/dxut/DXUTDevice.h"
#include "platform/dxut/DXUTRouting.h"
#include "platform/dxut/DXUTState.h"

namespace {

// WM_MOUSEMOVE is left out because it reaches the mouse callback only when bMouseIncludesMoves is
// set.
bool IsButtonOrWheelMessage(UINT uMsg) {
    switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
    case WM_MOUSEWHEEL: return true;
    default: return false;
    }
}

// The framework's keys and messages, after the program's handlers.
void HandleFrameworkMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    DXUTState& s = GetDXUTState();
    switch (uMsg) {
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            // Sent through the whole route again, so the message handler can refuse Escape just as
            // it can refuse the window's close button.
            DXUTStaticWndProc(DXUTGetHWND(), WM_CLOSE, 0, 0);
        } else if (wParam == VK_PAUSE) {
            // A toggle, not a counter: a count of 2 goes to 0, and 0 goes to 1. On resuming, the
            // last time is overwritten so that it does not date from before the pause.
            s.nPauseTimeCount = s.nPauseTimeCount > 0 ? 0 : 1;
            if (s.nPauseTimeCount == 0) s.fLastAbsoluteTime = -1.0;
        }
        break;
    case WM_SYSKEYDOWN:
        // Alt+Enter: the context bit (29) says Alt is held.
        if (wParam == VK_RETURN && (lParam & (1 << 29))) DXUTToggleFullScreen();
        break;
    case WM_SIZE: DXUTCheckForWindowSizeChange(LOWORD(lParam), HIWORD(lParam)); break;
    case WM_CLOSE: DXUTPostQuit(); break;
    case WM_QUIT: DXUTPostQuit(); break;
    default: break;
    }
}

// --- GLFW events to messages -------------------------------------------------

UINT VirtualKeyOf(int key) {
    // GLFW's codes for letters and digits are their ASCII capitals and digits, which are the
    // Windows virtual keys too.
    if ((key >= GLFW_KEY_A && key <= GLFW_KEY_Z) || (key >= GLFW_KEY_0 && key <= GLFW_KEY_9)) return key;
    // Both sides number these keys consecutively, so the offset carries over: F3 is F1 + 2 in
    // each.
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return VK_F1 + (key - GLFW_KEY_F1);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return VK_NUMPAD0 + (key - GLFW_KEY_KP_0);
    switch (key) {
    case GLFW_KEY_SPACE: return VK_SPACE;
    case GLFW_KEY_ESCAPE: return VK_ESCAPE;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return VK_RETURN;
    case GLFW_KEY_TAB: return VK_TAB;
    case GLFW_KEY_BACKSPACE: return VK_BACK;
    case GLFW_KEY_INSERT: return VK_INSERT;
    case GLFW_KEY_DELETE: return VK_DELETE;
    case GLFW_KEY_RIGHT: return VK_RIGHT;
    case GLFW_KEY_LEFT: return VK_LEFT;
    case GLFW_KEY_DOWN: return VK_DOWN;
    case GLFW_KEY_UP: return VK_UP;
    case GLFW_KEY_PAGE_UP: return VK_PRIOR;
    case GLFW_KEY_PAGE_DOWN: return VK_NEXT;
    case GLFW_KEY_HOME: return VK_HOME;
    case GLFW_KEY_END: return VK_END;
    case GLFW_KEY_PAUSE: return VK_PAUSE;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT: return VK_SHIFT;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL: return VK_CONTROL;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT: return VK_MENU;
    // Zero means no counterpart, and OnKey drops the event.
    default: return 0;
    }
}

WPARAM KeyState(int mods) {
    // The buttons come from the stored state, so a caller handling a button event must update
    // mouseButtons first.
    WPARAM state = GetDXUTState().mouseButtons;
    if (mods & GLFW_MOD_SHIFT) state |= MK_SHIFT;
    if (mods & GLFW_MOD_CONTROL) state |= MK_CONTROL;
    return state;
}

// GLFW hands modifiers to the button and key callbacks but not to those for scrolling and cursor
// moves, which ask here instead.
int CurrentMods(GLFWwindow* window) {
    int mods = 0;
    if (glfwGetKey(window, GLFW_KEY_LEFT_SHIFT) == GLFW_PRESS || glfwGetKey(window, GLFW_KEY_RIGHT_SHIFT) == GLFW_PRESS)
        mods |= GLFW_MOD_SHIFT;
    if (glfwGetKey(window, GLFW_KEY_LEFT_CONTROL) == GLFW_PRESS ||
        glfwGetKey(window, GLFW_KEY_RIGHT_CONTROL) == GLFW_PRESS)
        mods |= GLFW_MOD_CONTROL;
    return mods;
}

// Window coordinates to back-buffer pixels (they differ on scaled displays).
void CursorPixels(GLFWwindow* window, double x, double y, int* px, int* py) {
    // In a window 800 wide with a framebuffer of 1600, x = 100.5 gives pixel 201. Floor, unlike a
    // plain cast, puts -0.5 at -1, outside the window, instead of at 0. A window size of zero
    // skips the scaling and so the division.
    int ww = 0, wh = 0, fw = 0, fh = 0;
    glfwGetWindowSize(window, &ww, &wh);
    glfwGetFramebufferSize(window, &fw, &fh);
    *px = static_cast<int>(std::floor(ww > 0 ? x * fw / ww : x));
    *py = static_cast<int>(std::floor(wh > 0 ? y * fh / wh : y));
}

LPARAM CursorLParam() {
    const DXUTState& s = GetDXUTState();
    // Each coordinate keeps its low 16 bits. GET_X_LPARAM and GET_Y_LPARAM read them back signed,
    // so a position left of or above the window stays negative.
    return MAKELPARAM(s.nCursorX, s.nCursorY);
}

void OnMouseButton(GLFWwindow* window, int button, int action, int mods) {
    DXUTState& s    = GetDXUTState();
    bool       down = action == GLFW_PRESS;
    UINT       msg  = 0;
    WPARAM     bit = 0, xbutton = 0;
    switch (button) {
    case GLFW_MOUSE_BUTTON_LEFT:
        msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        bit = MK_LBUTTON;
        break;
    case GLFW_MOUSE_BUTTON_RIGHT:
        msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        bit = MK_RBUTTON;
        break;
    case GLFW_MOUSE_BUTTON_MIDDLE:
        msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        bit = MK_MBUTTON;
        break;
    case GLFW_MOUSE_BUTTON_4:
        msg     = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        bit     = MK_XBUTTON1;
        xbutton = 1;
        break;
    case GLFW_MOUSE_BUTTON_5:
        msg     = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        bit     = MK_XBUTTON2;
        xbutton = 2;
        break;
    default: return;
    }
    double x = 0, y = 0;
    // The event brings no position, so the cursor is asked for and stored before CursorLParam
    // packs it.
    glfwGetCursorPos(window, &x, &y);
    CursorPixels(window, x, y, &s.nCursorX, &s.nCursorY);
    // Done before KeyState reads it: a press message then carries its own button's bit and a
    // release lacks it. The high word of wParam tells the two X buttons apart, which share their
    // messages.
    s.mouseButtons = down ? (s.mouseButtons | bit) : (s.mouseButtons & ~bit);
    DXUTStaticWndProc(DXUTGetHWND(), msg, KeyState(mods) | (xbutton << 16), CursorLParam());
}

void OnScroll(GLFWwindow* window, double, double yoffset) {
    // One notch is 120, so half a notch sends 60. A scroll that rounds to 0 sends nothing, and its
    // remainder is not carried over.
    int delta = static_cast<int>(std::lround(yoffset * WHEEL_DELTA));
    if (delta == 0) return;
    // The delta travels in the high word; -120 is cut to 16 bits here and read back signed by
    // GET_WHEEL_DELTA_WPARAM.
    WPARAM wParam = MAKEWPARAM(KeyState(CurrentMods(window)), delta);
    DXUTStaticWndProc(DXUTGetHWND(), WM_MOUSEWHEEL, wParam, CursorLParam());
}

void OnCursorPos(GLFWwindow* window, double x, double y) {
    DXUTState& s = GetDXUTState();
    CursorPixels(window, x, y, &s.nCursorX, &s.nCursorY);
    DXUTStaticWndProc(DXUTGetHWND(), WM_MOUSEMOVE, KeyState(CurrentMods(window)), CursorLParam());
}

void OnKey(GLFWwindow*, int key, int scancode, int action, int mods) {
    UINT vk = VirtualKeyOf(key);
    if (vk == 0) return;
    bool down = action != GLFW_RELEASE;
    // The test for VK_MENU keeps Alt's own press and release system keys, whether or not mods
    // includes Alt at that moment.
    bool alt  = (mods & GLFW_MOD_ALT) != 0 || vk == VK_MENU;
    UINT msg  = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Repeat count 1, scan code, Alt context, previous state, transition.
    uint32_t bits = 1u | ((static_cast<uint32_t>(scancode) & 0xFF) << 16);
    if (alt) bits |= 1u << 29;
    // Bit 30 says the key was down before: clear on the first press, set on repeats and on the
    // release. A release of scan code 0x1C without Alt gives 0xC01C0001.
    if (action == GLFW_REPEAT || !down) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    // The step through int32_t makes the value negative when bit 31 is set, also where LPARAM is
    // wider than 32 bits.
    DXUTStaticWndProc(DXUTGetHWND(), msg, vk, static_cast<LPARAM>(static_cast<int32_t>(bits)));
}

// The code point is passed whole, not split into UTF-16 units; the 1 is the repeat count.
void OnChar(GLFWwindow*, unsigned int codepoint) { DXUTStaticWndProc(DXUTGetHWND(), WM_CHAR, codepoint, 1); }

void OnFramebufferSize(GLFWwindow*, int width, int height) {
    const WPARAM kSizeRestored = 0, kSizeMinimized = 1;
    // One side of zero is enough to count as minimised.
    DXUTStaticWndProc(DXUTGetHWND(), WM_SIZE, width == 0 || height == 0 ? kSizeMinimized : kSizeRestored,
                      MAKELPARAM(width, height));
}

// The program may refuse to close (stop flag on WM_CLOSE).
void OnClose(GLFWwindow* window) {
    // GLFW raises this flag before the callback. Left up, it would still ask for the close after a
    // refusal; the quit comes from the handling of WM_CLOSE instead.
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    DXUTStaticWndProc(DXUTGetHWND(), WM_CLOSE, 0, 0);
}

// Buttons held while the window lost the focus are released.
void OnFocus(GLFWwindow* window, int focused) {
    DXUTState& s = GetDXUTState();
    DXUTStaticWndProc(DXUTGetHWND(), WM_ACTIVATEAPP, focused ? TRUE : FALSE, 0);
    if (focused) return;
    const struct {
        WPARAM bit;
        int    button;
    } buttons[] = {{MK_LBUTTON, GLFW_MOUSE_BUTTON_LEFT},
                   {MK_RBUTTON, GLFW_MOUSE_BUTTON_RIGHT},
                   {MK_MBUTTON, GLFW_MOUSE_BUTTON_MIDDLE}};
    // Going through OnMouseButton clears each bit and sends an ordinary button-up. With left and
    // right held, the first message still carries MK_RBUTTON and the second neither.
    for (const auto& b : buttons)
        if (s.mouseButtons & b.bit) OnMouseButton(window, b.button, GLFW_RELEASE, 0);
}

}  // namespace

// The mouse callback cannot stop a message; only the message callback can, and only then is its
// result returned. Handling Escape enters this function again, so callbacks may be called while an
// earlier message is still in progress.
LRESULT CALLBACK DXUTStaticWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    DXUTState& s = GetDXUTState();
    if (s.mouse.pCallback && (IsButtonOrWheelMessage(uMsg) || (s.bMouseIncludesMoves && uMsg == WM_MOUSEMOVE))) {
        // The low word holds the MK_ bits; the high word is the wheel delta or the X button's
        // number.
        WPARAM buttons    = LOWORD(wParam);
        int    wheelDelta = uMsg == WM_MOUSEWHEEL ? GET_WHEEL_DELTA_WPARAM(wParam) : 0;
        s.mouse.pCallback((buttons & MK_LBUTTON) != 0, (buttons & MK_RBUTTON) != 0, (buttons & MK_MBUTTON) != 0,
                          (buttons & MK_XBUTTON1) != 0, (buttons & MK_XBUTTON2) != 0, wheelDelta, GET_X_LPARAM(lParam),
                          GET_Y_LPARAM(lParam), s.mouse.pContext);
    }
    if (s.msgProc.pCallback) {
        // Starts false, so a callback that leaves the flag alone lets the message through. Setting
        // it also keeps the message from the keyboard callback and the framework's keys.
        bool    noFurtherProcessing = false;
        LRESULT result = s.msgProc.pCallback(hWnd, uMsg, wParam, lParam, &noFurtherProcessing, s.msgProc.pContext);
        if (noFurtherProcessing) return result;
    }
    if (s.keyboard.pCallback &&
        (uMsg == WM_KEYDOWN || uMsg == WM_KEYUP || uMsg == WM_SYSKEYDOWN || uMsg == WM_SYSKEYUP)) {
        // Auto-repeat arrives as further key-down messages, so the callback may see several downs
        // before one up.
        bool down = uMsg == WM_KEYDOWN || uMsg == WM_SYSKEYDOWN;
        s.keyboard.pCallback(static_cast<UINT>(wParam), down, (lParam & (1 << 29)) != 0, s.keyboard.pContext);
    }
    HandleFrameworkMessage(uMsg, wParam, lParam);
    return 0;
}

// GLFW holds one callback of each kind per window, so these replace the ones set before.
void DXUTInstallWindowCallbacks(GLFWwindow* pWindow) {
    glfwSetMouseButtonCallback(pWindow, OnMouseButton);
    glfwSetScrollCallback(pWindow, OnScroll);
    glfwSetCursorPosCallback(pWindow, OnCursorPos);
    glfwSetKeyCallback(pWindow, OnKey);
    glfwSetCharCallback(pWindow, OnChar);
    glfwSetFramebufferSizeCallback(pWindow, OnFramebufferSize);
    glfwSetWindowCloseCallback(pWindow, OnClose);
    glfwSetWindowFocusCallback(pWindow, OnFocus);
}
