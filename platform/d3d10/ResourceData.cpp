// Copies between resources, updates from memory, mip generation and
// multisample resolves. A call the platform would refuse (mismatched
// resources, a subresource or box out of range, a destination that may not
// be written) changes nothing and says why on the debug output.
#include <vector>

#include "platform/d3d10/DeviceData.h"
#include "platform/d3d10/GLDevice.h"

namespace {

// epoxy gives the version as ten times the major number plus the minor, so 43 is GL 4.3, where
// image copies became core; older contexts need the extension.
bool HasCopyImage() { return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image"); }

void Refuse(const char* call, const std::string& fault) { ReportRefusal(call, fault); }

// GL's coordinates of a subresource's slice: the layer of an array or the
// face of a cube is its z.
GLint SliceZ(const CTextureStorage& t, UINT slice, UINT z) {
    return t.m_Target == GL_TEXTURE_3D ? static_cast<GLint>(z) : static_cast<GLint>(slice);
}

GLenum CopyTarget(const CTextureStorage& t) { return t.m_Target; }

// Two formats copy into each other when they are one, or of one family.
bool SameFamily(DXGI_FORMAT a, DXGI_FORMAT b) {
    if (a == b) return true;
    const SGLFormatInfo* fa = FindGLFormat(a);
    const SGLFormatInfo* fb = FindGLFormat(b);
    // Formats without a family carry DXGI_FORMAT_UNKNOWN, so that value is ruled out first;
    // otherwise two unrelated formats without a family would count as kin. A format missing from
    // the table matches only itself.
    return fa && fb && fa->family != DXGI_FORMAT_UNKNOWN && fa->family == fb->family;
}

}  // namespace

// Buffers are copied as byte ranges and textures as image regions. Each check comes before the GL
// call that writes, so a refusal leaves the destination as it was. CopyGLResource calls this once
// per subresource and relies on these checks.
void CopyGLSubresourceRegion(ID3D10Device* pDevice, ID3D10Resource* pDst, UINT dstSubresource, UINT dstX, UINT dstY,
                             UINT dstZ, ID3D10Resource* pSrc, UINT srcSubresource, const D3D10_BOX* pSrcBox) {
    static const char* kCall = "CopySubresourceRegion";
    if (!pDst || !pSrc) return;
    CGLStateCache& state = GLStateCacheOf(pDevice);
    CBuffer*       db    = dynamic_cast<CBuffer*>(pDst);
    CBuffer*       sb    = dynamic_cast<CBuffer*>(pSrc);
    if (db || sb) {
        // Reached when at least one side is a buffer. The null tests come first, so a buffer
        // paired with a texture is refused before either description is read.
        if (!db || !sb || dstSubresource || srcSubresource) return Refuse(kCall, "a buffer copies to a buffer only");
        if (db->m_Desc.Usage == D3D10_USAGE_IMMUTABLE) return Refuse(kCall, "the destination is IMMUTABLE");
        UINT left = pSrcBox ? pSrcBox->left : 0, right = pSrcBox ? pSrcBox->right : sb->m_Desc.ByteWidth;
        // The room left is found by subtraction because dstX plus the length could wrap in 32
        // bits; dstX is tested against the size beforehand, so the subtraction cannot go below
        // zero. With a 256-byte destination and dstX 200, 56 bytes are left, and a 64-byte range
        // is refused.
        if (left >= right || right > sb->m_Desc.ByteWidth || dstX > db->m_Desc.ByteWidth ||
            right - left > db->m_Desc.ByteWidth - dstX)
            return Refuse(kCall, "the range lies outside a buffer");
        state.BindBuffer(GL_COPY_READ_BUFFER, sb->m_Name);
        state.BindBuffer(GL_COPY_WRITE_BUFFER, db->m_Name);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, left, dstX, right - left);
        // The contents are new, so the buffer takes a new version number.
        db->Changed();
        return;
    }
    CTextureStorage* d = TextureStorageOf(pDst);
    CTextureStorage* s = TextureStorageOf(pSrc);
    if (!d || !s || !d->m_pFormat || !s->m_pFormat) return;
    UINT dl = 0, ds = 0, sl = 0, ss = 0;
    // Locate splits each subresource index into a mip level and a slice; the sizes and coordinates
    // below are taken at those levels.
    if (!d->Locate(dstSubresource, &dl, &ds) || !s->Locate(srcSubresource, &sl, &ss))
        return Refuse(kCall, "a subresource past the resource's last");
    if (d->m_Shape.dimension != s->m_Shape.dimension || d->m_Shape.sampleCount != s->m_Shape.sampleCount)
        return Refuse(kCall, "the resources differ in dimension or sample count");
    if (!SameFamily(d->m_Shape.format, s->m_Shape.format))
        return Refuse(kCall, std::string(DXGIFormatName(s->m_Shape.format)) + " does not copy into " +
                                 DXGIFormatName(d->m_Shape.format));
    if (d->m_Shape.usage == D3D10_USAGE_IMMUTABLE) return Refuse(kCall, "the destination is IMMUTABLE");
    // No box means the whole source level. The same extent is fetched again as the limit for a box
    // the caller did pass.
    D3D10_BOX box   = pSrcBox ? *pSrcBox : s->Whole(sl);
    D3D10_BOX whole = s->Whole(sl);
    if (box.left >= box.right || box.top >= box.bottom || box.front >= box.back || box.right > whole.right ||
        box.bottom > whole.bottom || box.back > whole.back)
        return Refuse(kCall, "the source box is empty or outside the subresource");
    const UINT w = box.right - box.left, h = box.bottom - box.top, z = box.back - box.front;
    // Only the size of the box matters here, as the copy does not scale: the region lands at dstX,
    // dstY, dstZ with the extent it had in the source.
    if (dstX + w > d->Width(dl) || dstY + h > d->Height(dl) || dstZ + z > d->Depth(dl)) {
        // Blocks at a level's edge may reach past its texels.
        const bool blocks = (d->m_pFormat->flags & kFormatCompressed) && dstX + w <= (d->Width(dl) + 3) / 4 * 4 &&
                            dstY + h <= (d->Height(dl) + 3) / 4 * 4;
        if (!blocks) return Refuse(kCall, "the copy reaches past the destination");
    }
    if (!HasCopyImage()) return Refuse(kCall, "texture copies need GL_ARB_copy_image");
    // Arrays and cubes copy one slice per call: the slice index takes the place of z and the depth
    // is 1. A 3D texture has no slices and uses the front of the box, dstZ and the depth of the
    // box.
    const bool layered = s->m_Target != GL_TEXTURE_3D;
    glCopyImageSubData(s->m_Name, CopyTarget(*s), sl, box.left, box.top, layered ? SliceZ(*s, ss, 0) : box.front,
                       d->m_Name, CopyTarget(*d), dl, dstX, dstY, layered ? SliceZ(*d, ds, 0) : dstZ, w, h,
                       layered ? 1 : z);
}

