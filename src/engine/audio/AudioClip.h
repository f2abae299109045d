#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;
struct _Mix_Music;

/// A sound loaded by resource path: "Sounds/click" names assets/Sounds/click.wav (or .ogg).
///
/// Its length comes from the header of a plain PCM or float WAV; any other file is decoded once
/// when loaded, to know its length and to refuse a broken file. Clips are cached by file, so every
/// source playing "Sounds/click" shares one clip. The samples the mixer plays are made only while
/// the audio device is open (see `AudioDevice`): a short clip's on a thread of their own as it
/// loads, or as the device opens for one loaded before, so a scene starts without waiting for its
/// sounds. A long one (the music) is not decoded ahead at all: the mixer streams it from the file
/// as it plays.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// The clip at a resource path, trying .wav, then .ogg; loaded once and cached. Null, with
    /// an error logged, when the file is missing or cannot be decoded.
    [[nodiscard]] static std::shared_ptr<const AudioClip> load(std::string_view path);
    /// Forgets cached clips, so edited files load anew; sources keep the clips they hold.
    static void clearCache();

    /// The last part of the resource path: "click" for "Sounds/click".
    [[nodiscard]] const std::string& name() const { return name_; }
    /// The resource path the clip was loaded by.
    [[nodiscard]] const std::string& path() const { return path_; }
    /// The file the clip was decoded from.
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    /// Seconds of sound at normal speed.
    [[nodiscard]] double length() const { return length_; }
    /// Sample frames per second of the file.
    [[nodiscard]] int frequency() const { return frequency_; }
    /// Interleaved channels of the file: 1 mono, 2 stereo.
    [[nodiscard]] int channels() const { return channels_; }
    /// Seconds of the samples the mixer made of the file (decoded now if not yet); 0 while the
    /// device is closed or when the mixer cannot decode it.
    [[nodiscard]] double playableLength() const;

private:
    friend class AudioDevice;

    AudioClip() = default;

    /// The mixer's samples, made on first need while the device is open (waiting for the decoding
    /// begun at the load); null when closed or when the mixer cannot decode the file (logged once).
    [[nodiscard]] Mix_Chunk* chunk() const;
    /// Whether the clip is long enough to be streamed as music rather than decoded whole.
    [[nodiscard]] bool streamed() const;
    /// The mixer's stream of the file, opened on first need while the device is open; null when
    /// closed or when the mixer cannot open the file (logged once).
    [[nodiscard]] _Mix_Music* music() const;
    /// Whether `chunk` gives its answer without waiting.
    [[nodiscard]] bool ready() const;
    /// Begins decoding the samples on another thread (at once where there are no threads).
    void decodeAhead() const;
    /// `decodeAhead` for every live short clip; the device calls this as it opens, for the clips
    /// loaded while it was closed.
    static void decodeAllAhead();
    /// Frees the mixer's samples of every live clip; the device calls this before closing.
    static void releaseAllChunks();

    std::string name_;
    std::string path_;
    std::filesystem::path file_;
    double length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    /// What decoding a file for the mixer gives.
    struct Samples {
        Mix_Chunk* chunk = nullptr;
        std::string error; ///< why there is no chunk
    };
    /// Takes the samples decoded ahead, waiting for them if need be.
    void collect() const;

    mutable Mix_Chunk* chunk_ = nullptr;
    mutable bool chunkFailed_ = false;      ///< the mixer refused the file; not retried
    mutable std::future<Samples> decoding_; ///< valid while decoded ahead and not yet collected
    mutable _Mix_Music* music_ = nullptr;
    mutable bool musicFailed_ = false; ///< the mixer cannot stream the file; not retried
};
