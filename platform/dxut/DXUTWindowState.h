// The framework's window record: the GLFW window, its title, the windowed
// place kept for the way back from full screen, and the mouse as the window
// reports it. Shared by the framework's sources (not by programs).
#pragma once

#include <string>

#include "platform/d3d10/GLDevice.h"  // epoxy before GLFW
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/win/Windows.h"

struct DXUTWindowState {
    GLFWwindow*  pWindow             = nullptr;
    bool         bWindowCreateCalled = false;  // a failed creation is not tried again
    std::wstring strWindowTitle      = L"Direct3D Window";
    int          nWindowedX = 0, nWindowedY = 0;  // kept for the way back from full screen
    int          nWindowedWidth = 0, nWindowedHeight = 0;
    bool         bWindowShown = false;
    bool         bMinimized   = false;

    // Mouse buttons as the window reports them (MK_ bits), and the cursor.
    WPARAM mouseButtons = 0;
    int    nCursorX = 0, nCursorY = 0;
};
