/*
 * Builds the exception's whole message at construction, writing the offset in hexadecimal padded
 * to at least four digits, so 26 reads as 0x001a.
 */
#include "platform/dotnet/nrbf/nrbf_error.h"

#include <cstdio>

namespace System::Nrbf {
namespace {

std::string HexOffset(size_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%04zx", offset);
    return text;
}

}  // namespace

NrbfError::NrbfError(const std::string& detail, size_t offset)
    : std::runtime_error("malformed stream: " + detail + " at offset " + HexOffset(offset)),
      offset_(offset) {}

}  // namespace System::Nrbf
