// The objects that live for the whole run.
#include "korvane/Korvane.h"

// The manager comes first so that the dialogs, destroyed before it, can
// still unregister from it.
CDXUTDialogResourceManager g_DXUTDialogResourceManager;
CDXUTDialog g_3DUserInterfaceHUD;
CDXUTDialog g_GUIControl;

CFirstPersonCamera g_FPSModelViewCamera;
CModelViewerCamera g_ModelCamera;
CModelViewerCamera g_LightCamera;
bool g_bLeftButtonDown = false;
bool g_bRightButtonDown = false;
bool g_bMiddleButtonDown = false;

const LightObject g_LightInit = {D3DXVECTOR3(-4.0f, 2.0f, -4.0f), D3DXVECTOR4(10.0f, 10.0f, 10.0f, 1.0f)};
LightObject g_Light;
D3DXMATRIX g_mRoomWorld;
const D3DXVECTOR4 g_vAmbientLighting(0.1f, 0.1f, 0.1f, 1.0f);
