#pragma once

#include <mutex>
#include <optional>

#include "platform/core/shared_library.h"

namespace vorra {

// A library loaded only while something holds it, from any thread: the first hold loads it,
// binds its functions and starts it; when the last hold goes it is stopped and unloaded, with
// the libraries it brought that allow it. A library that cannot be loaded, lacks a function or
// does not start is not tried again in this run (its opener has logged why).
//
// Make each one once and never destroy it, so that a hold released while the program exits
// (by another static's destructor) still finds it:
//   static HeldLibrary<Functions>* const library = new HeldLibrary<Functions>(...);
template <class Functions>
class HeldLibrary {
  public:
    // Binds the functions of the freshly loaded library and starts it; false (logged) when
    // any of it fails, the library's failure to load included.
    using Open = bool (*)(const SharedLibrary& library, Functions& functions);
    // Undoes the start before the library is unloaded.
    using Close = void (*)(const Functions& functions);

    HeldLibrary(const char* soname, Open open, Close close)
        : soname_(soname), open_(open), close_(close) {}
    HeldLibrary(const HeldLibrary&) = delete;
    HeldLibrary& operator=(const HeldLibrary&) = delete;

    // The functions, held until the matching Release; null (nothing to release) when the
    // library cannot be had.
    const Functions* Acquire() {
        const std::lock_guard lock(mutex_);
        if (failed_) {
            return nullptr;
        }
        if (holds_ == 0) {
            library_.emplace(soname_);
            if (!open_(*library_, functions_)) {
                failed_ = true;
                functions_ = {};
                library_.reset();
                return nullptr;
            }
        }
        ++holds_;
        return &functions_;
    }

    void Release() {
        const std::lock_guard lock(mutex_);
        if (--holds_ == 0) {
            close_(functions_);
            functions_ = {};
            library_.reset();
        }
    }

    // Whether the library is loaded now.
    bool Loaded() {
        const std::lock_guard lock(mutex_);
        return library_.has_value();
    }

  private:
    const char* soname_;
    Open open_;
    Close close_;
    std::mutex mutex_;
    int holds_ = 0;
    bool failed_ = false;
    std::optional<SharedLibrary> library_;
    Functions functions_;
};

// One hold on a HeldLibrary for the lifetime of a scope or an object.
template <class Functions>
class LibraryHold {
  public:
    explicit LibraryHold(HeldLibrary<Functions>& library)
        : library_(library), functions_(library.Acquire()) {}
    ~LibraryHold() {
        if (functions_ != nullptr) {
            library_.Release();
        }
    }
    LibraryHold(const LibraryHold&) = delete;
    LibraryHold& operator=(const LibraryHold&) = delete;

    // Null when the library cannot be had.
    const Functions* get() const { return functions_; }

  private:
    HeldLibrary<Functions>& library_;
    const Functions* functions_;
};

}  // namespace vorra
