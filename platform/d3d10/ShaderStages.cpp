/*
 * Keeps what is bound to the vertex, geometry and pixel stages and turns it into GL state when a
 * draw comes. The setters only store references; PrepareDraw looks up a program by the serials of
 * the bound shaders, has Link build it on a miss, makes it current and binds its blocks and
 * textures. Link numbers uniform blocks and texture units across the stages, and the draw path
 * binds by those same numbers. A failed link is cached too, so it is not tried again while its
 * entry remains. Cached programs hold unowned pointers to constant buffer records, so
 * ForgetPrograms must run before those records go away.
 */
#include "platform/d3d10/ShaderStages.h"

#include <algorithm>

namespace {

// The stage that feeds each stage, by stage index. The pixel entry assumes no geometry stage; Link
// passes "gs" instead when one runs.
const char* const kPrevious[] = {nullptr, "vs", "vs"};

// A constant buffer the GL block reads as it is: every run stays in place.
bool SameLayout(const SShaderConstantBuffer& buffer) {
    // A single moved run decides it. A buffer without runs counts as unchanged.
    for (const SShaderCopyRun& r : buffer.m_Runs)
        if (r.m_From != r.m_To) return false;
    return true;
}

// The runs with each one that continues the one before in both layouts
// joined to it: where the layouts agree the copy is one call.
std::vector<SShaderCopyRun> JoinedRuns(const std::vector<SShaderCopyRun>& runs) {
    std::vector<SShaderCopyRun> out;
    for (const SShaderCopyRun& r : runs) {
        // Both offsets must continue. Runs 0 to 0, 16 to 16 and 32 to 48 of 16 bytes each become
        // two: the first two join into 32 bytes, while the third continues the source at 32 but
        // not the target, which would also have to be 32.
        if (!out.empty() && out.back().m_From + out.back().m_Size == r.m_From &&
            out.back().m_To + out.back().m_Size == r.m_To) {
            out.back().m_Size += r.m_Size;
            continue;
        }
        out.push_back(r);
    }
    return out;
}

template <class T, class I, size_t N>
void GetSlots(const CRefPtr<T> (&slots)[N], UINT start, UINT count, I** objects) {
    // Slots past the end of the array are answered with null, so the caller finds all count
    // entries written. A null output array is ignored.
    for (UINT i = 0; objects && i < count; ++i) {
        if (start + i < N)
            slots[start + i].CopyTo(&objects[i]);
        else
            objects[i] = nullptr;
    }
}

}  // namespace

CShaderStages::~CShaderStages() {
    // Bindings are released first, then the GL objects go through m_State. That cache is held by
    // reference and so must outlive this object.
    Clear();
    for (auto& p : m_Programs) DeleteProgram(p.second);
    for (auto& copy : m_BlockCopies) m_State.DeleteBuffer(copy.m_Buffer);
}

void CShaderStages::SetShader(EShaderStage stage, CShaderCode* code, ID3D10DeviceChild* object) {
    SBound& bound = m_Shaders[static_cast<int>(stage)];
    // The code pointer takes no reference; only the object is counted. Without an object the code
    // is dropped as well, so HasVertexShader and HasPixelShader see the stage as empty.
    bound.m_Code  = object ? code : nullptr;
    bound.m_Object.Reset(object);
}

void CShaderStages::GetShader(EShaderStage stage, ID3D10DeviceChild** ppShader) const {
    m_Shaders[static_cast<int>(stage)].m_Object.CopyTo(ppShader);
}

void CShaderStages::SetConstantBuffers(EShaderStage stage, UINT start, UINT count, ID3D10Buffer* const* buffers) {
    // Slots beyond the API limit are ignored. A null array unbinds the whole range, and so does a
    // single entry that is null or not a CBuffer, since the cast then gives null.
    for (UINT i = 0; i < count && start + i < D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT; ++i)
        m_ConstantBuffers[static_cast<int>(stage)][start + i].Reset(buffers ? dynamic_cast<CBuffer*>(buffers[i])
                                                                            : nullptr);
}

void CShaderStages::GetConstantBuffers(EShaderStage stage, UINT start, UINT count, ID3D10Buffer** buffers) const {
    GetSlots(m_ConstantBuffers[static_cast<int>(stage)], start, count, buffers);
}

