// Compiling and reflecting shaders without a device: constant-buffer
// offsets against Direct3D 10's packing worked out by hand, slots of
// resources with and without registers, signatures, and the compile
// options (profiles, macros, the include handler, errors).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/RefPtr.h"
#include "platform/d3dx10/D3DX10Compile.h"

namespace {

// Compiles small HLSL sources held in strings and checks what the compiler and the reflection
// interface report against numbers worked out by hand. Compile passes the text on under the name
// reflect.hlsl with flags 0, and can also hand back the messages, so tests of refused sources look
// for that name or a phrase in them. Reflect turns the resulting blob into a reflection object,
// from which descriptions of buffers, variables, types, bindings and signatures are read. Reflect
// dereferences the blob, so a test must assert that the compile succeeded first. Tests share no
// objects: each makes its own blobs and, where it needs one, its own include handler.
HRESULT Compile(const std::string& source, const char* entry, const char* profile, CRefPtr<ID3D10Blob>* blob,
                std::string* errors = nullptr, const D3D10_SHADER_MACRO* defines = nullptr,
                ID3D10Include* include = nullptr) {
    CRefPtr<ID3D10Blob> messages;
    HRESULT hr = D3D10CompileShader(source.data(), source.size(), "reflect.hlsl", defines, include, entry, profile, 0,
                                    blob->Receive(), messages.Receive());
    // The text is copied into the caller's string because the message blob is released when this
    // function returns. A compile without messages also overwrites the string, so nothing from an
    // earlier call lingers when a test reuses it.
    if (errors) *errors = messages ? static_cast<const char*>(messages->GetBufferPointer()) : "";
    return hr;
}

// The result goes out through a pointer because ASSERT_EQ returns from the enclosing function and
// so needs one returning void. That return leaves only this helper, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop the test before it uses an empty reflection.
void Reflect(ID3D10Blob* blob, CRefPtr<ID3D10ShaderReflection>* reflection) {
    ASSERT_EQ(D3D10ReflectShader(blob->GetBufferPointer(), blob->GetBufferSize(), reflection->Receive()), S_OK);
}

// Every variable is read, so none is left out of the buffer.
const char kPacking[] = R"(
struct Pair { float x; float3 y; };
cbuffer Packed : register(b3) {
    float    a;      //   0, 4
    float2   b;      //   4, 8: fits in the first register's tail
    float3   c;      //  16, 12: would straddle, so a new register
    float    d;      //  28, 4
    float2   e[2];   //  32, 24: each element on a register, the last unpadded
    float4x4 m;      //  64, 64
    float    f;      // 128, 4
    Pair     s;      // 144, 16: a struct starts a register
    float    g;      // 160, 4: and the variable after it too
};                   // 176 bytes
float4 loose;        // $Globals at 0
float4 VS(float4 p : POSITION) : SV_Position {
    return p * (a + b.x + c.y + d + e[1].y + f + s.y.z + g) + mul(p, m) + loose;
}
)";

