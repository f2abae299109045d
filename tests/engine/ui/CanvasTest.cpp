// A canvas in a window keeps what lies under a veil as a picture and copies it again while it is
// drawn from the same meshes: every frame must show exactly what drawing all of it shows.

#include "engine/ui/Canvas.h"
#include "OffscreenWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int W = 320;
constexpr int H = 180;

/// A menu under a dialog, in a window of the offscreen video driver drawn by SDL's software renderer
/// (skipped where SDL has none): a backdrop, buttons and a label, a veil over all of it, a card and
/// its button on top.
class WindowCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = window_.open(W, H, SDL_RENDERER_SOFTWARE); !why.empty()) {
            GTEST_SKIP() << why;
        }
        renderer_ = &window_.renderer();
        ASSERT_TRUE(renderer_->keepsLayers());

        Screen::setSize(W, H);
        canvas_ = engine_.createObject("canvas");
        canvas_->addComponent<Canvas>();
        UiBuilder ui(engine_);
        ui.image(canvas_, "backdrop", {960, 540}, {1920, 1080}, {0.1f, 0.12f, 0.2f, 1});
        play_ = ui.image(canvas_, "play", {1300, 700}, {500, 160}, {1, 0.8f, 0.2f, 1}, "Pictures/ui_button");
        ui.text(canvas_, "PLAY", {1300, 700}, {400, 120}, 60, {1, 1, 1, 1});
        ui.image(canvas_, "side", {300, 300}, {400, 400}, {0.3f, 0.8f, 0.4f, 0.6f});
        veil_ = ui.image(canvas_, "veil", {960, 540}, {1920, 1080}, {0, 0, 0, 0.7f});
        card_ = ui.image(canvas_, "card", {960, 540}, {1000, 600}, {0.15f, 0.17f, 0.3f, 0.96f},
                         "Pictures/ui_card");
        collect_ = ui.image(&card_->gameObject(), "collect", {500, 120}, {300, 100}, {0.2f, 0.7f, 0.4f, 1},
                            "Pictures/ui_button");
        engine_.frame(1.0 / 60);
    }

    /// The frame as drawn now, with layers or without.
    std::vector<std::uint8_t> draw(bool layers)
    {
        renderer_->setLayers(layers);
        Graphics::drawFrame(engine_, *renderer_);
        return renderer_->readPixels();
    }

    /// How many pixels differ between the two frames.
    static std::size_t differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        std::size_t count = a.size() == b.size() ? 0 : a.size() + b.size();
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
        }
        return count;
    }

    OffscreenWindow window_;
    Renderer* renderer_ = nullptr;
    Engine engine_;
    GameObject* canvas_ = nullptr;
    Image* play_ = nullptr;
    Image* veil_ = nullptr;
    Image* card_ = nullptr;
    Image* collect_ = nullptr;
};

TEST_F(WindowCanvasTest, EveryFrameShowsWhatDrawingItAllShows)
{
    const struct {
        const char* change;
        std::function<void()> apply;
    } steps[] = {
        {"nothing: the first frame makes the layer", [] {}},
        {"a button over the veil pressed",
         [&] {
             collect_->setTint({0.8f, 0.8f, 0.8f, 1});
         }},
        {"the card moved",
         [&] {
             card_->rectTransform().anchoredPosition += Vec2{40, 0};
         }},
        {"a button under the veil tinted",
         [&] {
             play_->setTint({0.7f, 0.7f, 0.7f, 1});
         }},
        {"a button under the veil moved",
         [&] {
             play_->gameObject().setLocalScale({1.2f, 1.2f, 1});
         }},
        {"the veil lighter",
         [&] {
             veil_->setColor({0, 0, 0, 0.4f});
         }},
        {"the veil gone", [&] { veil_->gameObject().setActive(false); }},
        {"the veil back", [&] { veil_->gameObject().setActive(true); }},
        {"the screen resized", [&] { Screen::setSize(W / 2, H / 2); }},
    };
    for (const auto& step : steps) {
        step.apply();
        engine_.frame(1.0 / 60);
        // Drawn whole twice first: a window's first frame of a new tint or size draws the picture as
        // SDL does and keeps a copy for the frames after it, which rounds a few pixels otherwise. Then
        // with layers: the layer the frames before left (remade after a change under the veil) and
        // the frames after.
        (void)draw(false);
        const std::vector<std::uint8_t> whole = draw(false);
        ASSERT_FALSE(whole.empty()) << step.change;
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(differing(whole, draw(true)), 0u) << step.change << ", frame " << frame;
        }
    }
}

} // namespace
