#pragma once

#include "engine/platform/SharedLibrary.h"

#include <SDL_image.h>

// The SDL_image functions the game calls.
#define IMAGE_FUNCTIONS(F)                                                                                   \
    F(load, IMG_Load)                                                                                        \
    F(savePng, IMG_SavePNG)

/// SDL_image, opened when the first picture is decoded or saved: a headless run that takes no
/// screenshot never opens it, nor the image formats it depends on (see `SharedLibrary`).
struct ImageLibrary {
    IMAGE_FUNCTIONS(SHARED_LIBRARY_MEMBER)

    /// The library, opened on the first call; null, logged once, when it cannot be opened.
    [[nodiscard]] static const ImageLibrary* get();
};
