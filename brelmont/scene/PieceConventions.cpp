// The conventions all pieces of the hall follow: primitive choice, normal
// marks, box faces and level quads.
#include "brelmont/scene/PieceConventions.h"

#include "brelmont/DrawGlobals.h"
#include "brelmont/MenuChoices.h"
#include "brelmont/textures/TextureTable.h"

GLenum g_PrimitiveType = GL_QUADS;

const int g_BoxFaceCorners[kBoxFaceCount][4] = {
    {5, 4, 0, 1},  // bottom, -y
    {1, 0, 3, 2},  // back,   -z
    {3, 7, 6, 2},  // top,    +y
    {7, 3, 0, 4},  // left,   -x
    {2, 6, 5, 1},  // right,  +x
    {4, 5, 6, 7},  // front,  +z
};

const FaceTexCoords g_StandardFaceTexCoords = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

namespace {

// Alpha test reference: texel alphas of 115/255 and up pass, 114/255 and down
// are discarded (alpha > 0.45). Drivers that round the reference to 8 bits
// first (llvmpipe turns 0.45 into 115/255, which would drop 115 too) see the
// same boundary with the reference just above 114/255.
const float kAlphaReference = 114.25f / 255;

// The normal set before each face; the back face keeps the bottom's.
struct SStandardNormal {
    bool  m_bSet;
    float m_Normal[3];
};

const SStandardNormal kStandardNormals[kBoxFaceCount] = {
    {true, {1, 0, 0}}, {false, {0, 0, 0}}, {true, {0, 1, 0}}, {true, {1, 0, 0}}, {true, {1, 0, 0}}, {true, {0, 0, 1}},
};

}  // namespace

bool IsWireframeMode() { return g_DrawMode == kMenuDrawWireframe || g_DrawMode == kMenuDrawWireframeWithNormals; }

void ChoosePrimitive(GLenum filled) { g_PrimitiveType = IsWireframeMode() ? GL_LINE_LOOP : filled; }

void DrawNormalLine(float x, float y, float z, char axis) {
    if (g_DrawMode != kMenuDrawWireframeWithNormals) return;
    glPushMatrix();
    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    glVertex3f(x, y, z);
    if (axis == 'z')
        glVertex3f(x, y, z + 2);
    else if (axis == 'y')
        glVertex3f(x, y + 2, z);
    else
        glVertex3f(x + 2, y, z);
    glEnd();
    glPopMatrix();
}

void SendFogCoord(float coord) {
    if (g_pglFogCoordfEXT) g_pglFogCoordfEXT(coord);
}

void EmitLevelQuad(float halfX, float y, float halfZ, float repeat, bool fogTinted) {
    const float corners[4][4] = {// x, z, s, t
                                 {-halfX, -halfZ, 0, 0},
                                 {-halfX, halfZ, 0, repeat},
                                 {halfX, halfZ, repeat, repeat},
                                 {halfX, -halfZ, repeat, 0}};
    for (const auto& c : corners) {
        if (fogTinted) SendFogCoord(1);
        glTexCoord2f(c[2], c[3]);
        glVertex3f(c[0], y, c[1]);
    }
}

void DrawBoxFace(const SBoxSkin& skin, int a, int b, int c, int d) {
    const int corners[4] = {a, b, c, d};
    glPushMatrix();
    if (skin.m_bAlphaTested) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, kAlphaReference);
    }
    glBindTexture(GL_TEXTURE_2D, g_TextureNames[skin.m_Slot]);
    ChoosePrimitive(GL_POLYGON);
    glBegin(g_PrimitiveType);
    glColor3f(skin.m_Colour[0], skin.m_Colour[1], skin.m_Colour[2]);
    for (int i = 0; i < 4; ++i) {
        if (skin.m_pFogCoords) SendFogCoord(skin.m_pFogCoords[i]);
        glTexCoord2fv((*skin.m_pTexCoords)[i]);
        glVertex3fv(skin.m_pCorners->m_Corner[corners[i]]);
    }
    glEnd();
    glPopMatrix();
}

void DrawBoxFaces(BoxFaceRoutine face, const SNormalMark* marks, int markCount) {
    int  next            = 0;
    auto drawMarksBefore = [&](int faceIndex) {
        for (; next < markCount && marks[next].m_Before == faceIndex; ++next)
            DrawNormalLine(marks[next].m_Point[0], marks[next].m_Point[1], marks[next].m_Point[2], marks[next].m_Axis);
    };
    for (int f = 0; f < kBoxFaceCount; ++f) {
        drawMarksBefore(f);
        if (kStandardNormals[f].m_bSet) glNormal3fv(kStandardNormals[f].m_Normal);
        const int* c = g_BoxFaceCorners[f];
        face(c[0], c[1], c[2], c[3]);
    }
    drawMarksBefore(kBoxFaceCount);
}
