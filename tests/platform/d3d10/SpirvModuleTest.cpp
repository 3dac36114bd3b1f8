// The SPIR-V module the device's passes edit: words read back as they were,
// a module that does not fit its words refused, types found before added.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d10/SpirvModule.h"

namespace {

// OpCapability Shader; OpMemoryModel Logical GLSL450; OpEntryPoint Vertex
// %9 "m"; %2 = OpTypeVoid; %1 = OpTypeFloat 32; a function; bound 10. No
// annotation: decorations go before the first type.
std::vector<uint32_t> Module() {
    return {SpvMagicNumber,
            0x0001'0000u,
            0,
            10,
            0,
            2u << 16 | SpvOpCapability,
            SpvCapabilityShader,
            3u << 16 | SpvOpMemoryModel,
            SpvAddressingModelLogical,
            SpvMemoryModelGLSL450,
            4u << 16 | SpvOpEntryPoint,
            SpvExecutionModelVertex,
            9,
            'm',
            2u << 16 | SpvOpTypeVoid,
            2,
            3u << 16 | SpvOpTypeFloat,
            1,
            32,
            5u << 16 | SpvOpFunction,
            2,
            9,
            0,
            0};
}

TEST(SpirvModule, ReadsAndWritesBackEveryWord) {
    CSpirvModule module;
    std::string  error;
    ASSERT_TRUE(module.Parse(Module(), &error)) << error;
    EXPECT_EQ(module.Write(), Module());
    EXPECT_EQ(module.ExecutionModel(), SpvExecutionModelVertex);
    EXPECT_EQ(module.EntryFunction(), 9u);
    ASSERT_NE(module.Definition(1), nullptr);
    EXPECT_EQ(module.Definition(1)->Opcode(), SpvOpTypeFloat);
    EXPECT_EQ(module.Definition(0), nullptr);  // however many instructions define nothing
    EXPECT_EQ(module.Definition(5), nullptr);
}

TEST(SpirvModule, RefusesWordsThatAreNotAWholeModule) {
    std::vector<uint32_t> truncated = Module(), empty = Module(), foreign = Module(), header = Module();
    truncated.pop_back();
    header.resize(4);
    empty[5] = 0u << 16 | SpvOpCapability;
    foreign[0] ^= 1;
    for (const auto& words : {truncated, empty, foreign, header}) {
        CSpirvModule module;
        std::string  error;
        EXPECT_FALSE(module.Parse(words, &error));
        EXPECT_FALSE(error.empty());
    }
}

// A type or constant asked for twice is one instruction, before the
// functions; the bound grows by the ids added and no more.
TEST(SpirvModule, FindsTypesBeforeAddingThem) {
    CSpirvModule module;
    std::string  error;
    ASSERT_TRUE(module.Parse(Module(), &error)) << error;
    EXPECT_EQ(module.TypeFloat(), 1u);
    uint32_t vec2 = module.TypeVector(1, 2);
    EXPECT_EQ(module.TypeVector(1, 2), vec2);
    EXPECT_EQ(module.TypeVector(1, 1), 1u);
    uint32_t one = module.Constant(1, 0x3F80'0000u);
    EXPECT_EQ(module.Constant(1, 0x3F80'0000u), one);
    EXPECT_NE(module.Constant(1, 0), one);
    uint32_t variable = module.AddInterfaceVariable(SpvStorageClassOutput, vec2);
    module.Decorate(variable, SpvDecorationFlat);
    module.Decorate(variable, SpvDecorationFlat);
    EXPECT_TRUE(module.HasDecoration(variable, SpvDecorationFlat));
    std::vector<uint32_t> words = module.Write();
    EXPECT_EQ(words[3], 10u + 5u);  // vec2, two constants, a pointer type, the variable
    CSpirvModule reread;
    ASSERT_TRUE(reread.Parse(words, &error)) << error;
    size_t decorations = 0, function = 0, last = 0, firstType = 0, decoration = 0;
    for (size_t i = 0; i < reread.Instructions().size(); ++i) {
        const SSpirvInstruction& in = reread.Instructions()[i];
        decorations += in.Opcode() == SpvOpDecorate;
        if (in.Opcode() == SpvOpDecorate) decoration = i;
        if (in.Opcode() == SpvOpTypeVoid) firstType = i;
        if (in.Opcode() == SpvOpFunction) function = i;
        if (in.Result() && in.Opcode() != SpvOpFunction) last = i;
        if (in.Opcode() == SpvOpEntryPoint) {
            EXPECT_EQ(in.m_Words.back(), variable);
        }
    }
    EXPECT_EQ(decorations, 1u);
    EXPECT_LT(decoration, firstType);
    EXPECT_LT(last, function);
    module.Undecorate(variable, SpvDecorationFlat);
    EXPECT_FALSE(module.HasDecoration(variable, SpvDecorationFlat));
}

}  // namespace
