/*
 * Turns pointer events and navigation keys into calls on the handlers of UI objects. Pointer input
 * runs through down, move and up, which share one record per pointer id in pointers_, so that the
 * objects chosen at the press also get that pointer's later events. Key input runs through
 * navigate, which moves the focus or sends an element a made-up press. Both paths look for a
 * receiver with handlerObject, climbing from a graphic to its ancestors, and deliver with execute.
 * Of the systems enabled in an engine, the one enabled last does this work each frame.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
PointerHandler* handlerFor(Component* c, PointerEventType type)
{
    // Component and PointerHandler are separate bases, so this casts across the object; null means
    // the component takes no pointer events at all. The answer may change between calls, as a
    // component is enabled or a signal gets its first handler.
    auto* h = dynamic_cast<PointerHandler*>(c);
    return h && c->isActiveAndEnabled() && h->handlesPointer(type) ? h : nullptr;
}

/// The nearest object, from `from` up, with an enabled handler of `type`.
GameObject* handlerObject(GameObject* from, PointerEventType type)
{
    for (GameObject* o = from; o; o = o->parent()) {
        // Only the destroyed object is passed over; the search goes on with its parent.
        if (o->isDestroyed()) {
            continue;
        }
        for (const auto& c : o->components()) {
            if (handlerFor(c.get(), type)) {
                return o;
            }
        }
    }
    return nullptr;
}

/// Sends the event to every handler of `type` on `target`, in component order.
void execute(GameObject* target, PointerEventType type, PointerEventData& data)
{
    if (!target || target->isDestroyed()) {
        return;
    }
    // A handler may add components; take the list first and check each again before calling.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components()) {
        if (handlerFor(c.get(), type)) {
            receivers.emplace_back(c.get());
        }
    }
    for (const Ref<Component>& r : receivers) {
        // An earlier receiver may have removed or disabled this one, or left it with no handler
        // for the type.
        PointerHandler* h = r ? handlerFor(r.get(), type) : nullptr;
        if (!h) {
            continue;
        }
        switch (type) {
        case PointerEventType::Down:
            h->onPointerDown(data);
            break;
        case PointerEventType::Up:
            h->onPointerUp(data);
            break;
        case PointerEventType::Click:
            h->onPointerClick(data);
            break;
        case PointerEventType::BeginDrag:
            h->onBeginDrag(data);
            break;
        case PointerEventType::Drag:
            h->onDrag(data);
            break;
        case PointerEventType::EndDrag:
            h->onEndDrag(data);
            break;
        }
    }
}
/// Screen pixels two elements' centres may differ in height and still be read as one row.
constexpr float ROW_TOLERANCE = 24;

/// A focusable element and the centre of the graphic that takes its taps, screen pixels.
struct Target {
    GameObject* object;
    Vec2 centre;
};

Vec2 centreOf(const Graphic& g)
{
    return g.rectTransform().screenRect().center();
}

bool isDefaultButton(const Target& t)
{
    const auto* b = t.object->getComponent<Button>();
    return b && b->isDefault;
}

/// The focusable elements in reading order, with their centres.
std::vector<Target> targets()
{
    std::vector<Target> found;
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    for (Canvas* canvas : Canvas::all()) {
        for (Graphic* g : canvas->graphics()) {
            if (!g->raycastTarget || !g->isActiveAndEnabled()) {
                continue;
            }
            // The search starts from graphics, since they have the rectangles; the object taking
            // the click may be the graphic's own or any ancestor.
            GameObject* clickable = handlerObject(&g->gameObject(), PointerEventType::Click);
            const Vec2 c = centreOf(*g);
            // Several graphics may lead to one object, which is listed once, at the first centre
            // that passes all the tests. A graphic that fails does not use the object up, so a
            // later one may still stand for it.
            if (!clickable || c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y ||
                std::any_of(found.begin(), found.end(),
                            [&](const Target& t) { return t.object == clickable; })) {
                continue;
            }
            const auto* button = clickable->getComponent<Button>();
            if (button && !button->interactable()) {
                continue;
            }
            // Under an open panel, or clipped away: a tap there would not reach it.
            Graphic* hit = EventSystem::raycast(c);
            // Handler objects are compared, not graphics, so a label lying over the middle of its
            // own button still counts as reaching the button.
            if (handlerObject(hit ? &hit->gameObject() : nullptr, PointerEventType::Click) == clickable) {
                found.push_back({clickable, c});
            }
        }
    }
    // Sorting by height first puts the members of a row next to each other, which the grouping
    // below needs.
    std::sort(found.begin(), found.end(),
              [](const Target& a, const Target& b) { return a.centre.y < b.centre.y; });
    // Rows from the top, each left to right.
    for (auto row = found.begin(); row != found.end();) {
        // A row is measured from its topmost element, not from neighbour to neighbour: centres at
        // heights 100, 120 and 130 give one row of 100 and 120 (limit 124), and 130 starts the
        // next. The first element is within its own limit, so each pass moves on by at least one.
        const float top = row->centre.y;
        const auto end =
            std::find_if(row, found.end(), [&](const Target& t) { return t.centre.y > top + ROW_TOLERANCE; });
        std::sort(row, end, [](const Target& a, const Target& b) { return a.centre.x < b.centre.x; });
        row = end;
    }
    return found;
}

} // namespace

EventSystem::~EventSystem()
{
    // Does nothing if onDisable has already removed the entry; otherwise it keeps the registry
    // from holding a dangling pointer.
    std::erase(engine().registries().eventSystems, this);
}

EventSystem* EventSystem::current()
{
    const Engine* engine = Engine::currentOrNull();
    return engine ? current(*engine) : nullptr;
}

EventSystem* EventSystem::current(const Engine& engine)
{
    const std::vector<EventSystem*>& systems = engine.registries().eventSystems;
    // The last one enabled is current; when it is disabled, the one before it in the list takes
    // over.
    return systems.empty() ? nullptr : systems.back();
}

void EventSystem::onEnable()
{
    std::vector<EventSystem*>& systems = engine().registries().eventSystems;
    // Erasing first keeps a system from being listed twice and moves it to the end, which makes it
    // current.
    std::erase(systems, this);
    systems.push_back(this);
}

void EventSystem::onDisable()
{
    std::erase(engine().registries().eventSystems, this);
    // Held pointers are dropped without an Up or EndDrag; their later events find no record, and
    // move and up ignore them.
    pointers_.clear();
}

void EventSystem::update()
{
    if (current(engine()) == this) {
        process(Input::pointerEvents());
    }
}

void EventSystem::lateUpdate()
{
    if (current(engine()) == this) {
        navigate();
    }
    // Cleared even when another system is current, so a yield lasts for one frame and has to be
    // asked for again in the next.
    arrowsYielded_ = false;
}

std::vector<GameObject*> EventSystem::focusable()
{
    std::vector<GameObject*> objects;
    for (const Target& t : targets()) {
        objects.push_back(t.object);
    }
    return objects;
}

void EventSystem::setFocus(GameObject* target)
{
    if (focused_.get() == target) {
        return;
    }
    if (GameObject* old = focused_.get(); old && !old->isDestroyed()) {
        // Writes back the scale saved at focusing, which replaces any scale the element was given
        // while it had the focus.
        old->setLocalScale(focusedRestScale_);
        if (Button* b = old->getComponent<Button>()) {
            b->setFocused(false);
        }
    }
    focused_ = target;
    if (target) {
        // Saved before growing, so that growth does not add up over repeated focusing: a scale of
        // 1 becomes 1.12 and returns to 1.
        focusedRestScale_ = target->localScale();
        target->setLocalScale(focusedRestScale_ * FOCUS_SCALE);
        if (Button* b = target->getComponent<Button>()) {
            b->setFocused(true);
        }
    }
    placeMarker(target);
}

void EventSystem::placeMarker(GameObject* target)
{
    GameObject* marker = marker_.get();
    if (!target) {
        if (marker) {
            marker->setActive(false);
        }
        return;
    }
    if (!marker) {
        // A child of the focused element, so it moves, grows and goes with it; it takes no taps.
        marker = engine().createObject("Focus marker", target);
        auto* rect = marker->addComponent<RectTransform>();
        // The arrow's right middle is hung on the element's left middle. With a size of 44 and a
        // gap of 8 it covers the strip from 52 to 8 units left of the element.
        rect->anchorMin = rect->anchorMax = {0, 0.5f};
        rect->pivot = {1, 0.5f};
        rect->sizeDelta = {FOCUS_MARKER_SIZE, FOCUS_MARKER_SIZE};
        rect->anchoredPosition = {-FOCUS_MARKER_GAP, 0};
        auto* arrow = marker->addComponent<Image>();
        arrow->setSprite(Sprite::load(FOCUS_MARKER_PICTURE));
        arrow->setColor({1, 0.82f, 0.25f, 1});
        arrow->raycastTarget = false;
        marker_ = marker;
    }
    marker->setParent(target);
    // Set anew at each change of focus, so that only the new parent's own turn and growth affect
    // the arrow.
    marker->setLocalRotation(0);
    marker->setLocalScale({1, 1, 1});
    marker->setActive(true);
}

void EventSystem::navigate()
{
    // An element hidden by itself or by an ancestor loses the focus before any key is read, so the
    // keys below start from no focus.
    if (GameObject* f = focused_.get(); f && !f->activeInHierarchy()) {
        setFocus(nullptr);
    }
    if (Input::navPressed(NavKey::Next)) {
        moveFocus(1, {});
    } else if (Input::navPressed(NavKey::Previous)) {
        moveFocus(-1, {});
    } else if (!arrowsYielded_) {
        // Screen y runs downwards, so up is -1. The order also decides which arrow counts when
        // several are pressed in one frame.
        const struct {
            NavKey key;
            Vec2 direction;
        } arrows[] = {
            {NavKey::Up, {0, -1}}, {NavKey::Down, {0, 1}}, {NavKey::Left, {-1, 0}}, {NavKey::Right, {1, 0}}};
        for (const auto& a : arrows) {
            if (Input::navPressed(a.key)) {
                moveFocus(0, a.direction);
                break;
            }
        }
    }
    if (!Input::navPressed(NavKey::Submit)) {
        return;
    }
    // Gathered after the moves above, so a Submit in the same frame as a Tab presses the newly
    // focused element.
    const std::vector<Target> all = targets();
    const auto at =
        std::find_if(all.begin(), all.end(), [&](const Target& t) { return t.object == focused_.get(); });
    // A focused element that a tap cannot reach now, such as one under a panel, is not in the
    // list, and Submit goes on to the choice below.
    if (at != all.end()) {
        (void)Input::takeNav(NavKey::Submit);
        tap(*at->object);
        return;
    }
    // Nothing focused: the default button, the only element there is, or else show where focus starts.
    const auto chosen = std::find_if(all.begin(), all.end(), isDefaultButton);
    if (chosen != all.end() || all.size() == 1) {
        (void)Input::takeNav(NavKey::Submit);
        tap(*(chosen != all.end() ? chosen : all.begin())->object);
    } else if (!all.empty()) {
        // With several elements and no default button, this Submit only shows the focus; the next
        // one presses.
        setFocus(all.front().object);
    }
}

void EventSystem::moveFocus(int step, Vec2 direction)
{
    const std::vector<Target> all = targets();
    if (all.empty()) {
        setFocus(nullptr);
        return;
    }
    const auto at =
        std::find_if(all.begin(), all.end(), [&](const Target& t) { return t.object == focused_.get(); });
    if (at == all.end()) {
        // First press: the default button, or the first (last, going back) in reading order.
        const auto def = std::find_if(all.begin(), all.end(), isDefaultButton);
        setFocus(def != all.end() ? def->object : (step < 0 ? all.back() : all.front()).object);
        return;
    }
    if (step != 0) {
        const auto n = static_cast<long>(all.size());
        // Adding n keeps the sum from going negative when stepping back. With 5 elements, -1 from
        // index 0 gives (0 - 1 + 5) % 5 = 4, and +1 from index 4 gives 10 % 5 = 0.
        const long i = ((at - all.begin()) + step + n) % n;
        setFocus(all[static_cast<size_t>(i)].object);
        return;
    }
    // The nearest element that way: distance along the arrow, with sideways distance counted double.
    const Target* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Target& t : all) {
        const Vec2 d = t.centre - at->centre;
        const float along = Vec2::dot(d, direction);
        const float sideways = std::fabs(d.x * direction.y - d.y * direction.x);
        // Drops elements behind or level with the focused one, and those more than three times as
        // far sideways as along the arrow.
        if (t.object == at->object || along <= 1 || sideways > 3 * along) {
            continue;
        }
        // Going right, an element 100 along and 20 aside scores 140 and beats one 60 along and 50
        // aside, which scores 160. On a tie the earlier in reading order stays.
        if (const float score = along + 2 * sideways; score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    // With nothing in that direction the focus stays where it is.
    if (best) {
        setFocus(best->object);
    }
}

void EventSystem::tap(GameObject& target)
{
    PointerEventData data;
    data.id = -1; // no pointer of the device
    // Only a graphic on the target itself gives a position; without one, both positions keep their
    // defaults.
    if (const auto* g = target.getComponent<Graphic>()) {
        data.position = data.pressPosition = centreOf(*g);
    }
    data.pointerPress = &target;
    // Any of the handlers may destroy the target, so after the first call it is reached only
    // through this reference, which is tested before each further event.
    const Ref<GameObject> keep(&target);
    execute(&target, PointerEventType::Down, data);
    if (keep) {
        execute(keep.get(), PointerEventType::Up, data);
    }
    if (keep) {
        execute(keep.get(), PointerEventType::Click, data);
    }
}

std::vector<Graphic*> EventSystem::raycastAll(Vec2 screenPoint)
{
    std::vector<Graphic*> hits;
    const std::vector<Canvas*> canvases = Canvas::all();
    // Canvases and graphics are both listed in drawing order, so walking them backwards meets the
    // topmost first.
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        const std::vector<Graphic*> graphics = (*canvas)->graphics();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if ((*g)->raycast(screenPoint)) {
                hits.push_back(*g);
            }
        }
    }
    return hits;
}

Graphic* EventSystem::raycast(Vec2 screenPoint)
{
    // The same backward walk as raycastAll, ending at the first hit. The lists are gathered anew
    // on each call, and targets calls this once per candidate.
    const std::vector<Canvas*> canvases = Canvas::all();
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        const std::vector<Graphic*> graphics = (*canvas)->graphics();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if ((*g)->raycast(screenPoint)) {
                return *g;
            }
        }
    }
    return nullptr;
}

bool EventSystem::isPointerOverUi(int id) const
{
    const auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.overUi;
}

void EventSystem::process(const std::vector<PointerEvent>& events)
{
    // Handlers may feed input of their own; walk a copy.
    const std::vector<PointerEvent> batch = events;
    for (const PointerEvent& e : batch) {
        switch (e.kind) {
        case PointerEvent::Kind::Down:
            down(e);
            break;
        case PointerEvent::Kind::Move:
            move(e);
            break;
        case PointerEvent::Kind::Up:
            up(e);
            break;
        }
    }
}

void EventSystem::down(const PointerEvent& e)
{
    setFocus(nullptr); // the pointer takes over from the keys
    if (const auto it = pointers_.find(e.id); it != pointers_.end()) {
        // A release we never saw: finish that press where it was last seen.
        up({PointerEvent::Kind::Up, it->second.data.position, e.id});
    }
    // Any older record for this id was erased by the up call above, so this one starts from its
    // defaults, not dragging.
    Pointer& p = pointers_[e.id];
    p.data.id = e.id;
    p.data.position = e.position;
    p.data.pressPosition = e.position;
    p.eligibleForClick = true;

    Graphic* hit = raycast(e.position);
    GameObject* over = hit ? &hit->gameObject() : nullptr;
    // Any graphic hit counts here, even one with no handler, such as a plain panel.
    p.overUi = over != nullptr;
    GameObject* press = handlerObject(over, PointerEventType::Down);
    if (!press) {
        // An object that takes only clicks must still be remembered as pressed, because up sends a
        // click to pointerPress alone. A Down handler on any ancestor goes before a nearer
        // click-only object, and the click then has to resolve to that ancestor.
        press = handlerObject(over, PointerEventType::Click);
    }
    // The drag's receiver is settled at the press, but hears nothing until move sees the threshold
    // reached.
    GameObject* drag = handlerObject(over, PointerEventType::BeginDrag);
    if (!drag) {
        drag = handlerObject(over, PointerEventType::Drag);
    }
    p.data.pointerPress = press;
    p.data.pointerDrag = drag;
    execute(press, PointerEventType::Down, p.data);
}

void EventSystem::move(const PointerEvent& e)
{
    const auto it = pointers_.find(e.id);
    if (it == pointers_.end()) {
        return; // a mouse moving with no button held
    }
    Pointer& p = it->second;
    // Taken before the position is overwritten: the delta is the distance since this pointer's
    // last event, not since the press.
    p.data.delta = e.position - p.data.position;
    p.data.position = e.position;
    if (!p.data.dragging) {
        // With a threshold of 10, a distance of 9.9 still waits and 10 starts the drag. The
        // distance is measured from the press point, so slow steps add up.
        if ((e.position - p.data.pressPosition).length() < dragThreshold) {
            return;
        }
        // The click is lost even if nothing takes the drag, and moving back to the press point
        // does not restore it.
        p.eligibleForClick = false;
        if (!p.data.pointerDrag) {
            return;
        }
        // The element taking the drag is not the one pressed: release the press.
        if (p.data.pointerPress && p.data.pointerPress.get() != p.data.pointerDrag.get()) {
            // With the press reset afterwards, up does not send a second Up. When one object takes
            // both press and drag, it gets its Up at the release, before EndDrag.
            execute(p.data.pointerPress.get(), PointerEventType::Up, p.data);
            p.data.pointerPress.reset();
        }
        p.data.dragging = true;
        // The event that crosses the threshold sends BeginDrag and then, below, the first Drag.
        execute(p.data.pointerDrag.get(), PointerEventType::BeginDrag, p.data);
    }
    execute(p.data.pointerDrag.get(), PointerEventType::Drag, p.data);
}

void EventSystem::up(const PointerEvent& e)
{
    const auto it = pointers_.find(e.id);
    if (it == pointers_.end()) {
        return;
    }
    // The record is moved out and erased before any handler runs, so handlers that feed more input
    // or disable this system do not disturb the data in use.
    Pointer p = std::move(it->second);
    pointers_.erase(it);
    p.data.delta = e.position - p.data.position;
    p.data.position = e.position;

    if (GameObject* press = p.data.pointerPress.get()) {
        execute(press, PointerEventType::Up, p.data);
        if (p.eligibleForClick) {
            // Tested after Up has been sent, so what the Up handlers changed counts: an element
            // they covered or hid gets no click.
            Graphic* hit = raycast(e.position);
            if (handlerObject(hit ? &hit->gameObject() : nullptr, PointerEventType::Click) == press) {
                execute(press, PointerEventType::Click, p.data);
            }
        }
    }
    // A drag has already ruled out the click, so one release sends Click or EndDrag, not both.
    if (p.data.dragging) {
        execute(p.data.pointerDrag.get(), PointerEventType::EndDrag, p.data);
    }
}
