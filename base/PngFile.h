// A picture written as a PNG file, the way every output is written.
#pragma once

#include <string>

// Encodes width x height pixels of components bytes each (rows stride bytes
// apart, top row first) and writes them to path with WriteOutputFile. On
// failure returns false with the reason in *reason.
bool WritePngFile(const std::string& path, int width, int height, int components, const void* pixels, int stride,
                  std::string* reason);
