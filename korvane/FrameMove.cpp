/*
 * Advances the viewer, model and light cameras by the frame's elapsed seconds.
 */
#include "korvane/Korvane.h"

void CALLBACK OnFrameMove(double, float fElapsedTime, void*) {
    g_FPSModelViewCamera.FrameMove(fElapsedTime);
    g_ModelCamera.FrameMove(fElapsedTime);
    g_LightCamera.FrameMove(fElapsedTime);
}
