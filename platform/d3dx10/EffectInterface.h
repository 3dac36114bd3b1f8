// Stage interfaces linked as Direct3D 10 links them: by semantic, register
// by register, not by GLSL's rules. The effect compiler names a stage's
// outputs "fx_<stage>_<SEMANTIC><index>" and the next stage's inputs after
// them, so the names pair them up; what GLSL would refuse is mended here, in
// the two stages' GLSL of one program:
// - a consumer that reads more components than the producer writes gets
//   the missing ones as the input assembler fills a short vertex element,
//   y and z 0, w 1 (Direct3D leaves them undefined); fewer, the first ones;
//   another scalar type, the same bits;
// - interpolation (nointerpolation, noperspective, centroid) is what the
//   consumer declares, as the pixel shader's input decides it there;
// - an input that the producer does not write reads (0, 0, 0, 1);
// - outputs nobody reads, and any order, need nothing.
#pragma once

#include <string>

// Rewrites producer (whose outputs carry prefix, "vs" or "gs") and the
// consumer that follows it; both stay as they are when they already match.
void LinkStageInterface(const std::string& prefix, std::string* producer, std::string* consumer);
