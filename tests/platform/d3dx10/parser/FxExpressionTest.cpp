// State expressions evaluated alone: each row's value and type, from
// variables read through the reader, so a wrong operator, conversion or
// precedence shows in one line.
#include <gtest/gtest.h>

#include <map>

#include "platform/d3dx10/parser/FxExpression.h"
#include "platform/d3dx10/parser/FxParser.h"

namespace {

// Expression text is tokenized, parsed against the four variables declared here and evaluated, and
// the tests compare type, value and constancy. The declarations give the parser names, kinds, base
// types and widths but no numbers. Those come from a map, through a reader callback, when
// ParseAndEvaluate reaches its last step. A row's result type thus rests on these declarations, as
// Bits makes its rows uint. A variable used in a row has to be declared here and given a value in
// the map its test passes.
std::vector<SFxVariable> Variables() {
    auto make = [](const char* name, EFxVariableKind kind, EFxBaseType base, int columns) {
        SFxVariable v;
        v.m_Name    = name;
        v.m_Kind    = kind;
        v.m_Base    = base;
        v.m_Columns = columns;
        return v;
    };
    return {make("Colour", EFxVariableKind::Vector, EFxBaseType::Float, 4),
            make("Scale", EFxVariableKind::Scalar, EFxBaseType::Float, 1),
            make("Count", EFxVariableKind::Scalar, EFxBaseType::Int, 1),
            make("Bits", EFxVariableKind::Scalar, EFxBaseType::UInt, 1)};
}

// Stops at the first step that fails. The evaluator is not given message, so a failure there adds
// no text to it.
bool ParseAndEvaluate(const std::string& text, std::map<std::string, std::vector<double>> values, SFxExpression* e,
                      std::vector<double>* out, std::string* message) {
    SFxTokenList tokens;
    if (!TokenizeEffect(text, "e.fx", &tokens, message)) return false;
    tokens.m_Tokens.pop_back();  // the End token
    if (!ParseFxExpression(tokens.m_Tokens, Variables(), e, message)) return false;
    return EvaluateFxExpression(
        *e,
        [&](const std::string& name, std::vector<double>* c) {
            *c = values[name];
            // A name the map lacks is not reported: operator[] inserts an empty vector and the
            // read still counts as done.
            return true;
        },
        out);
}

TEST(FxExpression, EvaluatesAsTheShaderLanguageDoes) {
    // Count is negative and odd, so rounding shows: -7 / 2 is -3, yet -7 >> 1 is -4.
    const std::map<std::string, std::vector<double>> values = {
        {"Colour", {0.25, 0.5, 0.75, 1}}, {"Scale", {2}}, {"Count", {-7}}, {"Bits", {0xF0}}};
    // Precedence is visible in the values: in Bits >> 4 | 1 << 8 the shifts come first, giving
    // 0x0F | 0x100 = 0x10F.
    const struct {
        const char*         text;
        const char*         type;
        std::vector<double> value;
    } rows[] = {
        {"float4(Colour.r, Colour.g, 0, 1)", "float4", {0.25, 0.5, 0, 1}},
        {"Colour.wzyx * Scale", "float4", {2, 1.5, 1, 0.5}},
        {"1 + 2 * 3 - 4 / 2", "int", {5}},
        {"(1 + 2) * 3", "int", {9}},
        {"Count / 2", "int", {-3}},  // truncated toward zero
        {"Count % 3", "int", {-1}},
        {"Count >> 1", "int", {-4}},  // arithmetic shift for int
        {"Bits >> 4 | 1 << 8", "uint", {0x10F}},
        {"~Bits & 0xFF", "uint", {0x0F}},
        {"Count / 0", "int", {-1}},          // all bits set, no trap
        {"0 - 1u", "uint", {4294967295.0}},  // uint wraps
        {"Scale > 1 && Count < 0", "bool", {1}},
        {"!(Scale == 2) || false", "bool", {0}},
        {"Scale >= 3 ? 0xFFFFFFFF : 0x0F", "uint", {0x0F}},
        {"Colour < Colour.yyyy", "bool4", {1, 0, 0, 0}},
        {"-Colour.xy + 1", "float2", {0.75, 0.5}},
        {"(int)(Colour.z * 10)", "int", {7}},
        {"(float3)Colour", "float3", {0.25, 0.5, 0.75}},
        {"(float2)Scale", "float2", {2, 2}},
        {"saturate(Colour * 3)", "float4", {0.75, 1, 1, 1}},
        {"lerp(0, 10, Colour.x)", "float", {2.5}},
        {"clamp(Count, -2, 2)", "int", {-2}},
        {"dot(Colour.xyz, float3(4, 2, 0))", "float", {2}},
        {"max(abs(Count), 3)", "int", {7}},
        {"{1, 0.5, 0.25, 1}", "float4", {1, 0.5, 0.25, 1}},
        {"(1, 0.5, 0, 1).abgr", "float4", {1, 0, 0.5, 1}},
        {"true + true", "int", {2}},
        {"Bits & 0x0F", "uint", {0}},  // zero stays zero in every integer type
        {"Count + 7", "int", {0}},
        {"any(Colour.xy - 0.25)", "bool", {1}},
        {"any(Colour.xx - 0.25)", "bool", {0}},
        {"all(Colour)", "bool", {1}},
        {"all(Colour - 1)", "bool", {0}},
    };
    for (const auto& row : rows) {
        SFxExpression       e;
        std::vector<double> out;
        std::string         message;
        // A row that fails to parse ends the test, since e and out would mean nothing; a wrong
        // type or value below lets the later rows run.
        ASSERT_TRUE(ParseAndEvaluate(row.text, values, &e, &out, &message)) << row.text << ": " << message;
        EXPECT_EQ(FxExprTypeName(e.m_Type), row.type) << row.text;
        // The doubles are compared exactly, which works because fractions such as 0.25 and 0.75
        // have exact binary forms.
        EXPECT_EQ(out, row.value) << row.text;
    }
}

// A variable anywhere below makes the whole expression one for Apply.
TEST(FxExpression, OnlyExpressionsWithoutVariablesAreConstant) {
    // In true ? 1 : Count the branch taken is a literal, yet Count in the other branch is enough
    // to make the whole not constant.
    const struct {
        const char* text;
        bool        constant;
    } rows[] = {{"float4(1, 2, 3, 4) * 0.5", true},
                {"float4(1, 2, Scale, 4)", false},
                {"true ? 1 : Count", false},
                {"max(1, 2)", true}};
    for (const auto& row : rows) {
        SFxExpression       e;
        std::vector<double> out;
        std::string         message;
        ASSERT_TRUE(ParseAndEvaluate(row.text, {{"Scale", {1}}, {"Count", {1}}}, &e, &out, &message)) << message;
        EXPECT_EQ(e.m_Constant, row.constant) << row.text;
    }
}

// Deep nesting is refused with a message instead of overflowing the stack.
TEST(FxExpression, DeepNestingIsRefused) {
    // The brackets balance, so depth is the only reason to refuse the text.
    std::string         text = std::string(5000, '(') + "1" + std::string(5000, ')');
    SFxExpression       e;
    std::vector<double> out;
    std::string         message;
    EXPECT_FALSE(ParseAndEvaluate(text, {}, &e, &out, &message));
    EXPECT_NE(message.find("nested too deeply"), std::string::npos) << message;
}

}  // namespace
