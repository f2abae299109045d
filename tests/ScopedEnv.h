#pragma once

#include <optional>
#include <string>
#include <utility>

#include <stdlib.h>

/// Sets an environment variable while it lives (for this process and the children it starts), and
/// puts back what was there, or nothing, when it goes.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value) : name_(std::move(name))
    {
        if (const char* was = getenv(name_.c_str())) {
            previous_ = was;
        }
        setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (previous_) {
            setenv(name_.c_str(), previous_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};
