#include "platform/d3d10/StoreBack.h"

namespace {

// Bounds the walks: a chain longer than this is taken as a risk.
const int      kMaxChain = 256;
const uint32_t kGlslFma  = 50;  // GLSL.std.450's Fma

// The variable a pointer points into (0: not one of a variable).
uint32_t RootVariable(const CSpirvModule& module, uint32_t pointer) {
    for (int step = 0; step < kMaxChain; ++step) {
        const SSpirvInstruction* d = module.Definition(pointer);
        if (!d) return 0;
        switch (d->Opcode()) {
        case SpvOpVariable: return pointer;
        case SpvOpAccessChain:
        case SpvOpInBoundsAccessChain:
        case SpvOpPtrAccessChain:
        case SpvOpCopyObject: pointer = d->Operand(2); break;
        default: return 0;
        }
    }
    return 0;
}

bool IsBinaryOperation(SpvOp op) {
    return (op >= SpvOpIAdd && op <= SpvOpMatrixTimesMatrix) || (op >= SpvOpShiftRightLogical && op <= SpvOpBitwiseAnd);
}

bool IsGlslFma(const CSpirvModule& module, const SSpirvInstruction& i) {
    if (i.Opcode() != SpvOpExtInst || i.Operand(3) != kGlslFma) return false;
    const SSpirvInstruction* set = module.Definition(i.Operand(2));
    return set && set->Opcode() == SpvOpExtInstImport && set->String(1) == "GLSL.std.450";
}

// Whether value's leftmost operand leads, through two or more operations,
// to target: a composite's id, or a load from the variable target.
bool LeadsTo(const CSpirvModule& module, uint32_t value, uint32_t target) {
    int operations = 0;
    for (int step = 0; step < kMaxChain; ++step) {
        if (value == target) return operations >= 2;
        const SSpirvInstruction* d = module.Definition(value);
        if (!d) return false;
        SpvOp op = d->Opcode();
        if (op == SpvOpLoad) return operations >= 2 && RootVariable(module, d->Operand(2)) == target;
        if (IsGlslFma(module, *d)) {
            operations += 2;
            value = d->Operand(4);
            continue;
        }
        if (IsBinaryOperation(op))
            ++operations;
        else if (op != SpvOpCompositeExtract && op != SpvOpVectorShuffle && op != SpvOpCopyObject)
            return false;
        value = d->Operand(2);
    }
    return true;
}

}  // namespace

bool StoresBackThroughSeveralOperations(const CSpirvModule& module) {
    for (const SSpirvInstruction& i : module.Instructions()) {
        if (i.Opcode() == SpvOpStore) {
            uint32_t target = RootVariable(module, i.Operand(0));
            if (target && LeadsTo(module, i.Operand(1), target)) return true;
        } else if (i.Opcode() == SpvOpCompositeInsert) {
            if (LeadsTo(module, i.Operand(2), i.Operand(3))) return true;
        }
    }
    return false;
}
