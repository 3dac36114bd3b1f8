// One include, named by the probe target: the layering test builds this once
// per row of its table and expects the forbidden rows to fail to compile.
#include PROBE_HEADER