void CShaderStages::SetShaderResources(EShaderStage stage, UINT start, UINT count,
                                       ID3D10ShaderResourceView* const* views) {
    // Same rules as for constant buffers: excess slots are ignored, and null or foreign views
    // unbind their slot.
    for (UINT i = 0; i < count && start + i < D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT; ++i)
        m_Resources[static_cast<int>(stage)][start + i].Reset(views ? dynamic_cast<CShaderResourceView*>(views[i])
                                                                    : nullptr);
}

void CShaderStages::GetShaderResources(EShaderStage stage, UINT start, UINT count,
                                       ID3D10ShaderResourceView** views) const {
    GetSlots(m_Resources[static_cast<int>(stage)], start, count, views);
}

// Only bindings are dropped. Linked programs and block copies stay cached, so binding the same
// shaders again costs no link.
void CShaderStages::Clear() {
    for (int s = 0; s < 3; ++s) {
        m_Shaders[s] = SBound();
        for (auto& b : m_ConstantBuffers[s]) b.Reset();
        for (auto& r : m_Resources[s]) r.Reset();
    }
}

void CShaderStages::DeleteProgram(SProgram& program) {
    if (!program.m_Program) return;
    m_State.DeleteProgram(program.m_Program);
    // Zeroing the name makes a second call do nothing. A program that failed to link has 0 from
    // the start.
    program.m_Program = 0;
}

// Drops each program that has this serial in any of its three places. The runs pointers of the
// block copies are cleared as well: a later record could be allocated at the same address, and
// BindBlock would then take an outdated copy for a current one.
void CShaderStages::ForgetPrograms(uint64_t serial) {
    for (auto p = m_Programs.begin(); p != m_Programs.end();) {
        const SKey& key = p->first;
        if (std::get<0>(key) == serial || std::get<1>(key) == serial || std::get<2>(key) == serial) {
            DeleteProgram(p->second);
            // erase returns the next entry, so the iterator is advanced in the other branch only.
            p = m_Programs.erase(p);
        } else {
            ++p;
        }
    }
    // The copies may have come from the shader's runs.
    for (SBlockCopy& copy : m_BlockCopies) copy.m_Runs = nullptr;
}

CShaderStages::SKey CShaderStages::KeyOf(CShaderCode* const codes[3]) {
    // 0 marks an empty stage, so a vertex and pixel pair has a different key from the same pair
    // with a geometry shader between them.
    return SKey(codes[0] ? codes[0]->Serial() : 0, codes[1] ? codes[1]->Serial() : 0,
                codes[2] ? codes[2]->Serial() : 0);
}

bool CShaderStages::Prelink(CShaderCode* const codes[3], std::string* log) {
    if (!codes[0]) return true;
    SKey key   = KeyOf(codes);
    auto found = m_Programs.find(key);
    // The result is stored even when the link failed, so a repeated call returns the same log
    // without linking again, and PrepareDraw later fails on that entry without printing it.
    if (found == m_Programs.end()) found = m_Programs.emplace(key, Link(codes)).first;
    if (found->second.m_Program) return true;
    *log = found->second.m_Log;
    return false;
}

