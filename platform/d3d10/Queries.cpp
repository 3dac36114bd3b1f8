// Queries on GL query objects and fences. A result is S_FALSE until GL has
// it; asking without D3D10_ASYNC_GETDATA_DONOTFLUSH flushes, so that it
// comes. What GL cannot count reads as 0 (see the reference).
#include <cstring>

#include "platform/d3d10/DeviceData.h"

namespace {

// The GL query targets of a pipeline-statistics query, in the order of
// D3D10_QUERY_DATA_PIPELINE_STATISTICS's fields.
const GLenum kStatistics[]    = {GL_VERTICES_SUBMITTED_ARB,
                                 GL_PRIMITIVES_SUBMITTED_ARB,
                                 GL_VERTEX_SHADER_INVOCATIONS_ARB,
                                 GL_GEOMETRY_SHADER_INVOCATIONS,
                                 GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED_ARB,
                                 GL_CLIPPING_INPUT_PRIMITIVES_ARB,
                                 GL_CLIPPING_OUTPUT_PRIMITIVES_ARB,
                                 GL_FRAGMENT_SHADER_INVOCATIONS_ARB};
const size_t kStatisticsCount = sizeof(kStatistics) / sizeof(kStatistics[0]);

// epoxy gives the version as ten times major plus minor, so 46 is GL 4.6, where these counters
// became core. It asks the current context, so one must be current.
bool HasStatistics() { return epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"); }

// One class serves plain queries and predicates. Begin marks it active; End closes the GL queries,
// sets a fence and marks it ended; GetData reads results only once ended and past the fence. An
// event has no GL query and rests on the fence alone.
class CQuery final : public TDeviceChild<ID3D10Predicate> {
public:
    CQuery(ID3D10Device* pDevice, const D3D10_QUERY_DESC& desc) : TDeviceChild(pDevice), m_Desc(desc) {
        // Eight GL queries for pipeline statistics where the context has them, one for occlusion,
        // occlusion predicate and timestamp, none for the rest. With none, the loops over
        // m_Queries do nothing.
        GLsizei count = desc.Query == D3D10_QUERY_PIPELINE_STATISTICS ? (HasStatistics() ? kStatisticsCount : 0)
                        : desc.Query == D3D10_QUERY_OCCLUSION || desc.Query == D3D10_QUERY_OCCLUSION_PREDICATE ||
                                desc.Query == D3D10_QUERY_TIMESTAMP
                            ? 1
                            : 0;
        m_Queries.resize(count);
        if (count) glGenQueries(count, m_Queries.data());
    }

    void GetDesc(D3D10_QUERY_DESC* pDesc) override { *pDesc = m_Desc; }

    UINT GetDataSize() override {
        switch (m_Desc.Query) {
        case D3D10_QUERY_EVENT:
        case D3D10_QUERY_OCCLUSION_PREDICATE: return sizeof(BOOL);
        case D3D10_QUERY_OCCLUSION:
        case D3D10_QUERY_TIMESTAMP: return sizeof(UINT64);
        case D3D10_QUERY_TIMESTAMP_DISJOINT: return sizeof(D3D10_QUERY_DATA_TIMESTAMP_DISJOINT);
        case D3D10_QUERY_PIPELINE_STATISTICS: return sizeof(D3D10_QUERY_DATA_PIPELINE_STATISTICS);
        default: return 0;
        }
    }

    // Events and timestamps have no Begin; a Begin while begun starts over.
    void Begin() override {
        // Returns before touching the flags, so a result from an earlier End can still be read.
        if (m_Desc.Query == D3D10_QUERY_EVENT || m_Desc.Query == D3D10_QUERY_TIMESTAMP) return;
        // GL refuses to begin a query on a target that already has one active, so the running one
        // is closed first. Its result is dropped, as m_bEnded is cleared below.
        if (m_bActive) End();
        if (m_Desc.Query != D3D10_QUERY_TIMESTAMP_DISJOINT)
            for (size_t i = 0; i < m_Queries.size(); ++i) glBeginQuery(Target(i), m_Queries[i]);
        m_bActive = true;
        m_bEnded  = false;
    }

    void End() override {
        const D3D10_QUERY kind = m_Desc.Query;
        // An End without a Begin is ignored for kinds that need one, which keeps the previous
        // result and fence.
        if (kind != D3D10_QUERY_EVENT && kind != D3D10_QUERY_TIMESTAMP && !m_bActive) return;
        if (kind == D3D10_QUERY_TIMESTAMP) glQueryCounter(m_Queries[0], GL_TIMESTAMP);
        if (m_bActive && kind != D3D10_QUERY_TIMESTAMP_DISJOINT)
            for (size_t i = 0; i < m_Queries.size(); ++i) glEndQuery(Target(i));
        if (m_Fence) glDeleteSync(m_Fence);
        // Must come after glEndQuery and glQueryCounter: Ready takes the passing of this fence to
        // mean that their results exist. Each End replaces the fence, so GetData waits for the
        // latest one.
        m_Fence   = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        m_bActive = false;
        m_bEnded  = true;
    }

    HRESULT GetData(void* pData, UINT DataSize, UINT GetDataFlags) override {
        // A size of 0 is allowed and only asks whether the result is in; any other size must match
        // the kind's exactly.
        if (DataSize && DataSize != GetDataSize()) return E_INVALIDARG;
        // m_bEnded is tested first, so asking about a query that is still running neither polls
        // nor flushes.
        if (!m_bEnded || !Ready(!(GetDataFlags & D3D10_ASYNC_GETDATA_DONOTFLUSH))) return S_FALSE;
        if (!pData || DataSize == 0) return S_OK;
        switch (m_Desc.Query) {
        case D3D10_QUERY_EVENT: {
            BOOL done = TRUE;
            std::memcpy(pData, &done, sizeof(done));
            break;
        }
        case D3D10_QUERY_OCCLUSION_PREDICATE: {
            GLuint any = 0;
            // Reading GL_QUERY_RESULT makes the CPU wait if the result is not there yet; the Ready
            // test above is what keeps this from stalling.
            glGetQueryObjectuiv(m_Queries[0], GL_QUERY_RESULT, &any);
            BOOL passed = any ? TRUE : FALSE;
            std::memcpy(pData, &passed, sizeof(passed));
            break;
        }
        case D3D10_QUERY_OCCLUSION:
        case D3D10_QUERY_TIMESTAMP: {
            GLuint64 value = 0;
            glGetQueryObjectui64v(m_Queries[0], GL_QUERY_RESULT, &value);
            UINT64 out = value;
            std::memcpy(pData, &out, sizeof(out));
            break;
        }
        case D3D10_QUERY_TIMESTAMP_DISJOINT: {
            // GL timestamps count nanoseconds and never jump.
            D3D10_QUERY_DATA_TIMESTAMP_DISJOINT out = {1000000000ull, FALSE};
            std::memcpy(pData, &out, sizeof(out));
            break;
        }
        case D3D10_QUERY_PIPELINE_STATISTICS: {
            // Starts at zero and is copied whole, so a context without the counters still fills
            // the structure, with zeros. Field i comes from kStatistics[i], which is why that
            // table's order matters.
            UINT64 fields[kStatisticsCount] = {};
            for (size_t i = 0; i < m_Queries.size(); ++i) {
                GLuint64 value = 0;
                glGetQueryObjectui64v(m_Queries[i], GL_QUERY_RESULT, &value);
                fields[i] = value;
            }
            std::memcpy(pData, fields, sizeof(fields));
            break;
        }
        default: return E_INVALIDARG;
        }
        return S_OK;
    }

    // The query draws are predicated on: an occlusion predicate that has ended.
    bool PredicateQuery(GLuint* query) const {
        // Does not look at the fence: the name is handed out as soon as End was called, even if
        // the result is still on its way.
        if (m_Desc.Query != D3D10_QUERY_OCCLUSION_PREDICATE || !m_bEnded || m_Queries.empty()) return false;
        *query = m_Queries[0];
        return true;
    }

private:
    ~CQuery() override {
        // A query deleted while active would go on occupying its target, so it is ended first.
        if (m_bActive && m_Desc.Query != D3D10_QUERY_TIMESTAMP_DISJOINT)
            for (size_t i = 0; i < m_Queries.size(); ++i) glEndQuery(Target(i));
        if (!m_Queries.empty()) glDeleteQueries(static_cast<GLsizei>(m_Queries.size()), m_Queries.data());
        if (m_Fence) glDeleteSync(m_Fence);
    }

    // The index matters only for pipeline statistics. The default is never passed to glBeginQuery
    // or glEndQuery, because Begin and End leave out the kinds that reach it.
    GLenum Target(size_t i) const {
        switch (m_Desc.Query) {
        case D3D10_QUERY_OCCLUSION: return GL_SAMPLES_PASSED;
        case D3D10_QUERY_OCCLUSION_PREDICATE: return GL_ANY_SAMPLES_PASSED;
        case D3D10_QUERY_PIPELINE_STATISTICS: return kStatistics[i];
        default: return GL_TIMESTAMP;
        }
    }

    // Every query's results are in once the fence after its End has passed.
    bool Ready(bool flush) {
        if (!m_Fence) return false;
        // The timeout of 0 makes this a poll that never blocks. A failed wait counts as not ready,
        // just as an unfinished one does.
        GLenum state = glClientWaitSync(m_Fence, flush ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
        return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
    }

    D3D10_QUERY_DESC    m_Desc;
    std::vector<GLuint> m_Queries;
    GLsync              m_Fence   = nullptr;
    // True between Begin and End; events and timestamps never set it.
    bool                m_bActive = false;
    bool                m_bEnded  = false;
};

}  // namespace

// Serves CreateQuery and CreatePredicate, told apart by the predicate flag. The result is set to
// null first, so a refusal never leaves an old pointer behind.
HRESULT CreateGLQuery(ID3D10Device* pDevice, const D3D10_QUERY_DESC* pDesc, bool predicate, ID3D10Predicate** ppQuery) {
    static const char* kCall = "CreateQuery";
    if (ppQuery) *ppQuery = nullptr;
    if (!pDesc) return E_INVALIDARG;
    const D3D10_QUERY kind = pDesc->Query;
    // The overflow predicate passes this test only to be refused by the next, which gives the real
    // reason.
    if (predicate && kind != D3D10_QUERY_OCCLUSION_PREDICATE && kind != D3D10_QUERY_SO_OVERFLOW_PREDICATE) {
        ReportRefusal("CreatePredicate", "only the two predicate kinds make predicates");
        return E_INVALIDARG;
    }
    if (kind == D3D10_QUERY_SO_STATISTICS || kind == D3D10_QUERY_SO_OVERFLOW_PREDICATE) {
        ReportRefusal(kCall, "stream-output statistics are not counted on this device");
        return E_INVALIDARG;
    }
    if (kind < D3D10_QUERY_EVENT || kind > D3D10_QUERY_SO_OVERFLOW_PREDICATE) {
        ReportRefusal(kCall, "an unknown query kind");
        return E_INVALIDARG;
    }
    // With no place for the result the arguments are only checked, and no GL query is made.
    if (!ppQuery) return S_FALSE;
    *ppQuery = new CQuery(pDevice, *pDesc);
    return S_OK;
}

bool GLPredicateQuery(ID3D10Predicate* pPredicate, GLuint* query) {
    // The cast gives null for a null predicate or an object of another class. The function then
    // returns false and leaves *query unset, so callers must test the return value.
    CQuery* q = dynamic_cast<CQuery*>(pPredicate);
    return q && q->PredicateQuery(query);
}
