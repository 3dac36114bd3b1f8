#include "tests/korvane/KorvaneRun.h"
#include "tests/support/ReadFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

CMediaFolder::CMediaFolder(const std::vector<std::string>& without) {
    std::string pattern = (fs::temp_directory_path() / "korvane-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    m_Path = pattern;
    for (const fs::directory_entry& entry : fs::directory_iterator(KORVANE_MEDIA_DIR)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (std::find(without.begin(), without.end(), name) != without.end()) continue;
        fs::copy_file(entry.path(), fs::path(m_Path) / name);
    }
}

CMediaFolder::~CMediaFolder() {
    if (std::getenv("KORVANE_TEST_KEEP")) return;  // for looking at the captures
    std::error_code ignored;
    fs::remove_all(m_Path, ignored);
}

std::string CMediaFolder::Copy(const std::string& file) const {
    fs::path to = fs::path(m_Path) / fs::path(file).filename();
    fs::copy_file(file, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::status(file).permissions());
    return to.string();
}

D3DXVECTOR3 SRun::Vector3(const std::string& name) const {
    auto it = m_Values.find(name);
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
    const std::string capture = folder.Path() + "/capture.png";
    const std::string out = folder.Path() + "/stdout.txt", err = folder.Path() + "/stderr.txt";
    const std::string stencil = folder.Path() + "/stencil.pgm";
    // What an earlier run left in the folder must not pass for this run's.
    std::error_code ignored;
    fs::remove(capture, ignored);
    fs::remove(stencil, ignored);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("-quitafterframe:" + std::to_string(frames));
    const bool ownCapture =
        std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.rfind("-capture:", 0) == 0; });
    if (!ownCapture) argv.push_back("-capture:" + capture);

    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.Path().c_str()) != 0) _exit(127);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    SRun run;
    int  status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.m_ExitCode = WEXITSTATUS(status);
    run.m_Stdout = ReadFile(out);
    run.m_Stderr = ReadFile(err);

    std::istringstream lines(run.m_Stdout);
    std::string        line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string        name;
        words >> name;
        std::vector<float>& values = run.m_Values[name];
        values.clear();
        float v;
        while (words >> v) values.push_back(v);
    }

    // With FRAME_DUMP_DIR in the environment the run's capture and stencil
    // are kept there under the test's name, so runs can be compared.
    if (const char* dump = std::getenv("FRAME_DUMP_DIR")) {
        static int                 s_Count = 0;
        const ::testing::TestInfo* test    = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string          name    = std::string(dump) + "/" +
                                 (test ? std::string(test->test_suite_name()) + "." + test->name() : "") + "-" +
                                 std::to_string(++s_Count);
        fs::copy_file(capture, name + ".png", fs::copy_options::overwrite_existing, ignored);
        fs::copy_file(stencil, name + ".pgm", fs::copy_options::overwrite_existing, ignored);
    }

    int channels = 0;
    if (unsigned char* pixels =
            stbi_load(capture.c_str(), &run.m_Capture.m_Width, &run.m_Capture.m_Height, &channels, 3)) {
        run.m_Capture.m_Rgb.assign(pixels, pixels + size_t(run.m_Capture.m_Width) * run.m_Capture.m_Height * 3);
        stbi_image_free(pixels);
    }
    if (unsigned char* values = stbi_load(stencil.c_str(), &run.m_StencilWidth, &run.m_StencilHeight, &channels, 1)) {
        run.m_Stencil.assign(values, values + size_t(run.m_StencilWidth) * run.m_StencilHeight);
        stbi_image_free(values);
    }
    return run;
}

std::string ProbePath() { return KORVANE_PROBE; }
std::string ProgramPath() { return KORVANE_PROGRAM; }
std::string MediaPath(const std::string& name) { return std::string(KORVANE_MEDIA_DIR) + "/" + name; }