// The bound stages linked: a geometry object made from a vertex shader's
// blob only streams out, so no geometry stage runs.
CShaderStages::SProgram CShaderStages::Link(CShaderCode* const bound[3]) {
    SProgram     out;
    CShaderCode* codes[3]  = {bound[0], bound[1], bound[2]};
    // Taken before codes[1] is cleared below, because an object that only streams out still
    // supplies the varyings although it runs no geometry stage.
    CShaderCode* streamOut = codes[1] && !codes[1]->m_StreamOut.m_Varyings.empty() ? codes[1] : nullptr;
    bool         geometry  = codes[1] && codes[1]->Blob().m_Stage == EShaderStage::Geometry;
    if (!geometry) codes[1] = nullptr;
    const SGlslStage* stages[3] = {};
    for (int s = 0; s < 3; ++s) {
        if (!codes[s]) continue;
        // The stage that consumes this one's outputs: vertex feeds geometry if there is one, else
        // pixel; geometry feeds pixel; pixel feeds none.
        CShaderCode* next = s == 0 && codes[1] ? codes[1] : s < 2 ? codes[2] : nullptr;
        // A geometry object made from a vertex shader's blob streams out
        // what the vertex stage writes.
        const SStreamOutDeclaration* captures =
            streamOut && s == (geometry ? 1 : 0) ? &streamOut->m_StreamOut : nullptr;
        stages[s] = &codes[s]->Glsl(s == 2 && geometry ? "gs" : kPrevious[s], next, captures);
        // Checked before the program is created, so this early return leaves no GL object behind.
        if (!stages[s]->m_Shader) {
            out.m_Log = "shader '" + codes[s]->Blob().m_Entry + "' has no GL stage";
            return out;
        }
    }
    GLuint program = glCreateProgram();
    for (const SGlslStage* stage : stages)
        if (stage) glAttachShader(program, stage->m_Shader);
    std::vector<const char*> varyings;
    if (streamOut)
        for (const std::string& v : streamOut->m_StreamOut.m_Varyings) varyings.push_back(v.c_str());
    // GL takes the captured varyings into account only at the next link, so this has to come
    // before glLinkProgram.
    if (!varyings.empty())
        glTransformFeedbackVaryings(program, static_cast<GLsizei>(varyings.size()), varyings.data(),
                                    streamOut->m_StreamOut.m_BufferMode);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // A linked program no longer needs its shader objects. Detaching them lets GL free a shader
    // once it is deleted, without waiting for each program that used it.
    for (const SGlslStage* stage : stages)
        if (stage) glDetachShader(program, stage->m_Shader);
    if (!ok) {
        out.m_Log = GLProgramLog(program);
        m_State.DeleteProgram(program);
        return out;
    }
    if (!varyings.empty()) {
        GLint primitive = GL_POINTS;
        // GL answers this query only for a program with a geometry stage. Without one the record
        // keeps GL_POINTS.
        if (geometry) glGetProgramiv(program, GL_GEOMETRY_OUTPUT_TYPE, &primitive);
        SGLStreamOutProgram record{geometry, static_cast<GLenum>(primitive), {}};
        std::copy(std::begin(streamOut->m_StreamOut.m_SlotBytes), std::end(streamOut->m_StreamOut.m_SlotBytes),
                  record.slotBytes);
        m_State.RegisterStreamOutProgram(program, record);
    }
    // glUniform1i below writes to the current program, so this one must be current first.
    m_State.UseProgram(program);
    // Both counters run on across stages: if the vertex stage has two active blocks they get
    // bindings 0 and 1, and the pixel stage's first gets 2.
    GLuint binding = 0, unit = 0;
    for (int s = 0; s < 3; ++s) {
        if (!stages[s]) continue;
        out.m_Flat |= stages[s]->m_Flat;
        for (const SGlslBlock& block : stages[s]->m_Blocks) {
            GLuint index = glGetUniformBlockIndex(program, block.m_GlslName.c_str());
            // The linker drops blocks the shaders do not use. Such a block is skipped and takes no
            // binding number.
            if (index == GL_INVALID_INDEX) continue;
            glUniformBlockBinding(program, index, binding);
            out.m_Blocks.push_back(SLinkedBlock{binding++, s, block.m_Buffer, SameLayout(*block.m_Buffer),
                                                JoinedRuns(block.m_Buffer->m_Runs)});
        }
        for (const SGlslSampler& sampler : stages[s]->m_Samplers) {
            GLint location = glGetUniformLocation(program, sampler.m_GlslName.c_str());
            if (location < 0) continue;
            // The unit number rises together with m_Units, so an entry's index is its texture
            // unit. PrepareDraw relies on that.
            glUniform1i(location, static_cast<GLint>(unit++));
            out.m_Units.push_back(SLinkedUnit{s, sampler});
        }
    }
    out.m_Program = program;
    return out;
}

