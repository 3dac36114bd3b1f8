/*
 * Fills a shader blob's reflection data from its SPIR-V: constant buffers, samplers and textures
 * with their slots, and the input and output signatures. ReflectShaderSpirv parses the module into
 * one SPIRV-Cross compiler that the later steps share. A constant buffer is first described as an
 * SCbType, from which come both its Direct3D 10 offsets and its std140 offsets, with copy runs
 * leading from one to the other. The std140 layout is written into the compiler as decorations and
 * then read back into the blob, so those two steps must keep their order. A failing step returns
 * false and may leave the blob partly filled.
 */
#include "platform/d3dx10/ShaderReflect.h"

#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>

#include "base/AsciiText.h"
#include "base/CLocaleScope.h"
#include "platform/d3dx10/BlockRepack.h"
#include "platform/d3dx10/compiler/HlslFrontEnd.h"
#include "platform/d3dx10/parser/ConstantBufferPacking.h"

namespace {

// Owns the SPIRV-Cross context. The parsed module, the compiler and the resource lists belong to
// that context, so destroying it releases them on early returns too, and no handle or string from
// them may be kept past this object.
struct SCross {
    spvc_context  m_Context  = nullptr;
    spvc_compiler m_Compiler = nullptr;
    std::string   m_Error;
    ~SCross() {
        if (m_Context) spvc_context_destroy(m_Context);
    }
};

// Whatever is not a boolean or a 32-bit integer counts as float. Structs do not come here:
// ShaderType gives them D3D10_SVT_VOID itself.
uint32_t ShaderVariableType(spvc_basetype base) {
    switch (base) {
    case SPVC_BASETYPE_BOOLEAN: return D3D10_SVT_BOOL;
    case SPVC_BASETYPE_INT32: return D3D10_SVT_INT;
    case SPVC_BASETYPE_UINT32: return D3D10_SVT_UINT;
    default: return D3D10_SVT_FLOAT;
    }
}

// Signature registers have no boolean component type, so a boolean is reported as an unsigned
// integer. Unlike ShaderVariableType, a type not listed gives UNKNOWN instead of float.
uint32_t ComponentType(spvc_basetype base) {
    switch (base) {
    case SPVC_BASETYPE_INT32: return D3D10_REGISTER_COMPONENT_SINT32;
    case SPVC_BASETYPE_UINT32:
    case SPVC_BASETYPE_BOOLEAN: return D3D10_REGISTER_COMPONENT_UINT32;
    case SPVC_BASETYPE_FP32: return D3D10_REGISTER_COMPONENT_FLOAT32;
    default: return D3D10_REGISTER_COMPONENT_UNKNOWN;
    }
}

// m_RowMajor is meant in HLSL's sense here; ReflectType has already turned SPIR-V's decoration
// round.
uint32_t ShaderVariableClass(const SCbType& t) {
    switch (t.m_Class) {
    case ECbClass::Scalar: return D3D10_SVC_SCALAR;
    case ECbClass::Vector: return D3D10_SVC_VECTOR;
    case ECbClass::Matrix: return t.m_RowMajor ? D3D10_SVC_MATRIX_ROWS : D3D10_SVC_MATRIX_COLUMNS;
    default: return D3D10_SVC_STRUCT;
    }
}

// The HLSL type of member m of SPIR-V struct parent. Multi-dimensional
// arrays count their elements together, as the registers do.
SCbType ReflectType(spvc_compiler compiler, spvc_type_id parent, unsigned m, int depth = 0) {
    spvc_type    parentType = spvc_compiler_get_type_handle(compiler, parent);
    spvc_type_id id         = spvc_type_get_member_type(parentType, m);
    spvc_type    type       = spvc_compiler_get_type_handle(compiler, id);
    SCbType      t;
    // The lengths are multiplied into one count: for float4 a[2][3] the first pass gives 1 * 2 = 2
    // and the second 2 * 3 = 6. The 1 stands in for the zero that marks a type as no array.
    for (unsigned d = 0; d < spvc_type_get_num_array_dimensions(type); ++d) {
        // A dimension sized by a specialization constant yields that constant's id, not a length,
        // so it must not be multiplied in.
        if (!spvc_type_array_dimension_is_literal(type, d)) continue;
        t.m_Elements = (t.m_Elements ? t.m_Elements : 1) * spvc_type_get_array_dimension(type, d);
    }
    if (spvc_type_get_basetype(type) == SPVC_BASETYPE_STRUCT) {
        t.m_Class             = ECbClass::Struct;
        // Member names and decorations hang on the struct type itself, not on an array of it, so
        // the id is taken with the array dimensions stripped.
        spvc_type_id structId = spvc_type_get_base_type_id(type);
        unsigned     members  = spvc_type_get_num_member_types(type);
        // The depth bound ends the recursion by dropping members without an error.
        // ReflectConstantBuffers therefore asks NestsDeeper first and refuses a buffer that would
        // lose members here.
        for (unsigned i = 0; i < members && depth < static_cast<int>(kShaderTypeMaxDepth); ++i) {
            const char* name = spvc_compiler_get_member_name(compiler, structId, i);
            t.m_Members.push_back(SCbMember{name ? name : "", ReflectType(compiler, structId, i, depth + 1)});
        }
        return t;
    }
    int columns = static_cast<int>(spvc_type_get_columns(type));
    int vector  = static_cast<int>(spvc_type_get_vector_size(type));
    // The HLSL front end turns HLSL rows into SPIR-V columns, so the two swap names and the
    // majority flips with them. A float4x3 arrives as 4 columns of 3-component vectors and becomes
    // m_Rows 4, m_Columns 3; a RowMajor decoration on it means column_major in HLSL.
    if (columns > 1) {
        t.m_Class    = ECbClass::Matrix;
        t.m_Rows     = columns;
        t.m_Columns  = vector;
        // The decoration sits on the member of the enclosing struct, not on the matrix type, which
        // is why the parent's id and the member index are passed down to here.
        t.m_RowMajor = !spvc_compiler_has_member_decoration(compiler, parent, m, SpvDecorationRowMajor);
    } else if (vector > 1) {
        t.m_Class   = ECbClass::Vector;
        t.m_Columns = vector;
    }
    return t;
}

// Gives struct structId (a block or a struct inside one) std140 offsets and
// array strides for the members described by type, so that SPIRV-Cross can
// write it as a std140 block; the device copies a buffer's bytes into that
// layout by the runs.
void LayOutStd140(spvc_compiler compiler, spvc_type_id structId, const SCbType& type) {
    spvc_type             handle  = spvc_compiler_get_type_handle(compiler, structId);
    // The offsets are indexed like type.m_Members, so type must describe this very struct with its
    // members in SPIR-V order, as ReflectType builds it.
    std::vector<uint64_t> offsets = Std140MemberOffsets(type);
    for (unsigned m = 0; m < type.m_Members.size(); ++m) {
        const SCbType& member = type.m_Members[m].m_Type;
        spvc_compiler_set_member_decoration(compiler, structId, m, SpvDecorationOffset,
                                            static_cast<unsigned>(offsets[m]));
        spvc_type_id memberId   = spvc_type_get_member_type(handle, m);
        spvc_type    memberType = spvc_compiler_get_type_handle(compiler, memberId);
        // An array of several dimensions has one SPIR-V type, with its own stride, for each level,
        // while Std140Stride gives a single figure; only a one-dimensional array takes it.
        if (spvc_type_get_num_array_dimensions(memberType) == 1) {
            spvc_compiler_set_decoration(compiler, memberId, SpvDecorationArrayStride,
                                         static_cast<unsigned>(Std140Stride(member)));
        }
        // Offsets in SPIR-V are relative to the struct that holds the member, so a nested struct
        // is laid out from zero on its own type, whether it is used singly or as an array element.
        if (member.m_Class == ECbClass::Struct) {
            LayOutStd140(compiler, spvc_type_get_base_type_id(memberType), member);
        }
    }
}

// Whether member m of struct parent, at this depth, holds a struct whose
// members lie past the depth reflection follows.
bool NestsDeeper(spvc_compiler compiler, spvc_type_id parent, unsigned m, uint32_t depth) {
    spvc_type type = spvc_compiler_get_type_handle(
        compiler, spvc_type_get_member_type(spvc_compiler_get_type_handle(compiler, parent), m));
    if (spvc_type_get_basetype(type) != SPVC_BASETYPE_STRUCT) return false;
    const unsigned members = spvc_type_get_num_member_types(type);
    // This is the same limit at which ReflectType's loop stops, so the two must change together. A
    // struct without members loses nothing at the limit and passes.
    if (members > 0 && depth >= kShaderTypeMaxDepth) return true;
    for (unsigned i = 0; i < members; ++i)
        if (NestsDeeper(compiler, spvc_type_get_base_type_id(type), i, depth + 1)) return true;
    return false;
}

// Member m of SPIR-V struct parent, of HLSL type t, at Direct3D 10 offset
// `offset` within its parent.
SShaderType ShaderType(spvc_compiler compiler, spvc_type_id parent, unsigned m, const SCbType& t, uint64_t offset) {
    spvc_type_id id   = spvc_type_get_member_type(spvc_compiler_get_type_handle(compiler, parent), m);
    spvc_type    type = spvc_compiler_get_type_handle(compiler, id);
    SShaderType  out;
    out.m_Class    = ShaderVariableClass(t);
    // A struct has no component type to translate, so it is reported as void and its members carry
    // the real types.
    out.m_Type     = t.m_Class == ECbClass::Struct ? static_cast<uint32_t>(D3D10_SVT_VOID)
                                                   : ShaderVariableType(spvc_type_get_basetype(type));
    out.m_Rows     = static_cast<uint32_t>(t.m_Rows);
    out.m_Columns  = static_cast<uint32_t>(t.m_Columns);
    out.m_Elements = static_cast<uint32_t>(t.m_Elements);
    out.m_Offset   = static_cast<uint32_t>(offset);
    if (t.m_Class == ECbClass::Struct) {
        spvc_type_id          structId = spvc_type_get_base_type_id(type);
        // These offsets start from zero at the struct, so a nested member's m_Offset is relative
        // to its parent, while a variable at the top gets its offset in the buffer.
        std::vector<uint64_t> offsets  = CbMemberOffsets(t);
        // The loop follows the members in t, not those in SPIR-V, so the recursion ends where
        // ReflectType ended and offsets[i] has an entry for each.
        for (unsigned i = 0; i < t.m_Members.size(); ++i) {
            out.m_MemberNames.push_back(t.m_Members[i].m_Name);
            out.m_Members.push_back(ShaderType(compiler, structId, i, t.m_Members[i].m_Type, offsets[i]));
        }
    }
    return out;
}

// The offsets and strides LayOutStd140 gave struct structId and what it holds.
void CollectLayout(spvc_compiler compiler, spvc_type_id structId, std::vector<SShaderDecoration>* out, int depth = 0) {
    spvc_type type = spvc_compiler_get_type_handle(compiler, structId);
    for (unsigned m = 0; m < spvc_type_get_num_member_types(type) && depth < static_cast<int>(kShaderTypeMaxDepth);
         ++m) {
        // An entry holds the id, the member index, the decoration and its value.
        out->push_back({structId, m, SpvDecorationOffset,
                        spvc_compiler_get_member_decoration(compiler, structId, m, SpvDecorationOffset)});
        spvc_type_id memberId   = spvc_type_get_member_type(type, m);
        spvc_type    memberType = spvc_compiler_get_type_handle(compiler, memberId);
        if (spvc_type_get_num_array_dimensions(memberType) > 0 &&
            spvc_compiler_has_decoration(compiler, memberId, SpvDecorationArrayStride)) {
            // An array stride decorates the type as a whole, not a member, and ~0u in the member
            // place marks that.
            out->push_back({memberId, ~0u, SpvDecorationArrayStride,
                            spvc_compiler_get_decoration(compiler, memberId, SpvDecorationArrayStride)});
        }
        if (spvc_type_get_basetype(memberType) == SPVC_BASETYPE_STRUCT)
            CollectLayout(compiler, spvc_type_get_base_type_id(memberType), out, depth + 1);
    }
}

// One resource while slots are handed out. Without a register of its own its m_Slot is a
// placeholder until the second pass of AssignSlots.
struct SSlotted {
    spvc_variable_id m_Id;
    uint32_t         m_Slot;
    bool             m_Explicit;
};

// Slots of one class: a register(...) keeps its own (binding - base in
// descriptor set 1), the rest take the lowest free ones in declaration
// order. False for a register past the class's count.
bool AssignSlots(spvc_compiler compiler, const spvc_reflected_resource* list, size_t count, char kind, uint32_t limit,
                 std::vector<SSlotted>* out, std::string* error) {
    const char* what = kind == 'b' ? "constant buffers" : kind == 's' ? "samplers" : "shader resources";
    if (count > limit) {
        *error = "reads " + std::to_string(count) + " " + what + "; a stage may read at most " + std::to_string(limit);
        return false;
    }
    // Registers written in the source are all marked before any free slot is given out; in a
    // single pass an earlier resource could be given a slot that a later one names explicitly.
    std::vector<bool> taken(limit, false);
    for (size_t i = 0; i < count; ++i) {
        SSlotted s{list[i].id, 0, spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationDescriptorSet) == 1};
        if (s.m_Explicit) {
            uint32_t binding = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
            // The subtraction is unsigned and wraps when the binding lies below the base: with a
            // base of 100, binding 102 gives slot 2 but 99 gives 4294967295. The test below
            // compares the binding with the base as well, and a refused slot is not used.
            s.m_Slot         = binding - RegisterBinding(kind, 0);
            if (binding < RegisterBinding(kind, 0) || s.m_Slot >= limit) {
                *error = std::string("binds '") + list[i].name + "' to a register of another kind or past the " +
                         std::to_string(limit) + " the stage has";
                return false;
            }
            // Two resources that name the same register both keep it; the mark is merely set
            // again.
            taken[s.m_Slot] = true;
        }
        out->push_back(s);
    }
    // Ascending ids stand for declaration order. After this the entries no longer line up with
    // list, so callers must find a slot by id through SlotOf and not by position.
    std::sort(out->begin(), out->end(), [](const SSlotted& a, const SSlotted& b) { return a.m_Id < b.m_Id; });
    // The search only moves forward, since slots behind it are taken. With three buffers of which
    // the second is fixed to slot 0, the first gets slot 1 and the third slot 2.
    uint32_t next = 0;
    for (SSlotted& s : *out) {
        if (s.m_Explicit) continue;
        while (next < limit && taken[next]) ++next;
        if (next >= limit) {
            *error = std::string("reads more ") + what + " than the " + std::to_string(limit) +
                     " slots its registers leave free";
            return false;
        }
        s.m_Slot      = next;
        taken[next++] = true;
    }
    return true;
}

