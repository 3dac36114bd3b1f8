// What the latest menu choice does, re-applied on every idle call. Modes 1 to
// 7 only switch state on, never undo another mode's; 0, 11 and 12 do nothing
// here (11 is read by the water drawing).
#include "brelmont/Shell.h"
#include "brelmont/cloth/ClothDriving.h"

void ApplyModeEffects() {
    switch (g_DrawMode) {
        case 1:
        case 2:
            DisableLighting();
            glDisable(GL_TEXTURE_2D);
            break;
        case 3:
            SetSmoothShading();
            EnableLight0();
            SetAmbientLight();
            EnableLighting();
            break;
        case 4:
            SetFlatShading();
            EnableLight0();
            SetAmbientLight();
            EnableLighting();
            break;
        case 5:
            DisableLighting();
            break;
        case 6:
            EnableTextures();
            break;
        case 7:
            glDisable(GL_TEXTURE_2D);
            break;
        case 8:
            glutFullScreen();
            break;
        case 9:
        case 10:
            StepClothForMode(g_DrawMode);
            break;
        default:
            break;
    }
}
