#pragma once

#include "engine/platform/ShareSheet.h"

#include <string>
#include <utility>
#include <vector>

/// A share sheet for tests: records each subject and text it was given.
class ScriptedShareSheet final : public ShareSheet {
public:
    std::vector<std::pair<std::string, std::string>> shared;

    void share(const std::string& subject, const std::string& text) override
    {
        shared.emplace_back(subject, text);
    }
};
