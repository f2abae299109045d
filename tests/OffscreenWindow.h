#pragma once

#include "ScopedEnv.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <memory>
#include <string>

/// A hidden window of SDL's offscreen video driver with one of SDL's renderers and the game's
/// `Renderer` over it, for tests of what a window draws. Closed with the test.
class OffscreenWindow {
public:
    OffscreenWindow() = default;
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;
    ~OffscreenWindow() { close(); }

    /// Opens a `width` x `height` window with a renderer made with `flags`; empty when it did, else
    /// why not (where SDL has no such driver or renderer: the test skips).
    [[nodiscard]] std::string open(int width, int height, Uint32 flags)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return std::string("no offscreen video driver: ") + SDL_GetError();
        }
        video_ = true;
        window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        Renderer::prepareWindow(); // as a window's renderer is made
        sdl_ = window_ ? SDL_CreateRenderer(window_, -1, flags) : nullptr;
        if (!sdl_) {
            return std::string("no window renderer: ") + SDL_GetError();
        }
        renderer_ = std::make_unique<Renderer>(sdl_);
        return {};
    }

    void close()
    {
        renderer_.reset();
        if (sdl_) {
            Renderer::releaseSdl(sdl_);
            SDL_DestroyRenderer(sdl_);
            sdl_ = nullptr;
        }
        if (window_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        if (video_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            video_ = false;
        }
    }

    [[nodiscard]] SDL_Renderer* sdl() const { return sdl_; }
    [[nodiscard]] Renderer& renderer() const { return *renderer_; }

private:
    ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool video_ = false;
};
