// CTgaImage on small hand-made files: the header checks in their order, both
// decoders, the palette, the red/blue swap, and damaged or hostile files that
// must end in a failure code without leaving the buffers.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "brelmont/textures/TgaImage.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Defaults describe a plain 2 x 2, 24-bit, type 2 image without a colour map, so a test sets only
// the fields it is about. The fields are int, wider than in the file, so that a test can ask for
// values such as height -2 or type 254. Keep the member order: kMapped fills them by position.
struct SHeader {
    int idLength = 0, colorMapType = 0, imageType = 2;
    int mapFirst = 0, mapLength = 0, mapEntryBits = 0;
    int width = 2, height = 2, bits = 24, descriptor = 0;
};

// Lays the fields out as the 18 bytes of a TGA header, two-byte values low byte first: a map
// length of 256 becomes 0, 1, and a height of -2 becomes 0xFE, 0xFF, which reads back as -2 in a
// signed 16-bit field. One-byte fields keep only their low eight bits. The four literal zeros are
// the image's x and y origin, which no test sets.
Bytes Header(const SHeader& h) {
    auto lo = [](int v) { return static_cast<unsigned char>(v & 0xFF); };
    auto hi = [](int v) { return static_cast<unsigned char>((v >> 8) & 0xFF); };
    return {lo(h.idLength),
            lo(h.colorMapType),
            lo(h.imageType),
            lo(h.mapFirst),
            hi(h.mapFirst),
            lo(h.mapLength),
            hi(h.mapLength),
            lo(h.mapEntryBits),
            0,
            0,
            0,
            0,
            lo(h.width),
            hi(h.width),
            lo(h.height),
            hi(h.height),
            lo(h.bits),
            lo(h.descriptor)};
}

// Joins the parts in the order given, which must be the file's order: header, image ID, colour
// map, pixel data. An empty part adds nothing, so a caller can pass Bytes() for a piece the file
// lacks.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Repeat(const Bytes& unit, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// 256 BGR entries: entry i is (blue i, green 255 - i, red i ^ 0x5A).
Bytes ColorMap() {
    Bytes map;
    for (int i = 0; i < 256; ++i) {
        map.push_back(static_cast<unsigned char>(i));
        map.push_back(static_cast<unsigned char>(255 - i));
        // i ^ 0x5A never equals i, so red and blue differ in every entry and a missed swap shows
        // in each of them. Entry 0, for example, is stored as 0, 255, 0x5A and must come back as
        // 0x5A, 255, 0.
        map.push_back(static_cast<unsigned char>(i ^ 0x5A));
    }
    return map;
}

// ColorMap() as the reader must return it: red, green, blue.
Bytes ColorMapRgb() {
    Bytes map;
    for (int i = 0; i < 256; ++i) {
        map.push_back(static_cast<unsigned char>(i ^ 0x5A));
        map.push_back(static_cast<unsigned char>(255 - i));
        map.push_back(static_cast<unsigned char>(i));
    }
    return map;
}

// By position: no image ID, map type 1, image type 1, first entry 0, 256 entries of 24 bits, 2 x 2
// pixels of 8 bits, descriptor 0. The file must therefore carry 768 map bytes and then four index
// bytes.
const SHeader kMapped = {0, 1, 1, 0, 256, 24, 2, 2, 8, 0};