void CopyGLResource(ID3D10Device* pDevice, ID3D10Resource* pDst, ID3D10Resource* pSrc) {
    static const char* kCall = "CopyResource";
    // Copying a resource onto itself would change nothing, so it ends here without a report.
    if (!pDst || !pSrc || pDst == pSrc) return;
    CBuffer* db = dynamic_cast<CBuffer*>(pDst);
    CBuffer* sb = dynamic_cast<CBuffer*>(pSrc);
    if (db || sb) {
        if (!db || !sb || db->m_Desc.ByteWidth != sb->m_Desc.ByteWidth)
            return Refuse(kCall, "the buffers differ in size");
        // Without a box the range is the whole source, and the sizes were just found equal, so it
        // fills the destination exactly.
        CopyGLSubresourceRegion(pDevice, pDst, 0, 0, 0, 0, pSrc, 0, nullptr);
        return;
    }
    CTextureStorage* d = TextureStorageOf(pDst);
    CTextureStorage* s = TextureStorageOf(pSrc);
    if (!d || !s) return;
    const STextureShape &a = d->m_Shape, &b = s->m_Shape;
    // Equal mip and array counts make one subresource index mean the same level and slice on both
    // sides, which the loop below depends on. Format, sample count and IMMUTABLE usage are left to
    // CopyGLSubresourceRegion.
    if (a.dimension != b.dimension || a.width != b.width || a.height != b.height || a.depth != b.depth ||
        a.mipLevels != b.mipLevels || a.arraySize != b.arraySize)
        return Refuse(kCall, "the textures differ in size, mip levels or array slices");
    for (UINT sub = 0; sub < d->Subresources(); ++sub)
        CopyGLSubresourceRegion(pDevice, pDst, sub, 0, 0, 0, pSrc, sub, nullptr);
}

