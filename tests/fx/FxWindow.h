// A hidden OpenGL 3.3 core window with Direct3D's clip space and an
// off-screen target (RGBA8 colour, 24-bit depth, 8-bit stencil) for the
// effect tests, plus helpers to write effect files and draw with a pass.
#pragma once

#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/d3dx10/D3DX10Effect.h"

struct GLFWwindow;

class CFxWindow {
public:
    static const int kSize = 64;

    CFxWindow();
    ~CFxWindow();
    bool Ok() const { return m_Window != nullptr; }

    // Clears colour to (r, g, b, a), depth to 1 and stencil to 0.
    void Clear(float r, float g, float b, float a);
    // RGBA8 at (x, y), y counted from the bottom row.
    std::vector<int> Pixel(int x, int y);
    int Stencil(int x, int y);
    float Depth(int x, int y);
    void SavePng(const std::string& path);

private:
    GLFWwindow* m_Window = nullptr;
    GLuint m_Framebuffer = 0, m_Colour = 0, m_DepthStencil = 0;
};

// Writes text to a file in a scratch folder and returns its path.
std::string WriteEffectFile(const std::string& name, const std::string& text);

// Creates an effect from text (profile fx_4_0 unless given); errors, when
// asked for, get the error blob's text.
HRESULT CreateEffectFromText(const std::string& text, ID3D10Effect** effect, UINT flags = D3D10_SHADER_ENABLE_STRICTNESS,
                             std::string* errors = nullptr, const char* profile = "fx_4_0");

// Vertex data for a pass: floats per vertex with their semantics, bound at
// the locations the pass's input signature gives.
struct CVertexStream {
    std::string m_Semantic;
    int m_Components;
};

class CPassDrawer {
public:
    CPassDrawer(ID3D10EffectPass* pass, const std::vector<CVertexStream>& layout, const std::vector<float>& vertices);
    ~CPassDrawer();
    // Applies the pass and draws (indexed when indices are given).
    void Draw(GLenum mode, const std::vector<unsigned>& indices = {});
    int LocationOf(const std::string& semantic) const;

private:
    ID3D10EffectPass* m_Pass;
    GLuint m_Vao = 0, m_Vbo = 0, m_Ibo = 0;
    int m_Vertices = 0;
    std::vector<std::pair<std::string, int>> m_Locations;
};