// Follows kPacking down its layers: the shader, its buffers, their variables, the variables' types
// and a struct's members. The figures expected here are those in the comments beside each member,
// so the two must be changed together.
TEST(ShaderReflectionTest, ConstantBufferOffsetsAreDirect3D10Packing) {
    CRefPtr<ID3D10Blob> blob;
    std::string         errors;
    ASSERT_EQ(Compile(kPacking, "VS", "vs_4_0", &blob, &errors), S_OK) << errors;
    CRefPtr<ID3D10ShaderReflection> reflection;
    ASSERT_NO_FATAL_FAILURE(Reflect(blob.Get(), &reflection));
    D3D10_SHADER_DESC desc;
    ASSERT_EQ(reflection->GetDesc(&desc), S_OK);
    // Packed is one buffer; the other is $Globals, which holds the variable declared outside any
    // cbuffer.
    EXPECT_EQ(desc.ConstantBuffers, 2u);
    EXPECT_EQ(D3D10_SHVER_GET_TYPE(desc.Version), static_cast<UINT>(D3D10_SHVER_VERTEX_SHADER));
    EXPECT_EQ(D3D10_SHVER_GET_MAJOR(desc.Version), 4u);

    // The parts of a reflection are not reference counted. They are plain pointers that belong to
    // the reflection object, so it must outlive them.
    ID3D10ShaderReflectionConstantBuffer* packed = reflection->GetConstantBufferByName("Packed");
    D3D10_SHADER_BUFFER_DESC              buffer;
    ASSERT_EQ(packed->GetDesc(&buffer), S_OK);
    // The last member, g, ends at 160 + 4 = 164, and the buffer's size is rounded up to whole
    // 16-byte registers: 11 x 16 = 176.
    EXPECT_EQ(buffer.Size, 176u);
    EXPECT_EQ(buffer.Variables, 9u);
    // Rows stand in declaration order, since the loop below pairs row i with variable i. For e,
    // element 0 starts at 32 and element 1 at 48; it ends at 56, so the size is 24 and not 32.
    const struct {
        const char* m_Name;
        UINT        m_Offset, m_Size;
    } kExpected[] = {{"a", 0, 4},   {"b", 4, 8},   {"c", 16, 12},  {"d", 28, 4}, {"e", 32, 24},
                     {"m", 64, 64}, {"f", 128, 4}, {"s", 144, 16}, {"g", 160, 4}};
    for (UINT i = 0; i < 9; ++i) {
        SCOPED_TRACE(kExpected[i].m_Name);
        D3D10_SHADER_VARIABLE_DESC v;
        // A failed description ends the test here, because v would otherwise be read without
        // having been filled in.
        ASSERT_EQ(packed->GetVariableByIndex(i)->GetDesc(&v), S_OK);
        EXPECT_STREQ(v.Name, kExpected[i].m_Name);
        EXPECT_EQ(v.StartOffset, kExpected[i].m_Offset);
        EXPECT_EQ(v.Size, kExpected[i].m_Size);
    }
    D3D10_SHADER_TYPE_DESC type;
    ASSERT_EQ(packed->GetVariableByName("m")->GetType()->GetDesc(&type), S_OK);
    // Neither the source nor the flags ask for row-major matrices, so m has HLSL's default,
    // column-major, layout.
    EXPECT_EQ(type.Class, D3D10_SVC_MATRIX_COLUMNS);
    EXPECT_EQ(type.Rows, 4u);
    ASSERT_EQ(packed->GetVariableByName("e")->GetType()->GetDesc(&type), S_OK);
    // Elements is the array length, while Columns describes a single float2 element.
    EXPECT_EQ(type.Elements, 2u);
    EXPECT_EQ(type.Columns, 2u);
    ID3D10ShaderReflectionType* pair = packed->GetVariableByName("s")->GetType();
    ASSERT_EQ(pair->GetMemberTypeByName("y")->GetDesc(&type), S_OK);
    // A member's offset counts from the start of its struct: y is at 4 here, though in the buffer
    // it lies at 144 + 4 = 148.
    EXPECT_EQ(type.Offset, 4u);
    EXPECT_STREQ(pair->GetMemberTypeName(1), "y");

    D3D10_SHADER_VARIABLE_DESC loose;
    ASSERT_EQ(reflection->GetConstantBufferByName("$Globals")->GetVariableByName("loose")->GetDesc(&loose), S_OK);
    EXPECT_EQ(loose.StartOffset, 0u);
    // What is not there answers with parts whose descriptions fail.
    EXPECT_EQ(reflection->GetConstantBufferByName("Missing")->GetDesc(&buffer), E_FAIL);
    EXPECT_EQ(packed->GetVariableByName("zz")->GetDesc(&loose), E_FAIL);
    // Index 2 is one past the two buffers. The lookups still chain down to the type without a null
    // check, and the failure shows only in the last GetDesc.
    EXPECT_EQ(reflection->GetConstantBufferByIndex(2)->GetVariableByIndex(0)->GetType()->GetDesc(&type), E_FAIL);

    D3D10_SHADER_INPUT_BIND_DESC bind;
    std::map<std::string, UINT>  slots;
    for (UINT i = 0; i < desc.BoundResources; ++i) {
        ASSERT_EQ(reflection->GetResourceBindingDesc(i, &bind), S_OK);
        // Bindings are gathered by name so that the test does not depend on the order in which
        // they are listed.
        slots[bind.Name] = bind.BindPoint;
    }
    // An index equal to the count is the first invalid one. Unlike the missing buffers and
    // variables above, it is reported by the call itself, as E_INVALIDARG.
    EXPECT_EQ(reflection->GetResourceBindingDesc(desc.BoundResources, &bind), E_INVALIDARG);
    EXPECT_EQ(slots["Packed"], 3u);
    // Packed asked for b3, which leaves slot 0 as the lowest free one for $Globals.
    EXPECT_EQ(slots["$Globals"], 0u);
}

