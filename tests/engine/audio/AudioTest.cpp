#include "LogCapture.h"
#include "ScopedEnv.h"
#include "ScratchDir.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void put16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

void put64(std::string& out, std::uint64_t v)
{
    put32(out, static_cast<std::uint32_t>(v & 0xffffffff));
    put32(out, static_cast<std::uint32_t>(v >> 32));
}

// A 16-bit mono PCM WAV of silence, `frames` long at `rate` Hz.
std::string wav(std::uint32_t frames, std::uint32_t rate = 8000)
{
    std::string out = "RIFF";
    put32(out, 36 + frames * 2);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, frames * 2);
    out.append(frames * 2, '\0');
    return out;
}

// A WAV of `frames` frames of silence in any layout, with `before` (whole chunks) ahead of the data
// and a data chunk that claims `extra` more bytes than it holds.
struct WavLayout {
    std::uint16_t tag = 1; // 1 PCM, 3 IEEE float
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    std::uint16_t blockAlign = 0; // 0: channels * bits / 8
    std::string before;
    std::uint32_t extra = 0;
};

std::string wavOf(const WavLayout& layout, std::uint32_t frames)
{
    const std::uint16_t align =
        layout.blockAlign ? layout.blockAlign : static_cast<std::uint16_t>(layout.channels * layout.bits / 8);
    const std::uint32_t bytes = frames * (layout.channels * layout.bits / 8u);
    std::string out = "RIFF";
    put32(out, static_cast<std::uint32_t>(36 + layout.before.size() + bytes));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, layout.tag);
    put16(out, layout.channels);
    put32(out, layout.rate);
    put32(out, layout.rate * align);
    put16(out, align);
    put16(out, layout.bits);
    out += layout.before;
    out += "data";
    put32(out, bytes + layout.extra);
    out.append(bytes, '\0');
    return out;
}

// One Ogg page holding `body` (less than 255 bytes); the checksum is not checked on load.
std::string oggPage(std::int64_t granule, std::uint32_t sequence, const std::string& body)
{
    std::string page = "OggS";
    page += '\0';                          // version
    page += sequence == 0 ? '\x02' : '\0'; // first page of the stream
    put64(page, static_cast<std::uint64_t>(granule));
    put32(page, 1); // stream serial
    put32(page, sequence);
    put32(page, 0); // checksum
    page += '\x01';
    page += static_cast<char>(body.size());
    return page + body;
}

// An Ogg Vorbis stream's outline: the identification header, then a last page at `frames`.
std::string ogg(std::int64_t frames, std::uint32_t rate = 8000)
{
    std::string id = "\x01vorbis";
    put32(id, 0); // version
    id += '\x01'; // channels
    put32(id, rate);
    put32(id, 0); // bitrates
    put32(id, 0);
    put32(id, 0);
    id += '\xb8'; // block sizes
    id += '\x01'; // framing
    return oggPage(0, 0, id) + oggPage(frames, 1, std::string(40, '\x55'));
}

// A scratch asset root with clips of known lengths, a fresh engine, every log line captured and
// the real-time clock driven by hand. No audio device is opened: the state is what is checked.
class AudioTest : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60; ///< real seconds

    AudioTest()
    {
        if (root.empty()) {
            ADD_FAILURE() << "no scratch directory";
        }
        fs::create_directories(root / "Sounds");
        write("Sounds/half.wav", wav(4000));   // 0.5 s
        write("Sounds/second.wav", wav(8000)); // 1 s
        write("Sounds/tick.wav", wav(800));    // 0.1 s
        write("Sounds/both.wav", wav(4000));   // .wav wins over .ogg
        write("Sounds/both.ogg", ogg(16000));
        write("Sounds/vorbis.ogg", ogg(12000)); // 1.5 s
        write("Sounds/garbage.wav", "this is not a sound file at all");
        write("Sounds/cut.wav", wav(4000).substr(0, 30));
        write("Sounds/noaudio.ogg", ogg(0)); // headers only

        Resources::setRoot(root); // for this test's run only
    }

    void write(const std::string& relative, const std::string& bytes)
    {
        std::ofstream(root / relative, std::ios::binary | std::ios::trunc) << bytes;
    }

    /// Runs frames of real time, at whatever time scale is set, for about `seconds`.
    void runFor(double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += FRAME) {
            engine.frame(FRAME);
        }
    }

    AudioSource* source(std::string name = "speaker")
    {
        return engine.createObject(std::move(name))->addComponent<AudioSource>();
    }

    static std::shared_ptr<const AudioClip> clip(std::string_view path)
    {
        auto loaded = AudioClip::load(path);
        EXPECT_TRUE(loaded) << path;
        return loaded;
    }

    [[nodiscard]] std::vector<std::string> logged(Log::Level level) const { return log.of(level); }

    ScratchDir scratch{"audio-test"};
    const fs::path& root = scratch.path;
    LogCapture log;
    Engine engine;
};

