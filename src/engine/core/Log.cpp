#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace {
// Process-wide, not a run's: lines come before the run's engine exists (the command line's
// refusals) and after it has gone, and the sink and the silence are for tests and benchmarks only.
Log::Sink& sink()
{
    static Log::Sink instance;
    return instance;
}
bool quiet = false;
} // namespace

void Log::info(std::string_view line)
{
    write(Level::Info, line);
}
void Log::warning(std::string_view line)
{
    write(Level::Warning, line);
}
void Log::error(std::string_view line)
{
    write(Level::Error, line);
}

void Log::write(Level level, std::string_view line)
{
    if (!quiet) {
        static constexpr const char* names[] = {"info", "warning", "error"};
        std::fprintf(stderr, "[%s] %.*s\n", names[static_cast<int>(level)], static_cast<int>(line.size()),
                     line.data());
    }
    if (sink()) {
        sink()(level, line);
    }
}

std::string Log::excerpt(std::string_view text, std::size_t most)
{
    if (text.size() <= most) {
        return std::string(text);
    }
    std::size_t cut = most;
    // Not inside a UTF-8 sequence: back off over its continuation bytes (10xxxxxx), three at most.
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

Log::Sink Log::setSink(Sink newSink)
{
    return std::exchange(sink(), std::move(newSink));
}

void Log::setQuiet(bool value)
{
    quiet = value;
}
