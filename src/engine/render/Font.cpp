#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"
#include "engine/platform/Files.h"

#include <SDL_ttf.h>

#include <limits>
#include <string>

namespace {
bool ttfReady()
{
    // Once per process; the library stays open until exit (fonts may outlive any scene).
    static const bool ready = [] {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            Log::error(std::string("fonts: cannot start SDL_ttf: ") + TTF_GetError());
            return false;
        }
        return true;
    }();
    return ready;
}

/// Held weakly: a font's sizes close once no text uses it.
ResourceCache<Font>& cache()
{
    static ResourceCache<Font> fonts(ResourceCache<Font>::Hold::Weak);
    return fonts;
}
} // namespace

Font::Font(std::string path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}

Font::~Font()
{
    for (auto& [key, font] : sizes_) {
        if (font && TTF_WasInit() != 0) {
            TTF_CloseFont(font);
        }
    }
}

std::shared_ptr<Font> Font::load(std::string_view path)
{
    return cache().get(path, [path]() -> std::shared_ptr<Font> {
        const auto file = Resources::locate(path, {".ttf"});
        if (!file) {
            Log::error("fonts: no font at \"" + std::string(path) + "\"");
            return nullptr;
        }
        auto bytes = Files::readText(*file);
        if (!bytes) {
            Log::error("fonts: cannot read \"" + std::string(path) + "\" (" + file->string() + ")");
            return nullptr;
        }
        std::shared_ptr<Font> font(new Font(std::string(path), std::move(*bytes)));
        if (!font->sized(16)) {
            Log::error("fonts: \"" + std::string(path) + "\" is not a readable font");
            return nullptr;
        }
        return font;
    });
}

std::shared_ptr<Font> Font::defaultFont()
{
    // Held for the whole run so texts do not reopen it.
    static const std::shared_ptr<Font> font = load(DEFAULT_PATH);
    return font;
}

TTF_Font* Font::sized(int pixels, int outline) const
{
    if (pixels <= 0 || outline < 0 || !ttfReady()) {
        return nullptr;
    }
    const auto key = std::make_pair(pixels, outline);
    if (const auto it = sizes_.find(key); it != sizes_.end()) {
        return it->second;
    }
    TTF_Font* font = nullptr;
    if (bytes_.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())), 1, pixels);
    } else {
        TTF_SetError("the file is too large");
    }
    if (!font) {
        Log::error("fonts: cannot open \"" + path_ + "\" at " + std::to_string(pixels) +
                   " px: " + TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    sizes_[key] = font;
    return font;
}
