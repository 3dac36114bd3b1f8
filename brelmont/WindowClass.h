// The X window class of Brelmont's window, which GLUT leaves unset.
#pragma once

// Names the current GLUT window's class and instance after the program
// (the last part of programPath), as desktop entries name it in their
// StartupWMClass, so a dock matches the window to its icon. Does nothing
// when the window is not an X window drawn through GLX.
void SetWindowClass(const char* programPath);
