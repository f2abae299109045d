/*
 * Lists the SDL_mixer functions the audio code needs once, as a macro, and builds from that list a
 * struct through which they are called. Each row pairs the short name used by callers with the
 * library's own name, and the macro passed as `F` decides what a row turns into. The struct
 * expands the list to declare its members, and the loader in `get` expands it again to bind them
 * from the opened library. Adding a row therefore serves both places, and short names must differ
 * because they share one struct. Callers reach the functions through the pointer from `get`, which
 * they must check for null first.
 */
#pragma once

#include "engine/platform/SharedLibrary.h"

#include <SDL_mixer.h>

// The SDL_mixer functions the game calls.
#define MIXER_FUNCTIONS(F)                                                                                   \
    F(init, Mix_Init)                                                                                        \
    F(quit, Mix_Quit)                                                                                        \
    F(openAudio, Mix_OpenAudio)                                                                              \
    F(querySpec, Mix_QuerySpec)                                                                              \
    F(closeAudio, Mix_CloseAudio)                                                                            \
    F(allocateChannels, Mix_AllocateChannels)                                                                \
    F(loadWav, Mix_LoadWAV)                                                                                  \
    F(freeChunk, Mix_FreeChunk)                                                                              \
    F(playChannel, Mix_PlayChannel)                                                                          \
    F(haltChannel, Mix_HaltChannel)                                                                          \
    F(pause, Mix_Pause)                                                                                      \
    F(resume, Mix_Resume)                                                                                    \
    F(volume, Mix_Volume)                                                                                    \
    F(playing, Mix_Playing)                                                                                  \
    F(paused, Mix_Paused)                                                                                    \
    F(loadMusic, Mix_LoadMUS)                                                                                \
    F(freeMusic, Mix_FreeMusic)                                                                              \
    F(playMusic, Mix_PlayMusic)                                                                              \
    F(haltMusic, Mix_HaltMusic)                                                                              \
    F(pauseMusic, Mix_PauseMusic)                                                                            \
    F(resumeMusic, Mix_ResumeMusic)                                                                          \
    F(volumeMusic, Mix_VolumeMusic)                                                                          \
    F(playingMusic, Mix_PlayingMusic)                                                                        \
    F(pausedMusic, Mix_PausedMusic)

/// SDL_mixer, opened when the audio device first opens: a headless run never opens it, nor the
/// decoders and synthesisers it depends on (see `SharedLibrary`).
struct MixerLibrary {
    // Sample playback and music have separate entries because SDL_mixer controls them separately:
    // `pause`, `resume` and `volume` take a channel number, while `pauseMusic`, `resumeMusic` and
    // `volumeMusic` act on the single music stream and take no channel. Halting or pausing
    // channels leaves the music running.
    MIXER_FUNCTIONS(SHARED_LIBRARY_MEMBER)

    /// The library, opened on the first call; null, logged once, when it cannot be opened.
    [[nodiscard]] static const MixerLibrary* get();
};
