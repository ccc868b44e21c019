#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace System::Nrbf {

// A stream that cannot be read: truncated, malformed, or carrying something outside the type
// catalog. The message names the problem and the offset of the record where it was found.
class NrbfError : public std::runtime_error {
  public:
    NrbfError(const std::string& detail, size_t offset);

    size_t Offset() const { return offset_; }

  private:
    size_t offset_;
};

}  // namespace System::Nrbf
