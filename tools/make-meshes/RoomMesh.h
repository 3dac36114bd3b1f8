// Korvane's room: a 20 x 10 x 20 box seen from inside, floor at y = -1 in
// mesh coordinates (the program lifts the room by one unit), with floor,
// wall and ceiling subsets. Front faces turn clockwise as seen from inside.
#pragma once

#include "tools/make-meshes/SdkMeshWriter.h"

SSceneDesc MakeRoomScene();
