/*
 * Keeps what each source plays as voices timed on the real-time clock, and mirrors them to the
 * audio device when it is open. A voice's position is the time banked in `played` plus, unless
 * held, the time since `since`, so starting, holding and releasing all work by changing those two
 * numbers. `held()` joins two flags, the source's own pause and the app's pause, and `hold` and
 * `release` must run only when the joined result changes. Voices that have run out stay stored
 * until `play`, `playOneShot` or `startOnDevice` sweeps them, so queries compare position with
 * clip length themselves.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

AudioSource::~AudioSource()
{
    // Voices are halted before the channel is given back, so the main sound is not left running on
    // a channel that others may then use.
    stop();
    AudioDevice::releaseChannel(channel_);
}

void AudioSource::readFields(const Fields& fields)
{
    if (fields.has("clip")) {
        const Json& path = fields.raw()["clip"];
        if (path.is_null() || (path.is_string() && path.get<std::string>().empty())) {
            setClip(nullptr);
        } else if (path.is_string()) {
            setClip(AudioClip::load(path.get<std::string>())); // a missing clip is logged there
        } else {
            fields.fail("clip", "expected a resource path text");
        }
    }
    fields.read("loop", loop_);
    // Pitch and volume are read into a local that starts at the current value and then pass
    // through the setters, so values from a template get the same clamping and NaN check as values
    // set from code.
    float value = pitch_;
    fields.read("pitch", value);
    setPitch(value);
    value = volume_;
    fields.read("volume", value);
    setVolume(value);
    fields.read("mute", mute_);
    fields.read("playOnAwake", playOnAwake_);
}

void AudioSource::onEnable()
{
    if (playOnAwake_ && clip_) {
        play();
    }
}

void AudioSource::onDisable()
{
    stop();
}

void AudioSource::onDestroy()
{
    stop();
    AudioDevice::releaseChannel(channel_);
    // Forgetting the number keeps the destructor, which releases `channel_` again, from giving
    // back a channel that may since belong to another source.
    channel_ = -1;
}

void AudioSource::onApplicationPause(bool paused)
{
    if (paused == appPaused_) {
        return;
    }
    // Compares the joined state before and after: if the source was already paused by `pause`, the
    // app going to the background changes nothing, and coming back does not resume it.
    const bool wasHeld = held();
    appPaused_ = paused;
    if (!wasHeld && held()) {
        hold();
    } else if (wasHeld && !held()) {
        release();
    }
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip)
{
    // Setting the clip that is already set returns early, so the main sound goes on instead of
    // being cut.
    if (clip == clip_) {
        return;
    }
    if (main_) {
        stopVoice(*main_);
        main_.reset();
    }
    clip_ = std::move(clip);
}

void AudioSource::setPitch(float pitch)
{
    if (!std::isnan(pitch)) {
        pitch_ = std::clamp(pitch, -3.0f, 3.0f);
    }
}

void AudioSource::setVolume(float volume)
{
    if (!std::isnan(volume)) {
        volume_ = std::clamp(volume, 0.0f, 1.0f);
        applyVolume();
    }
}

void AudioSource::setMute(bool mute)
{
    mute_ = mute;
    applyVolume();
}

void AudioSource::play()
{
    forgetEnded();
    if (!clip_) {
        Log::warning("AudioSource on \"" + gameObject().name() + "\": play() without a clip; nothing plays");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::warning("AudioSource on \"" + gameObject().name() + "\" is disabled or hidden; nothing plays");
        return;
    }
    if (main_) {
        stopVoice(*main_);
        main_.reset();
    }
    // Comes after the old main voice is dropped, so ending the pause resumes the one-shots but not
    // the sound being replaced.
    unPause();
    if (channel_ < 0) {
        channel_ = AudioDevice::reserveChannel();
    }
    main_ = std::make_unique<Voice>();
    main_->clip = clip_;
    main_->loop = loop_;
    // The app's pause can still hold the source here; the voice then stays at position 0 until
    // `release` starts it.
    if (!held()) {
        startVoice(*main_);
    }
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale)
{
    forgetEnded();
    if (!clip) {
        Log::warning("AudioSource on \"" + gameObject().name() +
                     "\": playOneShot() without a clip; nothing plays");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::warning("AudioSource on \"" + gameObject().name() + "\" is disabled or hidden; nothing plays");
        return;
    }
    Voice& voice = oneShots_.emplace_back();
    voice.clip = std::move(clip);
    // A NaN scale counts as 1 and a negative one as 0.
    voice.volumeScale = std::isnan(volumeScale) ? 1 : std::max(0.0f, volumeScale);
    if (!held()) {
        startVoice(voice);
    }
}

void AudioSource::stop()
{
    if (main_) {
        stopVoice(*main_);
        main_.reset();
    }
    for (Voice& voice : oneShots_) {
        stopVoice(voice);
    }
    oneShots_.clear();
    // Only the source's own pause ends; `appPaused_` stays, so a sound begun while the app is
    // paused still waits.
    paused_ = false;
}

void AudioSource::pause()
{
    if (paused_) {
        return;
    }
    const bool wasHeld = held();
    paused_ = true;
    if (!wasHeld) {
        hold();
    }
}

void AudioSource::unPause()
{
    if (!paused_) {
        return;
    }
    paused_ = false;
    if (!held()) {
        release();
    }
}

bool AudioSource::isPlaying() const
{
    return isPlayingClip() ||
           std::any_of(oneShots_.begin(), oneShots_.end(), [this](const Voice& v) { return sounding(v); });
}

bool AudioSource::isPlayingClip() const
{
    return main_ && sounding(*main_);
}

double AudioSource::time() const
{
    if (!main_) {
        return 0;
    }
    const double at = position(*main_);
    // Uses the voice's clip. For a looping 2.5 s clip at position 6, `fmod` gives 1.0; the length
    // check avoids dividing by zero for an empty clip.
    const double length = main_->clip->length();
    if (main_->loop) {
        return length > 0 ? std::fmod(at, length) : 0;
    }
    return at < length ? at : 0;
}

std::vector<std::shared_ptr<const AudioClip>> AudioSource::oneShots() const
{
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (const Voice& voice : oneShots_) {
        // Tests position rather than `sounding`, which is false while held, so paused one-shots
        // are still listed.
        if (position(voice) < voice.clip->length()) {
            clips.push_back(voice.clip);
        }
    }
    return clips;
}

double AudioSource::now() const
{
    return engine().realTime();
}

double AudioSource::position(const Voice& voice) const
{
    return voice.played + (held() ? 0 : now() - voice.since);
}

bool AudioSource::sounding(const Voice& voice) const
{
    return !held() && (voice.loop || position(voice) < voice.clip->length());
}

float AudioSource::loudness(const Voice& voice) const
{
    return mute_ ? 0 : volume_ * voice.volumeScale;
}

void AudioSource::startVoice(Voice& voice)
{
    voice.since = now();
    // The main voice is recognised by its address and gets the reserved channel; one-shots pass -1
    // to take a free one. With the device closed the playback stays unstarted, yet `since` is set,
    // so the clock runs anyway.
    voice.playback =
        AudioDevice::play(*voice.clip, &voice == main_.get() ? channel_ : -1, voice.loop, loudness(voice));
}

void AudioSource::playOnOpenedDevice(Engine& engine)
{
    if (!AudioDevice::isOpen()) {
        return;
    }
    for (AudioSource* source : engine.componentsOfType<AudioSource>()) {
        source->startOnDevice();
    }
}

void AudioSource::startOnDevice()
{
    // Sweeping first keeps sounds whose time ran out while the device was closed from being heard
    // late.
    forgetEnded();
    if (main_ && channel_ < 0) {
        channel_ = AudioDevice::reserveChannel();
    }
    const auto start = [this](Voice& voice) {
        if (voice.playback.started()) {
            return;
        }
        voice.playback = AudioDevice::play(*voice.clip, &voice == main_.get() ? channel_ : -1, voice.loop,
                                           loudness(voice));
        // Started and paused at once, so that `release` finds a started playback and resumes it.
        if (held()) {
            AudioDevice::pause(voice.playback);
        }
    };
    if (main_) {
        start(*main_);
    }
    std::for_each(oneShots_.begin(), oneShots_.end(), start);
}

void AudioSource::hold()
{
    const double t = now();
    auto freeze = [t](Voice& voice) {
        // Adds the running time directly, because the held flag is already set and `position`
        // would leave it out. Started at 10 and held at 13, a voice banks 3; released at 20, it is
        // at 4 when the clock reads 21. A second call without a release between would count time
        // twice.
        voice.played += t - voice.since;
        AudioDevice::pause(voice.playback);
    };
    if (main_) {
        freeze(*main_);
    }
    std::for_each(oneShots_.begin(), oneShots_.end(), freeze);
}

void AudioSource::release()
{
    auto thaw = [this](Voice& voice) {
        if (voice.playback.started()) {
            voice.since = now();
            AudioDevice::resume(voice.playback);
        } else if (voice.played == 0) {
            startVoice(voice); // begun while held: starts now, from the beginning
        } else {
            voice.since = now(); // the device could not play it; the clock goes on regardless
        }
    };
    if (main_) {
        thaw(*main_);
    }
    std::for_each(oneShots_.begin(), oneShots_.end(), thaw);
}

void AudioSource::applyVolume()
{
    if (main_) {
        AudioDevice::setVolume(main_->playback, loudness(*main_));
    }
    for (const Voice& voice : oneShots_) {
        AudioDevice::setVolume(voice.playback, loudness(voice));
    }
}

void AudioSource::stopVoice(Voice& voice)
{
    AudioDevice::halt(voice.playback);
    // Clearing the playback marks the voice as not started, so later calls no longer refer to the
    // halted sound.
    voice.playback = {};
}

void AudioSource::forgetEnded()
{
    // One-shots never loop, so length alone decides; a looping main voice is kept until stopped.
    std::erase_if(oneShots_, [this](const Voice& v) { return position(v) >= v.clip->length(); });
    if (main_ && !main_->loop && position(*main_) >= main_->clip->length()) {
        main_.reset();
    }
}