// --- clips -------------------------------------------------------------------------------------

TEST_F(AudioTest, ClipsLoadByResourcePathWithTheirDecodedLength)
{
    struct Case {
        const char* path;
        double length; // seconds
        const char* file;
    };
    const Case cases[] = {
        {"Sounds/half", 0.5, "half.wav"},
        {"Sounds/second", 1.0, "second.wav"},
        {"Sounds/vorbis", 1.5, "vorbis.ogg"},
        {"Sounds/both", 0.5, "both.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto loaded = clip(c.path);
        ASSERT_TRUE(loaded);
        EXPECT_DOUBLE_EQ(loaded->length(), c.length);
        EXPECT_EQ(loaded->path(), c.path);
        EXPECT_EQ(loaded->file().filename(), c.file);
        EXPECT_EQ(loaded->frequency(), 8000);
        EXPECT_EQ(loaded->channels(), 1);
    }
    EXPECT_EQ(clip("Sounds/half")->name(), "half");
    EXPECT_TRUE(logged(Log::Level::Error).empty());
}

// A plain WAV's length is read from its header, any other decoded in full; both must give what
// SDL's decoder gives.
TEST_F(AudioTest, EveryWavLayoutGetsTheLengthSdlDecodesFromIt)
{
    std::string list = "LIST";
    put32(list, 5);
    list += "INFOx";
    list += '\0'; // odd chunks are padded
    struct Case {
        const char* name;
        WavLayout layout;
    };
    // clang-format off
    const Case cases[] = {
        // name             tag  channels  rate   bits  blockAlign  before  extra
        {"mono16",         {1,   1,        8000,  16,   0,          "",     0}},
        {"stereo8",        {1,   2,        22050, 8,    0,          "",     0}},
        {"mono24",         {1,   1,        8000,  24,   0,          "",     0}},
        {"stereoFloat",    {3,   2,        44100, 32,   0,          "",     0}},
        {"listFirst",      {1,   1,        8000,  16,   0,          list,   0}},
        {"dataPastTheEnd", {1,   1,        8000,  16,   0,          "",     4000}},
        {"oddBlockAlign",  {1,   1,        8000,  16,   3,          "",     0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = wavOf(c.layout, 6000);
        write(std::string("Sounds/") + c.name + ".wav", bytes);
        SDL_AudioSpec decodedAs{};
        Uint8* samples = nullptr;
        Uint32 length = 0;
        const bool sdlReads = SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())),
                                             1, &decodedAs, &samples, &length) != nullptr;
        SDL_FreeWAV(samples);
        const auto loaded = AudioClip::load(std::string("Sounds/") + c.name);
        ASSERT_EQ(loaded != nullptr, sdlReads);
        if (loaded) {
            const Uint32 frameBytes = SDL_AUDIO_BITSIZE(decodedAs.format) / 8 * decodedAs.channels;
            EXPECT_EQ(loaded->length(), static_cast<double>(length / frameBytes) / decodedAs.freq);
            EXPECT_EQ(loaded->frequency(), decodedAs.freq);
            EXPECT_EQ(loaded->channels(), decodedAs.channels);
        }
    }
}

