#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

namespace {
/// Clips up to this long (seconds) are decoded for the mixer as they load; longer ones are streamed.
constexpr double DECODE_AHEAD_SECONDS = 3;

struct Decoded {
    double length = 0; ///< seconds
    int frequency = 0; ///< Hz
    int channels = 0;
};

/// The run's clips by resource path, and by the file it names, so "Sounds/click" and
/// "Sounds/click.wav" share a clip.
struct Clips {
    ResourceCache<const AudioClip> byPath;
    ResourceCache<const AudioClip> byFile;
};

ResourceCache<const AudioClip>& cache()
{
    return Context::current().get<Clips>().byPath;
}
ResourceCache<const AudioClip>& byFile()
{
    return Context::current().get<Clips>().byFile;
}

// Every clip alive, cached or not, so closing the device can free all mixer samples. Process-wide,
// not the run's: a clip may outlive the run that loaded it and must still find the set to leave it.
// Never destroyed: clips unregister themselves while statics are torn down at exit.
std::set<const AudioClip*>& live()
{
    static auto* clips = new std::set<const AudioClip*>();
    return *clips;
}

/// The whole file in one read.
std::optional<std::vector<unsigned char>> readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0)) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int64_t le64(const unsigned char* p)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(le32(p)) |
                                     static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

