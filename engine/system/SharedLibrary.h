#pragma once

#include <string>

namespace engine {

// A library the engine uses loaded by its soname when first needed rather than linked, so that
// it and what it pulls in load only for a run that needs them, and stay out of the global scope
// that every later symbol lookup walks (RTLD_LOCAL). Kept loaded for the rest of the process.
// Not in a page (no dlopen there: the page links its libraries). Any thread.
class SharedLibrary {
public:
    // Loads soname; on failure error() says why.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    // Sets to the function named name and answers true; false (error() says so) when the library
    // is not loaded or lacks it.
    template <typename F>
    bool resolve(const char* name, F& to) {
        to = reinterpret_cast<F>(symbol(name));
        return to != nullptr;
    }
    const std::string& error() const { return error_; }

private:
    void* symbol(const char* name);

    void* handle_ = nullptr;
    std::string soname_;
    std::string error_;  // empty while all went well
};

}  // namespace engine
