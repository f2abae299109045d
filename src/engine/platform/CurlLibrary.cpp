// The web build fetches through the browser (WebRequest.cpp).
#ifndef __EMSCRIPTEN__
#include "engine/platform/CurlLibrary.h"

#include "engine/core/Log.h"

const CurlLibrary* CurlLibrary::get()
{
    // A static local is set up once, even with several threads calling, so a failed load or start
    // is kept as empty and later calls return null without trying or logging again.
    static const auto started = [] {
        auto loaded = SharedLibrary::load<CurlLibrary>(
            "web requests", "libcurl.so.4",
            [](SharedLibrary& library, CurlLibrary& functions) { CURL_FUNCTIONS(SHARED_LIBRARY_BIND) });
        if (loaded && loaded->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Log::warning("web requests: libcurl would not start; going without");
            loaded.reset();
        }
        return loaded;
    }();
    return started ? &*started : nullptr;
}
#endif
