/*
 * Rewrites a producing stage's SPIR-V so that its outputs fit what the next stage reads, matching
 * the two by semantic key. Both interfaces are first turned into lists of varyings by walking the
 * module's variables and following each one's pointer type. Linking then compares the lists: where
 * types agree only the interpolation changes, otherwise an output of the consumer's type is added
 * and queued. The queued outputs are filled in one go by conversion code placed wherever the
 * producer's outputs are complete. Types and constants must be in the module before those places
 * are looked up, because adding them moves instruction indices.
 */
#include "platform/d3d10/StageLink.h"

#include "base/AsciiText.h"
#include "platform/d3d10/D3D10.h"

namespace {

// Read in both directions: StageVaryings turns decorations into bits, SetInterpolation turns bits
// back into decorations.
const struct {
    SpvDecoration m_Decoration;
    uint32_t      m_Bit;
} kInterpolations[] = {
    {SpvDecorationFlat, kVaryingFlat},
    {SpvDecorationNoPerspective, kVaryingNoPerspective},
    {SpvDecorationCentroid, kVaryingCentroid},
    {SpvDecorationSample, kVaryingSample},
};

const uint32_t kFloatOne = 0x3F80'0000u;

// The scalar type and components of a variable's type (an array's element
// when perVertex); scalar UNKNOWN for anything but 32-bit scalars and vectors.
void Describe(const CSpirvModule& module, uint32_t type, bool perVertex, SStageVarying* v) {
    // In SPIR-V a type's own id is operand 0, so operand 1 is an array's element type, a vector's
    // component type or a scalar's width in bits.
    const SSpirvInstruction* t = module.Definition(type);
    if (t && perVertex && t->Opcode() == SpvOpTypeArray) t = module.Definition(t->Operand(1));
    v->m_Components = 1;
    if (t && t->Opcode() == SpvOpTypeVector) {
        v->m_Components = t->Operand(2);
        t               = module.Definition(t->Operand(1));
    }
    v->m_Scalar = D3D10_REGISTER_COMPONENT_UNKNOWN;
    // A missing definition or another width, such as a 16-bit float, leaves the scalar UNKNOWN,
    // and Linkable then turns the varying away.
    if (!t || t->Operand(1) != 32 || v->m_Components < 1 || v->m_Components > 4) return;
    if (t->Opcode() == SpvOpTypeFloat) v->m_Scalar = D3D10_REGISTER_COMPONENT_FLOAT32;
    if (t->Opcode() == SpvOpTypeInt)
        v->m_Scalar = t->Operand(2) ? D3D10_REGISTER_COMPONENT_SINT32 : D3D10_REGISTER_COMPONENT_UINT32;
}

bool Linkable(const SStageVarying& v) { return v.m_Scalar != D3D10_REGISTER_COMPONENT_UNKNOWN; }

// Decorations whose bit is not set are removed too, so the producer's own qualifiers do not
// survive beside the consumer's.
void SetInterpolation(CSpirvModule& module, uint32_t id, uint32_t bits) {
    for (const auto& i : kInterpolations) {
        if (bits & i.m_Bit)
            module.Decorate(id, i.m_Decoration);
        else
            module.Undecorate(id, i.m_Decoration);
    }
}

}  // namespace

void SplitVaryingSemantic(const std::string& semantic, std::string* name, uint32_t* index) {
    size_t digits = semantic.size();
    while (digits > 0 && AsciiIsDigit(semantic[digits - 1])) --digits;
    *name              = semantic.substr(0, digits);
    // At most nine digits are taken, so the number stays below 2^32 and stoul cannot overflow.
    // "TEXCOORD12" splits at 8 into "TEXCOORD" and 12.
    std::string number = semantic.substr(digits, 9);
    *index             = number.empty() ? 0 : static_cast<uint32_t>(std::stoul(number));
}

std::string SemanticKey(const std::string& name, uint32_t index) {
    std::string key;
    // The filler is a lower-case x, which upper-casing cannot produce: "my_tex" with index 1 gives
    // "MYxTEX1", distinct from "MYXTEX1".
    for (char c : name) key += AsciiIsAlnum(c) ? AsciiUpper(c) : 'x';
    return key + std::to_string(index);
}

