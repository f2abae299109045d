#pragma once

#include <cstdint>

class AudioClip;

/// The sound output: SDL_mixer, opened once for a windowed run, as its first frame has been shown,
/// and never in a headless one.
///
/// While it is closed every call below does nothing, and audio sources keep their state on the
/// real-time clock alone, so what plays is the same with or without a device (see `AudioSource`).
/// Each source that plays a clip owns one mixer channel; one-shots take any channel that is free,
/// and the channel count grows when all are busy. A clip still being decoded (see `AudioClip`)
/// waits on its channel and starts, from its beginning, at the first `update` after its samples
/// are ready; meanwhile it counts as sounding. A long clip (the music) is streamed instead, as the
/// mixer's one music, whatever the channel: starting another long clip ends the one before.
class AudioDevice {
public:
    /// One sound started on a mixer channel. Operations on a playback that has ended, or whose
    /// channel was since given to another sound, do nothing.
    struct Playback {
        int channel = -1;     ///< mixer channel, or `MUSIC`; -1: nothing was started
        std::uint64_t id = 0; ///< which sound on that channel
        /// Whether a sound was started at all.
        [[nodiscard]] bool started() const { return channel >= 0; }
    };

    /// Opens the mixer (44.1 kHz stereo) and begins decoding the short clips loaded while it was
    /// closed. On failure logs a warning and returns false: the game then runs silent. Opening an
    /// open device does nothing. What sources began meanwhile is heard through
    /// `AudioSource::playOnOpenedDevice`.
    static bool open();
    /// Stops every sound, frees the mixer's copies of the clips and closes the mixer.
    static void close();
    [[nodiscard]] static bool isOpen();

    /// A channel only the caller plays on until `releaseChannel`; -1 when closed.
    [[nodiscard]] static int reserveChannel();
    static void releaseChannel(int channel);

    /// Starts `clip` at `volume` (0..1) on `channel`, or on a free unreserved channel when it is -1.
    /// Looping plays until halted. Nothing starts when closed or when the mixer cannot play the clip.
    static Playback play(const AudioClip& clip, int channel, bool loop, float volume);
    static void halt(const Playback& playback);
    static void pause(const Playback& playback);
    static void resume(const Playback& playback);
    /// 0..1.
    static void setVolume(const Playback& playback, float volume);
    /// The sound is still coming out of its channel (paused counts).
    [[nodiscard]] static bool isSounding(const Playback& playback);

    /// Starts the sounds whose clips were still being decoded when played and are ready now. Once
    /// a frame.
    static void update();

    /// Mixer channels allocated so far; 0 when closed.
    [[nodiscard]] static int channelCount();
    /// Upper bound on mixer channels; a one-shot with all of them busy is dropped.
    static constexpr int MAX_CHANNELS = 128;
    /// The channel of a playback streamed as music.
    static constexpr int MUSIC = MAX_CHANNELS;

private:
    friend class AudioClip;
    /// `play` of a streamed clip.
    static Playback playMusic(const AudioClip& clip, int channel, bool loop, float volume);
    /// Drops the waiting starts of a clip that goes.
    static void forgetWaiting(const AudioClip& clip);
};
