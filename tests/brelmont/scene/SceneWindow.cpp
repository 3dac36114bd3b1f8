/*
 * Opens one GL window for the whole test process and gives tests the means to aim a view, draw a
 * piece and read back pixels, depth or feedback primitives. OpenHall must come first, since the
 * rest needs its GL context. ViewFrom sets the modelview matrix, and Project, PixelAt and
 * DrawnPointAt take the matrices from GL again, so these must not change between the drawing and
 * the probe.
 */
#include "tests/brelmont/scene/SceneWindow.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "brelmont/EventPump.h"
#include "brelmont/Shell.h"
#include "brelmont/textures/TextureTable.h"

namespace scene_test {

void OpenHall() {
    static bool s_bOpen = false;
    if (s_bOpen) return;
    s_bOpen = true;
    StartBrelmontWindow("scene-tests", kWidth, kHeight);
    // The window's events are never pumped, so no display callback runs
    // behind the test's back; the reshape it would get is made here.
    Reshape(kWidth, kHeight);
    // Comes after the window's start because FillSlot needs a current context and the names in
    // g_TextureNames.
    for (int slot = 0; slot < kTextureCount; ++slot) FillSlot(slot, 255, 255, 255, 255);
}

void FillSlot(int slot, int r, int g, int b, int a) {
    GLubyte texels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        texels[4 * i + 0] = static_cast<GLubyte>(r);
        texels[4 * i + 1] = static_cast<GLubyte>(g);
        texels[4 * i + 2] = static_cast<GLubyte>(b);
        texels[4 * i + 3] = static_cast<GLubyte>(a);
    }
    // The caller's binding is saved here and put back at the end, so filling a slot does not
    // change which texture is drawn next.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, g_TextureNames[slot]);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // GL's default minifying filter wants mipmaps. Only level 0 exists here, so without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void ApplyMode(int mode) {
    MenuHandler(mode);
    Idle();
}

void ViewFrom(const SVec3& eye, const SVec3& target) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double dx = target.x - eye.x, dz = target.z - eye.z;
    // gluLookAt fails when the up vector is parallel to the view. From (15, 40, 0) to (15, 17.625,
    // 0) the horizontal distance is 0, below 1e-6 * 23.375, so up becomes -z instead of +y.
    const bool   bVertical = std::hypot(dx, dz) < 1e-6 * (1 + std::fabs(target.y - eye.y));
    // Looking straight up or down, -z is the top of the screen.
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, bVertical ? 0 : 1, bVertical ? -1 : 0);
}

SRgb ReadPixel(int x, int y) {
    GLubyte p[4] = {0, 0, 0, 0};
    ReadBackPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

namespace {
struct SMatrices {
    GLdouble m_Model[16], m_Projection[16];
    GLint    m_Viewport[4];
    SMatrices() {
        glGetDoublev(GL_MODELVIEW_MATRIX, m_Model);
        glGetDoublev(GL_PROJECTION_MATRIX, m_Projection);
        glGetIntegerv(GL_VIEWPORT, m_Viewport);
    }
};
}  // namespace

SVec3 Project(const SVec3& world) {
    SMatrices m;
    SVec3     w{0, 0, 0};
    gluProject(world.x, world.y, world.z, m.m_Model, m.m_Projection, m.m_Viewport, &w.x, &w.y, &w.z);
    return w;
}

SRgb PixelAt(const SVec3& world) {
    const SVec3 w = Project(world);
    // floor, not a bare cast: -0.3 must become -1, outside the window, and not pixel 0.
    return ReadPixel(static_cast<int>(std::floor(w.x)), static_cast<int>(std::floor(w.y)));
}

SVec3 DrawnPointAt(const SVec3& world) {
    const SVec3 w = Project(world);
    const int   x = static_cast<int>(std::floor(w.x)), y = static_cast<int>(std::floor(w.y));
    GLfloat     depth = 1;
    ReadBackPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    SMatrices m;
    SVec3     p{0, 0, 0};
    // Depth belongs to the pixel's centre, hence the added halves. Where nothing was drawn the
    // cleared depth of 1 gives a point on the far plane.
    gluUnProject(x + 0.5, y + 0.5, depth, m.m_Model, m.m_Projection, m.m_Viewport, &p.x, &p.y, &p.z);
    return p;
}

double Distance(const SVec3& a, const SVec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

bool Near(const SRgb& actual, const SRgb& expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::vector<SFedPrimitive> Feedback(const std::function<void()>& draw) {
    constexpr int        kVertexFloats = 7;  // GL_3D_COLOR in RGBA mode
    std::vector<GLfloat> buffer(8 << 20);
    // GL requires the buffer to be set before feedback mode is entered.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative value on overflow.
    const GLint                used = glRenderMode(GL_RENDER);
    std::vector<SFedPrimitive> primitives;
    if (used < 0) std::abort();  // overflow: the buffer must be made larger
    auto vertexAt = [&](GLint at) {
        return std::vector<float>(buffer.begin() + at, buffer.begin() + at + kVertexFloats);
    };
    // Walks the records by their own length: a triangle takes 1 token, 1 count and 3 * 7 floats,
    // 23 in all.
    for (GLint at = 0; at < used;) {
        SFedPrimitive primitive{static_cast<GLenum>(buffer[at++]), {}};
        int           vertices = 0;
        switch (primitive.m_Token) {
        case GL_POLYGON_TOKEN: vertices = static_cast<int>(buffer[at++]); break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN: vertices = 2; break;
        // The marker's one value is skipped, and the primitive is still returned, without
        // vertices.
        case GL_PASS_THROUGH_TOKEN: at += 1; break;
        default: vertices = 1; break;  // points, bitmaps, pixel rectangles
        }
        for (int v = 0; v < vertices; ++v, at += kVertexFloats) primitive.m_Vertices.push_back(vertexAt(at));
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}

}  // namespace scene_test