// A plain PCM or float WAV, from its first bytes alone: the length is in the header, so the
// (long) music need not be read and decoded at start-up. Nothing for any other file, and for one
// whose data runs past its end; those are decoded in full (below), which gives the same length.
std::optional<Decoded> plainWav(const std::filesystem::path& file)
{
    std::array<unsigned char, 4096> head{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(file, failed);
    if (failed || got < 12 || std::memcmp(&head[0], "RIFF", 4) != 0 ||
        std::memcmp(&head[8], "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::optional<Decoded> format;
    unsigned frameBytes = 0;
    for (std::size_t at = 12; at + 8 <= got;) {
        const std::uint32_t bytes = le32(&head[at + 4]);
        const unsigned char* body = &head[at + 8];
        if (std::memcmp(&head[at], "fmt ", 4) == 0) {
            if (bytes < 16 || at + 8 + 16 > got) {
                return std::nullopt;
            }
            const unsigned tag = le16(body);
            const unsigned channels = le16(body + 2);
            const std::uint32_t frequency = le32(body + 4);
            const unsigned blockAlign = le16(body + 12);
            const unsigned bits = le16(body + 14);
            const bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool ieeeFloat = tag == 3 && bits == 32;
            if (!(pcm || ieeeFloat) || channels == 0 || channels > 8 || frequency == 0 ||
                frequency > 384000 || blockAlign != channels * bits / 8) {
                return std::nullopt;
            }
            format = Decoded{0, static_cast<int>(frequency), static_cast<int>(channels)};
            frameBytes = blockAlign;
        } else if (std::memcmp(&head[at], "data", 4) == 0) {
            if (!format || at + 8 + std::uintmax_t{bytes} > size) {
                return std::nullopt;
            }
            format->length = static_cast<double>(bytes / frameBytes) / format->frequency;
            return format;
        }
        at += 8 + std::size_t{bytes} + (bytes & 1); // chunks are padded to an even size
    }
    return std::nullopt;
}

// Any WAV that SDL reads (PCM, float, ADPCM, ...), decoded in full to count its frames.
std::optional<Decoded> decodeWav(const std::vector<unsigned char>& data, std::string& error)
{
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "too large";
        return std::nullopt;
    }
    SDL_RWops* io = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!io) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_AudioSpec wavFormat{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(io, 1, &wavFormat, &samples, &bytes)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_FreeWAV(samples);
    const int frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * wavFormat.channels;
    if (wavFormat.freq <= 0 || frameBytes <= 0) {
        error = "no sample rate or channels";
        return std::nullopt;
    }
    return Decoded{static_cast<double>(bytes / static_cast<Uint32>(frameBytes)) / wavFormat.freq,
                   wavFormat.freq, wavFormat.channels};
}

// Ogg Vorbis: the rate and channels from the identification header, the length from the
// granule position (the frame count) of the last page that ends a packet.
std::optional<Decoded> decodeOgg(const std::vector<unsigned char>& data, std::string& error)
{
    constexpr std::size_t PAGE_HEADER = 27;
    if (data.size() < PAGE_HEADER + 1) {
        error = "truncated Ogg page";
        return std::nullopt;
    }
    const std::size_t segments = data[26];
    const std::size_t packet = PAGE_HEADER + segments;
    if (data.size() < packet + 16 || data[packet] != 1 || std::memcmp(&data[packet + 1], "vorbis", 6) != 0) {
        error = "not an Ogg Vorbis stream";
        return std::nullopt;
    }
    const int channels = data[packet + 11];
    const std::uint32_t frequency = le32(&data[packet + 12]);
    if (channels <= 0 || frequency == 0 || frequency > 384000) {
        error = "bad Vorbis header";
        return std::nullopt;
    }
    for (std::size_t at = data.size() - PAGE_HEADER + 1; at-- > 0;) {
        if (std::memcmp(&data[at], "OggS", 4) != 0 || data[at + 4] != 0) {
            continue;
        }
        const std::int64_t granule = le64(&data[at + 6]);
        if (granule > 0) {
            return Decoded{static_cast<double>(granule) / frequency, static_cast<int>(frequency), channels};
        }
        if (granule == 0) {
            break;
        }
    }
    error = "no audio pages";
    return std::nullopt;
}

std::optional<Decoded> decode(const std::filesystem::path& file, std::string& error)
{
    if (auto plain = plainWav(file)) {
        return plain;
    }
    const auto data = readBytes(file);
    if (!data) {
        error = "cannot read the file";
        return std::nullopt;
    }
    if (data->size() >= 4 && std::memcmp(data->data(), "RIFF", 4) == 0) {
        return decodeWav(*data, error);
    }
    if (data->size() >= 4 && std::memcmp(data->data(), "OggS", 4) == 0) {
        return decodeOgg(*data, error);
    }
    error = "neither a WAV nor an Ogg file";
    return std::nullopt;
}
} // namespace

AudioClip::~AudioClip()
{
    live().erase(this);
    AudioDevice::forgetWaiting(*this);
    collect();
    if (chunk_) {
        MixerLibrary::get()->freeChunk(chunk_);
    }
    if (music_) {
        MixerLibrary::get()->freeMusic(music_);
    }
}

std::shared_ptr<const AudioClip> AudioClip::load(std::string_view path)
{
    return cache().get(path, [path]() -> std::shared_ptr<const AudioClip> {
        const auto file = Resources::locate(path, {".wav", ".ogg"});
        if (!file) {
            Log::error("audio clip \"" + std::string(path) + "\" not found under " +
                       Resources::root().string());
            return nullptr;
        }
        return byFile().get(file->string(), [&]() -> std::shared_ptr<const AudioClip> {
            std::string error;
            const auto decoded = decode(*file, error);
            if (!decoded) {
                Log::error("audio clip \"" + std::string(path) + "\" (" + file->string() +
                           ") is broken: " + error);
                return nullptr;
            }
            std::shared_ptr<AudioClip> clip(new AudioClip());
            clip->path_ = std::string(path);
            const std::size_t slash = clip->path_.find_last_of('/');
            clip->name_ = slash == std::string::npos ? clip->path_ : clip->path_.substr(slash + 1);
            clip->file_ = *file;
            clip->length_ = decoded->length;
            clip->frequency_ = decoded->frequency;
            clip->channels_ = decoded->channels;
            live().insert(clip.get());
            // With the device open, a short clip is decoded for the mixer now rather than on its
            // first play; the music, long and resampled, when it first plays.
            if (AudioDevice::isOpen() && !clip->streamed()) {
                clip->decodeAhead();
            }
            return clip;
        });
    });
}

void AudioClip::clearCache()
{
    cache().clear();
    byFile().clear();
}

void AudioClip::decodeAhead() const
{
    if (chunk_ || chunkFailed_ || decoding_.valid()) {
        return;
    }
#ifndef __EMSCRIPTEN__
    const MixerLibrary* mixer = MixerLibrary::get();
    try {
        // The mixer decodes and resamples a file without touching what it plays meanwhile.
        decoding_ = std::async(std::launch::async, [mixer, file = file_.string()] {
            Samples samples{mixer->loadWav(file.c_str()), {}};
            if (!samples.chunk) {
                samples.error = Mix_GetError(); // this thread's own
            }
            return samples;
        });
        return;
    } catch (const std::system_error&) {
        // No thread to be had: decode here.
    }
#endif
    (void)chunk();
}

void AudioClip::decodeAllAhead()
{
    for (const AudioClip* clip : live()) {
        if (!clip->streamed()) {
            clip->decodeAhead();
        }
    }
}

void AudioClip::collect() const
{
    if (!decoding_.valid()) {
        return;
    }
    Samples samples = decoding_.get();
    if (chunk_ || chunkFailed_) { // cannot happen while decoding, but never leak one
        if (samples.chunk) {
            MixerLibrary::get()->freeChunk(samples.chunk);
        }
        return;
    }
    chunk_ = samples.chunk;
    if (!chunk_) {
        chunkFailed_ = true;
        Log::error("audio clip \"" + path_ + "\": the mixer cannot play it: " + samples.error);
    }
}

bool AudioClip::streamed() const
{
    return length_ > DECODE_AHEAD_SECONDS;
}

_Mix_Music* AudioClip::music() const
{
    if (music_ || musicFailed_ || !AudioDevice::isOpen()) {
        return music_;
    }
    music_ = MixerLibrary::get()->loadMusic(file_.string().c_str());
    if (!music_) {
        musicFailed_ = true;
        Log::error("audio clip \"" + path_ + "\": the mixer cannot stream it: " + Mix_GetError());
    }
    return music_;
}

bool AudioClip::ready() const
{
    return !decoding_.valid() || decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

Mix_Chunk* AudioClip::chunk() const
{
    collect();
    if (chunk_ || chunkFailed_ || !AudioDevice::isOpen()) {
        return chunk_;
    }
    chunk_ = MixerLibrary::get()->loadWav(file_.string().c_str());
    if (!chunk_) {
        chunkFailed_ = true;
        Log::error("audio clip \"" + path_ + "\": the mixer cannot play it: " + Mix_GetError());
    }
    return chunk_;
}

double AudioClip::playableLength() const
{
    const Mix_Chunk* samples = chunk();
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!samples || MixerLibrary::get()->querySpec(&frequency, &format, &channels) == 0 || frequency <= 0) {
        return 0;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    return frameBytes > 0 ? static_cast<double>(samples->alen / static_cast<Uint32>(frameBytes)) / frequency
                          : 0;
}

void AudioClip::releaseAllChunks()
{
    for (const AudioClip* clip : live()) {
        clip->collect();
        if (clip->chunk_) {
            MixerLibrary::get()->freeChunk(clip->chunk_);
            clip->chunk_ = nullptr;
        }
        clip->chunkFailed_ = false;
        if (clip->music_) {
            MixerLibrary::get()->freeMusic(clip->music_);
            clip->music_ = nullptr;
        }
        clip->musicFailed_ = false;
    }
}