// Zero is also a real slot, so a missing id cannot be told from slot 0. Callers pass ids from the
// same list they gave to AssignSlots, where each one has an entry.
uint32_t SlotOf(const std::vector<SSlotted>& slots, spvc_variable_id id) {
    for (const SSlotted& s : slots)
        if (s.m_Id == id) return s.m_Slot;
    return 0;
}

// Builds each buffer's variables, sizes and copy runs. It also changes the compiler, by giving the
// block types std140 decorations, and adds those to the blob.
bool ReflectConstantBuffers(spvc_compiler compiler, spvc_resources resources, SShaderBlob* blob, std::string* error) {
    const spvc_reflected_resource* list  = nullptr;
    size_t                         count = 0;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    std::vector<SSlotted> slots;
    if (!AssignSlots(compiler, list, count, 'b', D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT, &slots, error))
        return false;
    for (size_t i = 0; i < count; ++i) {
        SShaderConstantBuffer buffer;
        spvc_type_id          structId = list[i].base_type_id;
        // The name a cbuffer has in HLSL is kept on the block's type, so that is preferred; the
        // resource's own name serves when the type has none.
        const char*           typeName = spvc_compiler_get_name(compiler, structId);
        buffer.m_Name                  = typeName && *typeName ? typeName : list[i].name;
        // glslang gathers loose global variables in a block called $Global, whereas Direct3D
        // programs look it up as $Globals.
        if (buffer.m_Name == "$Global") buffer.m_Name = "$Globals";
        buffer.m_Slot    = SlotOf(slots, list[i].id);
        buffer.m_SpirvId = list[i].id;
        spvc_type type   = spvc_compiler_get_type_handle(compiler, structId);
        // The buffer is treated as one struct, so the std140 helpers handle the block and the
        // structs nested in it alike.
        SCbType   whole;
        whole.m_Class = ECbClass::Struct;
        for (unsigned m = 0; m < spvc_type_get_num_member_types(type); ++m) {
            const char* name = spvc_compiler_get_member_name(compiler, structId, m);
            // This has to come before ReflectType, which would cut off the deeper members and so
            // give wrong sizes and offsets to whatever follows them.
            if (NestsDeeper(compiler, structId, m, 0)) {
                *error = "declares constant buffer '" + buffer.m_Name + "' whose '" + (name ? name : "") +
                         "' nests structs deeper than " + std::to_string(kShaderTypeMaxDepth) + " levels";
                return false;
            }
            whole.m_Members.push_back(SCbMember{name ? name : "", ReflectType(compiler, structId, m)});
        }
        // The packer carries its position from one variable to the next, so Place must be called
        // once per member and in declaration order.
        CCbPacker             packer;
        std::vector<uint64_t> glOffsets = Std140MemberOffsets(whole);
        std::vector<SCopyRun> runs;
        for (unsigned m = 0; m < whole.m_Members.size(); ++m) {
            const SCbType&  t      = whole.m_Members[m].m_Type;
            uint64_t        offset = packer.Place(t);
            SShaderVariable v;
            v.m_Name        = whole.m_Members[m].m_Name;
            v.m_StartOffset = static_cast<uint32_t>(offset);
            v.m_Size        = static_cast<uint32_t>(CbSize(t));
            v.m_Type        = ShaderType(compiler, structId, m, t, offset);
            buffer.m_Variables.push_back(v);
            // The runs say which bytes go where when the Direct3D 10 bytes are copied to the
            // std140 block. For float a[2]; float b; the array's elements lie at 0 and 16 in both,
            // but b is packed at 20 in Direct3D 10 and at 32 in std140, which pads the array's
            // last element.
            AppendCopyRuns(t, offset, glOffsets[m], &runs);
        }
        // The total is known only once every member is placed. A register is 16 bytes, so 4096 of
        // them make 65536 bytes, and past this test the narrowing to 32 bits loses nothing.
        if (packer.BufferSize() > kCbMaxBytes) {
            *error = "declares constant buffer '" + buffer.m_Name + "' of more than 4096 registers";
            return false;
        }
        buffer.m_Size = static_cast<uint32_t>(packer.BufferSize());
        for (const SCopyRun& r : runs)
            buffer.m_Runs.push_back(
                {static_cast<uint32_t>(r.m_From), static_cast<uint32_t>(r.m_To), static_cast<uint32_t>(r.m_Size)});
        // The order matters from here on: CollectLayout reads back the decorations set here, and
        // the declared size below is worked out from the same offsets and strides.
        LayOutStd140(compiler, structId, whole);
        CollectLayout(compiler, structId, &blob->m_Decorations);
        size_t size = 0;
        spvc_compiler_get_declared_struct_size(compiler, type, &size);
        // The size of the std140 block, which the runs write to; m_Size is that of the Direct3D 10
        // bytes they read from.
        buffer.m_GlSize = static_cast<uint32_t>(size);
        blob->m_ConstantBuffers.push_back(std::move(buffer));
    }
    // SPIRV-Cross lists the buffers in an order of its own; the blob keeps them by slot.
    std::sort(blob->m_ConstantBuffers.begin(), blob->m_ConstantBuffers.end(),
              [](const SShaderConstantBuffer& a, const SShaderConstantBuffer& b) { return a.m_Slot < b.m_Slot; });
    return true;
}

