// Dialogs and buttons: hit testing and events from window messages, drawing
// through Dear ImGui's draw lists and the framework's own GUI renderer.
#include "platform/dxut/DXUTGui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/dxut/DXUTGuiRenderer.h"
#include "platform/win/CommandLine.h"

namespace {

// Keeps dialogs of labels and buttons, turns window messages into click events and draws the
// controls through ImGui. A dialog's MsgProc shifts the mouse position into its own coordinates,
// offers the message to the pressed control first and then to the one under the point; a button
// answers through SendEvent, which calls the dialog's callback. OnRender runs one ImGui frame on
// the manager's shared context: BeginFrame, the controls' Render, EndFrame. The manager needs a
// created device and a non-zero back-buffer size before a frame can start.
bool IsMouseMessage(UINT uMsg) { return (uMsg >= WM_MOUSEMOVE && uMsg <= WM_XBUTTONDBLCLK) || uMsg == WM_MOUSEWHEEL; }

// Button colours (ABGR as ImGui packs them): resting, under the mouse, held.
const ImU32 kButtonFill         = IM_COL32(40, 50, 80, 200);
const ImU32 kButtonFillHover    = IM_COL32(70, 95, 150, 230);
const ImU32 kButtonFillPressed  = IM_COL32(20, 28, 50, 255);
const ImU32 kButtonBorder       = IM_COL32(150, 170, 210, 255);
const ImU32 kButtonBorderHover  = IM_COL32(230, 235, 255, 255);
// The two text colours serve plain labels too, since CDXUTButton::Render draws its caption through
// CDXUTStatic::Render.
const ImU32 kButtonText         = IM_COL32(255, 255, 255, 255);
const ImU32 kButtonTextDisabled = IM_COL32(160, 160, 160, 255);

}  // namespace

// --- CDXUTDialogResourceManager ----------------------------------------------

CDXUTDialogResourceManager::CDXUTDialogResourceManager() : m_pRenderer(std::make_unique<CDXUTGuiRenderer>()) {}

CDXUTDialogResourceManager::~CDXUTDialogResourceManager() {
    std::vector<CDXUTDialog*> dialogs;
    // Init(nullptr) unregisters the dialog, which erases it from m_Dialogs; looping over the
    // swapped-out list keeps that erase from invalidating the iteration. It also clears the
    // dialog's manager pointer, so a registered dialog that outlives the manager does not call
    // into it later.
    dialogs.swap(m_Dialogs);
    for (CDXUTDialog* dialog : dialogs) dialog->Init(nullptr, false);
    if (m_pContext) ImGui::DestroyContext(m_pContext);
}

// The ImGui context is made once and survives device changes; only the renderer's objects come and
// go with the device. A failed Create leaves m_bDeviceObjects false, so BeginFrame refuses to draw
// and the next call tries again.
HRESULT CDXUTDialogResourceManager::OnD3D10CreateDevice(ID3D10Device* pd3dDevice) {
    if (!m_pContext) {
        m_pContext = ImGui::CreateContext();
        ImGui::SetCurrentContext(m_pContext);
        ImGuiIO& io    = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing is written
        io.LogFilename = nullptr;
    }
    ImGui::SetCurrentContext(m_pContext);
    m_pDevice = pd3dDevice;
    if (!m_bDeviceObjects) m_bDeviceObjects = m_pRenderer->Create(pd3dDevice);
    return m_bDeviceObjects ? S_OK : E_FAIL;
}

// The size stored here becomes ImGui's display size in BeginFrame and the render size in EndFrame.
HRESULT CDXUTDialogResourceManager::OnD3D10ResizedSwapChain(ID3D10Device*, const DXGI_SURFACE_DESC* pDesc) {
    if (!pDesc) return E_INVALIDARG;
    m_nBackBufferWidth  = pDesc->Width;
    m_nBackBufferHeight = pDesc->Height;
    return S_OK;
}

void CDXUTDialogResourceManager::OnD3D10ReleasingSwapChain() {}

// Returns at once when no device objects exist, so a second call does nothing. The ImGui context
// is kept for the next device.
void CDXUTDialogResourceManager::OnD3D10DestroyDevice() {
    if (!m_bDeviceObjects) return;
    ImGui::SetCurrentContext(m_pContext);
    m_pRenderer->Destroy(m_pDevice);
    m_bDeviceObjects = false;
    m_pDevice        = nullptr;
}

