// Shader-resource, render-target and depth-stencil views: a missing
// description filled in from the resource, the description checked, and
// the GL texture each reads or draws into. A view that covers its texture
// whole in the texture's own GL format shares the texture's name; any other
// is a GL texture view (or, for a buffer, a buffer texture) of its own.
#include "platform/d3d10/DeviceData.h"
#include "platform/d3d10/DeviceObjects.h"

namespace {

// D3D10 spells "every remaining level" as -1 in an unsigned field. SrvRange expands it for mip
// counts, and CreateGLRenderTargetView gives it the same meaning for the depth slices of a 3D
// target.
const UINT kAllMips = 0xffffffffu;

// Texture views entered core GL at 4.3. An older context can still offer them through the
// extension, so either one is enough.
bool HasTextureView() { return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_texture_view"); }

// The GL format a view of the texture in viewFormat has: a depth texture
// is only ever viewed as itself (its typed views read the depth as colour).
GLenum ViewGLFormat(const CTextureStorage& t, const SGLFormatInfo& view) {
    // The second test covers a texture stored in a GL format other than the one its own format
    // names. Its views take the storage format too, whatever format they ask for, so TextureFor
    // finds the formats equal and needs no new view on that account.
    if ((t.m_pFormat->flags & kFormatDepth) || t.m_StorageFormat != t.m_pFormat->internalFormat)
        return t.m_StorageFormat;
    return view.internalFormat;
}

// The range of a texture a view covers.
struct SRange {
    // The target the view is bound as, which may differ from the texture's own, as when one slice
    // of an array is read as a plain 2D texture.
    GLenum target;
    UINT   firstLevel, levels, firstLayer, layers;
};

// A GL texture for the range in glFormat: the texture itself when the
// range is all of it as it is, else a new texture view (0 when the context
// cannot make one, with *made false).
GLuint TextureFor(CTextureStorage& t, const SRange& r, GLenum glFormat, bool* made, std::string* fault) {
    *made            = false;
    // A 3D texture has one array layer in GL terms, so its layer count is not compared. For
    // example, a texture of 10 levels and 4 slices is whole only for levels 0 to 9 and slices 0 to
    // 3; a view starting at level 1 fails here and needs a name of its own.
    const bool whole = r.firstLevel == 0 && r.levels == t.m_Shape.mipLevels && r.firstLayer == 0 &&
                       (r.layers == t.m_Shape.arraySize || t.m_Target == GL_TEXTURE_3D);
    if (whole && glFormat == t.m_StorageFormat && r.target == t.m_Target) return t.m_Name;
    // glTextureView accepts only a source with immutable storage, so support in the context is not
    // enough by itself.
    if (!t.m_bImmutable || !HasTextureView()) {
        *fault = "a view of part of a texture, or in another format or dimension, needs GL_ARB_texture_view";
        return 0;
    }
    GLuint view = 0;
    glGenTextures(1, &view);
    glTextureView(view, r.target, t.m_Name, glFormat, r.firstLevel, r.levels, r.firstLayer, r.layers);
    // glTextureView returns nothing, so failure shows only in the GL error. The generated name
    // must then be released here, because the caller gets 0 and has nothing left to delete.
    if (glGetError() != GL_NO_ERROR) {
        GLStateCacheOf(t.m_pStorageDevice).DeleteTexture(view);
        *fault = "GL refused the texture view";
        return 0;
    }
    *made = true;
    // With *made true the caller owns this name and must delete it. The name returned for a whole
    // texture belongs to the texture and must outlive the view.
    return view;
}

GLenum SrvTarget(D3D10_SRV_DIMENSION d) {
    switch (d) {
    case D3D10_SRV_DIMENSION_BUFFER: return GL_TEXTURE_BUFFER;
    case D3D10_SRV_DIMENSION_TEXTURE1D: return GL_TEXTURE_1D;
    case D3D10_SRV_DIMENSION_TEXTURE1DARRAY: return GL_TEXTURE_1D_ARRAY;
    case D3D10_SRV_DIMENSION_TEXTURE2D: return GL_TEXTURE_2D;
    case D3D10_SRV_DIMENSION_TEXTURE2DARRAY: return GL_TEXTURE_2D_ARRAY;
    case D3D10_SRV_DIMENSION_TEXTURE2DMS: return GL_TEXTURE_2D_MULTISAMPLE;
    case D3D10_SRV_DIMENSION_TEXTURE2DMSARRAY: return GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
    case D3D10_SRV_DIMENSION_TEXTURE3D: return GL_TEXTURE_3D;
    case D3D10_SRV_DIMENSION_TEXTURECUBE: return GL_TEXTURE_CUBE_MAP;
    // SrvRange refuses dimensions it does not handle before it asks for a target, so GL_NONE does
    // not reach TextureFor from there.
    default: return GL_NONE;
    }
}

// The whole-resource description of a texture: its own format, every mip
// level and array slice.
D3D10_SHADER_RESOURCE_VIEW_DESC DefaultSrv(const CTextureStorage& t) {
    D3D10_SHADER_RESOURCE_VIEW_DESC d = {};
    // This may be a typeless format. It is passed on as it is, and CreateGLShaderResourceView then
    // refuses it, so a typeless texture needs an explicit description.
    d.Format                          = t.m_Shape.format;
    const STextureShape& s            = t.m_Shape;
    const bool           array        = s.arraySize > 1;
    if (s.dimension == D3D10_RESOURCE_DIMENSION_TEXTURE1D) {
        d.ViewDimension  = array ? D3D10_SRV_DIMENSION_TEXTURE1DARRAY : D3D10_SRV_DIMENSION_TEXTURE1D;
        // The description's members share a union, and the plain 1D member begins with the same
        // two mip fields as the array one. One assignment therefore serves both dimensions, and
        // the slice fields go unread in the plain case.
        d.Texture1DArray = {0, s.mipLevels, 0, s.arraySize};
    } else if (s.dimension == D3D10_RESOURCE_DIMENSION_TEXTURE3D) {
        d.ViewDimension = D3D10_SRV_DIMENSION_TEXTURE3D;
        d.Texture3D     = {0, s.mipLevels};
    } else if (s.sampleCount > 1) {
        d.ViewDimension    = array ? D3D10_SRV_DIMENSION_TEXTURE2DMSARRAY : D3D10_SRV_DIMENSION_TEXTURE2DMS;
        // Multisampled descriptions have no mip fields, so only the slice range is filled in.
        d.Texture2DMSArray = {0, s.arraySize};
    } else if ((s.miscFlags & D3D10_RESOURCE_MISC_TEXTURECUBE) && s.arraySize == 6) {
        // Only a cube texture with exactly six slices defaults to a cube view. With any other
        // slice count it falls through to the 2D branch and is seen as an array.
        d.ViewDimension = D3D10_SRV_DIMENSION_TEXTURECUBE;
        d.TextureCube   = {0, s.mipLevels};
    } else {
        d.ViewDimension  = array ? D3D10_SRV_DIMENSION_TEXTURE2DARRAY : D3D10_SRV_DIMENSION_TEXTURE2D;
        d.Texture2DArray = {0, s.mipLevels, 0, s.arraySize};
    }
    return d;
}

// Checks a texture view's range against the texture; fills in "all the
// mips from here" (-1) and gives the GL range.
std::string SrvRange(const CTextureStorage& t, D3D10_SHADER_RESOURCE_VIEW_DESC* d, SRange* r) {
    const STextureShape&     s     = t.m_Shape;
    // Points into the caller's description, so that an expanded mip count is written back to it.
    // It stays null for multisampled views, which have a single level and skip the mip checks.
    UINT*                    mips  = nullptr;
    UINT                     first = 0, layers = 1, firstLayer = 0;
    // The 2D, multisampled and cube cases keep this default, since all of them are made from 2D
    // textures. Only the 1D and 3D cases change it.
    D3D10_RESOURCE_DIMENSION need = D3D10_RESOURCE_DIMENSION_TEXTURE2D;
    switch (d->ViewDimension) {
    case D3D10_SRV_DIMENSION_TEXTURE1D:
        need  = D3D10_RESOURCE_DIMENSION_TEXTURE1D;
        first = d->Texture1D.MostDetailedMip;
        mips  = &d->Texture1D.MipLevels;
        break;
    case D3D10_SRV_DIMENSION_TEXTURE1DARRAY:
        need       = D3D10_RESOURCE_DIMENSION_TEXTURE1D;
        first      = d->Texture1DArray.MostDetailedMip;
        mips       = &d->Texture1DArray.MipLevels;
        firstLayer = d->Texture1DArray.FirstArraySlice;
        layers     = d->Texture1DArray.ArraySize;
        break;
    // A plain 2D view keeps layer 0 and a count of 1, so on an array texture it reads the first
    // slice only, through a texture view of its own.
    case D3D10_SRV_DIMENSION_TEXTURE2D:
        first = d->Texture2D.MostDetailedMip;
        mips  = &d->Texture2D.MipLevels;
        break;
    case D3D10_SRV_DIMENSION_TEXTURE2DARRAY:
        first      = d->Texture2DArray.MostDetailedMip;
        mips       = &d->Texture2DArray.MipLevels;
        firstLayer = d->Texture2DArray.FirstArraySlice;
        layers     = d->Texture2DArray.ArraySize;
        break;
    case D3D10_SRV_DIMENSION_TEXTURE2DMS: break;
    case D3D10_SRV_DIMENSION_TEXTURE2DMSARRAY:
        firstLayer = d->Texture2DMSArray.FirstArraySlice;
        layers     = d->Texture2DMSArray.ArraySize;
        break;
    case D3D10_SRV_DIMENSION_TEXTURE3D:
        need  = D3D10_RESOURCE_DIMENSION_TEXTURE3D;
        first = d->Texture3D.MostDetailedMip;
        mips  = &d->Texture3D.MipLevels;
        break;
    case D3D10_SRV_DIMENSION_TEXTURECUBE:
        first  = d->TextureCube.MostDetailedMip;
        mips   = &d->TextureCube.MipLevels;
        // A cube view covers slices 0 to 5. The slice check below then refuses a texture with
        // fewer than six.
        layers = 6;
        if (!(s.miscFlags & D3D10_RESOURCE_MISC_TEXTURECUBE))
            return "a cube view of a texture made without TEXTURECUBE";
        break;
    default: return "a view dimension this resource cannot have";
    }
    if (need != s.dimension) return "the view's dimension does not match the resource's";
    const bool multisampled =
        d->ViewDimension == D3D10_SRV_DIMENSION_TEXTURE2DMS || d->ViewDimension == D3D10_SRV_DIMENSION_TEXTURE2DMSARRAY;
    // The two must agree both ways: a multisampled view of a single-sampled texture is refused,
    // and so is an ordinary view of a multisampled one.
    if (multisampled != (s.sampleCount > 1)) return "a multisampled view needs a multisampled texture, and only it";
    UINT levels = 1;
    if (mips) {
        // This check must come before the subtractions below, which are unsigned and would wrap to
        // a huge count if first were past the last level.
        if (first >= s.mipLevels) return "the most detailed mip is past the texture's last";
        // With 10 levels and first at 3, -1 becomes 7. The view object is later built from this
        // description, so it receives the real count and not -1.
        if (*mips == kAllMips) *mips = s.mipLevels - first;
        if (*mips == 0 || *mips > s.mipLevels - first) return "more mip levels than the texture has from there";
        levels = *mips;
    }
    // Comparing against what remains after firstLayer avoids the sum firstLayer + layers, which
    // could overflow. With 6 slices and firstLayer 4, at most 2 layers pass. The test order
    // matters, as the subtraction is valid only once firstLayer is known to be below arraySize.
    if (layers == 0 || firstLayer >= s.arraySize || layers > s.arraySize - firstLayer)
        return "array slices past the texture's last";
    *r = {SrvTarget(d->ViewDimension), first, levels, firstLayer, layers};
    return "";
}

// Lets a caller report a fault and return E_INVALIDARG in one statement. The call name is the
// D3D10 method the application used, not the function here.
HRESULT Refuse(const char* call, const std::string& fault) {
    ReportRefusal(call, fault);
    return E_INVALIDARG;
}

// A typed buffer read with Buffer<T>: a buffer texture over its elements.
HRESULT CreateBufferView(ID3D10Device* pDevice, CBuffer* buffer, const D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc,
                         ID3D10ShaderResourceView** ppView) {
    static const char* kCall = "CreateShaderResourceView";
    // Unlike a texture, a buffer has no element format to build a default view from, so a null
    // description is refused.
    if (!pDesc || pDesc->ViewDimension != D3D10_SRV_DIMENSION_BUFFER)
        return Refuse(kCall, "a buffer's view needs a description of dimension BUFFER");
    if (!(buffer->m_Desc.BindFlags & D3D10_BIND_SHADER_RESOURCE))
        return Refuse(kCall, "the buffer was not made with D3D10_BIND_SHADER_RESOURCE");
    const SGLFormatInfo* f = FindGLFormat(pDesc->Format);
    // A buffer texture reads the buffer's raw bytes in a sized colour format. GL offers no
    // compressed, depth or sRGB format for that, and BGRA data would come out with red and blue
    // exchanged, as no upload step reorders it. Three-component formats are turned away as well.
    if (!f || (f->flags & (kFormatTypeless | kFormatCompressed | kFormatDepth)) || f->internalFormat == 0 ||
        f->pixelFormat == GL_RGB || f->pixelFormat == GL_RGB_INTEGER || (f->flags & kFormatSrgb) ||
        f->pixelFormat == GL_BGRA)
        return Refuse(kCall, std::string(DXGIFormatName(pDesc->Format)) + " is not a format of a buffer view");
    // The products are widened to 64 bits because a 32-bit element index times the element size
    // can overflow. With 16-byte elements, FirstElement 4 and NumElements 8 give start 64 and
    // bytes 128, so the buffer must hold at least 192 bytes.
    const uint64_t start = uint64_t(pDesc->Buffer.FirstElement) * f->bytesPerPixel;
    const uint64_t bytes = uint64_t(pDesc->Buffer.NumElements) * f->bytesPerPixel;
    if (bytes == 0 || start + bytes > buffer->m_Desc.ByteWidth) return Refuse(kCall, "elements past the buffer's end");
    // glTexBuffer can attach only the whole buffer, so without range support the view must start
    // at 0 and end exactly at ByteWidth.
    const bool ranged = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_texture_buffer_range");
    if (!ranged && (start != 0 || bytes != buffer->m_Desc.ByteWidth))
        return Refuse(kCall, "a view of part of a buffer needs GL_ARB_texture_buffer_range");
    // With no place to put a view, the call only validates. S_FALSE says the description passed,
    // and no GL object has been made yet.
    if (!ppView) return S_FALSE;
    CShaderResourceView* view = new CShaderResourceView(pDevice, buffer, *pDesc);
    glGenTextures(1, &view->m_GLTexture);
    view->m_GLTarget = GL_TEXTURE_BUFFER;
    // The name was generated for this view alone, so the view's destructor must delete it.
    view->m_bOwnName = true;
    // The glTexBuffer calls act on the texture bound to the target, so the bind has to come first.
    GLStateCacheOf(pDevice).BindUploadTexture(GL_TEXTURE_BUFFER, view->m_GLTexture);
    if (ranged)
        glTexBufferRange(GL_TEXTURE_BUFFER, f->internalFormat, buffer->m_Name, static_cast<GLintptr>(start),
                         static_cast<GLsizeiptr>(bytes));
    else
        glTexBuffer(GL_TEXTURE_BUFFER, f->internalFormat, buffer->m_Name);
    *ppView = view;
    return S_OK;
}

// The format of an output view: the description's, else the texture's own
// (which must then be typed).
std::string OutputFormat(const CTextureStorage& t, DXGI_FORMAT* format, unsigned need, const char* what) {
    // The choice is written back, so the caller's later format lookup and the view object both see
    // the real format. The callers' default descriptions are zeroed, which leaves the format
    // UNKNOWN and brings them here too.
    if (*format == DXGI_FORMAT_UNKNOWN) *format = t.m_Shape.format;
    const SGLFormatInfo* f = FindGLFormat(*format);
    // Tested before the fit check so that a typeless format gets the message that tells the caller
    // what to supply.
    if (f && (f->flags & kFormatTypeless))
        return std::string(DXGIFormatName(*format)) + " is typeless: the view needs a typed format";
    if (!f || !ViewFormatFits(*format, t.m_Shape.format))
        return std::string(DXGIFormatName(*format)) + " cannot view a texture of " + DXGIFormatName(t.m_Shape.format);
    // need is the capability flag of the view kind: kFormatRender for render targets, kFormatDepth
    // for depth-stencil views. f cannot be null by this point.
    if (!(f->flags & need)) return std::string(DXGIFormatName(*format)) + " cannot be " + what;
    return "";
}

// The attachment of one mip level and a range of layers (all of a 3D
// level's slices or of an array's, or one of them).
std::string Attach(CTextureStorage& t, GLenum glFormat, UINT level, UINT firstLayer, UINT layers, SAttachment* a,
                   GLuint* ownView) {
    // A 3D texture's slices are counted at the chosen level, because its depth shrinks from level
    // to level, while an array keeps its slice count at every level.
    const UINT total = t.m_Target == GL_TEXTURE_3D ? t.Depth(level) : t.m_Shape.arraySize;
    if (level >= t.m_Shape.mipLevels) return "the mip slice is past the texture's last";
    if (layers == 0 || firstLayer >= total || layers > total - firstLayer) return "slices past the texture's last";
    a->width  = t.Width(level);
    a->height = t.m_Shape.dimension == D3D10_RESOURCE_DIMENSION_TEXTURE1D ? 1 : t.Height(level);
    // A GL framebuffer attachment takes one layer or all of them, not a run in between. Those two
    // cases can use the texture's own name if the format also matches; anything else needs a view
    // holding just the wanted layers.
    if (glFormat == t.m_StorageFormat && (layers == 1 || layers == total)) {
        a->texture = t.m_Name;
        a->target  = t.m_Target;
        a->level   = static_cast<GLint>(level);
        // A layer of -1 stands for all layers. On a 6-slice array, a view of all 6 gives -1, and a
        // view of slice 4 alone gives 4.
        a->layer   = layers == total && total > 1 ? -1 : static_cast<GLint>(firstLayer);
        if (total == 1 && t.m_Target != GL_TEXTURE_3D) a->layer = 0;
        return "";
    }
    // Another format, or a part of the layers: a view over them, attached whole.
    bool        made = false;
    std::string fault;
    // A GL cube view must have six faces, so a part of a cube, or all of it in another format, is
    // viewed as a 2D array with the faces as its layers.
    GLenum target = t.m_Target == GL_TEXTURE_3D || t.m_Target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_2D_ARRAY : t.m_Target;
    // GL cannot view a 3D texture's slices as a 2D array, so here only a whole level or a single
    // slice in the storage format can be attached.
    if (t.m_Target == GL_TEXTURE_3D) return "a 3D render target in another format or of part of its slices";
    if (target == GL_TEXTURE_2D && layers > 1) target = GL_TEXTURE_2D_ARRAY;
    // From here a single layer is viewed under the non-array target, which matches the layer of 0
    // set below.
    if (target == GL_TEXTURE_2D_ARRAY && layers == 1) target = GL_TEXTURE_2D;
    if (target == GL_TEXTURE_1D_ARRAY && layers == 1) target = GL_TEXTURE_1D;
    if (target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY && layers == 1) target = GL_TEXTURE_2D_MULTISAMPLE;
    GLuint name = TextureFor(t, {target, level, 1, firstLayer, layers}, glFormat, &made, &fault);
    if (!name) return fault;
    *ownView   = made ? name : 0;
    a->texture = name;
    a->target  = target;
    // Levels and layers are numbered from the start of the view. For level 3, slices 2 to 4, the
    // view has one level, 0, and layers 0 to 2, and is attached whole with layer -1.
    a->level   = 0;
    a->layer   = layers > 1 ? -1 : 0;
    return "";
}

// Where an output view writes: the mip level, the layers, and the kind of
// resource its dimension asks for.
struct SOutputSlice {
    // The defaults describe a plain 2D view, so SharedOutputSlice sets only what differs for each
    // dimension.
    UINT                     level = 0, first = 0, layers = 1;
    D3D10_RESOURCE_DIMENSION need  = D3D10_RESOURCE_DIMENSION_TEXTURE2D;
    bool                     multi = false;
};

// The dimensions render-target and depth-stencil views share, under each
// kind's own enum values.
struct SRenderTargetDimensions {
    // These serve as case labels in SharedOutputSlice, so they must be compile-time constants, and
    // both structs must use the same member names.
    static constexpr D3D10_RTV_DIMENSION k1D        = D3D10_RTV_DIMENSION_TEXTURE1D,
                                         k1DArray   = D3D10_RTV_DIMENSION_TEXTURE1DARRAY,
                                         k2D        = D3D10_RTV_DIMENSION_TEXTURE2D,
                                         k2DArray   = D3D10_RTV_DIMENSION_TEXTURE2DARRAY,
                                         k2DMS      = D3D10_RTV_DIMENSION_TEXTURE2DMS,
                                         k2DMSArray = D3D10_RTV_DIMENSION_TEXTURE2DMSARRAY;
};
// There is no 3D entry because D3D10 has no depth-stencil view of a 3D texture. The render-target
// side handles its 3D case before it calls the template.
struct SDepthStencilDimensions {
    static constexpr D3D10_DSV_DIMENSION k1D        = D3D10_DSV_DIMENSION_TEXTURE1D,
                                         k1DArray   = D3D10_DSV_DIMENSION_TEXTURE1DARRAY,
                                         k2D        = D3D10_DSV_DIMENSION_TEXTURE2D,
                                         k2DArray   = D3D10_DSV_DIMENSION_TEXTURE2DARRAY,
                                         k2DMS      = D3D10_DSV_DIMENSION_TEXTURE2DMS,
                                         k2DMSArray = D3D10_DSV_DIMENSION_TEXTURE2DMSARRAY;
};

// False for a dimension outside the shared ones.
template <class Dimensions, class Desc>
bool SharedOutputSlice(const Desc& desc, SOutputSlice* out) {
    // Copies the range without checking it. The callers compare need and multi with the texture,
    // and Attach checks the level and the layers.
    SOutputSlice& o = *out;
    switch (desc.ViewDimension) {
    case Dimensions::k1D:
        o.need  = D3D10_RESOURCE_DIMENSION_TEXTURE1D;
        o.level = desc.Texture1D.MipSlice;
        return true;
    case Dimensions::k1DArray:
        o.need  = D3D10_RESOURCE_DIMENSION_TEXTURE1D;
        o.level = desc.Texture1DArray.MipSlice, o.first = desc.Texture1DArray.FirstArraySlice,
        o.layers = desc.Texture1DArray.ArraySize;
        return true;
    case Dimensions::k2D: o.level = desc.Texture2D.MipSlice; return true;
    case Dimensions::k2DArray:
        o.level = desc.Texture2DArray.MipSlice, o.first = desc.Texture2DArray.FirstArraySlice,
        o.layers = desc.Texture2DArray.ArraySize;
        return true;
    // Multisampled textures have one mip level, so level stays 0.
    case Dimensions::k2DMS: o.multi = true; return true;
    case Dimensions::k2DMSArray:
        o.multi = true, o.first = desc.Texture2DMSArray.FirstArraySlice, o.layers = desc.Texture2DMSArray.ArraySize;
        return true;
    default: return false;
    }
}

}  // namespace

CShaderResourceView::~CShaderResourceView() {
    // Without this, destroying a view that shares the texture's name would delete the texture
    // itself.
    if (!m_bOwnName) return;
    // Only new texture views are registered under their name, not buffer textures. The entry goes
    // before the name is deleted, since GL may give a freed name to another texture.
    if (m_pTexture) ForgetTextureName(m_pDevice, m_GLTexture);
    GLStateCacheOf(m_pDevice).DeleteTexture(m_GLTexture);
}

// Buffers go to CreateBufferView. For a texture, the format is settled first, then SrvRange checks
// the description, and TextureFor supplies the GL name. The caller's output is cleared at the
// start, so it stays null on every refusal.
HRESULT CreateGLShaderResourceView(ID3D10Device* pDevice, ID3D10Resource* pResource,
                                   const D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc, ID3D10ShaderResourceView** ppView) {
    static const char* kCall = "CreateShaderResourceView";
    if (ppView) *ppView = nullptr;
    if (!pResource) return E_INVALIDARG;
    if (CBuffer* buffer = dynamic_cast<CBuffer*>(pResource)) return CreateBufferView(pDevice, buffer, pDesc, ppView);
    CTextureStorage* t = TextureStorageOf(pResource);
    if (!t || !t->m_pFormat) return E_INVALIDARG;
    if (!(t->m_Shape.bindFlags & D3D10_BIND_SHADER_RESOURCE))
        return Refuse(kCall, "the texture was not made with D3D10_BIND_SHADER_RESOURCE");
    // Works on a copy, because the format and the mip count may be filled in below and the
    // caller's description is const.
    D3D10_SHADER_RESOURCE_VIEW_DESC desc = pDesc ? *pDesc : DefaultSrv(*t);
    if (desc.Format == DXGI_FORMAT_UNKNOWN) desc.Format = t->m_Shape.format;
    const SGLFormatInfo* f = FindGLFormat(desc.Format);
    if (f && (f->flags & kFormatTypeless))
        return Refuse(kCall, std::string(DXGIFormatName(desc.Format)) + " is typeless: the view needs a typed format");
    if (!f || !ViewFormatFits(desc.Format, t->m_Shape.format))
        return Refuse(kCall, std::string(DXGIFormatName(desc.Format)) + " cannot view a texture of " +
                                 DXGIFormatName(t->m_Shape.format));
    SRange      range;
    std::string fault = SrvRange(*t, &desc, &range);
    if (!fault.empty()) return Refuse(kCall, fault);
    // Placed after the checks and before TextureFor, so a validating call leaves no GL texture
    // behind.
    if (!ppView) return S_FALSE;
    bool   made   = false;
    GLenum format = ViewGLFormat(*t, *f);
    GLuint name   = TextureFor(*t, range, format, &made, &fault);
    if (!name) return Refuse(kCall, fault);
    CShaderResourceView* view = new CShaderResourceView(pDevice, pResource, desc);
    view->m_GLTexture         = name;
    view->m_GLTarget          = range.target;
    // False when the view borrowed the texture's own name, which the destructor must then leave
    // alone.
    view->m_bOwnName          = made;
    if (made) RegisterTextureName(pDevice, name, t);
    if (made || (f->flags & kFormatStencilView)) {
        // Texture parameters are set on whatever is bound to the target, so this bind must stay
        // ahead of the calls below.
        GLStateCacheOf(pDevice).BindUploadTexture(range.target, name);
        SetDefaultSampling(range.target, *f, static_cast<GLint>(range.levels));
        // Stencil formats of a depth-stencil family read its stencil bits.
        if (f->flags & kFormatStencilView)
            glTexParameteri(range.target, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_STENCIL_INDEX);
    }
    *ppView = view;
    return S_OK;
}

// Returns 0, GL's "no texture", for a null view, as the cast of a null pointer gives null.
GLuint GLTextureOf(ID3D10ShaderResourceView* pView) {
    CShaderResourceView* view = dynamic_cast<CShaderResourceView*>(pView);
    return view ? view->m_GLTexture : 0;
}

HRESULT CreateGLRenderTargetView(ID3D10Device* pDevice, ID3D10Resource* pResource,
                                 const D3D10_RENDER_TARGET_VIEW_DESC* pDesc, ID3D10RenderTargetView** ppView) {
    static const char* kCall = "CreateRenderTargetView";
    if (ppView) *ppView = nullptr;
    if (!pResource) return E_INVALIDARG;
    CTextureStorage* t = TextureStorageOf(pResource);
    // A null storage is how a buffer shows up here, since TextureStorageOf finds textures only.
    if (!t || !t->m_pFormat) return Refuse(kCall, "render targets are textures on this device, not buffers");
    if (!(t->m_Shape.bindFlags & D3D10_BIND_RENDER_TARGET))
        return Refuse(kCall, "the texture was not made with D3D10_BIND_RENDER_TARGET");
    const STextureShape&          s    = t->m_Shape;
    D3D10_RENDER_TARGET_VIEW_DESC desc = {};
    if (pDesc) {
        desc = *pDesc;
    } else if (s.dimension == D3D10_RESOURCE_DIMENSION_TEXTURE1D) {
        desc.ViewDimension  = s.arraySize > 1 ? D3D10_RTV_DIMENSION_TEXTURE1DARRAY : D3D10_RTV_DIMENSION_TEXTURE1D;
        // As with the shader-resource defaults, the array member fills the plain one too, since
        // both begin with MipSlice. Output views cover one level, so the default is level 0 with
        // every slice.
        desc.Texture1DArray = {0, 0, s.arraySize};
    } else if (s.dimension == D3D10_RESOURCE_DIMENSION_TEXTURE3D) {
        desc.ViewDimension = D3D10_RTV_DIMENSION_TEXTURE3D;
        desc.Texture3D     = {0, 0, s.depth};
    } else if (s.sampleCount > 1) {
        desc.ViewDimension = s.arraySize > 1 ? D3D10_RTV_DIMENSION_TEXTURE2DMSARRAY : D3D10_RTV_DIMENSION_TEXTURE2DMS;
        desc.Texture2DMSArray = {0, s.arraySize};
    } else {
        desc.ViewDimension  = s.arraySize > 1 ? D3D10_RTV_DIMENSION_TEXTURE2DARRAY : D3D10_RTV_DIMENSION_TEXTURE2D;
        desc.Texture2DArray = {0, 0, s.arraySize};
    }
    std::string fault = OutputFormat(*t, &desc.Format, kFormatRender, "a render target");
    if (!fault.empty()) return Refuse(kCall, fault);
    SOutputSlice o;
    if (desc.ViewDimension == D3D10_RTV_DIMENSION_TEXTURE3D) {
        const UINT wSize = desc.Texture3D.WSize;
        o.need           = D3D10_RESOURCE_DIMENSION_TEXTURE3D;
        o.level = desc.Texture3D.MipSlice, o.first = desc.Texture3D.FirstWSlice;
        // -1 means all slices from FirstWSlice on. If the level is 8 deep, first 0 gives 8, while
        // first 9 is clamped to 8 and gives 0, which Attach refuses. A level past the last keeps
        // the raw value, and Attach refuses it for the level.
        o.layers = wSize == kAllMips && o.level < s.mipLevels ? t->Depth(o.level) - std::min(o.first, t->Depth(o.level))
                                                              : wSize;
        desc.Texture3D.WSize = o.layers;
    } else if (!SharedOutputSlice<SRenderTargetDimensions>(desc, &o)) {
        return Refuse(kCall, "a view dimension this resource cannot have");
    }
    // Attach checks only the range, so a 2D description of a 3D texture, or a mismatch in
    // multisampling, has to be caught here.
    if (o.need != s.dimension || o.multi != (s.sampleCount > 1))
        return Refuse(kCall, "the view's dimension does not match the resource's");
    SAttachment attachment;
    GLuint      own = 0;
    // FindGLFormat cannot return null here, because OutputFormat has already looked up the same
    // format and refused an unknown one.
    fault = Attach(*t, ViewGLFormat(*t, *FindGLFormat(desc.Format)), o.level, o.first, o.layers, &attachment, &own);
    if (!fault.empty()) return Refuse(kCall, fault);
    if (!ppView) {
        // Attach may already have made a texture view while checking. No view object will take it
        // over, so it is released here.
        GLStateCacheOf(pDevice).DeleteTexture(own);
        return S_FALSE;
    }
    CRenderTargetView* view = new CRenderTargetView(pDevice, pResource, desc);
    view->m_Attachment      = attachment;
    // Keeps the name of a texture view made for this target, or 0 when the attachment uses the
    // texture directly.
    view->m_OwnView         = own;
    *ppView                 = view;
    return S_OK;
}

// Follows the same steps as CreateGLRenderTargetView, without a 3D case. A 3D texture given no
// description gets a 2D one and is refused by the dimension check.
HRESULT CreateGLDepthStencilView(ID3D10Device* pDevice, ID3D10Resource* pResource,
                                 const D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc, ID3D10DepthStencilView** ppView) {
    static const char* kCall = "CreateDepthStencilView";
    if (ppView) *ppView = nullptr;
    if (!pResource) return E_INVALIDARG;
    CTextureStorage* t = TextureStorageOf(pResource);
    if (!t || !t->m_pFormat || !(t->m_Shape.bindFlags & D3D10_BIND_DEPTH_STENCIL))
        return Refuse(kCall, "the resource is not a texture made with D3D10_BIND_DEPTH_STENCIL");
    const STextureShape&          s    = t->m_Shape;
    D3D10_DEPTH_STENCIL_VIEW_DESC desc = {};
    if (pDesc) {
        desc = *pDesc;
    } else if (s.dimension == D3D10_RESOURCE_DIMENSION_TEXTURE1D) {
        desc.ViewDimension  = s.arraySize > 1 ? D3D10_DSV_DIMENSION_TEXTURE1DARRAY : D3D10_DSV_DIMENSION_TEXTURE1D;
        desc.Texture1DArray = {0, 0, s.arraySize};
    } else if (s.sampleCount > 1) {
        desc.ViewDimension = s.arraySize > 1 ? D3D10_DSV_DIMENSION_TEXTURE2DMSARRAY : D3D10_DSV_DIMENSION_TEXTURE2DMS;
        desc.Texture2DMSArray = {0, s.arraySize};
    } else {
        desc.ViewDimension  = s.arraySize > 1 ? D3D10_DSV_DIMENSION_TEXTURE2DARRAY : D3D10_DSV_DIMENSION_TEXTURE2D;
        desc.Texture2DArray = {0, 0, s.arraySize};
    }
    std::string fault = OutputFormat(*t, &desc.Format, kFormatDepth, "a depth-stencil view");
    if (!fault.empty()) return Refuse(kCall, fault);
    SOutputSlice o;
    if (!SharedOutputSlice<SDepthStencilDimensions>(desc, &o))
        return Refuse(kCall, "a view dimension this resource cannot have");
    if (o.need != s.dimension || o.multi != (s.sampleCount > 1))
        return Refuse(kCall, "the view's dimension does not match the resource's");
    SAttachment attachment;
    GLuint      own = 0;
    // Passes the storage format, not one derived from the description, so a depth view never needs
    // a texture view for its format, only for a partial run of layers.
    fault           = Attach(*t, t->m_StorageFormat, o.level, o.first, o.layers, &attachment, &own);
    if (!fault.empty()) return Refuse(kCall, fault);
    if (!ppView) {
        GLStateCacheOf(pDevice).DeleteTexture(own);
        return S_FALSE;
    }
    CDepthStencilView* view = new CDepthStencilView(pDevice, pResource, desc);
    view->m_Attachment      = attachment;
    view->m_OwnView         = own;
    *ppView                 = view;
    return S_OK;
}

// Skips the checks and Attach: the caller supplies the framebuffer to draw into, and the view is
// returned directly instead of through an HRESULT. pTexture must not be null, as it is read at
// once.
CRenderTargetView* NewBackBufferTargetView(ID3D10Device* pDevice, CTexture2D* pTexture, GLuint framebuffer) {
    D3D10_RENDER_TARGET_VIEW_DESC desc = {};
    desc.Format                        = pTexture->m_Desc.Format;
    // The zeroed description already selects mip level 0.
    desc.ViewDimension                 = D3D10_RTV_DIMENSION_TEXTURE2D;
    CRenderTargetView* view            = new CRenderTargetView(pDevice, pTexture, desc);
    view->m_bBackBuffer                = true;
    view->m_Framebuffer                = framebuffer;
    // The attachment is level 0, layer 0 at full size, under the texture's own name. No texture
    // view is made, so there is none for this view to own.
    view->m_Attachment = {pTexture->m_Name, GL_TEXTURE_2D, 0, 0, pTexture->m_Desc.Width, pTexture->m_Desc.Height};
    return view;
}

// The depth counterpart of NewBackBufferTargetView, with the same preconditions. The format comes
// straight from the texture and does not pass through OutputFormat, so the caller must supply a
// texture with a depth format.
CDepthStencilView* NewBackBufferDepthView(ID3D10Device* pDevice, CTexture2D* pTexture, GLuint framebuffer) {
    D3D10_DEPTH_STENCIL_VIEW_DESC desc = {};
    desc.Format                        = pTexture->m_Desc.Format;
    desc.ViewDimension                 = D3D10_DSV_DIMENSION_TEXTURE2D;
    CDepthStencilView* view            = new CDepthStencilView(pDevice, pTexture, desc);
    view->m_bBackBuffer                = true;
    view->m_Framebuffer                = framebuffer;
    view->m_Attachment = {pTexture->m_Name, GL_TEXTURE_2D, 0, 0, pTexture->m_Desc.Width, pTexture->m_Desc.Height};
    return view;
}