// register(...) keeps its slot; the others take the lowest free ones in
// declaration order, each kind apart.
TEST(ShaderReflectionTest, ResourcesWithoutARegisterTakeTheSlotsLeftFree) {
    // Slots named by a register are set aside before the free ones are given out, even when
    // declared later. Free precedes Fixed, yet Fixed holds b0 and Free gets 1. Among the textures
    // fixedAt0 holds 0, so first gets 1 and second gets 2; among the samplers fixedAt1 holds 1, so
    // free gets 0.
    const char          source[] = R"(
Texture2D    first;
Texture2D    fixedAt0 : register(t0);
Texture2D    second;
SamplerState fixedAt1 : register(s1);
SamplerState free;
cbuffer Free { float4 k; };
cbuffer Fixed : register(b0) { float4 j; };
float4 PS(float4 p : SV_Position, float2 uv : TEXCOORD3) : SV_Target1 {
    return first.Sample(free, uv) + fixedAt0.Sample(fixedAt1, uv) + second.Sample(free, uv) + k + j;
}
)";
    CRefPtr<ID3D10Blob> blob;
    std::string         errors;
    ASSERT_EQ(Compile(source, "PS", "ps_4_1", &blob, &errors), S_OK) << errors;
    CRefPtr<ID3D10ShaderReflection> reflection;
    ASSERT_NO_FATAL_FAILURE(Reflect(blob.Get(), &reflection));
    D3D10_SHADER_DESC desc;
    ASSERT_EQ(reflection->GetDesc(&desc), S_OK);
    std::map<std::string, std::pair<UINT, UINT>> found;  // name -> (type, slot)
    for (UINT i = 0; i < desc.BoundResources; ++i) {
        D3D10_SHADER_INPUT_BIND_DESC bind;
        ASSERT_EQ(reflection->GetResourceBindingDesc(i, &bind), S_OK);
        found[bind.Name] = {bind.Type, bind.BindPoint};
    }
    const std::map<std::string, std::pair<UINT, UINT>> expected = {
        {"first", {D3D10_SIT_TEXTURE, 1}},    {"fixedAt0", {D3D10_SIT_TEXTURE, 0}}, {"second", {D3D10_SIT_TEXTURE, 2}},
        {"fixedAt1", {D3D10_SIT_SAMPLER, 1}}, {"free", {D3D10_SIT_SAMPLER, 0}},     {"Free", {D3D10_SIT_CBUFFER, 1}},
        {"Fixed", {D3D10_SIT_CBUFFER, 0}}};
    // Comparing the whole maps also catches a resource that is missing or one that should not be
    // there, not just a wrong slot.
    EXPECT_EQ(found, expected);
    // The kinds carry the platform's documented values, which programs compare against.
    EXPECT_EQ(found["Fixed"].first, 0u);
    EXPECT_EQ(found["first"].first, 2u);
    EXPECT_EQ(found["free"].first, 3u);

    // The signatures: TEXCOORD3 read, colour 1 written.
    D3D10_SIGNATURE_PARAMETER_DESC p;
    // Records that the parameter was met at all; without it the loop would pass silently if
    // TEXCOORD were missing from the signature.
    bool                           uv = false;
    for (UINT i = 0; i < desc.InputParameters; ++i) {
        ASSERT_EQ(reflection->GetInputParameterDesc(i, &p), S_OK);
        // The semantic is split into a name and a number, so TEXCOORD3 is found as TEXCOORD with
        // index 3.
        if (std::string(p.SemanticName) == "TEXCOORD") {
            uv = true;
            EXPECT_EQ(p.SemanticIndex, 3u);
            // One bit for each component, x being 1 and y being 2, so a float2 gives 1 | 2 = 3.
            EXPECT_EQ(p.Mask, 0x3);
        }
    }
    EXPECT_TRUE(uv);
    ASSERT_EQ(desc.OutputParameters, 1u);
    ASSERT_EQ(reflection->GetOutputParameterDesc(0, &p), S_OK);
    EXPECT_EQ(p.SystemValueType, D3D10_NAME_TARGET);
    EXPECT_EQ(static_cast<int>(p.SystemValueType), 64);
    // The register follows the number in SV_Target1, not the position in the list: the only
    // output, at index 0, still writes register 1.
    EXPECT_EQ(p.Register, 1u);
    EXPECT_EQ(reflection->GetOutputParameterDesc(1, &p), E_INVALIDARG);
}

