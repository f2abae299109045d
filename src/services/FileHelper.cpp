#include "services/FileHelper.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/PathHelper.h"

std::optional<std::string> FileHelper::readAllText(std::string_view filePath)
{
    const std::filesystem::path file(filePath);
    if (!Files::exists(file)) {
        return std::nullopt;
    }
    std::optional<std::string> text = Files::readText(file);
    if (!text) {
        Log::error("cannot read " + file.string() + "; using no cached text");
        return std::nullopt;
    }
    // Editors on some systems write a UTF-8 byte-order mark; it is no part of the text.
    if (text->starts_with("\xEF\xBB\xBF")) {
        text->erase(0, 3);
    }
    return text;
}

void FileHelper::DeleteRemoteConfigCacheFile()
{
    const std::filesystem::path file(PathHelper::CACHE_REMOTE_CONFIG_FILE());
    if (Files::exists(file)) {
        Files::remove(file);
    }
}
