#pragma once
#include <dlfcn.h>

#include <initializer_list>

namespace eng {

// A shared library loaded at run time, and kept for the life of the process; null when none of the names loads.
inline void* OpenLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return lib;
    return nullptr;
}

// Points slot at the library's function of that name; false when it has none.
template <typename F>
bool Bind(void* lib, F& slot, const char* name) {
    slot = reinterpret_cast<F>(dlsym(lib, name));
    return slot != nullptr;
}

}  // namespace eng
