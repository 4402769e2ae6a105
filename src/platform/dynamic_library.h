#pragma once

#include <dlfcn.h>

// Looks up `name` in a library opened with dlopen and stores it typed; false when it is missing.
template <typename Function> bool bindSymbol(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}
