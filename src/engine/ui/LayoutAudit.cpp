/*
 * Collects the graphics that take pointers from the engine's canvases, in drawing order and with
 * their clipped screen rectangles, then compares them pair by pair. A graphic's place in that list
 * stands for its depth, so it decides both where the current screen begins and which of two
 * overlapping graphics lies on top. Faults are gathered as text, sorted and stripped of repeats
 * before they are returned.
 */
#include "engine/ui/LayoutAudit.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace {
// One graphic under audit; the pointer is borrowed and used just for the length of one `faults`
// call.
struct Entry {
    const Graphic* graphic = nullptr;
    Rect rect; ///< screen pixels, y down
    bool interactive = false;
    bool fullScreen = false;
};

std::string pathOf(const GameObject& object)
{
    std::string path = object.name();
    for (const GameObject* o = object.parent(); o; o = o->parent()) {
        path = o->name() + "/" + path;
    }
    return path;
}

bool takesTaps(const GameObject& object)
{
    for (Component* c : object.getComponents<Component>()) {
        const auto* handler = dynamic_cast<const PointerHandler*>(c);
        // The handler itself must be enabled, and one that handles drags alone does not count.
        if (handler && c->enabled() && !dynamic_cast<const ScrollRect*>(c) &&
            (handler->handlesPointer(PointerEventType::Click) ||
             handler->handlesPointer(PointerEventType::Down))) {
            return true;
        }
    }
    return false;
}

/// Whether `a` is `b` or lies above or below it in the hierarchy.
bool related(const GameObject& a, const GameObject& b)
{
    for (const GameObject* o = &a; o; o = o->parent()) {
        if (o == &b) {
            return true;
        }
    }
    for (const GameObject* o = &b; o; o = o->parent()) {
        if (o == &a) {
            return true;
        }
    }
    return false;
}

bool overlap(const Rect& a, const Rect& b)
{
    const Rect both = a.intersection(b);
    // Both directions must exceed the tolerance: a shared strip 200 pixels long and 1 wide is
    // still a touch.
    return both.width > LayoutAudit::TOUCH && both.height > LayoutAudit::TOUCH;
}

std::string sides(const Rect& r, const Rect& screen)
{
    std::string out;
    const auto add = [&](bool past, const char* side) {
        if (past) {
            out += std::string(out.empty() ? "" : ", ") + side;
        }
    };
    // A left edge at -1 passes and one at -3 is named. As y runs down, the smaller y is the top.
    add(r.xMin() < screen.xMin() - LayoutAudit::TOUCH, "left");
    add(r.xMax() > screen.xMax() + LayoutAudit::TOUCH, "right");
    add(r.yMin() < screen.yMin() - LayoutAudit::TOUCH, "top");
    add(r.yMax() > screen.yMax() + LayoutAudit::TOUCH, "bottom");
    return out;
}
} // namespace

std::vector<std::string> LayoutAudit::faults(const Engine& engine)
{
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // Every graphic that takes pointers, in drawing order.
    std::vector<Entry> entries;
    for (const Canvas* canvas : Canvas::all(engine)) {
        for (const Graphic* g : canvas->graphics()) {
            if (!g->raycastTarget) {
                continue;
            }
            // Clipping comes before the checks, so a row scrolled out of its mask is not reported
            // as leaving the screen.
            Rect r = g->rectTransform().screenRect();
            if (Rect clip; RectMask::clipFor(g->gameObject(), clip)) {
                r = r.intersection(clip);
            }
            if (r.width <= TOUCH || r.height <= TOUCH) {
                continue; // nothing of it to tap
            }
            const Rect onScreen = r.intersection(screen);
            const bool fullScreen =
                onScreen.width >= screen.width - TOUCH && onScreen.height >= screen.height - TOUCH;
            entries.push_back({g, r, takesTaps(g->gameObject()), fullScreen});
        }
    }
    // The screen starts above the topmost layer over all of it.
    std::size_t first = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The last match wins: with full-screen entries at 0 and 4 of seven, entries 5 and 6 are
        // left to check. Without a match everything is checked, and with the last entry
        // full-screen nothing is.
        if (entries[i].fullScreen) {
            first = i + 1;
        }
    }

    std::vector<std::string> found;
    for (std::size_t i = first; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (!e.interactive) {
            continue;
        }
        const GameObject& object = e.graphic->gameObject();
        const std::string path = pathOf(object);
        if (const std::string past = sides(e.rect, screen); !past.empty()) {
            found.push_back(path + ": past the screen's " + past + " edge");
        }
        for (std::size_t j = first; j < entries.size(); ++j) {
            const Entry& other = entries[j];
            const GameObject& o = other.graphic->gameObject();
            // Skips an element's own parts, such as the label on a button, which overlap it by
            // design.
            if (j == i || related(object, o) || !overlap(e.rect, other.rect)) {
                continue;
            }
            if (other.interactive) {
                // Two interactive elements are reported once, under the path of the one drawn
                // first.
                if (j > i) {
                    found.push_back(path + ": overlaps " + pathOf(o));
                }
            } else if (j > i) {
                // A label of another button that overlaps this one counts as that button's overlap.
                const GameObject* owner = o.parent();
                // Finds the nearest ancestor that takes taps, which is the button this graphic
                // belongs to, if there is one.
                while (owner && !takesTaps(*owner)) {
                    owner = owner->parent();
                }
                // The label is passed over just when its button is in the checked range and
                // overlaps this element itself. A label that sticks out of its button and covers
                // this element alone is still reported.
                const bool counted =
                    owner && std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end(),
                                         [&](const Entry& k) {
                                             return &k.graphic->gameObject() == owner && k.interactive &&
                                                    overlap(e.rect, k.rect);
                                         });
                if (!counted) {
                    found.push_back(path + ": under " + pathOf(o));
                }
            }
        }
    }
    // `std::unique` drops neighbouring repeats alone, so the sort must come first. Repeats arise
    // when objects share the same path.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
