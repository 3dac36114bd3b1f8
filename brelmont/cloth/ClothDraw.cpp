// The cloth drawn as four identical panels of additively blended triangles.
#include "brelmont/cloth/Cloth.h"

#include <GL/gl.h>

namespace {
const float kPanelOffsets[] = {0.0f, 8.0f, -16.0f, -8.0f};
const float kPanelHeight    = 7.0f;

void EmitVertex(int row, int column) {
    // Divided by the particle counts, not the cell counts: s stops at 0.975, t at 0.95.
    glTexCoord2f(static_cast<float>(column / 40.0), static_cast<float>(row / 20.0));
    const float* position = g_ClothParticles[row][column].m_Position;
    glVertex3f(position[0], position[1], position[2]);
}
}  // namespace

void CCloth::Draw() {
    for (float offset : kPanelOffsets) {
        glPushMatrix();
        glTranslatef(offset, kPanelHeight, 0.0f);
        for (int c = 0; c < kClothColumns - 1; ++c) {
            for (int r = 0; r < kClothRows - 1; ++r) {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                glEnable(GL_BLEND);
                glBegin(GL_TRIANGLES);
                glNormal3f(1.0f, 0.0f, 1.0f);
                EmitVertex(r, c);
                EmitVertex(r + 1, c);
                EmitVertex(r, c + 1);
                EmitVertex(r + 1, c);
                EmitVertex(r, c + 1);
                EmitVertex(r + 1, c + 1);
                glEnd();
                glDisable(GL_BLEND);
            }
        }
        glPopMatrix();
    }
}
