// The plain types of resources, views, data calls and queries, by their
// documented names and values. Included by D3D10.h, after its usage and
// bind-flag enums.
#pragma once

#include "platform/d3d10/DXGIFormat.h"
#include "platform/win/Windows.h"

// Declares the values and plain structs that callers exchange with the device when they make
// textures and views, map or copy data, and run queries. A description goes into one of the
// device's Create calls and can be read back through GetDesc, while Map fills the mapped structs
// and GetData the query results. The three view descriptions share one plan: a format, a
// dimension, and a union whose meaningful member is the one the dimension names.
// D3D10CalcSubresource turns a mip and an array slice into the single index that the map, copy and
// update calls take.
enum D3D10_RESOURCE_DIMENSION {
    D3D10_RESOURCE_DIMENSION_UNKNOWN   = 0,
    D3D10_RESOURCE_DIMENSION_BUFFER    = 1,
    D3D10_RESOURCE_DIMENSION_TEXTURE1D = 2,
    D3D10_RESOURCE_DIMENSION_TEXTURE2D = 3,
    D3D10_RESOURCE_DIMENSION_TEXTURE3D = 4,
};

// Separate bits for CPUAccessFlags: a resource that the CPU both writes and reads carries 0x30000.
enum D3D10_CPU_ACCESS_FLAG {
    D3D10_CPU_ACCESS_WRITE = 0x10000,
    D3D10_CPU_ACCESS_READ  = 0x20000,
};

enum D3D10_RESOURCE_MISC_FLAG {
    D3D10_RESOURCE_MISC_GENERATE_MIPS = 0x1,
    D3D10_RESOURCE_MISC_SHARED        = 0x2,
    D3D10_RESOURCE_MISC_TEXTURECUBE   = 0x4,
};

// Values to compare for equality, not bits to test. READ_WRITE happens to equal READ | WRITE, but
// WRITE_NO_OVERWRITE (5) also has the bit of READ (1) and is no read.
enum D3D10_MAP {
    D3D10_MAP_READ               = 1,
    D3D10_MAP_WRITE              = 2,
    D3D10_MAP_READ_WRITE         = 3,
    D3D10_MAP_WRITE_DISCARD      = 4,
    D3D10_MAP_WRITE_NO_OVERWRITE = 5,
};

enum D3D10_MAP_FLAG {
    D3D10_MAP_FLAG_DO_NOT_WAIT = 0x100000,
};

// Map with D3D10_MAP_FLAG_DO_NOT_WAIT while the GPU still uses the resource.
#define DXGI_ERROR_WAS_STILL_DRAWING ((HRESULT)0x887A000AL)

// A cube's faces are array slices in this order, so a face serves as ArraySlice in
// D3D10CalcSubresource: with 4 mip levels, mip 1 of NEGATIVE_Y is 1 + 3 * 4 = 13.
enum D3D10_TEXTURECUBE_FACE {
    D3D10_TEXTURECUBE_FACE_POSITIVE_X = 0,
    D3D10_TEXTURECUBE_FACE_NEGATIVE_X = 1,
    D3D10_TEXTURECUBE_FACE_POSITIVE_Y = 2,
    D3D10_TEXTURECUBE_FACE_NEGATIVE_Y = 3,
    D3D10_TEXTURECUBE_FACE_POSITIVE_Z = 4,
    D3D10_TEXTURECUBE_FACE_NEGATIVE_Z = 5,
};

#define D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT                   8
#define D3D10_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE 16
#define D3D10_REQ_TEXTURE1D_U_DIMENSION                          8192
#define D3D10_REQ_TEXTURE2D_U_OR_V_DIMENSION                     8192
#define D3D10_REQ_TEXTURE3D_U_V_OR_W_DIMENSION                   2048
#define D3D10_REQ_TEXTURECUBE_DIMENSION                          8192
#define D3D10_REQ_TEXTURE1D_ARRAY_AXIS_DIMENSION                 512
#define D3D10_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION                 512
// Counted in elements of four 32-bit components, 16 bytes each, so the largest constant buffer is
// 4096 * 16 = 65,536 bytes.
#define D3D10_REQ_CONSTANT_BUFFER_ELEMENT_COUNT                  4096
// Follows from the largest side: 8192 is 2^13, so 13 halvings lead down to 1, and the full-size
// level makes 14.
#define D3D10_REQ_MIP_LEVELS                                     14

struct D3D10_TEXTURE1D_DESC {
    UINT        Width;
    UINT        MipLevels;
    UINT        ArraySize;
    DXGI_FORMAT Format;
    D3D10_USAGE Usage;
    UINT        BindFlags;
    UINT        CPUAccessFlags;
    UINT        MiscFlags;
};

