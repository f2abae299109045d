/*
 * Takes a snapshot of the counts and plain fields a frame depends on, and later compares a fresh
 * one with it. Noting and checking build the snapshot through the same function, so a value added
 * there takes part in both. Overlays are kept apart, as a list of addresses with orders.
 */
#include "engine/render/FrameChanges.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

bool FrameChanges::changed(const Engine& engine) const
{
    // Cheapest test first; before anything is noted, the snapshot holds only defaults and must not
    // be compared.
    return !noted_ || !(look(engine) == drawn_) || !sameOverlays(engine);
}

void FrameChanges::noteDrawn(const Engine& engine)
{
    drawn_ = look(engine);
    overlays_.clear();
    for (const Overlay* overlay : engine.registries().overlays) {
        overlays_.emplace_back(overlay, overlay->overlayOrder());
    }
    noted_ = true;
}

FrameChanges::Look FrameChanges::look(const Engine& engine)
{
    const Engine::Registries& r = engine.registries();
    Look now{.components = engine.componentsGeneration(),
             .meshesDirtied = r.meshesDirtied,
             .resizes = r.resizes,
             .reparentings = r.reparentings,
             .shownChanges = r.shownChanges,
             .movingTime = 0,
             .screenWidth = Screen::width(),
             .screenHeight = Screen::height(),
             .view = {}};
    // Otherwise the time stays 0, so a running clock alone does not make a frame count as changed.
    if (!r.spriteRenderers.empty() || DebugDraw::shown(engine)) {
        now.movingTime = engine.gameTime();
    }
    if (const Camera* camera = Camera::main(engine)) {
        // The address is part of the view, so switching to another camera with equal fields still
        // counts.
        now.view = {camera,
                    camera->gameObject().position(),
                    camera->orthographicSize,
                    camera->backgroundColor,
                    camera->framingOffset,
                    camera->effectOffset,
                    camera->zoom};
    }
    return now;
}

bool FrameChanges::sameOverlays(const Engine& engine) const
{
    // In place: a canvas's order is a plain field, and the list is a handful long.
    const std::vector<Overlay*>& overlays = engine.registries().overlays;
    if (overlays.size() != overlays_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        // Only overlays in the live list are called; the noted pointers are merely compared, as
        // their objects may be gone by now.
        if (overlays[i] != overlays_[i].first || overlays[i]->overlayOrder() != overlays_[i].second) {
            return false;
        }
    }
    return true;
}
