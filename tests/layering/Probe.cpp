// One include, named by the probe target: the layering test builds this once
// per row of its table and expects the forbidden rows to fail to compile.
#include PROBE_HEADER

// What a program includes brings no GL, GLFW or epoxy names with it.
#if defined(PROBE_WITHOUT_GL) && (defined(GL_VERSION_1_1) || defined(GLFW_VERSION_MAJOR) || defined(EPOXY_GL_H))
#error "a GL header reached the program through the platform's public header"
#endif
