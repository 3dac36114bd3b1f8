// Stage interfaces linked as Direct3D 10 links them: by semantic, register
// by register, not by GLSL's rules. A producing stage (vertex or geometry)
// is given, on its SPIR-V, what the stage after it reads:
// - a consumer that reads more components than the producer writes gets
//   the missing ones as the input assembler fills a short vertex element,
//   y and z 0, w 1 (Direct3D leaves them undefined); fewer, the first ones;
//   another scalar type (float, int, uint), the same bits;
// - an input that the producer does not write reads (0, 0, 0, 1);
// - interpolation (nointerpolation, noperspective, centroid, sample) is what
//   the consumer declares, as the pixel shader's input decides it there;
// - outputs nobody reads, and any order, need nothing.
// Where types differ the producer gets an output of the consumer's type,
// written from its own before each vertex it emits (a geometry stage) or
// at the return of its entry point; its own output is renamed aside.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d10/SpirvModule.h"

// Interpolation bits of a varying.
enum : uint32_t { kVaryingFlat = 1, kVaryingNoPerspective = 2, kVaryingCentroid = 4, kVaryingSample = 8 };

// A non-built-in input or output of a stage that carries a semantic.
struct SStageVarying {
    std::string m_Key;                // SemanticKey of its semantic: "TEXCOORD0"
    uint32_t    m_Id            = 0;  // its variable
    uint32_t    m_Scalar        = 0;  // D3D10_REGISTER_COMPONENT_*; UNKNOWN for a type linked as it is
    uint32_t    m_Components    = 0;
    uint32_t    m_Interpolation = 0;
};

// "TEXCOORD12" as its name and index; a semantic without digits has index 0.
void SplitVaryingSemantic(const std::string& semantic, std::string* name, uint32_t* index);
// The semantic as part of a GLSL name: letters and digits kept, upper-cased,
// the index after them.
std::string SemanticKey(const std::string& name, uint32_t index);

// The module's varyings of one storage class (Input or Output). A geometry
// stage's inputs are arrays over the primitive's vertices: the element counts.
std::vector<SStageVarying> StageVaryings(const CSpirvModule& module, SpvStorageClass storage);
// A pixel shader's integer inputs made flat: they are never interpolated.
void SetInputInterpolation(CSpirvModule& module);
// One variable described as a varying (its type; key and interpolation
// left empty); perVertex: an array over a primitive's vertices.
SStageVarying DescribeVariable(const CSpirvModule& module, uint32_t variable, bool perVertex);
// What linking reads of a consumer's inputs, as text: equal keys, equal links.
std::string VaryingsKey(const std::vector<SStageVarying>& varyings);

// Gives the producer's outputs what the consumer's inputs read (see above).
// Returns the key each output variable is to be named by where it is not the
// one of its own semantic: added outputs, and own outputs renamed aside
// ("<key>_w", which no semantic's key can be).
std::map<uint32_t, std::string> LinkOutputsTo(CSpirvModule& producer, const std::vector<SStageVarying>& consumer);

// Stores value (of the scalar type and components of from) as to's type into
// variable: the same bits, the first components, missing ones 0, 0, 0, 1.
// from.m_Components 0: no value, all of them missing. Appends to code.
void StoreConverted(CSpirvModule& module, uint32_t value, const SStageVarying& from, const SStageVarying& to,
                    uint32_t variable, std::vector<SSpirvInstruction>* code);
// The SPIR-V type of a varying's scalar type and components.
uint32_t VaryingType(CSpirvModule& module, uint32_t scalar, uint32_t components);

// Inserts the code make appends before each place where a producer's
// outputs are complete: every OpEmitVertex of a geometry stage, every
// return of a vertex stage's entry point. make may add types and constants.
void InsertWhereOutputsComplete(CSpirvModule&                                                              module,
                                const std::function<void(CSpirvModule&, std::vector<SSpirvInstruction>*)>& make);