// Has Depth where the 1D and 2D descriptions have ArraySize. A volume has no array slices, so its
// subresource index is just the mip level.
struct D3D10_TEXTURE3D_DESC {
    UINT        Width;
    UINT        Height;
    UINT        Depth;
    UINT        MipLevels;
    DXGI_FORMAT Format;
    D3D10_USAGE Usage;
    UINT        BindFlags;
    UINT        CPUAccessFlags;
    UINT        MiscFlags;
};

// The near corner is inside the box and the far corner outside: left 2 and right 6 cover the four
// texels 2 to 5. The fields go corner by corner, which matters to a brace initializer.
struct D3D10_BOX {
    UINT left;
    UINT top;
    UINT front;
    UINT right;
    UINT bottom;
    UINT back;
};

// Step from row to row by RowPitch bytes, not by width times texel size, as rows may be padded:
// row y starts at pData + y * RowPitch.
struct D3D10_MAPPED_TEXTURE2D {
    void* pData;
    UINT  RowPitch;
};

// Row y of slice z starts at pData + z * DepthPitch + y * RowPitch, in bytes.
struct D3D10_MAPPED_TEXTURE3D {
    void* pData;
    UINT  RowPitch;
    UINT  DepthPitch;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT D3D10_RECT;

// The index of a subresource: mip levels of the first array slice, then of the next.
inline UINT D3D10CalcSubresource(UINT MipSlice, UINT ArraySlice, UINT MipLevels) {
    // With 4 mip levels, mip 1 of slice 2 is 1 + 2 * 4 = 9. MipLevels must be the texture's real
    // count: the 0 that asks for a full chain at creation would give all slices the same index.
    return MipSlice + ArraySlice * MipLevels;
}

// Views.
enum D3D10_SRV_DIMENSION {
    D3D10_SRV_DIMENSION_UNKNOWN          = 0,
    D3D10_SRV_DIMENSION_BUFFER           = 1,
    D3D10_SRV_DIMENSION_TEXTURE1D        = 2,
    D3D10_SRV_DIMENSION_TEXTURE1DARRAY   = 3,
    D3D10_SRV_DIMENSION_TEXTURE2D        = 4,
    D3D10_SRV_DIMENSION_TEXTURE2DARRAY   = 5,
    D3D10_SRV_DIMENSION_TEXTURE2DMS      = 6,
    D3D10_SRV_DIMENSION_TEXTURE2DMSARRAY = 7,
    D3D10_SRV_DIMENSION_TEXTURE3D        = 8,
    D3D10_SRV_DIMENSION_TEXTURECUBE      = 9,
};

enum D3D10_RTV_DIMENSION {
    D3D10_RTV_DIMENSION_UNKNOWN          = 0,
    D3D10_RTV_DIMENSION_BUFFER           = 1,
    D3D10_RTV_DIMENSION_TEXTURE1D        = 2,
    D3D10_RTV_DIMENSION_TEXTURE1DARRAY   = 3,
    D3D10_RTV_DIMENSION_TEXTURE2D        = 4,
    D3D10_RTV_DIMENSION_TEXTURE2DARRAY   = 5,
    D3D10_RTV_DIMENSION_TEXTURE2DMS      = 6,
    D3D10_RTV_DIMENSION_TEXTURE2DMSARRAY = 7,
    D3D10_RTV_DIMENSION_TEXTURE3D        = 8,
};

// Without a buffer entry the values sit one lower than in the other two view enums: TEXTURE2D is 3
// here and 4 there, so a cast between them picks the wrong dimension.
enum D3D10_DSV_DIMENSION {
    D3D10_DSV_DIMENSION_UNKNOWN          = 0,
    D3D10_DSV_DIMENSION_TEXTURE1D        = 1,
    D3D10_DSV_DIMENSION_TEXTURE1DARRAY   = 2,
    D3D10_DSV_DIMENSION_TEXTURE2D        = 3,
    D3D10_DSV_DIMENSION_TEXTURE2DARRAY   = 4,
    D3D10_DSV_DIMENSION_TEXTURE2DMS      = 5,
    D3D10_DSV_DIMENSION_TEXTURE2DMSARRAY = 6,
};

// Each union is one UINT under two names, so setting FirstElement and then ElementOffset keeps
// only the second value.
struct D3D10_BUFFER_SRV {
    union {
        UINT FirstElement;
        UINT ElementOffset;
    };
    union {
        UINT NumElements;
        UINT ElementWidth;
    };
};
typedef D3D10_BUFFER_SRV D3D10_BUFFER_RTV;

// A MipLevels of 0xffffffff (-1) takes the levels from MostDetailedMip down to the smallest.
struct D3D10_TEX1D_SRV {
    UINT MostDetailedMip;
    UINT MipLevels;
};
struct D3D10_TEX1D_ARRAY_SRV {
    UINT MostDetailedMip;
    UINT MipLevels;
    UINT FirstArraySlice;
    UINT ArraySize;
};
typedef D3D10_TEX1D_SRV       D3D10_TEX2D_SRV;
typedef D3D10_TEX1D_ARRAY_SRV D3D10_TEX2D_ARRAY_SRV;
typedef D3D10_TEX1D_SRV       D3D10_TEX3D_SRV;
typedef D3D10_TEX1D_SRV       D3D10_TEXCUBE_SRV;
// Multisampled textures have a single mip level, so there is nothing to select.
struct D3D10_TEX2DMS_SRV {
    UINT UnusedField_NothingToDefine;
};
struct D3D10_TEX2DMS_ARRAY_SRV {
    UINT FirstArraySlice;
    UINT ArraySize;
};

// Nothing but ViewDimension tells which union member holds. The layouts differ: the second UINT is
// MipLevels in Texture2D but ArraySize in Texture2DMSArray, so a mismatch is silently read as
// something else.
struct D3D10_SHADER_RESOURCE_VIEW_DESC {
    DXGI_FORMAT         Format;
    D3D10_SRV_DIMENSION ViewDimension;
    union {
        D3D10_BUFFER_SRV        Buffer;
        D3D10_TEX1D_SRV         Texture1D;
        D3D10_TEX1D_ARRAY_SRV   Texture1DArray;
        D3D10_TEX2D_SRV         Texture2D;
        D3D10_TEX2D_ARRAY_SRV   Texture2DArray;
        D3D10_TEX2DMS_SRV       Texture2DMS;
        D3D10_TEX2DMS_ARRAY_SRV Texture2DMSArray;
        D3D10_TEX3D_SRV         Texture3D;
        D3D10_TEXCUBE_SRV       TextureCube;
    };
};

struct D3D10_TEX1D_RTV {
    UINT MipSlice;
};
struct D3D10_TEX1D_ARRAY_RTV {
    UINT MipSlice;
    UINT FirstArraySlice;
    UINT ArraySize;
};
typedef D3D10_TEX1D_RTV         D3D10_TEX2D_RTV;
typedef D3D10_TEX1D_ARRAY_RTV   D3D10_TEX2D_ARRAY_RTV;
typedef D3D10_TEX2DMS_SRV       D3D10_TEX2DMS_RTV;
typedef D3D10_TEX2DMS_ARRAY_SRV D3D10_TEX2DMS_ARRAY_RTV;
// W slices are counted at the chosen mip, where the depth has been halved too: a volume 16 deep
// has 4 slices at MipSlice 2.
struct D3D10_TEX3D_RTV {
    UINT MipSlice;
    UINT FirstWSlice;
    UINT WSize;
};

struct D3D10_RENDER_TARGET_VIEW_DESC {
    DXGI_FORMAT         Format;
    D3D10_RTV_DIMENSION ViewDimension;
    union {
        D3D10_BUFFER_RTV        Buffer;
        D3D10_TEX1D_RTV         Texture1D;
        D3D10_TEX1D_ARRAY_RTV   Texture1DArray;
        D3D10_TEX2D_RTV         Texture2D;
        D3D10_TEX2D_ARRAY_RTV   Texture2DArray;
        D3D10_TEX2DMS_RTV       Texture2DMS;
        D3D10_TEX2DMS_ARRAY_RTV Texture2DMSArray;
        D3D10_TEX3D_RTV         Texture3D;
    };
};

typedef D3D10_TEX1D_RTV         D3D10_TEX1D_DSV;
typedef D3D10_TEX1D_ARRAY_RTV   D3D10_TEX1D_ARRAY_DSV;
typedef D3D10_TEX1D_RTV         D3D10_TEX2D_DSV;
typedef D3D10_TEX1D_ARRAY_RTV   D3D10_TEX2D_ARRAY_DSV;
typedef D3D10_TEX2DMS_SRV       D3D10_TEX2DMS_DSV;
typedef D3D10_TEX2DMS_ARRAY_SRV D3D10_TEX2DMS_ARRAY_DSV;

struct D3D10_DEPTH_STENCIL_VIEW_DESC {
    DXGI_FORMAT         Format;
    D3D10_DSV_DIMENSION ViewDimension;
    union {
        D3D10_TEX1D_DSV         Texture1D;
        D3D10_TEX1D_ARRAY_DSV   Texture1DArray;
        D3D10_TEX2D_DSV         Texture2D;
        D3D10_TEX2D_ARRAY_DSV   Texture2DArray;
        D3D10_TEX2DMS_DSV       Texture2DMS;
        D3D10_TEX2DMS_ARRAY_DSV Texture2DMSArray;
    };
};

// Format support (CheckFormatSupport).
enum D3D10_FORMAT_SUPPORT {
    // One bit per capability, gathered in a single UINT. To require several, compare the masked
    // value with the whole mask: a blendable render target needs both bits of 0xC000, and a plain
    // nonzero test would accept either.
    D3D10_FORMAT_SUPPORT_BUFFER                   = 0x1,
    D3D10_FORMAT_SUPPORT_IA_VERTEX_BUFFER         = 0x2,
    D3D10_FORMAT_SUPPORT_IA_INDEX_BUFFER          = 0x4,
    D3D10_FORMAT_SUPPORT_SO_BUFFER                = 0x8,
    D3D10_FORMAT_SUPPORT_TEXTURE1D                = 0x10,
    D3D10_FORMAT_SUPPORT_TEXTURE2D                = 0x20,
    D3D10_FORMAT_SUPPORT_TEXTURE3D                = 0x40,
    D3D10_FORMAT_SUPPORT_TEXTURECUBE              = 0x80,
    D3D10_FORMAT_SUPPORT_SHADER_LOAD              = 0x100,
    D3D10_FORMAT_SUPPORT_SHADER_SAMPLE            = 0x200,
    D3D10_FORMAT_SUPPORT_SHADER_SAMPLE_COMPARISON = 0x400,
    D3D10_FORMAT_SUPPORT_SHADER_SAMPLE_MONO_TEXT  = 0x800,
    D3D10_FORMAT_SUPPORT_MIP                      = 0x1000,
    D3D10_FORMAT_SUPPORT_MIP_AUTOGEN              = 0x2000,
    D3D10_FORMAT_SUPPORT_RENDER_TARGET            = 0x4000,
    D3D10_FORMAT_SUPPORT_BLENDABLE                = 0x8000,
    D3D10_FORMAT_SUPPORT_DEPTH_STENCIL            = 0x10000,
    D3D10_FORMAT_SUPPORT_CPU_LOCKABLE             = 0x20000,
    D3D10_FORMAT_SUPPORT_MULTISAMPLE_RESOLVE      = 0x40000,
    D3D10_FORMAT_SUPPORT_DISPLAY                  = 0x80000,
    D3D10_FORMAT_SUPPORT_CAST_WITHIN_BIT_LAYOUT   = 0x100000,
    D3D10_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET = 0x200000,
    D3D10_FORMAT_SUPPORT_MULTISAMPLE_LOAD         = 0x400000,
    D3D10_FORMAT_SUPPORT_SHADER_GATHER            = 0x800000,
};

// Queries.
enum D3D10_QUERY {
    // The kind decides what GetData writes: a BOOL for the event and the two predicates, a UINT64
    // for occlusion and timestamp, and the matching struct below for the others.
    D3D10_QUERY_EVENT                 = 0,
    D3D10_QUERY_OCCLUSION             = 1,
    D3D10_QUERY_TIMESTAMP             = 2,
    D3D10_QUERY_TIMESTAMP_DISJOINT    = 3,
    D3D10_QUERY_PIPELINE_STATISTICS   = 4,
    D3D10_QUERY_OCCLUSION_PREDICATE   = 5,
    D3D10_QUERY_SO_STATISTICS         = 6,
    D3D10_QUERY_SO_OVERFLOW_PREDICATE = 7,
};

enum D3D10_QUERY_MISC_FLAG {
    D3D10_QUERY_MISC_PREDICATEHINT = 0x1,
};

enum D3D10_ASYNC_GETDATA_FLAG {
    D3D10_ASYNC_GETDATA_DONOTFLUSH = 0x1,
};

struct D3D10_QUERY_DESC {
    D3D10_QUERY Query;
    UINT        MiscFlags;
};

// Timestamps taken between this query's Begin and End become seconds when their difference is
// divided by Frequency: 2,500 ticks at 1,000,000 are 2.5 ms. When Disjoint is set, the difference
// means nothing and must be dropped.
struct D3D10_QUERY_DATA_TIMESTAMP_DISJOINT {
    UINT64 Frequency;
    BOOL   Disjoint;
};

struct D3D10_QUERY_DATA_PIPELINE_STATISTICS {
    UINT64 IAVertices;
    UINT64 IAPrimitives;
    UINT64 VSInvocations;
    UINT64 GSInvocations;
    UINT64 GSPrimitives;
    UINT64 CInvocations;
    UINT64 CPrimitives;
    UINT64 PSInvocations;
};

// The output buffer was too small when the second count exceeds the first: 100 needed and 64
// written means 36 primitives were lost.
struct D3D10_QUERY_DATA_SO_STATISTICS {
    UINT64 NumPrimitivesWritten;
    UINT64 PrimitivesStorageNeeded;
};
