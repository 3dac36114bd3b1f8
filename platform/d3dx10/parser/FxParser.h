// The model of an fx_4_0 effect file: techniques, passes and their states,
// state objects, global variables (with their structs' members), structs and
// functions; and the HLSL the compiler sees. The front end is three parts:
// the parser builds the model and edits nothing, the compatibility passes
// (FxCompat) add edits outside strictness, the writer (FxWriter) makes the
// HLSL: what the compiler must not see (technique and state blocks, sampler
// bodies, annotations, initializers of uniforms) blanked where it was, the
// edits made, and a #line after any that changes the number of lines.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3dx10/parser/FxExpression.h"
#include "platform/d3dx10/parser/FxStates.h"

enum class EFxStage { Vertex, Geometry, Pixel };

enum class EFxVariableKind { Scalar, Vector, Matrix, Texture, Sampler, String, Other };
enum class EFxBaseType { Float, Int, UInt, Bool };

// A global variable (or an annotation) as declared. Numeric types give rows x columns as HLSL
// writes them (float3x4: 3 rows, 4 columns; float4: 1 row, 4 columns).
struct SFxVariable {
    std::string              m_Name;
    std::string              m_Semantic;
    std::string              m_Type;
    std::string              m_Buffer;  // the cbuffer's name, "" for loose globals
    EFxVariableKind          m_Kind             = EFxVariableKind::Other;
    EFxBaseType              m_Base             = EFxBaseType::Float;
    int                      m_Rows             = 1;
    int                      m_Columns          = 1;
    int                      m_Elements         = 0;  // array size, 0 for none
    double                   m_DeclaredElements = 0;  // the sizes' product as written, even past 65536
    bool                     m_RowMajor         = false;
    int                      m_Sampler          = -1;  // index into m_Samplers for sampler variables
    std::vector<double>      m_Initial;                // numbers of the initializer, in order
    std::string              m_String;                 // a string variable's value
    std::vector<SFxVariable> m_Annotations;            // string, scalar or vector values
    std::vector<SFxVariable> m_Members;                // a struct-typed variable's members, in order
    int64_t                  m_PackOffset = -1;        // packoffset's byte offset in its cbuffer, -1 for none
    int                      m_Slot       = -1;        // register(t#/s#/c#)'s slot, -1 for none
    int                      m_Line       = 0;
};

// One shader a pass sets: NULL (explicitly none), or a compiled function.
struct SFxShader {
    bool        m_Null  = true;
    bool        m_Named = false;  // the pass sets the stage (to this shader or to none)
    std::string m_Profile;        // vs_4_0, gs_4_0, ps_4_0
    std::string m_Function;       // the HLSL function as written
    std::string m_Entry;          // the entry point to compile: the function or its wrapper
    std::string m_Key;            // same key <=> same compiled code
    // ConstructGSWithSO's stream-output declaration ("POSITION.xyz; ..."), ""
    // for none. The shader may then be a vertex shader (profile vs_4_0): its
    // outputs are streamed out with no geometry stage.
    std::string m_StreamOut;
    int         m_Line = 0;
};

// A struct the file declares (at the top level or in place in a declaration).
struct SFxStruct {
    std::string              m_Name;  // "" for an unnamed struct
    std::vector<SFxVariable> m_Members;
    int                      m_Line = 0;
};

// A function the file declares: its tokens (from the return type to the
// closing brace) and those of its body, both [begin, end) indexes into the
// tokens of the file.
struct SFxFunctionInfo {
    std::string m_Name;
    std::string m_ReturnType;
    std::string m_Semantic;
    size_t      m_Begin = 0, m_End = 0;
    size_t      m_BodyBegin = 0, m_BodyEnd = 0;  // equal for a declaration without a body
    std::string m_StreamVertexType;              // the vertex type of a stream it takes, "" for none
    int         m_Line = 0;
};

// A function of m_Hlsl that takes a stream-output parameter (a geometry
// shader, a function it calls, or an entry point written for one): its bytes
// there, from its attributes to its ';' or closing brace.
struct SFxStreamFunction {
    std::string m_Name;
    std::string m_VertexType;
    size_t      m_Begin = 0, m_End = 0;
};

