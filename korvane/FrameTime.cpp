// The frame-time readout: real time between frames (not the framework's
// time, which -constantframetime fixes), averaged over half a second.
#include "korvane/FrameTime.h"

#include "korvane/Korvane.h"

#include <chrono>
#include <cstdio>

bool g_bShowFrameTime = false;

namespace {

const double kShownSeconds = 0.5;  // how long one text stays

using Clock = std::chrono::steady_clock;
Clock::time_point g_LastFrame;
bool              g_bHaveLastFrame = false;
double            g_SumSeconds     = 0.0;
int               g_Frames         = 0;

const DXUTProgramFlag kFlags[] = {
    {L"frametime", "show the time each frame takes over the frame (the key T switches it)", &g_bShowFrameTime},
};

}  // namespace

void InitFrameTimeReadout() {
    DXUTSetProgramFlags(kFlags, sizeof(kFlags) / sizeof(kFlags[0]));
    g_FrameTimeHUD.Init(&g_DXUTDialogResourceManager, true);
    // Beside the "Full-Screen Mode" button, on the same line.
    g_FrameTimeHUD.AddStatic(IDC_FRAMETIME, L"", 170, 10, 260, 22);
}

void HandleFrameTimeKey(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const bool repeated = (lParam & (LPARAM(1) << 30)) != 0;
    if (uMsg == WM_KEYDOWN && wParam == 'T' && !repeated) g_bShowFrameTime = !g_bShowFrameTime;
}

std::wstring FormatFrameTime(double milliseconds) {
    wchar_t text[80];
    if (milliseconds > 0.0)
        std::swprintf(text, 80, L"Frame time: %.2f ms (%.1f fps)", milliseconds, 1000.0 / milliseconds);
    else
        std::swprintf(text, 80, L"Frame time: %.2f ms", milliseconds);
    return text;
}

void RenderFrameTime(float fElapsedTime) {
    const Clock::time_point now = Clock::now();
    if (g_bHaveLastFrame) {
        g_SumSeconds += std::chrono::duration<double>(now - g_LastFrame).count();
        ++g_Frames;
    }
    g_LastFrame          = now;
    g_bHaveLastFrame     = true;
    CDXUTStatic* readout = static_cast<CDXUTStatic*>(g_FrameTimeHUD.GetControl(IDC_FRAMETIME));
    if (!readout) return;
    // The first measured frame is shown at once, later ones each half second.
    const bool firstText = readout->GetText()[0] == L'\0';
    if (g_Frames > 0 && (firstText || g_SumSeconds >= kShownSeconds)) {
        readout->SetText(FormatFrameTime(1000.0 * g_SumSeconds / g_Frames).c_str());
        g_SumSeconds = 0.0;
        g_Frames     = 0;
    }
    g_FrameTimeHUD.SetVisible(g_bShowFrameTime);
    if (g_bShowFrameTime) g_FrameTimeHUD.OnRender(fElapsedTime);
}