TEST_F(AudioTest, ClipsAreCachedUntilTheCacheIsCleared)
{
    const auto first = clip("Sounds/half");
    EXPECT_EQ(AudioClip::load("Sounds/half"), first);
    EXPECT_EQ(AudioClip::load("Sounds/half.wav"), first); // one file, one clip
    AudioClip::clearCache();
    const auto again = clip("Sounds/half");
    EXPECT_NE(again, first);
    EXPECT_DOUBLE_EQ(first->length(), 0.5); // a clip still held stays usable
}

TEST_F(AudioTest, MissingOrBrokenClipsAreNullWithAnErrorNamingThem)
{
    for (const char* path :
         {"Sounds/nothing", "Sounds/garbage", "Sounds/cut", "Sounds/noaudio", "../outside", ""}) {
        SCOPED_TRACE(path);
        log.lines.clear();
        EXPECT_EQ(AudioClip::load(path), nullptr);
        const auto errors = logged(Log::Level::Error);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find(path), std::string::npos) << errors.back();
    }
}

// --- what plays --------------------------------------------------------------------------------

TEST_F(AudioTest, PlaySoundsForTheClipLengthInRealTime)
{
    AudioSource* speaker = source();
    speaker->setClip(clip("Sounds/half"));
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_EQ(speaker->time(), 0);

    speaker->play();
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_TRUE(speaker->isPlayingClip());
    runFor(0.25);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_NEAR(speaker->time(), 0.25, 1e-6);

    // Audio runs on real time: a frozen game does not hold it.
    engine.setTimeScale(0);
    runFor(0.2);
    EXPECT_NEAR(speaker->time(), 0.45, 1e-6);
    EXPECT_TRUE(speaker->isPlaying());
    runFor(0.1);
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_EQ(speaker->time(), 0);
    EXPECT_EQ(speaker->clip()->name(), "half"); // the clip stays set
}

TEST_F(AudioTest, PlayAgainRestartsFromTheBeginning)
{
    AudioSource* speaker = source();
    speaker->setClip(clip("Sounds/half"));
    speaker->play();
    runFor(0.4);
    speaker->play();
    EXPECT_EQ(speaker->time(), 0);
    runFor(0.4);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_NEAR(speaker->time(), 0.4, 1e-6);
}

TEST_F(AudioTest, LoopingPlaysUntilStoppedAndTimeWrapsWithinTheClip)
{
    AudioSource* speaker = source();
    speaker->setClip(clip("Sounds/half"));
    speaker->setLoop(true);
    speaker->play();
    runFor(1.75);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_NEAR(speaker->time(), 0.25, 1e-6);

    speaker->stop();
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_EQ(speaker->time(), 0);
    runFor(0.5);
    EXPECT_FALSE(speaker->isPlaying());
}

TEST_F(AudioTest, PauseFreezesTheSourceAndUnPauseGoesOnFromThere)
{
    AudioSource* speaker = source();
    speaker->setClip(clip("Sounds/half"));
    speaker->play();
    runFor(0.3);
    speaker->pause();
    EXPECT_TRUE(speaker->isPaused());
    EXPECT_FALSE(speaker->isPlaying());
    runFor(2);
    EXPECT_NEAR(speaker->time(), 0.3, 1e-6);

    speaker->unPause();
    EXPECT_TRUE(speaker->isPlaying());
    runFor(0.15);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_NEAR(speaker->time(), 0.45, 1e-6);
    runFor(0.1);
    EXPECT_FALSE(speaker->isPlaying()); // 0.5 s heard in all

    // Stop ends a pause, and play from a pause starts afresh.
    speaker->play();
    speaker->pause();
    speaker->stop();
    EXPECT_FALSE(speaker->isPaused());
    speaker->pause();
    speaker->play();
    EXPECT_FALSE(speaker->isPaused());
    EXPECT_TRUE(speaker->isPlaying());
}

TEST_F(AudioTest, TheAppInTheBackgroundHoldsSoundLikeAPause)
{
    AudioSource* speaker = source();
    speaker->setClip(clip("Sounds/half"));
    speaker->play();
    runFor(0.2);
    engine.setAppPaused(true);
    EXPECT_FALSE(speaker->isPlaying());
    runFor(1);
    speaker->pause(); // the player's pause outlasts the app's
    engine.setAppPaused(false);
    EXPECT_FALSE(speaker->isPlaying());
    speaker->unPause();
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_NEAR(speaker->time(), 0.2, 1e-6);
}

