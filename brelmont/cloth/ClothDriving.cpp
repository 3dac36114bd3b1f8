// The cloth's pairs as the idle callback runs them.
#include "brelmont/cloth/ClothDriving.h"

#include "brelmont/MenuChoices.h"
#include "brelmont/cloth/Cloth.h"

void StepCloth(float windForce) {
    g_Cloth->m_WindForce = windForce;
    g_Cloth->ComputeSpringForces();
    g_Cloth->Step();
}

void StepClothForMode(int drawMode) {
    if (drawMode == kMenuBlowWind)
        StepCloth(kBlowWind);
    else if (drawMode == kMenuStopWind)
        StepCloth(kStillWind);
}
