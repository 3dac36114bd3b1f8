// The one table of DXGI formats the device knows: how each is stored in GL
// textures, uploaded, read as a vertex attribute, and what it may be used
// for. Every resource, view, copy and layout asks it; nothing else decides
// what a format is.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d10/D3D10.h"

enum EFormatFlag : unsigned {
    kFormatTypeless    = 0x1,     // a family of its own: views give it a type
    kFormatDepth       = 0x2,     // depth (and maybe stencil) storage
    kFormatStencil     = 0x4,     // has stencil bits
    kFormatSrgb        = 0x8,     // decoded on sampling, encoded on writing
    kFormatCompressed  = 0x10,    // 4 x 4 blocks of bytesPerPixel bytes
    kFormatRender      = 0x20,    // a render target
    kFormatBlend       = 0x40,    // blended when rendered
    kFormatFilter      = 0x80,    // sampled with filtering (not integers)
    kFormatIndex       = 0x100,   // an index-buffer format
    kFormatAlphaOne    = 0x200,   // sampled with alpha 1 (the X of ...X8)
    kFormatAlphaOnly   = 0x400,   // the one channel is alpha (A8)
    kFormatS3tc        = 0x800,   // needs GL_EXT_texture_compression_s3tc
    kFormatMultisample = 0x1000,  // multisampled render targets
    kFormatStencilView = 0x2000,  // reads the stencil of a depth-stencil family
};

// How a DXGI format is stored in GL textures and read as a vertex attribute.
struct SGLFormatInfo {
    DXGI_FORMAT format;
    GLenum      internalFormat;  // texture storage; 0 when no texture of it is made
    GLenum      pixelFormat;     // upload and read-back (0 for compressed)
    GLenum      pixelType;       // also the vertex attribute's type
    UINT        bytesPerPixel;   // per texel, or per 4 x 4 block when compressed
    GLint       components;      // as a vertex attribute; 0 when it cannot be one
    GLboolean   normalized;
    bool        integer;  // read with glVertexAttribIPointer
    DXGI_FORMAT family;   // the typeless format it belongs to (itself if typeless)
    unsigned    flags;    // EFormatFlag
    const char* name;     // "DXGI_FORMAT_R8G8B8A8_UNORM"
};

// Null for a format the device does not know.
const SGLFormatInfo* FindGLFormat(DXGI_FORMAT format);
// The format's documented name; "DXGI_FORMAT_<number>" for one not in the table.
const char* DXGIFormatName(DXGI_FORMAT format);
// True when the context can store the format at all (extensions included).
bool GLFormatAvailable(const SGLFormatInfo& info);
// The GL storage of a resource made in this format with these bind flags: a
// typeless family that is bound as depth-stencil is stored as its depth format.
GLenum GLStorageFormat(const SGLFormatInfo& info, UINT bindFlags);
// True when a view in viewFormat may read or write a resource of resourceFormat.
bool ViewFormatFits(DXGI_FORMAT viewFormat, DXGI_FORMAT resourceFormat);

// Bytes of one row (of texels, or of 4 x 4 blocks) of a level width texels
// wide, and the number of such rows in height texels: the pitches Map and
// UpdateSubresource speak in.
UINT FormatRowPitch(const SGLFormatInfo& info, UINT width);
UINT FormatRowCount(const SGLFormatInfo& info, UINT height);
