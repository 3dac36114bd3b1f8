// The media search.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/FileTrust.h"
#include "platform/dxut/DXUT.h"
#include "platform/dxut/DXUTMediaReport.h"
#include "platform/win/CommandLine.h"

namespace {

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A candidate the search takes: a file that no other user could have placed.
bool Usable(const std::string& path) { return IsFile(path) && TrustedCandidate(path); }

std::string WorkingFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string(".");
}

std::string ExecutableFolder() {
    char    buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return std::string();
    std::string path(buffer, n);
    size_t      slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Parent(const std::string& folder) {
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : folder.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Each base folder, its media subfolders, then the same for up to three
// parents; last the installed media, found from the executable's folder so
// that a relocated install still finds them.
std::vector<std::string> CandidateFolders() {
    std::vector<std::string> folders;
    const std::string        executable = ExecutableFolder();
    for (std::string base : {WorkingFolder(), executable}) {
        for (int level = 0; level < 4 && !base.empty(); ++level) {
            for (const char* sub : {"", "media", "build/media"}) folders.push_back(*sub ? Join(base, sub) : base);
            std::string up = Parent(base);
            if (up == base) break;
            base = up;
        }
    }
#ifdef DXUT_MEDIA_FROM_EXECUTABLE
    if (!executable.empty()) {
        const std::filesystem::path installed = Join(executable, DXUT_MEDIA_FROM_EXECUTABLE);
        folders.push_back(installed.lexically_normal().string());
    }
#endif
    return folders;
}

// A path that does not fit is not cut (a cut path names another file): the
// buffer is left empty and the failure said.
HRESULT Copy(WCHAR* dest, int cchDest, const std::wstring& text) {
    if (static_cast<int>(text.size()) >= cchDest) {
        dest[0] = 0;
        DXUTReportMedia(Utf8FromWide(text), "the path is longer than the " + std::to_string(cchDest - 1) +
                                                " characters the caller's buffer holds");
        return E_FAIL;
    }
    std::wcscpy(dest, text.c_str());
    return S_OK;
}

}  // namespace

void DXUTReportMedia(const std::string& name, const std::string& reason) {
    static std::set<std::string> s_Reported;
    if (!s_Reported.insert(name).second) return;
    std::string title = Utf8FromWide(DXUTGetWindowTitle());
    std::fprintf(stderr, "%s%s\"%s\": %s\n", title.c_str(), title.empty() ? "" : ": ", name.c_str(), reason.c_str());
    std::fflush(stderr);
}

HRESULT DXUTFindDXSDKMediaFileCch(WCHAR* strDestPath, int cchDest, LPCWSTR strFilename) {
    if (!strDestPath || !strFilename || cchDest < 10) return E_INVALIDARG;
    std::string name     = Utf8FromWide(strFilename);
    bool        direct   = !name.empty() && name[0] == '\\';
    size_t      first    = name.find_first_not_of('\\');
    std::string relative = first == std::string::npos ? std::string() : name.substr(first);
    for (char& c : relative)
        if (c == '\\') c = '/';

    if (!relative.empty()) {
        // An absolute name, or a plain one as it stands, is taken as given first.
        if (!direct && IsFile(relative)) {
            std::string full = relative[0] == '/' ? relative : Join(WorkingFolder(), relative);
            if (relative[0] == '/' || TrustedCandidate(full)) return Copy(strDestPath, cchDest, WideFromUtf8(full));
        }
        if (relative[0] != '/') {
            for (const std::string& folder : CandidateFolders()) {
                std::string candidate = Join(folder, relative);
                if (Usable(candidate)) return Copy(strDestPath, cchDest, WideFromUtf8(candidate));
            }
        }
    }
    DXUTReportMedia(relative.empty() ? name : relative,
                    "not found in the working folder, the program's folder, their media subfolders or their parents");
    Copy(strDestPath, cchDest, strFilename);
    return DXUTERR_MEDIANOTFOUND;
}
