/*
 * Splits a SPIR-V binary into a list of instructions, lets callers search and edit the list, and
 * joins it into words again. Parse has to succeed before Write, which starts from the header Parse
 * stored. Searches are linear scans without an index, so an edit has nothing else to update, but
 * it can invalidate a pointer obtained from Definition. SPIR-V fixes the order of a module's
 * sections, so decorations are inserted among the annotations, and types, constants and variables
 * before the first function. Operand numbers start after the word that holds length and opcode.
 */
#include "platform/d3d10/SpirvModule.h"

namespace {

const size_t kHeaderWords = 5;

bool IsAnnotation(SpvOp op) {
    return op == SpvOpDecorate || op == SpvOpMemberDecorate || op == SpvOpDecorationGroup || op == SpvOpGroupDecorate ||
           op == SpvOpGroupMemberDecorate || op == SpvOpDecorateId || op == SpvOpDecorateString ||
           op == SpvOpMemberDecorateString;
}

}  // namespace

// An instruction with a result type stores the type first and its id second, as constants do; a
// type declaration has its id first. 0 means no result, as SPIR-V does not allow 0 as an id.
uint32_t SSpirvInstruction::Result() const {
    bool hasResult = false, hasType = false;
    SpvHasResultAndType(Opcode(), &hasResult, &hasType);
    if (!hasResult) return 0;
    return Operand(hasType ? 1 : 0);
}

std::string SSpirvInstruction::String(size_t i) const {
    std::string text;
    for (size_t w = i + 1; w < m_Words.size(); ++w) {
        for (int b = 0; b < 4; ++b) {
            // Characters are packed lowest byte first: the word 0x6E69616D gives "main", and a
            // zero byte in the next word ends it. Without a terminator the text stops at the end
            // of the instruction.
            char c = static_cast<char>((m_Words[w] >> (8 * b)) & 0xFF);
            if (c == '\0') return text;
            text += c;
        }
    }
    return text;
}

SSpirvInstruction SpirvInstruction(SpvOp op, std::vector<uint32_t> operands) {
    SSpirvInstruction i;
    i.m_Words.reserve(operands.size() + 1);
    // The high half holds the length in words, this one included, so two operands give 3 << 16 |
    // op. The length has 16 bits, which limits an instruction to 65534 operands.
    i.m_Words.push_back(static_cast<uint32_t>(operands.size() + 1) << 16 | static_cast<uint32_t>(op));
    i.m_Words.insert(i.m_Words.end(), operands.begin(), operands.end());
    return i;
}

bool CSpirvModule::Parse(const std::vector<uint32_t>& words, std::string* error) {
    // Cleared up front, so nothing of an earlier module remains. If a later instruction is
    // malformed, those read before it stay in the list although Parse returns false.
    m_Instructions.clear();
    if (words.size() < kHeaderWords || words[0] != SpvMagicNumber) {
        *error = "not a SPIR-V module";
        return false;
    }
    m_Header.assign(words.begin(), words.begin() + kHeaderWords);
    m_Bound = words[3];
    for (size_t at = kHeaderWords; at < words.size();) {
        uint32_t count = words[at] >> 16;
        // A length of 0 would keep the loop at the same word forever. Comparing with the words
        // that remain, rather than adding to the position, keeps the copy below inside the input.
        if (count == 0 || count > words.size() - at) {
            *error = "the SPIR-V instruction at word " + std::to_string(at) + " runs past the module";
            return false;
        }
        SSpirvInstruction i;
        i.m_Words.assign(words.begin() + at, words.begin() + at + count);
        m_Instructions.push_back(std::move(i));
        at += count;
    }
    return true;
}

std::vector<uint32_t> CSpirvModule::Write() const {
    std::vector<uint32_t> words = m_Header;
    // Word 3 of the header is the id bound, which must be above every id in the module, so the
    // current value replaces the parsed one.
    words[3]                    = m_Bound;
    for (const SSpirvInstruction& i : m_Instructions) words.insert(words.end(), i.m_Words.begin(), i.m_Words.end());
    return words;
}

const SSpirvInstruction* CSpirvModule::Definition(uint32_t id) const {
    if (id == 0) return nullptr;  // no instruction defines it, however many define nothing
    for (const SSpirvInstruction& i : m_Instructions)
        if (i.Result() == id) return &i;
    return nullptr;
}

// Looks at plain OpDecorate only, not at member or group decorations. The first match wins, and
// value is left untouched when there is none.
bool CSpirvModule::HasDecoration(uint32_t id, SpvDecoration decoration, uint32_t* value) const {
    for (const SSpirvInstruction& i : m_Instructions) {
        if (i.Opcode() == SpvOpDecorate && i.Operand(0) == id && i.Operand(1) == static_cast<uint32_t>(decoration)) {
            if (value) *value = i.Operand(2);
            return true;
        }
    }
    return false;
}

std::string CSpirvModule::DecorationString(uint32_t id, SpvDecoration decoration) const {
    for (const SSpirvInstruction& i : m_Instructions)
        if (i.Opcode() == SpvOpDecorateString && i.Operand(0) == id &&
            i.Operand(1) == static_cast<uint32_t>(decoration))
            return i.String(2);
    return "";
}