std::vector<SStageVarying> StageVaryings(const CSpirvModule& module, SpvStorageClass storage) {
    const bool perVertex = storage == SpvStorageClassInput && module.ExecutionModel() == SpvExecutionModelGeometry;
    const bool fragment  = storage == SpvStorageClassInput && module.ExecutionModel() == SpvExecutionModelFragment;
    std::vector<SStageVarying> out;
    for (const SSpirvInstruction& i : module.Instructions()) {
        // OpVariable holds its pointer type, its id and its storage class, in that order.
        if (i.Opcode() != SpvOpVariable || i.Operand(2) != static_cast<uint32_t>(storage)) continue;
        uint32_t    id       = i.Operand(1);
        std::string semantic = module.DecorationString(id, SpvDecorationHlslSemanticGOOGLE);
        if (semantic.empty() || module.HasDecoration(id, SpvDecorationBuiltIn)) continue;
        SStageVarying v;
        std::string   name;
        uint32_t      index = 0;
        SplitVaryingSemantic(semantic, &name, &index);
        // This replaces the whole record, so the key and the interpolation bits have to be set
        // after it.
        v       = DescribeVariable(module, id, perVertex);
        v.m_Key = SemanticKey(name, index);
        for (const auto& d : kInterpolations)
            if (module.HasDecoration(id, d.m_Decoration)) v.m_Interpolation |= d.m_Bit;
        // A pixel shader's integer inputs are never interpolated.
        if (fragment && Linkable(v) && v.m_Scalar != D3D10_REGISTER_COMPONENT_FLOAT32)
            v.m_Interpolation |= kVaryingFlat;
        out.push_back(v);
    }
    return out;
}

// Goes from the variable to its pointer type and on to the type pointed at. If either definition
// is missing, the scalar stays 0 (UNKNOWN) and the components 0, which does not link.
SStageVarying DescribeVariable(const CSpirvModule& module, uint32_t variable, bool perVertex) {
    SStageVarying            v;
    const SSpirvInstruction* var     = module.Definition(variable);
    const SSpirvInstruction* pointer = var ? module.Definition(var->Operand(0)) : nullptr;
    v.m_Id                           = variable;
    if (pointer) Describe(module, pointer->Operand(2), perVertex, &v);
    return v;
}

// StageVaryings returns its own list, so decorating the module inside the loop does not disturb
// the walk.
void SetInputInterpolation(CSpirvModule& module) {
    for (const SStageVarying& v : StageVaryings(module, SpvStorageClassInput))
        if (v.m_Interpolation & kVaryingFlat) module.Decorate(v.m_Id, SpvDecorationFlat);
}

// The variable ids are left out, as they mean something only inside one module. The order of the
// varyings does count. A two-component float TEXCOORD0 without qualifiers gives
// "TEXCOORD0:3.2.0;".
std::string VaryingsKey(const std::vector<SStageVarying>& varyings) {
    std::string key;
    for (const SStageVarying& v : varyings)
        key += v.m_Key + ":" + std::to_string(v.m_Scalar) + "." + std::to_string(v.m_Components) + "." +
               std::to_string(v.m_Interpolation) + ";";
    return key;
}

// A scalar that is neither float nor signed, UNKNOWN included, becomes an unsigned integer.
uint32_t VaryingType(CSpirvModule& module, uint32_t scalar, uint32_t components) {
    uint32_t type = scalar == D3D10_REGISTER_COMPONENT_FLOAT32
                        ? module.TypeFloat()
                        : module.TypeInt(scalar == D3D10_REGISTER_COMPONENT_SINT32);
    return module.TypeVector(type, components);
}

// Builds the value one component at a time. From a float2 to a float4 it extracts x and y, takes
// the constants 0 and 1 for z and w, constructs the vector and stores it.
void StoreConverted(CSpirvModule& module, uint32_t value, const SStageVarying& from, const SStageVarying& to,
                    uint32_t variable, std::vector<SSpirvInstruction>* code) {
    // With no source value the scalar is UNKNOWN, so the target's is used; that type is then not
    // needed by the code below.
    const uint32_t        scalarFrom = VaryingType(module, from.m_Scalar ? from.m_Scalar : to.m_Scalar, 1);
    const uint32_t        scalarTo   = VaryingType(module, to.m_Scalar, 1);
    const bool            isFloat    = to.m_Scalar == D3D10_REGISTER_COMPONENT_FLOAT32;
    const uint32_t        zero = module.Constant(scalarTo, 0), one = module.Constant(scalarTo, isFloat ? kFloatOne : 1);
    const uint32_t        typeTo = VaryingType(module, to.m_Scalar, to.m_Components);
    std::vector<uint32_t> parts;
    for (uint32_t c = 0; c < to.m_Components; ++c) {
        if (c >= from.m_Components) {
            // Only the fourth component defaults to one: a scalar widened to three components
            // becomes (x, 0, 0).
            parts.push_back(c == 3 ? one : zero);
            continue;
        }
        uint32_t part = value;
        // A one-component value is already a scalar, and OpCompositeExtract works only on
        // composites.
        if (from.m_Components > 1) {
            part = module.NewId();
            code->push_back(SpirvInstruction(SpvOpCompositeExtract, {scalarFrom, part, value, c}));
        }
        // A bitcast and not a conversion: the float 1.0 arrives in a uint register as 0x3F800000.
        if (from.m_Scalar != to.m_Scalar) {
            uint32_t cast = module.NewId();
            code->push_back(SpirvInstruction(SpvOpBitcast, {scalarTo, cast, part}));
            part = cast;
        }
        parts.push_back(part);
    }
    uint32_t result = parts[0];
    if (to.m_Components > 1) {
        result                         = module.NewId();
        std::vector<uint32_t> operands = {typeTo, result};
        operands.insert(operands.end(), parts.begin(), parts.end());
        code->push_back(SpirvInstruction(SpvOpCompositeConstruct, operands));
    }
    code->push_back(SpirvInstruction(SpvOpStore, {variable, result}));
}

