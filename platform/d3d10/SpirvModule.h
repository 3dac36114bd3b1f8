// A SPIR-V module as a list of instructions that a pass can look through,
// add types, variables, decorations and function code to, and write back.
// Reading is bounded: a module whose instructions do not fit its words is
// refused, never read past.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define SPV_ENABLE_UTILITY_CODE
#include <spirv_cross/spirv.h>

struct SSpirvInstruction {
    std::vector<uint32_t> m_Words;  // the first holds the opcode and the word count

    SpvOp    Opcode() const { return static_cast<SpvOp>(m_Words[0] & 0xFFFFu); }
    uint32_t Operand(size_t i) const { return i + 1 < m_Words.size() ? m_Words[i + 1] : 0; }
    size_t   Operands() const { return m_Words.size() - 1; }
    // The id it defines, 0 when none.
    uint32_t Result() const;
    // The literal string that starts at operand i.
    std::string String(size_t i) const;
};

class CSpirvModule {
public:
    // False with the reason when the words are not a module.
    bool                  Parse(const std::vector<uint32_t>& words, std::string* error);
    std::vector<uint32_t> Write() const;

    std::vector<SSpirvInstruction>&       Instructions() { return m_Instructions; }
    const std::vector<SSpirvInstruction>& Instructions() const { return m_Instructions; }

    uint32_t NewId() { return m_Bound++; }
    // The instruction that defines id, or null.
    const SSpirvInstruction* Definition(uint32_t id) const;
    // Whether id carries the decoration; its first operand in *value.
    bool        HasDecoration(uint32_t id, SpvDecoration decoration, uint32_t* value = nullptr) const;
    std::string DecorationString(uint32_t id, SpvDecoration decoration) const;
    void        Decorate(uint32_t id, SpvDecoration decoration);
    void        Undecorate(uint32_t id, SpvDecoration decoration);

    // Types and constants, found or added.
    uint32_t TypeFloat();
    uint32_t TypeInt(bool isSigned);
    uint32_t TypeVector(uint32_t component, uint32_t count);  // count 1: component itself
    uint32_t TypePointer(SpvStorageClass storage, uint32_t type);
    uint32_t Constant(uint32_t type, uint32_t bits);
    // A global variable of storage, listed in the entry point's interface.
    uint32_t AddInterfaceVariable(SpvStorageClass storage, uint32_t type);

    // The execution model of the module's first entry point and its function.
    SpvExecutionModel ExecutionModel() const;
    uint32_t          EntryFunction() const;

    // Inserts code before instruction `at`; later indices move on.
    void Insert(size_t at, std::vector<SSpirvInstruction>&& code);

private:
    size_t   AddGlobal(SSpirvInstruction&& instruction);  // before the first function
    uint32_t FindOrAdd(SpvOp op, std::vector<uint32_t> operands, bool resultFirst);

    std::vector<uint32_t>          m_Header;
    std::vector<SSpirvInstruction> m_Instructions;
    uint32_t                       m_Bound = 0;
};

// An instruction of opcode and operand words.
SSpirvInstruction SpirvInstruction(SpvOp op, std::vector<uint32_t> operands);