// Owns one file on disk for as long as the object lives: written in the constructor, removed in
// the destructor. Path() points into m_Path, so it must not be used after the object is gone.
class CTempFile {
public:
    explicit CTempFile(const Bytes& bytes) {
        static int s_Count = 0;
        // The counter is shared by all objects of the process, so several files can exist at once,
        // as the reload test needs, without overwriting each other.
        m_Path             = ProcessTempDir() + "tga-reader-" + std::to_string(s_Count++) + ".tga";
        std::ofstream out(m_Path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The stream buffers, so a write error may show only at the flush. A constructor cannot
        // use ASSERT_*, which returns from the function; ADD_FAILURE marks the test failed and
        // lets it go on.
        if (!out.flush()) ADD_FAILURE() << "cannot write " << m_Path;
    }
    ~CTempFile() { std::remove(m_Path.c_str()); }
    const char* Path() const { return m_Path.c_str(); }

private:
    std::string m_Path;
};

// One row of the table: the bytes of a file and what Load must make of them. For a row that
// expects a failure, pixels and palette are not looked at and stay empty.
struct SCase {
    const char* name;
    Bytes       file;
    int         result;
    Bytes       pixels;   // checked when loaded
    Bytes       palette;  // checked when loaded; empty: no palette
};

// Takes the header by value, so the base header stays as it is and can serve other cases. The edit
// is a plain function pointer: the lambdas passed here cannot capture anything.
SHeader With(SHeader h, void (*edit)(SHeader&)) {
    edit(h);
    return h;
}

// Builds the table from a few base headers, each bad file differing from a good one in as little
// as possible, so that the result points at the one check the case is named after.
std::vector<SCase> Cases() {
    const SHeader rgb24;  // 2 x 2, 24 bits, type 2
    const Bytes   bgr2x2    = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // bgr2x2 with the first and third byte of each pixel exchanged: 1, 2, 3 becomes 3, 2, 1. The
    // row order is that of the file.
    const Bytes   rgb2x2    = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
    // The low four bits of the descriptor give the number of alpha bits, here 8. Bit 5 (value 32)
    // marks a top-left origin, which is why the refused 32-bit case uses 32 + 8 = 40.
    const SHeader rgba32    = With(rgb24, [](SHeader& h) { h.bits = 32, h.descriptor = 8; });
    // The alpha bytes 200 to 203 differ from each other and from all colour bytes, so an alpha
    // that is moved or swapped is noticed.
    const Bytes   bgra2x2   = {1, 2, 3, 200, 4, 5, 6, 201, 7, 8, 9, 202, 10, 11, 12, 203};
    const Bytes   rgba2x2   = {3, 2, 1, 200, 6, 5, 4, 201, 9, 8, 7, 202, 12, 11, 10, 203};
    const SHeader rle24     = With(rgb24, [](SHeader& h) { h.imageType = 10; });
    const SHeader rle32     = With(rgba32, [](SHeader& h) { h.imageType = 10; });
    // One row of 128 pixels, which is exactly what the longest packet holds (127 + 1), so a single
    // packet fills the image.
    const SHeader wide128   = With(rle24, [](SHeader& h) { h.width = 128, h.height = 1; });
    const SHeader mappedRle = With(kMapped, [](SHeader& h) { h.imageType = 9; });
    // 32767 is the largest size a signed 16-bit field holds. At 4 bytes a pixel the image takes
    // 4,294,705,156 bytes, just under 2^32; the 255-bit case, at 31 whole bytes a pixel, goes far
    // beyond it.
    const SHeader huge      = With(rle32, [](SHeader& h) { h.width = 32767, h.height = 32767; });
    const Bytes   map       = ColorMap();
    // 700 of the 768 map bytes, so the file ends inside the colour map, before any packet.
    const Bytes   shortMap(map.begin(), map.begin() + 700);

    // In the run-length rows a packet header's top bit marks a run and its low seven bits hold the
    // pixel count less one: 0x82 is a run of 3, 0x03 a raw packet of 4. So {0x82, ..., 0x81, ...}
    // asks for 3 + 2 = 5 pixels where the image has 4, and must fail. In the case where runs cross
    // rows, the 0x81 run fills the last pixel of the first row and the first of the second.
    return {
        {"empty file", {}, kTgaCannotOpen, {}, {}},
        {"shorter than the header", Bytes(17, 0), kTgaBadData, {}, {}},
        {"24-bit raw, rows as stored", Cat({Header(rgb24), bgr2x2}), kTgaLoaded, rgb2x2, {}},
        {"24-bit top-left keeps file order",
         Cat({Header(With(rgb24, [](SHeader& h) { h.descriptor = 32; })), bgr2x2}),
         kTgaLoaded,
         rgb2x2,
         {}},
        {"image ID skipped",
         Cat({Header(With(rgb24, [](SHeader& h) { h.idLength = 5; })), Bytes(5, 0xEE), bgr2x2}),
         kTgaLoaded,
         rgb2x2,
         {}},
        {"32-bit alpha untouched", Cat({Header(rgba32), bgra2x2}), kTgaLoaded, rgba2x2, {}},
        {"32-bit top-left refused",
         Cat({Header(With(rgba32, [](SHeader& h) { h.descriptor = 40; })), bgra2x2}),
         kTgaUnsupported,
         {},
         {}},
        {"descriptor 33 refused",
         Cat({Header(With(rgb24, [](SHeader& h) { h.descriptor = 33; })), bgr2x2}),
         kTgaUnsupported,
         {},
         {}},
        {"true colour with a colour map",
         Cat({Header(With(kMapped, [](SHeader& h) { h.imageType = 2, h.bits = 24; })), ColorMap(), bgr2x2}),
         kTgaBadData,
         {},
         {}},
        {"colour map of 16-bit entries",
         Cat({Header(With(kMapped, [](SHeader& h) { h.mapEntryBits = 16; })), ColorMap(), Bytes(4, 0)}),
         kTgaUnsupported,
         {},
         {}},
        {"colour map of 255 entries",
         Cat({Header(With(kMapped, [](SHeader& h) { h.mapLength = 255; })), ColorMap(), Bytes(4, 0)}),
         kTgaUnsupported,
         {},
         {}},
        {"colour map starting at 1",
         Cat({Header(With(kMapped, [](SHeader& h) { h.mapFirst = 1; })), ColorMap(), Bytes(4, 0)}),
         kTgaUnsupported,
         {},
         {}},
        {"colour map type 2",
         Cat({Header(With(rgb24, [](SHeader& h) { h.colorMapType = 2; })), bgr2x2}),
         kTgaUnsupported,
         {},
         {}},
        {"pixels one byte short", Cat({Header(rgb24), Bytes(bgr2x2.begin(), bgr2x2.end() - 1)}), kTgaBadData, {}, {}},
        {"greyscale type 3",
         Cat({Header(With(rgb24, [](SHeader& h) { h.imageType = 3, h.bits = 8; })), Bytes(4, 0)}),
         kTgaUnsupported,
         {},
         {}},
        {"greyscale type 11",
         Cat({Header(With(rgb24, [](SHeader& h) { h.imageType = 11; })), bgr2x2}),
         kTgaUnsupported,
         {},
         {}},
        {"greyscale of width 0: size checked first",
         Cat({Header(With(rgb24, [](SHeader& h) { h.imageType = 3, h.width = 0; })), bgr2x2}),
         kTgaBadData,
         {},
         {}},
        {"negative height", Cat({Header(With(rgb24, [](SHeader& h) { h.height = -2; })), bgr2x2}), kTgaBadData, {}, {}},
        {"type 0", Cat({Header(With(rgb24, [](SHeader& h) { h.imageType = 0; })), bgr2x2}), kTgaUnsupported, {}, {}},
        {"type 12", Cat({Header(With(rgb24, [](SHeader& h) { h.imageType = 12; })), bgr2x2}), kTgaUnsupported, {}, {}},
        {"type -2 (254)",
         Cat({Header(With(rgb24, [](SHeader& h) { h.imageType = 254; })), bgr2x2}),
         kTgaUnsupported,
         {},
         {}},
        {"16-bit true colour left as read",
         Cat({Header(With(rgb24, [](SHeader& h) { h.bits = 16; })), {1, 2, 3, 4, 5, 6, 7, 8}}),
         kTgaLoaded,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {}},
        {"depth 0: no pixel bytes", Header(With(rgb24, [](SHeader& h) { h.bits = 0; })), kTgaLoaded, {}, {}},
        {"RLE depth 0: no pixel bytes", Header(With(rle24, [](SHeader& h) { h.bits = 0; })), kTgaLoaded, {}, {}},
        {"colour-mapped raw",
         Cat({Header(kMapped), ColorMap(), {0, 9, 255, 128}}),
         kTgaLoaded,
         {0, 9, 255, 128},
         ColorMapRgb()},
        {"colour-mapped raw of 3-byte pixels keeps them as read",
         Cat({Header(With(kMapped, [](SHeader& h) { h.bits = 24; })), ColorMap(), bgr2x2}), kTgaLoaded, bgr2x2,
         ColorMapRgb()},
        {"colour-mapped raw one byte short", Cat({Header(kMapped), ColorMap(), {0, 9, 255}}), kTgaBadData, {}, {}},
        {"colour-mapped without a map",
         Cat({Header(With(kMapped, [](SHeader& h) { h.colorMapType = 0; })), ColorMap(), {0, 9, 255, 128}}),
         kTgaBadData,
         {},
         {}},
        {"colour-mapped RLE",
         Cat({Header(mappedRle), ColorMap(), {0x82, 7, 0x00, 9}}),
         kTgaLoaded,
         {7, 7, 7, 9},
         ColorMapRgb()},
        {"colour-mapped RLE without a map",
         Cat({Header(With(mappedRle, [](SHeader& h) { h.colorMapType = 0; })), {0x83, 7}}),
         kTgaBadData,
         {},
         {}},
        {"colour-mapped RLE, map cut short", Cat({Header(mappedRle), shortMap}), kTgaBadData, {}, {}},
        {"true-colour RLE with a map",
         Cat({Header(With(mappedRle, [](SHeader& h) { h.imageType = 10; })), ColorMap(), {0x83, 7}}),
         kTgaBadData,
         {},
         {}},
        {"RLE header 0 copies one pixel, runs cross rows",
         Cat({Header(rle24), {0x00, 1, 2, 3, 0x81, 4, 5, 6, 0x00, 7, 8, 9}}),
         kTgaLoaded,
         {3, 2, 1, 6, 5, 4, 6, 5, 4, 9, 8, 7},
         {}},
        {"RLE 32-bit run", Cat({Header(rle32), {0x83, 1, 2, 3, 99}}), kTgaLoaded, Repeat({3, 2, 1, 99}, 4), {}},
        {"RLE header 255 writes 128 pixels",
         Cat({Header(wide128), {0xFF, 1, 2, 3}}),
         kTgaLoaded,
         Repeat({3, 2, 1}, 128),
         {}},
        {"RLE header 127 copies 128 pixels",
         Cat({Header(wide128), {0x7F}, Repeat({1, 2, 3}, 128)}),
         kTgaLoaded,
         Repeat({3, 2, 1}, 128),
         {}},
        {"RLE data ends early", Cat({Header(rle24), {0x82, 1, 2, 3}}), kTgaBadData, {}, {}},
        {"RLE run pixel cut short", Cat({Header(rle24), {0x83, 1, 2}}), kTgaBadData, {}, {}},
        {"RLE raw packet cut short", Cat({Header(rle24), {0x03, 1, 2, 3, 4, 5, 6}}), kTgaBadData, {}, {}},
        {"RLE last run overruns", Cat({Header(rle24), {0x82, 1, 2, 3, 0x81, 4, 5, 6}}), kTgaBadData, {}, {}},
        {"RLE last raw packet overruns", Cat({Header(rle24), {0x04}, Repeat({1, 2, 3}, 5)}), kTgaBadData, {}, {}},
        {"RLE image ID past the end",
         Cat({Header(With(rle24, [](SHeader& h) { h.idLength = 200; })), {0x83, 1, 2, 3}}),
         kTgaBadData,
         {},
         {}},
        {"RLE 32767 x 32767 from a few bytes", Cat({Header(huge), {0xFF, 1, 2, 3, 4}}), kTgaBadData, {}, {}},
        {"32767 x 32767 at 255 bits overflows 32 bits",
         Cat({Header(With(huge, [](SHeader& h) { h.bits = 255; })), {0xFF, 1, 2, 3}}),
         kTgaBadData,
         {},
         {}},
        {"raw 32767 x 32767 from a few bytes",
         Cat({Header(With(huge, [](SHeader& h) { h.imageType = 2; })), bgra2x2}),
         kTgaBadData,
         {},
         {}},
    };
}

TEST(TgaReader, CasesTable) {
    for (const SCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        CTempFile file(c.file);
        CTgaImage image;
        const int result = image.Load(file.Path());
        EXPECT_EQ(result, c.result);
        // A wrong result has already been reported above; after a failure on either side there is
        // no image to compare.
        if (result != kTgaLoaded || c.result != kTgaLoaded) continue;
        // Wanted for the depth 0 cases too: they load with an image size of 0, yet the pixel
        // pointer must not be null. ASSERT ends the whole test, so the cases after a null pointer
        // are not run.
        ASSERT_NE(image.GetPixels(), nullptr);
        EXPECT_EQ(image.GetImageSize(), c.pixels.size());
        EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + image.GetImageSize()), c.pixels);
        if (c.palette.empty()) {
            EXPECT_EQ(image.GetPalette(), nullptr);
        } else {
            ASSERT_NE(image.GetPalette(), nullptr);
            // 768 is 256 entries of three bytes. The palette has no size getter used here, so its
            // length is taken as fixed.
            EXPECT_EQ(Bytes(image.GetPalette(), image.GetPalette() + 768), c.palette);
        }
    }
}

