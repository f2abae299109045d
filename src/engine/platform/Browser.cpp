#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Report.h"

#include <SDL.h>
#include <emscripten.h>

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
    static std::string text;
    text = dumpJson(Report::figures());
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* stickfight_scene()
{
    static std::string name;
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

EMSCRIPTEN_KEEPALIVE int stickfight_preference(const char* key, int defaultValue)
{
    return Preferences::current().getInt(key, defaultValue);
}
}
#else
void Browser::persist() {}
#endif