bool CDXUTDialogResourceManager::MsgProc(HWND, UINT, WPARAM, LPARAM) { return false; }

// The list does not own the dialogs, and registering one twice keeps a single entry.
void CDXUTDialogResourceManager::RegisterDialog(CDXUTDialog* pDialog) {
    if (std::find(m_Dialogs.begin(), m_Dialogs.end(), pDialog) == m_Dialogs.end()) m_Dialogs.push_back(pDialog);
}

void CDXUTDialogResourceManager::UnregisterDialog(CDXUTDialog* pDialog) {
    m_Dialogs.erase(std::remove(m_Dialogs.begin(), m_Dialogs.end(), pDialog), m_Dialogs.end());
}

// A null result means no ImGui frame was started, and the caller must then skip EndFrame too.
ImDrawList* CDXUTDialogResourceManager::BeginFrame(float fElapsedTime) {
    if (!m_bDeviceObjects || m_nBackBufferWidth == 0 || m_nBackBufferHeight == 0) return nullptr;
    ImGui::SetCurrentContext(m_pContext);
    ImGuiIO& io    = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(m_nBackBufferWidth), static_cast<float>(m_nBackBufferHeight));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui expects a positive time step, so a zero or negative elapsed time is replaced by a
    // sixtieth of a second.
    io.DeltaTime               = fElapsedTime > 0.0f ? fElapsedTime : 1.0f / 60.0f;
    ImGui::NewFrame();
    // The foreground list can be drawn to without opening an ImGui window.
    return ImGui::GetForegroundDrawList();
}

// Call only after BeginFrame returned a list: Render closes that frame and produces the draw data
// passed on here.
void CDXUTDialogResourceManager::EndFrame() {
    ImGui::Render();
    m_pRenderer->Render(m_pDevice, ImGui::GetDrawData(), m_nBackBufferWidth, m_nBackBufferHeight);
}

// --- Controls ----------------------------------------------------------------

CDXUTControl::CDXUTControl(CDXUTDialog* pDialog) : m_pDialog(pDialog) {}

bool CDXUTControl::HandleMouse(UINT, int, int, WPARAM, LPARAM) { return false; }
bool CDXUTControl::HandleKeyboard(UINT, WPARAM, LPARAM) { return false; }

// The right and bottom edges are excluded: m_x 10 with width 100 covers 10 to 109, so neighbours
// that touch never share a pixel.
bool CDXUTControl::ContainsPoint(int x, int y) const {
    return x >= m_x && x < m_x + m_width && y >= m_y && y < m_y + m_height;
}

CDXUTStatic::CDXUTStatic(CDXUTDialog* pDialog) : CDXUTControl(pDialog) { m_Type = DXUT_CONTROL_STATIC; }

HRESULT CDXUTStatic::SetText(LPCWSTR strText) {
    m_strText = strText ? strText : L"";
    return S_OK;
}

// Must run between BeginFrame and EndFrame, because measuring the text needs the font of the
// current ImGui frame.
void CDXUTStatic::Render(ImDrawList* pDrawList, int nOffsetX, int nOffsetY, float) {
    if (!m_bVisible) return;
    std::string text = Utf8FromWide(m_strText);
    ImVec2      size = ImGui::CalcTextSize(text.c_str());
    // Centres the text: 60 wide in a control 100 wide starts 20 in. Wider text gives a negative
    // offset and hangs over both sides equally.
    ImVec2      at(nOffsetX + m_x + (m_width - size.x) / 2, nOffsetY + m_y + (m_height - size.y) / 2);
    // Rounds down to whole pixels, since a start such as 19.5 would blur the glyphs.
    pDrawList->AddText(ImVec2(std::floor(at.x), std::floor(at.y)), m_bEnabled ? kButtonText : kButtonTextDisabled,
                       text.c_str());
}

CDXUTButton::CDXUTButton(CDXUTDialog* pDialog) : CDXUTStatic(pDialog) { m_Type = DXUT_CONTROL_BUTTON; }

bool CDXUTButton::ContainsPoint(int x, int y) const { return CDXUTControl::ContainsPoint(x, y); }

