// The right-button menu's entries: the value each one hands MenuHandler (and
// so g_DrawMode, except Quit), and its label, in menu order.
#pragma once

enum MenuChoice {
    kMenuNone                     = 0,  // g_DrawMode before the first choice; no entry gives it
    kMenuDrawWireframe            = 1,
    kMenuDrawWireframeWithNormals = 2,
    kMenuLightingSmooth           = 3,
    kMenuLightingFlat             = 4,
    kMenuLightingOff              = 5,
    kMenuTexturesOn               = 6,
    kMenuTexturesOff              = 7,
    kMenuFullscreen               = 8,
    kMenuBlowWind                 = 9,
    kMenuStopWind                 = 10,
    kMenuPoolTransparencyOff      = 11,
    kMenuPoolTransparencyOn       = 12,
    kMenuQuit                     = 13,
};

// Label of choice v at index v - 1.
inline constexpr const char* kMenuLabels[] = {"Draw Wireframe",
                                              "Draw Wireframe with Normals",
                                              "Lighting On (Smooth Shading)",
                                              "Lighting On (Flat Shading)",
                                              "Lighting Off",
                                              "Textures On",
                                              "Textures Off",
                                              "Fullscreen",
                                              "Blow Wind",
                                              "Stop Wind",
                                              "Pool Transparency Off",
                                              "Pool Transparency On",
                                              "Quit"};
static_assert(sizeof(kMenuLabels) / sizeof(kMenuLabels[0]) == kMenuQuit, "one label per entry");
