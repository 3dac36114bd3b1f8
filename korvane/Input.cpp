// Window messages to the GUI, then the cameras; mouse buttons decide which
// camera the movement keys move.
#include "korvane/Korvane.h"

// Each stage writes its answer to the caller's flag, and the first true one ends the chain. The
// cameras therefore see only messages that the manager and both dialogs left alone, so a click
// taken by a button turns nothing.
LRESULT CALLBACK OnWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool* pbNoFurtherProcessing,
                                 void*) {
    *pbNoFurtherProcessing = g_DXUTDialogResourceManager.MsgProc(hWnd, uMsg, wParam, lParam);
    if (*pbNoFurtherProcessing) return 0;
    *pbNoFurtherProcessing = g_3DUserInterfaceHUD.MsgProc(hWnd, uMsg, wParam, lParam);
    if (*pbNoFurtherProcessing) return 0;
    *pbNoFurtherProcessing = g_GUIControl.MsgProc(hWnd, uMsg, wParam, lParam);
    if (*pbNoFurtherProcessing) return 0;
    g_FPSModelViewCamera.HandleMessages(hWnd, uMsg, wParam, lParam);
    g_ModelCamera.HandleMessages(hWnd, uMsg, wParam, lParam);
    g_LightCamera.HandleMessages(hWnd, uMsg, wParam, lParam);
    return 0;
}

// The viewer moves by default, the model while the right button is held,
// the light while the middle button is held.
void CALLBACK OnMouseButtons(bool bLeftButtonDown, bool bRightButtonDown, bool bMiddleButtonDown, bool, bool, int, int,
                             int, void*) {
    // The old states are saved before being overwritten because the three blocks below act on
    // changes: a button that merely stays down switches nothing.
    bool wasLeft = g_bLeftButtonDown, wasRight = g_bRightButtonDown, wasMiddle = g_bMiddleButtonDown;
    g_bLeftButtonDown = bLeftButtonDown;
    g_bRightButtonDown = bRightButtonDown;
    g_bMiddleButtonDown = bMiddleButtonDown;

    if (wasRight && !bRightButtonDown) {
        g_ModelCamera.SetEnablePositionMovement(false);
    } else if (!wasRight && bRightButtonDown) {
        g_ModelCamera.SetEnablePositionMovement(true);
        g_FPSModelViewCamera.SetEnablePositionMovement(false);
    }

    // Runs after the right button's block, so if both go down in one call the viewer ends up
    // enabled along with the model.
    if (wasLeft && !bLeftButtonDown) {
        g_FPSModelViewCamera.SetEnablePositionMovement(false);
    } else if (!wasLeft && bLeftButtonDown) {
        g_FPSModelViewCamera.SetEnablePositionMovement(true);
    }

    if (wasMiddle && !bMiddleButtonDown) {
        g_LightCamera.SetEnablePositionMovement(false);
    } else if (!wasMiddle && bMiddleButtonDown) {
        g_LightCamera.SetEnablePositionMovement(true);
        g_FPSModelViewCamera.SetEnablePositionMovement(false);
    }

    // Restores the default once no button is held. Releasing the left button alone first disables
    // the viewer above, then enables it again here; releasing it with the right still held leaves
    // the viewer off.
    if (!bRightButtonDown && !bMiddleButtonDown && !bLeftButtonDown) g_FPSModelViewCamera.SetEnablePositionMovement(true);
}