// The left button's press over the button is taken and held until its
// release; a release over the button clicks.
bool CDXUTButton::HandleMouse(UINT uMsg, int x, int y, WPARAM, LPARAM) {
    if (!m_bEnabled || !m_bVisible) return false;
    switch (uMsg) {
    case WM_LBUTTONDOWN:
    // The second press of a quick pair can arrive as a double-click instead of a button-down;
    // without this case that click would be lost.
    case WM_LBUTTONDBLCLK:
        if (!ContainsPoint(x, y)) return false;
        m_bPressed = true;
        if (m_pDialog) m_pDialog->SetPressedControl(this);
        return true;
    case WM_LBUTTONUP:
        // A release whose press began elsewhere is not a click, even over the button.
        if (!m_bPressed) return false;
        m_bPressed = false;
        if (m_pDialog) {
            // The pressed state is cleared before the event goes out, so the callback finds the
            // button already released.
            m_pDialog->SetPressedControl(nullptr);
            if (ContainsPoint(x, y)) m_pDialog->SendEvent(EVENT_BUTTON_CLICKED, true, this);
        }
        return true;
    default: return false;
    }
}

// The hotkey clicks the button from anywhere in the dialog's window.
bool CDXUTButton::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM) {
    if (!m_bEnabled || !m_bVisible || uMsg != WM_KEYDOWN) return false;
    // Hotkey 0 means none; without the test a key message carrying 0 would click such a button.
    if (m_nHotkey != 0 && wParam == m_nHotkey) {
        OnHotkey();
        return true;
    }
    return false;
}

void CDXUTButton::OnHotkey() {
    if (m_pDialog) m_pDialog->SendEvent(EVENT_BUTTON_CLICKED, true, this);
}

void CDXUTButton::Render(ImDrawList* pDrawList, int nOffsetX, int nOffsetY, float fElapsedTime) {
    if (!m_bVisible) return;
    bool   hover   = m_bMouseOver && m_bEnabled;
    // Dragging off a held button shows it at rest, matching HandleMouse, where a release out there
    // does not click.
    bool   pressed = m_bPressed && hover;
    ImVec2 min(static_cast<float>(nOffsetX + m_x), static_cast<float>(nOffsetY + m_y));
    ImVec2 max(min.x + m_width, min.y + m_height);
    pDrawList->AddRectFilled(min, max, pressed ? kButtonFillPressed : hover ? kButtonFillHover : kButtonFill, 3.0f);
    pDrawList->AddRect(min, max, hover ? kButtonBorderHover : kButtonBorder, 3.0f, 0, pressed ? 2.0f : 1.0f);
    // The label sinks by a pixel while held.
    int sink = pressed ? 1 : 0;
    CDXUTStatic::Render(pDrawList, nOffsetX + sink, nOffsetY + sink, fElapsedTime);
}

// --- CDXUTDialog -------------------------------------------------------------

CDXUTDialog::CDXUTDialog() = default;

CDXUTDialog::~CDXUTDialog() {
    if (m_pManager && m_bRegistered) m_pManager->UnregisterDialog(this);
    RemoveAllControls();
}

// Leaves the old manager's list before joining another, so no stale pointer stays behind. A null
// manager detaches the dialog, and OnRender then draws nothing.
bool CDXUTDialog::Init(CDXUTDialogResourceManager* pManager, bool bRegisterDialog) {
    if (m_pManager && m_bRegistered && m_pManager != pManager) m_pManager->UnregisterDialog(this);
    m_pManager    = pManager;
    m_bRegistered = pManager && bRegisterDialog;
    if (m_bRegistered) pManager->RegisterDialog(this);
    return true;
}

void CDXUTDialog::SetCallback(PCALLBACKDXUTGUIEVENT pCallback, void* pUserContext) {
    m_pCallbackEvent            = pCallback;
    m_pCallbackEventUserContext = pUserContext;
}

// The event is dropped when no callback is set; the bool is ignored.
void CDXUTDialog::SendEvent(UINT nEvent, bool, CDXUTControl* pControl) {
    if (m_pCallbackEvent && pControl)
        m_pCallbackEvent(nEvent, pControl->GetID(), pControl, m_pCallbackEventUserContext);
}

// Takes ownership: the control must come from new, must not be deleted by the caller and must not
// be added twice.
HRESULT CDXUTDialog::AddControl(CDXUTControl* pControl) {
    if (!pControl) return E_INVALIDARG;
    m_Controls.emplace_back(pControl);
    return S_OK;
}

