// What the platform's own modules (effects, meshes, framework) share about
// the OpenGL objects behind the Direct3D 10 interfaces. Programs never
// include this.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/d3d10/D3D10.h"

// The GL texture behind a shader-resource view; 0 for null.
GLuint GLTextureOf(ID3D10ShaderResourceView* pView);
// The GL buffer behind a buffer; 0 for null.
GLuint GLBufferOf(ID3D10Buffer* pBuffer);

// The GL sampler object behind a sampler state; 0 for null.
GLuint GLSamplerOf(ID3D10SamplerState* pState);

// A GL shader of type compiled from glsl; 0 with the driver's log in *log.
GLuint GLCompileShader(GLenum type, const std::string& glsl, std::string* log);
// A program's info log (after a failed link).
std::string GLProgramLog(GLuint program);
// The GLSL 330 source the device makes of a compiled shader blob, its
// inputs named after the stage before it ("vs" or "gs"; unused for a vertex
// shader), its outputs linked to the inputs of the blob of the stage after
// it (null: none); "" with the reason in *error. For tools and benchmarks.
std::string GLSourceOfShaderBlob(const void* blob, size_t size, const char* previousStage, const void* nextBlob,
                                 size_t nextSize, std::string* error);

// Number of device objects (buffers, textures, views, layouts, effects) alive
// on all devices; the framework checks it when it releases a device. Objects
// count themselves by deriving from CLiveObject (RefCounted.h).
long D3D10LiveObjectCount();

// A pass's input signature as this platform encodes it (D3D10_PASS_DESC's
// pIAInputSignature): the vertex shader's inputs with the GL attribute
// location each was linked at. CreateInputLayout matches its elements to
// these by semantic name (case-insensitive) and index.
struct SInputSignatureElement {
    std::string semanticName;
    uint32_t    semanticIndex = 0;
    int32_t     location      = -1;
};

// One attribute location per vertex-input semantic for the whole process: an
// input layout made from one shader's signature then feeds every program
// that reads a subset of those semantics, as a Direct3D 10 layout does.
// Names compare without case; -1 once the 16 locations are taken.
int GLVertexInputLocation(const std::string& semanticName, uint32_t semanticIndex);
// The attribute location of each of a vertex shader's inputs (semantic
// name and index, in signature order): the process's location of its
// semantic, or, where those no longer all fit (other shaders took them),
// 0 up in signature order, so that a shader is not refused for what others
// read. Input layouts made from the shader's signature follow it.
std::vector<int> GLVertexInputLocations(const std::vector<std::pair<std::string, uint32_t>>& inputs);

const uint32_t kInputSignatureMagic = 0x47534C47u;  // "GLSG"

// Layout: magic, count, then per element: index, location, name length, name bytes.
inline std::vector<uint8_t> EncodeInputSignature(const std::vector<SInputSignatureElement>& elements) {
    std::vector<uint8_t> out;
    auto                 put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(kInputSignatureMagic);
    put32(static_cast<uint32_t>(elements.size()));
    for (const SInputSignatureElement& e : elements) {
        put32(e.semanticIndex);
        put32(static_cast<uint32_t>(e.location));
        put32(static_cast<uint32_t>(e.semanticName.size()));
        out.insert(out.end(), e.semanticName.begin(), e.semanticName.end());
    }
    return out;
}

inline bool DecodeInputSignature(const void* data, size_t size, std::vector<SInputSignatureElement>* elements) {
    const uint8_t* p     = static_cast<const uint8_t*>(data);
    size_t         pos   = 0;
    auto           get32 = [&](uint32_t* v) {
        if (!p || size - pos < 4) return false;
        *v = 0;
        for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(p[pos + i]) << (8 * i);
        pos += 4;
        return true;
    };
    uint32_t magic = 0, count = 0;
    if (size < 8 || !get32(&magic) || magic != kInputSignatureMagic || !get32(&count)) return false;
    elements->clear();
    for (uint32_t i = 0; i < count; ++i) {
        SInputSignatureElement e;
        uint32_t               location = 0, length = 0;
        if (!get32(&e.semanticIndex) || !get32(&location) || !get32(&length) || size - pos < length) return false;
        e.location = static_cast<int32_t>(location);
        e.semanticName.assign(reinterpret_cast<const char*>(p + pos), length);
        pos += length;
        elements->push_back(e);
    }
    return true;
}