TEST_F(AudioTest, OneShotsOverlapWithoutTouchingTheMainClip)
{
    AudioSource* speaker = source();
    const auto music = clip("Sounds/second");
    const auto tick = clip("Sounds/tick");
    const auto half = clip("Sounds/half");
    speaker->setClip(music);
    speaker->setLoop(true);
    speaker->play();

    speaker->playOneShot(tick);
    speaker->playOneShot(half);
    speaker->playOneShot(tick);
    EXPECT_EQ(speaker->clip(), music);
    EXPECT_EQ(speaker->oneShots(), (std::vector<std::shared_ptr<const AudioClip>>{tick, half, tick}));

    runFor(0.2); // the ticks have run out, the half-second goes on
    EXPECT_EQ(speaker->oneShots(), (std::vector<std::shared_ptr<const AudioClip>>{half}));
    EXPECT_NEAR(speaker->time(), 0.2, 1e-6); // one-shots do not restart the main clip

    // Pause holds one-shots too; stop ends them with the main clip.
    speaker->pause();
    runFor(1);
    EXPECT_EQ(speaker->oneShots().size(), 1u);
    speaker->unPause();
    speaker->playOneShot(tick);
    speaker->stop();
    EXPECT_TRUE(speaker->oneShots().empty());
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_EQ(speaker->clip(), music);
}

TEST_F(AudioTest, AOneShotAloneCountsAsPlayingUntilItEnds)
{
    AudioSource* speaker = source();
    speaker->playOneShot(clip("Sounds/tick"));
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_FALSE(speaker->isPlayingClip());
    EXPECT_EQ(speaker->clip(), nullptr);
    runFor(0.15);
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_TRUE(speaker->oneShots().empty());
}

TEST_F(AudioTest, ChangingTheClipStopsTheMainClipOnly)
{
    AudioSource* speaker = source();
    speaker->setClip(clip("Sounds/second"));
    speaker->play();
    speaker->playOneShot(clip("Sounds/half"));
    speaker->setClip(clip("Sounds/second")); // same clip: goes on
    EXPECT_TRUE(speaker->isPlayingClip());
    speaker->setClip(clip("Sounds/half"));
    EXPECT_FALSE(speaker->isPlayingClip());
    EXPECT_EQ(speaker->oneShots().size(), 1u);
}

TEST_F(AudioTest, DisablingOrHidingTheSourceStopsIt)
{
    AudioSource* speaker = source();
    speaker->setClip(clip("Sounds/second"));
    speaker->play();
    speaker->setEnabled(false);
    EXPECT_FALSE(speaker->isPlaying());
    speaker->setEnabled(true);
    speaker->play();
    speaker->gameObject().setActive(false);
    EXPECT_FALSE(speaker->isPlaying());

    // While hidden or disabled it plays nothing, and says so.
    log.lines.clear();
    speaker->play();
    speaker->playOneShot(clip("Sounds/tick"));
    speaker->gameObject().setActive(true);
    speaker->setEnabled(false);
    speaker->play();
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_EQ(logged(Log::Level::Warning).size(), 3u);
}

TEST_F(AudioTest, WithoutAClipNothingPlaysAndAWarningSaysSo)
{
    AudioSource* speaker = source("mute speaker");
    speaker->play();
    speaker->playOneShot(nullptr);
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_TRUE(speaker->oneShots().empty());
    const auto warnings = logged(Log::Level::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("mute speaker"), std::string::npos);
}

