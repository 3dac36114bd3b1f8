// Pictures in tests: pixels read back from a framebuffer or from a PNG a
// program wrote, compared, and written as PNG for a person to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct STestImage {
    int                  m_Width = 0, m_Height = 0, m_Channels = 0;
    std::vector<uint8_t> m_Bytes;  // top row first, m_Channels bytes a pixel

    bool           Empty() const { return m_Bytes.empty(); }
    const uint8_t* At(int x, int y) const { return &m_Bytes[(size_t(y) * m_Width + x) * m_Channels]; }
    uint8_t*       At(int x, int y) { return &m_Bytes[(size_t(y) * m_Width + x) * m_Channels]; }
};

// Reads a PNG (or any format stb_image reads) with the given channels, or 0
// for the file's own; empty when it cannot.
STestImage LoadImage(const std::string& path, int channels = 0);
// Writes a PNG; false when it could not.
bool SavePng(const STestImage& image, const std::string& path);
// A PNG of a test's picture in the process's scratch folder, or in the
// folder TEST_KEEP_IMAGES names (to look at it afterwards); returns its path.
std::string SaveTestPng(const STestImage& image, const std::string& name);
// Number of pixels whose channels differ by more than tolerance.
int CountDifferentPixels(const STestImage& a, const STestImage& b, int tolerance = 0);
