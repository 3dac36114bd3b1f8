/*
 * Gives effect tests a GL context to draw in, an off-screen target to read back and a way to turn
 * effect text into a live effect. The window object makes its context current and binds its
 * framebuffer, so it must exist before a pass drawer is built and outlive it. A test usually
 * clears, draws, then reads single pixels, depth or stencil back. Effect text goes through a
 * scratch file because the effect is created from a path. A pass drawer matches vertex streams to
 * shader locations by semantic, using the pass's own input signature.
 */
#include "tests/fx/FxWindow.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "platform/d3d10/GLInterop.h"

CFxWindow::CFxWindow() {
    // GLFW stays initialised for the process: re-initialising it after a
    // terminate fails on some X servers.
    static const bool s_Initialised = glfwInit() == GLFW_TRUE;
    // Both early returns leave m_Window null, which Ok() reports and the destructor takes as
    // nothing to free.
    if (!s_Initialised) return;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    m_Window = glfwCreateWindow(kSize, kSize, "fx-test", nullptr, nullptr);
    if (!m_Window) return;
    glfwMakeContextCurrent(m_Window);
    // Depth in clip space runs from 0 to 1 as in Direct3D, while the origin stays at the lower
    // left, so row 0 is the bottom one.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glGenFramebuffers(1, &m_Framebuffer);
    glGenRenderbuffers(1, &m_Colour);
    glGenRenderbuffers(1, &m_DepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencil);
    glViewport(0, 0, kSize, kSize);
}

CFxWindow::~CFxWindow() {
    if (!m_Window) return;
    glDeleteFramebuffers(1, &m_Framebuffer);
    glDeleteRenderbuffers(1, &m_Colour);
    glDeleteRenderbuffers(1, &m_DepthStencil);
    glfwDestroyWindow(m_Window);
}

void CFxWindow::Clear(float r, float g, float b, float a) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    // glClear obeys the scissor test and the write masks, so state left by an earlier pass could
    // otherwise keep parts of the old contents.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearColor(r, g, b, a);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

std::vector<int> CFxWindow::Pixel(int x, int y) {
    unsigned char p[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

int CFxWindow::Stencil(int x, int y) {
    unsigned char s = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
    return s;
}

float CFxWindow::Depth(int x, int y) {
    float d = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    return d;
}

// Goes through a binary PPM that the convert tool turns into the PNG; if that fails, the PPM stays
// beside the path.
void CFxWindow::SavePng(const std::string& path) {
    std::vector<unsigned char> rgba(kSize * kSize * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::string ppm = path + ".ppm";
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << kSize << " " << kSize << "\n255\n";
    // GL's first row is the bottom one and PPM's the top one, so row 63 is written first; 3 of
    // each 4 bytes are kept, dropping alpha.
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x) out.write(reinterpret_cast<const char*>(&rgba[(y * kSize + x) * 4]), 3);
    }
    // Flushes the data to disk before the other process reads it.
    out.close();
    std::string command = "convert " + ppm + " " + path + " 2>/dev/null";
    if (std::system(command.c_str()) == 0) std::remove(ppm.c_str());
}

std::string WriteEffectFile(const std::string& name, const std::string& text) {
    // Made once per process, so later calls share the folder and a repeated name overwrites the
    // earlier file.
    static std::string dir = [] {
        char pattern[] = "/tmp/fx-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

HRESULT CreateEffectFromText(const std::string& text, ID3D10Effect** effect, UINT flags, std::string* errors,
                             const char* profile) {
    // Numbers the files so that each effect gets its own: effect1.fx, effect2.fx and so on.
    static int s_Count = 0;
    std::string path = WriteEffectFile("effect" + std::to_string(++s_Count) + ".fx", text);
    // Widening byte by byte is enough here, as the path is plain ASCII.
    std::wstring wide(path.begin(), path.end());
    ID3D10Blob* blob = nullptr;
    HRESULT hr = D3DX10CreateEffectFromFileW(wide.c_str(), nullptr, nullptr, profile, flags, 0, nullptr, nullptr,
                                             nullptr, effect, errors ? &blob : nullptr, nullptr);
    // Without a blob, errors keeps its former text; the text is copied before the blob is
    // released.
    if (blob) {
        *errors = static_cast<const char*>(blob->GetBufferPointer());
        blob->Release();
    }
    return hr;
}

CPassDrawer::CPassDrawer(ID3D10EffectPass* pass, const std::vector<CVertexStream>& layout,
                         const std::vector<float>& vertices)
    : m_Pass(pass) {
    D3D10_PASS_DESC desc = {};
    pass->GetDesc(&desc);
    std::vector<InputSignatureElement> signature;
    DecodeInputSignature(desc.pIAInputSignature, desc.IAInputSignatureSize, &signature);
    for (const InputSignatureElement& e : signature) {
        // Keys always carry the index, so TEXCOORD with index 1 becomes "TEXCOORD1".
        m_Locations.emplace_back(e.semanticName + std::to_string(e.semanticIndex), e.location);
    }
    // Counted in floats: streams of 3 and 2 components give 5, so 30 floats make 6 vertices. An
    // empty layout gives 0 vertices instead of dividing by zero.
    int stride = 0;
    for (const CVertexStream& s : layout) stride += s.m_Components;
    m_Vertices = stride ? static_cast<int>(vertices.size()) / stride : 0;
    glGenVertexArrays(1, &m_Vao);
    glBindVertexArray(m_Vao);
    glGenBuffers(1, &m_Vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    int offset = 0;
    for (const CVertexStream& s : layout) {
        int location = LocationOf(s.m_Semantic);
        if (location >= 0) {
            glEnableVertexAttribArray(static_cast<GLuint>(location));
            glVertexAttribPointer(static_cast<GLuint>(location), s.m_Components, GL_FLOAT, GL_FALSE,
                                  stride * static_cast<int>(sizeof(float)),
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(offset * sizeof(float))));
        }
        // Advances even for a stream the pass doesn't read, since its floats still lie in the
        // vertex data; after 3 components the next stream starts at byte 12.
        offset += s.m_Components;
    }
}

CPassDrawer::~CPassDrawer() {
    glDeleteBuffers(1, &m_Vbo);
    if (m_Ibo) glDeleteBuffers(1, &m_Ibo);
    glDeleteVertexArrays(1, &m_Vao);
}

// A semantic without a trailing digit means index 0, so "POSITION" finds "POSITION0". The
// comparison is case-sensitive, and -1 means the pass has no such input.
int CPassDrawer::LocationOf(const std::string& semantic) const {
    std::string key = semantic;
    if (key.empty() || !std::isdigit(static_cast<unsigned char>(key.back()))) key += "0";
    for (const auto& l : m_Locations) {
        if (l.first == key) return l.second;
    }
    return -1;
}

void CPassDrawer::Draw(GLenum mode, const std::vector<unsigned>& indices) {
    m_Pass->Apply(0);
    // The index buffer binding belongs to the vertex array, so this must come before the
    // GL_ELEMENT_ARRAY_BUFFER bind below.
    glBindVertexArray(m_Vao);
    if (indices.empty()) {
        glDrawArrays(mode, 0, m_Vertices);
        return;
    }
    // Created on the first indexed draw and refilled by later ones.
    if (!m_Ibo) glGenBuffers(1, &m_Ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    glDrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
}
