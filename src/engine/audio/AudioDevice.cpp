/*
 * Plays clips through SDL_mixer for the current run, naming each playback by a channel and an id.
 * `play` starts a short clip on a channel, queues one whose samples are still being decoded, and
 * hands a long one to the single music stream; `update` has to be called regularly to start the
 * queued sounds. Pause, resume, volume and halt act only while the playback's id is the one held
 * for its channel, so a handle to a replaced sound does nothing. All of this shares one `Device`
 * per run, set up by `open` and emptied by `close`.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Context.h"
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

/// A sound played while its clip was still being decoded.
struct Waiting {
    // Not owned: the clip's destructor calls `forgetWaiting`, which drops the entry before the
    // pointer goes stale.
    const AudioClip* clip = nullptr;
    int channel = -1;
    std::uint64_t id = 0;
    bool loop = false;
    int volume = 0; ///< the mixer's
    bool paused = false;
};

/// The run's sound output; closed (silent) until `open`, as in a headless run.
struct Device {
    const MixerLibrary* mixer = nullptr; // set by open
    bool opened = false;
    std::vector<bool> reserved;          // by channel: owned by one source
    std::vector<std::uint64_t> soundIds; // by channel: the playback last started there; 0: none
    // Shared by channels and music and not reset by `close`, so a handle from before a reopen
    // never matches a newer sound.
    std::uint64_t lastId = 0;
    bool toldChannelsFull = false;
    std::vector<Waiting> waiting; ///< in the order played
    std::uint64_t musicId = 0;    ///< the playback streamed as music now; 0: none
};

Device& device()
{
    return Context::current().get<Device>();
}

int mixerVolume(float volume)
{
    // Written as a negation so that NaN gives 0 too. A volume of 0.5 gives 64 of the mixer's 128,
    // and anything above 1 counts as 1.
    if (!(volume > 0)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

// A sound that ended by itself stays current until its channel is started again, halted or closed;
// `isSounding` asks the mixer about the end.
bool current(const AudioDevice::Playback& playback)
{
    Device& d = device();
    if (playback.channel == AudioDevice::MUSIC) {
        return d.opened && d.musicId != 0 && d.musicId == playback.id;
    }
    return d.opened && playback.channel >= 0 && playback.channel < static_cast<int>(d.soundIds.size()) &&
           d.soundIds[static_cast<std::size_t>(playback.channel)] == playback.id;
}

// The pointer is into the `waiting` vector, so it holds only until an entry is added or removed.
Waiting* waitingFor(const AudioDevice::Playback& playback)
{
    for (Waiting& w : device().waiting) {
        if (w.channel == playback.channel && w.id == playback.id) {
            return &w;
        }
    }
    return nullptr;
}

// The mixer sees a channel with a queued sound as idle; without this check `freeChannel` would
// give that channel to a second sound.
bool waitingOn(int channel)
{
    const auto& waiting = device().waiting;
    return std::any_of(waiting.begin(), waiting.end(),
                       [channel](const Waiting& w) { return w.channel == channel; });
}

// An unreserved channel with nothing on it, growing the channel count when all are busy.
int freeChannel()
{
    Device& d = device();
    const int count = static_cast<int>(d.reserved.size());
    for (int channel = 0; channel < count; ++channel) {
        if (!d.reserved[static_cast<std::size_t>(channel)] && !d.mixer->playing(channel) &&
            !waitingOn(channel)) {
            return channel;
        }
    }
    if (count >= AudioDevice::MAX_CHANNELS) {
        // Told once per opening, as `open` clears the flag.
        if (!d.toldChannelsFull) {
            d.toldChannelsFull = true;
            Log::warning("audio: all " + std::to_string(count) +
                         " mixer channels are busy; sounds are dropped");
        }
        return -1;
    }
    // The count doubles, as from 16 to 32, up to MAX_CHANNELS. Both lists are indexed by channel
    // and must grow with the mixer's count.
    const int grown = std::min(AudioDevice::MAX_CHANNELS, count * 2);
    d.mixer->allocateChannels(grown);
    d.reserved.resize(static_cast<std::size_t>(grown), false);
    d.soundIds.resize(static_cast<std::size_t>(grown), 0);
    // The old count is the index of the first new channel: growing from 16 to 32 returns 16.
    return count;
}
} // namespace

// Each failure undoes the steps before it, so the device stays closed and a later call can try
// again.
bool AudioDevice::open()
{
    Device& d = device();
    if (d.opened) {
        return true;
    }
    d.mixer = MixerLibrary::get();
    if (!d.mixer) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
        return false;
    }
    if ((d.mixer->init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        Log::info(std::string("audio: no Ogg Vorbis decoder (") + Mix_GetError() + "); .wav clips only");
    }
    if (d.mixer->openAudio(FREQUENCY, MIX_DEFAULT_FORMAT, 2, BUFFER_FRAMES) != 0) {
        Log::warning(std::string("audio: cannot open the mixer (") + Mix_GetError() + "); playing silently");
        d.mixer->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL 2.26 picks its sample converters on their first use, without a lock, and clips decode
    // on threads of their own: one decoding as another picks them may find none ("No conversion
    // from source format to float available"). Picked here first, before any of those threads.
    SDL_AudioCVT converters;
    // The result is not used. This conversion changes sample format, channel count and rate (22050
    // to 44100 Hz) together.
    SDL_BuildAudioCVT(&converters, AUDIO_S16SYS, 1, FREQUENCY / 2, AUDIO_F32SYS, 2, FREQUENCY);
    d.mixer->allocateChannels(FIRST_CHANNELS);
    d.reserved.assign(FIRST_CHANNELS, false);
    d.soundIds.assign(FIRST_CHANNELS, 0);
    d.toldChannelsFull = false;
    // Must be set before `decodeAllAhead`: where no thread can be had, the clip decodes through
    // `chunk`, which makes nothing while the device is closed.
    d.opened = true;
    Log::info("audio: mixer open");
    AudioClip::decodeAllAhead(); // the clips loaded while it was closed
    return true;
}

void AudioDevice::close()
{
    Device& d = device();
    if (!d.opened) {
        return;
    }
    d.mixer->haltChannel(-1);
    d.mixer->haltMusic();
    d.musicId = 0;
    d.waiting.clear();
    // Comes after the halts, so nothing plays from freed samples, and before the mixer closes,
    // because it waits for decoding threads that still use the mixer.
    AudioClip::releaseAllChunks();
    d.mixer->closeAudio();
    d.mixer->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.reserved.clear();
    d.soundIds.clear();
    d.opened = false;
}

bool AudioDevice::isOpen()
{
    Device& d = device();
    return d.opened;
}

// `freeChannel` passes over reserved channels, so sounds without a channel of their own do not
// land here. Gives -1 when the device is closed or the channels are used up.
int AudioDevice::reserveChannel()
{
    Device& d = device();
    if (!d.opened) {
        return -1;
    }
    const int channel = freeChannel();
    if (channel >= 0) {
        d.reserved[static_cast<std::size_t>(channel)] = true;
    }
    return channel;
}

// Only the mark goes: a sound still playing there carries on, and the channel counts as free once
// it ends.
void AudioDevice::releaseChannel(int channel)
{
    Device& d = device();
    if (d.opened && channel >= 0 && channel < static_cast<int>(d.reserved.size())) {
        d.reserved[static_cast<std::size_t>(channel)] = false;
    }
}

AudioDevice::Playback AudioDevice::play(const AudioClip& clip, int channel, bool loop, float volume)
{
    Device& d = device();
    if (!d.opened) {
        return {};
    }
    if (clip.streamed()) {
        return playMusic(clip, channel, loop, volume);
    }
    // `chunk` would wait for a decoding thread that is still busy, so the clip is asked first and
    // an unfinished one is queued below.
    const bool ready = clip.ready();
    Mix_Chunk* chunk = ready ? clip.chunk() : nullptr;
    if (ready && !chunk) {
        return {};
    }
    // A channel out of range, such as the -1 of a failed reservation, is replaced by a free one.
    if (channel < 0 || channel >= static_cast<int>(d.reserved.size())) {
        channel = freeChannel();
        if (channel < 0) {
            return {};
        }
    }
    // An older sound still queued for this channel would otherwise start later in `update` and cut
    // off the new one.
    std::erase_if(d.waiting, [channel](const Waiting& w) { return w.channel == channel; });
    if (!ready) {
        d.mixer->haltChannel(channel); // what played there gives way, as to any start
        // The id is given out now, so the caller can pause, halt or change the volume of the sound
        // before it is heard.
        d.soundIds[static_cast<std::size_t>(channel)] = ++d.lastId;
        d.waiting.push_back({&clip, channel, d.lastId, loop, mixerVolume(volume), false});
        return {channel, d.lastId};
    }
    // Set before the start, so the sound does not begin at the volume left by the channel's last
    // one.
    d.mixer->volume(channel, mixerVolume(volume));
    if (d.mixer->playChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::warning("audio: cannot play \"" + clip.path() + "\": " + Mix_GetError());
        return {};
    }
    d.soundIds[static_cast<std::size_t>(channel)] = ++d.lastId;
    return {channel, d.lastId};
}

// The mixer has one music stream, so a new start replaces the music playing and its old handle
// stops being current.
AudioDevice::Playback AudioDevice::playMusic(const AudioClip& clip, int channel, bool loop, float volume)
{
    Device& d = device();
    Mix_Music* music = clip.music();
    if (!music) {
        return {};
    }
    if (channel >= 0 && channel < static_cast<int>(d.reserved.size())) {
        // What the source played on its own channel gives way, as to any start there.
        d.mixer->haltChannel(channel);
        std::erase_if(d.waiting, [channel](const Waiting& w) { return w.channel == channel; });
        d.soundIds[static_cast<std::size_t>(channel)] = 0;
    }
    d.mixer->volumeMusic(mixerVolume(volume));
    // Here 1 means one time through, whereas `playChannel` counts repeats and takes 0 for that; -1
    // loops without end in both.
    if (d.mixer->playMusic(music, loop ? -1 : 1) != 0) {
        Log::warning("audio: cannot play \"" + clip.path() + "\": " + Mix_GetError());
        d.musicId = 0;
        return {};
    }
    d.musicId = ++d.lastId;
    return {MUSIC, d.musicId};
}

void AudioDevice::update()
{
    Device& d = device();
    if (!d.opened || d.waiting.empty()) {
        return;
    }
    std::vector<Waiting> due;
    // Ready entries leave the queue before they start, in the order played; from then on pause and
    // volume calls go to the mixer instead of the entry.
    std::erase_if(d.waiting, [&due](const Waiting& w) {
        if (!w.clip->ready()) {
            return false;
        }
        due.push_back(w);
        return true;
    });
    for (const Waiting& w : due) {
        Mix_Chunk* chunk = w.clip->chunk();
        if (!chunk) {
            continue; // the clip said why
        }
        // Volume and pause changes made while the sound waited were kept in the entry and take
        // effect here.
        d.mixer->volume(w.channel, w.volume);
        if (d.mixer->playChannel(w.channel, chunk, w.loop ? -1 : 0) < 0) {
            Log::warning("audio: cannot play \"" + w.clip->path() + "\": " + Mix_GetError());
        } else if (w.paused) {
            d.mixer->pause(w.channel);
        }
    }
}

void AudioDevice::forgetWaiting(const AudioClip& clip)
{
    // A clip can be destroyed after its run is over, so this copes with having no context or no
    // device.
    const Context* context = Context::currentOrNull();
    if (Device* d = context ? context->find<Device>() : nullptr) {
        std::erase_if(d->waiting, [&clip](const Waiting& w) { return w.clip == &clip; });
    }
}

void AudioDevice::halt(const Playback& playback)
{
    Device& d = device();
    if (current(playback) && playback.channel == MUSIC) {
        d.mixer->haltMusic();
        d.musicId = 0;
    } else if (current(playback)) {
        // Without this, `update` would still start a sound that was halted while its clip was
        // decoding.
        std::erase_if(d.waiting, [&playback](const Waiting& w) { return w.id == playback.id; });
        d.mixer->haltChannel(playback.channel);
        d.soundIds[static_cast<std::size_t>(playback.channel)] = 0;
    }
}

void AudioDevice::pause(const Playback& playback)
{
    Device& d = device();
    if (!current(playback)) {
        return;
    }
    if (playback.channel == MUSIC) {
        d.mixer->pauseMusic();
    } else if (Waiting* w = waitingFor(playback)) {
        w->paused = true;
    } else {
        d.mixer->pause(playback.channel);
    }
}

void AudioDevice::resume(const Playback& playback)
{
    Device& d = device();
    if (!current(playback)) {
        return;
    }
    if (playback.channel == MUSIC) {
        d.mixer->resumeMusic();
    } else if (Waiting* w = waitingFor(playback)) {
        w->paused = false;
    } else {
        d.mixer->resume(playback.channel);
    }
}

void AudioDevice::setVolume(const Playback& playback, float volume)
{
    Device& d = device();
    if (!current(playback)) {
        return;
    }
    if (playback.channel == MUSIC) {
        d.mixer->volumeMusic(mixerVolume(volume));
    } else if (Waiting* w = waitingFor(playback)) {
        w->volume = mixerVolume(volume);
    } else {
        d.mixer->volume(playback.channel, mixerVolume(volume));
    }
}

// A queued sound counts as sounding, so a caller does not take it for finished before it is heard.
// A paused one does too, as the mixer reports paused channels as playing.
bool AudioDevice::isSounding(const Playback& playback)
{
    Device& d = device();
    if (playback.channel == MUSIC) {
        return current(playback) && d.mixer->playingMusic() != 0;
    }
    return current(playback) && (waitingFor(playback) != nullptr || d.mixer->playing(playback.channel) != 0);
}

// Counts every allocated channel, idle and reserved ones included.
int AudioDevice::channelCount()
{
    Device& d = device();
    return d.opened ? static_cast<int>(d.reserved.size()) : 0;
}
