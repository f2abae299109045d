#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Parses `--name [VALUE]` options into variables. Options are declared once with their help
/// text, so `--help` always tells the truth.
class CommandLine {
public:
    enum class Result { Run, Help, Error };

    CommandLine(std::string program, std::string summary);

    /// `--name` alone sets `target` to true.
    void flag(std::string name, std::string help, bool& target);
    /// The whole text as a decimal integer in [min, max]; otherwise nothing, with `why` set.
    [[nodiscard]] static std::optional<std::int64_t> parseNumber(std::string_view text, std::int64_t min,
                                                                 std::int64_t max, std::string& why);
    /// `--name N` with a decimal integer in [min, max].
    void integer(std::string name, std::string valueName, std::string help,
                 std::optional<std::int64_t>& target, std::int64_t min, std::int64_t max);
    /// `--name [N]`, as often as given: each adds N (a decimal integer in [min, max]) to `target`, or
    /// `alone` when no number follows.
    void optionalIntegers(std::string name, std::string valueName, std::string help,
                          std::vector<std::int64_t>& target, std::int64_t alone, std::int64_t min,
                          std::int64_t max);
    /// `--name FIRST-LAST` with decimal integers, min <= FIRST <= LAST <= max.
    void range(std::string name, std::string valueName, std::string help,
               std::optional<std::pair<std::int64_t, std::int64_t>>& target, std::int64_t min,
               std::int64_t max);
    /// `--name NAME` with one of `names`; `target` gets its place in the list.
    void choice(std::string name, std::string valueName, std::string help, std::vector<std::string> names,
                std::optional<std::size_t>& target);
    /// `--name TEXT` with a non-empty text.
    void text(std::string name, std::string valueName, std::string help, std::optional<std::string>& target);
    /// `--name TEXT`, as often as given: each adds its non-empty text to `target`.
    void texts(std::string name, std::string valueName, std::string help, std::vector<std::string>& target);

    /// Reads the arguments. On Help, `message` is the usage; on Error, it says what was wrong.
    Result parse(int argc, const char* const* argv, std::string& message) const;
    [[nodiscard]] std::string usage() const;

private:
    struct Option {
        std::string name;
        std::string valueName; ///< empty for a flag
        std::string help;
        std::function<bool(const std::string&, std::string&)> take; ///< false, with a reason, on a bad value
        bool valueOptional = false; ///< the value may be left out (then `take` gets an empty text)
    };
    std::string program_;
    std::string summary_;
    std::vector<Option> options_;
};
