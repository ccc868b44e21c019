/*
 * Keeps one file open and mapped read-only. The constructor opens and maps it; Unmap drops just
 * the mapping, while the descriptor and size stay so that Map can restore it, and Close releases
 * everything.
 */
#include "platform/engine/fonts/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace vorra::engine::fonts {

MappedFile::MappedFile(const std::string& path) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    struct stat info {};
    // mmap refuses a length of zero, so an empty file is treated like a failure.
    if (fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        size_ = static_cast<size_t>(info.st_size);
        if (Map()) {
            return;
        }
    }
    Close();
}

MappedFile::~MappedFile() {
    Close();
}

// The source is left empty, so its destructor does not close the descriptor or unmap the memory
// now owned here.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool MappedFile::Map() {
    if (data_ != nullptr) {
        return true;
    }
    if (fd_ < 0 || size_ == 0) {
        return false;
    }
    void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED) {
        return false;
    }
    data_ = mapped;
    return true;
}

void MappedFile::Unmap() {
    if (data_ != nullptr) {
        munmap(data_, size_);
        data_ = nullptr;
    }
}

void MappedFile::Close() {
    // Must come before size_ is reset, since munmap needs the length.
    Unmap();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    size_ = 0;
}

}  // namespace vorra::engine::fonts