// Array and multisample flags are separate from SPIR-V's dimension, while Direct3D has one value
// for each combination. Multisampling is looked at only for 2D images, and a cube is reported as a
// plain cube whether arrayed or not.
uint32_t Dimension(spvc_type image) {
    bool arrayed = spvc_type_get_image_arrayed(image);
    switch (spvc_type_get_image_dimension(image)) {
    case SpvDim1D: return arrayed ? D3D10_SRV_DIMENSION_TEXTURE1DARRAY : D3D10_SRV_DIMENSION_TEXTURE1D;
    case SpvDim3D: return D3D10_SRV_DIMENSION_TEXTURE3D;
    case SpvDimCube: return D3D10_SRV_DIMENSION_TEXTURECUBE;
    case SpvDimBuffer: return D3D10_SRV_DIMENSION_BUFFER;
    default:
        if (spvc_type_get_image_multisampled(image))
            return arrayed ? D3D10_SRV_DIMENSION_TEXTURE2DMSARRAY : D3D10_SRV_DIMENSION_TEXTURE2DMS;
        return arrayed ? D3D10_SRV_DIMENSION_TEXTURE2DARRAY : D3D10_SRV_DIMENSION_TEXTURE2D;
    }
}

// The sampled type is the scalar a read returns. It does not tell normalized formats from plain
// floats, so those come out as FLOAT too.
uint32_t ReturnType(spvc_compiler compiler, spvc_type image) {
    switch (spvc_type_get_basetype(spvc_compiler_get_type_handle(compiler, spvc_type_get_image_sampled_type(image)))) {
    case SPVC_BASETYPE_INT32: return D3D10_RETURN_TYPE_SINT;
    case SPVC_BASETYPE_UINT32: return D3D10_RETURN_TYPE_UINT;
    default: return D3D10_RETURN_TYPE_FLOAT;
    }
}

