#include "engine/platform/Files.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace {
/// The run's private data folder (`setDataDir`).
struct DataDir {
    std::filesystem::path dir;
};

/// The folder `file` is in: "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

/// Creates a file in `folder` under a name no other file there has: "." and the start of `name`,
/// a random tail and ".tmp", with O_EXCL, so nothing that was there is opened. Its descriptor and
/// `made`, or -1 with errno set.
int createUnique(const std::filesystem::path& folder, const std::string& name, std::filesystem::path& made)
{
    // The start of the name says whose file it is; the tail keeps it within every name limit.
    constexpr std::size_t KEPT = 48;
    std::random_device random; // drawn anew, so no run's seed makes two names alike
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tail[24];
        const unsigned long long bits = (static_cast<unsigned long long>(random()) << 32) | random();
        std::snprintf(tail, sizeof tail, ".%016llx.tmp", bits);
        made = folder / ("." + name.substr(0, KEPT) + tail);
        const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1; // errno is EEXIST
}

/// Writes all of `text` to `fd`; false, with errno set, when it cannot.
bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
} // namespace

std::filesystem::path Files::defaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "stickfight";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "stickfight";
    }
    std::error_code ec;
    const std::filesystem::path working = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path() : working / "stickfight-data";
}

const std::filesystem::path& Files::dataDir()
{
    std::filesystem::path& dir = Context::current().get<DataDir>().dir;
    if (dir.empty()) {
        dir = defaultDataDir();
    }
    return dir;
}

void Files::setDataDir(std::filesystem::path dir)
{
    Context::current().get<DataDir>().dir = std::move(dir);
}

std::string Files::combine(std::string_view a, std::string_view b)
{
    return (std::filesystem::path(a) / std::filesystem::path(b)).string();
}

bool Files::exists(const std::filesystem::path& file)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

std::optional<std::string> Files::readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

std::optional<std::string> Files::readText(const std::filesystem::path& file, std::size_t most)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    char chunk[1 << 16];
    while (text.size() <= most && in.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
}

bool Files::writeText(const std::filesystem::path& file, std::string_view text)
{
    std::error_code ec;
    const std::filesystem::path folder = folderOf(file);
    if (file.has_parent_path()) {
        std::filesystem::create_directories(folder, ec);
    }
    std::filesystem::path temporary;
    const int fd = createUnique(folder, file.filename().string(), temporary);
    if (fd < 0) {
        Log::error("could not write " + file.string() + ": cannot make a file in " + folder.string() + ": " +
                   std::strerror(errno));
        return false;
    }
    bool written = writeAll(fd, text);
    int why = errno;
    if (close(fd) != 0 && written) {
        written = false;
        why = errno;
    }
    if (!written) {
        Log::error("could not write " + file.string() + ": " + std::strerror(why));
    } else if (std::filesystem::rename(temporary, file, ec); ec) {
        Log::error("could not replace " + file.string() + ": " + ec.message());
        written = false;
    }
    if (!written) {
        std::filesystem::remove(temporary, ec);
    }
    return written;
}

std::optional<std::string> Files::prepareOutput(const std::filesystem::path& file,
                                                std::vector<std::filesystem::path>& made)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (file.empty() || !file.has_filename()) {
        return "\"" + file.string() + "\" is not a file name";
    }
    if (fs::is_directory(file, ec)) {
        return file.string() + " is a directory";
    }
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        return file.string() + " is not a plain file"; // a device or a pipe: a rename would replace it
    }
    // The missing folders, nearest the root first.
    const fs::path folder = folderOf(file);
    std::vector<fs::path> missing;
    fs::path existing = folder;
    while (!fs::exists(existing, ec) && existing.has_relative_path() && existing.parent_path() != existing) {
        missing.push_back(existing);
        existing = existing.parent_path().empty() ? fs::path(".") : existing.parent_path();
    }
    if (!fs::is_directory(existing, ec)) {
        return existing.string() + " is not a folder";
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const bool created = fs::create_directory(*it, ec);
        if (ec) {
            return "cannot make the folder " + it->string() + ": " + ec.message();
        }
        if (created) {
            made.push_back(*it);
        }
    }
    const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax > 0 && file.filename().string().size() > static_cast<std::size_t>(nameMax)) {
        return "the name " + file.filename().string().substr(0, 40) + "... is longer than " +
               std::to_string(nameMax) + " bytes";
    }
    fs::path probe;
    const int fd = createUnique(folder, file.filename().string(), probe);
    if (fd < 0) {
        return "cannot write in " + folder.string() + ": " + std::strerror(errno);
    }
    close(fd);
    fs::remove(probe, ec);
    // The file is replaced by a rename, or written in place (a picture): that needs leave to write it.
    if (fs::exists(file, ec) && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        return "cannot write " + file.string() + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

void Files::unmake(std::vector<std::filesystem::path>& made)
{
    std::error_code ec;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        std::filesystem::remove(*it, ec); // a folder is removed only while empty
    }
    made.clear();
}

bool Files::remove(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (ec) {
        Log::error("could not delete " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}
