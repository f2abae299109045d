/*
 * Checks a link against a short list of rules and passes it, as the last element of a command
 * line, to whatever starts the handler. `open` runs the check first, then prefers the launcher
 * stored for the current run over the platform's own way. On desktop Linux that way is a spawned
 * child whose id is kept until it has been reaped; elsewhere SDL takes the link. The launcher and
 * the child ids live in the current `Context`, not in globals.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#if defined(__linux__) && !defined(__ANDROID__)
// Android defines __linux__ as well, so it is excluded by name and takes the SDL branch.
#define STICKFIGHT_URL_SPAWN 1
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#else
#include <SDL.h>
#endif

namespace {
constexpr std::array<std::string_view, 3> SCHEMES{"http", "https", "market"};
constexpr std::size_t LOGGED_CHARACTERS = 200;

/// The run's links: the launcher it was given, and the children earlier links started.
struct Links {
    UrlOpener::Launcher launcher;
    std::vector<int> children; ///< process ids
};

// Returns a reference, so `setLauncher` can assign through it.
UrlOpener::Launcher& givenLauncher()
{
    return Context::current().get<Links>().launcher;
}

// The link as a log line may show it: control characters as '?', long links cut.
std::string printable(std::string_view url)
{
    // Cutting comes first, so a huge link costs no more than its first 200 bytes; a 250-byte link
    // shows 200 and "...".
    std::string shown(url.substr(0, LOGGED_CHARACTERS));
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; },
        '?');
    return url.size() > LOGGED_CHARACTERS ? shown + "..." : shown;
}

// Why `url` may not be opened; empty when it may.
std::string refusal(std::string_view url)
{
    if (url.empty()) {
        return "empty link";
    }
    // A program given such an argument could read it as an option instead of a link.
    if (url.front() == '-') {
        return "starts with '-'";
    }
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // count as control characters.
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return "control characters";
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return "no scheme";
    }
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (std::find(SCHEMES.begin(), SCHEMES.end(), scheme) == SCHEMES.end()) {
        return "scheme \"" + scheme + "\" is not http, https or market";
    }
    const std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//") || rest.size() == 2) {
        return "nothing after \"" + scheme + "://\"";
    }
    return {};
}

#ifdef STICKFIGHT_URL_SPAWN
// Children from earlier links, reaped once they have exited, so none lingers as a zombie.
std::vector<pid_t>& children()
{
    return Context::current().get<Links>().children;
}

void reapChildren()
{
    // waitpid gives 0 while the child still runs, which keeps it listed. The pid of a reaped
    // child, or -1 on an error, drops the entry.
    std::erase_if(children(), [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool spawn(const std::vector<std::string>& argv)
{
    reapChildren();
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        // The pointers borrow the strings in `argv`, which must stay unchanged until the spawn
        // returns.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads end-of-file from its standard input instead of sharing the game's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself, so errno is not
    // consulted.
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::warning("cannot start " + argv[0] + ": " + std::strerror(error));
        return false;
    }
    children().push_back(pid);
    return true;
}
#endif

bool launch(const std::vector<std::string>& argv)
{
#ifdef STICKFIGHT_URL_SPAWN
    return spawn(argv);
#else
    // SDL picks the handler, so the program name in front is ignored and just the link is passed.
    if (SDL_OpenURL(argv.back().c_str()) != 0) {
        Log::warning("cannot open a link: " + std::string(SDL_GetError()));
        return false;
    }
    return true;
#endif
}
} // namespace

void UrlOpener::reapExited()
{
#ifdef STICKFIGHT_URL_SPAWN
    if (!children().empty()) {
        reapChildren();
    }
#endif
}

bool UrlOpener::isAllowed(std::string_view url)
{
    return refusal(url).empty();
}

bool UrlOpener::open(std::string_view url)
{
    if (const std::string why = refusal(url); !why.empty()) {
        Log::warning("not opening link \"" + printable(url) + "\": " + why);
        return false;
    }
    // The program and the link, each one argument; the link last.
    const std::vector<std::string> argv{"xdg-open", std::string(url)};
    // A given launcher comes after the refusal check, so it sees allowed links alone.
    if (const Launcher& launcher = givenLauncher()) {
        return launcher(argv);
    }
    return launch(argv);
}

void UrlOpener::setLauncher(Launcher launcher)
{
    givenLauncher() = std::move(launcher);
}

bool UrlOpener::hasLauncher()
{
    return static_cast<bool>(givenLauncher());
}

UrlOpener::Launcher UrlOpener::declining(std::string who)
{
    // Returning false makes `open` report that no handler was started.
    return [who = std::move(who)](const std::vector<std::string>& argv) {
        Log::info(who + ": not opening link \"" + printable(argv.back()) + "\"");
        return false;
    };
}
