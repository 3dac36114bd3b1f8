// Korvane's model "ZuviVazuv": a tube along a trefoil knot, one closed
// two-manifold surface about 2.1 units across, centred at the origin. Its
// texture wraps along and around the tube, so the two seams carry split
// vertices (same position, texture coordinate 0 on one side, 1 on the other).
// Front faces turn clockwise as seen from outside; 32-bit indices.
#pragma once

#include "tools/make-meshes/SdkMeshWriter.h"

SSceneDesc MakeModelScene();
