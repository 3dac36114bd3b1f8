// Input layouts: each shader input of the pass's signature is fed by the
// element of the same semantic (name compared without case, and index).

#include <algorithm>
#include <cstdio>

#include "base/AsciiText.h"
#include "platform/d3d10/DeviceObjects.h"

// Works in three steps: decode the signature, settle every element's byte offset, then find an
// element for each shader input. A null ppLayout still runs all the checks and returns S_FALSE
// without creating a layout.
HRESULT CreateGLInputLayout(ID3D10Device* pDevice, const D3D10_INPUT_ELEMENT_DESC* pElements, UINT count,
                            const void* pSignature, SIZE_T signatureLength, ID3D10InputLayout** ppLayout) {
    if (count > 0 && !pElements) return E_INVALIDARG;
    std::vector<SInputSignatureElement> inputs;
    if (!DecodeInputSignature(pSignature, signatureLength, &inputs)) {
        OutputDebugStringA("CreateInputLayout: the shader bytecode is not an input signature of this platform\n");
        return E_INVALIDARG;
    }

    // Resolve appended offsets per slot first, as Direct3D does, in list order.
    std::vector<UINT> offsets(count);
    // One running end per input slot, so appended elements in one slot are not moved by elements
    // in another.
    UINT              nextOffset[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    for (UINT i = 0; i < count; ++i) {
        const D3D10_INPUT_ELEMENT_DESC& e      = pElements[i];
        const SGLFormatInfo*            format = FindGLFormat(e.Format);
        // Zero components marks the depth formats of the table, which cannot feed a vertex
        // attribute. The slot must be checked here because it indexes nextOffset below.
        if (!format || format->components == 0 || e.InputSlot >= D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT ||
            !e.SemanticName) {
            OutputDebugStringA("CreateInputLayout: an element has an unsupported format, slot or no semantic\n");
            return E_INVALIDARG;
        }
        // In one slot, a DXGI_FORMAT_R32G32B32_FLOAT element at 0 puts an appended
        // DXGI_FORMAT_R32G32_FLOAT at 12 and the next appended element at 20. An explicit offset
        // also moves the end, so a later append follows it.
        offsets[i] =
            e.AlignedByteOffset == D3D10_APPEND_ALIGNED_ELEMENT ? nextOffset[e.InputSlot] : e.AlignedByteOffset;
        nextOffset[e.InputSlot] = offsets[i] + format->bytesPerPixel;
    }

    std::vector<SInputLayoutAttribute> attributes;
    for (const SInputSignatureElement& input : inputs) {
        // An input with a negative location takes no attribute and needs no matching element.
        if (input.location < 0) continue;
        const D3D10_INPUT_ELEMENT_DESC* match = nullptr;
        UINT                            index = 0;
        // The first match in list order wins. Elements that no input asks for are left out of the
        // layout without an error.
        for (UINT i = 0; i < count && !match; ++i) {
            if (pElements[i].SemanticIndex == input.semanticIndex &&
                EqualsAsciiNoCase(pElements[i].SemanticName, input.semanticName)) {
                match = &pElements[i];
                index = i;
            }
        }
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
        // Zero stands for per-vertex data, so a per-instance element with a step rate of 0 is
        // raised to 1 to stay distinct from it.
        a.instanceStepRate =
            match->InputSlotClass == D3D10_INPUT_PER_INSTANCE_DATA ? std::max(1u, match->InstanceDataStepRate) : 0;
        attributes.push_back(a);
    }
    if (!ppLayout) return S_FALSE;
    CInputLayout* layout = new CInputLayout(pDevice);
    layout->m_Attributes = std::move(attributes);
    *ppLayout            = layout;
    return S_OK;
}
