// The one-time interface set-up, the handler registration and the GUI's events.
#include "korvane/Korvane.h"

void RegisterHandlers() {
    DXUTSetCallbackDeviceChanging(OnModifyDeviceSettings, nullptr);
    DXUTSetCallbackMsgProc(OnWindowMessage, nullptr);
    // The false leaves plain mouse moves out, so OnMouseButtons is not called for every movement.
    DXUTSetCallbackMouse(OnMouseButtons, false, nullptr);
    DXUTSetCallbackFrameMove(OnFrameMove, nullptr);
    DXUTSetCallbackD3D10SwapChainResized(OnSwapChainResized, nullptr);
    DXUTSetCallbackD3D10SwapChainReleasing(OnSwapChainReleasing, nullptr);
    DXUTSetCallbackD3D10DeviceCreated(OnDeviceCreated, nullptr);
    DXUTSetCallbackD3D10DeviceDestroyed(OnDeviceDestroyed, nullptr);
    DXUTSetCallbackD3D10FrameRender(OnFrameRender, nullptr);
}

void InitInterface() {
    // Passing true registers each dialog with the manager, which has to outlive both.
    g_3DUserInterfaceHUD.Init(&g_DXUTDialogResourceManager, true);
    g_GUIControl.Init(&g_DXUTDialogResourceManager, true);

    g_3DUserInterfaceHUD.SetCallback(OnGuiEvent, nullptr);
    g_3DUserInterfaceHUD.AddButton(IDC_TOGGLEFULLSCREEN, L"Full-Screen Mode", 35, 10, 125, 22, 0, false);
    g_GUIControl.SetCallback(OnGuiEvent, nullptr);

    // Each camera turns with its own button: the viewer with the left, the model with the right,
    // the light with the middle. The zero masks leave the model and light cameras without zoom or
    // view rotation by button.
    g_FPSModelViewCamera.SetRotateButtons(true, false, false, false);
    g_ModelCamera.SetButtonMasks(MOUSE_RIGHT_BUTTON, 0, 0);
    g_LightCamera.SetButtonMasks(MOUSE_MIDDLE_BUTTON, 0, 0);

    g_Light.m_LightPosition = g_LightInit.m_LightPosition;
    g_Light.m_LightColour = g_LightInit.m_LightColour;
    // Raises the room by one unit: its origin lands at (0, 1, 0) in the world.
    D3DXMatrixTranslation(&g_mRoomWorld, 0.0f, 1.0f, 0.0f);
}

// Only the button's identifier matters, not the kind of event.
void CALLBACK OnGuiEvent(UINT, int nControlID, CDXUTControl*, void*) {
    if (nControlID == IDC_TOGGLEFULLSCREEN) DXUTToggleFullScreen();
}
