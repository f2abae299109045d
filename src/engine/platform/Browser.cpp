#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include "engine/core/Json.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Report.h"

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

EMSCRIPTEN_KEEPALIVE int stickfight_preference(const char* key, int defaultValue)
{
    return Preferences::current().getInt(key, defaultValue);
}
}
#else
void Browser::persist() {}
#endif
