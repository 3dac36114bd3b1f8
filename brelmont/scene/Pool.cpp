// The raised pool in the middle of the hall: the two-tier base, the rim with
// its fog-tinted inner faces, the steps, the fog-coloured bottom and the
// additively blended water.
//
// Fog (linear, 0 to 1, explicit fog coordinates, colour (0, 0.5, 0.9)) is
// set up once by the shell and switched on here only around tinted faces.
// Without the glFogCoordfEXT entry point fog stays off: the faces are drawn
// untinted instead of being fogged by eye distance.
#include "brelmont/DrawGlobals.h"
#include "brelmont/MenuChoices.h"
#include "brelmont/scene/Environment.h"
#include "brelmont/scene/PieceConventions.h"
#include "brelmont/textures/TextureTable.h"

namespace {

constexpr BoxCorners g_PoolBaseLowerCorners = MakeBoxCorners(10, 0.4f, 10);
constexpr BoxCorners g_PoolBaseUpperCorners = MakeBoxCorners(5, 0.8f, 5);
constexpr BoxCorners g_PoolRimCorners       = MakeBoxCorners(4, 0.6f, 0.3f);
constexpr BoxCorners g_UpperStepCorners     = MakeBoxCorners(0.3f, 0.3f, 1);
constexpr BoxCorners g_LowerStepCorners     = MakeBoxCorners(0.3f, 0.15f, 1);

const FaceTexCoords kUpperTierTexCoords = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
const FaceTexCoords kRimTexCoords       = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
// The first two corners of a rim face are fully fogged, the last two clear:
// the inner face shades from the fog colour at y 0.9 to its texture at 2.1.
const float kRimFogCoords[4] = {1, 1, 0, 0};

const SBoxSkin kLowerTierSkin = {&g_PoolBaseLowerCorners,  kPoolTexture, {1, 0, 1},
                                 &g_StandardFaceTexCoords, nullptr,      false};
const SBoxSkin kUpperTierSkin = {&g_PoolBaseUpperCorners, kPoolTexture, {1, 0, 1},
                                 &kUpperTierTexCoords,    nullptr,      false};
const SBoxSkin kRimSkin       = {&g_PoolRimCorners, kPoolTexture, {1, 0, 1}, &kRimTexCoords, kRimFogCoords, false};
const SBoxSkin kUpperStepSkin = {&g_UpperStepCorners,      kPoolStepsTexture, {1, 1, 1},
                                 &g_StandardFaceTexCoords, nullptr,           false};
const SBoxSkin kLowerStepSkin = {&g_LowerStepCorners,      kPoolStepsTexture, {1, 1, 1},
                                 &g_StandardFaceTexCoords, nullptr,           false};

void EnableFogTint() {
    if (g_pglFogCoordfEXT) glEnable(GL_FOG);
}

// Both tiers' faces are drawn together, lower tier first.
void DrawPoolBaseFace(int a, int b, int c, int d) {
    DrawBoxFace(kLowerTierSkin, a, b, c, d);
    DrawBoxFace(kUpperTierSkin, a, b, c, d);
}

void DrawPoolRimFace(int a, int b, int c, int d) { DrawBoxFace(kRimSkin, a, b, c, d); }
void DrawUpperStepFace(int a, int b, int c, int d) { DrawBoxFace(kUpperStepSkin, a, b, c, d); }
void DrawLowerStepFace(int a, int b, int c, int d) { DrawBoxFace(kLowerStepSkin, a, b, c, d); }

void DrawPoolRimFace(BoxFace face) {
    const int* c = g_BoxFaceCorners[face];
    DrawPoolRimFace(c[0], c[1], c[2], c[3]);
}

// A rim block: turned about y, pushed out along its local z; the normal of
// its two tinted faces and where its x marks stand.
struct SRimBlock {
    float m_Turn;
    float m_Offset;
    float m_TintedNormal[3];
    float m_LeftMarkZ;
    bool  m_bRightMark;
};

const SRimBlock kRimBlocks[] = {
    {0, 4, {1, 0, 0}, -4, true},           // z 3.7 to 4.3, inner face towards -z
    {180, 4, {0, 1, 0}, -4, true},         // z -4.3 to -3.7
    {270, 3.7f, {0, 0, 1}, -3.4f, false},  // x -4 to -3.4
    {90, 3.7f, {1, 0, 0}, -3.4f, false},   // x 3.4 to 4
};

const SNormalMark kUpperStepMarks[] = {
    {kBoxTop, {-2, 0.1f, 0}, 'x'},
    {kBoxLeft, {0.2f, 0.1f, 0}, 'y'},
    {kBoxRight, {0.2f, 0.1f, 0}, 'x'},
    {kBoxFaceCount, {-0.2f, -0.1f, 0}, 'z'},
};
const SNormalMark kLowerStepMarks[] = {
    {kBoxTop, {-2, 0, 0}, 'x'},
    {kBoxLeft, {0.2f, 0.1f, 0}, 'y'},
    {kBoxRight, {0.2f, 0.1f, 0}, 'x'},
    {kBoxFaceCount, {-0.2f, -0.1f, 0}, 'z'},
};

// Opaque water while "Pool Transparency Off" (11) is the latest choice,
// blending forced on by 12; any other mode keeps what the caller set.
void ApplyPoolTransparency() {
    if (g_DrawMode == kMenuPoolTransparencyOff)
        glDisable(GL_BLEND);
    else if (g_DrawMode == kMenuPoolTransparencyOn)
        glEnable(GL_BLEND);
}

}  // namespace

