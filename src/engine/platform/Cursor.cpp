#include "engine/platform/Cursor.h"

#include <SDL.h>

namespace {
bool& shown()
{
    static bool s = true; // mirrors the window system's cursor, which is process-wide too
    return s;
}
} // namespace

void Cursor::setVisible(bool visible)
{
    if (shown() == visible) {
        return;
    }
    shown() = visible;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

bool Cursor::visible()
{
    return shown();
}
