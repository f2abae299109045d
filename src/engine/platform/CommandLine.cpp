/*
 * Turns command line arguments into values in the caller's own variables. Each declaring method
 * stores an option whose callback holds a reference to the caller's target, so the targets must
 * outlive the last `parse`. `parse` walks the arguments from left to right, finds the option by
 * name and hands its value text to that callback, which checks it and either writes the target or
 * gives a reason. It stops at the first error or help request, and targets written by earlier
 * arguments keep their new values. `usage` builds its text from the same stored options, in the
 * order they were declared.
 */
#include "engine/platform/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

CommandLine::CommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary))
{
}

void CommandLine::flag(std::string name, std::string help, bool& target)
{
    // The empty value name is what tells `parse` to take no further argument, so the callback gets
    // an empty text and ignores it.
    options_.push_back({std::move(name), "", std::move(help), [&target](const std::string&, std::string&) {
                            target = true;
                            return true;
                        }});
}

std::optional<std::int64_t> CommandLine::parseNumber(std::string_view text, std::int64_t min,
                                                     std::int64_t max, std::string& why)
{
    std::int64_t n = 0;
    const char* end = text.data() + text.size();
    // `from_chars` accepts a leading '-' but no '+' and no spaces, and stops at the first
    // character that doesn't fit: for "12x" `last` points at the 'x', not at `end`.
    const auto [last, ec] = std::from_chars(text.data(), end, n);
    // A number too big for 64 bits is let through here, since its text is still all digits; the
    // next check then reports it as out of range instead of as no number.
    if (text.empty() || last != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        why = "expected a whole number, got \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    // On overflow `from_chars` leaves `n` at 0, which may well lie in [min, max], so the error
    // code has to be tested along with the bounds.
    if (ec == std::errc::result_out_of_range || n < min || n > max) {
        why = "expected a number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
              std::string(text);
        return std::nullopt;
    }
    return n;
}

void CommandLine::integer(std::string name, std::string valueName, std::string help,
                          std::optional<std::int64_t>& target, std::int64_t min, std::int64_t max)
{
    options_.push_back({std::move(name), std::move(valueName), std::move(help),
                        [&target, min, max](const std::string& value, std::string& why) {
                            const auto n = parseNumber(value, min, max, why);
                            if (n) {
                                // Written only on success, so a bad value leaves the target as it
                                // was; when the option is given twice, the later value wins.
                                target = n;
                            }
                            return n.has_value();
                        }});
}

void CommandLine::optionalIntegers(std::string name, std::string valueName, std::string help,
                                   std::vector<std::int64_t>& target, std::int64_t alone, std::int64_t min,
                                   std::int64_t max)
{
    options_.push_back({std::move(name), std::move(valueName), std::move(help),
                        [&target, alone, min, max](const std::string& value, std::string& why) {
                            // An empty text here means that no value followed, as `parse` refuses
                            // an explicit empty argument. `alone` is not held to [min, max], so it
                            // can be a number the user could not type.
                            const auto n = value.empty() ? alone : parseNumber(value, min, max, why);
                            if (n) {
                                target.push_back(*n);
                            }
                            return n.has_value();
                        },
                        true});
}

void CommandLine::range(std::string name, std::string valueName, std::string help,
                        std::optional<std::pair<std::int64_t, std::int64_t>>& target, std::int64_t min,
                        std::int64_t max)
{
    options_.push_back({std::move(name), std::move(valueName), std::move(help),
                        [&target, min, max](const std::string& value, std::string& why) {
                            // From 1: a '-' at the very start is a sign, not the separator.
                            const std::size_t dash = value.find('-', 1);
                            // "3-7" splits at 1 into 3 and 7, and "-5--2" at 2 into -5 and -2. An
                            // empty or one-character value has nothing to search from 1 and ends
                            // up here too.
                            if (dash == std::string::npos) {
                                why = "expected FIRST-LAST, got \"" + value + "\"";
                                return false;
                            }
                            const std::string_view text = value;
                            const auto first = parseNumber(text.substr(0, dash), min, max, why);
                            // FIRST serves as the lower bound of LAST, which enforces their order:
                            // with a `max` of 10, "7-3" fails with "expected a number from 7 to
                            // 10, got 3". If FIRST is bad, LAST is not parsed, so `why` keeps the
                            // first reason.
                            const auto last =
                                first ? parseNumber(text.substr(dash + 1), *first, max, why) : std::nullopt;
                            if (!last) {
                                why = "in \"" + value + "\": " + why;
                                return false;
                            }
                            target = std::pair{*first, *last};
                            return true;
                        }});
}

void CommandLine::choice(std::string name, std::string valueName, std::string help,
                         std::vector<std::string> names, std::optional<std::size_t>& target)
{
    options_.push_back({std::move(name), std::move(valueName), std::move(help),
                        [&target, names = std::move(names)](const std::string& value, std::string& why) {
                            // The match is exact, including case.
                            const auto at = std::find(names.begin(), names.end(), value);
                            if (at == names.end()) {
                                why = "expected one of";
                                for (const std::string& n : names) {
                                    why += (n == names.front() ? " " : ", ") + n;
                                }
                                why += "; got \"" + value + "\"";
                                return false;
                            }
                            // The target gets a position, so reordering `names` changes what
                            // callers receive.
                            target = static_cast<std::size_t>(at - names.begin());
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

void CommandLine::texts(std::string name, std::string valueName, std::string help,
                        std::vector<std::string>& target)
{
    options_.push_back({std::move(name), std::move(valueName), std::move(help),
                        [&target](const std::string& value, std::string& why) {
                            if (value.empty()) {
                                why = "expected a value";
                                return false;
                            }
                            // Repeated values are kept in command line order, duplicates included.
                            target.push_back(value);
                            return true;
                        }});
}

CommandLine::Result CommandLine::parse(int argc, const char* const* argv, std::string& message) const
{
    // Starts at 1 because `argv[0]` is the program's name.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            message = usage();
            return Result::Help;
        }
        // The whole argument must equal the name, so `--name=5` is unknown, as is a stray word. If
        // two options share a name, the first declared takes it.
        const auto option =
            std::find_if(options_.begin(), options_.end(), [&](const Option& o) { return o.name == arg; });
        if (option == options_.end()) {
            message = program_ + ": unknown option \"" + arg + "\" (see --help)";
            return Result::Error;
        }
        std::string value;
        // A negative number also starts with '-', so it is not taken as an optional value but
        // looked up as the next option.
        if (option->valueOptional) {
            // The next argument is the value unless it is another option.
            if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("-")) {
                value = argv[++i];
                // Refused here because the callback would take an empty text for a value left out.
                if (value.empty()) {
                    message = program_ + ": " + arg + ": expected a value " + option->valueName;
                    return Result::Error;
                }
            }
        } else if (!option->valueName.empty()) {
            if (i + 1 >= argc) {
                message = program_ + ": " + arg + " needs a value " + option->valueName;
                return Result::Error;
            }
            // A required value is taken whatever it looks like, so "-5" works as a number and
            // `--help` in this place is a value, not a request for help.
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
        // Counts the space before the value and the two brackets: "--abc" with an optional "N"
        // needs 5 + 2 + 2 = 9 columns.
        width = std::max(width, o.name.size() + (o.valueName.empty() ? 0 : o.valueName.size() + 1) +
                                    (o.valueOptional ? 2 : 0));
    }
    // `width` must be at least the length of `left`, or the unsigned subtraction could wrap to a
    // huge padding; keep the sum above in step with the text built below.
    const auto line = [&](const std::string& left, const std::string& help) {
        text += "  " + left + std::string(width - left.size() + 2, ' ') + help + "\n";
    };
    for (const Option& o : options_) {
        const std::string value = o.valueOptional ? " [" + o.valueName + "]" : " " + o.valueName;
        line(o.valueName.empty() ? o.name : o.name + value, o.help);
    }
    // Added by hand, since `parse` handles help itself and it is not among the stored options.
    line("--help", "show this help and exit");
    return text;
}
