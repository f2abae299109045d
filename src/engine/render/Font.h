#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

/// A TrueType font file, opened at the pixel sizes asked for (SDL_ttf).
class Font {
public:
    /// The font the UI uses when a text names none: DejaVu Sans Bold.
    static constexpr std::string_view DEFAULT_PATH = "Fonts/DejaVuSans-Bold";

    /// Closes the sizes opened.
    ~Font();
    /// One object per file: not copyable.
    Font(const Font&) = delete;
    /// One object per file: not copyable.
    Font& operator=(const Font&) = delete;

    /// A .ttf by resource path ("Fonts/DejaVuSans" is assets/Fonts/DejaVuSans.ttf), loaded once and
    /// cached; null, with an error logged, when missing or unreadable.
    [[nodiscard]] static std::shared_ptr<Font> load(std::string_view path);
    /// The default font; null (with an error logged once) when its file is missing.
    [[nodiscard]] static std::shared_ptr<Font> defaultFont();
    /// The font to draw `utf8` in: `font` itself, or, for a text with a character `font` lacks (a
    /// name or a remote text in another script), the wider file of the same face, Wide/NAME.ttf
    /// beside it, when there is one. The game's own texts all draw in the small file; a text no
    /// file covers draws its missing characters as boxes, with one warning per font.
    [[nodiscard]] static std::shared_ptr<Font> forText(std::shared_ptr<Font> font, std::string_view utf8);

    /// The font at `pixels` size with an outline of `outline` pixels (0: none), opened on first use.
    /// Engine use only; null when the file cannot be opened at that size.
    [[nodiscard]] TTF_Font* sized(int pixels, int outline = 0) const;
    /// The resource path it was loaded from.
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    Font(std::string path, std::string bytes);
    std::string path_;
    /// The whole file, read once: every size opens from memory, since FreeType reading a file
    /// seeks once for every table it touches.
    std::string bytes_;
    mutable std::map<std::pair<int, int>, TTF_Font*> sizes_;
    /// Wide/NAME.ttf, looked for on the first text this file lacks a character of.
    mutable std::shared_ptr<Font> wider_;
    mutable bool widerLooked_ = false;
};
