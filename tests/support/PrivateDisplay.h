// An X server of a test's own (Xvfb, 1280 x 1024 x 24 with GLX): a window
// that others cover may not be drawn, and the tests beside one open windows
// on the shared display. DISPLAY names it while the object lives.
#pragma once

#include <memory>
#include <string>

class CChildProcess;

class CPrivateDisplay {
public:
    // Starts the server; when none starts, the current display stays.
    CPrivateDisplay();
    ~CPrivateDisplay();
    CPrivateDisplay(const CPrivateDisplay&)            = delete;
    CPrivateDisplay& operator=(const CPrivateDisplay&) = delete;

    bool Started() const { return m_Server != nullptr; }

private:
    std::unique_ptr<CChildProcess> m_Server;
    std::string                    m_Previous;
    bool                           m_HadPrevious = false;
};
