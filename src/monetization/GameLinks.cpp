/*
 * Picks between a link from the start-up document and a built-in one, and reports a failed opening
 * in a toast.
 */
#include "monetization/GameLinks.h"

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Toast.h"
#include "monetization/AdsQuilloBest.h"

std::string GameLinks::linkOr(std::string_view given, std::string_view builtIn)
{
    if (UrlOpener::isAllowed(given)) {
        return std::string(given);
    }
    // An empty text or the fallback word means the document gave nothing, which is normal and not
    // logged.
    if (!given.empty() && given != AdsQuilloBest::FALLBACK) {
        Log::warning("links: the start-up document's link is not one to open; the game's own page opens");
    }
    return std::string(builtIn);
}

bool GameLinks::open(std::string_view url)
{
    if (UrlOpener::open(url)) {
        return true;
    }
    constexpr std::size_t SHOWN = 60;
    // Sizes are in bytes: an address of 60 is still named in the toast, one of 61 is not.
    const bool shown = UrlOpener::isAllowed(url) && url.size() <= SHOWN;
    Toast::show(shown ? "Could not open " + std::string(url) : std::string("Could not open the link"));
    return false;
}
