/*
 * Moves the variables in a shader blob's constant buffers to the offsets that the effect source's
 * declarations give them. The declarations are first packed into buffers in file order, then each
 * blob buffer is matched to one of these by name. A buffer is rewritten only if all its variables
 * are declared and at least one offset differs; its offsets, copy runs and size then change
 * together.
 */
#include "platform/d3dx10/DeclaredPlacement.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/d3dx10/BlockRepack.h"
#include "platform/d3dx10/parser/FxBufferLayout.h"

namespace {

// m_Declared points into the effect source's variable list, so the source must outlive this.
struct SPlaced {
    const SFxVariable* m_Declared = nullptr;
    SCbType            m_Type;
    uint64_t           m_Offset = 0;
};

// The packer carries the fill state from one variable to the next and gives the buffer's size at
// the end.
struct SDeclaredBuffer {
    std::string          m_Name;
    CCbPacker            m_Packer;
    std::vector<SPlaced> m_Variables;
};

std::string BufferName(const SFxVariable& v) { return v.m_Buffer.empty() ? "$Globals" : v.m_Buffer; }

// Every numeric and struct variable in its buffer, in file order.
std::vector<SDeclaredBuffer> LayOut(const SFxEffectSource& source) {
    std::vector<SDeclaredBuffer> buffers;
    for (const SFxVariable& d : source.m_Variables) {
        SPlaced placed;
        // A variable without a constant buffer type is left out and takes no space.
        if (!CbTypeOf(d, source.m_Structs, &placed.m_Type)) continue;
        const std::string name = BufferName(d);
        auto              it =
            std::find_if(buffers.begin(), buffers.end(), [&](const SDeclaredBuffer& b) { return b.m_Name == name; });
        if (it == buffers.end()) it = buffers.insert(buffers.end(), SDeclaredBuffer{name, CCbPacker(), {}});
        placed.m_Declared = &d;
        // Placement depends on what the packer already holds, so the declaration order must be
        // kept.
        placed.m_Offset   = FxPlaceVariable(d, placed.m_Type, &it->m_Packer);
        it->m_Variables.push_back(std::move(placed));
    }
    return buffers;
}

// The declared buffer a blob's buffer of this name is: the cbuffer of that
// name, else the loose globals, whatever the compiler calls their block.
const SDeclaredBuffer* BufferOfShader(const std::vector<SDeclaredBuffer>& buffers, const std::string& name) {
    const SDeclaredBuffer* globals = nullptr;
    for (const SDeclaredBuffer& b : buffers) {
        // The globals are only remembered here, since a cbuffer of the right name may still
        // follow. The result is null when neither exists.
        if (b.m_Name == name && name != "$Globals") return &b;
        if (b.m_Name == "$Globals") globals = &b;
    }
    return globals;
}

}  // namespace

void PlaceDeclaredVariables(const SFxEffectSource& source, SShaderBlob* blob) {
    const std::vector<SDeclaredBuffer> buffers = LayOut(source);
    for (SShaderConstantBuffer& buffer : blob->m_ConstantBuffers) {
        const SDeclaredBuffer* ours = BufferOfShader(buffers, buffer.m_Name);
        if (!ours) continue;
        SCbType               whole;
        std::vector<uint64_t> offsets;
        bool                  moved = false;
        whole.m_Class               = ECbClass::Struct;
        for (const SShaderVariable& v : buffer.m_Variables) {
            const SPlaced* declared = nullptr;
            for (const SPlaced& p : ours->m_Variables) {
                if (p.m_Declared->m_Name == v.m_Name) declared = &p;
            }
            if (!declared) {
                // Clears what earlier members may have set, so the buffer is left whole rather
                // than half moved.
                moved = false;  // a member the declarations do not know: the blob's own reading stays
                break;
            }
            whole.m_Members.push_back(SCbMember{v.m_Name, declared->m_Type});
            offsets.push_back(declared->m_Offset);
            moved |= declared->m_Offset != v.m_StartOffset;
        }
        if (!moved) continue;
        // Members, offsets and the buffer's variables share one index, and the loop below relies
        // on it.
        std::vector<uint64_t> std140 = Std140MemberOffsets(whole);
        std::vector<SCopyRun> runs;
        for (size_t m = 0; m < whole.m_Members.size(); ++m) {
            buffer.m_Variables[m].m_StartOffset = static_cast<uint32_t>(offsets[m]);
            AppendCopyRuns(whole.m_Members[m].m_Type, offsets[m], std140[m], &runs);
        }
        // The old runs were made for the old offsets.
        buffer.m_Runs.clear();
        for (const SCopyRun& r : runs)
            buffer.m_Runs.push_back(
                {static_cast<uint32_t>(r.m_From), static_cast<uint32_t>(r.m_To), static_cast<uint32_t>(r.m_Size)});
        // Covers all variables declared in the buffer, including those the blob does not list.
        buffer.m_Size = static_cast<uint32_t>(ours->m_Packer.BufferSize());
    }
}