void CSpirvModule::Decorate(uint32_t id, SpvDecoration decoration) {
    // Keeps the same decoration from being written twice for one id.
    if (HasDecoration(id, decoration)) return;
    size_t at = 0;
    for (size_t i = 0; i < m_Instructions.size(); ++i) {
        SpvOp op = m_Instructions[i].Opcode();
        // Ends up just behind the last annotation. The scan stops at the first function because no
        // annotation can follow it.
        if (IsAnnotation(op)) at = i + 1;
        if (op == SpvOpFunction) break;
    }
    // Without any annotation, decorations go before the first type.
    if (at == 0) {
        while (at < m_Instructions.size()) {
            SpvOp op = m_Instructions[at].Opcode();
            if ((op >= SpvOpTypeVoid && op <= SpvOpTypeForwardPointer) || op == SpvOpFunction) break;
            ++at;
        }
    }
    Insert(at, {SpirvInstruction(SpvOpDecorate, {id, static_cast<uint32_t>(decoration)})});
}

void CSpirvModule::Undecorate(uint32_t id, SpvDecoration decoration) {
    // After an erase the next instruction moves into position i, so the index advances only when
    // nothing was removed. Repeated decorations all go this way.
    for (size_t i = 0; i < m_Instructions.size();) {
        const SSpirvInstruction& d = m_Instructions[i];
        if (d.Opcode() == SpvOpDecorate && d.Operand(0) == id && d.Operand(1) == static_cast<uint32_t>(decoration))
            m_Instructions.erase(m_Instructions.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// The new instruction goes last among the globals, behind the types and constants it refers to,
// since SPIR-V wants them defined earlier. Without a function it goes at the end.
size_t CSpirvModule::AddGlobal(SSpirvInstruction&& instruction) {
    size_t at = 0;
    while (at < m_Instructions.size() && m_Instructions[at].Opcode() != SpvOpFunction) ++at;
    Insert(at, {std::move(instruction)});
    return at;
}

// Reusing a match matters for validity as well as size: SPIR-V forbids declaring the same
// non-aggregate type twice under different ids.
uint32_t CSpirvModule::FindOrAdd(SpvOp op, std::vector<uint32_t> operands, bool resultFirst) {
    // resultFirst: a type (result, operands...); else a constant (type, result, operands...).
    for (const SSpirvInstruction& i : m_Instructions) {
        if (i.Opcode() != op || i.Operands() != operands.size() + 1) continue;
        bool same = true;
        for (size_t k = 0; k < operands.size() && same; ++k) {
            // Skips the place of the result id. For a constant {type, bits} the operands are
            // compared with places 0 and 2, for a type {32} with place 1.
            size_t at = resultFirst ? k + 1 : (k == 0 ? 0 : k + 1);
            same      = i.Operand(at) == operands[k];
        }
        if (same) return i.Result();
    }
    uint32_t id = NewId();
    if (resultFirst)
        operands.insert(operands.begin(), id);
    else
        operands.insert(operands.begin() + 1, id);
    AddGlobal(SpirvInstruction(op, std::move(operands)));
    return id;
}

uint32_t CSpirvModule::TypeFloat() { return FindOrAdd(SpvOpTypeFloat, {32}, true); }
uint32_t CSpirvModule::TypeInt(bool isSigned) { return FindOrAdd(SpvOpTypeInt, {32, isSigned ? 1u : 0u}, true); }
uint32_t CSpirvModule::TypeVector(uint32_t component, uint32_t count) {
    // A SPIR-V vector has at least two components, so a count of 1 yields the scalar type itself.
    return count == 1 ? component : FindOrAdd(SpvOpTypeVector, {component, count}, true);
}
uint32_t CSpirvModule::TypePointer(SpvStorageClass storage, uint32_t type) {
    return FindOrAdd(SpvOpTypePointer, {static_cast<uint32_t>(storage), type}, true);
}
// bits is the raw pattern, not a number to convert: 1.0f is passed as 0x3F800000.
uint32_t CSpirvModule::Constant(uint32_t type, uint32_t bits) { return FindOrAdd(SpvOpConstant, {type, bits}, false); }

uint32_t CSpirvModule::AddInterfaceVariable(SpvStorageClass storage, uint32_t type) {
    uint32_t pointer = TypePointer(storage, type);
    uint32_t id      = NewId();
    AddGlobal(SpirvInstruction(SpvOpVariable, {pointer, id, static_cast<uint32_t>(storage)}));
    // An entry point lists its interface variables as its last operands, so the id can simply be
    // appended. The length in the first word has to grow with it, or the next reader would split
    // the module wrongly.
    for (SSpirvInstruction& i : m_Instructions) {
        if (i.Opcode() != SpvOpEntryPoint) continue;
        i.m_Words.push_back(id);
        i.m_Words[0] = static_cast<uint32_t>(i.m_Words.size()) << 16 | (i.m_Words[0] & 0xFFFFu);
    }
    return id;
}

SpvExecutionModel CSpirvModule::ExecutionModel() const {
    for (const SSpirvInstruction& i : m_Instructions)
        if (i.Opcode() == SpvOpEntryPoint) return static_cast<SpvExecutionModel>(i.Operand(0));
    // The Max value stands for a module without an entry point; with several, the first one
    // counts.
    return SpvExecutionModelMax;
}

uint32_t CSpirvModule::EntryFunction() const {
    for (const SSpirvInstruction& i : m_Instructions)
        if (i.Opcode() == SpvOpEntryPoint) return i.Operand(1);
    // 0 is not a valid id, and Definition answers it with null.
    return 0;
}

// at may equal the list's size, which appends. Inserting can move the instructions, so pointers
// and references into the list must be fetched again afterwards.
void CSpirvModule::Insert(size_t at, std::vector<SSpirvInstruction>&& code) {
    m_Instructions.insert(m_Instructions.begin() + static_cast<std::ptrdiff_t>(at),
                          std::make_move_iterator(code.begin()), std::make_move_iterator(code.end()));
}
