// libFuzzer target: the DDS reader on arbitrary bytes. Every subresource it
// reports is touched, so an offset or pitch past its bytes shows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3dx10/image/DdsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDdsImage   image;
    std::string reason;
    if (!ReadDdsImage(data, size, &image, &reason)) {
        if (reason.empty()) std::abort();
        return 0;
    }
    if (image.m_Subresources.size() != size_t(image.m_MipLevels) * image.m_ArraySize) std::abort();
    volatile unsigned sum = 0;
    for (size_t i = 0; i < image.m_Subresources.size(); ++i) {
        const SDdsSubresource& s     = image.m_Subresources[i];
        const uint32_t         level = static_cast<uint32_t>(i % image.m_MipLevels);
        const uint32_t         depth = image.m_Depth >> level ? image.m_Depth >> level : 1;
        const size_t           bytes = size_t(s.slicePitch) * depth;
        if (s.offset > image.m_Bytes.size() || image.m_Bytes.size() - s.offset < bytes) std::abort();
        for (size_t b = 0; b < bytes; ++b) sum = sum + image.m_Bytes[s.offset + b];
    }
    return 0;
}
