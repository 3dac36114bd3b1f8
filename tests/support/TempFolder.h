// Scratch folders for tests: each a fresh folder under the temporary
// directory, removed with its contents when it goes.
#pragma once

#include <string>

class CTempFolder {
public:
    // Makes <temporary directory>/<prefix>-XXXXXX; aborts when it cannot.
    explicit CTempFolder(const char* prefix);
    ~CTempFolder();
    CTempFolder(const CTempFolder&)            = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    // Leaves the folder and its contents in place when the object goes (to
    // look at them afterwards).
    void Keep() { m_Keep = true; }

private:
    std::string m_Path;
    bool        m_Keep = false;
};

// This test process's own folder, made on the first call and removed at
// exit; ends with '/'. CTest runs a suite's tests as parallel processes, and
// files under one shared name would race.
std::string ProcessTempDir();
