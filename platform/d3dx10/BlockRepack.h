// The uniform blocks the GL programs read are laid out by std140, which
// cannot express Direct3D 10's packing (a member in the tail of an array,
// a float3 after a float). The effect keeps each constant buffer's bytes as
// Direct3D 10 lays them out, and copies them into the block by runs that
// this module works out from the member's type. Plain C++.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3dx10/parser/ConstantBufferPacking.h"

// std140 of the same type: a matrix as an array of its registers, arrays and
// structs aligned to 16 and padded to it.
uint64_t              Std140Align(const SCbType& type);
uint64_t              Std140Stride(const SCbType& type);  // one array element, padded
uint64_t              Std140Size(const SCbType& type);
std::vector<uint64_t> Std140MemberOffsets(const SCbType& type);

// A copy from the constant buffer's bytes to the block's.
struct SCopyRun {
    uint64_t m_From = 0;
    uint64_t m_To   = 0;
    uint64_t m_Size = 0;
};

// Appends the runs that carry a variable of this type from Direct3D 10's
// offset `from` to std140's offset `to`; adjacent runs are merged.
void AppendCopyRuns(const SCbType& type, uint64_t from, uint64_t to, std::vector<SCopyRun>* runs);

// Copies the runs, each clipped to both buffers.
void CopyRuns(const std::vector<SCopyRun>& runs, const std::vector<uint8_t>& from, std::vector<uint8_t>* to);
