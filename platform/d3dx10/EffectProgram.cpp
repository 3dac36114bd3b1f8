/*
 * Builds the GL program of one pass from up to three stages and records what drawing with it
 * needs. The stages' GLSL is copied, neighbouring copies are fitted to each other, and the results
 * are compiled through a shader cache, attached and linked. After the link, uniform blocks get
 * their binding points and samplers their texture units. A failed compile or link deletes the
 * program and returns false.
 */
#include "platform/d3dx10/EffectProgram.h"

#include <algorithm>
#include <iterator>

#include "platform/d3dx10/EffectInterface.h"

namespace {

// Indexed by stage, as the stages array is: 0 vertex, 1 geometry, 2 pixel.
const GLenum kShaderTypes[] = {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER};

}  // namespace

CShaderObjectCache::~CShaderObjectCache() {
    for (const auto& s : m_Shaders) glDeleteShader(s.second);
}

// The key is the stage type with the whole text. A failed compile is not stored, so asking again
// compiles again. The cache owns the shader it returns; callers attach and detach it but do not
// delete it.
GLuint CShaderObjectCache::Get(const std::string& glsl, GLenum type, std::string* log) {
    auto known = m_Shaders.find(std::make_pair(type, glsl));
    if (known != m_Shaders.end()) return known->second;
    GLuint shader = GLCompileShader(type, glsl, log);
    if (!shader) return 0;
    m_Shaders.emplace(std::make_pair(type, glsl), shader);
    return shader;
}

bool LinkEffectProgram(const SStageGlsl* const stages[3], CShaderObjectCache* shaders,
                       const std::function<int(const std::string&)>& blockIndex, SEffectProgram* out, std::string* log,
                       CGLStateCache& state) {
    // Each stage meets the one before it as Direct3D 10 links them.
    std::string glsl[3];
    for (int s = 0; s < 3; ++s) {
        if (stages[s]) glsl[s] = stages[s]->m_Glsl;
    }
    // The order matters with three stages: the geometry text is first fitted as the vertex stage's
    // consumer, and that result is then the producer for the pixel stage.
    if (stages[0] && stages[1]) LinkStageInterface("vs", &glsl[0], &glsl[1]);
    if (stages[2] && (stages[1] || stages[0])) {
        int producer = stages[1] ? 1 : 0;
        LinkStageInterface(producer == 1 ? "gs" : "vs", &glsl[producer], &glsl[2]);
    }
    // The rasterizer's flat values come from the pixel stage's flat inputs
    // (the linking gives the producer the consumer's interpolation); without
    // a pixel stage, from whatever stage declares one.
    if (stages[2]) {
        out->m_Flat = stages[2]->m_Flat;
    } else {
        for (int s = 0; s < 3; ++s) out->m_Flat |= stages[s] && stages[s]->m_Flat;
    }
    GLuint              program = glCreateProgram();
    std::vector<GLuint> attached;
    for (int s = 0; s < 3; ++s) {
        if (!stages[s]) continue;
        GLuint shader = shaders->Get(glsl[s], kShaderTypes[s], log);
        if (!shader) {
            // Deleting the program detaches the shaders already attached; the cache keeps them for
            // other programs.
            state.DeleteProgram(program);
            return false;
        }
        glAttachShader(program, shader);
        attached.push_back(shader);
    }
    // The last stage before the rasterizer streams out what it declares.
    const SStageGlsl*        last = stages[1] ? stages[1] : stages[0];
    std::vector<const char*> varyings;
    if (last) {
        for (const std::string& v : last->m_StreamOut.m_Varyings) varyings.push_back(v.c_str());
    }
    // Varyings take effect only at the next link, so they are named before glLinkProgram.
    if (!varyings.empty()) {
        glTransformFeedbackVaryings(program, static_cast<GLsizei>(varyings.size()), varyings.data(),
                                    GL_INTERLEAVED_ATTRIBS);
    }
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    GLint primitive = GL_POINTS;
    if (ok && stages[1] && !varyings.empty()) glGetProgramiv(program, GL_GEOMETRY_OUTPUT_TYPE, &primitive);
    // The linked program no longer needs its shader objects, and detaching leaves the cache free
    // to delete them.
    for (GLuint shader : attached) glDetachShader(program, shader);
    if (!ok) {
        *log = GLProgramLog(program);
        state.DeleteProgram(program);
        return false;
    }
    if (!varyings.empty()) {
        SGLStreamOutProgram output{stages[1] != nullptr, static_cast<GLenum>(primitive), {}};
        std::copy(std::begin(last->m_StreamOut.m_SlotBytes), std::end(last->m_StreamOut.m_SlotBytes), output.slotBytes);
        state.RegisterStreamOutProgram(program, output);
    }

    // glUniform1i below writes to the current program, so this one has to be current first.
    state.UseProgram(program);
    for (int s = 0; s < 3; ++s) {
        if (!stages[s]) continue;
        for (const SBlockLayout& block : stages[s]->m_Blocks) {
            GLuint index   = glGetUniformBlockIndex(program, block.m_GlslName.c_str());
            int    binding = blockIndex(block.m_Name);
            // The driver may drop a block that the linked code does not use, which gives
            // GL_INVALID_INDEX.
            if (index == GL_INVALID_INDEX || binding < 0) continue;
            glUniformBlockBinding(program, index, static_cast<GLuint>(binding));
            bool known = false;
            for (int b : out->m_Blocks) known |= b == binding;
            if (known) continue;
            GLint size = 0;
            glGetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            out->m_Blocks.push_back(binding);
            out->m_BlockSizes.push_back(size);
        }
        for (const SStageSampler& sampler : stages[s]->m_Samplers) {
            GLint location = glGetUniformLocation(program, sampler.m_GlslName.c_str());
            if (location < 0) continue;
            bool known = false;
            for (const SProgramUnit& unit : out->m_Units) {
                known |= unit.m_Texture == sampler.m_Texture && unit.m_Sampler == sampler.m_Sampler;
            }
            if (known) continue;
            // The unit is the list's size before the push: the first pair gets unit 0, the second
            // unit 1, so m_Units[i] describes unit i.
            glUniform1i(location, static_cast<GLint>(out->m_Units.size()));
            out->m_Units.push_back(SProgramUnit{sampler.m_Texture, sampler.m_Sampler, sampler.m_Target});
        }
    }
    out->m_Program = program;
    return true;
}
