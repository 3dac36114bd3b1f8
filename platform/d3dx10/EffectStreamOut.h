// Stream output of an effect's stage: ConstructGSWithSO's declaration taken
// apart into the entries the device's stream-output declaration is made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d10/D3D10.h"

// One entry of a declaration: "TEXCOORD0.xy", "POSITION", "$SKIP.xy",
// "1:NORMAL.xyz" (into output slot 1).
struct SStreamOutEntry {
    std::string m_Semantic;       // upper case, without the index; "$SKIP" for a gap
    uint32_t    m_Index = 0;      // the semantic's index
    std::string m_Components;     // "xy", "yzw", ...; "" for every component of the output
    int         m_SkipCount = 0;  // a gap's components
    int         m_Slot      = 0;  // the output buffer, 0 to 3
};

// Output buffers; the other limits are the device's (StreamOutRules.h).
const int kStreamOutSlots = 4;

// Entries separated by ';' (spaces and an empty last entry allowed); a mask
// names contiguous components in xyzw order ("yzw", not "yw"); a gap without
// a mask skips four. At most 64 entries and 64 components a buffer; when
// more than one output slot is named, each takes exactly one entry and no
// gap, as the platform streams to several buffers. False with the reason
// in error.
bool ParseStreamOutDeclaration(const std::string& declaration, std::vector<SStreamOutEntry>* entries,
                               std::string* error);

// The entries as the device's declaration (the names point into entries);
// an entry for a whole output takes x..w.
std::vector<D3D10_SO_DECLARATION_ENTRY> DeviceStreamOutDeclaration(const std::vector<SStreamOutEntry>& entries);
