// bench-tga: CTgaImage::Load on 1024 x 1024 files (24 and 32 bits, raw and
// run-length encoded) against two peers on the same files, timed in the same
// run and interleaved: stb_image's TGA loader (the file read whole, then
// stbi_load_from_memory) and plain reading plus copying of the file.
// Counter `ratio` = our time over the peer's; below 1 is faster.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stb_image.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brelmont/textures/TgaImage.h"
#include "tests/support/TempFolder.h"
#include "tools/make-textures/TgaWriter.h"

namespace {

const int kSize = 1024;

struct SBenchFile {
    const char* name;
    int         bits;
    bool        rle;
    std::string path;
};

SBenchFile g_Files[] = {
    {"raw24", 24, false, {}}, {"raw32", 32, false, {}}, {"rle24", 24, true, {}}, {"rle32", 32, true, {}}};

uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x ^ (x >> 16);
}

// A picture with what real textures hold: flat areas (long runs), banded
// gradients (short runs), fine stripes and noise (raw packets), in 128-pixel
// blocks.
std::vector<unsigned char> MakePicture() {
    std::vector<unsigned char> rgba(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            unsigned char* p     = &rgba[(size_t(y) * kSize + x) * 4];
            const uint32_t block = Mix(uint32_t(x / 128) * 131 + uint32_t(y / 128) * 7919);
            uint32_t       color;
            switch ((x / 128 + y / 128) % 4) {
            case 0: color = block; break;
            case 1: color = block + 0x030201u * uint32_t((x + y / 4) / 12); break;
            case 2: color = Mix(uint32_t(y) * kSize + x); break;
            default: color = block ^ (uint32_t(x / 3 % 2) * 0x404040u); break;
            }
            p[0] = static_cast<unsigned char>(color);
            p[1] = static_cast<unsigned char>(color >> 8);
            p[2] = static_cast<unsigned char>(color >> 16);
            p[3] = (y / 64) % 2 ? 255 : static_cast<unsigned char>(x / 4);
        }
    return rgba;
}

bool WriteFiles(const CTempFolder& folder) {
    const std::vector<unsigned char> picture = MakePicture();
    for (SBenchFile& f : g_Files) {
        f.path = folder.Path() + "/" + f.name + ".tga";
        if (!WriteTga(f.path, kSize, kSize, f.bits, picture.data(), f.rle)) return false;
    }
    return true;
}

// The stb peer's own read, timed with it: one C-library read as in ReadAndCopy.
std::vector<unsigned char> ReadForPeer(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE*                      file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    std::fclose(file);
    return bytes;
}

// The floor under any reader: one C-heap file buffer and one of the image's
// size, one bulk read, and the file's bytes copied until the image buffer is
// full (one copy for a raw file; a compressed file's bytes go in again).
void ReadAndCopy(const std::string& path, size_t imageSize) {
    FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const size_t size = static_cast<size_t>(std::ftell(file));
    std::fseek(file, 0, SEEK_SET);
    unsigned char* data = static_cast<unsigned char*>(std::malloc(size));
    const size_t   got  = std::fread(data, 1, size, file);
    std::fclose(file);
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(imageSize));
    for (size_t done = 0; got > 0 && done < imageSize;) {
        const size_t n = got < imageSize - done ? got : imageSize - done;
        std::memcpy(copy + done, data, n);
        done += n;
    }
    benchmark::DoNotOptimize(copy);
    std::free(data);
    std::free(copy);
}

void LoadOurs(const std::string& path) {
    CTgaImage image;
    image.Load(path.c_str());
    benchmark::DoNotOptimize(image.GetPixels());
}

void LoadStb(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadForPeer(path);
    int                              width, height, channels;
    unsigned char*                   pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 0);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
}

// Our bytes must be stb's, rows in file order (stb turns them top first).
bool SameAsStb(const SBenchFile& f) {
    CTgaImage image;
    if (image.Load(f.path.c_str()) != kTgaLoaded) return false;
    const std::vector<unsigned char> bytes = ReadForPeer(f.path);
    int                              width, height, channels;
    unsigned char*                   pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 0);
    if (!pixels) return false;
    const size_t row  = size_t(width) * channels;
    bool         same = width == kSize && height == kSize && channels == f.bits / 8;
    for (int y = 0; same && y < height; ++y)
        same = std::memcmp(image.GetPixels() + y * row, pixels + (height - 1 - y) * row, row) == 0;
    stbi_image_free(pixels);
    return same;
}

template <void (*Peer)(const SBenchFile&)>
void BM_Ratio(benchmark::State& state, SBenchFile* f) {
    if (f->path.empty()) {
        state.SkipWithError("bench files could not be written");
        return;
    }
    if (!SameAsStb(*f)) {
        state.SkipWithError("our decoding differs from stb_image's");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        LoadOurs(f->path);
        const auto t1 = Clock::now();
        Peer(*f);
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    const double n            = static_cast<double>(state.iterations());
    state.counters["ratio"]   = static_cast<double>(ours.count()) / static_cast<double>(theirs.count());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
    state.counters["peer_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / n;
    state.counters["ours_MBps"] =
        double(kSize) * kSize * (f->bits / 8) / 1e6 / std::chrono::duration<double>(ours).count() * n;
}

void StbPeer(const SBenchFile& f) { LoadStb(f.path); }
void CopyPeer(const SBenchFile& f) { ReadAndCopy(f.path, size_t(kSize) * kSize * (f.bits / 8)); }

}  // namespace

int main(int argc, char** argv) {
    // Keep freed buffers in the heap: with glibc's defaults the 3 and 4 MB
    // buffers of every load go back to the kernel and come back as fresh
    // zeroed pages, which times page faults rather than decoding (and hits
    // ours and the peers alike).
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const CTempFolder folder("bench-tga");
    const bool        written = WriteFiles(folder);
    for (SBenchFile& f : g_Files) {
        if (!written) f.path.clear();
        benchmark::RegisterBenchmark((std::string("tga/vs_stb/") + f.name).c_str(), BM_Ratio<StbPeer>, &f)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("tga/vs_read_copy/") + f.name).c_str(), BM_Ratio<CopyPeer>, &f)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
