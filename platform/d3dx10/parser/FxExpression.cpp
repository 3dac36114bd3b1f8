/*
 * Turns the tokens of a state argument into a typed expression tree, and later computes numbers
 * from that tree. CExpressionParser builds the tree by recursive descent and settles each node's
 * base type and component count on the way up, so type errors surface while parsing. Evaluate then
 * walks the finished tree bottom-up, asks the caller's reader for variable values and computes in
 * double, trusting the sizes and types the parser stored. Both halves share Common and
 * CommonComponents, so a change to either rule alters parsing and evaluation together. Conversion
 * to 32-bit floats, wrapped integers or bools happens in Convert at each node.
 */
#include "platform/d3dx10/parser/FxExpression.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/d3dx10/parser/FxParser.h"
#include "platform/d3dx10/parser/FxStates.h"

namespace {

// A scalar or vector type name (float, half3, uint4, dword, bool2, ...).
bool ReadTypeName(const std::string& name, SFxExprType* type) {
    // None of these names is a prefix of another, so at most one entry can match a given name.
    static const struct {
        const char* m_Name;
        EFxBaseType m_Base;
    } kBases[] = {{"float", EFxBaseType::Float}, {"half", EFxBaseType::Float}, {"double", EFxBaseType::Float},
                  {"int", EFxBaseType::Int},     {"uint", EFxBaseType::UInt},  {"dword", EFxBaseType::UInt},
                  {"bool", EFxBaseType::Bool}};
    for (const auto& b : kBases) {
        size_t length = std::strlen(b.m_Name);
        if (name.compare(0, length, b.m_Name) != 0) continue;
        std::string rest = name.substr(length);
        if (rest.empty()) {
            *type = {b.m_Base, 1};
            return true;
        }
        // Exactly one digit from 1 to 4 may follow. Names such as float4x4 or floatScale fall
        // through to false with *type untouched, and the parser goes on to treat them as ordinary
        // identifiers.
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
            *type = {b.m_Base, rest[0] - '0'};
            return true;
        }
    }
    return false;
}

// The component type two operands meet in: float over uint over int over bool.
EFxBaseType Common(EFxBaseType a, EFxBaseType b) {
    // The rank orders the types for implicit conversion: int with uint gives uint, and bool with
    // int gives int. On a tie both types are equal, so returning a is as good as b.
    auto rank = [](EFxBaseType t) {
        return t == EFxBaseType::Float ? 3 : t == EFxBaseType::UInt ? 2 : t == EFxBaseType::Int ? 1 : 0;
    };
    return rank(a) >= rank(b) ? a : b;
}

// Vectors of unequal sizes meet at the smaller one (HLSL truncates); a
// scalar stretches to the other side.
int CommonComponents(int a, int b) { return a == 1 ? b : b == 1 ? a : std::min(a, b); }

// Wraps to 32 bits as the platform's integer arithmetic does; NaN and
// infinities become 0 instead of being cast.
double ToUInt32(double v) {
    if (!std::isfinite(v)) return 0;
    // fmod keeps the sign of its dividend, so a negative remainder needs 2^32 added. For example
    // -1 becomes 4294967295, and 5000000000 becomes 705032704.
    double w = std::fmod(std::trunc(v), 4294967296.0);
    return w < 0 ? w + 4294967296.0 : w;
}

// Brings v into the range of the target type while still holding it as a double. Float rounds to
// single precision, the integer types truncate and wrap, and bool gives 0 or 1.
double Convert(double v, EFxBaseType to) {
    switch (to) {
    case EFxBaseType::Float:
        // Casting a finite double beyond float's range is undefined in C++, so such values are
        // turned into an infinity of the same sign first. NaN and existing infinities go through
        // the cast unchanged.
        return std::isfinite(v) && std::fabs(v) > 3.4028234663852886e38 ? std::copysign(INFINITY, v)
                                                                        : static_cast<double>(static_cast<float>(v));
    case EFxBaseType::UInt: return ToUInt32(v);
    case EFxBaseType::Int: {
        // Reads the wrapped 32 bits as two's complement: values from 2^31 up stand for negatives,
        // so 3000000000 becomes -1294967296.
        double u = ToUInt32(v);
        return u >= 2147483648.0 ? u - 4294967296.0 : u;
    }
    // NaN compares unequal to 0 and therefore becomes 1.
    case EFxBaseType::Bool: return v != 0 ? 1 : 0;
    }
    return v;
}

