#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// A room's code for online versus: six characters from an alphabet with nothing two readers could
/// take for each other (no 0/O, 1/I/L), so it can be read out, typed and pasted.
class RoomCode {
public:
    static constexpr std::size_t LENGTH = 6;
    static constexpr std::string_view ALPHABET = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

    /// A fresh code, each character drawn from the system's secure random source.
    [[nodiscard]] static std::string make();
    /// A code as typed or pasted: upper-cased, spaces and dashes dropped; none unless it is then a
    /// valid code.
    [[nodiscard]] static std::optional<std::string> normalise(std::string_view typed);
    /// LENGTH characters of the alphabet, as they are.
    [[nodiscard]] static bool valid(std::string_view code);
    /// A secret from the same source, never 0 (a seat's token).
    [[nodiscard]] static std::uint64_t secret();
};