// Samplers, then textures, each in slot order, as the platform lists them.
bool ReflectResources(spvc_compiler compiler, spvc_resources resources, SShaderBlob* blob, std::string* error) {
    // The order of the rows is the order of the blob's list. The kind letter picks the register
    // class whose binding base AssignSlots subtracts.
    const struct {
        spvc_resource_type m_Type;
        char               m_Kind;
        uint32_t           m_Limit;
        uint32_t           m_InputType;
    } kKinds[] = {
        {SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS, 's', D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT, D3D10_SIT_SAMPLER},
        {SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, 't', D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, D3D10_SIT_TEXTURE},
    };
    for (const auto& kind : kKinds) {
        const spvc_reflected_resource* list  = nullptr;
        size_t                         count = 0;
        spvc_resources_get_resource_list_for_type(resources, kind.m_Type, &list, &count);
        // Slots are counted afresh for each kind, since sampler 0 and texture 0 are different
        // registers and may both be in use.
        std::vector<SSlotted> slots;
        if (!AssignSlots(compiler, list, count, kind.m_Kind, kind.m_Limit, &slots, error)) return false;
        std::vector<SShaderResource> found;
        for (size_t i = 0; i < count; ++i) {
            SShaderResource r;
            r.m_Name    = list[i].name;
            r.m_Type    = kind.m_InputType;
            r.m_Slot    = SlotOf(slots, list[i].id);
            r.m_SpirvId = list[i].id;
            if (kind.m_InputType == D3D10_SIT_TEXTURE) {
                spvc_type image = spvc_compiler_get_type_handle(compiler, list[i].base_type_id);
                r.m_Dimension   = Dimension(image);
                r.m_ReturnType  = ReturnType(compiler, image);
            } else {
                r.m_Dimension  = D3D10_SRV_DIMENSION_UNKNOWN;
                r.m_ReturnType = 0;
            }
            found.push_back(r);
        }
        // Sorting happens before the append, so that it orders one kind only; sorting the blob's
        // list would mix textures in among the samplers.
        std::sort(found.begin(), found.end(),
                  [](const SShaderResource& a, const SShaderResource& b) { return a.m_Slot < b.m_Slot; });
        blob->m_Resources.insert(blob->m_Resources.end(), found.begin(), found.end());
    }
    return true;
}

