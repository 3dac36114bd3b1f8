// make-icons FRAME.png X Y SIDE NAME DIR: crops the SIDE x SIDE square at
// (X, Y) out of one of the programs' own frames and writes it, scaled, as
// DIR/<n>x<n>/apps/NAME.png for each icon size of the hicolor theme. The
// same bytes on every run.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <stb_image_resize.h>

#include "ProjectVersion.h"
#include "base/ImageFile.h"
#include "base/PngFile.h"
#include "base/StandardStreams.h"
#include "tools/media-folder/MediaFolder.h"

namespace {

const char kTool[] = "make-icons";
const char kUsage[] =
    "usage: make-icons FRAME.png X Y SIDE NAME DIR\n"
    "  Crops the SIDE x SIDE square at (X, Y) of FRAME.png and writes it as\n"
    "  DIR/<n>x<n>/apps/NAME.png for n = 16 22 24 32 48 64 128 256.\n"
    "  Exit status: 0 when all were written, 1 when FRAME.png cannot be read or a\n"
    "  file cannot be written, 2 on bad usage.\n";

// One pass of the loop in main for each entry: a resize, a folder and a file. The usage text
// repeats this list and has to change with it.
const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Takes the whole text or nothing: "12px", an empty string and negatives are refused, and *value
// is then untouched. The largest value accepted is 65536, so x + side in main stays within an int.
// errno is cleared first because strtol sets it only on overflow.
bool ParseCount(const char* text, int* value) {
    char* end = nullptr;
    errno     = 0;
    long n    = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || n < 0 || n > 1 << 16) return false;
    *value = static_cast<int>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    if (const int status = AnswerVersion(argc, argv, kTool); status != kVersionNotAsked) return status;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    int x = 0, y = 0, side = 0;
    // The argc test comes first, so argv[2] to argv[4] are read only when they exist. ParseCount
    // allows 0, right for a position but not for a side.
    if (argc != 7 || !ParseCount(argv[2], &x) || !ParseCount(argv[3], &y) || !ParseCount(argv[4], &side) || side < 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* frameFile = argv[1];
    const char* name      = argv[5];
    const char* dir       = argv[6];

    SImage      image;
    std::string reason;
    if (!ReadImageFile(frameFile, &image, &reason)) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", kTool, frameFile, reason.c_str());
        return 1;
    }
    const int width = image.m_Width, height = image.m_Height;
    // Touching the edge is allowed: x = 10 with side 20 fits a frame 30 wide.
    if (x + side > width || y + side > height) {
        std::fprintf(stderr, "%s: %s: the square %d,%d+%d lies outside the %dx%d frame\n", kTool, frameFile, x, y, side,
                     width, height);
        return 1;
    }
    // The frames are opaque: the icons are RGB.
    std::vector<unsigned char> frame(static_cast<size_t>(width) * height * 3);
    // Copies three of each pixel's four bytes, leaving out alpha.
    for (size_t p = 0; p < frame.size() / 3; ++p) std::memcpy(&frame[p * 3], &image.m_Rgba[p * 4], 3);
    // Points at the square's first pixel inside the full frame, without a copy. For a frame 100
    // wide and (10, 2) that is byte (200 + 10) * 3 = 630. The resize gets the frame's row length
    // as its stride, so it steps over the pixels beside the square.
    const unsigned char* square = frame.data() + (static_cast<size_t>(y) * width + x) * 3;
    int                  status = 0;
    for (int size : kSizes) {
        std::vector<unsigned char> icon(static_cast<size_t>(size) * size * 3);
        stbir_resize_uint8_srgb(square, side, side, width * 3, icon.data(), size, size, 0, 3, STBIR_ALPHA_CHANNEL_NONE,
                                0);
        const std::string folder = std::string(dir) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        if (!MakeMediaFolder(kTool, folder)) {
            // A folder that cannot be made ends the run, while a file that cannot be written only
            // sets the status and lets the other sizes go on.
            status = 1;
            break;
        }
        const std::string path = folder + "/" + name + ".png";
        if (!WritePngFile(path, size, size, 3, icon.data(), size * 3, &reason)) {
            ReportWriteFailure(kTool, path, reason);
            status = 1;
        }
    }
    return status;
}
