/*
 * Turns a stream-output declaration into a list of transform feedback varyings, and gives the
 * SPIR-V module one extra output for each captured entry. MatchStreamOut works from the shader's
 * described outputs and fills the varyings and the captures; AddStreamOutCaptures then takes those
 * captures and writes the matching variables. The two meet only through the index of a capture,
 * from which StreamOutCaptureKey makes the name, so the captures must be handed on in the same
 * order. Both stop at the first fault and leave its reason in error.
 */
#include "platform/d3d10/StreamOutCapture.h"

#include <algorithm>

#include "base/AsciiText.h"
#include "platform/d3d10/StageLink.h"
#include "platform/d3d10/StreamOutRules.h"

namespace {

// The components an output writes, from x: its register mask's highest bit.
UINT WrittenComponents(const SShaderParameter& p) {
    // A hole counts as written: a mask of y and w (0xA) gives 4, since the last set bit wins. An
    // empty mask gives 0.
    UINT n = 0;
    for (UINT c = 0; c < 4; ++c)
        if (p.m_Mask & (1u << c)) n = c + 1;
    return n;
}

// gl_SkipComponents takes 1 to 4 components at a time.
void Skip(UINT components, std::vector<std::string>* varyings) {
    // Seven components become gl_SkipComponents4 and gl_SkipComponents3; zero adds nothing. The
    // step subtracts the same minimum that was pushed, so the unsigned count cannot wrap.
    for (; components > 0; components -= std::min(components, 4u))
        varyings->push_back("gl_SkipComponents" + std::to_string(std::min(components, 4u)));
}

// The gl_SkipComponents and gl_NextBuffer names arrived with GL 4.0 and this extension. The answer
// is the current context's, so one must be current when MatchStreamOut runs.
bool CanSkip() { return epoxy_gl_version() >= 40 || epoxy_has_gl_extension("GL_ARB_transform_feedback3"); }

uint32_t PositionVariable(const CSpirvModule& module) {
    for (const SSpirvInstruction& i : module.Instructions()) {
        uint32_t builtIn = 0;
        if (i.Opcode() == SpvOpVariable && i.Operand(2) == SpvStorageClassOutput &&
            module.HasDecoration(i.Operand(1), SpvDecorationBuiltIn, &builtIn) && builtIn == SpvBuiltInPosition)
            return i.Operand(1);
    }
    // 0 is never a valid SPIR-V id, so it can stand for no position.
    return 0;
}

}  // namespace

std::string StreamOutCaptureKey(size_t k) { return "so_" + std::to_string(k); }

bool MatchStreamOut(const SShaderBlob& blob, const D3D10_SO_DECLARATION_ENTRY* entries, UINT count, UINT stride,
                    const std::string& namePrefix, SStreamOutDeclaration* out, std::string* error) {
    *out = SStreamOutDeclaration();
    // This also fills m_SlotBytes, which the choice of buffer mode below reads. It guarantees
    // slots below the limit and, with several slots, one entry in each and no gap.
    if (!CheckStreamOutDeclaration(entries, count, stride, out->m_SlotBytes, error)) return false;
    // Entries slot by slot, in declaration order within each.
    std::vector<UINT> order;
    // gl_NextBuffer only moves forward, so the entries must be visited by rising slot. Entries for
    // slots 1 and 0 are visited as 0, then 1.
    for (UINT slot = 0; slot < D3D10_SO_BUFFER_SLOT_COUNT; ++slot)
        for (UINT i = 0; i < count; ++i)
            if (entries[i].OutputSlot == slot) order.push_back(i);
    UINT used = 0, slots = 0;
    for (UINT slot = 0; slot < D3D10_SO_BUFFER_SLOT_COUNT; ++slot)
        if (out->m_SlotBytes[slot]) used |= 1u << slot, ++slots;
    // Several buffers from slot 0 on, one entry each, need no gl_NextBuffer.
    bool separate      = slots > 1 && used == (1u << slots) - 1;
    // Slots 0, 1 and 2 give used 7 and slots 3, which is separate. Slots 0 and 2 give used 5
    // against 3, so they stay interleaved and the unused buffer is stepped over.
    out->m_BufferMode  = separate ? GL_SEPARATE_ATTRIBS : GL_INTERLEAVED_ATTRIBS;
    const bool canSkip = CanSkip();
    // bytes runs over all slots, but it is only read at the end when a single slot is in use.
    UINT       slot = 0, bytes = 0;
    for (UINT i : order) {
        const D3D10_SO_DECLARATION_ENTRY& e = entries[i];
        if (!separate && e.OutputSlot != slot) {
            if (!canSkip) {
                *error = StreamOutEntryName(e, i) + " goes to output slot " + std::to_string(e.OutputSlot) +
                         ", which this context cannot reach after slot " + std::to_string(slot);
                return false;
            }
            // One step per slot passed: going from slot 0 to slot 2 pushes gl_NextBuffer twice,
            // and a first entry in slot 1 pushes it once.
            for (; slot < e.OutputSlot; ++slot) out->m_Varyings.push_back("gl_NextBuffer");
        }
        bytes += 4u * e.ComponentCount;
        if (!e.SemanticName) {
            if (!canSkip) {
                *error = StreamOutEntryName(e, i) + " is a gap, which this context cannot leave";
                return false;
            }
            Skip(e.ComponentCount, &out->m_Varyings);
            continue;
        }
        const SShaderParameter* output = nullptr;
        // There is no early exit, so if two outputs matched, the later one would be taken.
        for (const SShaderParameter& p : blob.m_Outputs)
            if (p.m_SemanticIndex == e.SemanticIndex && EqualsAsciiNoCase(p.m_SemanticName, e.SemanticName))
                output = &p;
        if (!output) {
            *error = StreamOutEntryName(e, i) + ": the shader has no output of that semantic";
            return false;
        }
        UINT written = WrittenComponents(*output);
        // For an output that writes xyz, an entry starting at 2 with 2 components ends at 4, past
        // 3, and is refused as "zw".
        if (e.StartComponent + e.ComponentCount > written) {
            *error = StreamOutEntryName(e, i) + " captures " + StreamOutEntryMask(e) +
                     ", which the output does not write; it writes " + std::string("xyzw").substr(0, written);
            return false;
        }
        SStreamOutCapture capture;
        capture.m_Start = e.StartComponent;
        capture.m_Count = e.ComponentCount;
        // The position keeps an empty key, which tells AddStreamOutCaptures to look for the
        // built-in variable instead of a semantic.
        if (output->m_SystemValue != D3D10_NAME_POSITION)
            capture.m_Key = SemanticKey(output->m_SemanticName, output->m_SemanticIndex);
        // The name must be made before the capture is pushed: the size is then this capture's own
        // index. Gaps take no number.
        out->m_Varyings.push_back(namePrefix + StreamOutCaptureKey(out->m_Captures.size()));
        out->m_Captures.push_back(capture);
    }
    // The rest of a stride past the entries is left as it is.
    if (!separate && out->m_SlotBytes[0] > bytes && slots == 1) {
        if (!canSkip) {
            *error = "a stride past the entries needs gaps, which this context cannot leave";
            return false;
        }
        // Entries of 20 bytes in a stride of 32 leave 12 bytes, so gl_SkipComponents3. The
        // division is exact because the stride was checked to be a multiple of 4.
        Skip((out->m_SlotBytes[0] - bytes) / 4, &out->m_Varyings);
    }
    return true;
}

