// The start-up document's value cutting on any text: every value is either the fallback or the exact
// text between the first start marker and the first end marker after it.
#include "monetization/AdsQuilloBest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    for (const AdsQuilloBest::Markers& m :
         {AdsQuilloBest::APP_KEY_MARKERS, AdsQuilloBest::MORE_GAME_MARKERS, AdsQuilloBest::SHARE_TEXT_MARKERS,
          AdsQuilloBest::RATE_US_MARKERS, AdsQuilloBest::FEEDBACK_MARKERS, AdsQuilloBest::SUSPEND_MARKERS}) {
        const std::string value = AdsQuilloBest::getBetween(document, m.start, m.end);
        const std::size_t first = document.find(m.start);
        if (first == std::string_view::npos) {
            if (value != AdsQuilloBest::FALLBACK) {
                std::abort();
            }
            continue;
        }
        const std::string_view after = document.substr(first + m.start.size());
        const std::size_t end = after.find(m.end);
        if (end == std::string_view::npos ? value != AdsQuilloBest::FALLBACK
                                          : value != after.substr(0, end)) {
            std::abort();
        }
    }
    return 0;
}
