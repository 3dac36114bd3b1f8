// Pixel work of the TGA reader: copies that may swap the first and third
// byte of every pixel (blue, green, red to red, green, blue), runs of one
// pixel, and the run-length packet loop. Included by TgaImage.cpp only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
#include <tmmintrin.h>
#define TGA_PIXELS_SSSE3 1  // byte shuffles, chosen at run time
#endif

namespace tga_pixels {

// Generic pixel of any size; dst may equal src.
inline void SwapPixel(unsigned char* dst, const unsigned char* src, size_t pixelSize) {
    const unsigned char first = src[0], third = src[2];
    if (dst != src) std::memcpy(dst, src, pixelSize);
    dst[0] = third;
    dst[2] = first;
}

#if defined(__SSE2__)
// Bytes of a 16-byte lane at `offset` in a run of 3-byte pixels that hold
// byte `channel` of their pixel. Constant arguments fold to a constant.
inline __m128i ChannelMask(int offset, int channel) {
    auto m = [&](int j) { return static_cast<char>((offset + j) % 3 == channel ? -1 : 0); };
    return _mm_setr_epi8(m(0), m(1), m(2), m(3), m(4), m(5), m(6), m(7), m(8), m(9), m(10), m(11), m(12), m(13), m(14),
                         m(15));
}

// One lane of 3-byte pixels: byte j takes byte j + 2 where it is the first
// of its pixel, keeps itself where it is the second, takes byte j - 2 where
// it is the third. `prev` and `next` are the neighbouring lanes.
inline __m128i SwapLane24(__m128i prev, __m128i lane, __m128i next, __m128i first, __m128i second, __m128i third) {
    const __m128i up   = _mm_or_si128(_mm_srli_si128(lane, 2), _mm_slli_si128(next, 14));
    const __m128i down = _mm_or_si128(_mm_slli_si128(lane, 2), _mm_srli_si128(prev, 14));
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(up, first), _mm_and_si128(lane, second)),
                        _mm_and_si128(down, third));
}
#endif

#if defined(TGA_PIXELS_SSSE3)
inline bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

struct SShuffle {
    alignas(16) unsigned char bytes[16];
};

// Shuffle control that moves into output lane `out` the bytes it needs from
// input lane `in` of a 48-byte group of 3-byte pixels; 0x80 clears a byte.
constexpr SShuffle SwapShuffle24(int out, int in) {
    SShuffle shuffle{};
    for (int j = 0; j < 16; ++j) {
        const int k = 16 * out + j, source = k % 3 == 0 ? k + 2 : (k % 3 == 1 ? k : k - 2);
        const int local  = source - 16 * in;
        shuffle.bytes[j] = static_cast<unsigned char>(local >= 0 && local < 16 ? local : 0x80);
    }
    return shuffle;
}

inline constexpr SShuffle kSwapShuffle24[3][3] = {{SwapShuffle24(0, 0), SwapShuffle24(0, 1), SwapShuffle24(0, 2)},
                                                  {SwapShuffle24(1, 0), SwapShuffle24(1, 1), SwapShuffle24(1, 2)},
                                                  {SwapShuffle24(2, 0), SwapShuffle24(2, 1), SwapShuffle24(2, 2)}};

__attribute__((target("ssse3"))) inline __m128i Shuffle24(__m128i lane, int out, int in) {
    return _mm_shuffle_epi8(lane, _mm_load_si128(reinterpret_cast<const __m128i*>(kSwapShuffle24[out][in].bytes)));
}

__attribute__((target("ssse3"))) inline size_t CopySwapped24Ssse3(unsigned char* dst, const unsigned char* src,
                                                                  size_t count) {
    size_t i = 0;
    for (; i + 16 <= count; i += 16, src += 48, dst += 48) {
        const __m128i* in  = reinterpret_cast<const __m128i*>(src);
        __m128i*       out = reinterpret_cast<__m128i*>(dst);
        const __m128i  a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1), c = _mm_loadu_si128(in + 2);
        _mm_storeu_si128(out, _mm_or_si128(Shuffle24(a, 0, 0), Shuffle24(b, 0, 1)));
        _mm_storeu_si128(out + 1,
                         _mm_or_si128(_mm_or_si128(Shuffle24(a, 1, 0), Shuffle24(b, 1, 1)), Shuffle24(c, 1, 2)));
        _mm_storeu_si128(out + 2, _mm_or_si128(Shuffle24(b, 2, 1), Shuffle24(c, 2, 2)));
    }
    return i;
}

__attribute__((target("ssse3"))) inline size_t CopySwapped32Ssse3(unsigned char* dst, const unsigned char* src,
                                                                  size_t count) {
    const __m128i control = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    size_t        i       = 0;
    for (; i + 4 <= count; i += 4, src += 16, dst += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), control));
    return i;
}
#endif

