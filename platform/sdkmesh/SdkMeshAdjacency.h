// Geometry-shader adjacency for triangle lists, with positions welded
// within an epsilon.
//
// Point representatives: vertices are taken in index order; vertex i is
// represented by the lowest-index representative r < i whose position lies
// within epsilon (Euclidean distance) of vertex i's, or by itself when there
// is none. Only representatives are compared against, so a chain of points
// each within epsilon of the next does not collapse into one. Positions that
// are not finite represent themselves.
//
// Adjacency indices, six per triangle (i0, i1, i2):
//   [0] i0  [1] across edge i0-i1  [2] i1  [3] across edge i1-i2  [4] i2  [5] across edge i2-i0
// "Across" is the far corner of the neighbouring triangle, as that triangle
// indexes it. Edges are matched by the representatives of their two ends,
// regardless of direction. An edge that is not shared by exactly two
// triangles (a boundary edge, a non-manifold edge used by three or more,
// or a degenerate edge whose ends weld together) gets the triangle's own
// opposite corner: a shader sees a neighbour vertex equal to the triangle's
// third corner and can treat the edge as open.
#pragma once

#include <cstddef>
#include <cstdint>

const float kSdkMeshAdjacencyEpsilon = 0.001f;

// pVertices: numVertices vertices of stride bytes, each starting with three
// floats of position (any alignment). Writes numVertices representatives.
void GeneratePointReps(const uint8_t* pVertices, size_t stride, uint32_t numVertices, float epsilon, uint32_t* pReps);

// Writes 6 * numTriangles indices to pOut for the triangle list pIndices
// (3 * numTriangles). Returns false, writing nothing useful, when an index
// is not below numVertices or stride cannot hold a position.
bool GenerateAdjacencyIndices(const uint8_t* pVertices, size_t stride, uint32_t numVertices, const uint32_t* pIndices,
                              uint32_t numTriangles, float epsilon, uint32_t* pOut);
