#include "platform/d3dx10/EffectProgram.h"

namespace {

const GLenum kShaderTypes[] = {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER};

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, &log[0]);
    return log.c_str();
}

}  // namespace

CShaderObjectCache::~CShaderObjectCache() {
    for (const auto& s : m_Shaders) glDeleteShader(s.second);
}

GLuint CShaderObjectCache::Get(const SStageGlsl* stage, GLenum type, std::string* log) {
    for (const auto& s : m_Shaders) {
        if (s.first == stage) return s.second;
    }
    GLuint      shader = glCreateShader(type);
    const char* source = stage->m_Glsl.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, &text[0]);
        *log = text.c_str();
        glDeleteShader(shader);
        return 0;
    }
    m_Shaders.emplace_back(stage, shader);
    return shader;
}

bool LinkEffectProgram(const SStageGlsl* const stages[3], CShaderObjectCache* shaders,
                       const std::function<int(const std::string&)>& blockIndex, SEffectProgram* out, std::string* log,
                       CGLStateCache& state) {
    GLuint              program = glCreateProgram();
    std::vector<GLuint> attached;
    for (int s = 0; s < 3; ++s) {
        if (!stages[s]) continue;
        GLuint shader = shaders->Get(stages[s], kShaderTypes[s], log);
        if (!shader) {
            glDeleteProgram(program);
            return false;
        }
        glAttachShader(program, shader);
        attached.push_back(shader);
    }
    glLinkProgram(program);
    for (GLuint shader : attached) glDetachShader(program, shader);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        *log = ProgramLog(program);
        glDeleteProgram(program);
        return false;
    }

    state.UseProgram(program);
    for (int s = 0; s < 3; ++s) {
        if (!stages[s]) continue;
        for (const SBlockLayout& block : stages[s]->m_Blocks) {
            GLuint index   = glGetUniformBlockIndex(program, block.m_GlslName.c_str());
            int    binding = blockIndex(block.m_Name);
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
            glUniform1i(location, static_cast<GLint>(out->m_Units.size()));
            out->m_Units.push_back(SProgramUnit{sampler.m_Texture, sampler.m_Sampler, sampler.m_Target});
        }
    }
    out->m_Program = program;
    return true;
}
