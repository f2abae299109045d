/*
 * Opens the SDL_image library once per process and binds its listed functions, remembering failure
 * as null.
 */
#include "engine/render/ImageLibrary.h"

const ImageLibrary* ImageLibrary::get()
{
    static const auto loaded = SharedLibrary::load<ImageLibrary>(
        "pictures", "libSDL2_image-2.0.so.0",
        [](SharedLibrary& library, ImageLibrary& functions) { IMAGE_FUNCTIONS(SHARED_LIBRARY_BIND) });
    return loaded ? &*loaded : nullptr;
}
