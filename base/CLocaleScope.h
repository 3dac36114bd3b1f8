// The calling thread works in the "C" locale while the object lives
// (uselocale: the thread's own, no other thread sees it). For libraries
// that fold case or read numbers through the C library, such as the shader
// compiler, whose HLSL semantics would not match under a Turkish LC_CTYPE.
#pragma once

#include <locale.h>

class CCLocaleScope {
public:
    CCLocaleScope() {
        if (m_C != locale_t(0)) m_Previous = uselocale(m_C);
    }
    ~CCLocaleScope() {
        if (m_C == locale_t(0)) return;
        uselocale(m_Previous);
        freelocale(m_C);
    }
    CCLocaleScope(const CCLocaleScope&)            = delete;
    CCLocaleScope& operator=(const CCLocaleScope&) = delete;

private:
    locale_t m_C        = newlocale(LC_ALL_MASK, "C", locale_t(0));
    locale_t m_Previous = LC_GLOBAL_LOCALE;
};