struct SFxPass {
    std::string              m_Name;
    int                      m_Line = 0;
    std::vector<SFxVariable> m_Annotations;          // string, scalar or vector values
    SFxShader                m_Shaders[3];           // by EFxStage
    int                      m_DepthStencil   = -1;  // index into SFxEffectSource's states, -1: defaults
    int                      m_Blend          = -1;
    int                      m_Rasterizer     = -1;
    unsigned                 m_StencilRef     = 0;
    float                    m_BlendFactor[4] = {1, 1, 1, 1};
    unsigned                 m_SampleMask     = 0xffffffffu;
    // Arguments that read effect variables, evaluated at every Apply (the
    // fields above then hold nothing); constant ones are folded into them.
    std::optional<SFxExpression> m_StencilRefExpression;
    std::optional<SFxExpression> m_BlendFactorExpression;  // float4, or a scalar for all four
    std::optional<SFxExpression> m_SampleMaskExpression;
};

// A state object's field whose value reads effect variables: evaluated when
// a pass using the state (or sampling with the sampler) is applied; the
// state's own field holds nothing.
struct SFxStateExpression {
    EFxStateKind  m_Kind  = EFxStateKind::DepthStencil;
    int           m_State = 0;  // index into the states of its kind (m_Samplers for a sampler)
    std::string   m_Field;
    int           m_Index = 0;
    SFxExpression m_Value;
};

struct SFxTechnique {
    std::string              m_Name;
    int                      m_Line = 0;
    std::vector<SFxVariable> m_Annotations;  // string, scalar or vector values
    std::vector<SFxPass>     m_Passes;
};

struct SFxEffectSource {
    std::string                      m_Hlsl;  // the source with effect syntax blanked, wrappers appended
    std::vector<SFxTechnique>        m_Techniques;
    std::vector<SFxVariable>         m_Variables;
    std::vector<SFxDepthStencilDesc> m_DepthStencilStates;
    std::vector<SFxBlendDesc>        m_BlendStates;
    std::vector<SFxRasterizerDesc>   m_RasterizerStates;
    std::vector<SFxSamplerDesc>      m_Samplers;
    std::vector<SFxStateExpression>  m_StateExpressions;
    std::vector<SFxStruct>           m_Structs;
    std::vector<SFxFunctionInfo>     m_Functions;
    std::vector<SFxStreamFunction>   m_StreamFunctions;
    std::map<std::string, int>       m_BufferSlots;  // register(b#) of the cbuffers that name one
    std::vector<std::string>         m_Files;        // file names tokens refer to, [0] the file
    std::string                      m_Warnings;     // "file:line: warning: ..." lines
};

// Parses text (already preprocessed, or plain) of the file fileName. With
// strict set, deprecated effect syntax is refused (technique without 10,
// sampler_state, compile, assignments of the older effect format in passes,
// the texture / sampler types of the older format). Without it that syntax
// is translated for the HLSL compiler into its Direct3D 10 form: texture and
// sampler2D .. samplerCUBE variables with sampler_state become a texture and
// a SamplerState of the same names, tex2D and its kin the texture's methods,
// COLOR / DEPTH / POSITION outputs of the shaders the passes compile their
// SV_ semantics, shader-model 1 to 3 profiles the shader-model 4 profile of
// the stage; a technique (not technique10) whose passes assign Direct3D 9
// states, and a technique11, are skipped with a warning; HLSL the HLSL front
// end refuses (arrays from flat lists, static globals initialised through a
// call, writes to globals) is rewritten. Returns false with "file:line:
// error: ..." lines in errors; never throws on any input.
bool ParseEffectSource(const std::string& text, const std::string& fileName, bool strict, SFxEffectSource* out,
                       std::string* errors);

// The sampler the compiler sees for element `element` of the sampler array
// `array` (SamplerState array[N]), and back: false for a name that is none.
std::string FxSamplerElementName(const std::string& array, int element);
bool        FxSplitSamplerElementName(const std::string& name, std::string* array, int* element);
