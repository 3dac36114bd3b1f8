// What the GL driver offers, said when it falls short of the device's needs.
#include <cstdio>
#include <string>

#include "platform/d3d10/GLContext.h"
#include "platform/dxut/DXUTDriverReport.h"
#include "platform/dxut/DXUTState.h"
#include "platform/win/CommandLine.h"

namespace {

const char kNeeded[] =
    "needs an OpenGL 3.3 core profile context (geometry shaders) with clip control "
    "(OpenGL 4.5 or GL_ARB_clip_control)";

// The best the driver gives without asking for a version: a hidden window
// with GLFW's default context, made and dropped here.
std::string DescribeDefaultContext() {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* probe = glfwCreateWindow(64, 64, "", nullptr, nullptr);
    if (!probe) return "no OpenGL context at all";
    GLFWwindow* previous = glfwGetCurrentContext();
    glfwMakeContextCurrent(probe);
    std::string text = GLDescribeContext() + " (its default context; no 3.3 core profile)";
    glfwMakeContextCurrent(previous);
    glfwDestroyWindow(probe);
    return text;
}

}  // namespace

void DXUTReportDriverShortfall(bool bContextCurrent) {
    const DXUTState& s = GetDXUTState();
    if (!s.bShowMsgBoxes) return;
    const std::string offered = bContextCurrent ? GLDescribeContext() : DescribeDefaultContext();
    std::fprintf(stderr, "%s: this program %s; the driver offers %s.\n", Utf8FromWide(s.strWindowTitle).c_str(),
                 kNeeded, offered.c_str());
    std::fflush(stderr);
}
