#include "engine/platform/Files.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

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
    return std::filesystem::current_path() / "stickfight-data";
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
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            Log::error("could not write " + temporary.string());
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        Log::error("could not replace " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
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