// Structs nested as deep as reflection follows them (64 levels, the
// variable's own type the first) keep their innermost member: each level a
// float and the next struct on a register of its own, 63 x 16 + 4 bytes.
// One level more is refused rather than laid out without its innermost.
TEST(ShaderReflectionTest, StructsNestedAtTheDepthLimitAndOnePast) {
    // Both sides of the limit run through the same generator, so the sources differ only by one
    // level of nesting.
    for (int levels : {64, 65}) {
        SCOPED_TRACE(levels);
        std::string source = "struct S0 { float v; };\n", path;
        // S0 is the innermost struct and each later one wraps the one before. With 64 levels the
        // loop adds S1 to S63, making 64 structs in all.
        for (int i = 1; i < levels; ++i)
            source += "struct S" + std::to_string(i) + " { float pad; S" + std::to_string(i - 1) + " s; };\n";
        // One step for each wrapper, so the path has levels - 1 of them and ends at S0, whose v is
        // then read.
        for (int i = 1; i < levels; ++i) path += ".s";
        source += "cbuffer Deep { S" + std::to_string(levels - 1) +
                  " deep; };\nfloat4 VS(float4 p : POSITION) : SV_Position { return p * deep" + path + ".v; }\n";
        CRefPtr<ID3D10Blob> blob;
        std::string         errors;
        if (levels > 64) {
            EXPECT_EQ(Compile(source, "VS", "vs_4_0", &blob, &errors), E_FAIL);
            EXPECT_NE(errors.find("nests structs deeper than 64 levels"), std::string::npos) << errors;
            // The refused source yields nothing to reflect, so the checks below are for the
            // accepted depth only.
            continue;
        }
        ASSERT_EQ(Compile(source, "VS", "vs_4_0", &blob, &errors), S_OK) << errors;
        CRefPtr<ID3D10ShaderReflection> reflection;
        ASSERT_NO_FATAL_FAILURE(Reflect(blob.Get(), &reflection));
        D3D10_SHADER_VARIABLE_DESC deep;
        ASSERT_EQ(reflection->GetConstantBufferByName("Deep")->GetVariableByName("deep")->GetDesc(&deep), S_OK);
        // Each of the 63 wrappers takes a register for pad and starts its inner struct 16 bytes
        // on; v adds the last 4 bytes, giving 1012.
        EXPECT_EQ(deep.Size, 63u * 16 + 4);
        D3D10_SHADER_BUFFER_DESC buffer;
        ASSERT_EQ(reflection->GetConstantBufferByName("Deep")->GetDesc(&buffer), S_OK);
        // The variable's 1012 bytes round up to 64 whole registers, 64 x 16 = 1024.
        EXPECT_EQ(buffer.Size, 1024u);
    }
}

// A register at the last slot of its kind is kept; one past it is refused.
TEST(ShaderReflectionTest, RegistersAtTheLimitAndOnePast) {
    // Pairs for each kind: the last valid slot, then the next one. Direct3D 10 gives a shader
    // stage 128 texture slots, 16 sampler slots and 14 constant buffer slots, hence t127, s15 and
    // b13.
    const struct {
        const char* m_Declaration;
        const char* m_Use;
        bool        m_Ok;
    } kCases[] = {
        {"Texture2D t : register(t127);", "t.Load(int3(0, 0, 0))", true},
        {"Texture2D t : register(t128);", "t.Load(int3(0, 0, 0))", false},
        {"Texture2D t; SamplerState s : register(s15);", "t.Sample(s, float2(0, 0))", true},
        {"Texture2D t; SamplerState s : register(s16);", "t.Sample(s, float2(0, 0))", false},
        {"cbuffer C : register(b13) { float4 c; };", "c", true},
        {"cbuffer C : register(b14) { float4 c; };", "c", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.m_Declaration);
        // The shader's result uses the declared resource, so the declaration under test is not an
        // unused one.
        std::string source = std::string(c.m_Declaration) + "\nfloat4 PS() : SV_Target { return " + c.m_Use + "; }\n";
        CRefPtr<ID3D10Blob> blob;
        std::string         errors;
        EXPECT_EQ(Compile(source, "PS", "ps_4_0", &blob, &errors), c.m_Ok ? S_OK : E_FAIL) << errors;
        if (!c.m_Ok) {
            // These words are common to the refusals of all three kinds, so one check serves every
            // failing row.
            EXPECT_NE(errors.find("past the"), std::string::npos) << errors;
        }
    }
}

