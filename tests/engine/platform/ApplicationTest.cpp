#include "engine/platform/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/InputReplay.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "ScratchDir.h"
#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A window resized by the player: the screen becomes the part of the output the game draws into,
// the canvas scaler lays the 1920x1080 layout out on it, and the bars take the rest.
TEST(ApplicationTest, AResizedWindowBoxesTheScreenAndTheCanvasFollows)
{
    struct Case {
        int width, height;             // the renderer's output, pixels
        int screenWidth, screenHeight; // the box the game draws into
    };
    const Case cases[] = {
        {1280, 720, 1280, 720},   // the reference proportions, the tallest drawn whole
        {960, 720, 960, 540},     // 4:3: bars above and below
        {800, 900, 800, 450},     // taller
        {1920, 1200, 1920, 1080}, // 16:10
        {641, 2000, 641, 360},    // far taller, rounded down
        {2520, 1080, 2520, 1080}, // 21:9, the widest drawn whole
        {1500, 500, 1166, 500},   // wider: bars at the sides
        {1, 1, 1, 1},             // degenerate, still a screen
    };
    Engine engine;
    auto* canvas = engine.createObject("Canvas")->addComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto [w, h] = Application::boxed(c.width, c.height);
        EXPECT_EQ(w, c.screenWidth);
        EXPECT_EQ(h, c.screenHeight);
        Screen::setSize(w, h);
        engine.frame(1.0 / 60);
        // Halfway between matching the reference width and height, in whatever proportions.
        const float expected = std::sqrt(static_cast<float>(w) / 1920 * static_cast<float>(h) / 1080);
        EXPECT_NEAR(canvas->scaleFactor(), expected, 1e-4f);
        EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), static_cast<float>(w), 1e-2f);
        EXPECT_NEAR(canvas->size().y * canvas->scaleFactor(), static_cast<float>(h), 1e-2f);
    }
}

// The screenshot is the run's last word: one that cannot be saved ends the run with a failure, not 0.
// Each run in a child process of its own, as a run leaves the process marked headless.
TEST(ApplicationTest, AHeadlessRunWhoseScreenshotCannotBeSavedFails)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs child processes, which WebAssembly under node cannot start";
#else
    const ScratchDir scratch;
    struct Case {
        std::filesystem::path shot;
        int status;
    };
    const Case cases[] = {
        {scratch.path / "shot.png", 0},
        {scratch.path / "no folder" / "shot.png", 1},
        {scratch.path, 1}, // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot.string());
        const auto headlessRun = [&c] {
            Log::setQuiet(true);
            Engine engine;
            Application::Options options;
            options.headless = true;
            options.frames = 1;
            options.screenshot = c.shot.string();
            std::exit(Application::run(engine, options));
        };
        EXPECT_EXIT(headlessRun(), ::testing::ExitedWithCode(c.status), "");
    }
    EXPECT_TRUE(std::filesystem::exists(scratch.path / "shot.png"));
#endif
}

// A walk whose tape presses a button the screen does not have stops there and fails the run, so
// it cannot go on tapping whatever the next screen holds. In child processes, as above.
TEST(ApplicationTest, AReplayThatCannotPressItsButtonStopsTheRunAndFailsIt)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs child processes, which WebAssembly under node cannot start";
#else
    struct Case {
        const char* button; // on the screen
        int status;
        long frames; // the run made
    };
    const Case cases[] = {{"next", 0, 100}, {"back", Application::REPLAY_FAILED, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const auto replayedRun = [&c] {
            Engine engine;
            engine.createObject("EventSystem")->addComponent<EventSystem>();
            GameObject* canvas = engine.createObject("Canvas");
            canvas->addComponent<Canvas>();
            int clicks = 0;
            UiBuilder ui(engine);
            ui.image(&ui.box(canvas, "window", {960, 540}, {800, 400})->gameObject(), c.button, {400, 200},
                     {300, 120}, {1, 1, 1, 1})
                ->gameObject()
                .addComponent<Button>()
                ->onClick.attach([&clicks] { ++clicks; });
            std::string error;
            auto tape = InputReplay::parse("stickfight-input 1\n@2 press window/next\n", "walk", error);
            Application::Options options;
            options.headless = true;
            options.frames = 100;
            options.replay = &*tape;
            const int status = Application::run(engine, options);
            std::exit(engine.frameCount() == c.frames && clicks == (status == 0 ? 1 : 0) ? status : 99);
        };
        EXPECT_EXIT(replayedRun(), ::testing::ExitedWithCode(c.status),
                    c.status == 0 ? "" : "walk:2: cannot press \"window/next\"");
    }
#endif
}

/// Notes, every frame, whether the sound device is open, the music streams on it and SDL's game
/// controllers are started.
class DeviceWatch final : public Component {
public:
    struct Seen {
        bool sound = false;
        bool music = false;
        bool pads = false;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen>* seen = nullptr;

protected:
    void update() override
    {
        const bool open = AudioDevice::isOpen();
        seen->push_back({open, open && MixerLibrary::get()->playingMusic() != 0,
                         SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0});
    }
};

// A window shows its first frame without waiting for the sound device or the gamepads and opens
// them then; the music the first scene began before starts on the device. On SDL's stand-in video
// driver and its silent sound driver, in a child process as above.
TEST(ApplicationTest, AWindowOpensTheSoundDeviceAndThePadsOnceItsFirstFrameIsShown)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs child processes, which WebAssembly under node cannot start";
#else
    const auto windowRun = [] {
        const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
        const ScopedEnv sound("SDL_AUDIODRIVER", "dummy");
        Log::setQuiet(true);
        Engine engine;
        GameObject* band = engine.createObject("band");
        auto* music = band->addComponent<AudioSource>();
        music->setClip(AudioClip::load("Sounds/bg_normal")); // long: streamed as the mixer's music
        music->setLoop(true);
        music->play();
        std::vector<DeviceWatch::Seen> seen;
        band->addComponent<DeviceWatch>()->seen = &seen;
        Application::Options options;
        options.frames = 3;
        const int status = Application::run(engine, options);
        // Pads are looked for then, but a machine may have no input devices to start them on.
        const bool pads = seen.size() == 3 && seen[1].pads;
        const std::vector<DeviceWatch::Seen> expected{
            {false, false, false}, {true, true, pads}, {true, true, pads}};
        std::exit(status == 0 && seen == expected && !AudioDevice::isOpen() ? 0 : 10 + status);
    };
    EXPECT_EXIT(windowRun(), ::testing::ExitedWithCode(0), "");
#endif
}

// A headless run has no browser: it is given a launcher that logs its links instead of opening them,
// unless the run was given one already (a test's).
TEST(ApplicationTest, AHeadlessRunDeclinesLinksUnlessItWasGivenALauncher)
{
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given ? "given a launcher" : "on its own");
        Engine engine;
        std::vector<std::string> launched;
        if (given) {
            UrlOpener::setLauncher([&launched](const std::vector<std::string>& argv) {
                launched.push_back(argv.back());
                return true;
            });
        }
        Application::Options options;
        options.headless = true;
        options.frames = 1;
        ASSERT_EQ(Application::run(engine, options), 0);
        LogCapture log;
        EXPECT_EQ(UrlOpener::open("https://example.org/"), given);
        EXPECT_EQ(launched,
                  given ? std::vector<std::string>{"https://example.org/"} : std::vector<std::string>{});
        const std::vector<std::string> declined{"headless run: not opening link \"https://example.org/\""};
        EXPECT_EQ(log.of(Log::Level::Info), given ? std::vector<std::string>{} : declined);
    }
}

} // namespace
