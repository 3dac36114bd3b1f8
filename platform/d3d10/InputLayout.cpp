// Input layouts: each shader input of the pass's signature is fed by the
// element of the same semantic (name compared without case, and index).

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "base/AsciiText.h"
#include "platform/d3d10/DeviceObjects.h"
#include "platform/d3d10/ShaderBlob.h"

// Common semantics have fixed places; others take the next free one on
// first sight.
int GLVertexInputLocation(const std::string& semanticName, uint32_t semanticIndex) {
    // Guards s_Locations, which every caller in the process shares. Entries are never removed, so
    // a semantic keeps its location once it has one.
    static std::mutex                 s_Mutex;
    static std::map<std::string, int> s_Locations = {{"POSITION0", 0}, {"NORMAL0", 1},  {"TEXCOORD0", 2},
                                                     {"TEXTURE0", 3},  {"COLOR0", 4},   {"TANGENT0", 5},
                                                     {"BINORMAL0", 6}, {"TEXCOORD1", 7}};
    std::string                       key         = semanticName;
    // Upper-casing makes "TexCoord" and "TEXCOORD" one key. The index is appended even when it is
    // 0, as in the seeded keys: "Color" with index 0 becomes "COLOR0", location 4.
    for (char& c : key) c = AsciiUpper(c);
    key += std::to_string(semanticIndex);
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto                        found = s_Locations.find(key);
    if (found != s_Locations.end()) return found->second;
    // The places in use run from 0 without gaps, so the size is the next free one: the first
    // semantic beyond the eight seeded gets 8, the eighth gets 15. After that the table is full
    // and a new name gets -1 without being recorded.
    int next = static_cast<int>(s_Locations.size());
    if (next >= 16) return -1;
    s_Locations.emplace(key, next);
    return next;
}

// Gives one location per input, in input order. The same list gets the same answer on every later
// call: a place found stays, and a -1 means the table is full for good.
std::vector<int> GLVertexInputLocations(const std::vector<std::pair<std::string, uint32_t>>& inputs) {
    std::vector<int> locations;
    bool             shared = true;
    for (const auto& input : inputs) {
        locations.push_back(GLVertexInputLocation(input.first, input.second));
        shared = shared && locations.back() >= 0;
    }
    // If even one input found no place, the whole list is numbered by position, because mixing the
    // two schemes could give two inputs one location. Locations 2, 9, -1 become 0, 1, 2.
    if (!shared)
        for (size_t i = 0; i < locations.size(); ++i) locations[i] = static_cast<int>(i);
    return locations;
}

namespace {

// The vertex inputs a signature names: a pass's (EncodeInputSignature) or a
// compiled vertex shader's, whole or its input signature alone.
bool ReadInputSignature(const void* pSignature, SIZE_T signatureLength, std::vector<SInputSignatureElement>* inputs) {
    const uint8_t* p     = static_cast<const uint8_t*>(pSignature);
    uint32_t       magic = 0;
    // Put together lowest byte first, so the data needs no alignment. The last byte is cast before
    // its shift because 0x80 or more shifted by 24 would not fit a signed int.
    if (p && signatureLength >= 4) magic = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    // The magic alone decides the format: data that carries it but fails to decode is refused, not
    // tried again as a shader.
    if (magic == kInputSignatureMagic) {
        if (DecodeInputSignature(pSignature, signatureLength, inputs)) return true;
        OutputDebugStringA("CreateInputLayout: the input signature is damaged\n");
        return false;
    }
    SShaderBlob blob;
    if (!DecodeShaderBlobFor("CreateInputLayout", pSignature, signatureLength, &blob)) return false;
    if (blob.m_Stage != EShaderStage::Vertex) {
        OutputDebugStringA("CreateInputLayout: the bytecode is not a vertex shader's\n");
        return false;
    }
    inputs->clear();
    std::vector<std::pair<std::string, uint32_t>> semantics;
    for (const SShaderParameter& p : blob.m_Inputs) {
        if (p.m_SystemValue != D3D10_NAME_UNDEFINED) continue;  // made by the input assembler, not read from it
        SInputSignatureElement e;
        e.semanticName  = p.m_SemanticName;
        e.semanticIndex = p.m_SemanticIndex;
        semantics.emplace_back(p.m_SemanticName, p.m_SemanticIndex);
        inputs->push_back(e);
    }
    // Both lists skip the system values, so index i means the same input in each, and numbering by
    // position counts only inputs fed from buffers.
    std::vector<int> locations = GLVertexInputLocations(semantics);
    for (size_t i = 0; i < inputs->size(); ++i) (*inputs)[i].location = locations[i];
    return true;
}

}  // namespace

