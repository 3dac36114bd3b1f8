// The textures the room and model materials name, drawn procedurally and
// written as PNG files.
#pragma once

#include <string>

// Writes roomfloor.png, roomwall.png, roomceiling.png and zuvivazuv.png
// into dir (ending in '/'); false when a file cannot be written, which stops
// the writing and, given failedPath and reason, names that file and why.
bool WriteMeshTextures(const std::string& dir, std::string* failedPath = nullptr, std::string* reason = nullptr);
