#include "battle/RoomCode.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace {
/// The system's secure source (getrandom or /dev/urandom behind std::random_device), drawn anew
/// each time: codes are made rarely.
std::uint32_t draw()
{
    static std::random_device device;
    return device();
}
} // namespace

std::string RoomCode::make()
{
    // A byte below the largest multiple of the alphabet's size, so every character is as likely.
    constexpr std::uint32_t limit = 256 - 256 % ALPHABET.size();
    std::string code;
    while (code.size() < LENGTH) {
        std::uint32_t bits = draw();
        for (int i = 0; i < 4 && code.size() < LENGTH; ++i, bits >>= 8) {
            const std::uint32_t byte = bits & 0xff;
            if (byte < limit) {
                code.push_back(ALPHABET[byte % ALPHABET.size()]);
            }
        }
    }
    return code;
}

std::optional<std::string> RoomCode::normalise(std::string_view typed)
{
    std::string code;
    for (const char c : typed) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        if (code.size() == LENGTH) {
            return std::nullopt;
        }
        code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    if (!valid(code)) {
        return std::nullopt;
    }
    return code;
}

bool RoomCode::valid(std::string_view code)
{
    return code.size() == LENGTH && std::all_of(code.begin(), code.end(), [](char c) {
               return ALPHABET.find(c) != std::string_view::npos;
           });
}

std::uint64_t RoomCode::secret()
{
    std::uint64_t value = 0;
    while (value == 0) {
        value = (static_cast<std::uint64_t>(draw()) << 32) | draw();
    }
    return value;
}
