#pragma once

#include <string>

#include "platform/engine/backend.h"

namespace vorra::engine {

// Writes an RGBA picture as an 8-bit RGBA PNG file; false (and a log line) on failure.
bool WritePng(const Image& image, const std::string& path);
// Reads any PNG file into RGBA; false when the file is missing or not a PNG.
bool ReadPng(const std::string& path, Image& image);

}  // namespace vorra::engine