// The signature of a callable function. Same keeps the arguments' common type, with bool raised to
// int; Float keeps the common size but makes it float; the two Scalar results always have one
// component.
struct SIntrinsic {
    const char* m_Name;
    int         m_Args;
    enum EResult { Same, Float, FloatScalar, BoolScalar } m_Result;
};
// Primary accepts calls from this table, but the arithmetic lives elsewhere: dot, length, any and
// all in Evaluate, the rest in Call. A new entry needs its branch there too, since Call returns 0
// for a name it does not know.
const SIntrinsic kIntrinsics[] = {
    {"abs", 1, SIntrinsic::Same},        {"min", 2, SIntrinsic::Same},           {"max", 2, SIntrinsic::Same},
    {"clamp", 3, SIntrinsic::Same},      {"saturate", 1, SIntrinsic::Float},     {"lerp", 3, SIntrinsic::Float},
    {"floor", 1, SIntrinsic::Float},     {"ceil", 1, SIntrinsic::Float},         {"frac", 1, SIntrinsic::Float},
    {"round", 1, SIntrinsic::Float},     {"sqrt", 1, SIntrinsic::Float},         {"rsqrt", 1, SIntrinsic::Float},
    {"sin", 1, SIntrinsic::Float},       {"cos", 1, SIntrinsic::Float},          {"exp", 1, SIntrinsic::Float},
    {"exp2", 1, SIntrinsic::Float},      {"log", 1, SIntrinsic::Float},          {"log2", 1, SIntrinsic::Float},
    {"pow", 2, SIntrinsic::Float},       {"step", 2, SIntrinsic::Float},         {"sign", 1, SIntrinsic::Same},
    {"dot", 2, SIntrinsic::FloatScalar}, {"length", 1, SIntrinsic::FloatScalar}, {"any", 1, SIntrinsic::BoolScalar},
    {"all", 1, SIntrinsic::BoolScalar},
};

