#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Report.h"

#include <SDL.h>
#include <emscripten.h>

#include <filesystem>
#include <string>

namespace {
// Module.persistData is set by the page when the data folder is on IndexedDB; unit tests under
// node have none and keep their files on the real disk.
EM_JS(void, persistDataFolder, (), {
    if (Module.persistData) {
        Module.persistData();
    }
});
} // namespace

void Browser::persist()
{
    persistDataFolder();
}

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* stickfight_report()
{
    static std::string text; // scratch: the page reads it before it calls again
    // Before the run's engine is made (the page may ask early), there is no report yet.
    text = Context::currentOrNull() ? dumpJson(Report::figures()) : std::string("{}");
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* stickfight_scene()
{
    static std::string name; // scratch: the page reads it before it calls again
    Engine* engine = Engine::currentOrNull();
    name = engine ? engine->scenes().activeSceneName() : std::string();
    return name.c_str();
}

EMSCRIPTEN_KEEPALIVE int stickfight_page_turned(int away)
{
    // Heard by the frame loop as the app going to the background and back: a battle opens its
    // pause panel, timers and sound wait.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return 0; // the window is not open yet: the page asks again
    }
    SDL_Event event{};
    event.type = away != 0 ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    return SDL_PushEvent(&event) == 1 ? 1 : 0;
}

// Every clip under Sounds/, as the page's mixer decodes it: its length and the seconds of samples
// made of it (0 while the device is closed or when the decoder refuses the file).
EMSCRIPTEN_KEEPALIVE const char* stickfight_sounds()
{
    static std::string text; // scratch: the page reads it before it calls again
    if (!Context::currentOrNull()) {
        return "{}"; // the run's engine is not made yet: the page asks again
    }
    Json clips = Json::object();
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(Resources::root() / "Sounds", failed)) {
        const std::string name = entry.path().stem().string();
        const auto clip = AudioClip::load("Sounds/" + name);
        clips[name] = {{"length", clip ? clip->length() : 0.0},
                       {"playable", clip ? clip->playableLength() : 0.0}};
    }
    text = dumpJson(Json{{"deviceOpen", AudioDevice::isOpen()}, {"clips", clips}});
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int stickfight_preference(const char* key, int defaultValue)
{
    return Context::currentOrNull() ? Preferences::current().getInt(key, defaultValue) : defaultValue;
}
}
#else
void Browser::persist() {}
#endif
