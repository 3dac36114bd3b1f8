// Where exceptions stop on their way out of the effect API: every entry
// point that can allocate runs its work through EffectBarrier, so a caller
// gets an HRESULT and a message, never an exception.
#pragma once

#include <new>
#include <stdexcept>
#include <string>

#include "platform/win/Windows.h"

// Runs work (returning an HRESULT); out of memory becomes E_OUTOFMEMORY, any
// other exception E_FAIL, each with "what: error: ..." appended to errors
// when the message itself can still be made.
template <class Work>
HRESULT EffectBarrier(const std::string& what, std::string* errors, Work&& work) noexcept {
    const char* reason = "an internal error";
    HRESULT     hr     = E_FAIL;
    try {
        return work();
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
        hr     = E_OUTOFMEMORY;
    } catch (const std::exception&) {
    } catch (...) {}
    try {
        if (errors) *errors += what + ": error: " + reason + "\n";
    } catch (...) {}
    return hr;
}
