#pragma once

#include "engine/core/Log.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Every line logged while it lives, kept off standard error; restores the previous sink when it goes.
class LogCapture {
public:
    LogCapture()
    {
        Log::setQuiet(true);
        previous_ = Log::setSink([this](Log::Level level, std::string_view line) {
            lines.emplace_back(level, std::string(line));
            if (errors_ && level == Log::Level::Error) {
                errors_->emplace_back(line);
            }
        });
    }
    /// Also adds every error line to `errors`, which must outlive it.
    explicit LogCapture(std::vector<std::string>& errors) : LogCapture() { errors_ = &errors; }
    ~LogCapture()
    {
        Log::setSink(std::move(previous_));
        Log::setQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The lines of one level, in order.
    [[nodiscard]] std::vector<std::string> of(Log::Level level) const
    {
        std::vector<std::string> found;
        for (const auto& [lineLevel, text] : lines) {
            if (lineLevel == level) {
                found.push_back(text);
            }
        }
        return found;
    }

    std::vector<std::pair<Log::Level, std::string>> lines;

private:
    Log::Sink previous_;
    std::vector<std::string>* errors_ = nullptr;
};
