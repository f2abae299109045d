#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Parses `--name [VALUE]` options into variables. Options are declared once with their help
/// text, so `--help` always tells the truth.
class CommandLine {
public:
    enum class Result { Run, Help, Error };

    CommandLine(std::string program, std::string summary);

    /// `--name` alone sets `target` to true.
    void flag(std::string name, std::string help, bool& target);
    /// `--name N` with an integer in [min, max]; 64 bits wide wherever `long` is only 32.
    void integer(std::string name, std::string valueName, std::string help, std::optional<long long>& target,
                 long long min, long long max);
    /// `--name TEXT` with a non-empty text.
    void text(std::string name, std::string valueName, std::string help, std::optional<std::string>& target);

    /// Reads the arguments. On Help, `message` is the usage; on Error, it says what was wrong.
    Result parse(int argc, const char* const* argv, std::string& message) const;
    [[nodiscard]] std::string usage() const;

private:
    struct Option {
        std::string name;
        std::string valueName; ///< empty for a flag
        std::string help;
        std::function<bool(const std::string&, std::string&)> take; ///< false, with a reason, on a bad value
    };
    std::string program_;
    std::string summary_;
    std::vector<Option> options_;
};
