/*
 * Answers questions about the current GL context by querying it afresh on each call, with no state
 * kept between calls. The debug-group pair nests on GL's own stack, so each begin needs a matching
 * end, and callers check for group support first because neither function does.
 */
#include "platform/d3d10/GLContext.h"

#include <algorithm>

#include <epoxy/gl.h>

bool GLContextHasRobustAccess() {
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    return (flags & GL_CONTEXT_FLAG_ROBUST_ACCESS_BIT) != 0;
}

UINT GLLargestRenderSide() {
    GLint textureSize = 0, renderbufferSize = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The tightest limit wins: 16384 for textures and 8192 for renderbuffers gives 8192. Values
    // start at 0, so an unanswered query yields 0.
    const GLint side = std::min({textureSize, renderbufferSize, viewport[0], viewport[1]});
    return side > 0 ? static_cast<UINT>(side) : 0;
}

std::string GLDescribeContext() {
    const char* version  = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string text     = std::string("OpenGL ") + (version ? version : "of unknown version");
    if (renderer) text += std::string(" on ") + renderer;
    if (epoxy_gl_version() < 45)
        text += epoxy_has_gl_extension("GL_ARB_clip_control") ? ", with GL_ARB_clip_control"
                                                              : ", without GL_ARB_clip_control";
    return text;
}

bool GLHasDebugGroups() { return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"); }

void GLBeginDebugGroup(UINT id, const std::string& name) {
    // A length of -1 tells GL the name is null-terminated.
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, id, -1, name.c_str());
}

void GLEndDebugGroup() { glPopDebugGroup(); }
