// Expressions in a pass's state arguments (SetBlendState's factor and mask,
// SetDepthStencilState's reference): literals, effect variables, constructors,
// swizzles, arithmetic, comparisons, ?: and a few intrinsics. The parser
// types an expression once, when the effect is created; the effect evaluates
// it at every Apply from the variables' current values, so a program that
// sets a variable changes the state the next Apply sets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/d3dx10/parser/FxLexer.h"

enum class EFxBaseType;
struct SFxVariable;

enum class EFxExprKind { Literal, Variable, Swizzle, Construct, Unary, Binary, Select, Call };

// A numeric value type: a scalar or vector of up to four components.
struct SFxExprType {
    EFxBaseType m_Base{};
    int         m_Components = 1;
};

struct SFxExpression {
    EFxExprKind                m_Kind = EFxExprKind::Literal;
    SFxExprType                m_Type;
    std::string                m_Text;             // operator, intrinsic, swizzle ("xyz" as indexes) or variable name
    std::vector<double>        m_Value;            // a literal's components
    std::vector<SFxExpression> m_Args;             // operands, in order
    bool                       m_Constant = true;  // no variable below it
};

// The current components of a variable (as numbers of its base type), or
// false when it cannot be read.
using FFxVariableReader = std::function<bool(const std::string& name, std::vector<double>* components)>;

// Parses and types tokens [begin, end) as an expression over the scalar and
// vector variables of variables. False with a message (no file and line) for
// a syntax or type error, an unknown name, or a variable of another kind.
bool ParseFxExpression(const std::vector<SFxToken>& tokens, const std::vector<SFxVariable>& variables,
                       SFxExpression* out, std::string* message);

// The expression's components from the variables' current values, each
// converted to its type (integers truncated, bools 0 or 1). False when a
// variable cannot be read; then out is untouched.
bool EvaluateFxExpression(const SFxExpression& expression, const FFxVariableReader& read, std::vector<double>* out);

// HLSL's name for a type: float, int2, bool4, ...
std::string FxExprTypeName(const SFxExprType& type);
