// The platform's rules on a stream-output declaration, apart from the
// shader it captures from; the device applies them when it makes a
// geometry shader with stream output, and an effect's declaration reads its
// masks and checks its entries by the same rules.
#pragma once

#include <string>

#include "platform/d3d10/D3D10.h"

const UINT kStreamOutMaxEntries       = 64;  // entries, gaps included
const UINT kStreamOutBufferComponents = 64;  // components one buffer takes per vertex

// A mask of contiguous components in xyzw order ("yzw", not "yw" or "zy")
// as its first component and count. False with the reason in error.
bool StreamOutMaskComponents(const std::string& mask, BYTE* start, BYTE* count, std::string* error);

// At most 64 entries; each of 1 to 4 components within x..w, into output
// slot 0 to 3; when more than one slot is named, each takes exactly one
// entry and none is a gap. False with the reason, naming the entry, in error.
bool CheckStreamOutEntries(const D3D10_SO_DECLARATION_ENTRY* entries, UINT count, std::string* error);
// CheckStreamOutEntries, and at most 64 components a buffer per vertex. The
// stride counts only when every entry goes to slot 0 (0: the entries'
// bytes), in whole components and no less than the entries. A vertex's
// bytes in each slot in slotBytes.
bool CheckStreamOutDeclaration(const D3D10_SO_DECLARATION_ENTRY* entries, UINT count, UINT stride,
                               UINT slotBytes[D3D10_SO_BUFFER_SLOT_COUNT], std::string* error);
// "entry 2 (TEXCOORD1)", "entry 0 (a gap)": how errors name an entry.
std::string StreamOutEntryName(const D3D10_SO_DECLARATION_ENTRY& entry, UINT index);
// "yz": the letters of an entry's components.
std::string StreamOutEntryMask(const D3D10_SO_DECLARATION_ENTRY& entry);
