// Stream output of an effect's stage: ConstructGSWithSO's declaration taken
// apart, and the stage's GLSL given one output per declared entry, so that
// transform feedback captures exactly the declared components, interleaved,
// with gaps left as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// A stage output as the effect compiler named it.
struct SStageOutput {
    std::string m_Semantic;  // upper case, without the index
    uint32_t    m_Index = 0;
    std::string m_GlslName;
    std::string m_GlslType;  // float, vec3, ivec2, uint, ...
    int         m_Components = 4;
};

struct SStreamOutGlsl {
    // For glTransformFeedbackVaryings, interleaved; "gl_NextBuffer" moves to
    // the next output slot.
    std::vector<std::string> m_Varyings;
    uint32_t                 m_VertexBytes                = 0;   // every slot's together
    uint32_t                 m_SlotBytes[kStreamOutSlots] = {};  // a vertex's bytes in each slot
};

// Matches each entry by semantic to the stage's outputs (SV_Position, and
// POSITION0 when no output carries it, is gl_Position) and rewrites glsl so
// that each captured entry has an output of its own, written where a vertex
// is complete: before each EmitVertex of a geometry stage, at the end of a
// vertex stage. False with the reason in error.
bool AddStreamOutOutputs(const std::vector<SStreamOutEntry>& entries, const std::vector<SStageOutput>& outputs,
                         bool geometryStage, std::string* glsl, SStreamOutGlsl* out, std::string* error);