// "TEXCOORD3" -> ("TEXCOORD", 3), the name as spelled.
void SplitSemanticAsSpelled(const std::string& semantic, std::string* name, uint32_t* index) {
    // Scans back from the end, so only trailing digits count as the index and digits inside the
    // name stay in it. For "TEXCOORD12" it stops at 8, which gives "TEXCOORD" and 12.
    size_t digits = semantic.size();
    while (digits > 0 && AsciiIsDigit(semantic[digits - 1])) --digits;
    *name              = semantic.substr(0, digits);
    // At most nine digits are read, so the largest index is 999999999, which fits in 32 bits, and
    // std::stoul cannot overflow. A name without digits has index 0.
    std::string number = semantic.substr(digits, 9);
    *index             = number.empty() ? 0 : static_cast<uint32_t>(std::stoul(number));
}

// Compares the whole name without regard to ASCII case, so the index must have been split off
// first: "sv_target" matches, "SV_Target2" does not. An ordinary semantic gives
// D3D10_NAME_UNDEFINED.
uint32_t SystemValue(const std::string& name) {
    static const struct {
        const char* m_Name;
        uint32_t    m_Value;
    } kValues[] = {{"SV_POSITION", D3D10_NAME_POSITION},
                   {"SV_CLIPDISTANCE", D3D10_NAME_CLIP_DISTANCE},
                   {"SV_CULLDISTANCE", D3D10_NAME_CULL_DISTANCE},
                   {"SV_RENDERTARGETARRAYINDEX", D3D10_NAME_RENDER_TARGET_ARRAY_INDEX},
                   {"SV_VIEWPORTARRAYINDEX", D3D10_NAME_VIEWPORT_ARRAY_INDEX},
                   {"SV_VERTEXID", D3D10_NAME_VERTEX_ID},
                   {"SV_PRIMITIVEID", D3D10_NAME_PRIMITIVE_ID},
                   {"SV_INSTANCEID", D3D10_NAME_INSTANCE_ID},
                   {"SV_ISFRONTFACE", D3D10_NAME_IS_FRONT_FACE},
                   {"SV_SAMPLEINDEX", D3D10_NAME_SAMPLE_INDEX},
                   {"SV_TARGET", D3D10_NAME_TARGET},
                   {"SV_DEPTH", D3D10_NAME_DEPTH},
                   {"SV_COVERAGE", D3D10_NAME_COVERAGE}};
    for (const auto& v : kValues)
        if (EqualsAsciiNoCase(name, v.m_Name)) return v.m_Value;
    return D3D10_NAME_UNDEFINED;
}

