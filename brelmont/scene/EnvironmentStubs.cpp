// Placeholder until the hall's pieces exist; deleted when they land.
#include "brelmont/scene/Environment.h"

void DrawFloor() {}
void DrawPillars() {}
void DrawWalls() {}
void DrawPoolBase() {}
void DrawGalleries() {}
void DrawRails() {}
void DrawRoof() {}
void DrawEndWalls() {}
void DrawWindow() {}
void DrawPoolRim() {}
void DrawPoolSteps() {}
void DrawSupport() {}
void DrawPoolBottom() {}
void DrawWaterSurface() {}
