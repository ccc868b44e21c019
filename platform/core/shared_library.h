#pragma once

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace vorra {

// A shared library loaded at run time instead of linked, so that it and what it brings load
// when first needed rather than before the first frame. Bound lazily, as linked libraries are
// (binding every symbol of a library and its dependencies at once can cost more than the wait
// it saves), and kept to itself: its symbols stay out of the program's global scope. The
// library is unloaded with this object, so nothing bound from it may be called after that.
class SharedLibrary {
  public:
    explicit SharedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_LAZY | RTLD_LOCAL)) {
        if (handle_ == nullptr) {
            const char* why = dlerror();
            error_ = why != nullptr ? why : "unknown reason";
        }
    }
    ~SharedLibrary() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // A library loaded for the rest of the run and never unloaded, for functions that may be
    // called until the process ends (by other objects' destructors at exit too). Call it once,
    // and keep the reference in a static, where leak checkers see it held.
    static const SharedLibrary& KeptForTheRun(const char* soname) {
        return *new SharedLibrary(soname);  // never deleted, on purpose
    }

    bool isOpen() const { return handle_ != nullptr; }
    // Why the library could not be opened; empty when it is open.
    const std::string& error() const { return error_; }

    // Points `function` at the library's function `name`; false (and `function` null) when the
    // library lacks it.
    template <class Function>
    bool Bind(Function& function, const char* name) const {
        static_assert(std::is_pointer_v<Function>, "bind a function pointer");
        function = handle_ != nullptr ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
        return function != nullptr;
    }

    // Binds one function after another and tells at the end whether the library had them all:
    //   SharedLibrary::Binder bind(library);
    //   bind(table.f, "f");
    //   if (!bind.complete()) ...
    class Binder {
      public:
        explicit Binder(const SharedLibrary& library) : library_(library) {}
        template <class Function>
        void operator()(Function& function, const char* name) {
            complete_ = library_.Bind(function, name) && complete_;
        }
        bool complete() const { return complete_; }

      private:
        const SharedLibrary& library_;
        bool complete_ = true;
    };

  private:
    void* handle_;
    std::string error_;
};

}  // namespace vorra
