/*
 * Shows a short note through a single toast object that is found by type, or made on the first
 * call and kept across scenes. `awake` builds a hidden panel on a canvas of its own; `say` fills
 * and shows it, and `update` counts it down and hides it again.
 */
#include "engine/ui/Toast.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

namespace {
constexpr int TOAST_ORDER = 1030; ///< above the ads
constexpr Vec2 SIZE{1100, 84};    ///< canvas units
constexpr float ABOVE_BOTTOM = 220;
} // namespace

void Toast::show(const std::string& text)
{
    show(Engine::current(), text);
}

void Toast::show(Engine& engine, const std::string& text)
{
    Toast* toast = of(engine);
    if (!toast) {
        GameObject* o = engine.createObject("toast");
        engine.keepAcrossScenes(o);
        toast = o->addComponent<Toast>();
    }
    toast->say(text);
}

Toast* Toast::of(const Engine& engine)
{
    return engine.findObjectOfType<Toast>();
}

void Toast::awake()
{
    UiBuilder ui(engine());
    GameObject* canvas = engine().createObject("toast canvas", &gameObject());
    canvas->addComponent<Canvas>()->sortingOrder = TOAST_ORDER;
    Image* panel = ui.image(canvas, "toast", {0, 0}, SIZE, {0.09f, 0.1f, 0.14f, 0.94f}, "Pictures/ui_button");
    auto* rt = panel->gameObject().getComponent<RectTransform>();
    // Replaces the bottom left anchor that `UiBuilder` sets, so the panel is placed from the
    // middle of the canvas's bottom edge.
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->anchoredPosition = {0, ABOVE_BOTTOM};
    panel->raycastTarget = false; // a note, never in the way of a tap
    // Centred in the panel at (550, 42); the width of 1040 leaves 30 units free on each side.
    text_ = ui.text(&panel->gameObject(), "", SIZE / 2, {SIZE.x - 60, SIZE.y}, 30, {1, 1, 1, 1});
    text_->raycastTarget = false;
    panel_ = &panel->gameObject();
    panel_->setActive(false);
}

void Toast::say(const std::string& text)
{
    if (!panel_) {
        return;
    }
    text_->setText(text);
    panel_->setActive(true);
    // Starts the full time again, even when a note is already showing.
    left_ = SECONDS;
}

std::string Toast::note() const
{
    return panel_ && panel_->activeSelf() ? text_->text() : std::string();
}

void Toast::update()
{
    if (left_ > 0) {
        left_ -= engine().unscaledDeltaTime();
        if (left_ <= 0) {
            panel_->setActive(false);
        }
    }
}
