// What the framework asks of the current GL context: its robustness, the
// largest back buffer it renders, a description for reports, and debug
// groups around performance events. Each needs a context current.
#pragma once

#include <string>

#include "platform/d3d10/D3D10.h"

bool GLContextHasRobustAccess();
// The smallest of the texture, renderbuffer and viewport limits; 0 when
// the driver reports none.
UINT GLLargestRenderSide();
// The context in one phrase: version, renderer and, before 4.5, whether it
// has clip control.
std::string GLDescribeContext();
// False when the context has no debug groups (before 4.3 without KHR_debug).
bool GLHasDebugGroups();
void GLBeginDebugGroup(UINT id, const std::string& name);
void GLEndDebugGroup();