// A built-in without a semantic decoration, by what it is.
const char* BuiltInSemantic(SpvBuiltIn builtIn) {
    switch (builtIn) {
    // SPIR-V has one built-in for the position a vertex stage writes and another for the one a
    // pixel shader reads; HLSL calls both SV_Position.
    case SpvBuiltInPosition:
    case SpvBuiltInFragCoord: return "SV_Position";
    case SpvBuiltInVertexId:
    case SpvBuiltInVertexIndex: return "SV_VertexID";
    case SpvBuiltInInstanceId:
    case SpvBuiltInInstanceIndex: return "SV_InstanceID";
    case SpvBuiltInPrimitiveId: return "SV_PrimitiveID";
    case SpvBuiltInFrontFacing: return "SV_IsFrontFace";
    case SpvBuiltInFragDepth: return "SV_Depth";
    case SpvBuiltInClipDistance: return "SV_ClipDistance";
    case SpvBuiltInLayer: return "SV_RenderTargetArrayIndex";
    // Built-ins with no name here, such as the point size, are left out of the signature by
    // ReflectSignature.
    default: return nullptr;
    }
}

// Describes one signature entry except for its register, which the caller sets. The semantic
// decorated on the variable wins over fallback; with neither, the name is empty and the system
// value undefined.
SShaderParameter Parameter(spvc_compiler compiler, spvc_variable_id id, spvc_type_id typeId, const char* fallback) {
    const char*      semantic = spvc_compiler_get_decoration_string(compiler, id, SpvDecorationHlslSemanticGOOGLE);
    SShaderParameter p;
    SplitSemanticAsSpelled(semantic && *semantic ? semantic
                           : fallback            ? fallback
                                                 : "",
                           &p.m_SemanticName, &p.m_SemanticIndex);
    p.m_SystemValue   = SystemValue(p.m_SemanticName);
    spvc_type type    = spvc_compiler_get_type_handle(compiler, typeId);
    p.m_ComponentType = ComponentType(spvc_type_get_basetype(type));
    // The mask has one bit for each component from x up: a float3 gives (1 << 3) - 1 = 7, a scalar
    // 1 and a float4 15. The clamp keeps the size between 1 and 4, the components of one register.
    unsigned size     = std::min(4u, std::max(1u, spvc_type_get_vector_size(type)));
    p.m_Mask          = (1u << size) - 1;
    return p;
}