// An include handler that serves files from memory and counts its calls.
class CMemoryIncludes final : public ID3D10Include {
public:
    // Keyed by the name exactly as the include line writes it. The compiler is given pointers into
    // these strings, so an entry must not be changed while a compile is running.
    std::map<std::string, std::string> m_Files;
    int                                m_Open = 0, m_Closed = 0;
    // The kind of include and the parent file are ignored, so quoted and angle-bracket names are
    // looked up alike. A name that is not in the map fails before it is counted, so m_Open counts
    // only the opens that owe a Close.
    HRESULT Open(D3D10_INCLUDE_TYPE, LPCSTR name, LPCVOID, LPCVOID* data, UINT* bytes) override {
        auto found = m_Files.find(name);
        if (found == m_Files.end()) return E_FAIL;
        ++m_Open;
        *data  = found->second.data();
        *bytes = static_cast<UINT>(found->second.size());
        return S_OK;
    }
    // There is nothing to free, as the bytes stay owned by m_Files; the call is only counted.
    HRESULT Close(LPCVOID) override {
        ++m_Closed;
        return S_OK;
    }
};

// One handler serves the include cases in turn. Its files and counters carry over from case to
// case, so a case that depends on the counts has to reset them first.
TEST(ShaderReflectionTest, MacrosAndTheIncludeHandlerShapeTheSource) {
    const char source[] =
        "#include \"buffers.h\"\n"
        "float4 VS(float4 p : POSITION) : SV_Position { return p * WEIGHT; }\n";
    CMemoryIncludes includes;
    includes.m_Files["buffers.h"] = "#include <weight.h>\n";
    includes.m_Files["weight.h"]  = "cbuffer FromInclude { float w; };\n#define WEIGHT w\n";
    CRefPtr<ID3D10Blob> blob;
    std::string         errors;
    ASSERT_EQ(Compile(source, "VS", "vs_4_0", &blob, &errors, nullptr, &includes), S_OK) << errors;
    // buffers.h and the weight.h it includes in turn make two opens. WEIGHT, defined in the inner
    // file, must also reach the main source for the compile to succeed.
    EXPECT_EQ(includes.m_Open, 2);
    EXPECT_EQ(includes.m_Closed, 2);
    CRefPtr<ID3D10ShaderReflection> reflection;
    ASSERT_NO_FATAL_FAILURE(Reflect(blob.Get(), &reflection));
    D3D10_SHADER_BUFFER_DESC buffer;
    EXPECT_EQ(reflection->GetConstantBufferByName("FromInclude")->GetDesc(&buffer), S_OK);

    // What the handler cannot open fails where the line is live, and only there.
    const char missing[] =
        "#if 0\n#include \"absent.h\"\n#endif\n"
        "float4 VS(float4 p : POSITION) : SV_Position { return p; }\n";
    EXPECT_EQ(Compile(missing, "VS", "vs_4_0", &blob, &errors, nullptr, &includes), S_OK) << errors;
    const char live[] = "#include \"absent.h\"\nfloat4 VS(float4 p : POSITION) : SV_Position { return p; }\n";
    EXPECT_EQ(Compile(live, "VS", "vs_4_0", &blob, &errors, nullptr, &includes), E_FAIL);
    EXPECT_NE(errors.find("absent.h"), std::string::npos) << errors;

    // The handler's files are read as files found on disk are: "#pragma
    // once" holds whatever the lines end with and wherever the line stands,
    // not when it is only mentioned; a header read twice redefines kOnce.
    struct SOnceCase {
        // Text served as once.h. Rows expecting S_OK hold a real directive; the others mention it
        // only inside a comment.
        const char* m_Header;
        HRESULT     m_Result;
    } const kOnceCases[] = {
        {"#pragma once\nstatic const float kOnce = 1;\n", S_OK},
        {"\xEF\xBB\xBF#pragma once\r\nstatic const float kOnce = 1;\r\n", S_OK},
        {"// guard\r#pragma once // here\rstatic const float kOnce = 1;\r", S_OK},
        {"// no #pragma once here\nstatic const float kOnce = 1;\n", E_FAIL},
        {"static const float kOnce = 1; // #pragma once\n", E_FAIL},
    };
    for (const SOnceCase& c : kOnceCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.m_Header)));
        includes.m_Files["once.h"] = c.m_Header;
        // Includes the header twice, with lines ended by a bare carriage return, so the main
        // source tests that line ending too. If the directive is honoured the second include adds
        // nothing; otherwise kOnce is defined twice and the compile fails.
        const char twice[] =
            "#include \"once.h\"\r#include \"once.h\"\r"
            "float4 VS(float4 p : POSITION) : SV_Position { return p * kOnce; }\r";
        EXPECT_EQ(Compile(twice, "VS", "vs_4_0", &blob, &errors, nullptr, &includes), c.m_Result) << errors;
    }

    // A handler's file that is not text is refused by its name and still
    // closed; handler includes nest 32 deep, not 33.
    includes.m_Files["wide.h"] = std::string("\xFF\xFE/\0/\0\n\0", 8);
    // Cleared so that the comparison below covers this compile alone.
    includes.m_Open = includes.m_Closed = 0;
    const char wide[] = "#include \"wide.h\"\nfloat4 VS(float4 p : POSITION) : SV_Position { return p; }\n";
    EXPECT_EQ(Compile(wide, "VS", "vs_4_0", &blob, &errors, nullptr, &includes), E_FAIL);
    EXPECT_NE(errors.find("wide.h: error:"), std::string::npos) << errors;
    // The refusal happens after the handler has handed the file over, so the open must still be
    // matched by a close.
    EXPECT_EQ(includes.m_Open, includes.m_Closed);
    // Builds a chain in which each file includes the next, and n33 defines the macro the shader
    // needs.
    for (int i = 1; i <= 33; ++i) {
        includes.m_Files["n" + std::to_string(i) + ".h"] =
            i < 33 ? "#include \"n" + std::to_string(i + 1) + ".h\"\n" : std::string("#define DEEPEST 1\n");
    }
    const std::string deep = "float4 VS(float4 p : POSITION) : SV_Position { return p * DEEPEST; }\n";
    // Starting at n2 leaves n2 to n33 in the chain, exactly 32 files. The shader compiles only if
    // the deepest one was really read, since that is where DEEPEST comes from.
    EXPECT_EQ(Compile("#include \"n2.h\"\n" + deep, "VS", "vs_4_0", &blob, &errors, nullptr, &includes), S_OK)
        << errors;
    // Starting one file earlier makes the chain 33 files long.
    EXPECT_EQ(Compile("#include \"n1.h\"\n" + deep, "VS", "vs_4_0", &blob, &errors, nullptr, &includes), E_FAIL);
    EXPECT_NE(errors.find("nests deeper than 32 files"), std::string::npos) << errors;

    // A macro given by the caller wins over no definition at all.
    const char               plain[]   = "float4 VS(float4 p : POSITION) : SV_Position { return p * SCALE; }\n";
    // The pair of null pointers ends the list; the call takes no count.
    const D3D10_SHADER_MACRO defines[] = {{"SCALE", "2.0"}, {nullptr, nullptr}};
    CRefPtr<ID3D10Blob>      scaled;
    EXPECT_EQ(Compile(plain, "VS", "vs_4_0", &scaled, &errors, defines), S_OK) << errors;
    EXPECT_EQ(Compile(plain, "VS", "vs_4_0", &scaled, &errors), E_FAIL);
    // scaled held the shader from the compile before, so this shows that a failed compile does not
    // leave an old result in place.
    EXPECT_FALSE(scaled);
    EXPECT_NE(errors.find("reflect.hlsl"), std::string::npos) << errors;
}