TEST_F(AudioTest, SettingsAreClampedAndKept)
{
    AudioSource* speaker = source();
    EXPECT_EQ(speaker->pitch(), 1);
    EXPECT_EQ(speaker->volume(), 1);
    speaker->setPitch(0.4f);
    EXPECT_FLOAT_EQ(speaker->pitch(), 0.4f);
    speaker->setPitch(7);
    EXPECT_EQ(speaker->pitch(), 3);
    speaker->setPitch(std::nanf(""));
    EXPECT_EQ(speaker->pitch(), 3);
    speaker->setVolume(-1);
    EXPECT_EQ(speaker->volume(), 0);
    speaker->setVolume(1.5f);
    EXPECT_EQ(speaker->volume(), 1);

    // Pitch is not applied to playback: a clip lasts its length whatever the pitch.
    speaker->setClip(clip("Sounds/half"));
    speaker->setPitch(0.5f);
    speaker->setMute(true);
    speaker->play();
    runFor(0.45);
    EXPECT_TRUE(speaker->isPlaying()); // muted sounds still run
    runFor(0.1);
    EXPECT_FALSE(speaker->isPlaying());
}

// --- templates ---------------------------------------------------------------------------------

class AudioTemplateTest : public AudioTest {
protected:
    GameObject* instantiate(const Json& component)
    {
        Json audio = component;
        audio["type"] = "AudioSource";
        std::string error;
        tree = Template::parse(Json{{"name", "Jukebox"}, {"components", Json::array({audio})}}, "jukebox",
                               error);
        EXPECT_TRUE(tree) << error;
        return tree ? engine.instantiate(*tree) : nullptr;
    }

    std::shared_ptr<const Template> tree;
};

TEST_F(AudioTemplateTest, FieldsSetTheSourceAndPlayOnAwakeStartsIt)
{
    ASSERT_TRUE(ComponentRegistry::instance().has("AudioSource"));
    GameObject* jukebox = instantiate(
        {{"clip", "Sounds/half"}, {"loop", true}, {"pitch", 0.8}, {"volume", 0.25}, {"playOnAwake", true}});
    ASSERT_TRUE(jukebox);
    auto* speaker = jukebox->getComponent<AudioSource>();
    ASSERT_TRUE(speaker);
    EXPECT_EQ(speaker->clip(), AudioClip::load("Sounds/half"));
    EXPECT_TRUE(speaker->loop());
    EXPECT_FLOAT_EQ(speaker->pitch(), 0.8f);
    EXPECT_FLOAT_EQ(speaker->volume(), 0.25f);
    EXPECT_TRUE(speaker->playOnAwake());
    EXPECT_TRUE(speaker->isPlaying());
    runFor(2);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_TRUE(logged(Log::Level::Error).empty());
}