// Works in three steps: read the signature, fix each element's offset, then find an element for
// each input. The layout object is made only after all checks pass, and a failure leaves *ppLayout
// untouched.
HRESULT CreateGLInputLayout(ID3D10Device* pDevice, const D3D10_INPUT_ELEMENT_DESC* pElements, UINT count,
                            const void* pSignature, SIZE_T signatureLength, ID3D10InputLayout** ppLayout) {
    if (count > 0 && !pElements) return E_INVALIDARG;
    std::vector<SInputSignatureElement> inputs;
    if (!ReadInputSignature(pSignature, signatureLength, &inputs)) return E_INVALIDARG;

    // Resolve appended offsets per slot first, as Direct3D does, in list order.
    std::vector<UINT> offsets(count);
    // For each slot, the byte just past the element listed last. An explicit offset moves it too.
    // Appending a 12-byte and then a 4-byte element to slot 0 puts them at 0 and 12, and a third
    // would start at 16.
    UINT              nextOffset[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    for (UINT i = 0; i < count; ++i) {
        const D3D10_INPUT_ELEMENT_DESC& e      = pElements[i];
        const SGLFormatInfo*            format = FindGLFormat(e.Format);
        // Checked for every element, even one no input reads. The loop and the matching below rely
        // on it: the slot indexes nextOffset, and the name and format are used without another
        // test.
        if (!format || format->components == 0 || e.InputSlot >= D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT ||
            !e.SemanticName) {
            OutputDebugStringA("CreateInputLayout: an element has an unsupported format, slot or no semantic\n");
            return E_INVALIDARG;
        }
        offsets[i] =
            e.AlignedByteOffset == D3D10_APPEND_ALIGNED_ELEMENT ? nextOffset[e.InputSlot] : e.AlignedByteOffset;
        nextOffset[e.InputSlot] = offsets[i] + format->bytesPerPixel;
    }

    std::vector<SInputLayoutAttribute> attributes;
    for (const SInputSignatureElement& input : inputs) {
        if (input.location < 0) continue;
        const D3D10_INPUT_ELEMENT_DESC* match = nullptr;
        UINT                            index = 0;
        // The first matching element in list order wins; a later duplicate is ignored. The index
        // is kept to fetch the offset resolved above, since the element itself may still hold the
        // append marker.
        for (UINT i = 0; i < count && !match; ++i) {
            if (pElements[i].SemanticIndex == input.semanticIndex &&
                EqualsAsciiNoCase(pElements[i].SemanticName, input.semanticName)) {
                match = &pElements[i];
                index = i;
            }
        }
        // An input without an element fails the call, while an element that no input reads is
        // simply left out of the attributes.
        if (!match) {
            char message[256];
            std::snprintf(message, sizeof(message),
                          "CreateInputLayout: the shader reads %s%u, which no element of the layout provides\n",
                          input.semanticName.c_str(), input.semanticIndex);
            OutputDebugStringA(message);
            return E_INVALIDARG;
        }
        SInputLayoutAttribute a;
        a.location = static_cast<GLuint>(input.location);
        a.slot     = match->InputSlot;
        a.offset   = offsets[index];
        a.format   = FindGLFormat(match->Format);
        // 0 marks per-vertex data, as a GL divisor of 0 does. Instance data with a step rate of 0
        // is therefore raised to 1, or it would advance with each vertex.
        a.instanceStepRate =
            match->InputSlotClass == D3D10_INPUT_PER_INSTANCE_DATA ? std::max(1u, match->InstanceDataStepRate) : 0;
        attributes.push_back(a);
    }
    // Without a place for the result the call only validates: S_FALSE says the arguments would
    // have made a layout.
    if (!ppLayout) return S_FALSE;
    CInputLayout* layout = new CInputLayout(pDevice);
    layout->m_Attributes = std::move(attributes);
    *ppLayout            = layout;
    return S_OK;
}
