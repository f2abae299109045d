#include "engine/platform/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

CommandLine::CommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary))
{
}

void CommandLine::flag(std::string name, std::string help, bool& target)
{
    options_.push_back({std::move(name), "", std::move(help), [&target](const std::string&, std::string&) {
                            target = true;
                            return true;
                        }});
}

void CommandLine::integer(std::string name, std::string valueName, std::string help,
                          std::optional<long long>& target, long long min, long long max)
{
    options_.push_back({std::move(name), std::move(valueName), std::move(help),
                        [&target, min, max](const std::string& value, std::string& why) {
                            errno = 0;
                            char* end = nullptr;
                            const long long n = std::strtoll(value.c_str(), &end, 10);
                            if (value.empty() || *end != '\0' || errno == ERANGE) {
                                why = "expected a whole number, got \"" + value + "\"";
                                return false;
                            }
                            if (n < min || n > max) {
                                why = "expected a number from " + std::to_string(min) + " to " +
                                      std::to_string(max) + ", got " + value;
                                return false;
                            }
                            target = n;
                            return true;
                        }});
}

void CommandLine::text(std::string name, std::string valueName, std::string help,
                       std::optional<std::string>& target)
{
    options_.push_back({std::move(name), std::move(valueName), std::move(help),
                        [&target](const std::string& value, std::string& why) {
                            if (value.empty()) {
                                why = "expected a value";
                                return false;
                            }
                            target = value;
                            return true;
                        }});
}

CommandLine::Result CommandLine::parse(int argc, const char* const* argv, std::string& message) const
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            message = usage();
            return Result::Help;
        }
        const auto option =
            std::find_if(options_.begin(), options_.end(), [&](const Option& o) { return o.name == arg; });
        if (option == options_.end()) {
            message = program_ + ": unknown option \"" + arg + "\" (see --help)";
            return Result::Error;
        }
        std::string value;
        if (!option->valueName.empty()) {
            if (i + 1 >= argc) {
                message = program_ + ": " + arg + " needs a value " + option->valueName;
                return Result::Error;
            }
            value = argv[++i];
        }
        std::string why;
        if (!option->take(value, why)) {
            message = program_ + ": " + arg + ": " + why;
            return Result::Error;
        }
    }
    return Result::Run;
}

std::string CommandLine::usage() const
{
    std::string text = "usage: " + program_ + " [OPTIONS]\n" + summary_ + "\n\noptions:\n";
    std::size_t width = 6; // "--help"
    for (const Option& o : options_) {
        width = std::max(width, o.name.size() + (o.valueName.empty() ? 0 : o.valueName.size() + 1));
    }
    const auto line = [&](const std::string& left, const std::string& help) {
        text += "  " + left + std::string(width - left.size() + 2, ' ') + help + "\n";
    };
    for (const Option& o : options_) {
        line(o.valueName.empty() ? o.name : o.name + " " + o.valueName, o.help);
    }
    line("--help", "show this help and exit");
    return text;
}