// Binary operators by precedence, loosest first (?: sits above them).
const std::vector<std::vector<std::string>> kLevels = {
    {"||"},       {"&&"},     {"|"},          {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="},
    {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};

// Recursive-descent parser in which each grammar method starts at m_P, moves past what it has read
// and writes its node to *out. The order of calls sets the precedence: Conditional, Binary from
// level 0 up, Unary, Postfix, Primary. A false return means the message is already set and the
// whole parse stops. The methods expect *out to be freshly constructed, because they rely on its
// m_Constant starting as true.
class CExpressionParser {
public:
    CExpressionParser(const std::vector<SFxToken>& tokens, const std::vector<SFxVariable>& variables,
                      std::string* message)
        : m_Variables(variables), m_Message(message) {
        // The lexer gives one character per punctuator: join the operators
        // of two that are written together.
        static const char* kPairs[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
        for (const SFxToken& t : tokens) {
            // Two punctuators join when the first ends at the byte where the second begins, so
            // "<=" is one operator while "< =" stays two. Joining also moves m_End forward, which
            // keeps the next adjacency test right: "|||" becomes "||" and then "|".
            if (!m_T.empty() && t.m_Kind == EFxToken::Punct && m_T.back().m_Kind == EFxToken::Punct &&
                m_T.back().m_End == t.m_Begin) {
                std::string joined = m_T.back().m_Text + t.m_Text;
                if (std::find(std::begin(kPairs), std::end(kPairs), joined) != std::end(kPairs)) {
                    m_T.back().m_Text = joined;
                    m_T.back().m_End  = t.m_End;
                    continue;
                }
            }
            m_T.push_back(t);
        }
    }

    bool Run(SFxExpression* out) {
        if (m_T.empty()) return Fail("expected an expression");
        if (!Conditional(out)) return false;
        // Conditional stops at the first token it cannot use, so anything left over, such as the
        // second number in "1 2", is an error here.
        if (m_P < m_T.size()) return Fail("unexpected '" + m_T[m_P].m_Text + "'");
        return true;
    }

private:
    // Returns false so that callers can write "return Fail(...)".
    bool Fail(const std::string& message) {
        *m_Message = message;
        return false;
    }
    // False past the last token, which lets Accept and Expect be called at the end of the input
    // without a check of their own.
    bool At(const char* text) const { return m_P < m_T.size() && m_T[m_P].Is(text); }
    bool Accept(const char* text) {
        if (!At(text)) return false;
        ++m_P;
        return true;
    }
    bool Expect(const char* text) {
        if (Accept(text)) return true;
        return Fail(std::string("expected '") + text + "'" +
                    (m_P < m_T.size() ? " before '" + m_T[m_P].m_Text + "'" : " at the end"));
    }
    // Binary and ?: nest as deep as the source; stop well before the stack.
    bool Deeper() { return ++m_Depth < 200 || Fail("expression nested too deeply"); }

    bool Conditional(SFxExpression* out) {
        if (!Deeper() || !Binary(0, out)) return false;
        // The level is handed back once the operand is read, so the limit counts nesting and not
        // the number of operands side by side. After a failure the count no longer matters, as
        // parsing ends.
        --m_Depth;
        if (!Accept("?")) return true;
        SFxExpression select;
        select.m_Kind = EFxExprKind::Select;
        // Sized before parsing, because the recursive calls below write through pointers to these
        // elements and a growing vector would move them.
        select.m_Args.resize(3);
        select.m_Args[0] = std::move(*out);
        if (!Conditional(&select.m_Args[1]) || !Expect(":") || !Conditional(&select.m_Args[2])) return false;
        const SFxExprType &a = select.m_Args[1].m_Type, &b = select.m_Args[2].m_Type;
        select.m_Type = {Common(a.m_Base, b.m_Base), CommonComponents(a.m_Components, b.m_Components)};
        Finish(&select);
        *out = std::move(select);
        return true;
    }

    // Parses the operators of kLevels[level] and tighter ones. Each call first reads a tighter
    // operand, then folds operators of its own level from the left; past the last level the
    // operand is a unary expression.
    bool Binary(size_t level, SFxExpression* out) {
        if (level == kLevels.size()) return Unary(out);
        if (!Binary(level + 1, out)) return false;
        while (m_P < m_T.size()) {
            const std::vector<std::string>& ops = kLevels[level];
            if (std::find(ops.begin(), ops.end(), m_T[m_P].m_Text) == ops.end() || m_T[m_P].m_Kind != EFxToken::Punct) {
                break;
            }
            SFxExpression node;
            node.m_Kind = EFxExprKind::Binary;
            node.m_Text = m_T[m_P++].m_Text;
            node.m_Args.resize(2);
            node.m_Args[0] = std::move(*out);
            // The right operand is read one level tighter, which makes operators group to the
            // left: "8 - 4 - 2" becomes (8 - 4) - 2 = 2. Passing level itself would give 8 - (4 -
            // 2) = 6.
            if (!Binary(level + 1, &node.m_Args[1])) return false;
            const SFxExprType &a = node.m_Args[0].m_Type, &b = node.m_Args[1].m_Type;
            int                n       = CommonComponents(a.m_Components, b.m_Components);
            const std::string& op      = node.m_Text;
            bool               integer = op == "|" || op == "^" || op == "&" || op == "<<" || op == ">>" || op == "%";
            // The modulo operator is let through with float operands because Apply handles it with
            // fmod; the other operators here work on bits.
            if (integer && op != "%" && (a.m_Base == EFxBaseType::Float || b.m_Base == EFxBaseType::Float))
                return Fail("'" + op + "' needs integer operands");
            if (op == "||" || op == "&&" || op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" ||
                op == ">=") {
                // Comparisons and logical operators give bools, one per common component, whatever
                // the operands are. The operands are still compared in their own common type,
                // which Evaluate works out again from the children.
                node.m_Type = {EFxBaseType::Bool, n};
            } else {
                EFxBaseType base = Common(a.m_Base, b.m_Base);
                // Arithmetic on bools happens in int, so true + true is 2 and does not collapse
                // back to 1.
                if (base == EFxBaseType::Bool) base = EFxBaseType::Int;
                node.m_Type = {base, n};
            }
            Finish(&node);
            *out = std::move(node);
        }
        return true;
    }

    // Reads prefix operators and casts, both of which apply to another unary expression, so
    // "-(int)x" and "!!b" nest. They bind tighter than any binary operator: "(int)x * 2" casts x
    // alone.
    bool Unary(SFxExpression* out) {
        if (At("-") || At("+") || At("!") || At("~")) {
            SFxExpression node;
            node.m_Kind = EFxExprKind::Unary;
            node.m_Text = m_T[m_P++].m_Text;
            node.m_Args.resize(1);
            // Prefix operators recurse without passing through Conditional, so they count towards
            // the depth limit themselves; a long run of minus signs would otherwise recurse
            // freely.
            if (!Deeper() || !Unary(&node.m_Args[0])) return false;
            --m_Depth;
            SFxExprType t = node.m_Args[0].m_Type;
            if (node.m_Text == "!") t.m_Base = EFxBaseType::Bool;
            if (node.m_Text == "~" && t.m_Base == EFxBaseType::Float) return Fail("'~' needs an integer operand");
            // Minus, plus and ~ raise a bool to int, so ~true gives -2.
            if (node.m_Text != "!" && t.m_Base == EFxBaseType::Bool) t.m_Base = EFxBaseType::Int;
            node.m_Type = t;
            Finish(&node);
            *out = std::move(node);
            return true;
        }
        // A cast: (type) operand.
        SFxExprType cast;
        // Three tokens are examined before any is consumed. If they are not "(", a type name and
        // ")", the position stays put and Postfix reads the parenthesis as grouping or as a
        // vector.
        if (At("(") && m_P + 2 < m_T.size() && ReadTypeName(m_T[m_P + 1].m_Text, &cast) && m_T[m_P + 2].Is(")")) {
            m_P += 3;
            SFxExpression node;
            node.m_Kind = EFxExprKind::Construct;
            node.m_Args.resize(1);
            if (!Deeper() || !Unary(&node.m_Args[0])) return false;
            --m_Depth;
            int from = node.m_Args[0].m_Type.m_Components;
            // A cast may stretch a scalar or drop trailing components, but not invent missing
            // ones: float4 to float2 works, float2 to float4 fails.
            if (from != 1 && from < cast.m_Components)
                return Fail("cannot cast " + FxExprTypeName(node.m_Args[0].m_Type) + " to " + FxExprTypeName(cast));
            // The cast shares the Construct kind, since evaluation is the same: take the leading
            // components or repeat a scalar, then convert to the new type.
            node.m_Type = cast;
            node.m_Text = "cast";
            Finish(&node);
            *out = std::move(node);
            return true;
        }
        return Postfix(out);
    }

    // Reads a primary and any swizzles after it. Each swizzle wraps the node before it, so in
    // "v.zyx.x" the second one indexes the result of the first and picks v's z.
    bool Postfix(SFxExpression* out) {
        if (!Primary(out)) return false;
        while (Accept(".")) {
            if (m_P >= m_T.size() || m_T[m_P].m_Kind != EFxToken::Identifier) return Fail("expected a swizzle");
            const std::string& letters = m_T[m_P++].m_Text;
            static const char* kSets[] = {"xyzw", "rgba"};
            std::string        indexes;
            // The whole word must come from one set, so "bgr" becomes the indexes "210" while "xg"
            // matches neither. Repeated letters are allowed.
            for (const char* set : kSets) {
                indexes.clear();
                for (char c : letters) {
                    const char* at = std::strchr(set, c);
                    // strchr also finds the terminating NUL, so a zero character has to be ruled
                    // out separately.
                    if (!at || !c) break;
                    indexes += static_cast<char>('0' + (at - set));
                }
                if (indexes.size() == letters.size()) break;
            }
            if (indexes.size() != letters.size() || letters.size() > 4)
                return Fail("'" + letters + "' is not a swizzle");
            for (char i : indexes) {
                // Checked here because Evaluate indexes the operand without a bounds test. A
                // scalar has index 0 alone, so ".xxxx" on it is fine and ".y" is not.
                if (i - '0' >= out->m_Type.m_Components)
                    return Fail("'." + letters + "' reads past a " + FxExprTypeName(out->m_Type));
            }
            SFxExpression node;
            node.m_Kind = EFxExprKind::Swizzle;
            node.m_Text = indexes;
            // The operand's base type is read before the next statement moves *out away.
            node.m_Type = {out->m_Type.m_Base, static_cast<int>(indexes.size())};
            node.m_Args.push_back(std::move(*out));
            Finish(&node);
            *out = std::move(node);
        }
        return true;
    }

    // a, b, ... up to close, each an expression.
    bool List(const char* close, std::vector<SFxExpression>* args) {
        if (Accept(close)) return true;
        while (true) {
            // The new element's address stays valid during the nested parse, which fills argument
            // lists of its own; this vector grows again after that call has returned.
            args->emplace_back();
            if (!Conditional(&args->back())) return false;
            if (Accept(close)) return true;
            if (!Expect(",")) return false;
        }
    }

    // Reads an operand. Identifiers are tried as bool literals, then type names, then calls, and
    // last as variables, so a variable cannot be reached under a name that an earlier step takes.
    bool Primary(SFxExpression* out) {
        if (m_P >= m_T.size()) return Fail("expected an operand at the end");
        const SFxToken& t = m_T[m_P];
        if (t.Is("(") || t.Is("{")) {
            // (a, b, c, d) and {a, b, c, d} stand for a float vector, as the
            // platform's effect compiler reads them in state arguments.
            ++m_P;
            SFxExpression node;
            if (!List(t.Is("(") ? ")" : "}", &node.m_Args)) return false;
            // One expression in parentheses is plain grouping and keeps its type, so (1) stays an
            // int. The braced form {1} goes on to Construct and becomes a float.
            if (node.m_Args.size() == 1 && t.Is("(")) {
                *out = std::move(node.m_Args[0]);
                return true;
            }
            return Construct({EFxBaseType::Float, 0}, &node, out);
        }
        if (t.m_Kind == EFxToken::Number) return Number(out);
        if (t.m_Kind != EFxToken::Identifier) return Fail("unexpected '" + t.m_Text + "'");
        ++m_P;
        if (t.Is("true") || t.Is("false") || t.Is("TRUE") || t.Is("FALSE")) {
            out->m_Kind  = EFxExprKind::Literal;
            out->m_Type  = {EFxBaseType::Bool, 1};
            out->m_Value = {t.Is("true") || t.Is("TRUE") ? 1.0 : 0.0};
            return true;
        }
        SFxExprType type;
        if (ReadTypeName(t.m_Text, &type)) {
            SFxExpression node;
            if (!Expect("(") || !List(")", &node.m_Args)) return false;
            return Construct(type, &node, out);
        }
        // Intrinsic names matter just before "(", so an effect variable may be called "min" and
        // still be read by that name.
        if (At("(")) {
            for (const SIntrinsic& f : kIntrinsics) {
                if (t.m_Text != f.m_Name) continue;
                ++m_P;
                SFxExpression node;
                node.m_Kind = EFxExprKind::Call;
                node.m_Text = f.m_Name;
                if (!List(")", &node.m_Args)) return false;
                if (static_cast<int>(node.m_Args.size()) != f.m_Args)
                    return Fail("'" + t.m_Text + "' takes " + std::to_string(f.m_Args) + " arguments");
                // The argument count was checked above and every table entry takes at least one,
                // so the first argument exists. It seeds the common type and size that the loop
                // then folds the rest into.
                EFxBaseType base = node.m_Args[0].m_Type.m_Base;
                int         n    = node.m_Args[0].m_Type.m_Components;
                for (const SFxExpression& a : node.m_Args) {
                    base = Common(base, a.m_Type.m_Base);
                    n    = CommonComponents(n, a.m_Type.m_Components);
                }
                if (base == EFxBaseType::Bool) base = EFxBaseType::Int;
                switch (f.m_Result) {
                case SIntrinsic::Same: node.m_Type = {base, n}; break;
                case SIntrinsic::Float: node.m_Type = {EFxBaseType::Float, n}; break;
                case SIntrinsic::FloatScalar: node.m_Type = {EFxBaseType::Float, 1}; break;
                case SIntrinsic::BoolScalar: node.m_Type = {EFxBaseType::Bool, 1}; break;
                }
                Finish(&node);
                *out = std::move(node);
                return true;
            }
            return Fail("'" + t.m_Text + "' is no intrinsic a state expression may call");
        }
        for (const SFxVariable& v : m_Variables) {
            if (v.m_Name != t.m_Text) continue;
            // An array is refused even when its elements are scalars or vectors, because a node
            // here holds a single value.
            if ((v.m_Kind != EFxVariableKind::Scalar && v.m_Kind != EFxVariableKind::Vector) || v.m_Elements > 0)
                return Fail("'" + v.m_Name + "' (" + v.m_Type + ") is not a scalar or vector variable");
            out->m_Kind     = EFxExprKind::Variable;
            out->m_Text     = v.m_Name;
            out->m_Type     = {v.m_Base, v.m_Kind == EFxVariableKind::Scalar ? 1 : v.m_Columns};
            // The one place where constness starts out false; Finish carries it up to every
            // enclosing node.
            out->m_Constant = false;
            return true;
        }
        return Fail("undeclared identifier '" + t.m_Text + "'");
    }

    // Picks the literal's type from its spelling: "1.0" is float, "7" is int and "7u" is uint.
    bool Number(SFxExpression* out) {
        const SFxToken& t     = m_T[m_P++];
        double          value = 0;
        if (!ParseFxNumber({t}, &value)) return Fail("'" + t.m_Text + "' is not a number");
        const std::string& s       = t.m_Text;
        bool               hex     = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
        // Hex is settled first, since the hex digits e and f would otherwise look like an exponent
        // or a float suffix, as in 0x1F.
        bool               integer = hex || s.find_first_of(".eEfFhH") == std::string::npos;
        bool               unsign  = integer && s.find_first_of("uU") != std::string::npos;
        out->m_Kind                = EFxExprKind::Literal;
        // A number too large for int becomes uint without a suffix: 3000000000 is uint. A leading
        // minus is a separate operator, so -2147483648 negates a uint and wraps to 2147483648.
        out->m_Type                = {!integer                         ? EFxBaseType::Float
                                      : unsign || value > 2147483647.0 ? EFxBaseType::UInt
                                                                       : EFxBaseType::Int,
                       1};
        out->m_Value = {Convert(value, out->m_Type.m_Base)};
        return true;
    }

    // type(args): the arguments' components in order fill it; one scalar
    // fills every component. A zero size takes the arguments' count.
    bool Construct(SFxExprType type, SFxExpression* node, SFxExpression* out) {
        int total = 0;
        for (const SFxExpression& a : node->m_Args) total += a.m_Type.m_Components;
        if (type.m_Components == 0) type.m_Components = total;
        // A lone scalar repeats, so float4(0.5) has four components of 0.5. Otherwise the counts
        // must agree: float3(v.xy, 1) has 2 + 1 = 3, while float4(v.xyz) is refused.
        bool broadcast = node->m_Args.size() == 1 && total == 1;
        if (total != type.m_Components && !broadcast) {
            if (type.m_Components > 4 || total > 4) return Fail("a vector has at most four components");
            return Fail(FxExprTypeName(type) + " needs " + std::to_string(type.m_Components) + " components, not " +
                        std::to_string(total));
        }
        node->m_Kind = EFxExprKind::Construct;
        node->m_Type = type;
        Finish(node);
        *out = std::move(*node);
        return true;
    }

    static void Finish(SFxExpression* node) {
        // Runs after the operands are in place: a node stays constant when all its operands are.
        for (const SFxExpression& a : node->m_Args) node->m_Constant &= a.m_Constant;
    }

    // A copy of the caller's tokens with two-character operators joined. It does not change after
    // the constructor, so the references to tokens held by the methods stay valid while m_P
    // advances.
    std::vector<SFxToken>           m_T;
    // Held by reference: the caller's list must outlive the parser.
    const std::vector<SFxVariable>& m_Variables;
    std::string*                    m_Message;
    size_t                          m_P     = 0;
    int                             m_Depth = 0;
};

// Component i of a value of n components (a scalar stands for all).
double At(const std::vector<double>& v, int i) { return v.size() == 1 ? v[0] : v[static_cast<size_t>(i)]; }

// Computes one component. Both operands have already been converted to base by the caller, and the
// raw result may lie outside it; Evaluate's final Convert wraps or rounds it.
double Apply(const std::string& op, double a, double b, EFxBaseType base) {
    bool integer = base != EFxBaseType::Float;
    if (op == "+") return a + b;
    if (op == "-") return a - b;
    if (op == "*") return integer ? Convert(a, base) * Convert(b, base) : a * b;
    if (op == "/") {
        if (!integer) return a / b;
        // Integer division by zero gives all bits set on the platform.
        return b == 0 ? 4294967295.0 : std::trunc(a / b);
    }
    // fmod takes the sign of the dividend: -7 % 3 is -1. A float remainder by zero is NaN.
    if (op == "%") return integer ? (b == 0 ? 4294967295.0 : std::fmod(a, b)) : std::fmod(a, b);
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    if (op == "&&") return a != 0 && b != 0;
    if (op == "||") return a != 0 || b != 0;
    // Bitwise work needs real 32-bit integers. ToUInt32 comes first because casting a negative
    // double straight to uint32_t is undefined.
    uint32_t x = static_cast<uint32_t>(ToUInt32(a)), y = static_cast<uint32_t>(ToUInt32(b));
    if (op == "&") return x & y;
    if (op == "|") return x | y;
    if (op == "^") return x ^ y;
    // Only the low five bits of the count are used, so 1 << 33 equals 1 << 1 = 2. C++ leaves
    // shifts by 32 or more undefined for this type.
    if (op == "<<") return static_cast<uint32_t>(x << (y & 31));
    if (op == ">>") {
        // An int shift copies the sign bit down: -8 >> 1 is -4. If either operand is uint the
        // common type is uint, and zeros come in from the left.
        if (base == EFxBaseType::Int) return static_cast<double>(static_cast<int32_t>(x) >> (y & 31));
        return x >> (y & 31);
    }
    return 0;
}

// Computes component i of an intrinsic that works per component. At repeats scalar arguments, so
// clamp(v, 0, 1) applies the same bounds to each component of v.
double Call(const std::string& f, const std::vector<std::vector<double>>& a, int i) {
    double x = At(a[0], i);
    if (f == "abs") return std::fabs(x);
    if (f == "min") return std::min(x, At(a[1], i));
    if (f == "max") return std::max(x, At(a[1], i));
    if (f == "clamp") return std::min(std::max(x, At(a[1], i)), At(a[2], i));
    if (f == "saturate") return std::min(std::max(x, 0.0), 1.0);
    if (f == "lerp") return x + (At(a[1], i) - x) * At(a[2], i);
    if (f == "floor") return std::floor(x);
    if (f == "ceil") return std::ceil(x);
    if (f == "frac") return x - std::floor(x);
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
    // gives 4.
    if (f == "round") return std::nearbyint(x);
    if (f == "sqrt") return std::sqrt(x);
    if (f == "rsqrt") return 1 / std::sqrt(x);
    if (f == "sin") return std::sin(x);
    if (f == "cos") return std::cos(x);
    if (f == "exp") return std::exp(x);
    if (f == "exp2") return std::exp2(x);
    if (f == "log") return std::log(x);
    if (f == "log2") return std::log2(x);
    if (f == "pow") return std::pow(x, At(a[1], i));
    // The first argument is the threshold and the second the tested value; equality counts, so
    // step(0.5, 0.5) is 1.
    if (f == "step") return At(a[1], i) >= x ? 1 : 0;
    if (f == "sign") return x > 0 ? 1 : x < 0 ? -1 : 0;
    return 0;
}

// Evaluates the operands first, then combines them by node kind. *out is written at the very end,
// so a failed variable read anywhere below leaves it as it was.
bool Evaluate(const SFxExpression& e, const FFxVariableReader& read, std::vector<double>* out) {
    const int                        n = e.m_Type.m_Components;
    std::vector<std::vector<double>> a(e.m_Args.size());
    for (size_t k = 0; k < e.m_Args.size(); ++k) {
        // All operands are evaluated before the kind is looked at, so an unreadable variable fails
        // the whole expression even in the branch of ?: that is not picked.
        if (!Evaluate(e.m_Args[k], read, &a[k])) return false;
    }
    std::vector<double> r(static_cast<size_t>(n));
    switch (e.m_Kind) {
    case EFxExprKind::Literal: r = e.m_Value; break;
    case EFxExprKind::Variable:
        // The reader may supply more components than the declared type and the extras are dropped;
        // fewer is a failure, as later code indexes up to n.
        if (!read(e.m_Text, &r) || static_cast<int>(r.size()) < n) return false;
        r.resize(static_cast<size_t>(n));
        break;
    case EFxExprKind::Swizzle:
        for (int i = 0; i < n; ++i) r[static_cast<size_t>(i)] = At(a[0], e.m_Text[static_cast<size_t>(i)] - '0');
        break;
    case EFxExprKind::Construct: {
        std::vector<double> all;
        for (const std::vector<double>& v : a) all.insert(all.end(), v.begin(), v.end());
        // The operands' components are laid end to end and the first n taken, which serves
        // constructors and shortening casts alike. With a single component in the list, At repeats
        // it.
        for (int i = 0; i < n; ++i) r[static_cast<size_t>(i)] = At(all, i);
        break;
    }
    case EFxExprKind::Unary:
        for (int i = 0; i < n; ++i) {
            double x                  = At(a[0], i);
            r[static_cast<size_t>(i)] = e.m_Text == "-"   ? -x
                                        : e.m_Text == "!" ? (x == 0)
                                        : e.m_Text == "~" ? static_cast<double>(~static_cast<uint32_t>(ToUInt32(x)))
                                                          : x;
        }
        break;
    case EFxExprKind::Binary: {
        // Operands meet in their common type and not in the node's, which is bool for a
        // comparison. Thus -1 < 1u compares as uint, 4294967295 < 1, and is false.
        EFxBaseType operands = Common(e.m_Args[0].m_Type.m_Base, e.m_Args[1].m_Type.m_Base);
        if (operands == EFxBaseType::Bool) operands = EFxBaseType::Int;
        for (int i = 0; i < n; ++i) {
            r[static_cast<size_t>(i)] =
                Apply(e.m_Text, Convert(At(a[0], i), operands), Convert(At(a[1], i), operands), operands);
        }
        break;
    }
    case EFxExprKind::Select:
        // HLSL evaluates both sides and picks per component.
        for (int i = 0; i < n; ++i) r[static_cast<size_t>(i)] = At(a[0], i) != 0 ? At(a[1], i) : At(a[2], i);
        break;
    case EFxExprKind::Call:
        if (e.m_Text == "dot" || e.m_Text == "length") {
            const std::vector<double>& y = e.m_Text == "dot" ? a[1] : a[0];
            // Vectors of unequal length are multiplied over the shorter one, and a scalar repeats.
            // For length both sides are the same vector, so the sum is that of the squares.
            int                        m = CommonComponents(static_cast<int>(a[0].size()), static_cast<int>(y.size()));
            double                     sum = 0;
            for (int i = 0; i < m; ++i) sum += At(a[0], i) * At(y, i);
            r[0] = e.m_Text == "dot" ? sum : std::sqrt(sum);
        } else if (e.m_Text == "any" || e.m_Text == "all") {
            bool any = false, all = true;
            for (double x : a[0]) {
                any |= x != 0;
                all &= x != 0;
            }
            r[0] = e.m_Text == "any" ? any : all;
        } else {
            for (int i = 0; i < n; ++i) r[static_cast<size_t>(i)] = Call(e.m_Text, a, i);
        }
        break;
    }
    // Every node ends in its own type before its parent sees it, so overflow wraps at the step
    // where it happens: 2147483647 + 1 as int becomes -2147483648.
    for (double& x : r) x = Convert(x, e.m_Type.m_Base);
    *out = std::move(r);
    return true;
}

}  // namespace

bool ParseFxExpression(const std::vector<SFxToken>& tokens, const std::vector<SFxVariable>& variables,
                       SFxExpression* out, std::string* message) {
    // Parsing into a local keeps *out unchanged when the expression is rejected.
    SFxExpression     e;
    CExpressionParser parser(tokens, variables, message);
    if (!parser.Run(&e)) return false;
    *out = std::move(e);
    return true;
}

bool EvaluateFxExpression(const SFxExpression& expression, const FFxVariableReader& read, std::vector<double>* out) {
    return Evaluate(expression, read, out);
}

std::string FxExprTypeName(const SFxExprType& type) {
    const char* base = type.m_Base == EFxBaseType::Float  ? "float"
                       : type.m_Base == EFxBaseType::Int  ? "int"
                       : type.m_Base == EFxBaseType::UInt ? "uint"
                                                          : "bool";
    // One component is written without a number, so a type spelled float1 in the source shows up
    // as float in messages.
    return type.m_Components == 1 ? base : base + std::to_string(type.m_Components);
}
