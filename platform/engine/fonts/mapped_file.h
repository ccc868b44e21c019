#pragma once

#include <cstddef>
#include <string>

namespace vorra::engine::fonts {

// A file's bytes mapped read-only: its pages are read as they are first touched and count as
// the process's own only then, and they stay as they were opened even if the file is replaced
// later. The file stays open, so the mapping can be given back while its bytes are not needed
// and made again later from the same file. Empty when the file cannot be opened, is empty or
// cannot be mapped.
class MappedFile {
  public:
    MappedFile() = default;
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The bytes; null while unmapped.
    const unsigned char* data() const { return static_cast<const unsigned char*>(data_); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Maps the bytes again after Unmap; false when that fails or the file is empty.
    bool Map();
    // Gives the mapping and the pages it touched back; data() is null until Map.
    void Unmap();

  private:
    void Close();

    int fd_ = -1;
    void* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace vorra::engine::fonts
