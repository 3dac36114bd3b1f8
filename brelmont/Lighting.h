// Brelmont's lighting switches, shared by InitGL and the menu modes, and the
// one light's position.
#pragma once

// Angle (radians) from which the light's direction is computed; stays 0.
extern double g_LightAngle;

void SetSmoothShading();
void SetFlatShading();
void EnableLight0();
void SetAmbientLight();
void EnableLighting();
void DisableLighting();
void EnableTextures();
// Light 0 as a directional light fixed in the world; call after the camera.
void PositionLight();
