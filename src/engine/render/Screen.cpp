#include "engine/render/Screen.h"

namespace {
int screenWidth = Screen::HEADLESS_WIDTH;
int screenHeight = Screen::HEADLESS_HEIGHT;
} // namespace

int Screen::width()
{
    return screenWidth;
}

int Screen::height()
{
    return screenHeight;
}

void Screen::setSize(int width, int height)
{
    screenWidth = width > 0 ? width : 1;
    screenHeight = height > 0 ? height : 1;
}
