#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

class AudioClip;
class Engine;

/// Plays clips from a scene object: one main clip (`play`) and any number of overlapping
/// one-shots (`playOneShot`).
///
/// What plays is tracked on the real-time clock (`Time::realtimeSinceStartup`, the virtual clock
/// in headless runs), whatever the time scale: a clip started at real time t sounds until
/// t + length, or until stopped when looping. That state is the same with or without an audio
/// device; the device, when open, only makes it heard.
///
/// Pause holds everything the source plays, one-shots included, and freezes its clock; so does
/// the app going to the background. Disabling or destroying the source stops it, and a disabled
/// or hidden source plays nothing (warning logged).
///
/// A source can play before the device opens (a window opens it once its first frame is shown,
/// when the first scene's music has begun): `playOnOpenedDevice` then makes heard what it sounds.
///
/// Pitch is kept and reported but not applied: SDL_mixer has no pitch shift, so clips always
/// sound, and last, at normal speed.
///
/// Template fields: "clip" (resource path, or null), "loop", "pitch", "volume", "mute", "playOnAwake".
class AudioSource final : public Component {
public:
    ~AudioSource() override;

    /// The clip `play` starts; null when none.
    [[nodiscard]] const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// Sets the main clip; a different clip stops the main sound (one-shots go on).
    void setClip(std::shared_ptr<const AudioClip> clip);

    /// Whether `play` repeats the clip until stopped; takes effect at the next `play`.
    [[nodiscard]] bool loop() const { return loop_; }
    /// See `loop`.
    void setLoop(bool loop) { loop_ = loop; }

    /// Playback speed factor, -3..3 (1: normal); reported only, see the class comment.
    [[nodiscard]] float pitch() const { return pitch_; }
    /// Clamped to -3..3; NaN leaves it as it is.
    void setPitch(float pitch);

    /// Loudness 0..1 of everything the source plays.
    [[nodiscard]] float volume() const { return volume_; }
    /// Clamped to 0..1; applies to sounds already playing.
    void setVolume(float volume);

    /// Silences the source without stopping it: muted sounds keep running on the clock.
    [[nodiscard]] bool mute() const { return mute_; }
    /// See `mute`.
    void setMute(bool mute);

    /// Whether the main clip starts each time the source becomes enabled and active.
    [[nodiscard]] bool playOnAwake() const { return playOnAwake_; }
    /// See `playOnAwake`.
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Starts the main clip from its beginning on the source's own channel and ends a pause.
    /// Without a clip nothing plays and a warning is logged.
    void play();
    /// Plays `clip` once at `volumeScale` × volume, overlapping whatever plays; the main clip is
    /// unchanged. A null clip plays nothing (warning logged).
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    /// Stops the main clip and every one-shot, and ends a pause.
    void stop();
    /// Holds everything the source plays where it is; `unPause` goes on from there.
    void pause();
    /// Ends a `pause`.
    void unPause();

    /// The main clip or a one-shot is sounding now: false when paused, stopped or run out.
    [[nodiscard]] bool isPlaying() const;
    /// The main clip is sounding now (one-shots not counted).
    [[nodiscard]] bool isPlayingClip() const;
    /// Held by `pause`.
    [[nodiscard]] bool isPaused() const { return paused_; }
    /// Real seconds into the main clip (within the clip when looping); frozen while paused,
    /// 0 when stopped or run out.
    [[nodiscard]] double time() const;
    /// The one-shots still sounding or held by a pause, oldest first.
    [[nodiscard]] std::vector<std::shared_ptr<const AudioClip>> oneShots() const;

    /// Starts on the device, which has just opened, what every source of `engine` sounds by its
    /// clock but began while the device was closed: each such sound from its beginning, as its
    /// clock goes on (a held one waits, paused, for its release). Nothing while the device is closed.
    static void playOnOpenedDevice(Engine& engine);

protected:
    void readFields(const Fields& fields) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

private:
    /// One clip started by this source.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float volumeScale = 1;
        double played = 0; ///< real seconds heard before `since`
        double since = 0;  ///< real time the voice last started running
        AudioDevice::Playback playback;
    };

    [[nodiscard]] double now() const;
    [[nodiscard]] bool held() const { return paused_ || appPaused_; }
    [[nodiscard]] double position(const Voice& voice) const;
    [[nodiscard]] bool sounding(const Voice& voice) const;
    [[nodiscard]] float loudness(const Voice& voice) const;
    void startVoice(Voice& voice);
    /// `playOnOpenedDevice` for this source.
    void startOnDevice();
    void hold();
    void release();
    void applyVolume();
    void stopVoice(Voice& voice);
    void forgetEnded();

    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float pitch_ = 1;
    float volume_ = 1;
    bool mute_ = false;
    bool playOnAwake_ = false;

    bool paused_ = false;
    bool appPaused_ = false;
    std::unique_ptr<Voice> main_; ///< null: the main clip is stopped
    std::vector<Voice> oneShots_;
    int channel_ = -1; ///< the mixer channel reserved for the main clip
};
