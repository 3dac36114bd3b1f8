// One connection to the X display, open for the whole life of the test
// process that links this file. An X server resets itself when its last
// client leaves (xvfb-run starts it without -noreset), and a window opened
// during that reset fails with "Failed to open display". A suite that ends
// the framework and starts it again within one test, alone on the server
// (a serial CTest run), raced that reset; with this connection the server
// always has a client.
#include <X11/Xlib.h>

#include <cstdlib>

namespace {

struct SDisplayConnection {
    SDisplayConnection() {
        if (std::getenv("DISPLAY")) m_pDisplay = XOpenDisplay(nullptr);
    }
    ~SDisplayConnection() {
        if (m_pDisplay) XCloseDisplay(m_pDisplay);
    }
    Display* m_pDisplay = nullptr;
};

SDisplayConnection g_DisplayConnection;

}  // namespace