// 16 pixels (48 bytes, three lanes) per step. Every byte comes from its own
// pixel, so a step reads nothing outside its 48 bytes and dst may equal src.
inline void CopySwapped24(unsigned char* dst, const unsigned char* src, size_t count) {
    size_t i = 0;
#if defined(TGA_PIXELS_SSSE3)
    if (count >= 16 && HasSsse3()) {
        i = CopySwapped24Ssse3(dst, src, count);
        src += 3 * i;
        dst += 3 * i;
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16, src += 48, dst += 48) {
        const __m128i* in  = reinterpret_cast<const __m128i*>(src);
        __m128i*       out = reinterpret_cast<__m128i*>(dst);
        const __m128i  a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1), c = _mm_loadu_si128(in + 2);
        _mm_storeu_si128(out, SwapLane24(zero, a, b, ChannelMask(0, 0), ChannelMask(0, 1), ChannelMask(0, 2)));
        _mm_storeu_si128(out + 1, SwapLane24(a, b, c, ChannelMask(16, 0), ChannelMask(16, 1), ChannelMask(16, 2)));
        _mm_storeu_si128(out + 2, SwapLane24(b, c, zero, ChannelMask(32, 0), ChannelMask(32, 1), ChannelMask(32, 2)));
    }
#endif
    for (; i < count; ++i, src += 3, dst += 3) {
        const unsigned char blue = src[0], green = src[1], red = src[2];
        dst[0] = red;
        dst[1] = green;
        dst[2] = blue;
    }
}

inline uint32_t Swap32(uint32_t x) { return (x & 0xFF00FF00u) | ((x >> 16) & 0xFFu) | ((x & 0xFFu) << 16); }

inline void CopySwapped32(unsigned char* dst, const unsigned char* src, size_t count) {
    size_t i = 0;
#if defined(TGA_PIXELS_SSSE3)
    if (count >= 4 && HasSsse3()) {
        i = CopySwapped32Ssse3(dst, src, count);
        src += 4 * i;
        dst += 4 * i;
    }
#endif
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0x000000FF), high = _mm_set1_epi32(0x00FF0000);
    for (; i + 4 <= count; i += 4, src += 16, dst += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i y = _mm_or_si128(
            _mm_and_si128(x, keep),
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(x, 16), low), _mm_and_si128(_mm_slli_epi32(x, 16), high)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), y);
    }
#endif
    for (; i < count; ++i, src += 4, dst += 4) {
        const unsigned char blue = src[0], red = src[2];
        dst[0] = red;
        dst[1] = src[1];
        dst[2] = blue;
        dst[3] = src[3];
    }
}

// Copies `count` pixels; with `swap`, pixels of three bytes or more get their
// first and third byte exchanged (smaller pixels have no red and blue bytes
// to exchange and are copied as they are). dst may equal src.
inline void CopyPixels(unsigned char* dst, const unsigned char* src, size_t count, size_t pixelSize, bool swap) {
    if (!swap || pixelSize < 3) {
        if (dst != src) std::memcpy(dst, src, count * pixelSize);
    } else if (pixelSize == 3) {
        CopySwapped24(dst, src, count);
    } else if (pixelSize == 4) {
        CopySwapped32(dst, src, count);
    } else {
        for (size_t i = 0; i < count; ++i) SwapPixel(dst + i * pixelSize, src + i * pixelSize, pixelSize);
    }
}

// Writes `count` copies of the pixel at src (swapped as CopyPixels does) to
// dst. The 4-byte value is built in a register and stored in words.
inline void FillRun(unsigned char* dst, const unsigned char* src, size_t count, size_t pixelSize, bool swap) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (pixelSize == 4) {
        uint32_t v;
        std::memcpy(&v, src, 4);
        if (swap) v = Swap32(v);
        const uint64_t two = v | (uint64_t(v) << 32);
        for (; count >= 2; count -= 2, dst += 8) std::memcpy(dst, &two, 8);
        if (count) std::memcpy(dst, &v, 4);
        return;
    }
#endif
    if (pixelSize == 1) {
        std::memset(dst, src[0], count);
        return;
    }
    unsigned char pixel[32];  // 255 bits at most
    std::memcpy(pixel, src, pixelSize);
    if (swap && pixelSize >= 3) SwapPixel(pixel, pixel, pixelSize);
    for (size_t i = 0; i < count; ++i, dst += pixelSize) std::memcpy(dst, pixel, pixelSize);
}

