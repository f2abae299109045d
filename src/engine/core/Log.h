#pragma once

#include <functional>
#include <string>
#include <string_view>

/// The game's log: free-text lines at three levels. Lines go to standard
/// error; tests can install a sink to see what was logged.
class Log {
public:
    enum class Level { Info, Warning, Error };

    /// Receives every line after it was written. Empty: no sink.
    using Sink = std::function<void(Level, std::string_view)>;

    static void info(std::string_view line);
    static void warning(std::string_view line);
    static void error(std::string_view line);
    static void write(Level level, std::string_view line);

    /// `text` as a log line may quote it: cut after its first `most` bytes (at the start of a
    /// character), with its length, when longer; a refused line of a file may be megabytes long.
    [[nodiscard]] static std::string excerpt(std::string_view text, std::size_t most = 80);

    /// Replaces the sink and returns the previous one.
    static Sink setSink(Sink sink);
    /// Silences standard error (the sink still sees every line); for tests and benchmarks.
    static void setQuiet(bool quiet);
};
