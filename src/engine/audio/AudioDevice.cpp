#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr int FREQUENCY = 44100;    // Hz
constexpr int BUFFER_FRAMES = 1024; // ~23 ms of latency at 44.1 kHz
constexpr int FIRST_CHANNELS = 16;

const MixerLibrary* mixer = nullptr; // set by the first open
bool opened = false;
std::vector<bool> reserved;          // by channel: owned by one source
std::vector<std::uint64_t> soundIds; // by channel: the playback last started there; 0: none
std::uint64_t lastId = 0;
bool toldChannelsFull = false;

int mixerVolume(float volume)
{
    if (!(volume > 0)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

bool current(const AudioDevice::Playback& playback)
{
    return opened && playback.channel >= 0 && playback.channel < static_cast<int>(soundIds.size()) &&
           soundIds[static_cast<std::size_t>(playback.channel)] == playback.id;
}

// An unreserved channel with nothing on it, growing the channel count when all are busy.
int freeChannel()
{
    const int count = static_cast<int>(reserved.size());
    for (int channel = 0; channel < count; ++channel) {
        if (!reserved[static_cast<std::size_t>(channel)] && !mixer->playing(channel)) {
            return channel;
        }
    }
    if (count >= AudioDevice::MAX_CHANNELS) {
        if (!toldChannelsFull) {
            toldChannelsFull = true;
            Log::warning("audio: all " + std::to_string(count) +
                         " mixer channels are busy; sounds are dropped");
        }
        return -1;
    }
    const int grown = std::min(AudioDevice::MAX_CHANNELS, count * 2);
    mixer->allocateChannels(grown);
    reserved.resize(static_cast<std::size_t>(grown), false);
    soundIds.resize(static_cast<std::size_t>(grown), 0);
    return count;
}
} // namespace

bool AudioDevice::open()
{
    if (opened) {
        return true;
    }
    mixer = MixerLibrary::get();
    if (!mixer) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
        return false;
    }
    if ((mixer->init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        Log::info(std::string("audio: no Ogg Vorbis decoder (") + Mix_GetError() + "); .wav clips only");
    }
    if (mixer->openAudio(FREQUENCY, MIX_DEFAULT_FORMAT, 2, BUFFER_FRAMES) != 0) {
        Log::warning(std::string("audio: cannot open the mixer (") + Mix_GetError() + "); playing silently");
        mixer->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer->allocateChannels(FIRST_CHANNELS);
    reserved.assign(FIRST_CHANNELS, false);
    soundIds.assign(FIRST_CHANNELS, 0);
    toldChannelsFull = false;
    opened = true;
    Log::info("audio: mixer open");
    return true;
}

void AudioDevice::close()
{
    if (!opened) {
        return;
    }
    mixer->haltChannel(-1);
    AudioClip::releaseAllChunks();
    mixer->closeAudio();
    mixer->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    reserved.clear();
    soundIds.clear();
    opened = false;
}

bool AudioDevice::isOpen()
{
    return opened;
}

int AudioDevice::reserveChannel()
{
    if (!opened) {
        return -1;
    }
    const int channel = freeChannel();
    if (channel >= 0) {
        reserved[static_cast<std::size_t>(channel)] = true;
    }
    return channel;
}

void AudioDevice::releaseChannel(int channel)
{
    if (opened && channel >= 0 && channel < static_cast<int>(reserved.size())) {
        reserved[static_cast<std::size_t>(channel)] = false;
    }
}

AudioDevice::Playback AudioDevice::play(const AudioClip& clip, int channel, bool loop, float volume)
{
    if (!opened) {
        return {};
    }
    Mix_Chunk* chunk = clip.chunk();
    if (!chunk) {
        return {};
    }
    if (channel < 0 || channel >= static_cast<int>(reserved.size())) {
        channel = freeChannel();
        if (channel < 0) {
            return {};
        }
    }
    mixer->volume(channel, mixerVolume(volume));
    if (mixer->playChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::warning("audio: cannot play \"" + clip.path() + "\": " + Mix_GetError());
        return {};
    }
    soundIds[static_cast<std::size_t>(channel)] = ++lastId;
    return {channel, lastId};
}

void AudioDevice::halt(const Playback& playback)
{
    if (current(playback)) {
        mixer->haltChannel(playback.channel);
        soundIds[static_cast<std::size_t>(playback.channel)] = 0;
    }
}

void AudioDevice::pause(const Playback& playback)
{
    if (current(playback)) {
        mixer->pause(playback.channel);
    }
}

void AudioDevice::resume(const Playback& playback)
{
    if (current(playback)) {
        mixer->resume(playback.channel);
    }
}

void AudioDevice::setVolume(const Playback& playback, float volume)
{
    if (current(playback)) {
        mixer->volume(playback.channel, mixerVolume(volume));
    }
}

bool AudioDevice::isSounding(const Playback& playback)
{
    return current(playback) && mixer->playing(playback.channel) != 0;
}

int AudioDevice::channelCount()
{
    return opened ? static_cast<int>(reserved.size()) : 0;
}
