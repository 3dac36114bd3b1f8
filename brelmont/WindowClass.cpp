// The window class through Xlib: GLUT's current window is the current GLX
// drawable.
#include "brelmont/WindowClass.h"

#include <GL/glx.h>
#include <X11/Xutil.h>

#include <cstring>
#include <string>

void SetWindowClass(const char* programPath) {
    Display* const    display  = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable || !programPath) return;
    const char* const slash = std::strrchr(programPath, '/');
    std::string       name  = slash ? slash + 1 : programPath;
    XClassHint        hint;
    hint.res_name  = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, static_cast<Window>(drawable), &hint);
    XFlush(display);
}
