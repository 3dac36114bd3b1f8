// Dialogs and buttons over the back buffer. A dialog takes the mouse
// messages that its controls handle (a left-button press and release over a
// button), so whatever lies under it does not see them; a release over the
// pressed button sends EVENT_BUTTON_CLICKED to the dialog's handler. Drawing
// goes through Dear ImGui's draw lists, fed only from these calls, and the
// framework's GUI renderer, which sets all the state it draws under.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d10/D3D10.h"
#include "platform/win/Windows.h"

class CDXUTGuiRenderer;

struct ImDrawList;
struct ImGuiContext;

#define EVENT_BUTTON_CLICKED 0x0101

class CDXUTControl;
class CDXUTButton;
class CDXUTDialog;

typedef void(CALLBACK* PCALLBACKDXUTGUIEVENT)(UINT nEvent, int nControlID, CDXUTControl* pControl, void* pUserContext);

enum DXUT_CONTROL_TYPE { DXUT_CONTROL_BUTTON, DXUT_CONTROL_STATIC };

// The device resources the dialogs share: the GUI renderer and the back
// buffer's size.
class CDXUTDialogResourceManager {
public:
    CDXUTDialogResourceManager();
    ~CDXUTDialogResourceManager();
    CDXUTDialogResourceManager(const CDXUTDialogResourceManager&)            = delete;
    CDXUTDialogResourceManager& operator=(const CDXUTDialogResourceManager&) = delete;

    HRESULT OnD3D10CreateDevice(ID3D10Device* pd3dDevice);
    HRESULT OnD3D10ResizedSwapChain(ID3D10Device* pd3dDevice, const DXGI_SURFACE_DESC* pBackBufferSurfaceDesc);
    void    OnD3D10ReleasingSwapChain();
    void    OnD3D10DestroyDevice();
    // Nothing here needs window messages; returns false.
    bool MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    UINT GetBackBufferWidth() const { return m_nBackBufferWidth; }
    UINT GetBackBufferHeight() const { return m_nBackBufferHeight; }
    bool HasDeviceObjects() const { return m_bDeviceObjects; }

    void RegisterDialog(CDXUTDialog* pDialog);
    void UnregisterDialog(CDXUTDialog* pDialog);

    // One GUI frame: BeginFrame gives the list to draw into (null without a
    // device), EndFrame draws it into the current render target.
    ImDrawList* BeginFrame(float fElapsedTime);
    void        EndFrame();

private:
    ImGuiContext* m_pContext = nullptr;
    ID3D10Device* m_pDevice  = nullptr;
    // Behind a pointer, so that no GL header reaches the programs through DXUT.h.
    std::unique_ptr<CDXUTGuiRenderer> m_pRenderer;
    bool                              m_bDeviceObjects   = false;
    UINT                              m_nBackBufferWidth = 0, m_nBackBufferHeight = 0;
    std::vector<CDXUTDialog*>         m_Dialogs;
};

class CDXUTControl {
public:
    explicit CDXUTControl(CDXUTDialog* pDialog = nullptr);
    virtual ~CDXUTControl() = default;

    // Mouse messages in dialog coordinates; true when the control took it.
    virtual bool HandleMouse(UINT uMsg, int x, int y, WPARAM wParam, LPARAM lParam);
    virtual bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnHotkey() {}
    virtual void Render(ImDrawList* pDrawList, int nOffsetX, int nOffsetY, float fElapsedTime) = 0;
    virtual bool ContainsPoint(int x, int y) const;
    virtual bool CanHaveFocus() const { return false; }
    virtual void OnMouseEnter() { m_bMouseOver = true; }
    virtual void OnMouseLeave() { m_bMouseOver = false; }

    int               GetID() const { return m_ID; }
    void              SetID(int ID) { m_ID = ID; }
    DXUT_CONTROL_TYPE GetType() const { return m_Type; }
    void              SetLocation(int x, int y) { m_x = x, m_y = y; }
    void              SetSize(int width, int height) { m_width = width, m_height = height; }
    void              SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool              GetEnabled() const { return m_bEnabled; }
    void              SetVisible(bool bVisible) { m_bVisible = bVisible; }
    bool              GetVisible() const { return m_bVisible; }
    void              SetHotkey(UINT nHotkey) { m_nHotkey = nHotkey; }
    UINT              GetHotkey() const { return m_nHotkey; }
    bool              IsMouseOver() const { return m_bMouseOver; }

