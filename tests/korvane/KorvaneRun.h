// Running Korvane (the program or korvane-probe) as a child process in a
// folder of its own, and reading what it left: exit code, output, capture.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/d3dx10/D3DX10Math.h"
#include "tests/support/Image.h"
#include "tests/support/TempFolder.h"

// A fresh folder with copies of the built media, less the names given.
// Removed with everything in it when the object goes, unless the
// environment has KORVANE_TEST_KEEP.
class CMediaFolder {
public:
    explicit CMediaFolder(const std::vector<std::string>& without = {});
    ~CMediaFolder();
    CMediaFolder(const CMediaFolder&)            = delete;
    CMediaFolder& operator=(const CMediaFolder&) = delete;

    const std::string& Path() const { return m_Folder.Path(); }
    // Copies a file into the folder and returns the copy's path.
    std::string Copy(const std::string& file) const;

private:
    CTempFolder m_Folder;
};

struct SRun {
    int         m_ExitCode = -1;
    std::string m_Stdout, m_Stderr;
    STestImage  m_Capture;  // RGB; empty when the run wrote none
    // The probe's stencil (--stencil stencil.pgm), one byte a pixel, top row
    // first; empty when the run wrote none.
    std::vector<unsigned char> m_Stencil;
    int                        m_StencilWidth = 0, m_StencilHeight = 0;
    // The probe's "name v1 v2 ..." lines.
    std::map<std::string, std::vector<float>> m_Values;

    D3DXVECTOR3 Vector3(const std::string& name) const;
    D3DXMATRIX  Matrix(const std::string& name) const;
};

// Runs program in folder with the arguments, then -quitafterframe:frames
// and -capture into the folder (unless the arguments hold a -capture).
SRun RunKorvane(const std::string& program, const CMediaFolder& folder, const std::vector<std::string>& args,
                int frames = 2);
// The same in any folder, which receives the run's output files.
SRun RunKorvaneIn(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
                  int frames = 2);

// Paths of the built programs and media.
std::string ProbePath();
std::string ProgramPath();
// The effect compiler helper, which a copied program finds beside itself.
std::string FxCompilerPath();
std::string MediaPath(const std::string& name);
