// A stream-output declaration matched to the outputs of the stage that
// streams out: each capturing entry becomes an output of its own, added on
// the SPIR-V and written from the entry's components where a vertex is
// complete; transform feedback captures those, with the gaps and the
// moves to the next buffer between them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/d3d10/GLInterop.h"
#include "platform/d3d10/ShaderBlob.h"
#include "platform/d3d10/SpirvModule.h"

struct SStreamOutCapture {
    std::string m_Key;  // the output's semantic key; "" for the position
    uint32_t    m_Start = 0, m_Count = 0;
};

struct SStreamOutDeclaration {
    std::vector<SStreamOutCapture> m_Captures;
    // For glTransformFeedbackVaryings in m_BufferMode: the captures' GLSL
    // names, gl_SkipComponents<n>, gl_NextBuffer. Empty: no stream output.
    std::vector<std::string> m_Varyings;
    GLenum                   m_BufferMode                            = GL_INTERLEAVED_ATTRIBS;
    UINT                     m_SlotBytes[D3D10_SO_BUFFER_SLOT_COUNT] = {};  // a vertex's bytes in each slot
};

// The key capture k's output is named by ("<prefix>" + key): no semantic's key.
std::string StreamOutCaptureKey(size_t k);

// The platform's rules (StreamOutRules.h), then each entry matched by
// semantic to an output of blob's stage, within the components it writes.
// namePrefix + key names a capture's GLSL output. False with the reason,
// naming the entry, in error.
bool MatchStreamOut(const SShaderBlob& blob, const D3D10_SO_DECLARATION_ENTRY* entries, UINT count, UINT stride,
                    const std::string& namePrefix, SStreamOutDeclaration* out, std::string* error);

// Adds each capture's output to the module and writes it where the stage's
// outputs are complete; the keys of the added outputs by id in *names.
// False when an output to capture is not in the module.
bool AddStreamOutCaptures(CSpirvModule& module, const std::vector<SStreamOutCapture>& captures,
                          std::map<uint32_t, std::string>* names, std::string* error);