// Flags that tune code generation are accepted; the one that would move
// the matrices' constants is refused rather than ignored.
TEST(ShaderReflectionTest, FlagsAreIgnoredUnlessTheyMoveConstants) {
    // The matrix is a shader constant, so its row or column order decides how its values lie in
    // the buffer.
    const std::string source = "float4x4 m; float4 VS(float4 p : POSITION) : SV_Position { return mul(p, m); }\n";
    // Three sets: no flags, tuning flags together with the column-major one that matches the
    // default, and the row-major one alone.
    for (UINT flags :
         {0u,
          static_cast<UINT>(D3D10_SHADER_DEBUG | D3D10_SHADER_SKIP_OPTIMIZATION | D3D10_SHADER_ENABLE_STRICTNESS |
                            D3D10_SHADER_OPTIMIZATION_LEVEL3 | D3D10_SHADER_PACK_MATRIX_COLUMN_MAJOR),
          static_cast<UINT>(D3D10_SHADER_PACK_MATRIX_ROW_MAJOR)}) {
        SCOPED_TRACE(flags);
        CRefPtr<ID3D10Blob> blob, errors;
        // Calls the compiler directly because the Compile helper fixes the flags at 0.
        HRESULT hr = D3D10CompileShader(source.data(), source.size(), "flags.hlsl", nullptr, nullptr, "VS", "vs_4_0",
                                        flags, blob.Receive(), errors.Receive());
        bool    refused = (flags & D3D10_SHADER_PACK_MATRIX_ROW_MAJOR) != 0;
        EXPECT_EQ(hr, refused ? E_FAIL : S_OK);
        // A message blob is expected exactly when the flags are refused; accepted flags must not
        // produce even a warning.
        EXPECT_EQ(static_cast<bool>(errors), refused);
    }
}

