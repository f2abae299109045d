/*
 * Loads SDL_mixer at run time on first use and keeps the outcome, so failure is not retried.
 */
#include "engine/audio/MixerLibrary.h"

const MixerLibrary* MixerLibrary::get()
{
    static const auto loaded = SharedLibrary::load<MixerLibrary>(
        "sound", "libSDL2_mixer-2.0.so.0",
        [](SharedLibrary& library, MixerLibrary& functions) { MIXER_FUNCTIONS(SHARED_LIBRARY_BIND) });
    return loaded ? &*loaded : nullptr;
}
