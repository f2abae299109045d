#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <vector>

namespace {
struct Decoded {
    double length = 0; ///< seconds
    int frequency = 0; ///< Hz
    int channels = 0;
};

/// By resource path, and by the file it names, so "Sounds/click" and "Sounds/click.wav" share a clip.
ResourceCache<const AudioClip>& cache()
{
    static ResourceCache<const AudioClip> clips;
    return clips;
}
ResourceCache<const AudioClip>& byFile()
{
    static ResourceCache<const AudioClip> clips;
    return clips;
}

// Every clip alive, cached or not, so closing the device can free all mixer samples. Never
// destroyed: clips in the cache unregister themselves while statics are torn down at exit.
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
    if (chunk_) {
        Mix_FreeChunk(chunk_);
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
            // With the device open, decode for the mixer now rather than on the first play.
            (void)clip->chunk();
            return clip;
        });
    });
}

void AudioClip::clearCache()
{
    cache().clear();
    byFile().clear();
}

Mix_Chunk* AudioClip::chunk() const
{
    if (chunk_ || chunkFailed_ || !AudioDevice::isOpen()) {
        return chunk_;
    }
    chunk_ = Mix_LoadWAV(file_.string().c_str());
    if (!chunk_) {
        chunkFailed_ = true;
        Log::error("audio clip \"" + path_ + "\": the mixer cannot play it: " + Mix_GetError());
    }
    return chunk_;
}

void AudioClip::releaseAllChunks()
{
    for (const AudioClip* clip : live()) {
        if (clip->chunk_) {
            Mix_FreeChunk(clip->chunk_);
            clip->chunk_ = nullptr;
        }
        clip->chunkFailed_ = false;
    }
}
