// The texture table in a real GL context (a GLUT window of its own): the
// eleven files made by make-textures, a missing file, the depths that upload
// and those that do not, and what the uploaded image draws.
#include <gtest/gtest.h>

#include <GL/glut.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "brelmont/textures/TextureTable.h"
#include "brelmont/textures/TgaImage.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReadBack.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Runs the texture tool into a fresh folder and makes it the current one,
// since the table reads its files from there.
class TextureTable : public testing::Test {
protected:
    // Each test gets its own freshly made files, so one may delete or add files without touching
    // the next. The old directory is stored before chdir, because TearDown needs it to return.
    void SetUp() override {
        CChildProcess      tool(MAKE_TEXTURES_PATH, {m_Folder.Path()});
        const SChildResult made = tool.Run();
        ASSERT_TRUE(made.Exited(0)) << tool.CommandLine() << ": " << made.How() << "\n" << made.m_Stderr;
        ASSERT_EQ(getcwd(m_Previous, sizeof m_Previous), m_Previous);
        ASSERT_EQ(chdir(m_Folder.Path().c_str()), 0);
    }
    void TearDown() override {
        if (chdir(m_Previous) != 0) ADD_FAILURE() << "cannot return to " << m_Previous;
    }

    // Being a member, the folder outlives TearDown, so the process has left it before its
    // destructor runs.
    CTempFolder m_Folder{"texture-table"};
    char        m_Previous[4096] = {};
};

// Asks about level 0 and leaves `name` bound, so a check of what the loader left bound has to come
// before this call. The result stays -1 if GL refuses the query, which matches no real size or
// format.
GLint LevelParameter(GLuint name, GLenum parameter) {
    glBindTexture(GL_TEXTURE_2D, name);
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    return value;
}

// Binds `name` as well, with the same effect on later BoundTexture checks.
GLint TextureParameter(GLuint name, GLenum parameter) {
    glBindTexture(GL_TEXTURE_2D, name);
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

GLint BoundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// A width x height true-colour file of type 2 from RGB(A) pixels, rows bottom first.
void WriteTrueColor(const char* path, int width, int height, int bits, const Bytes& pixels) {
    // Sizes are stored low byte first: a width of 32767 becomes 255, 127. The last byte gives the
    // number of alpha bits, 8 for 32-bit pixels and otherwise 0.
    Bytes     file = {0,
                      0,
                      2,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      static_cast<unsigned char>(width),
                      static_cast<unsigned char>(width >> 8),
                      static_cast<unsigned char>(height),
                      static_cast<unsigned char>(height >> 8),
                      static_cast<unsigned char>(bits),
                      static_cast<unsigned char>(bits == 32 ? 8 : 0)};
    const int size = bits / 8;
    // Steps by whole pixels; bytes left over at the end that do not fill a pixel are not written.
    for (size_t i = 0; i + size <= pixels.size(); i += size) {
        Bytes pixel(pixels.begin() + i, pixels.begin() + i + size);
        // The format stores blue first, so red and blue change places. A 16-bit pixel has no
        // separate channel bytes and is written as given.
        if (size >= 3) std::swap(pixel[0], pixel[2]);
        file.insert(file.end(), pixel.begin(), pixel.end());
    }
    FILE* out = std::fopen(path, "wb");
    // A failed ASSERT returns from this helper, not from the test that called it. It also needs
    // the function to return void.
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
    std::fclose(out);
}

void WriteColorMapped(const char* path) {
    // A 4 x 4 image of one-byte indices. The palette, 256 entries of 3 bytes, comes between the
    // header and the 16 indices, and the casts make its byte values start again at 0 after 255.
    Bytes file = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 4, 0, 4, 0, 8, 0};
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<unsigned char>(i));
    for (int i = 0; i < 16; ++i) file.push_back(static_cast<unsigned char>(i));
    FILE* out = std::fopen(path, "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
    std::fclose(out);
}