// User inputs (or outputs) in location order, then the built-ins.
void ReflectSignature(spvc_compiler compiler, spvc_resources resources, bool inputs, bool pixelOutputs,
                      std::vector<SShaderParameter>* out) {
    const spvc_reflected_resource* list  = nullptr;
    size_t                         count = 0;
    spvc_resources_get_resource_list_for_type(
        resources, inputs ? SPVC_RESOURCE_TYPE_STAGE_INPUT : SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    // Pairs sort by location and then by list index, so entries with equal locations keep the
    // order SPIRV-Cross gave them. Registers are then numbered by position and not by location:
    // locations 0, 2 and 5 become registers 0, 1 and 2. That numbering starts at out's size, so
    // out must come in empty.
    std::vector<std::pair<uint32_t, size_t>> order;
    for (size_t i = 0; i < count; ++i)
        order.emplace_back(spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation), i);
    std::sort(order.begin(), order.end());
    for (const auto& o : order) {
        SShaderParameter p = Parameter(compiler, list[o.second].id, list[o.second].type_id, nullptr);
        // A pixel shader's SV_TargetN is colour output N.
        p.m_Register = pixelOutputs && p.m_SystemValue == D3D10_NAME_TARGET ? p.m_SemanticIndex
                                                                            : static_cast<uint32_t>(out->size());
        out->push_back(p);
    }
    const spvc_reflected_builtin_resource* builtIns = nullptr;
    spvc_resources_get_builtin_resource_list_for_type(
        resources, inputs ? SPVC_BUILTIN_RESOURCE_TYPE_STAGE_INPUT : SPVC_BUILTIN_RESOURCE_TYPE_STAGE_OUTPUT, &builtIns,
        &count);
    for (size_t i = 0; i < count; ++i) {
        // The name is looked up before the entry is made, so a skipped built-in uses up no
        // register number.
        const char* semantic = BuiltInSemantic(builtIns[i].builtin);
        if (!semantic) continue;
        // A built-in may be a member of a block such as gl_PerVertex, in which case the resource's
        // type is the whole block. value_type_id is the type of the built-in itself, which the
        // mask and component type need.
        SShaderParameter p = Parameter(compiler, builtIns[i].resource.id, builtIns[i].value_type_id, semantic);
        p.m_Register       = static_cast<uint32_t>(out->size());
        out->push_back(p);
    }
}