bool AddStreamOutCaptures(CSpirvModule& module, const std::vector<SStreamOutCapture>& captures,
                          std::map<uint32_t, std::string>* names, std::string* error) {
    if (captures.empty()) return true;
    // Collected before any output is added, so a capture cannot pick up one made for an earlier
    // capture.
    std::vector<SStageVarying> outputs = StageVaryings(module, SpvStorageClassOutput);
    // Each capture's source output and the output added for it.
    std::vector<std::pair<SStageVarying, SStageVarying>> added;
    for (size_t k = 0; k < captures.size(); ++k) {
        const SStreamOutCapture& c = captures[k];
        SStageVarying            from;
        if (c.m_Key.empty()) {
            uint32_t position = PositionVariable(module);
            if (position) from = DescribeVariable(module, position, false);
        } else {
            for (const SStageVarying& o : outputs)
                if (o.m_Key == c.m_Key) from = o;
        }
        // The range is checked again here because the variable in the module may have another
        // width than the blob's mask suggested. An id of 0 means that nothing matched.
        if (!from.m_Id || from.m_Scalar == D3D10_REGISTER_COMPONENT_UNKNOWN ||
            c.m_Start + c.m_Count > from.m_Components) {
            *error = "the output " + (c.m_Key.empty() ? std::string("SV_Position") : c.m_Key) +
                     " to stream out is not a vector of its own in the SPIR-V";
            return false;
        }
        // The copy keeps the scalar type, so a captured integer stays an integer; only the width
        // and the id change.
        SStageVarying to = from;
        to.m_Components  = c.m_Count;
        to.m_Id = module.AddInterfaceVariable(SpvStorageClassOutput, VaryingType(module, to.m_Scalar, c.m_Count));
        (*names)[to.m_Id] = StreamOutCaptureKey(k);
        // Every capture either gets here or ends the function, so added[k] belongs to captures[k].
        // The callback below depends on that.
        added.emplace_back(from, to);
    }
    InsertWhereOutputsComplete(module, [&](CSpirvModule& m, std::vector<SSpirvInstruction>* code) {
        for (size_t k = 0; k < added.size(); ++k) {
            const SStageVarying& from  = added[k].first;
            const SStageVarying& to    = added[k].second;
            const uint32_t       start = captures[k].m_Start;
            // Ids are taken inside the callback, not ahead of it, so that code inserted at more
            // than one place does not define an id twice.
            uint32_t             value = m.NewId();
            code->push_back(
                SpirvInstruction(SpvOpLoad, {VaryingType(m, from.m_Scalar, from.m_Components), value, from.m_Id}));
            uint32_t part = value;
            // A capture of the whole output stores the loaded value as it is. A scalar source must
            // skip this too, since it has no components to extract.
            if (from.m_Components > 1 && (start != 0 || to.m_Components != from.m_Components)) {
                part = m.NewId();
                // A shuffle yields a vector of at least two components, so a single one has to be
                // extracted.
                if (to.m_Components == 1) {
                    code->push_back(
                        SpirvInstruction(SpvOpCompositeExtract, {VaryingType(m, to.m_Scalar, 1), part, value, start}));
                } else {
                    // The instruction wants two vectors, so the same one is given twice, and the
                    // indices stay within the first. Start 1 with 2 components gives 1 and 2,
                    // which is yz.
                    std::vector<uint32_t> shuffle = {VaryingType(m, to.m_Scalar, to.m_Components), part, value, value};
                    for (uint32_t c = 0; c < to.m_Components; ++c) shuffle.push_back(start + c);
                    code->push_back(SpirvInstruction(SpvOpVectorShuffle, shuffle));
                }
            }
            code->push_back(SpirvInstruction(SpvOpStore, {to.m_Id, part}));
        }
    });
    return true;
}
