// Writes SDKMESH version-101 files from in-memory geometry: one vertex and
// one index buffer per mesh, subsets, frames and materials.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Korvane's vertex: position, normal, texture coordinate (32 bytes).
struct SMeshVertex {
    float m_Position[3];
    float m_Normal[3];
    float m_TexCoord[2];
};

struct SMeshSubsetDesc {
    std::string m_Name;
    uint32_t    m_Material;
    uint32_t    m_PrimitiveType;  // 0 = triangle list
    uint64_t    m_IndexStart;
    uint64_t    m_IndexCount;
};

struct SMeshDesc {
    std::string                  m_Name;
    std::vector<SMeshVertex>     m_Vertices;
    std::vector<uint32_t>        m_Indices;
    bool                         m_b32BitIndices;
    std::vector<SMeshSubsetDesc> m_Subsets;
};

struct SFrameDesc {
    std::string m_Name;
    uint32_t    m_Mesh;  // or 0xFFFFFFFF
    uint32_t    m_Parent;
    uint32_t    m_Child;
    uint32_t    m_Sibling;
};

struct SMaterialDesc {
    std::string m_Name;
    std::string m_DiffuseTexture;
    float       m_Diffuse[4];
    float       m_Specular[4];
};

struct SSceneDesc {
    std::vector<SMeshDesc>     m_Meshes;
    std::vector<SFrameDesc>    m_Frames;
    std::vector<SMaterialDesc> m_Materials;
};

// The file's bytes: header, records, subset lists, then vertex and index data.
std::vector<uint8_t> WriteSdkMesh(const SSceneDesc& scene);