TEST_F(AudioTemplateTest, AMissingClipIsLoggedAndPlaysNothing)
{
    GameObject* jukebox = instantiate({{"clip", "Sounds/lost"}, {"playOnAwake", true}});
    ASSERT_TRUE(jukebox);
    auto* speaker = jukebox->getComponent<AudioSource>();
    ASSERT_TRUE(speaker);
    EXPECT_EQ(speaker->clip(), nullptr);
    EXPECT_FALSE(speaker->isPlaying());
    const auto errors = logged(Log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Sounds/lost"), std::string::npos);
    speaker->play();
    EXPECT_FALSE(speaker->isPlaying());
}

TEST_F(AudioTemplateTest, AClipOfTheWrongTypeIsLoggedAndLeftUnset)
{
    GameObject* jukebox = instantiate({{"clip", 7}, {"volume", "loud"}});
    ASSERT_TRUE(jukebox);
    auto* speaker = jukebox->getComponent<AudioSource>();
    EXPECT_EQ(speaker->clip(), nullptr);
    EXPECT_EQ(speaker->volume(), 1);
    EXPECT_EQ(logged(Log::Level::Error).size(), 2u);
}

// The mixer opens on SDL's silent driver, which every machine has: the functions it is called
// through are all there, and a clip plays on it until it ends.
TEST_F(AudioTest, TheDeviceOpensPlaysAndCloses)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no audio device under node";
#else
    const ScopedEnv silent("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(AudioDevice::open()) << log.lines.back().second;
    const auto tick = clip("Sounds/tick");
    const AudioDevice::Playback playback = AudioDevice::play(*tick, -1, false, 0.5f);
    EXPECT_TRUE(playback.started());
    EXPECT_TRUE(AudioDevice::isSounding(playback));
    AudioDevice::halt(playback);
    EXPECT_FALSE(AudioDevice::isSounding(playback));
    AudioDevice::close();
    EXPECT_FALSE(AudioDevice::isOpen());
    EXPECT_TRUE(logged(Log::Level::Warning).empty());
#endif
}

// A short clip is decoded for the mixer on another thread as it loads: played before its samples
// are ready, it counts as sounding while it waits and starts at the first update after; one halted
// while it waits never starts.
TEST_F(AudioTest, AClipStillDecodingWaitsForItsSamplesAndAHaltWhileItWaitsStartsNothing)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no audio device under node";
#else
    write("Sounds/long.wav", wav(8000 * 29 / 10)); // 2.9 s, resampled to the device's rate
    const ScopedEnv silent("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(AudioDevice::open()) << log.lines.back().second;
    const MixerLibrary* mixer = MixerLibrary::get();
    const auto sound = clip("Sounds/long");
    const AudioDevice::Playback halted = AudioDevice::play(*sound, -1, true, 1);
    ASSERT_TRUE(halted.started());
    EXPECT_TRUE(AudioDevice::isSounding(halted));
    AudioDevice::halt(halted);
    EXPECT_FALSE(AudioDevice::isSounding(halted));

    const AudioDevice::Playback played = AudioDevice::play(*sound, -1, true, 1);
    EXPECT_TRUE(AudioDevice::isSounding(played));
    EXPECT_NEAR(sound->playableLength(), 2.9, 0.01) << "waits for the samples";
    AudioDevice::update();
    EXPECT_TRUE(AudioDevice::isSounding(played));
    EXPECT_EQ(mixer->playing(-1), 1) << "the halted play did not start";
    AudioDevice::halt(played);
    EXPECT_EQ(mixer->playing(-1), 0);
    AudioDevice::close();
    EXPECT_TRUE(logged(Log::Level::Warning).empty());
#endif
}

// A long clip (the music) is streamed from its file as the mixer's one music, not decoded ahead: it
// sounds, pauses and halts like any sound, leaves the channels to the rest, and another long clip
// started after it ends it.
TEST_F(AudioTest, LongClipsStreamOneAtATime)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no audio device under node";
#else
    write("Sounds/music.wav", wav(8000 * 20)); // 20 s
    write("Sounds/other.wav", wav(8000 * 10));
    const ScopedEnv silent("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(AudioDevice::open()) << log.lines.back().second;
    const MixerLibrary* mixer = MixerLibrary::get();
    const auto music = clip("Sounds/music");
    const auto other = clip("Sounds/other");
    const auto tick = clip("Sounds/tick");
    const int channel = AudioDevice::reserveChannel();
    const AudioDevice::Playback first = AudioDevice::play(*music, channel, true, 0.5f);
    ASSERT_TRUE(first.started());
    EXPECT_TRUE(AudioDevice::isSounding(first));
    EXPECT_EQ(mixer->playing(-1), 0) << "no channel taken";
    const AudioDevice::Playback click = AudioDevice::play(*tick, -1, false, 1);
    EXPECT_TRUE(AudioDevice::isSounding(click)) << "one-shots play beside it";

    AudioDevice::pause(first);
    EXPECT_NE(mixer->pausedMusic(), 0);
    AudioDevice::resume(first);
    EXPECT_EQ(mixer->pausedMusic(), 0);

    const AudioDevice::Playback second = AudioDevice::play(*other, -1, false, 1);
    EXPECT_TRUE(AudioDevice::isSounding(second));
    EXPECT_FALSE(AudioDevice::isSounding(first)) << "the second ended the first";
    AudioDevice::halt(first);
    EXPECT_TRUE(AudioDevice::isSounding(second)) << "a halt of the ended one touches nothing";
    AudioDevice::halt(second);
    EXPECT_FALSE(AudioDevice::isSounding(second));
    EXPECT_EQ(mixer->playingMusic(), 0);
    AudioDevice::close();
    EXPECT_TRUE(logged(Log::Level::Warning).empty());
    EXPECT_TRUE(logged(Log::Level::Error).empty());
#endif
}

// A window opens the device only once its first frame is shown, after the first scene began its
// music: what every source sounds by its clock starts on the device as it opens (the music streamed,
// the sounds once decoded), a held one paused until its release; what has run out stays silent, and
// nothing starts twice.
TEST_F(AudioTest, WhatSourcesBeganBeforeTheDeviceOpenedStartsOnItAsItOpens)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no audio device under node";
#else
    write("Sounds/music.wav", wav(8000 * 20)); // 20 s: streamed
    const auto music = clip("Sounds/music");
    const auto second = clip("Sounds/second");
    const auto half = clip("Sounds/half");
    AudioSource* band = source("band");
    band->setClip(music);
    band->setLoop(true);
    band->play();
    AudioSource* effects = source("effects");
    effects->playOneShot(second);
    effects->playOneShot(clip("Sounds/tick")); // 0.1 s: over before the device opens
    AudioSource* held = source("held");
    held->setClip(half);
    held->play();
    held->pause();
    runFor(0.2);

    const ScopedEnv silent("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(AudioDevice::open()) << log.lines.back().second;
    const MixerLibrary* mixer = MixerLibrary::get();
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call == 0 ? "as the device opens" : "asked again");
        AudioSource::playOnOpenedDevice(engine);
        EXPECT_EQ(mixer->playingMusic(), 1);
        EXPECT_GT(second->playableLength() * half->playableLength(), 0) << "waits for the samples";
        AudioDevice::update();
        EXPECT_EQ(mixer->playing(-1), 2) << "the one-shot of 1 s and the held clip";
        EXPECT_EQ(mixer->paused(-1), 1) << "the held clip";
    }
    held->unPause();
    EXPECT_EQ(mixer->paused(-1), 0);
    EXPECT_NEAR(band->time(), 0.2, 1e-6) << "the clocks go on as they were";
    EXPECT_TRUE(effects->isPlaying());
    AudioDevice::close();
    EXPECT_TRUE(logged(Log::Level::Warning).empty());
    EXPECT_TRUE(logged(Log::Level::Error).empty());
