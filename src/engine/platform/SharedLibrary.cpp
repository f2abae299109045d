/*
 * Opens a library through SDL's loader and looks up its symbols, holding the first failure as text
 * until `keep` either logs it or lets the library outlive this object.
 */
#include "engine/platform/SharedLibrary.h"

#include "engine/core/Log.h"

#include <SDL_loadso.h>

SharedLibrary::SharedLibrary(const char* file) : file_(file)
{
#ifndef __EMSCRIPTEN__ // the web build links every library in: nothing to open
    handle_ = SDL_LoadObject(file);
    if (!handle_) {
        error_ = SDL_GetError();
    }
#endif
}

SharedLibrary::~SharedLibrary()
{
    if (handle_) {
        SDL_UnloadObject(handle_);
    }
}

void* SharedLibrary::find(const char* symbol)
{
    if (!handle_) {
        return nullptr;
    }
    void* function = SDL_LoadFunction(handle_, symbol);
    // The first missing symbol stays the reported one; later misses leave it alone.
    if (!function && error_.empty()) {
        error_ = std::string("it has no ") + symbol;
    }
    return function;
}

bool SharedLibrary::keep(std::string_view purpose)
{
    if (!error_.empty()) {
        Log::warning(std::string(purpose) + ": cannot load " + file_ + ": " + error_ + "; going without");
        return false;
    }
    // With the handle cleared, the destructor unloads nothing and bound pointers stay valid.
    handle_ = nullptr; // open for the rest of the process
    return true;
}
