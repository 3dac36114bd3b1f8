// The upper storey of the hall: 40 pillars on the square x, z = +-25, the
// four galleries they carry, the alpha-tested rails on the galleries' inner
// edges and the support beam across the middle.
#include <GL/glu.h>

#include <initializer_list>
#include <iterator>

#include "brelmont/scene/Environment.h"
#include "brelmont/scene/PieceConventions.h"
#include "brelmont/textures/TextureTable.h"

namespace {

constexpr BoxCorners g_PillarBlockCorners = MakeBoxCorners(0.65f, 0.65f, 0.6f);
constexpr BoxCorners g_GalleryCorners     = MakeBoxCorners(30, 0.5f, 5.7f);
constexpr BoxCorners g_RailCorners        = MakeBoxCorners(20, 1, 0.05f);
constexpr BoxCorners g_SupportCorners     = MakeBoxCorners(30, 0.5f, 1);

const SBoxSkin kPillarBlockSkin = {&g_PillarBlockCorners,    kPillarsTexture, {1, 0, 1},
                                   &g_StandardFaceTexCoords, nullptr,         false};
const SBoxSkin kGallerySkin = {&g_GalleryCorners, kPoolTexture, {1, 0, 1}, &g_StandardFaceTexCoords, nullptr, false};
const SBoxSkin kRailSkin    = {&g_RailCorners, kRailsTexture, {0, 1, 1}, &g_StandardFaceTexCoords, nullptr, true};
const SBoxSkin kSupportSkin = {&g_SupportCorners, kSupportTexture, {1, 0, 1}, &g_StandardFaceTexCoords, nullptr, false};

void DrawPillarBlockFace(int a, int b, int c, int d) { DrawBoxFace(kPillarBlockSkin, a, b, c, d); }
void DrawGalleryFace(int a, int b, int c, int d) { DrawBoxFace(kGallerySkin, a, b, c, d); }
// Switches alpha testing on (GREATER 0.45) for the rest of the run.
void DrawRailFace(int a, int b, int c, int d) { DrawBoxFace(kRailSkin, a, b, c, d); }
void DrawSupportFace(int a, int b, int c, int d) { DrawBoxFace(kSupportSkin, a, b, c, d); }

const SNormalMark kPillarBlockMarks[] = {
    {kBoxBottom, {0, 0, 0}, 'x'}, {kBoxTop, {0, 0, 0}, 'y'},      {kBoxLeft, {0, 0, 0}, 'x'},
    {kBoxRight, {-1, 0, 0}, 'x'}, {kBoxFront, {0.6f, 0, 0}, 'z'},
};
// Galleries 1 to 3 and the support beam.
const SNormalMark kBeamMarks[] = {
    {kBoxBottom, {0, 0, 0}, 'x'}, {kBoxLeft, {0, 0, 0}, 'y'},      {kBoxRight, {-0.1f, 0, 0}, 'x'},
    {kBoxFront, {0, 0, 0}, 'x'},  {kBoxFaceCount, {0, 0, 0}, 'z'},
};
// Gallery 4 has its left and right marks the other way round.
const SNormalMark kLastGalleryMarks[] = {
    {kBoxBottom, {0, 0, 0}, 'x'},    {kBoxLeft, {0, 0, 0}, 'y'},      {kBoxRight, {0, 0, 0}, 'x'},
    {kBoxFront, {-0.1f, 0, 0}, 'x'}, {kBoxFaceCount, {0, 0, 0}, 'z'},
};
const SNormalMark kRailMarks[] = {
    {kBoxFaceCount, {1, 0, 0}, 'z'},
};

// A copy of a long piece along one side of the hall: moved, and turned a
// quarter about y for the sides x = +-d.
struct SSideCopy {
    float m_Move[3];
    bool  m_bTurned;
};

const SSideCopy kGalleryCopies[] = {
    {{0, 7.3f, -25}, false}, {{0, 7.3f, 25}, false}, {{-25, 7.3f, 0}, true}, {{25, 7.3f, 0}, true}};
const SSideCopy kRailCopies[] = {
    {{0, 8.8f, -20}, false}, {{0, 8.8f, 20}, false}, {{-20, 8.8f, 0}, true}, {{20, 8.8f, 0}, true}};

void DrawSideCopy(const SSideCopy& copy, BoxFaceRoutine face, const SNormalMark* marks, int markCount) {
    glPushMatrix();
    glTranslatef(copy.m_Move[0], copy.m_Move[1], copy.m_Move[2]);
    if (copy.m_bTurned) glRotatef(90, 0, 1, 0);
    DrawBoxFaces(face, marks, markCount);
    glPopMatrix();
}

// Base block (z 0 to 1.2) and top block (z 5.6 to 6.8) in the pillar's frame.
void DrawPillarBlocks() {
    for (float lift : {0.6f, 6.2f}) {
        glPushMatrix();
        glRotatef(-180, 0, 0, 1);
        glTranslatef(0, 0, lift);
        DrawBoxFaces(DrawPillarBlockFace, kPillarBlockMarks);
        glPopMatrix();
    }
}

// One pillar along its local +z: blocks, then a 24 x 24 cylinder of radius
// 0.5 and height 7 from a quadric made and deleted here. A quadric that
// cannot be made costs only this pillar's shaft. Leaves kPoolTexture bound and
// yellow current.
void DrawPillar() {
    glPushMatrix();
    DrawPillarBlocks();
    glColor3f(1, 1, 0);
    glBindTexture(GL_TEXTURE_2D, g_TextureNames[kPoolTexture]);
    if (GLUquadric* quadric = gluNewQuadric()) {
        gluQuadricDrawStyle(quadric, IsWireframeMode() ? GLU_LINE : GLU_FILL);
        gluQuadricNormals(quadric, GLU_SMOOTH);
        gluQuadricTexture(quadric, GL_TRUE);
        gluCylinder(quadric, 0.5, 0.5, 7, 24, 24);
        gluDeleteQuadric(quadric);
    }
    glPopMatrix();
}

}  // namespace

// The 5-unit lattice points on the boundary of the square (+-25, +-25),
// walked side by side from the corner (-25, -25): 40 pillars. Leaves kPoolTexture
// bound and yellow current.
void DrawPillars() {
    const int kSide[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};  // walking direction per side
    int       x = -25, z = -25;
    for (const auto& step : kSide) {
        for (int i = 0; i < 10; ++i) {
            glPushMatrix();
            glRotatef(-90, 1, 0, 0);  // the pillar's +z becomes the hall's +y
            glTranslatef(static_cast<float>(x), static_cast<float>(-z), 0);
            DrawPillar();
            glPopMatrix();
            x += 5 * step[0];
            z += 5 * step[1];
        }
    }
}

// Leaves kPoolTexture bound, magenta current.
void DrawGalleries() {
    for (int i = 0; i < 4; ++i) {
        const auto& marks = i < 3 ? kBeamMarks : kLastGalleryMarks;
        DrawSideCopy(kGalleryCopies[i], DrawGalleryFace, marks, std::size(marks));
    }
}

// Leaves the alpha test on, kRailsTexture bound, cyan current.
void DrawRails() {
    for (const SSideCopy& copy : kRailCopies) DrawSideCopy(copy, DrawRailFace, kRailMarks, std::size(kRailMarks));
}

// The beam across the middle at the galleries' height. Leaves kSupportTexture bound,
// magenta current.
void DrawSupport() {
    glPushMatrix();
    glTranslatef(0, 7.3f, 0);
    DrawBoxFaces(DrawSupportFace, kBeamMarks);
    glPopMatrix();
}
