#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "platform/dotnet/nrbf/nrbf_error.h"

namespace System::Nrbf {

// Bounds-checked little-endian reading of the stream's building blocks. Every read checks the
// bytes that remain first, so a claimed length can never reach past the input. Errors carry the
// offset of the record being read, which the caller keeps up to date.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Offset() const { return offset_; }
    size_t Remaining() const { return bytes_.size() - offset_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }
    void SetRecordStart(size_t offset) { recordStart_ = offset; }
    size_t RecordStart() const { return recordStart_; }

    [[noreturn]] void Fail(const std::string& detail) const {
        throw NrbfError(detail, recordStart_);
    }

    void Require(size_t count) const {
        if (count > Remaining()) {
            throw NrbfError("stream ends inside a record", bytes_.size());
        }
    }

    uint8_t ReadByte() {
        Require(1);
        return bytes_[offset_++];
    }

    int32_t ReadInt32() {
        Require(4);
        const uint32_t value = uint32_t{bytes_[offset_]} | (uint32_t{bytes_[offset_ + 1]} << 8) |
                               (uint32_t{bytes_[offset_ + 2]} << 16) |
                               (uint32_t{bytes_[offset_ + 3]} << 24);
        offset_ += 4;
        return static_cast<int32_t>(value);
    }

    float ReadSingle() { return std::bit_cast<float>(ReadInt32()); }

    // A string with its 7-bit encoded length prefix (at most five bytes, at most 2^31 - 1).
    std::string ReadString() {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift == 35) {
                Fail("string length prefix longer than five bytes");
            }
            const uint8_t part = ReadByte();
            length |= static_cast<uint32_t>(part & 0x7f) << shift;
            if ((part & 0x80) == 0) {
                break;
            }
        }
        if (length > static_cast<uint32_t>(INT32_MAX)) {
            Fail("string length " + std::to_string(length) + " out of range");
        }
        Require(length);
        std::string text(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
        offset_ += length;
        return text;
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
    size_t recordStart_ = 0;
};

}  // namespace System::Nrbf