// Tries profiles and entry points, both null and unknown ones. A null entry is reported as a bad
// argument, while an unknown function or profile is a failed compile.
TEST(ShaderReflectionTest, ProfilesAndFunctionsAreChecked) {
    const char source[] = "float4 VS(float4 p : POSITION) : SV_Position { return p; }\n";
    const struct {
        const char* m_Entry;
        const char* m_Profile;
        HRESULT     m_Result;
        const char* m_Says;
    } kCases[] = {
        {"VS", "vs_4_0", S_OK, ""},
        {"VS", "vs_4_1", S_OK, ""},
        {"VS", "vs_5_0", E_FAIL, "profile 'vs_5_0' is not supported"},
        {"VS", "fx_4_0", E_FAIL, "profile 'fx_4_0' is not supported"},
        {"VS", nullptr, E_FAIL, "profile '(null)'"},
        {"Missing", "vs_4_0", E_FAIL, "reflect.hlsl"},
        {nullptr, "vs_4_0", E_INVALIDARG, "no function"},
    };
    for (const auto& c : kCases) {
        // Null names are replaced before the strings are joined, because building a std::string
        // from a null pointer is undefined.
        SCOPED_TRACE(std::string(c.m_Entry ? c.m_Entry : "(null)") + " " + (c.m_Profile ? c.m_Profile : "(null)"));
        CRefPtr<ID3D10Blob> blob;
        std::string         errors;
        EXPECT_EQ(Compile(source, c.m_Entry, c.m_Profile, &blob, &errors), c.m_Result);
        // The blob must be there on success and absent on each failure, whichever code was
        // returned.
        EXPECT_EQ(static_cast<bool>(blob), c.m_Result == S_OK);
        EXPECT_NE(errors.find(c.m_Says), std::string::npos) << errors;
    }
}

}  // namespace

