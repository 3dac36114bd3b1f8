// The compiled-shader container: little-endian 32-bit words and
// length-prefixed strings, read with every length checked against what is
// left, so a damaged blob is refused and never read past its end.
#include "platform/d3d10/ShaderBlob.h"

#include <cstring>

#include "platform/d3d10/RefCounted.h"

namespace {

// No stage comes near these; a blob past them is taken as damaged.
const uint32_t kMaxCount = 1u << 16;

// Appends to one growing byte array. CReader takes the same fields in the same order, so a change
// to one method here needs the same change in its counterpart there.
class CWriter {
public:
    void Word(uint32_t v) {
        // The lowest byte goes first whatever the machine's own order: 0x01020304 is stored as 04
        // 03 02 01.
        for (int i = 0; i < 4; ++i) m_Out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Text(const std::string& s) {
        // The length is in bytes, with no terminator or padding after the text, so words that
        // follow may sit at any offset. That is why the reader puts words together byte by byte.
        Word(static_cast<uint32_t>(s.size()));
        m_Out.insert(m_Out.end(), s.begin(), s.end());
    }
    void Type(const SShaderType& t) {
        for (uint32_t v : {t.m_Class, t.m_Type, t.m_Rows, t.m_Columns, t.m_Elements, t.m_Offset}) Word(v);
        Word(static_cast<uint32_t>(t.m_Members.size()));
        // Members follow as pairs of name and type, each type written by the same method. The
        // names are indexed by the member count, so both lists must be equally long.
        for (size_t i = 0; i < t.m_Members.size(); ++i) {
            Text(t.m_MemberNames[i]);
            Type(t.m_Members[i]);
        }
    }
    void Parameters(const std::vector<SShaderParameter>& list) {
        Word(static_cast<uint32_t>(list.size()));
        for (const SShaderParameter& p : list) {
            Text(p.m_SemanticName);
            for (uint32_t v : {p.m_SemanticIndex, p.m_Register, p.m_SystemValue, p.m_ComponentType, p.m_Mask}) Word(v);
        }
    }
    std::vector<uint8_t> m_Out;
};

// The position never passes the size, so the bytes left can be found by subtraction without
// wrapping. The first failure moves the position to the end, which makes each later read of a word
// fail too.
class CReader {
public:
    CReader(const uint8_t* p, size_t size) : m_P(p), m_Size(size) {}
    bool Word(uint32_t* v) {
        if (m_Size - m_At < 4) return Fail();
        *v = 0;
        for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(m_P[m_At + i]) << (8 * i);
        m_At += 4;
        return true;
    }
    // Every item takes a word at least, so a count past the words left is damage.
    bool Count(uint32_t* n) { return Word(n) && ((*n <= kMaxCount && *n <= (m_Size - m_At) / 4) || Fail()); }
    bool Text(std::string* s) {
        uint32_t n = 0;
        // The length is compared with the bytes left after its own word, before anything is
        // copied; adding it to the position instead could overflow.
        if (!Word(&n) || m_Size - m_At < n) return Fail();
        s->assign(reinterpret_cast<const char*>(m_P + m_At), n);
        m_At += n;
        return true;
    }
    bool Type(SShaderType* t, uint32_t depth) {
        uint32_t n = 0;
        // A damaged blob could nest types without end, so the depth is limited to bound the
        // recursion. Outermost types start at 0 and each level of members adds 1.
        if (depth > kShaderTypeMaxDepth) return Fail();
        for (uint32_t* v : {&t->m_Class, &t->m_Type, &t->m_Rows, &t->m_Columns, &t->m_Elements, &t->m_Offset})
            if (!Word(v)) return false;
        if (!Count(&n)) return false;
        // Count has already limited n to the words left, so a false count cannot force a huge
        // allocation: with 40 bytes left, at most 10 members are accepted.
        t->m_MemberNames.resize(n);
        t->m_Members.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            if (!Text(&t->m_MemberNames[i]) || !Type(&t->m_Members[i], depth + 1)) return false;
        return true;
    }
    bool Parameters(std::vector<SShaderParameter>* list) {
        uint32_t n = 0;
        if (!Count(&n)) return false;
        list->resize(n);
        for (SShaderParameter& p : *list) {
            if (!Text(&p.m_SemanticName)) return false;
            for (uint32_t* v : {&p.m_SemanticIndex, &p.m_Register, &p.m_SystemValue, &p.m_ComponentType, &p.m_Mask})
                if (!Word(v)) return false;
        }
        return true;
    }
    // This is also true after a failure, because Fail moves to the end. It proves a complete read
    // only if the reads before it succeeded.
    bool AtEnd() const { return m_At == m_Size; }

private:
    bool Fail() {
        m_At = m_Size;
        return false;
    }
    const uint8_t* m_P;
    size_t         m_Size;
    size_t         m_At = 0;
};

class CBlob final : public CRefCounted<ID3D10Blob> {
public:
    // The bytes are copied, so the caller's memory may go as soon as the blob is made.
    CBlob(const void* bytes, size_t size)
        : m_Bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size) {}
    LPVOID GetBufferPointer() override { return m_Bytes.empty() ? nullptr : m_Bytes.data(); }
    SIZE_T GetBufferSize() override { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
};

}  // namespace

// Lists are written as a count followed by their items, and nothing marks the fields, so their
// order is the format. DecodeShaderBlob must follow it step by step, and it accepts only the
// version in kShaderBlobVersion.
std::vector<uint8_t> EncodeShaderBlob(const SShaderBlob& blob) {
    CWriter w;
    w.Word(kShaderBlobMagic);
    w.Word(kShaderBlobVersion);
    w.Word(static_cast<uint32_t>(blob.m_Stage));
    w.Text(blob.m_Profile);
    w.Text(blob.m_Entry);
    w.Word(blob.m_Flags);
    w.Word(static_cast<uint32_t>(blob.m_Spirv.size()));
    for (uint32_t word : blob.m_Spirv) w.Word(word);
    w.Word(static_cast<uint32_t>(blob.m_Decorations.size()));
    for (const SShaderDecoration& d : blob.m_Decorations)
        for (uint32_t v : {d.m_Id, d.m_Member, d.m_Decoration, d.m_Value}) w.Word(v);
    w.Word(static_cast<uint32_t>(blob.m_ConstantBuffers.size()));
    for (const SShaderConstantBuffer& b : blob.m_ConstantBuffers) {
        w.Text(b.m_Name);
        for (uint32_t v : {b.m_Slot, b.m_Size, b.m_GlSize, b.m_SpirvId}) w.Word(v);
        w.Word(static_cast<uint32_t>(b.m_Variables.size()));
        for (const SShaderVariable& v : b.m_Variables) {
            w.Text(v.m_Name);
            w.Word(v.m_StartOffset);
            w.Word(v.m_Size);
            w.Type(v.m_Type);
        }
        w.Word(static_cast<uint32_t>(b.m_Runs.size()));
        for (const SShaderCopyRun& r : b.m_Runs)
            for (uint32_t v : {r.m_From, r.m_To, r.m_Size}) w.Word(v);
    }
    w.Word(static_cast<uint32_t>(blob.m_Resources.size()));
    for (const SShaderResource& r : blob.m_Resources) {
        w.Text(r.m_Name);
        for (uint32_t v : {r.m_Type, r.m_Slot, r.m_ReturnType, r.m_Dimension, r.m_SpirvId}) w.Word(v);
    }
    w.Parameters(blob.m_Inputs);
    w.Parameters(blob.m_Outputs);
    w.Word(blob.m_GsOutputTopology);
    w.Word(blob.m_GsMaxVertices);
    // A member of a local object is not moved by a plain return, so the move is spelled out to
    // avoid copying the whole container.
    return std::move(w.m_Out);
}

bool DecodeShaderBlob(const void* data, size_t size, SShaderBlob* blob, std::string* error) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // DXBC is recognised before the magic word is checked, so the caller gets a message that tells
    // what to do instead of the general one below.
    if (p && size >= 4 && std::memcmp(p, "DXBC", 4) == 0) {
        *error =
            "the bytecode is the platform's own compiled shader (DXBC); only HLSL source is accepted, "
            "compiled here with D3D10CompileShader or D3DX10CompileFromFile";
        return false;
    }
    // A null pointer is read as an empty blob whatever size says, so it fails at the magic word.
    CReader  r(p, p ? size : 0);
    uint32_t magic = 0, version = 0, stage = 0, n = 0;
    if (!r.Word(&magic) || magic != kShaderBlobMagic) {
        *error = "the bytecode is not a compiled shader of this platform";
        return false;
    }
    if (!r.Word(&version) || version != kShaderBlobVersion) {
        *error = "the compiled shader is of container version " + std::to_string(version) + ", this platform reads " +
                 std::to_string(kShaderBlobVersion);
        return false;
    }
    *blob   = SShaderBlob();
    // The SPIR-V count is checked against the whole size in words and not with Count, whose limit
    // of 65536 would also apply to code. It may still exceed what is left; the word loop below
    // then fails at the end of the data.
    bool ok = r.Word(&stage) && stage <= 2 && r.Text(&blob->m_Profile) && r.Text(&blob->m_Entry) &&
              r.Word(&blob->m_Flags) && r.Word(&n) && n <= size / 4;
    blob->m_Stage = static_cast<EShaderStage>(stage);
    if (ok) blob->m_Spirv.resize(n);
    for (uint32_t i = 0; ok && i < n; ++i) ok = r.Word(&blob->m_Spirv[i]);
    ok = ok && r.Count(&n);
    if (ok) blob->m_Decorations.resize(n);
    // Once ok is false the remaining reads are skipped, and lists not yet resized stay empty, so
    // the later loops have nothing to do. The blob may then be partly filled, so callers must go
    // by the return value.
    for (SShaderDecoration& d : blob->m_Decorations)
        ok = ok && r.Word(&d.m_Id) && r.Word(&d.m_Member) && r.Word(&d.m_Decoration) && r.Word(&d.m_Value);
    ok = ok && r.Count(&n);
    if (ok) blob->m_ConstantBuffers.resize(n);
    for (SShaderConstantBuffer& b : blob->m_ConstantBuffers) {
        uint32_t count = 0;
        ok             = ok && r.Text(&b.m_Name) && r.Word(&b.m_Slot) && r.Word(&b.m_Size) && r.Word(&b.m_GlSize) &&
             r.Word(&b.m_SpirvId) && r.Count(&count);
        if (ok) b.m_Variables.resize(count);
        for (SShaderVariable& v : b.m_Variables)
            ok = ok && r.Text(&v.m_Name) && r.Word(&v.m_StartOffset) && r.Word(&v.m_Size) && r.Type(&v.m_Type, 0);
        // The copy runs follow the variables of the same buffer, so their count can be read only
        // after all the variables have been.
        ok = ok && r.Count(&count);
        if (ok) b.m_Runs.resize(count);
        for (SShaderCopyRun& run : b.m_Runs) ok = ok && r.Word(&run.m_From) && r.Word(&run.m_To) && r.Word(&run.m_Size);
    }
    ok = ok && r.Count(&n);
    if (ok) blob->m_Resources.resize(n);
    for (SShaderResource& res : blob->m_Resources)
        ok = ok && r.Text(&res.m_Name) && r.Word(&res.m_Type) && r.Word(&res.m_Slot) && r.Word(&res.m_ReturnType) &&
             r.Word(&res.m_Dimension) && r.Word(&res.m_SpirvId);
    // AtEnd comes last, so bytes left over after the final word are refused as damage too.
    ok = ok && r.Parameters(&blob->m_Inputs) && r.Parameters(&blob->m_Outputs) && r.Word(&blob->m_GsOutputTopology) &&
         r.Word(&blob->m_GsMaxVertices) && r.AtEnd();
    if (!ok) *error = "the compiled shader is damaged (cut short or with a count past its size)";
    return ok;
}

