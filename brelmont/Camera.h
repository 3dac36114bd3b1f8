// Brelmont's viewer: four numbers the keys change (Input.cpp) and the frame
// applies before anything of the hall is drawn.
#pragma once

// Viewer: rotation about +y by the heading (degrees), then this translation.
extern double g_ViewX;
extern double g_ViewY;
extern double g_ViewZ;
extern double g_ViewHeading;

// Rotation by the heading, then the translation, onto the modelview.
void ApplyCameraTransform();