// packoffset places a variable where it says, by the effect's rules: a
// component counts 4 bytes; each refusal names the file and the line.
TEST(ShaderReflectionTest, PackoffsetPlacesVariablesAndRefusesWhatThePackingForbids) {
    struct SVariable {
        const char* m_Name;
        UINT        m_Offset, m_Size;
    };
    // Offsets are register x 16 + component x 4: c1.y is 16 + 4 = 20 and c2.z is 32 + 8 = 40. The
    // buffer size is the furthest end rounded up to a register, whatever the declaration order: in
    // the last row g ends at 72 + 4 = 76, giving 80.
    const struct {
        const char* m_Declarations;  // the cbuffer's members, on line 2
        const char* m_Use;
        UINT        m_BufferSize;
        SVariable   m_Expected[2];
    } kLayouts[] = {
        {"float a : packoffset(c1.y); float4 b : packoffset(c0);", "a + b", 32, {{"a", 20, 4}, {"b", 0, 16}}},
        {"float2 a : packoffset(c2.z); float3 b : packoffset(c0.y);",
         "a.xyxy + b.xyzx",
         48,
         {{"a", 40, 8}, {"b", 4, 12}}},
        {"float4x4 m : packoffset(c4); float f : packoffset(c0.w);", "m[1] + f", 128, {{"m", 64, 64}, {"f", 12, 4}}},
        // The last element is not padded: g shares its register.
        {"float2 e[2] : packoffset(c3); float g : packoffset(c4.z);",
         "e[1].xyxy + g",
         80,
         {{"e", 48, 24}, {"g", 72, 4}}},
    };
    for (const auto& c : kLayouts) {
        SCOPED_TRACE(c.m_Declarations);
        std::string source = std::string("cbuffer C {\n") + c.m_Declarations +
                             "\n};\nfloat4 VS(float4 p : POSITION) : SV_Position { return p * (" + c.m_Use + "); }\n";
        CRefPtr<ID3D10Blob> blob;
        std::string         errors;
        ASSERT_EQ(Compile(source, "VS", "vs_4_0", &blob, &errors), S_OK) << errors;
        CRefPtr<ID3D10ShaderReflection> reflection;
        ASSERT_NO_FATAL_FAILURE(Reflect(blob.Get(), &reflection));
        ID3D10ShaderReflectionConstantBuffer* buffer = reflection->GetConstantBufferByName("C");
        D3D10_SHADER_BUFFER_DESC              desc;
        ASSERT_EQ(buffer->GetDesc(&desc), S_OK);
        EXPECT_EQ(desc.Size, c.m_BufferSize);
        for (const SVariable& e : c.m_Expected) {
            D3D10_SHADER_VARIABLE_DESC v;
            // Looked up by name, so the rows do not rely on whether variables are listed by
            // declaration or by offset.
            ASSERT_EQ(buffer->GetVariableByName(e.m_Name)->GetDesc(&v), S_OK) << e.m_Name;
            EXPECT_EQ(v.StartOffset, e.m_Offset) << e.m_Name;
            EXPECT_EQ(v.Size, e.m_Size) << e.m_Name;
        }
    }

    const struct {
        const char* m_Source;
        int         m_Line;  // of the refused declaration
        const char* m_Reason;
    } kRefused[] = {
        {"cbuffer C {\nfloat4 a : packoffset(c0); float b : packoffset(c0.z);\n};", 2, "overlaps 'a'"},
        {"cbuffer C {\nfloat3 a : packoffset(c0.z);\n};", 2, "crosses into the next register"},
        {"cbuffer C {\nfloat2 a[2] : packoffset(c0.y);\n};", 2, "must start at a register's x"},
        {"cbuffer C {\nfloat4 a : packoffset(c4095);\nfloat4 b : packoffset(c4096);\n};", 3, "expected a register c0"},
        {"cbuffer C {\nfloat4 a : packoffset(c4294967295);\n};", 2, "expected a register c0"},
        {"\nfloat4 a : packoffset(c1);", 2, "outside a cbuffer"},
        {"cbuffer C {\nfloat4 a : packoffset(c1); float4 b;\n};", 2, "mixes members placed with packoffset"},
    };
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.m_Source);
        // The declarations come first, so their line numbers in the table are also those of the
        // whole source. Every row declares a, which the shader reads.
        std::string source =
            std::string(c.m_Source) + "\nfloat4 VS(float4 p : POSITION) : SV_Position { return p * a.x; }\n";
        CRefPtr<ID3D10Blob> blob;
        std::string         errors;
        EXPECT_EQ(Compile(source, "VS", "vs_4_0", &blob, &errors), E_FAIL);
        EXPECT_FALSE(blob);
        // The file name and line are matched together with their colons, so a message that points
        // at another line does not pass.
        EXPECT_NE(errors.find("reflect.hlsl:" + std::to_string(c.m_Line) + ":"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.m_Reason), std::string::npos) << errors;
    }
}
