/*
 * Launches a built program as a child process in a folder and turns what it leaves there into one
 * SRun. The folder is usually a CMediaFolder, filled with media before the launch. RunKorvaneIn
 * clears old images, waits for the child, saves and parses its output, and loads the images last.
 * The SRun accessors then read the parsed numbers by name.
 */
#include "tests/korvane/KorvaneRun.h"

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Names in without must match a file name exactly; one that matches nothing is ignored. Subfolders
// are not copied.
CMediaFolder::CMediaFolder(const std::vector<std::string>& without) : m_Folder("korvane") {
    for (const fs::directory_entry& entry : fs::directory_iterator(KORVANE_MEDIA_DIR)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (std::find(without.begin(), without.end(), name) != without.end()) continue;
        fs::copy_file(entry.path(), fs::path(Path()) / name);
    }
}

CMediaFolder::~CMediaFolder() {
    // Only the variable's presence counts, so an empty value keeps the folder too. This body runs
    // before m_Folder is destroyed, which lets Keep take effect in time.
    if (std::getenv("KORVANE_TEST_KEEP")) m_Folder.Keep();  // for looking at the captures
}

std::string CMediaFolder::Copy(const std::string& file) const {
    fs::path to = fs::path(Path()) / fs::path(file).filename();
    fs::copy_file(file, to, fs::copy_options::overwrite_existing);
    // The mode is set explicitly so that a copied program can still be executed.
    fs::permissions(to, fs::status(file).permissions());
    return to.string();
}

D3DXVECTOR3 SRun::Vector3(const std::string& name) const {
    auto it = m_Values.find(name);
    // NaN compares false with everything, so a missing line fails a near-equality check instead of
    // passing as zero. Extra values are allowed: "light" prints four and the first three are used.
    if (it == m_Values.end() || it->second.size() < 3) return D3DXVECTOR3(NAN, NAN, NAN);
    return D3DXVECTOR3(it->second.data());
}

D3DXMATRIX SRun::Matrix(const std::string& name) const {
    auto it = m_Values.find(name);
    if (it == m_Values.end() || it->second.size() != 16) {
        std::vector<float> nan(16, NAN);
        return D3DXMATRIX(nan.data());
    }
    return D3DXMATRIX(it->second.data());
}

SRun RunKorvane(const std::string& program, const CMediaFolder& folder, const std::vector<std::string>& args,
                int frames) {
    return RunKorvaneIn(program, folder.Path(), args, frames);
}

SRun RunKorvaneIn(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
                  int frames) {
    const std::string capture = folder + "/capture.png";
    const std::string out = folder + "/stdout.txt", err = folder + "/stderr.txt";
    const std::string stencil = folder + "/stencil.pgm";
    // What an earlier run left in the folder must not pass for this run's.
    std::error_code ignored;
    fs::remove(capture, ignored);
    fs::remove(stencil, ignored);
    std::vector<std::string> argv = args;
    argv.push_back("-quitafterframe:" + std::to_string(frames));
    // With a -capture: of the caller's own, nothing is asked to write capture.png, so m_Capture
    // stays empty.
    const bool ownCapture =
        std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.rfind("-capture:", 0) == 0; });
    if (!ownCapture) argv.push_back("-capture:" + capture);

    const SChildResult child = CChildProcess(program, argv).WorkingFolder(folder).TimeOut(300).Run();
    SRun               run;
    run.m_ExitCode = child.m_ExitCode;
    run.m_Stdout   = child.m_Stdout;
    run.m_Stderr   = child.m_Stderr;
    // The streams also stay in the folder, beside the capture, to look at.
    std::ofstream(out, std::ios::binary) << run.m_Stdout;
    std::ofstream(err, std::ios::binary) << run.m_Stderr;

    std::istringstream lines(run.m_Stdout);
    std::string        line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string        name;
        words >> name;
        // A line "eye 0 3 -8" becomes m_Values["eye"] = {0, 3, -8}. Reading stops at the first
        // word that is not a number, and a repeated name keeps only its last line.
        std::vector<float>& values = run.m_Values[name];
        values.clear();
        float v;
        while (words >> v) values.push_back(v);
    }

    // With FRAME_DUMP_DIR in the environment the run's capture and stencil
    // are kept there under the test's name, so runs can be compared.
    if (const char* dump = std::getenv("FRAME_DUMP_DIR")) {
        // The count runs across the whole test process, so two runs within one test get different
        // names, ending in -1 and -2 for instance.
        static int                 s_Count = 0;
        const ::testing::TestInfo* test    = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string          name    = std::string(dump) + "/" +
                                 (test ? std::string(test->test_suite_name()) + "." + test->name() : "") + "-" +
                                 std::to_string(++s_Count);
        // A run without a capture or stencil is normal here, so a failed copy is ignored.
        fs::copy_file(capture, name + ".png", fs::copy_options::overwrite_existing, ignored);
        fs::copy_file(stencil, name + ".pgm", fs::copy_options::overwrite_existing, ignored);
    }

    run.m_Capture                 = LoadImage(capture, 3);
    const STestImage stencilImage = LoadImage(stencil, 1);
    run.m_Stencil                 = stencilImage.m_Bytes;
    run.m_StencilWidth            = stencilImage.m_Width;
    run.m_StencilHeight           = stencilImage.m_Height;
    return run;
}

// These paths are macros fixed when the tests are compiled.
std::string ProbePath() { return KORVANE_PROBE; }
std::string ProgramPath() { return KORVANE_PROGRAM; }
std::string FxCompilerPath() { return KORVANE_FX_COMPILER; }
std::string MediaPath(const std::string& name) { return std::string(KORVANE_MEDIA_DIR) + "/" + name; }
