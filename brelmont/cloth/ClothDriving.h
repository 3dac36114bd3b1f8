// How the idle callback drives the cloth: one pair (wind, spring pass, step)
// with the base wind on every call, and a second pair in the wind modes.
#pragma once

const float kBaseWind  = 0.4f;
const float kBlowWind  = 2.9f;  // menu entry "Blow Wind"
const float kStillWind = 0.0f;  // menu entry "Stop Wind"

// Writes the wind into g_Cloth, then runs a spring pass and a step.
void StepCloth(float windForce);

// The second pair of the wind modes: in mode kMenuBlowWind (9) it steps with
// kBlowWind, in kMenuStopWind (10) with kStillWind; any other mode adds
// nothing.
void StepClothForMode(int drawMode);