    bool m_bIsDefault = false;

protected:
    CDXUTDialog*      m_pDialog;
    DXUT_CONTROL_TYPE m_Type = DXUT_CONTROL_STATIC;
    int               m_ID   = 0;
    int               m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    UINT              m_nHotkey  = 0;
    bool              m_bEnabled = true, m_bVisible = true, m_bMouseOver = false;
};

class CDXUTStatic : public CDXUTControl {
public:
    explicit CDXUTStatic(CDXUTDialog* pDialog = nullptr);
    void    Render(ImDrawList* pDrawList, int nOffsetX, int nOffsetY, float fElapsedTime) override;
    bool    ContainsPoint(int, int) const override { return false; }
    LPCWSTR GetText() const { return m_strText.c_str(); }
    HRESULT SetText(LPCWSTR strText);

protected:
    std::wstring m_strText;
};

class CDXUTButton : public CDXUTStatic {
public:
    explicit CDXUTButton(CDXUTDialog* pDialog = nullptr);
    bool HandleMouse(UINT uMsg, int x, int y, WPARAM wParam, LPARAM lParam) override;
    bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnHotkey() override;
    void Render(ImDrawList* pDrawList, int nOffsetX, int nOffsetY, float fElapsedTime) override;
    bool ContainsPoint(int x, int y) const override;
    bool CanHaveFocus() const override { return m_bVisible && m_bEnabled; }
    bool IsPressed() const { return m_bPressed; }

private:
    bool m_bPressed = false;
};

class CDXUTDialog {
public:
    CDXUTDialog();
    ~CDXUTDialog();
    CDXUTDialog(const CDXUTDialog&)            = delete;
    CDXUTDialog& operator=(const CDXUTDialog&) = delete;

    bool Init(CDXUTDialogResourceManager* pManager, bool bRegisterDialog = true);
    // Offers a window message to the controls; true when one took it.
    bool MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HRESULT AddButton(int ID, LPCWSTR strText, int x, int y, int width, int height, UINT nHotkey = 0,
                      bool bIsDefault = false, CDXUTButton** ppCreated = nullptr);
    HRESULT AddStatic(int ID, LPCWSTR strText, int x, int y, int width, int height, bool bIsDefault = false,
                      CDXUTStatic** ppCreated = nullptr);
    // The dialog owns the control from here on.
    HRESULT       AddControl(CDXUTControl* pControl);
    CDXUTControl* GetControl(int ID) const;
    CDXUTButton*  GetButton(int ID) const;
    CDXUTControl* GetControlAtPoint(int x, int y) const;
    void          RemoveAllControls();

    void SetCallback(PCALLBACKDXUTGUIEVENT pCallback, void* pUserContext = nullptr);
    void SendEvent(UINT nEvent, bool bTriggeredByUser, CDXUTControl* pControl);
    // Draws the controls into the current render target.
    HRESULT OnRender(float fElapsedTime);

    void                        SetLocation(int x, int y) { m_x = x, m_y = y; }
    void                        GetLocation(int* px, int* py) const { *px = m_x, *py = m_y; }
    void                        SetSize(int width, int height) { m_width = width, m_height = height; }
    void                        SetVisible(bool bVisible) { m_bVisible = bVisible; }
    bool                        GetVisible() const { return m_bVisible; }
    CDXUTDialogResourceManager* GetManager() const { return m_pManager; }

    // The control that holds the mouse between a press and its release.
    void          SetPressedControl(CDXUTControl* pControl) { m_pPressedControl = pControl; }
    CDXUTControl* GetPressedControl() const { return m_pPressedControl; }

private:
    void OnMouseMove(int x, int y);

    CDXUTDialogResourceManager*                m_pManager    = nullptr;
    bool                                       m_bRegistered = false;
    std::vector<std::unique_ptr<CDXUTControl>> m_Controls;
    PCALLBACKDXUTGUIEVENT                      m_pCallbackEvent            = nullptr;
    void*                                      m_pCallbackEventUserContext = nullptr;
    CDXUTControl*                              m_pMouseOverControl         = nullptr;
    CDXUTControl*                              m_pPressedControl           = nullptr;
    int                                        m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    bool                                       m_bVisible = true;
};