bool DecodeShaderBlobFor(const char* caller, const void* data, size_t size, SShaderBlob* blob) {
    std::string error;
    if (DecodeShaderBlob(data, size, blob, &error)) return true;
    // The reason goes to the debug output under the caller's name, as callers get only true or
    // false.
    OutputDebugStringA((std::string(caller) + ": " + error + "\n").c_str());
    return false;
}

// The new blob starts with one reference, which belongs to the caller.
ID3D10Blob* CreateBlob(const void* bytes, size_t size) { return new CBlob(bytes, size); }

HRESULT D3D10CreateBlob(SIZE_T NumBytes, LPD3D10BLOB* ppBuffer) {
    if (!ppBuffer) return E_INVALIDARG;
    // CBlob copies these zeros, so the vector may go on return. For 0 bytes the call still
    // succeeds, with a blob whose pointer is null.
    std::vector<uint8_t> zeros(NumBytes);
    *ppBuffer = CreateBlob(zeros.data(), zeros.size());
    return S_OK;
}

namespace {

// A container with one of the shader's signatures and nothing else.
HRESULT SignatureBlob(const char* caller, bool inputs, const void* pShaderBytecode, SIZE_T BytecodeLength,
                      ID3D10Blob** ppSignatureBlob) {
    SShaderBlob blob;
    if (!ppSignatureBlob) return E_INVALIDARG;
    *ppSignatureBlob = nullptr;
    // The output is already null here, so a refused shader leaves the caller no stale pointer.
    if (!DecodeShaderBlobFor(caller, pShaderBytecode, BytecodeLength, &blob)) return E_INVALIDARG;
    // Fields not set below keep their defaults, so the SPIR-V, constant buffer and resource lists
    // are written with a count of 0. The result is a full container that DecodeShaderBlob can
    // read.
    SShaderBlob signature;
    signature.m_Stage                                   = blob.m_Stage;
    signature.m_Profile                                 = blob.m_Profile;
    signature.m_Entry                                   = blob.m_Entry;
    (inputs ? signature.m_Inputs : signature.m_Outputs) = inputs ? blob.m_Inputs : blob.m_Outputs;
    std::vector<uint8_t> bytes                          = EncodeShaderBlob(signature);
    *ppSignatureBlob                                    = CreateBlob(bytes.data(), bytes.size());
    return S_OK;
}

}  // namespace

HRESULT D3D10GetInputSignatureBlob(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D10Blob** ppSignatureBlob) {
    return SignatureBlob("D3D10GetInputSignatureBlob", true, pShaderBytecode, BytecodeLength, ppSignatureBlob);
}

// Differs from the input call only in the flag, which picks the output list, and in the name used
// for reports.
HRESULT D3D10GetOutputSignatureBlob(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D10Blob** ppSignatureBlob) {
    return SignatureBlob("D3D10GetOutputSignatureBlob", false, pShaderBytecode, BytecodeLength, ppSignatureBlob);
}