// Calls make once for the dry run and once more per place, so make must be repeatable. Each call
// has to take new ids for its results, since SPIR-V allows an id to be defined only once.
void InsertWhereOutputsComplete(CSpirvModule&                                                              module,
                                const std::function<void(CSpirvModule&, std::vector<SSpirvInstruction>*)>& make) {
    // Once to add the types and constants the code needs, so the places
    // found next stay where they are.
    std::vector<SSpirvInstruction> dryRun;
    make(module, &dryRun);
    const bool                            geometry = module.ExecutionModel() == SpvExecutionModelGeometry;
    const uint32_t                        entry    = module.EntryFunction();
    std::vector<size_t>                   places;
    bool                                  inEntry = false;
    const std::vector<SSpirvInstruction>& list    = module.Instructions();
    for (size_t at = 0; at < list.size(); ++at) {
        SpvOp op = list[at].Opcode();
        // Operand 1 of OpFunction is the function's id. The flag holds until the next OpFunction,
        // so returns of helper functions are passed over, while a geometry stage's emits count in
        // any function.
        if (op == SpvOpFunction) inEntry = list[at].Operand(1) == entry;
        bool complete =
            geometry ? (op == SpvOpEmitVertex || op == SpvOpEmitStreamVertex) : (inEntry && op == SpvOpReturn);
        if (complete) places.push_back(at);
    }
    // Back to front, so an insertion does not move the places still to come: with places 40 and
    // 90, inserting at 90 leaves 40 valid.
    for (size_t p = places.size(); p-- > 0;) {
        std::vector<SSpirvInstruction> code;
        make(module, &code);
        module.Insert(places[p], std::move(code));
    }
}

std::map<uint32_t, std::string> LinkOutputsTo(CSpirvModule& producer, const std::vector<SStageVarying>& consumer) {
    std::map<uint32_t, std::string> names;
    // Taken before any output is added, so inputs are matched only against the producer's own
    // outputs and the pointer own stays valid through the loop.
    std::vector<SStageVarying>      outputs = StageVaryings(producer, SpvStorageClassOutput);
    // Each added output with the producer's output it is written from
    // (m_Components 0: none).
    std::vector<std::pair<SStageVarying, SStageVarying>> added;
    for (const SStageVarying& input : consumer) {
        if (!Linkable(input)) continue;
        const SStageVarying* own = nullptr;
        for (const SStageVarying& o : outputs)
            if (o.m_Key == input.m_Key) own = &o;
        if (own && !Linkable(*own)) continue;
        // Same scalar and same size: the output is used as it is and needs no code.
        if (own && own->m_Scalar == input.m_Scalar && own->m_Components == input.m_Components) {
            SetInterpolation(producer, own->m_Id, input.m_Interpolation);
            continue;
        }
        // Copies the consumer's key, type and interpolation, but the id must be replaced because
        // it belongs to the other module.
        SStageVarying to = input;
        to.m_Id          = producer.AddInterfaceVariable(SpvStorageClassOutput,
                                                         VaryingType(producer, input.m_Scalar, input.m_Components));
        SetInterpolation(producer, to.m_Id, input.m_Interpolation);
        names[to.m_Id] = input.m_Key;
        SStageVarying from;
        if (own) {
            from             = *own;
            // The added output takes over the plain key, so the old one has to give up its name:
            // "TEXCOORD0" becomes "TEXCOORD0_w".
            names[own->m_Id] = own->m_Key + "_w";
        }
        added.emplace_back(from, to);
    }
    if (added.empty()) return names;
    InsertWhereOutputsComplete(producer, [&added](CSpirvModule& module, std::vector<SSpirvInstruction>* code) {
        for (const auto& a : added) {
            uint32_t value = 0;
            // Reading the producer's own output back here, where its outputs are complete, yields
            // the final value. With 0 components nothing is loaded and StoreConverted writes only
            // defaults.
            if (a.first.m_Components) {
                value = module.NewId();
                code->push_back(SpirvInstruction(
                    SpvOpLoad, {VaryingType(module, a.first.m_Scalar, a.first.m_Components), value, a.first.m_Id}));
            }
            StoreConverted(module, value, a.first, a.second, a.second.m_Id, code);
        }
    });
    return names;
}
