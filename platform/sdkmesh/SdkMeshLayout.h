// Byte layout of an SDKMESH file (version 101): record sizes and the field
// offsets the loader and the drawing read. Little-endian throughout.
#pragma once

#include <cstdint>

namespace SdkMeshLayout {

// Gives the readers their byte positions. Field offsets count from the start of their own record,
// and each record size is also the step from one record to the next. Sizes and offsets are 64-bit,
// so multiplying them by a 32-bit record number cannot wrap.
const uint32_t kVersion          = 101;
// Must be tested before a link is used as an index.
const uint32_t kNone             = 0xFFFFFFFFu;  // frame without mesh, child or sibling
// A mesh may store a larger count; it is still loaded, but SdkMeshDrawList leaves it out.
const uint32_t kMaxVertexStreams = 16;

// Header.
const uint64_t kHeaderSize                = 104;
const uint64_t kHeaderVersion             = 0;
const uint64_t kHeaderHeaderSize          = 8;
const uint64_t kHeaderNonBufferDataSize   = 16;
const uint64_t kHeaderBufferDataSize      = 24;
const uint64_t kHeaderNumVertexBuffers    = 32;
const uint64_t kHeaderNumIndexBuffers     = 36;
const uint64_t kHeaderNumMeshes           = 40;
// ParseRecords does not use this total; ReadSubsets checks each record number against the block
// instead.
const uint64_t kHeaderNumTotalSubsets     = 44;
const uint64_t kHeaderNumFrames           = 48;
const uint64_t kHeaderNumMaterials        = 52;
// The six list offsets from here on are 8-byte fields counted from the start of the block; the
// last ends at 96 + 8 = 104, the header size.
const uint64_t kHeaderVertexBuffersOffset = 56;
const uint64_t kHeaderIndexBuffersOffset  = 64;
const uint64_t kHeaderMeshesOffset        = 72;
const uint64_t kHeaderSubsetsOffset       = 80;
const uint64_t kHeaderFramesOffset        = 88;
const uint64_t kHeaderMaterialsOffset     = 96;

// Vertex-buffer header.
const uint64_t kVertexBufferSize = 288;
const uint64_t kVbNumVertices    = 0;
const uint64_t kVbSizeBytes      = 8;
const uint64_t kVbStride         = 16;
// Takes the 256 bytes up to kVbDataOffset.
const uint64_t kVbDeclaration    = 24;
const uint64_t kVbDataOffset     = 280;

// Index-buffer header.
const uint64_t kIndexBufferSize = 32;
const uint64_t kIbNumIndices    = 0;
const uint64_t kIbSizeBytes     = 8;
const uint64_t kIbIndexType     = 16;
const uint64_t kIbDataOffset    = 24;

// Mesh record.
const uint64_t kMeshSize                 = 224;
const uint64_t kMeshName                 = 0;
// One byte wide, unlike the 4-byte counts below.
const uint64_t kMeshNumVertexBuffers     = 100;
// Sixteen 4-byte entries, ending at 104 + 64 = 168.
const uint64_t kMeshVertexBuffers        = 104;
const uint64_t kMeshIndexBuffer          = 168;
const uint64_t kMeshNumSubsets           = 172;
const uint64_t kMeshNumFrameInfluences   = 176;
// Leads to a list of 4-byte subset record numbers, counted from the start of the block.
const uint64_t kMeshSubsetListOffset     = 208;
const uint64_t kMeshFrameInfluenceOffset = 216;

// Subset record.
const uint64_t kSubsetSize          = 144;
const uint64_t kSubsetName          = 0;
const uint64_t kSubsetMaterial      = 100;
const uint64_t kSubsetPrimitiveType = 104;
// Four bytes after the primitive type are skipped, which puts this 8-byte field on a multiple of
// 8.
const uint64_t kSubsetIndexStart    = 112;
const uint64_t kSubsetIndexCount    = 120;
const uint64_t kSubsetVertexStart   = 128;
const uint64_t kSubsetVertexCount   = 136;

// Frame record.
const uint64_t kFrameSize         = 184;
const uint64_t kFrameName         = 0;
const uint64_t kFrameMesh         = 100;
// The tree check and the drawing walk follow child and sibling links, not this one.
const uint64_t kFrameParent       = 104;
const uint64_t kFrameChild        = 108;
const uint64_t kFrameSibling      = 112;
// Spans 64 bytes, up to 180.
const uint64_t kFrameMatrix       = 116;
const uint64_t kFrameAnimationKey = 180;

// Material record.
const uint64_t kMaterialSize            = 1256;
const uint64_t kMaterialName            = 0;
const uint64_t kMaterialTextureName     = 360;  // three names of kMaterialTextureNameSize
const uint64_t kMaterialTextureNameSize = 260;
// Each of the four colours takes 16 bytes, so they start 16 apart.
const uint64_t kMaterialDiffuse         = 1140;
const uint64_t kMaterialAmbient         = 1156;
const uint64_t kMaterialSpecular        = 1172;
const uint64_t kMaterialEmissive        = 1188;
const uint64_t kMaterialPower           = 1204;

const uint64_t kNameSize = 100;  // mesh, subset and frame names

// Index types.
const uint32_t kIndex16 = 0;
const uint32_t kIndex32 = 1;

}  // namespace SdkMeshLayout