// In SPIR-V the output topology and vertex limit are execution modes of the entry point, not
// properties of its outputs. A field whose mode is absent keeps the value it had.
void ReflectGeometryOutput(spvc_compiler compiler, SShaderBlob* blob) {
    const SpvExecutionMode* modes = nullptr;
    size_t                  count = 0;
    spvc_compiler_get_execution_modes(compiler, &modes, &count);
    for (size_t i = 0; i < count; ++i) {
        if (modes[i] == SpvExecutionModeOutputPoints) blob->m_GsOutputTopology = D3D10_PRIMITIVE_TOPOLOGY_POINTLIST;
        if (modes[i] == SpvExecutionModeOutputLineStrip) blob->m_GsOutputTopology = D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP;
        if (modes[i] == SpvExecutionModeOutputTriangleStrip)
            blob->m_GsOutputTopology = D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
        // Unlike the topology modes, which say everything by being present, this one carries a
        // number that has to be fetched.
        if (modes[i] == SpvExecutionModeOutputVertices)
            blob->m_GsMaxVertices = spvc_compiler_get_execution_mode_argument(compiler, SpvExecutionModeOutputVertices);
    }
}

}  // namespace

// Needs m_Spirv and m_Stage set on entry. The lists in the blob are appended to and not cleared,
// so a blob should be reflected once, starting with those lists empty.
bool ReflectShaderSpirv(SShaderBlob* blob, std::string* error) {
    const CCLocaleScope cLocale;
    SCross              cross;
    spvc_parsed_ir      ir        = nullptr;
    spvc_resources      resources = nullptr;
    if (spvc_context_create(&cross.m_Context) != SPVC_SUCCESS) return false;
    // The library reports through a plain C callback, so the lambda captures nothing and gets
    // cross as its user pointer. The text is copied at once, and cross outlives the context
    // because it destroys it.
    spvc_context_set_error_callback(
        cross.m_Context, [](void* user, const char* e) { static_cast<SCross*>(user)->m_Error = e; }, &cross);
    // The steps are chained so that the first failure skips the rest, each needing the handle made
    // before it. The compiler takes over ir, which must not be used afterwards. No backend is
    // chosen, since the module is only queried and no shader text is produced.
    if (spvc_context_parse_spirv(cross.m_Context, blob->m_Spirv.data(), blob->m_Spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(cross.m_Context, SPVC_BACKEND_NONE, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &cross.m_Compiler) != SPVC_SUCCESS ||
        spvc_compiler_create_shader_resources(cross.m_Compiler, &resources) != SPVC_SUCCESS) {
        *error = "SPIR-V reflection failed: " + cross.m_Error;
        return false;
    }
    spvc_compiler compiler = cross.m_Compiler;
    if (!ReflectConstantBuffers(compiler, resources, blob, error) ||
        !ReflectResources(compiler, resources, blob, error))
        return false;
    ReflectSignature(compiler, resources, true, false, &blob->m_Inputs);
    // Only a pixel shader's outputs number their registers by SV_Target index; other stages'
    // outputs are numbered by position, as the inputs are.
    ReflectSignature(compiler, resources, false, blob->m_Stage == EShaderStage::Pixel, &blob->m_Outputs);
    if (blob->m_Stage == EShaderStage::Geometry) ReflectGeometryOutput(compiler, blob);
    return true;
}
