// The online wire format's decoding on any bytes: it never reads out of range, and whatever it
// accepts writes back to bytes that read as the same message.
#include "battle/OnlineMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<OnlineMessage::Any> message = OnlineMessage::decode(std::span(data, size));
    if (!message) {
        return 0;
    }
    // Quantised fields read back at the grid's values, so a second pass changes nothing.
    const std::vector<std::uint8_t> again = OnlineMessage::encode(*message);
    const std::optional<OnlineMessage::Any> back = OnlineMessage::decode(again);
    if (!back || again.size() > OnlineMessage::MAX_BYTES || OnlineMessage::encode(*back) != again) {
        std::abort();
    }
    return 0;
}
