// What every piece of the pool hall shares: the primitive chosen by the draw
// mode, the red normal marks of the normals mode, the box pieces (corner
// tables, face order, standard normals, one generic face routine) and the
// level quads that the floor, walls, window, pool bottom and water are made of.
//
// No routine here touches lighting, fog enable, blending, culling or the
// texture enable; only an alpha-tested face switches the alpha test on. They
// leave the last texture bound, the last colour and normal current, and the
// modelview matrix as they found it.
#pragma once

#include "brelmont/textures/TextureTable.h"

#include <GL/gl.h>

// Primitive of the piece being begun; rewritten right before every glBegin.
extern GLenum g_PrimitiveType;

// g_PrimitiveType = GL_LINE_LOOP in the two wireframe modes (1, 2), else
// filled, the piece's own primitive.
void ChoosePrimitive(GLenum filled);

// True in modes 1 and 2, where pieces and pillar shafts are drawn as lines.
bool IsWireframeMode();

// In mode 2 only: a red line 2 units long from (x, y, z) along +x, +y or +z
// of the current frame (any axis other than 'y' or 'z' counts as 'x').
// Leaves the current colour red.
void DrawNormalLine(float x, float y, float z, char axis);

// One fog coordinate through glFogCoordfEXT; nothing when the context lacks it.
void SendFogCoord(float coord);

// Emits the four corners (-x, y, -z), (-x, y, z), (x, y, z), (x, y, -z) with
// texture coordinates (0, 0), (0, r), (r, r), (r, 0), r = repeat: a quad
// in the plane at height y, counter-clockwise seen from +y. With fogTinted
// each corner carries fog coordinate 1. Call between glBegin and glEnd.
void EmitLevelQuad(float halfX, float y, float halfZ, float repeat, bool fogTinted);

// --- Box pieces ---------------------------------------------------------

// Eight corners of an axis-aligned box centred on its local origin: index i
// has x = +X for i in {1, 2, 5, 6}, y = +Y for {2, 3, 6, 7}, z = +Z for 4 to 7.
struct BoxCorners {
    float m_Corner[8][3];
};

constexpr BoxCorners MakeBoxCorners(float x, float y, float z) {
    return {{{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z}, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}}};
}

// The six faces in drawing order, each counter-clockwise seen from outside.
enum BoxFace { kBoxBottom, kBoxBack, kBoxTop, kBoxLeft, kBoxRight, kBoxFront, kBoxFaceCount };
extern const int g_BoxFaceCorners[kBoxFaceCount][4];

// Texture coordinates of a face's four corners, in drawing order.
typedef float              FaceTexCoords[4][2];
extern const FaceTexCoords g_StandardFaceTexCoords;  // (0,0) (0,1) (1,1) (1,0)

// Everything that tells one box piece's faces from another's.
struct SBoxSkin {
    const BoxCorners*    m_pCorners;
    TextureSlot          m_Slot;  // g_TextureNames index
    float                m_Colour[3];
    const FaceTexCoords* m_pTexCoords;
    const float*         m_pFogCoords;    // four, one per corner in drawing order; or null
    bool                 m_bAlphaTested;  // enables GL_ALPHA_TEST (alpha > 0.45) for good
};

// One face: push; [alpha test]; bind the slot; GL_POLYGON (line loop in the
// wireframe modes); colour; the four corners a, b, c, d, each with its fog
// coordinate and texture coordinate; pop. Leaves the piece's texture bound
// and its colour current.
void DrawBoxFace(const SBoxSkin& skin, int a, int b, int c, int d);

// A normal mark drawn between a box's faces: before face m_Before of the
// face order (kBoxFaceCount: after the last face). A piece lists its marks in
// drawing order.
struct SNormalMark {
    int   m_Before;
    float m_Point[3];
    char  m_Axis;
};

typedef void (*BoxFaceRoutine)(int a, int b, int c, int d);

// The six faces through the piece's face routine, in face order, each after
// its standard normal (bottom (1,0,0); back none; top (0,1,0); left and right
// (1,0,0); front (0,0,1)), with the marks between them. The caller pushes
// and places the box; the current normal is left at (0, 0, 1).
void DrawBoxFaces(BoxFaceRoutine face, const SNormalMark* marks, int markCount);

template <int N>
void DrawBoxFaces(BoxFaceRoutine face, const SNormalMark (&marks)[N]) {
    DrawBoxFaces(face, marks, N);
}