// Both tiers, centred on the origin. Leaves kPoolTexture bound, magenta current.
void DrawPoolBase() {
    glPushMatrix();
    DrawBoxFaces(DrawPoolBaseFace, nullptr, 0);
    glPopMatrix();
}

// The four rim blocks; bottom and inner faces fog-tinted. Leaves blending
// and fog disabled, kPoolTexture bound, fog coordinate 0, normal (0, 0, 1).
void DrawPoolRim() {
    for (const SRimBlock& block : kRimBlocks) {
        glPushMatrix();
        glDisable(GL_BLEND);
        if (block.m_Turn != 0) glRotatef(block.m_Turn, 0, 1, 0);
        glTranslatef(0, 1.5f, block.m_Offset);
        DrawNormalLine(-3.5f, 0, -4, 'x');

        EnableFogTint();
        glNormal3fv(block.m_TintedNormal);
        DrawPoolRimFace(kBoxBottom);
        DrawPoolRimFace(kBoxBack);
        glDisable(GL_FOG);

        glNormal3f(0, 1, 0);
        DrawPoolRimFace(kBoxTop);
        DrawNormalLine(4, 0.5f, -4, 'y');
        glNormal3f(1, 0, 0);
        DrawPoolRimFace(kBoxLeft);
        DrawNormalLine(4, 0, block.m_LeftMarkZ, 'x');
        glNormal3f(1, 0, 0);
        DrawPoolRimFace(kBoxRight);
        if (block.m_bRightMark) DrawNormalLine(-6, 0, -4, 'x');
        glNormal3f(0, 0, 1);
        DrawPoolRimFace(kBoxFront);
        glPopMatrix();
    }
}

// The two steps on the pool's x < 0 side. Leaves kPoolStepsTexture bound, white current.
void DrawPoolSteps() {
    glPushMatrix();
    glTranslatef(-4, 1, 0);
    DrawBoxFaces(DrawUpperStepFace, kUpperStepMarks);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(-4.5f, 0.9f, 0);
    DrawBoxFaces(DrawLowerStepFace, kLowerStepMarks);
    glPopMatrix();
}

// Every corner carries fog coordinate 1, so the bottom shows the fog colour
// whatever its texture, colour or lighting, outline included. Leaves fog
// disabled and kPoolBottomTexture bound.
void DrawPoolBottom() {
    glPushMatrix();
    ChoosePrimitive(GL_QUADS);
    glPushMatrix();
    EnableFogTint();
    glBindTexture(GL_TEXTURE_2D, g_TextureNames[kPoolBottomTexture]);
    glBegin(g_PrimitiveType);
    EmitLevelQuad(4, 0.9f, 4, 1, true);
    glEnd();
    glDisable(GL_FOG);
    glPopMatrix();
    DrawNormalLine(1, 0, 0, 'y');
    glPopMatrix();
}

// The water, added onto the pool bottom (GL_SRC_ALPHA, GL_ONE) unless mode
// 11 is current; it writes depth and takes the current colour. Leaves fog
// and blending disabled, that blend function set, and kClothTexture (the cloth's
// texture) bound for the cloth drawn next.
void DrawWaterSurface() {
    glPushMatrix();
    ChoosePrimitive(GL_QUADS);
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, g_TextureNames[kWaterTexture]);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    ApplyPoolTransparency();
    glBegin(g_PrimitiveType);
    glNormal3f(0, 1, 0);
    EmitLevelQuad(4, 1.9f, 4, 3, false);
    glEnd();
    glPopMatrix();
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    DrawNormalLine(1, 0, 0, 'y');
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, g_TextureNames[kClothTexture]);
}
