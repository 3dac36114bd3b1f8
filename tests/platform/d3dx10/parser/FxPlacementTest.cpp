// Explicit placement: each packoffset and register() either accepted, with
// the offset or slot it names, or refused with its line and the reason; each
// limit at the limit and one past it.
#include <gtest/gtest.h>

#include "platform/d3dx10/parser/FxBufferLayout.h"
#include "platform/d3dx10/parser/FxParser.h"

namespace {

// The errors of parsing and laying out text ("" when it is accepted).
std::string Errors(const std::string& text, SFxEffectSource* source) {
    std::string errors;
    // A parse failure returns at once, so the layout check runs only over a model that was parsed
    // in full.
    if (!ParseEffectSource(text, "placed.fx", true, source, &errors)) return errors;
    // The call's own result is not used: the text it leaves in errors is what tells the caller
    // whether the sizes were accepted.
    CheckFxBufferSizes(*source, &errors);
    return errors;
}

// One source text and the outcome expected of it. Refused rows put a newline before the faulty
// declaration, so the expected "placed.fx:2" also proves that the line is counted and not just
// given as the first.
struct SPlacementRow {
    const char* text;
    const char* error;  // "" when accepted
};

// Each row accepted, or refused with its error.
template <size_t N>
void CheckRows(const SPlacementRow (&rows)[N]) {
    for (const SPlacementRow& row : rows) {
        // Each row gets its own model, as nearly every row declares a cbuffer B and slots or
        // members of an earlier row must not reach the next.
        SFxEffectSource source;
        std::string     errors = Errors(row.text, &source);
        // An accepted row needs its own branch: searching for an empty string succeeds in any
        // text, so the find below would pass whatever errors came back.
        if (!*row.error) {
            EXPECT_EQ(errors, "") << row.text;
        } else {
            // The expected text is matched as a part of the errors, so a row may give only the
            // start of a message.
            EXPECT_NE(errors.find(row.error), std::string::npos) << row.text << "\n" << errors;
        }
    }
}

TEST(FxPlacement, PackoffsetsAreCheckedAgainstThePlatformsRules) {
    // A register has four components, x to w. A float3 at c1.z would need z, w and one more, so it
    // crosses, while a float2 fits exactly. For float a[2] at c0 the elements start at c0.x and
    // c1.x: c0.y lies inside the array, but c1.y comes after its last element and is free. c4095
    // is the last register, so a float fits at c4095.w and a float2 does not. c4294967295 is the
    // largest 32-bit value, where arithmetic on the index could wrap to a small one.
    const SPlacementRow rows[] = {
        {"cbuffer B { float4 a : packoffset(c0); float b : packoffset(c1.z); };", ""},
        {"cbuffer B { float4 a : packoffset(c0);\nfloat b : packoffset(c0.z); };",
         "placed.fx:2: error: 'b' at c0.z overlaps 'a' at c0.x"},
        {"cbuffer B { float a[2] : packoffset(c0);\nfloat b : packoffset(c0.y); };",
         "placed.fx:2: error: 'b' at c0.y overlaps 'a' at c0.x"},  // the array's padding is its own
        {"cbuffer B { float a[2] : packoffset(c0); float b : packoffset(c1.y); };",
         ""},  // the last element is not padded
        {"cbuffer B {\nfloat3 v : packoffset(c1.z); };",
         "placed.fx:2: error: 'v' (float3) at c1.z crosses into the next register"},
        {"cbuffer B { float2 v : packoffset(c1.z); };", ""},
        {"cbuffer B {\nfloat a[2] : packoffset(c0.y); };",
         "placed.fx:2: error: 'a' (float) must start at a register's x, not at c0.y"},
        {"cbuffer B {\nfloat2x2 m : packoffset(c0.z); };",
         "placed.fx:2: error: 'm' (float2x2) must start at a register's x"},
        {"cbuffer B { float4 a : packoffset(c4095); };", ""},
        {"cbuffer B { float a : packoffset(c4095.w); };", ""},
        {"cbuffer B {\nfloat2 a : packoffset(c4095.w); };",
         "placed.fx:2: error: 'a' (float2) at c4095.w crosses into the next register"},
        {"cbuffer B {\nfloat4 a : packoffset(c4096); };",
         "placed.fx:2: error: packoffset(c4096) of 'a': expected a register c0 to c4095"},
        {"cbuffer B {\nfloat4 a : packoffset(c4294967295); };", "placed.fx:2: error: packoffset(c4294967295) of 'a'"},
        {"cbuffer B {\nfloat4 a : packoffset(b1); };",
         "placed.fx:2: error: packoffset(b1) of 'a': expected a register"},
        {"cbuffer B {\nfloat4 a : packoffset(c1.q); };",
         "placed.fx:2: error: packoffset(c1.?) of 'a': expected a component x, y, z or w"},
        {"\nfloat4 g : packoffset(c0);", "placed.fx:2: error: packoffset of 'g' outside a cbuffer"},
        {"cbuffer B { float4 a : packoffset(c1);\nfloat4 b; };",
         "placed.fx:2: error: cbuffer 'B' mixes members placed with packoffset ('a') and members without it ('b')"},
        {"cbuffer B { float4 a;\nfloat4 b : packoffset(c1); };",
         "placed.fx:2: error: cbuffer 'B' mixes members placed with packoffset ('b') and members without it ('a')"},
        {"cbuffer A { float4 a : packoffset(c0); }; cbuffer B { float4 b; };", ""},  // each buffer on its own
    };
    CheckRows(rows);
}

TEST(FxPlacement, RegistersBindSlotsOfTheirKindWithinTheStagesCounts) {
    // The last slot of each kind is accepted and the next refused: b13 and b14, t127 and t128, s15
    // and s16. A wrong register letter is a separate error, which names the letter and no range.
    // The last row puts a shader profile before the slot.
    const SPlacementRow rows[] = {
        {"cbuffer B : register(b13) { float4 a; };", ""},
        {"\ncbuffer B : register(b14) { float4 a; };",
         "placed.fx:2: error: register(b14) of 'B': a constant buffer binds to b0 to b13"},
        {"\ncbuffer B : register(t0) { float4 a; };",
         "placed.fx:2: error: register(t0) of 'B': a constant buffer binds to b#"},
        {"Texture2D t : register(t127);", ""},
        {"\nTexture2D t : register(t128);", "placed.fx:2: error: register(t128) of 't': a texture binds to t0 to t127"},
        {"\nTexture2D t : register(s0);", "placed.fx:2: error: register(s0) of 't': a texture binds to t#"},
        {"SamplerState s : register(s15);", ""},
        {"\nSamplerState s : register(s16);", "placed.fx:2: error: register(s16) of 's': a sampler binds to s0 to s15"},
        {"Texture2D t : register(ps, t3);", ""},
    };
    CheckRows(rows);
    // The rows above show only that slots are accepted; this source shows where they are kept. The
    // numbers 3, 5 and 7 differ from each other and from zero, so a default value or a mix-up
    // between kinds fails.
    SFxEffectSource source;
    ASSERT_EQ(
        Errors("cbuffer B : register(b3) { float4 a; }; Texture2D t : register(t5); SamplerState s : register(s7);",
               &source),
        "");
    EXPECT_EQ(source.m_BufferSlots["B"], 3);
    // The buffer's member a is a variable too and comes first, so the texture is at index 1 and
    // the sampler at 2. The buffer's own slot is found by its name instead.
    ASSERT_EQ(source.m_Variables.size(), 3u);
    EXPECT_EQ(source.m_Variables[1].m_Slot, 5);
    EXPECT_EQ(source.m_Variables[2].m_Slot, 7);
}

}  // namespace
