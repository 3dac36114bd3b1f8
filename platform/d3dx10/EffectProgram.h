// The GL program of one pass: the stages' GLSL linked, uniform blocks bound
// to the effect's binding points and combined samplers to texture units.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/d3d10/GLState.h"
#include "platform/d3dx10/EffectCompiler.h"

struct SProgramUnit {
    std::string m_Texture;  // the texture variable's name
    std::string m_Sampler;  // the sampler variable's name, "" for none
    GLenum      m_Target = GL_TEXTURE_2D;
};

struct SEffectProgram {
    GLuint                    m_Program = 0;
    std::vector<int>          m_Blocks;        // effect block indices, each bound at its own index
    std::vector<GLint>        m_BlockSizes;    // bytes the driver reads of each
    std::vector<SProgramUnit> m_Units;         // texture unit i
    bool                      m_Flat = false;  // some stage passes a flat (nointerpolation) value on
};

// Compiles GLSL shader objects once per text.
class CShaderObjectCache {
public:
    ~CShaderObjectCache();
    // 0 with the driver's log in *log on failure.
    GLuint Get(const std::string& glsl, GLenum type, std::string* log);

private:
    std::map<std::pair<GLenum, std::string>, GLuint> m_Shaders;
};

// Links the present stages (null for an absent one). blockIndex gives the
// effect's index of a block by its HLSL name. Returns false with the
// driver's log. The program is made current through the device's cache to
// set its sampler units.
bool LinkEffectProgram(const SStageGlsl* const stages[3], CShaderObjectCache* shaders,
                       const std::function<int(const std::string&)>& blockIndex, SEffectProgram* out, std::string* log,
                       CGLStateCache& state);
