/*
 * Copies a byte string into a reference-counted blob behind the ID3D10Blob interface, so the bytes
 * no longer depend on the string they came from.
 */
#include "platform/d3dx10/EffectBlob.h"

#include "platform/d3d10/RefCounted.h"

namespace {

class CEffectBlob final : public CRefCounted<ID3D10Blob> {
public:
    explicit CEffectBlob(const std::string& bytes) : m_Bytes(bytes) {}
    LPVOID GetBufferPointer() override { return &m_Bytes[0]; }
    SIZE_T GetBufferSize() override { return m_Bytes.size(); }

private:
    std::string m_Bytes;
};

}  // namespace

ID3D10Blob* CreateEffectBlob(const std::string& bytes) { return new CEffectBlob(bytes); }
