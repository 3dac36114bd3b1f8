// The window's input, turned into window messages (DXUTRouting.cpp).
#pragma once

struct GLFWwindow;

// Installs the window's input callbacks, which turn GLFW events into window
// messages for DXUTStaticWndProc.
void DXUTInstallWindowCallbacks(GLFWwindow* pWindow);