#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Short packets of 4-byte pixels as single 16-byte loads and stores,
// when both buffers have 16 bytes left: the bytes stored past the packet are
// overwritten by the packets that follow. False when not taken.
template <size_t kPixelSize>
inline bool ShortPacket(unsigned char* out, size_t room, const unsigned char* in, size_t left, size_t count, bool run,
                        bool swap) {
    if (kPixelSize != 4) return false;
    if (count * kPixelSize > 15 || room < 16) return false;
    __m128i lane;
    if (run) {
        uint32_t v;
        std::memcpy(&v, in, 4);
        lane = _mm_set1_epi32(static_cast<int>(swap ? Swap32(v) : v));
    } else {
        if (left < 16) return false;
        lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (swap)
            lane = _mm_or_si128(_mm_and_si128(lane, _mm_set1_epi32(static_cast<int>(0xFF00FF00u))),
                                _mm_or_si128(_mm_and_si128(_mm_srli_epi32(lane, 16), _mm_set1_epi32(0xFF)),
                                             _mm_and_si128(_mm_slli_epi32(lane, 16), _mm_set1_epi32(0xFF0000))));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lane);
    return true;
}
#else
template <size_t kPixelSize>
inline bool ShortPacket(unsigned char*, size_t, const unsigned char*, size_t, size_t, bool, bool) {
    return false;
}
#endif

#if defined(TGA_PIXELS_SSSE3)
// Shuffle control for lane `lane` of a 48-byte run of one 3-byte pixel held
// in the low bytes of a register: byte k takes pixel byte k % 3 (swapped:
// 2 - k % 3).
constexpr SShuffle RunShuffle24(int lane, bool swap) {
    SShuffle shuffle{};
    for (int j = 0; j < 16; ++j) {
        const int channel = (16 * lane + j) % 3;
        shuffle.bytes[j]  = static_cast<unsigned char>(swap ? 2 - channel : channel);
    }
    return shuffle;
}

inline constexpr SShuffle kRunShuffle24[2][3] = {
    {RunShuffle24(0, false), RunShuffle24(1, false), RunShuffle24(2, false)},
    {RunShuffle24(0, true), RunShuffle24(1, true), RunShuffle24(2, true)}};

// Packets of 3-byte pixels in 48-byte steps: a run's three lanes come from
// one 4-byte load and a shuffle each, and every packet is stored whole in
// 48-byte steps, the bytes past its end overwritten by the packets after
// it. Runs while both buffers have room for the longest packet's steps, so
// no packet needs a check of its own; then leaves `in`, `out` and `size`
// at the next packet for the general loop, which checks every packet.
__attribute__((target("ssse3"))) inline void DecodePackets24Ssse3(const unsigned char*& inOut, const unsigned char* end,
                                                                  unsigned char*& outOut, size_t& sizeOut, bool swap) {
    // Local copies: a store through `out` could otherwise alias the caller's
    // variables, and they would be reloaded and written back every packet.
    const unsigned char* in         = inOut;
    unsigned char*       out        = outOut;
    const size_t         size       = sizeOut;
    const SShuffle*      runShuffle = kRunShuffle24[swap ? 1 : 0];
    const __m128i        run0       = _mm_load_si128(reinterpret_cast<const __m128i*>(runShuffle[0].bytes));
    const __m128i        run1       = _mm_load_si128(reinterpret_cast<const __m128i*>(runShuffle[1].bytes));
    const __m128i        run2       = _mm_load_si128(reinterpret_cast<const __m128i*>(runShuffle[2].bytes));
    const size_t         kLongest   = 128 * 3 / 48 * 48;
    if (size < kLongest || static_cast<size_t>(end - in) < 1 + kLongest) return;
    // The last places a longest packet fits: two compares a packet.
    const unsigned char* inLast  = end - (1 + kLongest);
    unsigned char* const outLast = out + (size - kLongest);
    while (in <= inLast && out <= outLast) {
        const unsigned header = in[0];
        const size_t   bytes  = ((header & 0x7F) + 1) * 3;
        if (header & 0x80) {
            uint32_t v;
            std::memcpy(&v, in + 1, 4);
            const __m128i pixel = _mm_cvtsi32_si128(static_cast<int>(v));
            const __m128i a     = _mm_shuffle_epi8(pixel, run0);
            // Runs of up to five pixels, most runs of real pictures: one store.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), a);
            if (bytes > 16) {
                const __m128i b = _mm_shuffle_epi8(pixel, run1), c = _mm_shuffle_epi8(pixel, run2);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + 1, b);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + 2, c);
                for (size_t o = 48; o < bytes; o += 48) {
                    __m128i* at = reinterpret_cast<__m128i*>(out + o);
                    _mm_storeu_si128(at, a);
                    _mm_storeu_si128(at + 1, b);
                    _mm_storeu_si128(at + 2, c);
                }
            }
            in += 4;
        } else {
            const unsigned char* src = in + 1;
            for (size_t o = 0; o < bytes; o += 48) {
                const __m128i* from = reinterpret_cast<const __m128i*>(src + o);
                __m128i*       to   = reinterpret_cast<__m128i*>(out + o);
                const __m128i  a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1), c = _mm_loadu_si128(from + 2);
                if (swap) {
                    _mm_storeu_si128(to, _mm_or_si128(Shuffle24(a, 0, 0), Shuffle24(b, 0, 1)));
                    _mm_storeu_si128(
                        to + 1, _mm_or_si128(_mm_or_si128(Shuffle24(a, 1, 0), Shuffle24(b, 1, 1)), Shuffle24(c, 1, 2)));
                    _mm_storeu_si128(to + 2, _mm_or_si128(Shuffle24(b, 2, 1), Shuffle24(c, 2, 2)));
                } else {
                    _mm_storeu_si128(to, a);
                    _mm_storeu_si128(to + 1, b);
                    _mm_storeu_si128(to + 2, c);
                }
            }
            in += 1 + bytes;
        }
        out += bytes;
    }
    inOut = in;
    sizeOut -= static_cast<size_t>(out - outOut);
    outOut = out;
}