TEST(TgaReader, MissingFileCannotBeOpened) {
    CTgaImage image;
    EXPECT_EQ(image.Load("/nonexistent/dir/floor.tga"), kTgaCannotOpen);
    // A folder is the odd case: on Linux fopen can open one for reading and only the read fails,
    // yet the result must be the same as for a missing file.
    EXPECT_EQ(image.Load("/tmp"), kTgaCannotOpen);
    EXPECT_EQ(image.GetPixels(), nullptr);
}

// Sizes that are not a multiple of the swap's eight- and two-pixel steps.
TEST(TgaReader, SwapsEveryPixelOfOddSizes) {
    for (int bits : {24, 32}) {
        for (bool rle : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (rle ? " RLE" : " raw"));
            // 13 x 7 is 91 pixels: eleven steps of eight leave three, which take one step of two
            // and a single last pixel. Both strides and the remainder are thus reached.
            const int width = 13, height = 7, pixelSize = bits / 8;
            SHeader   h;
            h.imageType = rle ? 10 : 2, h.width = width, h.height = height, h.bits = bits;
            h.descriptor = bits == 32 ? 8 : 0;
            Bytes stored, expected;
            for (int i = 0; i < width * height; ++i) {
                Bytes pixel;
                // The first and third byte of a pixel differ by 122 (modulo 256), so a pixel left
                // unswapped cannot pass. As 7 is odd, the first bytes of all 91 pixels differ as
                // well, which shows a pixel put in the wrong place.
                for (int k = 0; k < pixelSize; ++k) pixel.push_back(static_cast<unsigned char>(i * 7 + k * 61));
                // Header 0 is a raw packet of one pixel, so the run-length file holds the same
                // pixels as the raw one with a zero byte before each, and both must decode to the
                // same result.
                if (rle) stored.push_back(0);
                stored.insert(stored.end(), pixel.begin(), pixel.end());
                // Done after the stored bytes are appended, so only the expected copy is swapped.
                // The fourth byte of a 32-bit pixel stays where it is.
                std::swap(pixel[0], pixel[2]);
                expected.insert(expected.end(), pixel.begin(), pixel.end());
            }
            CTempFile file(Cat({Header(h), stored}));
            CTgaImage image;
            ASSERT_EQ(image.Load(file.Path()), kTgaLoaded);
            EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + image.GetImageSize()), expected);
        }
    }
}

