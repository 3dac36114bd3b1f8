/*
 * Checks a stream-output declaration without reference to a shader and reads component masks. The
 * checks come in two layers: CheckStreamOutEntries looks at the entries alone, and
 * CheckStreamOutDeclaration runs it first, then adds up the bytes per slot and applies the stride.
 * The order matters, because the sums index an array by an output slot that the first layer has
 * proved to be in range. Checking ends at the first fault, and error is written only then.
 */
#include "platform/d3d10/StreamOutRules.h"

#include "base/AsciiText.h"

namespace {

const char kComponents[] = "xyzw";

std::string Letters(UINT start, UINT count) {
    std::string out;
    // The limit of 4 keeps the index inside the letters even for an entry that has not passed the
    // checks.
    for (UINT c = start; c < start + count && c < 4; ++c) out += kComponents[c];
    return out;
}

}  // namespace

bool StreamOutMaskComponents(const std::string& mask, BYTE* start, BYTE* count, std::string* error) {
    if (mask.empty()) {
        *error = "no components after '.'";
        return false;
    }
    const std::string order = kComponents;
    size_t            first = 0, last = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        size_t at = order.find(AsciiLower(mask[i]));
        // Refuses repeats and steps back: in "zy", y is at 1, not past 2. The first letter is
        // exempt, since last starts at 0 and would rule out x.
        if (at == std::string::npos || (i > 0 && at <= last)) {
            *error = "the components must be among x, y, z, w in that order";
            return false;
        }
        // Only rising masks get here, so a mismatch is a gap: in "yw", w is at 3 where 2 was due.
        if (i > 0 && at != last + 1) {
            *error = "the components must be contiguous (x..w without a gap)";
            return false;
        }
        // For "yzw" first stays 1 and last ends at 3, so the count is 3. Start and count are
        // written only on success.
        if (i == 0) first = at;
        last = at;
    }
    *start = static_cast<BYTE>(first);
    *count = static_cast<BYTE>(last - first + 1);
    return true;
}

std::string StreamOutEntryName(const D3D10_SO_DECLARATION_ENTRY& e, UINT index) {
    return "entry " + std::to_string(index) + " (" +
           (e.SemanticName ? e.SemanticName + std::to_string(e.SemanticIndex) : std::string("a gap")) + ")";
}

std::string StreamOutEntryMask(const D3D10_SO_DECLARATION_ENTRY& e) {
    return Letters(e.StartComponent, e.ComponentCount);
}

bool CheckStreamOutEntries(const D3D10_SO_DECLARATION_ENTRY* entries, UINT count, std::string* error) {
    if (!entries || count == 0) {
        *error = "no declaration entries";
        return false;
    }
    if (count > kStreamOutMaxEntries) {
        *error =
            std::to_string(count) + " entries; a declaration holds at most " + std::to_string(kStreamOutMaxEntries);
        return false;
    }
    UINT perSlot[D3D10_SO_BUFFER_SLOT_COUNT] = {};
    for (UINT i = 0; i < count; ++i) {
        const D3D10_SO_DECLARATION_ENTRY& e = entries[i];
        // Must precede the count below, which uses the slot as an index.
        if (e.OutputSlot >= D3D10_SO_BUFFER_SLOT_COUNT) {
            *error = StreamOutEntryName(e, i) + " writes output slot " + std::to_string(e.OutputSlot) +
                     "; the slots are 0 to " + std::to_string(D3D10_SO_BUFFER_SLOT_COUNT - 1);
            return false;
        }
        // The byte fields are added as ints, so the sum cannot wrap. Start 2 with 3 components
        // reaches 5 and is refused.
        if (e.ComponentCount < 1 || e.ComponentCount > 4 || e.StartComponent + e.ComponentCount > 4) {
            *error = StreamOutEntryName(e, i) + " has components " + std::to_string(e.StartComponent) + ".." +
                     std::to_string(e.StartComponent + e.ComponentCount) + " outside 0..4";
            return false;
        }
        ++perSlot[e.OutputSlot];
    }
    UINT slots = 0;
    for (UINT n : perSlot) slots += n > 0;
    // With a single slot the loop does not run, so that slot may take many entries and gaps.
    for (UINT i = 0; slots > 1 && i < count; ++i) {
        if (perSlot[entries[i].OutputSlot] > 1 || !entries[i].SemanticName) {
            *error = StreamOutEntryName(entries[i], i) +
                     ": with more than one output slot, each slot takes one entry and none is a gap";
            return false;
        }
    }
    return true;
}

bool CheckStreamOutDeclaration(const D3D10_SO_DECLARATION_ENTRY* entries, UINT count, UINT stride,
                               UINT slotBytes[D3D10_SO_BUFFER_SLOT_COUNT], std::string* error) {
    // Cleared before the checks, so the caller finds zeros when the entries are refused.
    for (UINT s = 0; s < D3D10_SO_BUFFER_SLOT_COUNT; ++s) slotBytes[s] = 0;
    if (!CheckStreamOutEntries(entries, count, error)) return false;
    bool onlySlot0 = true;
    for (UINT i = 0; i < count; ++i) {
        // Gaps count too, as they take up room in the vertex.
        slotBytes[entries[i].OutputSlot] += 4u * entries[i].ComponentCount;
        onlySlot0 &= entries[i].OutputSlot == 0;
    }
    if (onlySlot0) {
        // The stride is the platform's only where slot 0 takes every entry.
        if (stride % 4 != 0) {
            *error = "the stride " + std::to_string(stride) + " is not a whole number of 4-byte components";
            return false;
        }
        if (stride != 0 && stride < slotBytes[0]) {
            *error = "the stride " + std::to_string(stride) + " is less than the entries' " +
                     std::to_string(slotBytes[0]) + " bytes";
            return false;
        }
        // A longer stride becomes the slot's size: entries of 20 bytes with a stride of 32 give
        // 32. MatchStreamOut turns the difference into skipped components.
        if (stride > slotBytes[0]) slotBytes[0] = stride;
    }
    // Comes after the stride is applied, so padding counts towards the limit: 256 bytes are 64
    // components and pass, while 260 do not.
    for (UINT s = 0; s < D3D10_SO_BUFFER_SLOT_COUNT; ++s) {
        if (slotBytes[s] / 4 > kStreamOutBufferComponents) {
            *error = "output slot " + std::to_string(s) + " takes " + std::to_string(slotBytes[s] / 4) +
                     " components a vertex; a buffer takes at most " + std::to_string(kStreamOutBufferComponents);
            return false;
        }
    }
    return true;
}
