/*
 * Puts a subject and a text on SDL's clipboard and tells the player through the engine's toast
 * whether that worked; the toast's present note can be read back.
 */
#include "engine/platform/DesktopShareSheet.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace {
constexpr std::size_t SHOWN_CHARACTERS = 60;
} // namespace

void DesktopShareSheet::share(const std::string& subject, const std::string& text)
{
    const std::string clip = subject.empty() ? text : subject + "\n" + text;
    // The video check runs first, so without that subsystem SDL is never asked.
    const bool copied = SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(clip.c_str()) == 0;
    if (copied) {
        // Counts bytes: if bytes 59 and 60 form one character, the cut falls back from 60 to 59.
        std::size_t cut = std::min(text.size(), SHOWN_CHARACTERS);
        while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut; // never inside a UTF-8 character
        }
        const std::string shown = cut < text.size() ? text.substr(0, cut) + "..." : text;
        Toast::show(engine(), "Copied to the clipboard: \"" + shown + "\"");
    } else {
        Toast::show(engine(), "Sharing is not available here");
    }
    Log::info(copied ? "DesktopShareSheet: the share text is on the clipboard"
                     : "DesktopShareSheet: no clipboard; nothing shared");
}

std::string DesktopShareSheet::note() const
{
    const Toast* toast = Toast::of(engine());
    return toast ? toast->note() : std::string();
}