// A long run-length stream of every kind of packet (runs and raw packets of
// 1 to 128 pixels, the short ones most often, as in real pictures), several
// times longer than the reader reads at once, so packets cross its reads,
// and far longer than the longest packet, so the fast loops run: decoded
// like a plain reference decoder, for every pixel size with and without the
// red/blue swap (type 9 keeps pixels as read whatever their size). Cut short
// anywhere, it fails; bytes after the pixel data are ignored.
TEST(TgaReader, LongRunLengthStreamsDecodeAsPacketsSay) {
    struct SKind {
        int bits, imageType;
    };
    for (const SKind kind :
         {SKind{8, 9}, SKind{16, 10}, SKind{24, 10}, SKind{24, 9}, SKind{32, 10}, SKind{32, 9}, SKind{40, 10}}) {
        SCOPED_TRACE(std::to_string(kind.bits) + " bits, type " + std::to_string(kind.imageType));
        const size_t pixelSize = static_cast<size_t>(kind.bits / 8);
        // The rule the reference decoder follows: true colour of three bytes or more has its bytes
        // 0 and 2 exchanged, also at 40 bits, where the other three bytes stay. 16-bit pixels and
        // type 9 come out as read.
        const bool   swap      = kind.imageType == 10 && pixelSize >= 3;
        SHeader      h;
        h.imageType = kind.imageType, h.bits = kind.bits, h.width = 512;
        // For 8 bits this gives 512 x 2800 = 1,433,600 bytes, for 24 bits 512 x 933 x 3 =
        // 1,433,088.
        h.height       = static_cast<int>(2800 / pixelSize);  // about as many bytes at every size
        h.colorMapType = kind.imageType == 9 ? 1 : 0;
        // Type 9 is refused without a colour map, so these kinds declare one of 256 entries of 24
        // bits; the prefix below must then contain its 768 bytes.
        if (kind.imageType == 9) h.mapLength = 256, h.mapEntryBits = 24;
        h.descriptor        = kind.bits == 32 ? 8 : 0;
        const size_t pixels = size_t(h.width) * size_t(h.height);

        // The seed depends only on the kind, so each kind has its own stream and a failure repeats
        // on the next run. The raw generator output is used with %, since the standard fixes
        // mt19937's numbers but not those of its distributions.
        std::mt19937 random(kind.bits * 31 + kind.imageType);
        const int    lengths[] = {1, 2, 3, 4, 5, 6, 12, 16, 17, 100, 127, 128};
        Bytes        stream, expected;
        for (size_t done = 0; done < pixels;) {
            // The 12 must match the number of entries in lengths.
            size_t count = size_t(lengths[random() % 12]);
            // Trims the last packet to end exactly on the last pixel, as a packet running past the
            // image would make the load fail.
            if (count > pixels - done) count = pixels - done;
            const bool run = random() % 3 != 0;
            // count is 1 to 128, so count - 1 fits in seven bits and leaves the run bit alone: 128
            // pixels give 0xFF as a run and 0x7F as a raw packet.
            stream.push_back(static_cast<unsigned char>((run ? 0x80 : 0) | (count - 1)));
            // A run stores one pixel and expects it count times; a raw packet stores count pixels
            // and expects each once. For count 5 that is one stored pixel against five, and both
            // add five pixels to expected.
            for (size_t i = 0; i < (run ? 1 : count); ++i) {
                Bytes pixel(pixelSize);
                for (unsigned char& b : pixel) b = static_cast<unsigned char>(random());
                stream.insert(stream.end(), pixel.begin(), pixel.end());
                if (swap) std::swap(pixel[0], pixel[2]);
                for (size_t k = 0; k < (run ? count : 1); ++k)
                    expected.insert(expected.end(), pixel.begin(), pixel.end());
            }
            done += count;
        }
        // Runs shrink the stream well below the decoded size, so this checks that enough file data
        // is left for packets to cross the reader's reads. Changing the lengths or the share of
        // runs can break it.
        ASSERT_GT(stream.size(), 300000u);
        const Bytes prefix = Cat({Header(h), kind.imageType == 9 ? ColorMap() : Bytes()});
        const Bytes whole  = Cat({prefix, stream});

        {
            CTempFile file(Cat({whole, Bytes(26, 0x5A)}));  // a footer
            CTgaImage image;
            ASSERT_EQ(image.Load(file.Path()), kTgaLoaded);
            ASSERT_EQ(image.GetImageSize(), expected.size());
            EXPECT_TRUE(Bytes(image.GetPixels(), image.GetPixels() + image.GetImageSize()) == expected);
        }
        // The cuts fall one byte short, one whole pixel short, somewhere in the middle, and right
        // after the first packet header. All lie behind the prefix, so the header and colour map
        // are complete and it is the packet decoding that must notice the end.
        for (size_t cut : {whole.size() - 1, whole.size() - pixelSize, whole.size() / 2 + 1, prefix.size() + 1}) {
            CTempFile file(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
            CTgaImage image;
            EXPECT_EQ(image.Load(file.Path()), kTgaBadData) << "cut at " << cut;
        }
    }
}

// A failed load keeps what the header already set; a second load replaces
// the first image and drops a palette it no longer has.
TEST(TgaReader, ReloadAndFailureState) {
    CTempFile mapped(Cat({Header(kMapped), ColorMap(), {1, 2, 3, 4}}));
    SHeader   zeroWidth;
    // The two sizes differ from those of the mapped image, so the checks below can tell that the
    // failed load stored both before it refused the width of 0.
    zeroWidth.width = 0, zeroWidth.height = 5;
    CTempFile bad(Cat({Header(zeroWidth), Bytes(12, 0)}));
    CTempFile rgb(Cat({Header(SHeader()), Bytes(12, 9)}));

    CTgaImage image;
    ASSERT_EQ(image.Load(mapped.Path()), kTgaLoaded);
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(image.Load(bad.Path()), kTgaBadData);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 5);
    EXPECT_EQ(image.GetBitsPerPixel(), 8);  // not reached: the earlier value stays
    // The failed load must not leave the earlier image behind: its pixels and palette are gone
    // although the new file brought none.
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetPalette(), nullptr);
    // The same object must load again after a failure, without a Release() in between.
    ASSERT_EQ(image.Load(rgb.Path()), kTgaLoaded);
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_EQ(image.GetPalette(), nullptr);
    image.Release();
    EXPECT_EQ(image.GetPixels(), nullptr);
}

}  // namespace
