#include "engine/platform/Files.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace {
std::filesystem::path& configured()
{
    static std::filesystem::path dir;
    return dir;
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
    if (configured().empty()) {
        configured() = defaultDataDir();
    }
    return configured();
}

void Files::setDataDir(std::filesystem::path dir)
{
    configured() = std::move(dir);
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

bool Files::writeText(const std::filesystem::path& file, std::string_view text)
{
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        written = static_cast<bool>(out);
    }
    if (!written) {
        Log::error("could not write " + temporary.string());
    } else if (std::filesystem::rename(temporary, file, ec); ec) {
        Log::error("could not replace " + file.string() + ": " + ec.message());
        written = false;
    }
    if (!written) {
        std::filesystem::remove(temporary, ec);
    }
    return written;
}

std::optional<std::string> Files::cannotWrite(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (file.empty() || !file.has_filename()) {
        return "\"" + file.string() + "\" is not a file name";
    }
    if (fs::is_directory(file, ec)) {
        return file.string() + " is a directory";
    }
    // The nearest folder that exists: writeText makes the missing ones below it.
    fs::path folder = file.parent_path();
    while (!folder.empty() && !fs::exists(folder, ec) && folder.parent_path() != folder) {
        folder = folder.parent_path();
    }
    if (folder.empty()) {
        folder = ".";
    }
    if (!fs::is_directory(folder, ec)) {
        return folder.string() + " is not a folder";
    }
    if (folder != file.parent_path() && !(file.parent_path().empty() && folder == ".")) {
        // The effective ids decide, as for the write itself.
        if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
            return "cannot write in " + folder.string() + ": " + std::strerror(errno);
        }
        return std::nullopt;
    }
    // The folder is there: try the temporary file itself, which no permission bits can foretell (root,
    // read-only mounts, /proc).
    fs::path temporary = file;
    temporary += ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "cannot write in " + folder.string() + ": " + std::strerror(errno);
    }
    close(fd);
    fs::remove(temporary, ec);
    return std::nullopt;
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