void UpdateGLSubresource(ID3D10Device* pDevice, ID3D10Resource* pDst, UINT dstSubresource, const D3D10_BOX* pDstBox,
                         const void* pSrcData, UINT srcRowPitch, UINT srcDepthPitch) {
    static const char* kCall = "UpdateSubresource";
    if (!pDst || !pSrcData) return;
    if (CBuffer* b = dynamic_cast<CBuffer*>(pDst)) {
        if (b->m_Desc.Usage != D3D10_USAGE_DEFAULT)
            return Refuse(kCall, "UpdateSubresource writes DEFAULT resources only");
        if (dstSubresource) return Refuse(kCall, "a buffer has one subresource");
        UINT left = pDstBox ? pDstBox->left : 0, right = pDstBox ? pDstBox->right : b->m_Desc.ByteWidth;
        // Any box is refused for a constant buffer, even one that spans all of it.
        if ((b->m_Desc.BindFlags & D3D10_BIND_CONSTANT_BUFFER) && pDstBox)
            return Refuse(kCall, "a constant buffer is updated whole");
        // An empty range is no error and ends quietly. It is tested before the upper limit, so an
        // empty box beyond the end is not reported either.
        if (left >= right) return;
        if (right > b->m_Desc.ByteWidth) return Refuse(kCall, "the box lies outside the buffer");
        GLStateCacheOf(pDevice).BindBuffer(GL_COPY_WRITE_BUFFER, b->m_Name);
        // pSrcData points at the first byte to write, not at the start of an image of the whole
        // buffer: a box from 64 to 96 reads 32 bytes from pSrcData and stores them at offset 64.
        // The pitches play no part for buffers.
        glBufferSubData(GL_COPY_WRITE_BUFFER, left, right - left, pSrcData);
        b->Changed();
        return;
    }
    CTextureStorage* t = TextureStorageOf(pDst);
    if (!t || !t->m_pFormat) return;
    UINT level = 0, slice = 0;
    if (!t->Locate(dstSubresource, &level, &slice)) return Refuse(kCall, "a subresource past the texture's last");
    if (t->m_Shape.usage != D3D10_USAGE_DEFAULT)
        return Refuse(kCall, "UpdateSubresource writes DEFAULT resources only");
    if (t->m_Shape.sampleCount > 1 || (t->m_Shape.bindFlags & D3D10_BIND_DEPTH_STENCIL))
        return Refuse(kCall, "a multisampled or depth-stencil texture is not updated from memory");
    D3D10_BOX       box   = pDstBox ? *pDstBox : t->Whole(level);
    const D3D10_BOX whole = t->Whole(level);
    if (box.left >= box.right || box.top >= box.bottom || box.front >= box.back) return;  // empty: nothing
    if (box.right > whole.right || box.bottom > whole.bottom || box.back > whole.back)
        return Refuse(kCall, "the box lies outside the subresource");
    // Only the start of the box is tested, because a level's own end need not be a multiple of 4:
    // on a level 6 texels wide, a box from 4 to 6 passes and one from 2 to 6 is refused.
    if ((t->m_pFormat->flags & kFormatCompressed) && (box.left % 4 || box.top % 4))
        return Refuse(kCall, "a block-compressed box starts on a block");
    t->Write(level, slice, box, pSrcData, srcRowPitch, srcDepthPitch);
}

void GenerateGLMips(ID3D10Device* pDevice, ID3D10ShaderResourceView* pView) {
    CShaderResourceView* view = dynamic_cast<CShaderResourceView*>(pView);
    // The cast gives null for a null view as well, so both cases end here, as does a view that has
    // no texture.
    if (!view || !view->m_pTexture) return;
    if (!(view->m_pTexture->m_Shape.miscFlags & D3D10_RESOURCE_MISC_GENERATE_MIPS))
        return Refuse("GenerateMips", "the texture was not made with D3D10_RESOURCE_MISC_GENERATE_MIPS");
    // The view's GL texture covers its own levels, so only those are made.
    GLStateCacheOf(pDevice).BindUploadTexture(view->m_GLTarget, view->m_GLTexture);
    // GL works on whichever texture is bound to the target, so the bind above has to come first.
    // The levels are derived from the base level of the view's texture.
    glGenerateMipmap(view->m_GLTarget);
}

