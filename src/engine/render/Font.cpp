/*
 * Reads TrueType files into memory, opens them through SDL_ttf at the sizes and outlines asked
 * for, and swaps in a wider file for texts the first one cannot cover. Loading goes through a weak
 * cache kept in the current context, with the default font held strongly beside it. A font keeps
 * its file's bytes together with the handles opened on them; the handles go on reading those
 * bytes, so the bytes must stay unchanged until the handles are closed.
 */
#include "engine/render/Font.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"
#include "engine/platform/Files.h"

#include <SDL_ttf.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace {
bool ttfReady()
{
    // Once per process; the library stays open until exit (fonts may outlive any scene).
    static const bool ready = [] {
        // SDL_ttf counts its initialisations, so a library that is already running is not started
        // again. The static keeps a failure as well: it is logged once and not retried.
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            Log::error(std::string("fonts: cannot start SDL_ttf: ") + TTF_GetError());
            return false;
        }
        return true;
    }();
    return ready;
}

/// The code points of `utf8` past ASCII, each passed to `visit` until it returns false; a broken
/// sequence counts as U+FFFD. Returns false when `visit` did.
template <typename Visit> bool eachWideCharacter(std::string_view utf8, Visit visit)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The lead byte gives the length: 0xE2 means 3 bytes. A stray continuation byte (0x80 to
        // 0xBF) gets length 1 and counts as broken.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // The mask keeps the lead byte's payload bits, and each following byte adds six more: E2
        // 82 AC goes 0x2, 0x82, 0x20AC.
        Uint32 code = length == 1 ? 0xFFFD : lead & (0x7F >> length);
        std::size_t i = 1;
        for (; i < length && at + i < utf8.size(); ++i) {
            const auto next = static_cast<unsigned char>(utf8[at + i]);
            if ((next & 0xC0) != 0x80) {
                // The byte that breaks the sequence is not consumed; the next round reads it as a
                // new lead byte.
                break;
            }
            code = code << 6 | (next & 0x3F);
        }
        if (i < length) {
            code = 0xFFFD;
        }
        // `i` is at least 1, so even broken text moves forward and the loop ends.
        at += i;
        if (!visit(code)) {
            return false;
        }
    }
    return true;
}

/// Whether `font` has a glyph for every character of `utf8` (ASCII always: every file has it).
bool covers(TTF_Font* font, std::string_view utf8)
{
    return eachWideCharacter(utf8, [font](Uint32 code) { return TTF_GlyphIsProvided32(font, code) != 0; });
}

/// The run's fonts.
struct Fonts {
    /// Held weakly: a font's sizes close once no text uses it.
    ResourceCache<Font> cache{ResourceCache<Font>::Hold::Weak};
    /// Held for the whole run so texts do not reopen it; loaded on first use.
    std::optional<std::shared_ptr<Font>> fallback;
};

ResourceCache<Font>& cache()
{
    return Context::current().get<Fonts>().cache;
}
} // namespace

Font::Font(std::string path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}

Font::~Font()
{
    for (auto& [key, font] : sizes_) {
        // Null entries are sizes that failed to open. Once SDL_ttf has been shut down its fonts
        // may no longer be closed, hence the second test.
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
        // Opening one size is the test that the bytes are a font at all. The handle stays in
        // `sizes_`, where `forText` finds it again for its coverage check.
        if (!font->sized(16)) {
            Log::error("fonts: \"" + std::string(path) + "\" is not a readable font");
            return nullptr;
        }
        return font;
    });
}

std::shared_ptr<Font> Font::defaultFont()
{
    // An empty optional means not tried yet; a null pointer inside it means tried and failed,
    // which keeps the load and its error from repeating.
    std::optional<std::shared_ptr<Font>>& font = Context::current().get<Fonts>().fallback;
    if (!font) {
        font = load(DEFAULT_PATH);
    }
    return *font;
}

std::shared_ptr<Font> Font::forText(std::shared_ptr<Font> font, std::string_view utf8)
{
    TTF_Font* face = font ? font->sized(16) : nullptr;
    // A null font, or one that does not open, comes back as it was given.
    if (!face || covers(face, utf8)) {
        return font;
    }
    if (!font->widerLooked_) {
        // Set before the search, so a failed one is neither repeated nor warned about again.
        font->widerLooked_ = true;
        const std::size_t slash = font->path_.find_last_of('/');
        // "Fonts/Name" becomes "Fonts/Wide/Name", and a bare "Name" becomes "Wide/Name".
        const std::string wide = slash == std::string::npos ? "Wide/" + font->path_
                                                            : font->path_.substr(0, slash + 1) + "Wide/" +
                                                                  font->path_.substr(slash + 1);
        // Having no wider file is normal, so it is looked for first; `load` would log an error.
        if (Resources::locate(wide, {".ttf"})) {
            font->wider_ = load(wide);
        }
        if (!font->wider_) {
            Log::warning("fonts: \"" + font->path_ + "\" lacks characters of \"" + std::string(utf8) +
                         "\" and there is no wider " + wide + ".ttf; they show as boxes");
        }
    }
    return font->wider_ ? font->wider_ : font;
}

TTF_Font* Font::sized(int pixels, int outline) const
{
    if (pixels <= 0 || outline < 0 || !ttfReady()) {
        return nullptr;
    }
    const auto key = std::make_pair(pixels, outline);
    // This also finds the null of an earlier failure, so a size that cannot be opened is tried and
    // logged once.
    if (const auto it = sizes_.find(key); it != sizes_.end()) {
        return it->second;
    }
    TTF_Font* font = nullptr;
    if (bytes_.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        // The 1 hands the stream to SDL_ttf to close. The stream points into `bytes_` without
        // copying, and its size is an int, hence the limit checked above.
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