#endif
}

// --- the game's own sounds ---------------------------------------------------------------------

TEST(GameSounds, AllEightLoadAndLastAsLongAsTheirUseNeeds)
{
    struct Case {
        const char* path;
        double shortest; // seconds
        double longest;
    };
    const Case cases[] = {
        {"Sounds/click", 0.01, 0.2},       {"Sounds/coinCollect", 0.2, 1.0},
        {"Sounds/body", 0.05, 0.5},        {"Sounds/bodyAttack", 0.05, 0.6},
        {"Sounds/weaponAttack", 0.1, 0.8}, {"Sounds/weaponCollision", 0.2, 1.5},
        {"Sounds/bg_normal", 16, 24},      {"Sounds/bg_fight", 16, 24},
    };
    ASSERT_FALSE(AudioDevice::isOpen());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto loaded = AudioClip::load(c.path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->file().extension(), ".ogg");
        EXPECT_EQ(loaded->channels(), 1);
        EXPECT_GE(loaded->length(), c.shortest);
        EXPECT_LE(loaded->length(), c.longest);
    }
}

// Every clip the game ships, as the mixer decodes it to play: a mixer built without the Ogg Vorbis
// decoder, or a file it cannot read, would play nothing where the game expects a sound.
TEST(GameSounds, EveryClipDecodesForTheMixerToItsFullLength)
{
    ASSERT_FALSE(AudioDevice::isOpen());
    const MixerLibrary* mixer = MixerLibrary::get();
    ASSERT_TRUE(mixer);
    EXPECT_NE(mixer->init(MIX_INIT_OGG) & MIX_INIT_OGG, 0) << Mix_GetError();
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no audio device under node: the browser test decodes every clip";
#else
    const ScopedEnv silent("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(AudioDevice::open());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Resources::root() / "Sounds")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_GE(names.size(), 9u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto loaded = AudioClip::load("Sounds/" + name);
        ASSERT_TRUE(loaded);
        // The mixer resamples to the device's rate: at most one frame of it either way.
        EXPECT_NEAR(loaded->playableLength(), loaded->length(), 1.0 / 22050);
        EXPECT_GT(loaded->length(), 0.01);
    }
    AudioDevice::close();
#endif
}

} // namespace