// Each slot's name stands for the file loaded into it.
TEST(TextureSlots, NameTheFilesInTableOrder) {
    // The pairs are written out by hand so that a change of order in either the slot constants or
    // the file table shows. This test reads no files and needs no fixture.
    const struct {
        int         slot;
        const char* file;
    } slots[] = {
        {kFloorTexture, "floor.tga"},
        {kPoolTexture, "pool.tga"},
        {kPillarsTexture, "pillars.tga"},
        {kWallsTexture, "walls.tga"},
        {kWindowsTexture, "windows.tga"},
        {kPoolStepsTexture, "poolsteps.tga"},
        {kRailsTexture, "rails.tga"},
        {kSupportTexture, "support.tga"},
        {kClothTexture, "cloth2.tga"},
        {kWaterTexture, "water.tga"},
        {kPoolBottomTexture, "default_pool.tga"},
    };
    // Fails as soon as a texture is added or removed, so that the list above is brought up to
    // date.
    ASSERT_EQ(kTextureCount, 11);
    for (const auto& s : slots) EXPECT_STREQ(g_TextureFiles[s.slot], s.file) << s.slot;
}

TEST_F(TextureTable, AllElevenFilesLoad) {
    LoadAllTextures();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The last file's texture stays bound.
    EXPECT_EQ(BoundTexture(), GLint(g_TextureNames[kTextureCount - 1]));

    // A set drops duplicates: two slots sharing one name would leave fewer than kTextureCount
    // entries. The name 0 is excluded as well, since it is GL's default texture.
    std::set<GLuint> names(g_TextureNames, g_TextureNames + kTextureCount);
    EXPECT_EQ(names.size(), size_t(kTextureCount));
    EXPECT_EQ(names.count(0), 0u);
    bool sawAlpha = false, sawOpaque = false;
    for (int i = 0; i < kTextureCount; ++i) {
        SCOPED_TRACE(g_TextureFiles[i]);
        // The reader's own view of the file is the reference for size and depth, so the test does
        // not depend on the sizes the tool chooses.
        CTgaImage image;
        ASSERT_EQ(image.Load(g_TextureFiles[i]), kTgaLoaded);
        const GLuint name = g_TextureNames[i];
        EXPECT_EQ(LevelParameter(name, GL_TEXTURE_WIDTH), image.GetWidth());
        EXPECT_EQ(LevelParameter(name, GL_TEXTURE_HEIGHT), image.GetHeight());
        // Alpha bits must be there for a 32-bit file and be missing for the others; comparing two
        // booleans checks both directions.
        const bool alpha = image.GetBitsPerPixel() == 32;
        EXPECT_EQ(LevelParameter(name, GL_TEXTURE_ALPHA_SIZE) > 0, alpha);
        (alpha ? sawAlpha : sawOpaque) = true;
        // GL's default minifying filter is a mipmap one, so this value can only come from the
        // loader.
        EXPECT_EQ(TextureParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(TextureParameter(name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(TextureParameter(name, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(TextureParameter(name, GL_TEXTURE_WRAP_T), GL_REPEAT);
    }
    // Without this, a set of files that all had the same depth would leave one side of the alpha
    // check untried.
    EXPECT_TRUE(sawAlpha && sawOpaque);
}

// The missing file's slot gets one white texel, which under the modulate
// environment draws as untextured.
TEST_F(TextureTable, MissingWaterLeavesTheOthersLoaded) {
    ASSERT_EQ(std::remove("water.tga"), 0);
    LoadAllTextures();
    for (int i = 0; i < kTextureCount; ++i) {
        SCOPED_TRACE(g_TextureFiles[i]);
        EXPECT_NE(g_TextureNames[i], 0u);
        const bool water = std::string(g_TextureFiles[i]) == "water.tga";
        // Comparing with `water` checks both ways: the missing file's slot must be one texel wide,
        // and no other slot may be.
        EXPECT_EQ(LevelParameter(g_TextureNames[i], GL_TEXTURE_WIDTH) == 1, water);
        EXPECT_EQ(LevelParameter(g_TextureNames[i], GL_TEXTURE_HEIGHT) == 1, water);
    }
    glBindTexture(GL_TEXTURE_2D, g_TextureNames[9]);
    // Starts at zero, so a read-back that writes nothing cannot pass for white.
    unsigned char texel[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(std::vector<unsigned char>(texel, texel + 4), std::vector<unsigned char>(4, 255));
}

// Wider than any driver takes: the reader loads it, the upload leaves no image.
TEST_F(TextureTable, ImagePastTheDriverLimitIsNotUploaded) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // If the driver accepted such a width, the refusal tested below could not happen, so the test
    // stops here.
    ASSERT_LT(maxSize, 32767);
    // LoadTexture is called directly, so the test makes the names itself. New names have no image
    // yet, whatever earlier tests uploaded.
    glGenTextures(kTextureCount, g_TextureNames);
    WriteTrueColor("rgb.tga", 32767, 1, 24, Bytes(32767 * 3, 90));
    EXPECT_FALSE(LoadTexture("rgb.tga", 0));
    // GL reports a width of 0 for a level that has no image.
    EXPECT_EQ(LevelParameter(g_TextureNames[0], GL_TEXTURE_WIDTH), 0);
    // The refused upload leaves a GL error behind. Errors stay until they are read, and later
    // tests expect to find none.
    while (glGetError() != GL_NO_ERROR) {}
}

TEST_F(TextureTable, DepthsDecideTheUpload) {
    glGenTextures(kTextureCount, g_TextureNames);
    // The byte counts are 16 pixels times the pixel size: 64 for 4 bytes, 48 for 3 and 32 for 2.
    WriteTrueColor("rgba.tga", 4, 4, 32, Bytes(64, 200));
    WriteTrueColor("rgb.tga", 4, 4, 24, Bytes(48, 100));
    WriteTrueColor("rgb16.tga", 4, 4, 16, Bytes(32, 7));
    WriteColorMapped("mapped.tga");

    ASSERT_TRUE(LoadTexture("rgba.tga", 0));
    const GLint rgbaFormat = LevelParameter(g_TextureNames[0], GL_TEXTURE_INTERNAL_FORMAT);
    // Drivers differ in what they report: the component count, the base format or the sized
    // format.
    EXPECT_TRUE(rgbaFormat == 4 || rgbaFormat == GL_RGBA || rgbaFormat == GL_RGBA8) << rgbaFormat;
    EXPECT_EQ(LevelParameter(g_TextureNames[0], GL_TEXTURE_ALPHA_SIZE), 8);

    ASSERT_TRUE(LoadTexture("rgb.tga", 1));
    const GLint rgbFormat = LevelParameter(g_TextureNames[1], GL_TEXTURE_INTERNAL_FORMAT);
    EXPECT_TRUE(rgbFormat == 3 || rgbFormat == GL_RGB || rgbFormat == GL_RGB8) << rgbFormat;
    EXPECT_EQ(LevelParameter(g_TextureNames[1], GL_TEXTURE_ALPHA_SIZE), 0);

    // Read by the reader, refused by the upload: the object stays bound, empty.
    for (const char* file : {"mapped.tga", "rgb16.tga"}) {
        SCOPED_TRACE(file);
        CTgaImage image;
        // Shows that the file itself is readable, so the false from LoadTexture comes from the
        // upload's choice of depths.
        EXPECT_EQ(image.Load(file), kTgaLoaded);
        EXPECT_FALSE(LoadTexture(file, 2));
        EXPECT_EQ(BoundTexture(), GLint(g_TextureNames[2]));
        EXPECT_EQ(LevelParameter(g_TextureNames[2], GL_TEXTURE_WIDTH), 0);
    }
    EXPECT_FALSE(LoadTexture("no-such-file.tga", 3));
    // Refused and missing files must be turned away without causing a GL error.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// GL reads the rows of a 24-bit image 4-byte aligned: a row of 2 pixels
// takes 8 bytes, so the last rows lie past the 6-byte-per-row pixels of the
// file. Those bytes must come from nowhere but zero, never from the heap
// after the pixel buffer (which is filled with a marker first, so a read
// past it shows).
TEST_F(TextureTable, AlignedRowsPastNarrowRgbPixelsReadZero) {
    // The pixels take 6144 bytes, but with 8-byte rows GL reads up to 1023 * 8 + 6 = 8190.
    const int width = 2, height = 1024;
    Bytes     pixels(size_t(width) * height * 3);
    // Values run from 1 to 251 and are never 0, so a zero in the result cannot be mistaken for a
    // pixel.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(1 + i % 251);
    WriteTrueColor("rgb.tga", width, height, 24, pixels);
    // Fills and frees blocks larger than the file and its pixels, so that memory the loader gets
    // next is likely to hold the marker. Both blocks are held at once, so the second cannot reuse
    // the first.
    for (int round = 0; round < 8; ++round) {
        std::vector<unsigned char*> blocks;
        for (size_t size : {pixels.size() + 18, pixels.size()}) {
            blocks.push_back(static_cast<unsigned char*>(std::malloc(4 * size)));
            std::memset(blocks.back(), 0xA5, 4 * size);
        }
        for (unsigned char* block : blocks) std::free(block);
    }
    glGenTextures(kTextureCount, g_TextureNames);
    ASSERT_TRUE(LoadTexture("rgb.tga", 0));

    const size_t stride = 8;  // 6 bytes rounded up to 4
    Bytes        expected(stride * height, 0);
    for (size_t row = 0; row < size_t(height); ++row)
        for (size_t b = 0; b < 6; ++b) {
            const size_t at = row * stride + b;
            // Row 767 starts at 6136 and still holds pixels; row 768 starts at 6144, the end of
            // the data, so the last 256 rows are expected to be zero.
            expected[at]    = at < pixels.size() ? pixels[at] : 0;
        }
    Bytes uploaded(stride * height, 0);
    glBindTexture(GL_TEXTURE_2D, g_TextureNames[0]);
    // Makes the rows read back 8 bytes long too, to match `stride`.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, uploaded.data());
    // Counted, so that a fault in many rows gives one failure and not thousands.
    size_t mismatches = 0;
    for (size_t row = 0; row < size_t(height); ++row)
        for (size_t b = 0; b < 6; ++b) mismatches += uploaded[row * stride + b] != expected[row * stride + b];
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A 4 x 4 texture drawn onto 4 x 4 pixels: the file's first row lands at the
// bottom, channels in red, green, blue order, and alpha reaches the alpha test.
TEST_F(TextureTable, UploadDrawsFileRowsBottomUp) {
    Bytes pixels;
    for (int i = 0; i < 16; ++i) {
        // Texels 5 and 10 are cut out. Red is 16 * i and differs for each texel, so a texel in the
        // wrong place shows.
        const unsigned char alpha = i == 5 || i == 10 ? 0 : 255;
        pixels.insert(pixels.end(), {static_cast<unsigned char>(16 * i), static_cast<unsigned char>(255 - 9 * i),
                                     static_cast<unsigned char>(i % 2 ? 40 : 220), alpha});
    }
    WriteTrueColor("rgba.tga", 4, 4, 32, pixels);
    glGenTextures(kTextureCount, g_TextureNames);
    ASSERT_TRUE(LoadTexture("rgba.tga", 0));

    // With both matrices at identity the quad covers the 4 x 4 viewport exactly. The first pixel's
    // centre then has texture coordinate 0.125, the centre of the first texel, so linear filtering
    // mixes in no neighbours.
    glViewport(0, 0, 4, 4);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    // Alpha 0 fails the test and leaves the black background; alpha 255 counts as 1.0 and passes.
    glAlphaFunc(GL_GREATER, 0.45f);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    // All tests share one context, so the switches are turned off again.
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);

    Bytes shown(64);
    // The window is double buffered and never swapped, so the drawing is in the back buffer.
    glReadBuffer(GL_BACK);
    ReadBackPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("texel " + std::to_string(i));
        const bool cut = pixels[4 * i + 3] == 0;
        // Alpha is not compared, because the window's display mode does not ask for alpha bits.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(shown[4 * i + c], cut ? 0 : pixels[4 * i + c]);
    }
}

}  // namespace

// The window has to exist before the first test, since creating it makes the GL context current.
// The GLUT main loop is never entered. Googletest parses the arguments first and removes its own
// flags before glutInit sees them.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display, so it works without an X server.
    if (!testing::GTEST_FLAG(list_tests)) {
        if (!getenv("DISPLAY")) {
            std::fprintf(stderr, "texture-table-test needs an X display (./test starts Xvfb)\n");
            return 1;
        }
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(64, 64);
        glutCreateWindow("texture table test");
    }
    return RUN_ALL_TESTS();
}
