// The fourteen placing routines of the pool hall, in the order the display
// draws them. Each leaves the modelview matrix as it found it.
#pragma once

void DrawFloor();
void DrawPillars();
void DrawWalls();
void DrawPoolBase();
void DrawGalleries();
void DrawRails();
void DrawRoof();
void DrawEndWalls();
void DrawWindow();
void DrawPoolRim();
void DrawPoolSteps();
void DrawSupport();
void DrawPoolBottom();
void DrawWaterSurface();