// Packets of 4-byte pixels in 16-byte steps, as DecodePackets24Ssse3 does
// for 3-byte ones: a run is one register stored as often as it needs, a raw
// packet is copied and swapped lane by lane, and the bytes stored past a
// packet's end are overwritten by the packets after it.
__attribute__((target("ssse3"))) inline void DecodePackets32Ssse3(const unsigned char*& inOut, const unsigned char* end,
                                                                  unsigned char*& outOut, size_t& sizeOut, bool swap) {
    const unsigned char* in       = inOut;
    unsigned char*       out      = outOut;
    const size_t         size     = sizeOut;
    const __m128i        control  = swap ? _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15)
                                         : _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const size_t         kLongest = 128 * 4;
    if (size < kLongest || static_cast<size_t>(end - in) < 1 + kLongest) return;
    const unsigned char* inLast  = end - (1 + kLongest);
    unsigned char* const outLast = out + (size - kLongest);
    while (in <= inLast && out <= outLast) {
        const unsigned header = in[0];
        const size_t   bytes  = ((header & 0x7F) + 1) * 4;
        if (header & 0x80) {
            uint32_t v;
            std::memcpy(&v, in + 1, 4);
            const __m128i lane = _mm_shuffle_epi8(_mm_set1_epi32(static_cast<int>(v)), control);
            for (size_t o = 0; o < bytes; o += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), lane);
            in += 5;
        } else {
            for (size_t o = 0; o < bytes; o += 16)
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(out + o),
                    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1 + o)), control));
            in += 1 + bytes;
        }
        out += bytes;
    }
    inOut = in;
    sizeOut -= static_cast<size_t>(out - outOut);
    outOut = out;
}
#endif

// Decodes the run-length packets that [in, end) holds whole into out while
// `size` bytes are left to write, and leaves `in`, `out` and `size` at the
// first packet it did not decode: the one the data ends in (the caller reads
// more, or the file is cut short), or none when `size` is 0. False when a
// packet would write past `size`. kPixelSize fixes the pixel size at compile
// time (0: pixelSize).
template <size_t kPixelSize>
bool DecodePackets(const unsigned char*& inOut, const unsigned char* end, unsigned char*& outOut, size_t& sizeOut,
                   size_t pixelSize, bool swap) {
    const size_t ps = kPixelSize ? kPixelSize : pixelSize;
#if defined(TGA_PIXELS_SSSE3)
    if (kPixelSize == 3 && HasSsse3()) DecodePackets24Ssse3(inOut, end, outOut, sizeOut, swap);
    if (kPixelSize == 4 && HasSsse3()) DecodePackets32Ssse3(inOut, end, outOut, sizeOut, swap);
#endif
    // Local copies, as in the fast loop: stores through `out` could alias them.
    const unsigned char* in   = inOut;
    unsigned char*       out  = outOut;
    size_t               size = sizeOut;
    bool                 fits = true;
    while (size > 0 && in != end) {
        const unsigned header = *in;
        const size_t   count  = (header & 0x7F) + 1;
        const size_t   bytes  = count * ps;
        const bool     run    = (header & 0x80) != 0;
        const size_t   left   = static_cast<size_t>(end - in) - 1;
        if (bytes > size) {
            fits = false;
            break;
        }
        if (left < (run ? ps : bytes)) break;
        ++in;
        if (!ShortPacket<kPixelSize>(out, size, in, left, count, run, swap)) {
            if (run)
                FillRun(out, in, count, ps, swap);
            else
                CopyPixels(out, in, count, ps, swap);
        }
        in += run ? ps : bytes;
        out += bytes;
        size -= bytes;
    }
    inOut   = in;
    outOut  = out;
    sizeOut = size;
    return fits;
}

}  // namespace tga_pixels
