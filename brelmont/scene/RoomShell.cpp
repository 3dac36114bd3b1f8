// The shell of the hall: floor, four lower walls, two end walls, the window
// and the vaulted roof. Every surface faces into the hall, so back-face
// culling hides it from outside.
#include <initializer_list>

#include "brelmont/scene/Environment.h"
#include "brelmont/scene/PieceConventions.h"
#include "brelmont/textures/TextureTable.h"

namespace {

// A flat panel in its local x-z plane, facing local +y, its texture repeated
// m_Repeat times each way.
struct SQuadPanel {
    TextureSlot m_Slot;
    bool        m_bColoured;  // the floor takes the current colour (white from the display)
    float       m_Colour[3];
    float       m_HalfX;
    float       m_HalfZ;
    float       m_Repeat;
};

const SQuadPanel kFloorPanel   = {kFloorTexture, false, {0, 0, 0}, 30, 30, 10};
const SQuadPanel kWallPanel    = {kWallsTexture, true, {0, 1, 0}, 30, 6, 5};
const SQuadPanel kEndWallPanel = {kWallsTexture, true, {1, 1, 0}, 30, 10, 10};
const SQuadPanel kWindowPanel  = {kWindowsTexture, true, {0, 1, 1}, 3, 3, 1};

// Leaves the panel's texture bound, its colour and the normal (0, 1, 0)
// current (red after the normal mark in mode 2).
void DrawQuadPanel(const SQuadPanel& panel) {
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, g_TextureNames[panel.m_Slot]);
    ChoosePrimitive(GL_QUADS);
    if (panel.m_bColoured) glColor3fv(panel.m_Colour);
    glBegin(g_PrimitiveType);
    glNormal3f(0, 1, 0);
    EmitLevelQuad(panel.m_HalfX, 0, panel.m_HalfZ, panel.m_Repeat, false);
    glEnd();
    DrawNormalLine(0, 0, 0, 'y');
    glPopMatrix();
}

void DrawWallPanel() { DrawQuadPanel(kWallPanel); }
void DrawEndWallPanel() { DrawQuadPanel(kEndWallPanel); }
void DrawWindowPanel() { DrawQuadPanel(kWindowPanel); }

// An upright panel: stood up (-90 degrees about x), moved, then turned about
// z and flipped about x where the copy asks for it.
struct SPanelPlacement {
    float m_Move[3];
    float m_TurnZ;
    bool  m_bFlipX;
};

const SPanelPlacement kWallPlacements[] = {
    {{0, -30, 6}, 0, false},    // z = 30, faces -z
    {{0, 30, 6}, 0, true},      // z = -30, faces +z
    {{30, 0, 6}, -90, true},    // x = 30, faces -x
    {{-30, 0, 6}, -90, false},  // x = -30, faces +x
};
const SPanelPlacement kEndWallPlacements[] = {
    {{0, -33, 17}, 0, false},  // z = 33, faces -z
    {{0, 33, 17}, 0, true},    // z = -33, faces +z
};
const SPanelPlacement kWindowPlacement = {{0, 31, 17}, 0, true};  // z = -31, faces +z

void DrawPlacedPanel(void (*panel)(), const SPanelPlacement& place) {
    glPushMatrix();
    glRotatef(-90, 1, 0, 0);
    glTranslatef(place.m_Move[0], place.m_Move[1], place.m_Move[2]);
    if (place.m_TurnZ != 0) glRotatef(place.m_TurnZ, 0, 0, 1);
    if (place.m_bFlipX) glRotatef(-180, 1, 0, 0);
    panel();
    glPopMatrix();
}

// One half of the roof's cross-section (kx, ky), from the ridge to the eaves.
const double RoofProfile[27][2] = {
    {0.10, 0.26}, {0.27, 0.62}, {0.52, 1.02}, {0.58, 1.06}, {0.71, 1.22}, {0.89, 1.37}, {1.13, 1.52},
    {1.19, 1.54}, {1.42, 1.64}, {1.58, 1.71}, {1.77, 1.77}, {1.95, 1.87}, {2.03, 1.91}, {2.17, 1.97},
    {2.25, 2.04}, {2.35, 2.12}, {2.43, 2.17}, {2.49, 2.24}, {2.57, 2.33}, {2.76, 2.56}, {2.85, 2.71},
    {2.89, 2.81}, {2.95, 2.92}, {3.00, 2.99}, {3.05, 3.09}, {3.08, 3.20}, {3.11, 3.29},
};
const int kRoofPoints = sizeof RoofProfile / sizeof RoofProfile[0];

// Both halves as strips from the ridge (0, 0) down the profile, extruded from
// z = 0 to z = 5 * lengthSteps. The right half starts with a doubled apex so
// both mirror-image halves face down: seen from below every triangle is
// counter-clockwise. Leaves kWallsTexture bound and white current.
void DrawRoofHalves(int xScale, int yScale, int lengthSteps) {
    static const float kTexCycle[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float        farZ            = static_cast<float>(5 * lengthSteps);

    glBindTexture(GL_TEXTURE_2D, g_TextureNames[kWallsTexture]);
    ChoosePrimitive(GL_TRIANGLE_STRIP);
    for (int side : {1, -1}) {
        int  cycle = 0;
        auto emit  = [&cycle](float x, float y, float z) {
            glTexCoord2fv(kTexCycle[cycle++ % 4]);
            glVertex3f(x, y, z);
        };
        glBegin(g_PrimitiveType);
        glColor3f(1, 1, 1);
        if (side > 0) {
            for (int copy = 0; copy < 2; ++copy) {
                glTexCoord2f(0, 0);
                glVertex3f(0, 0, 0);
            }
        } else {
            emit(0, 0, 0);
        }
        emit(0, 0, farZ);
        for (int k = 0; k < kRoofPoints; ++k) {
            const float x = side * static_cast<float>(xScale * RoofProfile[k][0]);
            const float y = -static_cast<float>(yScale * RoofProfile[k][1]);
            emit(x, y, 0);
            if (k + 1 < kRoofPoints) emit(x, y, farZ);  // the eaves point has no far vertex
        }
        glEnd();
    }
}

}  // namespace

// Leaves kFloorTexture bound; takes the current colour.
void DrawFloor() { DrawQuadPanel(kFloorPanel); }

// Leaves kWallsTexture bound and green current.
void DrawWalls() {
    for (const SPanelPlacement& place : kWallPlacements) DrawPlacedPanel(DrawWallPanel, place);
}

// Leaves kWallsTexture bound and yellow current.
void DrawEndWalls() {
    for (const SPanelPlacement& place : kEndWallPlacements) DrawPlacedPanel(DrawEndWallPanel, place);
}

// Leaves kWindowsTexture bound and cyan current.
void DrawWindow() { DrawPlacedPanel(DrawWindowPanel, kWindowPlacement); }

// The vault over the hall, ridge at y 26 along z from -32 to 33, drawn with
// the single normal (1, 1, 0). Leaves kWallsTexture bound and white current.
void DrawRoof() {
    glPushMatrix();
    glNormal3f(1, 1, 0);
    glTranslatef(0, 26, -32);
    DrawRoofHalves(10, 5, 13);
    DrawNormalLine(0, 0, 3, 'y');
    DrawNormalLine(0, 0, 3, 'x');
    glPopMatrix();
}