// A buffer whose packing std140 keeps, and which is as long as the block,
// is bound as it is; another is copied run by run into a block of the
// device's (GL to GL, no read-back), again only when its bytes or the runs
// changed since the copy.
void CShaderStages::BindBlock(const SLinkedBlock& block) {
    CBuffer*         buffer = m_ConstantBuffers[block.m_Stage][block.m_Buffer->m_Slot].Get();
    // At least 16 bytes, the size of one std140 vector: a block of 12 bytes is handled as 16.
    const GLsizeiptr size   = std::max<GLsizeiptr>(16, block.m_Buffer->m_GlSize);
    // A buffer shorter than the block is copied even if its layout fits, because GL leaves reads
    // undefined when the bound storage is smaller than the block. With no buffer bound, the
    // binding is set to 0.
    if (!buffer || (block.m_SameLayout && static_cast<GLsizeiptr>(buffer->m_Desc.ByteWidth) >= size)) {
        m_State.BindUniformBufferBase(block.m_Binding, buffer ? buffer->m_Name : 0);
        return;
    }
    // The reference below is taken after the resize, which may move the elements.
    if (m_BlockCopies.size() <= block.m_Binding) m_BlockCopies.resize(block.m_Binding + 1);
    SBlockCopy& copy = m_BlockCopies[block.m_Binding];
    // Programs share binding numbers, so a copy made for another program's block can sit here.
    // Comparing the runs as well as the version catches that.
    if (copy.m_Buffer && copy.m_Size >= size && copy.m_Version == buffer->Version() && copy.m_Runs == block.m_Buffer) {
        m_State.BindUniformBufferBase(block.m_Binding, copy.m_Buffer);
        return;
    }
    if (!copy.m_Buffer) glGenBuffers(1, &copy.m_Buffer);
    m_State.BindBuffer(GL_COPY_WRITE_BUFFER, copy.m_Buffer);
    // The storage only grows. Reallocating discards the old bytes, which is harmless as the runs
    // are all copied again below.
    if (copy.m_Size < size) {
        glBufferData(GL_COPY_WRITE_BUFFER, size, nullptr, GL_DYNAMIC_COPY);
        copy.m_Size = size;
    }
    m_State.BindBuffer(GL_COPY_READ_BUFFER, buffer->m_Name);
    for (const SShaderCopyRun& r : block.m_Copies) {
        // Runs starting beyond either buffer are skipped, which also keeps the unsigned
        // subtraction below from wrapping. The rest are clipped: with a 40-byte buffer, a 16-byte
        // run from offset 32 copies 8 bytes.
        if (r.m_From >= buffer->m_Desc.ByteWidth || r.m_To >= size) continue;
        GLsizeiptr bytes = std::min<GLsizeiptr>(
            {static_cast<GLsizeiptr>(r.m_Size), buffer->m_Desc.ByteWidth - r.m_From, size - r.m_To});
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, r.m_From, r.m_To, bytes);
    }
    copy.m_Version = buffer->Version();
    copy.m_Runs    = block.m_Buffer;
    m_State.BindUniformBufferBase(block.m_Binding, copy.m_Buffer);
}

bool CShaderStages::PrepareDraw() {
    if (!HasVertexShader()) return true;
    CShaderCode* const codes[3] = {m_Shaders[0].m_Code, m_Shaders[1].m_Code, m_Shaders[2].m_Code};
    SKey               key      = KeyOf(codes);
    auto               found    = m_Programs.find(key);
    if (found == m_Programs.end()) {
        found = m_Programs.emplace(key, Link(codes)).first;
        // Reported only on the miss that linked it; later draws find the failed entry and return
        // false silently.
        if (!found->second.m_Program)
            OutputDebugStringA(("Draw: the bound shaders do not link: " + found->second.m_Log + "\n").c_str());
    }
    const SProgram& program = found->second;
    if (!program.m_Program) return false;
    m_State.UseProgram(program.m_Program);
    // Direct3D takes a primitive's nointerpolation values from its first vertex.
    m_State.SetProvokingVertex(program.m_Flat ? GL_FIRST_VERTEX_CONVENTION : GL_LAST_VERTEX_CONVENTION);
    for (const SLinkedBlock& block : program.m_Blocks) BindBlock(block);
    for (size_t u = 0; u < program.m_Units.size(); ++u) {
        const SLinkedUnit&   unit = program.m_Units[u];
        CShaderResourceView* view = m_Resources[unit.m_Stage][unit.m_Sampler.m_TextureSlot].Get();
        // A view of another kind than the shader declares reads as none.
        bool fits = view && view->m_GLTarget == unit.m_Sampler.m_Target;
        // A texture read without a sampler (Load) takes none.
        const int slot = unit.m_Sampler.m_SamplerSlot;
        // A negative or too large slot gives sampler 0, and GL then uses the texture's own
        // sampling parameters.
        GLuint sampler = slot >= 0 && slot < D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT ? m_Samplers[unit.m_Stage][slot] : 0;
        m_State.BindTextureUnit(static_cast<GLuint>(u), unit.m_Sampler.m_Target, fits ? view->m_GLTexture : 0, sampler);
    }
    return true;
}