HRESULT CDXUTDialog::AddStatic(int ID, LPCWSTR strText, int x, int y, int width, int height, bool bIsDefault,
                               CDXUTStatic** ppCreated) {
    auto control = std::make_unique<CDXUTStatic>(this);
    control->SetID(ID);
    control->SetText(strText);
    control->SetLocation(x, y);
    control->SetSize(width, height);
    control->m_bIsDefault = bIsDefault;
    // The caller gets a borrowed pointer, valid until the dialog removes its controls.
    if (ppCreated) *ppCreated = control.get();
    m_Controls.push_back(std::move(control));
    return S_OK;
}

HRESULT CDXUTDialog::AddButton(int ID, LPCWSTR strText, int x, int y, int width, int height, UINT nHotkey,
                               bool bIsDefault, CDXUTButton** ppCreated) {
    auto control = std::make_unique<CDXUTButton>(this);
    control->SetID(ID);
    control->SetText(strText);
    control->SetLocation(x, y);
    control->SetSize(width, height);
    control->SetHotkey(nHotkey);
    control->m_bIsDefault = bIsDefault;
    if (ppCreated) *ppCreated = control.get();
    m_Controls.push_back(std::move(control));
    return S_OK;
}

// IDs are not checked for duplicates when added; the earliest control with the ID wins.
CDXUTControl* CDXUTDialog::GetControl(int ID) const {
    for (const auto& control : m_Controls)
        if (control->GetID() == ID) return control.get();
    return nullptr;
}

CDXUTButton* CDXUTDialog::GetButton(int ID) const {
    CDXUTControl* control = GetControl(ID);
    // The type check is what makes the downcast valid; a label with this ID gives null.
    return control && control->GetType() == DXUT_CONTROL_BUTTON ? static_cast<CDXUTButton*>(control) : nullptr;
}

// The topmost (last added) visible, enabled control under the point.
CDXUTControl* CDXUTDialog::GetControlAtPoint(int x, int y) const {
    for (auto it = m_Controls.rbegin(); it != m_Controls.rend(); ++it)
        if ((*it)->GetVisible() && (*it)->GetEnabled() && (*it)->ContainsPoint(x, y)) return it->get();
    return nullptr;
}

void CDXUTDialog::RemoveAllControls() {
    m_Controls.clear();
    // Both point into m_Controls, so they would dangle at the next mouse message if left set.
    m_pMouseOverControl = m_pPressedControl = nullptr;
}

// Leave and enter are sent only when the control under the point changes, leave first.
void CDXUTDialog::OnMouseMove(int x, int y) {
    CDXUTControl* control = GetControlAtPoint(x, y);
    if (control == m_pMouseOverControl) return;
    if (m_pMouseOverControl) m_pMouseOverControl->OnMouseLeave();
    m_pMouseOverControl = control;
    if (control) control->OnMouseEnter();
}

bool CDXUTDialog::MsgProc(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!m_bVisible) return false;
    if (uMsg == WM_KEYDOWN) {
        // There is no keyboard focus: keys go to the controls in the order added until one takes
        // them.
        for (const auto& control : m_Controls)
            if (control->HandleKeyboard(uMsg, wParam, lParam)) return true;
        return false;
    }
    if (!IsMouseMessage(uMsg)) return false;
    // Controls are placed relative to the dialog: x 130 with the dialog at 100 becomes 30. The
    // results may be negative when the mouse is left of or above it.
    int x = GET_X_LPARAM(lParam) - m_x, y = GET_Y_LPARAM(lParam) - m_y;
    OnMouseMove(x, y);
    // The pressed control sees every mouse message until its release.
    if (m_pPressedControl && m_pPressedControl->HandleMouse(uMsg, x, y, wParam, lParam)) return true;
    CDXUTControl* control = GetControlAtPoint(x, y);
    // The pressed control has already declined this message, so it is not offered it twice.
    if (control && control != m_pPressedControl && control->HandleMouse(uMsg, x, y, wParam, lParam)) return true;
    return false;
}

HRESULT CDXUTDialog::OnRender(float fElapsedTime) {
    if (!m_bVisible || !m_pManager || m_Controls.empty()) return S_OK;
    ImDrawList* drawList = m_pManager->BeginFrame(fElapsedTime);
    if (!drawList) return S_OK;
    // Drawn in the order added, so later controls cover earlier ones, in step with
    // GetControlAtPoint's search from the back.
    for (const auto& control : m_Controls) control->Render(drawList, m_x, m_y, fElapsedTime);
    m_pManager->EndFrame();
    return S_OK;
}
