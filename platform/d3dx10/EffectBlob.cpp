#include "platform/d3dx10/EffectBlob.h"

namespace {

class CEffectBlob final : public ID3D10Blob {
public:
    explicit CEffectBlob(const std::string& bytes) : m_Bytes(bytes) {}
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override {
        ULONG left = --m_References;
        if (left == 0) delete this;
        return left;
    }
    LPVOID GetBufferPointer() override { return &m_Bytes[0]; }
    SIZE_T GetBufferSize() override { return m_Bytes.size(); }

private:
    ULONG m_References = 1;
    std::string m_Bytes;
};

}  // namespace

ID3D10Blob* CreateEffectBlob(const std::string& bytes) { return new CEffectBlob(bytes); }
