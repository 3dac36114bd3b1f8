/*
 * Overwrites, in a copy of the source, the stream functions whose vertex type differs from the
 * entry's. Characters are replaced one for one, so each function's m_Begin and m_End stay valid as
 * others are blanked.
 */
#include "platform/d3dx10/GeometryStreams.h"

std::string HideOtherGeometryStreams(const std::string& hlsl, const std::vector<SFxStreamFunction>& functions,
                                     const std::string& entry) {
    const std::string* entryType = nullptr;
    for (const SFxStreamFunction& f : functions) {
        if (f.m_Name == entry) entryType = &f.m_VertexType;
    }
    if (!entryType) return hlsl;
    std::string out = hlsl;
    for (const SFxStreamFunction& f : functions) {
        if (f.m_VertexType == *entryType) continue;
        for (size_t i = f.m_Begin; i < f.m_End && i < out.size(); ++i) {
            if (out[i] != '\n') out[i] = ' ';
        }
    }
    return out;
}