// GL resolves samples when it blits from a multisampled framebuffer into a single-sampled one, so
// both subresources are attached to temporary framebuffers for one blit. The format argument is
// only checked and does not steer the blit.
void ResolveGLSubresource(ID3D10Device* pDevice, ID3D10Resource* pDst, UINT dstSubresource, ID3D10Resource* pSrc,
                          UINT srcSubresource, DXGI_FORMAT format) {
    static const char* kCall = "ResolveSubresource";
    CTextureStorage*   d     = TextureStorageOf(pDst);
    CTextureStorage*   s     = TextureStorageOf(pSrc);
    if (!d || !s || !d->m_pFormat || !s->m_pFormat) return;
    UINT dl = 0, ds = 0, sl = 0, ss = 0;
    if (!d->Locate(dstSubresource, &dl, &ds) || !s->Locate(srcSubresource, &sl, &ss))
        return Refuse(kCall, "a subresource past the resource's last");
    // The destination is measured at its chosen level, the source by its full size. A 256 by 256
    // source can therefore resolve into level 1 of a 512 by 512 texture, but not into its level 0.
    if (s->m_Shape.sampleCount < 2 || d->m_Shape.sampleCount != 1 || d->Width(dl) != s->m_Shape.width ||
        d->Height(dl) != s->m_Shape.height)
        return Refuse(kCall, "a multisampled source resolves into a single-sampled texture of its size");
    // The format must suit both resources and be typed, since a typeless one does not say how
    // samples are to be averaged.
    if (!ViewFormatFits(format, s->m_Shape.format) || !ViewFormatFits(format, d->m_Shape.format) ||
        (FindGLFormat(format) && (FindGLFormat(format)->flags & kFormatTypeless)))
        return Refuse(kCall, std::string(DXGIFormatName(format)) + " is not a typed format of both resources");
    CGLStateCache& state           = GLStateCacheOf(pDevice);
    GLuint         framebuffers[2] = {};
    glGenFramebuffers(2, framebuffers);
    auto attach = [](GLenum target, const CTextureStorage& t, UINT level, UINT slice) {
        if (t.m_Target == GL_TEXTURE_2D || t.m_Target == GL_TEXTURE_2D_MULTISAMPLE)
            glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, t.m_Target, t.m_Name, level);
        else if (t.m_Target == GL_TEXTURE_CUBE_MAP)
            glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + slice, t.m_Name,
                                   level);
        else
            glFramebufferTextureLayer(target, GL_COLOR_ATTACHMENT0, t.m_Name, level, slice);
    };
    state.BindReadFramebuffer(framebuffers[0]);
    attach(GL_READ_FRAMEBUFFER, *s, 0, ss);
    state.BindFramebuffer(framebuffers[1]);
    // The source is bound for reading once more, so that the blit reads framebuffers[0] whatever
    // the bind before it did to the read binding.
    state.BindReadFramebuffer(framebuffers[0]);
    attach(GL_DRAW_FRAMEBUFFER, *d, dl, ds);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The blit obeys the scissor test and the write masks; a resolve is whole.
    state.SetClearMasks(true, false, false);
    state.SetFramebufferSrgb(false);
    // Both rectangles are the same, as GL requires when samples are resolved; the size check above
    // ensures that they fit the destination level.
    glBlitFramebuffer(0, 0, s->m_Shape.width, s->m_Shape.height, 0, 0, s->m_Shape.width, s->m_Shape.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // GL falls back to framebuffer 0 when a bound framebuffer is deleted, so the device's own
    // output has to be bound again afterwards.
    state.DeleteFramebuffer(framebuffers[0]);
    state.DeleteFramebuffer(framebuffers[1]);
    D3D10RebindOutput(pDevice);
}
